/*
 * Moves the four spine print offsets between the "Spine" option row and a fixed-size modal window.
 * The constructor builds the controls and ties them together in mMoves, one entry per offset with
 * its text box and its two direction buttons. Form_Load fills the entries from the row, Boxes
 * reads them back, and OKButton_Click checks the result before writing it. All three match mMoves
 * and SpineBoxes by index, so the order of the array is part of the stored format. Nothing reaches
 * the database before OK.
 */
#include "details/frmSpineAdjust.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/Options.h"
#include "details/OffsetWidgets.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace alv {

// When a window is already up the call ends there, before Form_Load, so values being typed are not
// replaced by the stored ones.
void frmSpineAdjust::Open(QWidget* owner)
{
    if (RaiseIfShown())
        return;
    frmSpineAdjust& window = Instance();
    // Loading comes before ShowModal, which returns only once the window has closed.
    window.Form_Load();
    window.ShowModal(owner);
    // The reference `window` must not be used after this call, as the next Open starts with a
    // newly built window.
    UnloadInstance();
}

frmSpineAdjust::frmSpineAdjust(QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setObjectName(QStringLiteral("frmSpineAdjust"));
    setWindowTitle(QStringLiteral("Adjust Spine Print Positions"));
    setModal(true);

    Label1 = WrappedLabel(this, "Label1",
        QStringLiteral("If the back cover spine text does not print in the proper position on your printer, "
                       "adjust it here, only once for all albums."));
    Label2 = WrappedLabel(this, "Label2", QStringLiteral("Note: All measurements are in millimeters."));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label6 = WrappedLabel(this, "Label6",
        QStringLiteral("There are 25.4 millimeters in an inch.  Fractions will be ignored.  The original "
                       "setting for all values is 0."));

    optLeftSpineLeft = DirectionButton(this, "optLeftSpineLeft", QStringLiteral("Left"));
    optLeftSpineRight = DirectionButton(this, "optLeftSpineRight", QStringLiteral("Right"));
    optLeftSpineUp = DirectionButton(this, "optLeftSpineUp", QStringLiteral("Up"));
    optLeftSpineDown = DirectionButton(this, "optLeftSpineDown", QStringLiteral("Down"));
    optRightSpineLeft = DirectionButton(this, "optRightSpineLeft", QStringLiteral("Left"));
    optRightSpineRight = DirectionButton(this, "optRightSpineRight", QStringLiteral("Right"));
    optRightSpineUp = DirectionButton(this, "optRightSpineUp", QStringLiteral("Up"));
    optRightSpineDown = DirectionButton(this, "optRightSpineDown", QStringLiteral("Down"));
    txtLeftSpineLeftRight = MillimetreBox(this, "txtLeftSpineLeftRight", 4);
    txtLeftSpineUpDown = MillimetreBox(this, "txtLeftSpineUpDown", 4);
    txtRightSpineLeftRight = MillimetreBox(this, "txtRightSpineLeftRight", 4);
    txtRightSpineUpDown = MillimetreBox(this, "txtRightSpineUpDown", 4);

    frameLeftSpineAdjust = new QGroupBox(QStringLiteral("Adjust Left Spine Text"), this);
    frameLeftSpineAdjust->setObjectName(QStringLiteral("frameLeftSpineAdjust"));
    frameRightSpineAdjust = new QGroupBox(QStringLiteral("Adjust Right Spine Text"), this);
    frameRightSpineAdjust->setObjectName(QStringLiteral("frameRightSpineAdjust"));
    frameLeftSpineLeftRight = MoveFrame(frameLeftSpineAdjust, "frameLeftSpineLeftRight", optLeftSpineLeft,
        optLeftSpineRight, txtLeftSpineLeftRight);
    frameLeftSpineUpDown = MoveFrame(
        frameLeftSpineAdjust, "frameLeftSpineUpDown", optLeftSpineUp, optLeftSpineDown, txtLeftSpineUpDown);
    frameRightSpineLeftRight = MoveFrame(frameRightSpineAdjust, "frameRightSpineLeftRight", optRightSpineLeft,
        optRightSpineRight, txtRightSpineLeftRight);
    frameRightSpineUpDown = MoveFrame(frameRightSpineAdjust, "frameRightSpineUpDown", optRightSpineUp,
        optRightSpineDown, txtRightSpineUpDown);
    for (auto [outer, across, down] :
        { std::tuple { frameLeftSpineAdjust, frameLeftSpineLeftRight, frameLeftSpineUpDown },
            std::tuple { frameRightSpineAdjust, frameRightSpineLeftRight, frameRightSpineUpDown } }) {
        auto* layout = new QVBoxLayout(outer);
        layout->addWidget(across);
        layout->addWidget(down);
    }

    // The order is left across, left down, right across, right down, and must stay that of the
    // row's columns. Plus stands for right and down, minus for left and up. Choosing "Up" for the
    // right spine therefore ends up as a Minus direction at index 3. The groups are still null
    // here and are made in the loop below.
    mMoves = { Move { txtLeftSpineLeftRight, optLeftSpineRight, optLeftSpineLeft, nullptr },
        Move { txtLeftSpineUpDown, optLeftSpineDown, optLeftSpineUp, nullptr },
        Move { txtRightSpineLeftRight, optRightSpineRight, optRightSpineLeft, nullptr },
        Move { txtRightSpineUpDown, optRightSpineDown, optRightSpineUp, nullptr } };
    mLeaveChecks = new LeaveChecks(this);
    for (Move& move : mMoves) {
        // A group per pair keeps Left/Right independent of Up/Down, and gives Form_Load a switch
        // to turn the exclusion off for a moment.
        move.group = new QButtonGroup(this);
        move.group->addButton(move.minus);
        move.group->addButton(move.plus);
        // The pointer is copied out so that the check holds the box itself and needs no reference
        // to the array element.
        QLineEdit* box = move.box;
        // An empty box passes: it means no move.
        mLeaveChecks->Add(box, [box] {
            if (TrimBlanks(box->text()).isEmpty() || IsNumericText(box->text()))
                return true;
            ShowMessage(OffsetNotNumericMessage());
            return false;
        });
    }


    auto* frames = new QHBoxLayout;
    frames->addWidget(frameLeftSpineAdjust);
    frames->addWidget(frameRightSpineAdjust);
    QHBoxLayout* buttons = OkCancelRow(this, OKButton, CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label6);
    layout->addLayout(frames);
    layout->addStretch();
    layout->addLayout(buttons);

    // Twips are 1/1440 inch, so at 96 dpi the 8205 by 6060 design size is about 547 by 404 pixels.
    // The layout's own minimum wins where larger fonts need more room. The width is settled first
    // because the wrapped labels take more height the narrower they are, and all of it needs the
    // filled layout above.
    const double dpi = logicalDpiX();
    const int width = std::max(TwipsToPixels(8205, dpi), minimumSizeHint().width());
    setFixedSize(width, std::max(TwipsToPixels(6060, dpi), heightForWidth(width)));

    connect(OKButton, &QPushButton::clicked, this, &frmSpineAdjust::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmSpineAdjust::CancelButton_Click);
}

