#pragma once

// What a laid-out page holds: drawing operations in twips from the paper's
// top left corner, and the bands they came from (the HTML writer rebuilds
// the report's flow and its groups from them), whole or packed.

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

namespace alv {

class ReportGlyphs;

// The fonts of one report, shared by its pages.
struct ReportFonts {
    struct Font {
        QFont font; // pixel size in twips, no hinting, no kerning
        double ascent = 0;
        double lineHeight = 0;
        QString family;
        double points = 9;
        bool bold = false;
        bool italic = false;
    };
    QVector<Font> fonts;
    // Their glyphs and measure as the pages' texts are painted with them,
    // made when first needed, and filled in as they are painted: a const
    // ReportFonts changes as it paints, so paint its pages on the GUI thread
    // alone.
    mutable std::shared_ptr<ReportGlyphs> glyphs;
};

// What ReportTexts::Add finds a text by, worked out as the text is read:
// FNV-1a over its characters, and all of them or-ed together.
struct ReportTextKey {
    static constexpr quint32 kStart = 2166136261u;
    quint32 hash = kStart;
    char16_t all = 0;
    void Add(char16_t c)
    {
        all |= c;
        hash = (hash ^ c) * 16777619u;
    }
};

// The texts of one report's pages, each kept once in large blocks rather
// than as a string of its own for every op; a text seen a short while ago is
// shared. A text of Latin-1 characters only (most of them) takes a byte a
// character. Texts are only added, and never move. A place names its block
// in its top 11 bits: the texts fill at most kMaxBlocks blocks, 4 GiB.
class ReportTexts {
public:
    static constexpr int kBlockShift = 21;
    static constexpr quint32 kBlockSize = 1u << kBlockShift; // bytes
    static constexpr qsizetype kMaxBlocks = qsizetype(1) << (32 - kBlockShift);

    ReportTexts();

    // The text's place; a text longer than 65,535 characters is cut there.
    // Once the blocks are full, a text is not kept: it is given the first
    // text's place, and Full() tells the layout to fail.
    quint32 Add(QStringView text);
    // The same for a text of at most 65,535 characters whose key is known.
    quint32 Add(QStringView text, ReportTextKey key);
    bool Full() const { return mFull; }
    QString Text(quint32 at) const;
    // The text at `at` as it is kept, without a copy, when it is of Latin-1
    // characters only; nothing for a wider one.
    std::optional<QLatin1StringView> Latin1(quint32 at) const
    {
        const char* entry = mBlocks[at >> kBlockShift].get() + (at & (kBlockSize - 1));
        if (entry[2])
            return std::nullopt;
        return QLatin1StringView(
            entry + kHeader, qsizetype(uchar(entry[0])) | qsizetype(uchar(entry[1])) << 8);
    }
    // The memory the texts take.
    qint64 Bytes() const { return qint64(mBlocks.size()) * kBlockSize; }

    // The most blocks the texts made from now on take: tests lower it to
    // fill them with a few texts; 0 goes back to kMaxBlocks.
    static void SetBlockLimit(qsizetype blocks);

private:
    static constexpr quint32 kHeader = 3; // the length in two bytes, then whether a character takes two
    std::vector<std::unique_ptr<char[]>> mBlocks;
    quint32 mUsed = kBlockSize; // of the last block: a new block first
    qsizetype mMaxBlocks;
    bool mFull = false;

    // Whether the text at `at` is `text`.
    bool Holds(quint32 at, QStringView text, bool wide) const;
    // The texts added last, up to kRecentTexts of them, by their hash.
    static constexpr int kRecentTexts = 8192;
    static constexpr std::size_t kRecentSlots = 16384; // a power of two, so the table is never full
    struct Recent {
        quint32 hash = 0;
        quint32 place = 0; // the text's place + 1; 0 for a free slot
    };
    std::vector<Recent> mRecent;
    int mRecentCount = 0;
};

// A place or length on the paper in whole twips (1/1440 inch), in 16 bits:
// a large report's pages hold tens of millions of them. Pages are drawn
// from the paper's top left corner, so nothing lies left of or above it.
// The layout refuses a report that reaches past kMost (45.5 inches), its
// paper or its layout, so the hold there below never moves what is drawn.
class PageTwips {
public:
    static constexpr double kMost = 65535;

