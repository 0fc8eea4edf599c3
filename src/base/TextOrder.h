#pragma once

// The order in which the program lists texts for people, shared by the
// reports and the catalog tree: without regard to case, accented letters
// beside their plain ones (an accent decides only between otherwise equal
// texts), ligatures as their letters ("æ" as "ae"), marks before digits and
// digits before letters, in a fixed locale so every machine sorts alike.
//
// SQLite's NOCASE orders by code after folding A to Z only: it agrees with
// this order on texts made of blanks, digits and ASCII letters alone, and on
// no others ("é" comes after "z" there).

#include <QCollator>
#include <QStringView>

#include <array>

namespace alv {

// A collator for the order. Copies are cheap and share their set-up.
QCollator TextCollator();

// Negative, 0 or positive as `a` comes before, with or after `b`. Texts that
// differ first in a blank, a digit or an ASCII letter are told apart without
// asking the collator, which is the slow part.
int CompareTexts(const QCollator& collator, QStringView a, QStringView b);

// Whether NOCASE orders the text among others as this order does: it holds
// nothing but blanks, digits and ASCII letters.
bool SortsAsBytes(QStringView text);

// The same of each byte of a UTF-8 text, for a text checked as it is copied:
// true for a blank, a digit or an ASCII letter, false for every byte beyond
// ASCII. A text sorts as its bytes when each of its bytes does.
extern const std::array<bool, 256> kByteSortsAsItself;

// Whether the text sorts among those beginning with `letter` (A to Z): "É"
// and "é" under E, "Æ" under A, while "Þ", digits and marks under none.
bool SortsUnderLetter(const QCollator& collator, QStringView text, QChar letter);

} // namespace alv
