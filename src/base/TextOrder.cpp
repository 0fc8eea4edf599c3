#include "base/TextOrder.h"

#include <QLocale>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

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
// combining accent, or any other character beyond ASCII). The same of UTF-16
// and UTF-8 units: a unit past ASCII is part of a character beyond it in both.
template <typename Unit> bool WeighsAlone(const Unit* text, qsizetype size, qsizetype at)
{
    return at + 1 >= size || char16_t(text[at + 1]) < 0x80;
}

// What the code units of two texts (UTF-16 or UTF-8) tell of their order
// without the collator: none when it must be asked. Blanks, digits and ASCII
// letters weigh as their codes (letters folded) and nothing in ASCII joins
// with them, so past the same ASCII start the first such pair that differs
// decides.
template <typename Unit>
std::optional<int> QuickOrder(const Unit* a, qsizetype aSize, const Unit* b, qsizetype bSize)
{
    const auto unit = [](const Unit* text, qsizetype at) { return char16_t(text[at]); };
    const qsizetype common = std::min(aSize, bSize);
    qsizetype at = 0;
    while (at < common) {
        const char16_t x = unit(a, at);
        const char16_t y = unit(b, at);
        if (!IsPrintableAscii(x) || !IsPrintableAscii(y) || Folded(x) != Folded(y))
            break;
        ++at;
    }
    const bool aEnded = at == aSize;
    const bool bEnded = at == bSize;
    if (aEnded && bEnded)
        return 0;
    const bool aPlain = aEnded || (IsPlain(unit(a, at)) && WeighsAlone(a, aSize, at));
    const bool bPlain = bEnded || (IsPlain(unit(b, at)) && WeighsAlone(b, bSize, at));
    if (!aPlain || !bPlain)
        return std::nullopt;
    if (aEnded)
        return -1;
    if (bEnded)
        return 1;
    return Folded(unit(a, at)) < Folded(unit(b, at)) ? -1 : 1;
}

// UTF-8 read as SQLite reads it: a byte-order mark at the start is U+FEFF,
// held in the text as the tree reads it, where QString::fromUtf8 drops it.
QString Utf8Text(QByteArrayView bytes)
{
    if (!bytes.startsWith(QByteArrayView("\xEF\xBB\xBF")))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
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
    if (const std::optional<int> quick = QuickOrder(a.utf16(), a.size(), b.utf16(), b.size()))
        return *quick;
    return a == b ? 0 : collator.compare(a, b);
}

int CompareUtf8Texts(const QCollator& collator, QByteArrayView a, QByteArrayView b)
{
    const auto* aUnits = reinterpret_cast<const unsigned char*>(a.data());
    const auto* bUnits = reinterpret_cast<const unsigned char*>(b.data());
    if (const std::optional<int> quick = QuickOrder(aUnits, a.size(), bUnits, b.size()))
        return *quick;
    if (a == b)
        return 0;
    return collator.compare(Utf8Text(a), Utf8Text(b));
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
    if (first < 0x80 && WeighsAlone(text.utf16(), text.size(), 0))
        return Folded(first) == Folded(letter.unicode());
    // From the letter itself up to U+FFFF after it, which weighs more than
    // anything that can follow the letter.
    const QString from(letter);
    const QString upTo = from + QChar(0xFFFF);
    return collator.compare(text, from) >= 0 && collator.compare(text, upTo) < 0;
}

} // namespace alv
