#include "collection/JetPattern.h"

#include <QChar>
#include <QList>
#include <QtAlgorithms>

#include <cstring>

namespace alv {

namespace {

using Token = JetPattern::Token;
using Range = JetPattern::Range;
using Kind = Token::Kind;

char32_t Fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

bool TakesFolded(const Token& token, const Range* ranges, char32_t folded)
{
    switch (token.kind) {
    case Kind::AnyRun:
    case Kind::One:
        return true;
    case Kind::Digit:
        return folded >= U'0' && folded <= U'9';
    case Kind::Literal:
        return token.ch == folded;
    case Kind::Set: {
        bool inSet = false;
        for (quint32 i = 0; i < token.ranges && !inSet; ++i)
            inSet = folded >= ranges[token.firstRange + i].low && folded <= ranges[token.firstRange + i].high;
        return inSet != token.negate;
    }
    }
    return false;
}

bool TakesAscii(const Token& token, unsigned unit)
{
    return (token.ascii[unit >> 6] >> (unit & 63)) & 1;
}

// A character SQLite would read otherwise than the bytes are written.
constexpr char32_t kDamaged = 0xFFFFFFFF;

// A value's code units, ASCII read as it stands and anything else by Wide,
// which gives the character at `at` and moves past it.
struct Utf16 {
    const char16_t* units;
    qsizetype size;

    unsigned Unit(qsizetype at) const { return units[at]; }
    char32_t Wide(qsizetype& at) const
    {
        const char16_t unit = units[at++];
        if (QChar::isHighSurrogate(unit) && at < size && QChar::isLowSurrogate(units[at]))
            return QChar::surrogateToUcs4(unit, units[at++]);
        return QChar::isSurrogate(unit) ? char32_t(QChar::ReplacementCharacter) : unit;
    }
};

struct Utf8 {
    const uchar* bytes;
    qsizetype size;

