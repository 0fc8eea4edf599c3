#include "base/TextOrder.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>

namespace alv {

namespace {

constexpr bool IsPlain(char16_t c)
{
    return c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

constexpr bool IsPrintableAscii(char16_t c)
{
    return c >= 0x20 && c <= 0x7e;
}

constexpr char16_t Folded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// A character at `at` weighs alone unless what follows may join it (a
// combining accent, or any other character beyond ASCII).
bool WeighsAlone(QStringView text, qsizetype at)
{
    return at + 1 >= text.size() || text[at + 1].unicode() < 0x80;
}

} // namespace

QCollator TextCollator()
{
    static const QCollator collator = [] {
        QCollator made { QLocale(QLocale::English, QLocale::UnitedStates) };
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

int CompareTexts(const QCollator& collator, QStringView a, QStringView b)
{
    // Blanks, digits and ASCII letters weigh as their codes (letters folded)
    // and nothing in ASCII joins with them, so past the same ASCII start the
    // first such pair that differs decides.
    const qsizetype common = std::min(a.size(), b.size());
    qsizetype at = 0;
    while (at < common) {
        const char16_t x = a[at].unicode();
        const char16_t y = b[at].unicode();
        if (!IsPrintableAscii(x) || !IsPrintableAscii(y) || Folded(x) != Folded(y))
            break;
        ++at;
    }
    const bool aEnded = at == a.size();
    const bool bEnded = at == b.size();
    if (aEnded && bEnded)
        return 0;
    const bool aPlain = aEnded || (IsPlain(a[at].unicode()) && WeighsAlone(a, at));
    const bool bPlain = bEnded || (IsPlain(b[at].unicode()) && WeighsAlone(b, at));
    if (aPlain && bPlain) {
        if (aEnded)
            return -1;
        if (bEnded)
            return 1;
        return Folded(a[at].unicode()) < Folded(b[at].unicode()) ? -1 : 1;
    }
    return a == b ? 0 : collator.compare(a, b);
}

// Asked of every key a tree build reads: a table rather than four ranges.
constinit const std::array<bool, 256> kByteSortsAsItself = [] {
    std::array<bool, 256> plain {};
    for (char16_t c = 0; c < 128; ++c)
        plain[c] = IsPlain(c);
    return plain;
}();

bool SortsAsBytes(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 128 || !kByteSortsAsItself[c.unicode()])
            return false;
    return true;
}

bool SortsUnderLetter(const QCollator& collator, QStringView text, QChar letter)
{
    if (text.isEmpty())
        return false;
    const char16_t first = text[0].unicode();
    if (first < 0x80 && WeighsAlone(text, 0))
        return Folded(first) == Folded(letter.unicode());
    // From the letter itself up to U+FFFF after it, which weighs more than
    // anything that can follow the letter.
    const QString from(letter);
    const QString upTo = from + QChar(0xFFFF);
    return collator.compare(text, from) >= 0 && collator.compare(text, upTo) < 0;
}

} // namespace alv
