#pragma once

// The order in which the program lists texts for people, shared by the
// reports, the catalog tree and, as the SQL collation TEXTORDER
// (collection/Database.h), every list read in order from the collection:
// without regard to case, accented letters beside their plain ones (an
// accent decides only between otherwise equal texts), ligatures as their
// letters ("æ" as "ae"), marks before digits and digits before letters, in a
// fixed locale so every machine sorts alike.
//
// SQLite's NOCASE orders by code after folding A to Z only: it agrees with
// this order on texts made of blanks, digits and ASCII letters alone, and on
// no others ("é" comes after "z" there).

#include <QByteArrayView>
#include <QCollator>
#include <QCollatorSortKey>
#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace alv {

// A collator for the order. Copies are cheap and share their set-up.
QCollator TextCollator();

// Negative, 0 or positive as `a` comes before, with or after `b`. Texts that
// differ first in a blank, a digit or an ASCII letter are told apart without
// asking the collator, which is the slow part.
int CompareTexts(const QCollator& collator, QStringView a, QStringView b);

// The same order of two texts in UTF-8, as SQLite holds them: what the bytes
// tell is read from them, and only texts that reach the collator are decoded.
int CompareUtf8Texts(const QCollator& collator, QByteArrayView a, QByteArrayView b);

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

// Past this many keys to sort apart, each is weighed once by the collator
// rather than in every comparison.
inline constexpr qsizetype kWeighedSort = 64;

// The places of rows read in SQLite's order (texts by NOCASE, Null first) in
// the program's order of texts, ties kept as read; none when the order read
// stands. The keys NOCASE orders alike stay in the order read; the others
// (`isApart`: a text that does not sort as its bytes), a few accented or
// marked keys as a rule, are sorted apart and merged in.
template <typename KeyOf, typename IsNull, typename IsApart>
QList<qsizetype> CollatedOrder(
    qsizetype count, const KeyOf& keyOf, const IsNull& isNull, const IsApart& isApart)
{
    QList<qsizetype> apart;
    for (qsizetype row = 0; row < count; ++row)
        if (isApart(row))
            apart.append(row);
    if (apart.isEmpty())
        return {};
    QList<qsizetype> staying;
    staying.reserve(count - apart.size());
    for (qsizetype row = 0, next = 0; row < count; ++row) {
        if (next < apart.size() && apart.at(next) == row)
            ++next;
        else
            staying.append(row);
    }

    const QCollator collator = TextCollator();
    const auto less = [&](qsizetype a, qsizetype b) {
        const bool aNull = isNull(a);
        if (aNull != isNull(b))
            return aNull;
        const int order = aNull ? 0 : CompareTexts(collator, keyOf(a), keyOf(b));
        return order != 0 ? order < 0 : a < b;
    };
    if (apart.size() > kWeighedSort) {
        std::vector<QCollatorSortKey> weights;
        weights.reserve(std::size_t(apart.size()));
        for (qsizetype row : std::as_const(apart))
            weights.push_back(collator.sortKey(keyOf(row).toString()));
        std::vector<qsizetype> byWeight(std::size_t(apart.size()));
        std::iota(byWeight.begin(), byWeight.end(), 0);
        std::sort(byWeight.begin(), byWeight.end(), [&](qsizetype a, qsizetype b) {
            const int order = weights[std::size_t(a)].compare(weights[std::size_t(b)]);
            return order != 0 ? order < 0 : a < b;
        });
        QList<qsizetype> sorted;
        sorted.reserve(apart.size());
        for (qsizetype at : byWeight)
            sorted.append(apart.at(at));
        apart = std::move(sorted);
    } else {
        std::sort(apart.begin(), apart.end(), less);
    }

    QList<qsizetype> order(count);
    if (apart.size() * 16 > staying.size()) {
        std::merge(staying.cbegin(), staying.cend(), apart.cbegin(), apart.cend(), order.begin(), less);
        return order;
    }
    // Few apart: each finds its place among the others by halving. The runs
    // between are copied straight in, with no list of their own.
    auto from = staying.cbegin();
    auto to = order.begin();
    for (qsizetype row : std::as_const(apart)) {
        const auto upTo = std::upper_bound(from, staying.cend(), row, less);
        to = std::copy(from, upTo, to);
        *to++ = row;
        from = upTo;
    }
    std::copy(from, staying.cend(), to);
    return order;
}

} // namespace alv
