/*
 * Turns font specs into twip-sized fonts, measures and wraps texts with them, and stores the texts
 * packed in blocks. MakeReportFonts keeps the order of its specs, and ReportTextMeasure makes its
 * metrics in that same order, so one font number serves both. Texts below U+0300 are measured by
 * summing cached advances, while others are measured whole by Qt, which is slower but takes
 * shaping into account. ReportTexts hands out a 32-bit place for each added text, and Text turns
 * the place back into a string.
 */
#include "reports/ReportText.h"

#include "common/DesignUnits.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace alv {

namespace {

// Combining marks begin at U+0300 and surrogates lie above it, so below it one UTF-16 unit is one
// character and widths can be summed. An empty text counts as simple.
bool IsSimple(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x300)
            return false;
    return true;
}

// Where each character (grapheme) of a text ends.
QVector<qsizetype> CharacterEnds(QStringView text)
{
    QVector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Ends are counted in UTF-16 units: "e", U+0301, "a" gives 2 and 3. The finder returns -1 past
    // the last boundary, which ends the loop.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
        ends.append(end);
    return ends;
}

} // namespace

QFont ReportFont(const ReportFontSpec& spec)
{
    QFont font = DesignFont(spec.family, spec.points, spec.bold, spec.italic);
    // One pixel stands for one twip, 20 to a point: 8.25 points become 165. Qt refuses a pixel
    // size of 0, hence the least of 1.
    font.setPixelSize(std::max(1, int(std::lround(spec.points * 20))));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

std::shared_ptr<const ReportFonts> MakeReportFonts(const std::vector<ReportFontSpec>& specs)
{
    auto fonts = std::make_shared<ReportFonts>();
    for (const ReportFontSpec& spec : specs) {
        ReportFonts::Font font;
        font.font = ReportFont(spec);
        // Taken from the twip-sized font, so ascent and line height are in twips too, while
        // `points` stays in points.
        const QFontMetricsF metrics(font.font);
        font.ascent = metrics.ascent();
        font.lineHeight = metrics.lineSpacing();
        font.family = spec.family;
        font.points = spec.points;
        font.bold = spec.bold;
        font.italic = spec.italic;
        fonts->fonts.append(font);
    }
    return fonts;
}

ReportTextMeasure::ReportTextMeasure(const ReportFonts& fonts)
{
    for (const ReportFonts::Font& font : fonts.fonts)
        mMetrics.push_back(std::make_unique<Metrics>(font.font));
}

// Measures a character on its first use and keeps the result; a negative entry means not measured
// yet, so an advance of 0 is kept as well. `c` must be below 0x300, the size of the table.
float ReportTextMeasure::Advance(Metrics& m, char16_t c)
{
    float& advance = m.advances[c];
    if (advance < 0)
        advance = float(m.metrics.horizontalAdvance(QChar(c)));
    return advance;
}

double ReportTextMeasure::Width(int font, QStringView text)
{
    Metrics& m = *mMetrics[std::size_t(font)];
    if (!IsSimple(text))
        return m.metrics.horizontalAdvance(text.toString());
    double width = 0;
    for (QChar c : text)
        width += Advance(m, c.unicode());
    return width;
}

bool ReportTextMeasure::FitPlainLength(
    int font, QStringView text, double width, qsizetype& fit, double& fitWidth, ReportTextKey& key)
{
    Metrics& m = *mMetrics[std::size_t(font)];
    const char16_t* c = text.utf16();
    const qsizetype size = text.size();
    double sum = 0;
    ReportTextKey made;
    qsizetype i = 0;
    // As FitLength sums the advances, to the same widths.
    for (; i < size; ++i) {
        // Tested before the table is indexed, as a larger unit would read past its end. The
        // results are gathered in locals, so a false return leaves the caller's variables
        // untouched.
        const char16_t u = c[i];
        if (u < 0x20 || u >= 0x300)
            return false;
        const float known = m.advances[u];
        const double next = sum + (known >= 0 ? known : Advance(m, u));
        if (next > width + 0.01)
            break;
        // Reached only by a character that fits, so the key covers exactly the first `fit`
        // characters and can be passed to ReportTexts::Add with them.
        sum = next;
        made.Add(u);
    }
    // A character past the cut that needs shaping has the whole text measured.
    for (qsizetype j = i; j < size; ++j)
        if (c[j] < 0x20 || c[j] >= 0x300)
            return false;
    fit = i;
    fitWidth = sum;
    key = made;
    return true;
}

// The result counts UTF-16 units, not characters, and is 0 with a width of 0 when not even the
// first character fits.
qsizetype ReportTextMeasure::FitLength(int font, QStringView text, double width, double& fitWidth)
{
    Metrics& m = *mMetrics[std::size_t(font)];
    if (IsSimple(text)) {
        double sum = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Each character's advance is mostly known already.
            const char16_t c = text.at(i).unicode();
            const float known = m.advances[c];
            const double next = sum + (known >= 0 ? known : Advance(m, c));
            // The 0.01 lets a text as wide as its column fit despite rounding in the sum. With a
            // width of 100 and advances of 10, the tenth character fits and the eleventh, at 110,
            // ends the search at 10.
            if (next > width + 0.01) {
                fitWidth = sum;
                return i;
            }
            sum = next;
        }
        fitWidth = sum;
        return text.size();
    }
    const double whole = m.metrics.horizontalAdvance(text.toString());
    if (whole <= width + 0.01) {
        fitWidth = whole;
        return text.size();
    }
    // Whole characters only, so a cut never splits an accent from its letter.
    const QVector<qsizetype> ends = CharacterEnds(text);
    qsizetype low = 0; // ends that fit
    qsizetype high = ends.size();
    fitWidth = 0;
    // A binary search over whole characters: the first `low` fit, and more than `high` do not.
    // With 5 characters of which 3 fit, it tries 3, then 4, and ends at 3. `mid` is rounded up, as
    // otherwise low 2 and high 3 would give 2 again without end.
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        const double w = m.metrics.horizontalAdvance(text.left(ends.at(mid - 1)).toString());
        if (w <= width + 0.01) {
            low = mid;
            fitWidth = w;
        } else {
            high = mid - 1;
        }
    }
    if (low == 0)
        return 0;
    fitWidth = m.metrics.horizontalAdvance(text.left(ends.at(low - 1)).toString());
    return ends.at(low - 1);
}

