/*
 * Converts print offsets between the option rows that store them and the boxes a dialog edits. A
 * stored number is split into its size and a direction, and on the way back the direction gives
 * the sign. Spine rows use all four columns for moves, cover rows only the first two. A box that
 * holds no valid move is written as zero, so a row always gets all four columns.
 */
#include "covers/PrintOffsets.h"

#include "base/Procedures.h"

namespace alv {

namespace {

const QString kSValue = QStringLiteral("sValue");
const QString kLValue = QStringLiteral("lValue");
const QString kDValue = QStringLiteral("dvalue");
const QString kSValue2 = QStringLiteral("svalue2");

double NumberOf(const QString& text)
{
    // Text that is not numeric counts as 0, so callers can compare or negate the result without
    // checking it first.
    return IsNumericText(text) ? TrimBlanks(text).toDouble() : 0.0;
}

// A box moves only with a direction and a number from 1 to 32767 once
// rounded: the stored rows hold offsets as 16-bit whole numbers.
bool Moves(const OffsetBox& box)
{
    // The sign comes from the direction alone: "-5" typed in the box is below 1 and so no move,
    // whichever button is selected.
    const std::optional<qint32> whole = TextToWhole(box.text);
    return whole && *whole > 0 && *whole <= 32767 && box.direction != MoveDirection::None;
}

// The value a text column takes for a move: the text as typed, or the number
// negated, written with "." whatever the locale.
QString TextMove(const OffsetBox& box)
{
    if (box.direction == MoveDirection::Plus)
        return box.text;
    // "2.5" with Minus becomes "-2.5"; up to 15 significant digits are kept.
    return QString::number(-NumberOf(box.text), 'g', 15);
}

double NumberMove(const OffsetBox& box)
{
    return box.direction == MoveDirection::Plus ? NumberOf(box.text) : -NumberOf(box.text);
}

} // namespace

OffsetBox OffsetBoxFromStored(const QVariant& value, const OffsetBox& current)
{
    const std::optional<qint32> whole = TextToWhole(NullToBlankText(value));
    // A stored -7 becomes "7" with Minus. Zero has no direction to show, so the caller's `current`
    // decides what the box holds.
    if (!whole || *whole == 0)
        return current;
    return OffsetBox { QString::number(std::abs(*whole)),
        *whole > 0 ? MoveDirection::Plus : MoveDirection::Minus };
}

// CoverAdjustmentFromBoxes reads the first two entries by position, so across must stay first and
// down second.
QList<QPair<QString, QVariant>> MoveRowColumns(const OffsetBox& across, const OffsetBox& down)
{
    // lValue is a whole-number column: it gets the rounded number, as a Long column would.
    return { { kSValue, Moves(across) ? TextMove(across) : QStringLiteral("0") },
        { kLValue, Moves(down) ? RoundHalfEven(NumberMove(down)) : qint64(0) }, { kDValue, 0.0 },
        { kSValue2, QStringLiteral("0") } };
}

SpineBoxes SpineBoxesFromRow(const std::optional<OptionRow>& row)
{
    SpineBoxes boxes;
    if (!row)
        return boxes;
    // Each column falls back to this "0" box without a direction on its own, so one unusable value
    // leaves the other three as stored.
    const OffsetBox start;
    boxes[0] = OffsetBoxFromStored(row->sValue, start);
    boxes[1] = OffsetBoxFromStored(row->lValue, start);
    boxes[2] = OffsetBoxFromStored(row->dvalue, start);
    boxes[3] = OffsetBoxFromStored(row->svalue2, start);
    return boxes;
}

std::optional<int> SpineBoxWithoutDirection(const SpineBoxes& boxes)
{
    // Code-unit order: "0", "", "-5" and " 5" do not sort after "0".
    for (int i = 0; i < int(boxes.size()); ++i) {
        // This compares text, not numbers: "5", "0.5" and even "abc" sort after "0" and so need a
        // direction.
        if (boxes[i].text > QStringLiteral("0") && boxes[i].direction == MoveDirection::None)
            return i;
    }
    return std::nullopt;
}

Message SpineNoDirectionMessage(int box)
{
    // The texts stand in the order of the spine boxes, so `box` must be 0 to 3, as
    // SpineBoxWithoutDirection returns it.
    static const QString texts[] = {
        QStringLiteral(
            "You must indicate if you want to move the Left Spine to the Left or Right, or else make "
            "it 0 millimeters."),
        QStringLiteral("You must indicate if you want to move the Left Spine Up or Down, or else make it 0 "
                       "millimeters."),
        QStringLiteral(
            "You must indicate if you want to move the Right Spine to the Left or Right, or else make "
            "it 0 millimeters."),
        QStringLiteral("You must indicate if you want to move the Right Spine Up or Down, or else make it 0 "
                       "millimeters."),
    };
    return Message { QStringLiteral("No direction indicated"), texts[box], MsgIcon::Exclamation };
}

// The two sides may be stored differently: "2.5" with Minus goes into dvalue as -2.5 with its
// fraction, but into lValue as a whole number.
QList<QPair<QString, QVariant>> SpineRowColumns(const SpineBoxes& boxes)
{
    // lValue is a whole-number column: it gets the rounded number, as a Long column would.
    return {
        { kSValue, Moves(boxes[0]) ? TextMove(boxes[0]) : QStringLiteral("0") },
        { kLValue, Moves(boxes[1]) ? RoundHalfEven(NumberMove(boxes[1])) : qint64(0) },
        { kDValue, Moves(boxes[2]) ? NumberMove(boxes[2]) : 0.0 },
        { kSValue2, Moves(boxes[3]) ? TextMove(boxes[3]) : QStringLiteral("0") },
    };
}

QString CoverAdjustOption(bool backCover)
{
    return backCover ? QStringLiteral("BackCoverAdjust") : QStringLiteral("FrontCoverAdjust");
}

CoverBoxes CoverBoxesFromRow(const std::optional<OptionRow>& row)
{
    // Unlike the spine boxes, a cover box at zero has Plus selected, so typing a number is enough
    // to make a move.
    const OffsetBox start { QStringLiteral("0"), MoveDirection::Plus };
    if (!row)
        return { start, start };
    return { OffsetBoxFromStored(row->sValue, start), OffsetBoxFromStored(row->lValue, start) };
}

CoverAdjustment CoverAdjustmentFromBoxes(const CoverBoxes& boxes)
{
    const OffsetBox& across = boxes[0];
    const OffsetBox& down = boxes[1];

    CoverAdjustment adjustment;
    adjustment.columns = MoveRowColumns(across, down);
    // Both offsets are read back from the columns just built, so what is in use agrees with what
    // is stored: "5" with Minus gives the column "-5" and x = -5. A box that is no move gives 0.
    adjustment.x = TextToWhole(adjustment.columns[0].second.toString()).value_or(0);
    // The narrowing loses nothing, since a move is accepted only up to 32767 either way.
    adjustment.y = qint32(adjustment.columns[1].second.toLongLong());
    const double acrossNumber = NumberOf(across.text);
    const double downNumber = NumberOf(down.text);
    // Tested on the numbers as typed, before rounding. Any amount to the left or up warns; to the
    // right 120 passes and 121 warns, and downwards the last value without a warning is 150.
    adjustment.offPage = (across.direction == MoveDirection::Minus && acrossNumber > 0)
        || (down.direction == MoveDirection::Minus && downNumber > 0) || downNumber > 150
        || acrossNumber > 120;
    return adjustment;
}

Message OffsetNotNumericMessage()
{
    return Message { QStringLiteral("Invalid value"), QStringLiteral("Value must be numeric"),
        MsgIcon::Exclamation };
}

Message CoverOffPageMessage()
{
    return Message { QStringLiteral("You have set the cover to print outside the margins of a normal page"),
        QStringLiteral("WARNING!  The settings you have chosen will move at least some of the print "
                       "completely off the page."),
        MsgIcon::Exclamation };
}

} // namespace alv
