#pragma once

// Jet's LIKE pattern read once and matched against many values in the form
// they are held in (SQLite's UTF-8, Qt's UTF-16), without allocating: "*"
// any run, "?" one character, "#" one digit, "[abc]", "[a-z]", "[!abc]"
// lists; case is ignored as QChar::toCaseFolded folds one character; an
// unbalanced "[" stands for itself and "[]" for nothing. A text is read as
// QString::toUcs4 reads it: a lone surrogate is U+FFFD.

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace alv {

class JetPattern {
public:
    explicit JetPattern(QStringView pattern);

    bool Matches(QStringView value) const;
    // The same for UTF-8 as SQLite holds it; none where SQLite would read the
    // bytes otherwise than they are written (they are not well-formed UTF-8,
    // or hold U+FFFE or U+FFFF): ask Matches with SQLite's UTF-16 then.
    std::optional<bool> MatchesUtf8(QByteArrayView value) const;

    struct Range {
        char32_t low;
        char32_t high;
    };
    struct Token {
        enum class Kind : quint8 { AnyRun, One, Digit, Set, Literal };
        Kind kind = Kind::Literal;
        bool negate = false; // a "[!...]" list
        char32_t ch = 0; // a literal, folded
        quint32 firstRange = 0; // a list's ranges, folded, in mRanges
        quint32 ranges = 0;
        quint64 ascii[2] = {}; // the ASCII characters it takes, each folded first
        // When it takes at most two ASCII characters, their count and those,
        // so that a run passes over eight bytes at a time to the next place
        // it may begin; -1 for more.
        qint8 stops = -1;
        uchar stop[2] = {};
    };

private:
    std::vector<Token> mTokens; // no two runs in a row
    std::vector<Range> mRanges;
};

} // namespace alv