QStringList ReportTextMeasure::Wrap(int font, QStringView text, double width, int maxLines)
{
    QStringList lines;
    // The pair goes first: replacing a lone "\r" before it would turn one line end into two and
    // add an empty line.
    const QString plain = text.toString()
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                              .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        QStringView rest(paragraph);
        // Runs at least once, so an empty paragraph still gives an empty line.
        do {
            if (lines.size() >= maxLines)
                return lines;
            double fit = 0;
            qsizetype length = FitLength(font, rest, width, fit);
            if (length < rest.size()) {
                // Back to the last blank that fits; a word wider than the
                // line is cut where the line ends.
                qsizetype blank = length;
                // Starts at the character just after the cut, so a word ending exactly there stays
                // whole: if 3 characters of "one two" fit, the blank at 3 is found at once.
                while (blank > 0 && rest.at(blank) != QLatin1Char(' '))
                    --blank;
                // If nothing fits, one whole character is taken anyway; a length of 0 would leave
                // `rest` unchanged and the loop would never end.
                if (blank > 0)
                    length = blank;
                else if (length == 0)
                    length = std::max<qsizetype>(1, CharacterEnds(rest).value(0, 1));
            }
            QString line = rest.left(length).toString();
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            lines.append(line);
            // Blanks at a break belong to neither line, and blanks that end a paragraph add no
            // line of their own. Those that begin a paragraph are kept.
            rest = rest.mid(length);
            while (!rest.isEmpty() && rest.front() == QLatin1Char(' '))
                rest = rest.mid(1);
        } while (!rest.isEmpty());
    }
    return lines;
}

namespace {

qsizetype sReportTextBlockLimit = ReportTexts::kMaxBlocks;

} // namespace

ReportTexts::ReportTexts() : mMaxBlocks(sReportTextBlockLimit) { }

// Affects only objects made afterwards, as each copies the limit when constructed. Zero or less
// restores kMaxBlocks, which is also the upper bound.
void ReportTexts::SetBlockLimit(qsizetype blocks)
{
    sReportTextBlockLimit = blocks > 0 ? std::min(blocks, kMaxBlocks) : kMaxBlocks;
}