    unsigned Unit(qsizetype at) const { return bytes[at]; }
    // Well-formed UTF-8 only: SQLite reads any other bytes in a way of its
    // own, as it does U+FFFE and U+FFFF, and takes a continuation byte after
    // a whole character into that character.
    char32_t Wide(qsizetype& at) const
    {
        const uchar lead = bytes[at];
        int length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            least = 0x10000;
        } else {
            return kDamaged;
        }
        if (size - at < length)
            return kDamaged;
        for (int i = 1; i < length; ++i) {
            const uchar next = bytes[at + i];
            if ((next & 0xC0) != 0x80)
                return kDamaged;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
            return kDamaged;
        if (at + length < size && (bytes[at + length] & 0xC0) == 0x80)
            return kDamaged;
        at += length;
        return c;
    }
};

enum class Outcome { No, Yes, Damaged };

// Whether the token takes the character at `at`, moving past it.
template <typename Text>
Outcome Take(const Token& token, const Range* ranges, const Text& text, qsizetype& at)
{
    const unsigned unit = text.Unit(at);
    if (unit < 0x80) {
        ++at;
        return TakesAscii(token, unit) ? Outcome::Yes : Outcome::No;
    }
    const char32_t c = text.Wide(at);
    if (c == kDamaged)
        return Outcome::Damaged;
    // Only a comparison needs the character folded.
    if (token.kind == Kind::One)
        return Outcome::Yes;
    return TakesFolded(token, ranges, Fold(c)) ? Outcome::Yes : Outcome::No;
}

// The first place from `at` on where the token may take a character: past
// the ASCII characters it does not take.
template <typename Text> qsizetype SkipTo(const Token& token, const Text& text, qsizetype at)
{
    while (at < text.size && text.Unit(at) < 0x80 && !TakesAscii(token, text.Unit(at)))
        ++at;
    return at;
}

// The same over UTF-8, eight bytes at a time where the token takes at most
// two ASCII characters: a word's lowest marked byte is the first that is one
// of them or beyond ASCII (a borrow marks only bytes above a true one).
qsizetype SkipTo(const Token& token, const Utf8& text, qsizetype at)
{
    if (token.stops >= 0) {
        constexpr quint64 kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
        const auto zeroBytes = [](quint64 word) { return (word - kOnes) & ~word & kHighs; };
        const quint64 first = kOnes * token.stop[0];
        const quint64 second = kOnes * token.stop[token.stops > 1 ? 1 : 0];
        for (; at + 8 <= text.size; at += 8) {
            quint64 word;
            std::memcpy(&word, text.bytes + at, 8);
            quint64 marked = word & kHighs;
            if (token.stops > 0)
                marked |= zeroBytes(word ^ first) | zeroBytes(word ^ second);
            if (marked)
                return at + qCountTrailingZeroBits(marked) / 8;
        }
    }
    while (at < text.size && text.Unit(at) < 0x80 && !TakesAscii(token, text.Unit(at)))
        ++at;
    return at;
}

// Each token takes one character but a run, which takes any number: a run
// first takes none, and each time what follows it fails, one more. Places
// where the token after the run cannot begin are passed over at once.
template <typename Text>
Outcome Match(const std::vector<Token>& tokens, const Range* ranges, const Text& text)
{
    const qsizetype count = qsizetype(tokens.size());
    qsizetype ti = 0, vi = 0, runTi = -1, runVi = 0;
    while (vi < text.size) {
        if (ti < count && tokens[std::size_t(ti)].kind == Kind::AnyRun) {
            if (ti + 1 == count)
                return Outcome::Yes; // the run takes the rest
            runTi = ti++;
            runVi = vi = SkipTo(tokens[std::size_t(ti)], text, vi);
            continue;
        }
        if (ti < count) {
            qsizetype next = vi;
            const Outcome taken = Take(tokens[std::size_t(ti)], ranges, text, next);
            if (taken == Outcome::Damaged)
                return taken;
            if (taken == Outcome::Yes) {
                ++ti;
                vi = next;
                continue;
            }
        }
        if (runTi < 0)
            return Outcome::No;
        ti = runTi + 1;
        qsizetype next = runVi;
        if (text.Unit(next) < 0x80)
            ++next;
        else if (text.Wide(next) == kDamaged)
            return Outcome::Damaged;
        runVi = vi = SkipTo(tokens[std::size_t(ti)], text, next);
    }
    while (ti < count && tokens[std::size_t(ti)].kind == Kind::AnyRun)
        ++ti;
    return ti == count ? Outcome::Yes : Outcome::No;
}

} // namespace

JetPattern::JetPattern(QStringView pattern)
{
    const QList<uint> p = pattern.toUcs4();
    const auto add = [&](Token token) {
        if (token.kind == Kind::AnyRun && !mTokens.empty() && mTokens.back().kind == Kind::AnyRun)
            return; // "**" is "*"
        int taken = 0;
        for (unsigned unit = 0; unit < 0x80; ++unit) {
            if (!TakesFolded(token, mRanges.data(), Fold(unit)))
                continue;
            token.ascii[unit >> 6] |= quint64(1) << (unit & 63);
            if (taken < 2)
                token.stop[taken] = uchar(unit);
            ++taken;
        }
        token.stops = taken <= 2 ? qint8(taken) : qint8(-1);
        mTokens.push_back(token);
    };
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p.at(i);
        Token token;
        if (c == U'*') {
            token.kind = Kind::AnyRun;
        } else if (c == U'?') {
            token.kind = Kind::One;
        } else if (c == U'#') {
            token.kind = Kind::Digit;
        } else if (c == U'[') {
            qsizetype start = i + 1;
            const bool negate = start < p.size() && p.at(start) == U'!';
            if (negate)
                ++start;
            const qsizetype close = p.indexOf(U']', start);
            if (close < 0) { // unbalanced: the bracket stands for itself
                token.ch = Fold(c);
                add(token);
                continue;
            }
            if (close == start && !negate) { // "[]" matches the empty text
                i = close;
                continue;
            }
            token.kind = Kind::Set;
            token.negate = negate;
            token.firstRange = quint32(mRanges.size());
            for (qsizetype j = start; j < close; ++j) {
                const char32_t low = Fold(p.at(j));
                if (j + 2 < close && p.at(j + 1) == U'-') {
                    const char32_t high = Fold(p.at(j + 2));
                    mRanges.push_back({ qMin(low, high), qMax(low, high) });
                    j += 2;
                } else {
                    mRanges.push_back({ low, low });
                }
            }
            token.ranges = quint32(mRanges.size()) - token.firstRange;
            i = close;
        } else {
            token.ch = Fold(c);
        }
        add(token);
    }
}

bool JetPattern::Matches(QStringView value) const
{
    return Match(mTokens, mRanges.data(), Utf16 { value.utf16(), value.size() }) == Outcome::Yes;
}

std::optional<bool> JetPattern::MatchesUtf8(QByteArrayView value) const
{
    const Outcome outcome
        = Match(mTokens, mRanges.data(), Utf8 { reinterpret_cast<const uchar*>(value.data()), value.size() });
    if (outcome == Outcome::Damaged)
        return std::nullopt;
    return outcome == Outcome::Yes;
}

} // namespace alv
