#pragma once

// The slots a batch lookup run hands out, one per pending disc in order.

#include <QStringList>

namespace alv {

// The slot of each of `count` discs, given out before each lookup (a disc that
// is not found still uses up its number). Blank `firstSlot` gives no slot ("").
// A checked static slot gives `firstSlot` unchanged to every disc. Otherwise the
// number part is the whole text when it is numeric, else the trailing digits
// ("A5.00" counts on from "00"); it grows by one per disc, written with leading
// zeros to at least its own length: A0005 -> A0006, A999 -> A1000, 0042 -> 0043.
// A text without a number part that fits 32 bits is given out unchanged.
QStringList BatchSlots(const QString& firstSlot, bool staticSlot, int count);

} // namespace alv
