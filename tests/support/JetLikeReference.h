/*
 * Decides whether a value matches by splitting the pattern into tokens once and then walking
 * tokens and value side by side. ParsePattern settles all bracket syntax, so MatchTokens handles
 * only runs and single-character tests, the latter through TokenMatches. The comparisons rely on
 * folding on both sides: the parser folds what it stores in a token, the matcher folds each value
 * character. No state outlives a call.
 */
#pragma once

// Jet's LIKE written plainly, rule by rule as collection/Database.h states
// them, to hold the program's compiled matcher (collection/JetPattern.h) to
// them: the pattern parsed for each value, both read as UCS-4, every character
// folded.

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>

namespace alv::test {

namespace reference {

struct PatternToken {
    enum class Kind { AnyRun, One, Digit, Set, Literal };
    Kind kind = Kind::Literal;
    char32_t ch = 0;
    bool negate = false;
    QList<QPair<char32_t, char32_t>> ranges;
};

inline char32_t Fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

inline QList<PatternToken> ParsePattern(const QList<uint>& p)
{
    using Kind = PatternToken::Kind;
    QList<PatternToken> tokens;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = p.at(i);
        PatternToken token;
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
            // The search starts behind a "!", so "[!]" is a negated set with no ranges and matches
            // any one character.
            const qsizetype close = p.indexOf(U']', start);
            if (close < 0) { // unbalanced: the bracket stands for itself
                token.ch = Fold(c);
                tokens.append(token);
                continue;
            }
            if (close == start && !negate) { // "[]" matches the empty text
                i = close;
                continue;
            }
            token.kind = Kind::Set;
            token.negate = negate;
            for (qsizetype j = start; j < close; ++j) {
                const char32_t low = Fold(p.at(j));
                // A hyphen makes a range only with a character after it inside the brackets:
                // "[a-c]" gives a to c, while "[a-]" gives the two characters a and "-".
                if (j + 2 < close && p.at(j + 1) == U'-') {
                    const char32_t high = Fold(p.at(j + 2));
                    // Ordering the ends lets "[z-a]" mean the same as "[a-z]".
                    token.ranges.append({ qMin(low, high), qMax(low, high) });
                    j += 2;
                } else {
                    token.ranges.append({ low, low });
                }
            }
            i = close;
        } else {
            token.ch = Fold(c);
        }
        tokens.append(token);
    }
    return tokens;
}

inline bool TokenMatches(const PatternToken& token, char32_t folded)
{
    using Kind = PatternToken::Kind;
    switch (token.kind) {
    case Kind::AnyRun:
        return true;
    case Kind::One:
        return true;
    case Kind::Digit:
        return folded >= U'0' && folded <= U'9';
    case Kind::Literal:
        return token.ch == folded;
    case Kind::Set: {
        bool inSet = false;
        for (const auto& [low, high] : token.ranges)
            inSet = inSet || (folded >= low && folded <= high);
        return inSet != token.negate;
    }
    }
    return false;
}

inline bool MatchTokens(const QList<PatternToken>& tokens, const QList<uint>& value)
{
    using Kind = PatternToken::Kind;
    qsizetype ti = 0, vi = 0, starTi = -1, starVi = 0;
    while (vi < value.size()) {
        const char32_t folded = Fold(value.at(vi));
        // This test must come before TokenMatches, which also says yes to AnyRun and would make
        // the star consume exactly one character.
        if (ti < tokens.size() && tokens.at(ti).kind == Kind::AnyRun) {
            starTi = ti++;
            starVi = vi;
        } else if (ti < tokens.size() && TokenMatches(tokens.at(ti), folded)) {
            ++ti;
            ++vi;
        } else if (starTi >= 0) {
            // Lets the latest star take one more character and retries behind it. With "*ab" on
            // "aab", b fails at the second a, so the star takes the first a and "ab" then matches.
            ti = starTi + 1;
            vi = ++starVi;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest, so an empty value matches "*" but not "?".
    while (ti < tokens.size() && tokens.at(ti).kind == Kind::AnyRun)
        ++ti;
    return ti == tokens.size();
}

} // namespace reference

inline bool ReferenceJetLike(const QString& value, const QString& pattern)
{
    return reference::MatchTokens(reference::ParsePattern(pattern.toUcs4()), value.toUcs4());
}

} // namespace alv::test
