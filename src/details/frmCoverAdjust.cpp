/*
 * Lets the user shift where a front or back cover prints, as two distances in millimeters, each
 * with a direction. Open fills the single window from the stored option, runs it modally and
 * unloads it afterwards. The cover chosen there is kept in mBackCover and decides which option row
 * is read and written and which pair of global offsets changes. OK checks the box in focus,
 * converts the boxes, stores the row and only then updates the globals; Cancel changes neither.
 */
#include "details/frmCoverAdjust.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/Options.h"
#include "details/OffsetWidgets.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace alv {

void frmCoverAdjust::Open(QWidget* owner, bool backCover)
{
    // A window already on screen is only brought forward. Loading it again would overwrite what
    // the user has typed and could switch it to the other cover.
    if (RaiseIfShown())
        return;
    frmCoverAdjust& window = Instance();
    // Comes before ShowModal, which returns only when the dialog has closed; the boxes must be
    // filled by then.
    window.Form_Load(backCover);
    window.ShowModal(owner);
    UnloadInstance();
}

frmCoverAdjust::frmCoverAdjust(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmCoverAdjust"));
    setWindowTitle(QStringLiteral("Adjust Cover Print Positions"));
    setModal(true);

    Label1 = WrappedLabel(
        this, "Label1", QStringLiteral("Use this screen to adjust where this cover prints on the paper."));
    Label1->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    Label2 = WrappedLabel(this, "Label2", QStringLiteral("All measurements are in millimeters."));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label6 = WrappedLabel(this, "Label6",
        QStringLiteral("There are 25.4 millimeters in an inch.  Fractions will be ignored.  The original "
                       "setting for both values is 0."));
    Label7 = WrappedLabel(this, "Label7",
        QStringLiteral("NOTE: Adjustments will be made on the actual printed page, but will NOT be reflected "
                       "on the screen.  Print an actual page to see the effects of your adjustments."));
    Label7->setFont(bold);
    QPalette navy = Label7->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label7->setPalette(navy);
    Label3 = WrappedLabel(this, "Label3",
        QStringLiteral(
            "Generally, you will only want to adjust the print position to the RIGHT and/or DOWN, "
            "since it starts out printing in the upper left corner of the page.  Moving to the left "
            "or up will usually move the print off the page."));

    optLeftSpineLeft = DirectionButton(this, "optLeftSpineLeft", QStringLiteral("Left"));
    optLeftSpineRight = DirectionButton(this, "optLeftSpineRight", QStringLiteral("Right"));
    optLeftSpineUp = DirectionButton(this, "optLeftSpineUp", QStringLiteral("Up"));
    optLeftSpineDown = DirectionButton(this, "optLeftSpineDown", QStringLiteral("Down"));
    txtLeftSpineLeftRight = MillimetreBox(this, "txtLeftSpineLeftRight", 3);
    txtLeftSpineUpDown = MillimetreBox(this, "txtLeftSpineUpDown", 3);
    frameLeftSpineAdjust = new QGroupBox(QStringLiteral("Adjust Cover Print Position"), this);
    frameLeftSpineAdjust->setObjectName(QStringLiteral("frameLeftSpineAdjust"));
    // MoveFrame moves the buttons and the box from the dialog into the frame, so they have to
    // exist before this call.
    frameLeftSpineLeftRight = MoveFrame(frameLeftSpineAdjust, "frameLeftSpineLeftRight", optLeftSpineLeft,
        optLeftSpineRight, txtLeftSpineLeftRight);
    frameLeftSpineUpDown = MoveFrame(
        frameLeftSpineAdjust, "frameLeftSpineUpDown", optLeftSpineUp, optLeftSpineDown, txtLeftSpineUpDown);
    auto* moves = new QHBoxLayout(frameLeftSpineAdjust);
    moves->addWidget(frameLeftSpineLeftRight);
    moves->addWidget(frameLeftSpineUpDown);

    // One of each pair is always selected.
    for (auto [minus, plus] : { std::pair { optLeftSpineLeft, optLeftSpineRight },
             std::pair { optLeftSpineUp, optLeftSpineDown } }) {
        auto* group = new QButtonGroup(this);
        group->addButton(minus);
        group->addButton(plus);
        // With one button checked from the start and the group exclusive, Boxes() can tell the
        // direction from the minus button alone.
        plus->setChecked(true);
    }
    mLeaveChecks = new LeaveChecks(this);
    for (QLineEdit* box : { txtLeftSpineLeftRight, txtLeftSpineUpDown }) {
        // Runs when the box is left and again from OKButton_Click. A blank box is turned into "0"
        // and accepted; text that is not a number brings up the message and is refused by
        // returning false.
        mLeaveChecks->Add(box, [box] {
            if (TrimBlanks(box->text()).isEmpty()) {
                box->setText(QStringLiteral("0"));
                return true;
            }
            if (IsNumericText(box->text()))
                return true;
            ShowMessage(OffsetNotNumericMessage());
            return false;
        });
    }


    QHBoxLayout* buttons = OkCancelRow(this, OKButton, CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label6);
    layout->addWidget(frameLeftSpineAdjust);
    layout->addWidget(Label7);
    layout->addWidget(Label3);
    layout->addStretch();
    layout->addLayout(buttons);

    const double dpi = logicalDpiX();
    // 7000 twips are about 467 pixels at 96 dpi; the layout's minimum wins if larger, so that wide
    // fonts are not cut off. The height comes from this width because the labels wrap, so the
    // layout must be complete before this point.
    const int width = std::max(TwipsToPixels(7000, dpi), minimumSizeHint().width());
    setFixedSize(width, heightForWidth(width));

    connect(OKButton, &QPushButton::clicked, this, &frmCoverAdjust::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmCoverAdjust::CancelButton_Click);
}