// Settles whether an equal hash really means an equal text. `at` is a place as Add returns it: the
// block's number in the high bits, the offset within the block in the low ones.
bool ReportTexts::Holds(quint32 at, QStringView text, bool wide) const
{
    const char* entry = mBlocks[at >> kBlockShift].get() + (at & (kBlockSize - 1));
    const qsizetype length = qsizetype(uchar(entry[0])) | qsizetype(uchar(entry[1])) << 8;
    if (length != text.size() || bool(entry[2]) != wide)
        return false;
    if (wide)
        return std::memcmp(entry + kHeader, text.utf16(), std::size_t(length) * 2) == 0;
    // The bytes are widened through uchar, since a signed char would turn 0xE9 into 0xFFE9 and
    // never match.
    const char16_t* c = text.utf16();
    for (qsizetype i = 0; i < length; ++i)
        if (char16_t(uchar(entry[kHeader + i])) != c[i])
            return false;
    return true;
}

quint32 ReportTexts::Add(QStringView whole)
{
    // An entry keeps its length in two bytes, so a longer text is cut to 65535 units.
    const QStringView text = whole.left(0xFFFF);
    // Whether a character takes two bytes, and the text's hash, in one pass
    // over the text.
    ReportTextKey key;
    for (const QChar c : text)
        key.Add(c.unicode());
    return Add(text, key);
}

// `key` must be made from exactly this text, as its hash and byte width are taken from it
// unchecked, and the text may have at most 65535 units.
quint32 ReportTexts::Add(QStringView text, ReportTextKey key)
{
    quint32 hash = key.hash;
    hash ^= hash >> 16; // the table's slot takes the low bits
    const bool wide = key.all > 0xFF;
    // The texts that repeat do so close together (a page's headings, a
    // column's values): a bounded memory of the last ones keeps the lookup
    // small. It is an open table of their places, looked up by hash, so a
    // text is neither copied nor given a node of its own to be remembered.
    if (mRecent.empty())
        mRecent.assign(kRecentSlots, Recent {});
    // Slots hold the place plus one, so that 0 can mean empty. The probe ends at the first empty
    // slot, so the table must never fill up.
    std::size_t slot = hash & (kRecentSlots - 1);
    for (; mRecent[slot].place != 0; slot = (slot + 1) & (kRecentSlots - 1))
        if (mRecent[slot].hash == hash && Holds(mRecent[slot].place - 1, text, wide))
            return mRecent[slot].place - 1;

    const quint32 need = kHeader + quint32(text.size()) * (wide ? 2 : 1);
    if (mUsed + need > kBlockSize) {
        // The lookup has come first, so a remembered text is still found when the blocks are full.
        // The 0 returned here can also be a real place; mFull tells them apart.
        if (qsizetype(mBlocks.size()) >= mMaxBlocks) {
            // A place cannot name another block.
            mFull = true;
            return 0;
        }
        mBlocks.push_back(std::unique_ptr<char[]>(new char[kBlockSize])); // left unset until written
        mUsed = 0;
    }
    const quint32 at = quint32(mBlocks.size() - 1) << kBlockShift | mUsed;
    char* entry = mBlocks.back().get() + mUsed;
    // Low byte first: a length of 300 is stored as 0x2C, 0x01.
    entry[0] = char(text.size() & 0xFF);
    entry[1] = char(text.size() >> 8);
    entry[2] = char(wide);
    if (wide)
        std::memcpy(entry + kHeader, text.utf16(), std::size_t(text.size()) * 2);
    else
        std::transform(
            text.cbegin(), text.cend(), entry + kHeader, [](QChar c) { return char(c.unicode()); });
    mUsed += need;
    // Forgetting the texts leaves their entries and places valid; one that comes again is merely
    // stored anew. The slot found above belonged to the old contents, so the search starts over at
    // the hash's own slot, now empty.
    if (mRecentCount >= kRecentTexts) {
        std::fill(mRecent.begin(), mRecent.end(), Recent {});
        mRecentCount = 0;
        slot = hash & (kRecentSlots - 1);
    }
    mRecent[slot] = Recent { hash, at + 1 };
    ++mRecentCount;
    return at;
}

QString ReportTexts::Text(quint32 at) const
{
    const char* entry = mBlocks[at >> kBlockShift].get() + (at & (kBlockSize - 1));
    const qsizetype length = qsizetype(uchar(entry[0])) | qsizetype(uchar(entry[1])) << 8;
    if (!entry[2])
        return QString::fromLatin1(entry + kHeader, length);
    // Copied as bytes, since an entry may start at an odd address where char16_t could not be read
    // directly.
    QString text(length, Qt::Uninitialized);
    std::memcpy(text.data(), entry + kHeader, std::size_t(length) * 2);
    return text;
}

} // namespace alv
