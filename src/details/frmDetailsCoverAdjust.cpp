// The cover pages' print offset buttons and the spine dialogs they open.

#include "details/frmCoverAdjust.h"
#include "details/frmDetails.h"
#include "details/frmSpineAdjust.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>

namespace alv {

namespace {

QPushButton* AdjustButton(QWidget* page, const char* name, const QString& caption, const QString& tip = {})
{
    auto* button = new QPushButton(caption, page);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    // In a dialog a push button is an auto-default button unless told otherwise, and Enter could
    // then press it.
    button->setAutoDefault(false);
    return button;
}

// Puts `widget` just below `anchor` in the layout, within `root`, that holds the anchor.
bool PlaceBelow(QLayout* root, QWidget* anchor, QWidget* widget)
{
    // An item that holds a widget or a spacer has no layout, so the recursive call below arrives
    // here with null and the search goes on with the next item.
    if (!root)
        return false;
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem* item = root->itemAt(i);
        if (item->widget() == anchor) {
            if (auto* box = qobject_cast<QBoxLayout*>(root)) {
                // In a box layout the new widget takes the next index. On the front page Print has
                // index 2 between Save and the closing stretch, so the button goes in at 3 and
                // pushes the stretch to 4.
                box->insertWidget(i + 1, widget);
                return true;
            }
            if (auto* grid = qobject_cast<QGridLayout*>(root)) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(i, &row, &column, &rows, &columns);
                // A grid gets a new row after its last one, in the anchor's column. The back
                // page's grid has rows 0 to 11 with Print in row 11, so the first button goes to
                // row 12 and the next to row 13.
                grid->addWidget(widget, grid->rowCount(), column);
                return true;
            }
        }
        // Layouts are nested, so each item is searched in depth, and the first match ends the
        // whole search.
        if (PlaceBelow(item->layout(), anchor, widget))
            return true;
    }
    return false;
}

} // namespace

void frmDetails::BuildCoverAdjustButtons()
{
    // The pages must be built before this runs, since the Print buttons are looked up in their
    // finished layouts.
    cmdAdjustFrontCover
        = AdjustButton(frameFrontCover, "cmdAdjustFrontCover", QStringLiteral("Adjust Print Position"));
    cmdAdjustBackCover = AdjustButton(
        frameBackCover, "cmdAdjustBackCover", QStringLiteral("Adjust Back Cover Print Position"));
    cmdAdjustSpine = AdjustButton(frameBackCover, "cmdAdjustSpine",
        QStringLiteral("Adjust Spine Print Position"),
        QStringLiteral("Lets you adjust the print position of the spine text, to accomodate some printers."));
    // Below each page's Print button, wherever its page's layout keeps it.
    PlaceBelow(frameFrontCover->layout(), cmdPrintFrontCover, cmdAdjustFrontCover);
    PlaceBelow(frameBackCover->layout(), cmdPrintBackCover, cmdAdjustBackCover);
    // The spine button is anchored to the button placed by the line before, so these two calls
    // must keep their order.
    PlaceBelow(frameBackCover->layout(), cmdAdjustBackCover, cmdAdjustSpine);

    connect(cmdAdjustFrontCover, &QPushButton::clicked, this, &frmDetails::cmdAdjustFrontCover_Click);
    connect(cmdAdjustBackCover, &QPushButton::clicked, this, &frmDetails::cmdAdjustBackCover_Click);
    connect(cmdAdjustSpine, &QPushButton::clicked, this, &frmDetails::cmdAdjustSpine_Click);
}

void frmDetails::cmdAdjustFrontCover_Click()
{
    // The cover adjusted is the one whose page shows, as from either button.
    frmCoverAdjust::Open(this, mShownPage == DetailsPage::BackCover);
}

void frmDetails::cmdAdjustBackCover_Click()
{
    // The second argument is true for the back cover and false for whatever other page is showing.
    frmCoverAdjust::Open(this, mShownPage == DetailsPage::BackCover);
}

void frmDetails::cmdAdjustSpine_Click()
{
    frmSpineAdjust::Open(this);
}

} // namespace alv