void frmCoverAdjust::Form_Load(bool backCover)
{
    mBackCover = backCover;
    std::optional<Error> error;
    // Element 0 is left/right and element 1 up/down, the same order Boxes() returns. After a read
    // error the message is shown and loading goes on with the boxes made from whatever ReadOption
    // returned.
    const CoverBoxes boxes = CoverBoxesFromRow(ReadOption(gDB, CoverAdjustOption(mBackCover), &error));
    if (error)
        ShowMessage(ErrorMessage(*error));
    txtLeftSpineLeftRight->setText(boxes[0].text);
    (boxes[0].direction == MoveDirection::Minus ? optLeftSpineLeft : optLeftSpineRight)->setChecked(true);
    txtLeftSpineUpDown->setText(boxes[1].text);
    (boxes[1].direction == MoveDirection::Minus ? optLeftSpineUp : optLeftSpineDown)->setChecked(true);
}

// Hands over the text as typed, without converting it. Left and up count as Minus, right and down
// as Plus, matching how Form_Load sets the buttons.
CoverBoxes frmCoverAdjust::Boxes() const
{
    return { OffsetBox { txtLeftSpineLeftRight->text(),
                 optLeftSpineLeft->isChecked() ? MoveDirection::Minus : MoveDirection::Plus },
        OffsetBox { txtLeftSpineUpDown->text(),
            optLeftSpineUp->isChecked() ? MoveDirection::Minus : MoveDirection::Plus } };
}

void frmCoverAdjust::OKButton_Click()
{
    // Enter presses the default button without moving the focus, so the box being edited may not
    // have been checked yet. If it is refused, the dialog stays open and nothing is stored.
    if (!mLeaveChecks->CheckFocused())
        return;
    // One conversion yields both the columns to store and the x and y offsets for printing, so the
    // saved row and the globals cannot disagree.
    const CoverAdjustment adjustment = CoverAdjustmentFromBoxes(Boxes());
    if (auto error = WriteOption(gDB, CoverAdjustOption(mBackCover), adjustment.columns)) {
        // The offsets in use stay those of the row as it is stored.
        ShowMessage(ErrorMessage(*error));
        // A failed write closes the dialog too, as Rejected, and the typed values are lost.
        done(QDialog::Rejected);
        return;
    }
    (mBackCover ? gBackCoverAdjustX : gFrontCoverAdjustX) = adjustment.x;
    (mBackCover ? gBackCoverAdjustY : gFrontCoverAdjustY) = adjustment.y;
    // Only a notice: the offsets are already stored and in use, and the dialog still closes as
    // Accepted.
    if (adjustment.offPage)
        ShowMessage(CoverOffPageMessage());
    done(QDialog::Accepted);
}

void frmCoverAdjust::CancelButton_Click()
{
    done(QDialog::Rejected);
}

} // namespace alv
