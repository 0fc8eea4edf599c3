#pragma once

// The rules of the print offset dialogs: the spine texts' offsets ("Spine"
// row) and the cover sheets' offsets ("FrontCoverAdjust" and "BackCoverAdjust"
// rows), in millimetres, positive to the right or down. Each move is a box of
// millimetres and a pair of direction buttons; these functions turn rows into
// boxes and boxes into rows, with the messages the dialogs show.

#include "common/Options.h"
#include "platform/ui/Message.h"

#include <QString>

#include <array>
#include <optional>

namespace alv {

// The selected button of a move's pair: Plus is "Right" or "Down", Minus "Left" or "Up".
enum class MoveDirection { None, Plus, Minus };

struct OffsetBox {
    QString text = QStringLiteral("0");
    MoveDirection direction = MoveDirection::None;

    bool operator==(const OffsetBox&) const = default;
};

// A stored offset as the box shows it: the whole number's size and its
// direction; a value that is not a whole number other than 0 leaves `current`.
OffsetBox OffsetBoxFromStored(const QVariant& value, const OffsetBox& current);

// The four columns of a row holding one move across (sValue, the text as
// typed or the number negated) and one down (lValue, a whole number). A move
// needs a direction and a number from 1 to 32767 once rounded; anything else
// is no move.
QList<QPair<QString, QVariant>> MoveRowColumns(const OffsetBox& across, const OffsetBox& down);

// The spine moves in the row's column order: left spine across (sValue) and
// down (lValue), right spine across (dvalue) and down (svalue2).
using SpineBoxes = std::array<OffsetBox, 4>;

// The boxes as the dialog opens on the row (none: four "0" boxes, nothing selected).
SpineBoxes SpineBoxesFromRow(const std::optional<OptionRow>& row);

// The first box, in column order, that holds a move without a direction.
std::optional<int> SpineBoxWithoutDirection(const SpineBoxes& boxes);

// The "No direction indicated" box for the spine move at `box` (0-3).
Message SpineNoDirectionMessage(int box);

// The four columns to write: each move of a whole number above 0 with a
// direction, every other box no move.
QList<QPair<QString, QVariant>> SpineRowColumns(const SpineBoxes& boxes);

// The cover moves: across (sValue), down (lValue).
using CoverBoxes = std::array<OffsetBox, 2>;

// The option row of the cover whose page shows.
QString CoverAdjustOption(bool backCover);

// The boxes as the dialog opens on the row (none: Right and Down, "0").
CoverBoxes CoverBoxesFromRow(const std::optional<OptionRow>& row);

struct CoverAdjustment {
    QList<QPair<QString, QVariant>> columns; // the row's four columns
    qint32 x = 0; // the offsets in use, whole millimetres
    qint32 y = 0;
    bool offPage = false; // the move may put print off the page: warn
};
CoverAdjustment CoverAdjustmentFromBoxes(const CoverBoxes& boxes);

Message OffsetNotNumericMessage();
Message CoverOffPageMessage();

} // namespace alv