void frmSpineAdjust::Form_Load()
{
    std::optional<Error> error;
    // A failed read is reported but does not stop the load: the controls are still filled from
    // what SpineBoxesFromRow made of the result.
    const SpineBoxes boxes = SpineBoxesFromRow(ReadOption(gDB, QStringLiteral("Spine"), &error));
    if (error)
        ShowMessage(ErrorMessage(*error));
    for (size_t i = 0; i < mMoves.size(); ++i) {
        const Move& move = mMoves[i];
        move.box->setText(boxes[i].text);
        // No direction is a state of its own: the pair is cleared with exclusion off.
        move.group->setExclusive(false);
        // With direction None both calls pass false. An exclusive group would refuse to uncheck
        // its checked button, and an earlier choice would remain.
        move.plus->setChecked(boxes[i].direction == MoveDirection::Plus);
        move.minus->setChecked(boxes[i].direction == MoveDirection::Minus);
        // From here on a click on one button clears the other, and the user can change a direction
        // but no longer remove it.
        move.group->setExclusive(true);
    }
}

// Passes the texts on exactly as typed, neither trimmed nor converted. With "3" in
// txtLeftSpineUpDown and "Up" chosen, boxes[1] holds "3" and Minus.
SpineBoxes frmSpineAdjust::Boxes() const
{
    SpineBoxes boxes;
    for (size_t i = 0; i < mMoves.size(); ++i) {
        const Move& move = mMoves[i];
        // Neither button checked is a valid state after loading and comes out as None, which
        // OKButton_Click relies on to find a move that lacks its direction.
        const MoveDirection direction = move.plus->isChecked() ? MoveDirection::Plus
            : move.minus->isChecked()                          ? MoveDirection::Minus
                                                               : MoveDirection::None;
        boxes[i] = OffsetBox { move.box->text(), direction };
    }
    return boxes;
}

void frmSpineAdjust::OKButton_Click()
{
    // OK can be triggered while a box still has the focus, so that box's leave check is asked for
    // here. A failure keeps the window open with nothing written.
    if (!mLeaveChecks->CheckFocused())
        return;
    const SpineBoxes boxes = Boxes();
    // The value returned is an index into mMoves, not a number counted from 1: 2 means the right
    // spine's across move, and the focus goes to txtRightSpineLeftRight.
    if (const std::optional<int> box = SpineBoxWithoutDirection(boxes)) {
        ShowMessage(SpineNoDirectionMessage(*box));
        mMoves[size_t(*box)].box->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A write error is shown, and the window then closes as Accepted just as after a successful
    // write.
    if (auto error = WriteOption(gDB, QStringLiteral("Spine"), SpineRowColumns(boxes)))
        ShowMessage(ErrorMessage(*error));
    done(QDialog::Accepted);
}

// No undo is needed, since the edits live only in the controls until OK.
void frmSpineAdjust::CancelButton_Click()
{
    done(QDialog::Rejected);
}

} // namespace alv