    PageTwips() = default;
    PageTwips(double twips) : mTwips(Held(twips)) { }
    operator double() const { return mTwips; }
    PageTwips& operator+=(double twips)
    {
        mTwips = Held(mTwips + twips);
        return *this;
    }

private:
    static quint16 Held(double twips)
    {
        return twips <= 0 ? 0 : twips >= 65535 ? 65535 : quint16(twips + 0.5);
    }
    quint16 mTwips = 0;
};

struct ReportOp {
    enum class Kind : quint8 { Text, PageText, Line, Box, Picture };
    Kind kind = Kind::Text;
    quint8 align = 0; // 0 left, 1 right, 2 centre within the box
    quint16 font = 0;
    // Text: the box (the text's top at y); line: from (x, y) to (w, h);
    // box and picture: the rectangle.
    PageTwips x, y, w, h;
    // Text: its measured width; line and box: the pen's width.
    PageTwips width;
    // Text: the text, picture: the file, both in the report's texts;
    // PageText: its parts in ReportPage::pageTexts.
    quint32 text = 0;
};

static_assert(sizeof(ReportOp) == 20, "a page holds many ops: keep them small");

// A text that holds the page number or count, finished when painted.
struct ReportPageText {
    QStringList pieces; // literal texts, and empty ones where the numbers go
    QVector<quint8> kinds; // 0 text, 1 page number, 2 page count
    QString Text(int page, int pages) const
    {
        QString text;
        for (qsizetype i = 0; i < pieces.size(); ++i)
            text += kinds.at(i) == 0 ? pieces.at(i) : QString::number(kinds.at(i) == 1 ? page : pages);
        return text;
    }
};

struct ReportBandMark {
    enum class Kind : quint8 {
        ReportHeader,
        PageHeader,
        GroupHeader,
        Detail,
        GroupFooter,
        ReportFooter,
        PageFooter
    };
    Kind kind = Kind::Detail;
    quint8 level = 0; // a group's level, 0 the outermost
    bool repeated = false; // a group header printed again at the top of a page
    int topGroup = -1; // which instance of the outermost group the band belongs to
    PageTwips x, y, w, h; // placed as its ops are, so they lie at whole twips from it
    int firstOp = 0;
    int opCount = 0;
};

// The marks of the bands of a report's pages packed, most in a byte, for
// the pages a preview keeps (millions of bands in a large report). A mark
// names its shape (kind, level, ops, width and height) in a table the
// report's pages share; its first op is where the ops of the bands before it
// end; its place and outermost group are mostly those of the band placed
// right under, or in the group after, the band before it. A page's marks are
// kept one after the other in large blocks, as the texts are.
class ReportBandMarks {
public:
    // Where a page's marks are kept.
    struct Place {
        quint32 block = 0;
        quint32 at = 0;
        quint32 size = 0;
    };

    // Starts the marks of another page.
    void StartPage();
    // Adds `mark` to the page's; its firstOp is taken to follow the marks
    // before it.
    void Add(const ReportBandMark& mark);
    // Keeps the page's marks; where they are.
    Place FinishPage();
    // The marks kept at `place`, as they were added, into `marks`.
    void Unpack(Place place, QVector<ReportBandMark>& marks) const;
    // The memory the marks take, less the table that finds a shape's number.
    qint64 Bytes() const;

private:
    struct Shape {
        ReportBandMark::Kind kind;
        quint8 level;
        bool repeated;
        int opCount;
        PageTwips w, h;
        bool operator==(const Shape&) const = default;
    };
    friend size_t qHash(const Shape& shape, size_t seed);
    std::vector<Shape> mShapes;
    QHash<Shape, quint32> mShapeIndex;
    std::vector<std::unique_ptr<char[]>> mBlocks;
    quint32 mBlockSize = 0; // of the last block
    quint32 mUsed = 0; // of the last block
    qint64 mBlockBytes = 0;
    QByteArray mPage; // the marks of the page under way
    ReportBandMark mLast;
    bool mFirst = true;
};

struct ReportPage {
    std::shared_ptr<const ReportFonts> fonts;
    std::shared_ptr<const ReportTexts> texts; // the report's, shared by its pages
    // A text's text or a picture's file; empty for the other ops.
    QString Text(const ReportOp& op) const
    {
        const bool hasText = op.kind == ReportOp::Kind::Text || op.kind == ReportOp::Kind::Picture;
        return hasText && texts ? texts->Text(op.text) : QString();
    }
    QVector<ReportOp> ops;
    QVector<ReportBandMark> bands;
    // Or, for a page laid out to be painted, the marks of its bands packed
    // with those of the report's other pages.
    std::shared_ptr<const ReportBandMarks> packedBands;
    ReportBandMarks::Place packedPlace;
    // The marks of its bands, however they are kept.
    void Marks(QVector<ReportBandMark>& marks) const
    {
        if (packedBands)
            packedBands->Unpack(packedPlace, marks);
        else
            marks = bands;
    }
    QVector<ReportPageText> pageTexts;
    double width = 0; // the paper, in twips
    double height = 0;
};

} // namespace alv
