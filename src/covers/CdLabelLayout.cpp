/*
 * Holds the placement rules of the round label as functions without state, so that measuring is
 * left to the caller's function. The brand picks a set of base positions, and the offset boxes
 * become twips that the caller adds to them. Song texts are composed first, then broken if too
 * wide, and the track number decides when the list changes column.
 */
#include "covers/CdLabelLayout.h"

#include "drawing/Canvas.h"

namespace alv {

CdLabelColumn CdLabelColumnFor(LabelBrand brand)
{
    switch (brand) {
    case LabelBrand::Ace:
        return { 2240, 5770, 3900, 3800, 4500, 2800, 3740, 1700, -250 };
    case LabelBrand::Memorex:
    case LabelBrand::CdStomper:
        return { 1700, 3720, 1550, 4100, 4800, 570, 3200, 1870, 0 };
    case LabelBrand::Avery:
        // Avery sheets are Neato's, with the label a little lower.
        return { 1743, 5770, 3600, 4100, 4800, 2600, 3243, 1870, 0 };
    case LabelBrand::Neato:
    case LabelBrand::None:
        break;
    }
    return { 1700, 5770, 3600, 4100, 4800, 2600, 3200, 1870, 0 };
}

QPoint CdLabelPictureCorner(const CdLabelColumn& column, int dx, int dy)
{
    return { column.songsX - 380 + dx, column.artistTop - 1060 + dy };
}

int CdLabelOffsetTwips(const OffsetBox& box)
{
    // Only a text that sorts after "0" counts: it starts with a digit and is
    // not "0" itself, so blanks, signs and a leading point move nothing.
    if (!IsNumericText(box.text) || box.text <= QStringLiteral("0"))
        return 0;
    const int twips = MillimetresToTwips(TrimBlanks(box.text).toDouble());
    return box.direction == MoveDirection::Minus ? -twips : twips;
}

// Characters are dropped from the end until the rest fits, then the cut moves back to the last
// blank. If "Dark Side of t" is what fits of "Dark Side of the Moon", the lines are "Dark Side of
// " and "the Moon". When not even one character fits, the first line is empty and the second takes
// the whole text.
LabelLines BreakLabelLine(const QString& text, double limit, double indent, const TwipsMeasure& measure)
{
    QString start = text;
    while (!start.isEmpty() && measure(start) + indent >= limit)
        start.chop(1);
    const qsizetype blank = start.lastIndexOf(QLatin1Char(' '));
    const qsizetype cut = blank >= 0 ? blank + 1 : start.size();
    return { text.left(cut), TrimBlanks(text.mid(cut)) };
}

QString LabelSongText(const QString& title, const QString& trackArtist, const QString& albumArtist)
{
    if (IsBlank(trackArtist) || TrimBlanks(trackArtist) == TrimBlanks(albumArtist))
        return title;
    return title + QStringLiteral(" - ") + trackArtist.left(40);
}

// Up to 12 tracks make two columns: 11 tracks change after track 5. Longer lists make three, with
// the count divided by 3 and a remainder of 2 rounded up: 14 tracks change after 5 and 10, 13
// after 4 and 8.
std::optional<LabelColumn> LabelColumnAfter(qint64 trackId, int count)
{
    if (count <= 12) {
        if (trackId == count / 2)
            return LabelColumn::Last;
        return std::nullopt;
    }
    const int n = count / 3 + (count % 3 == 2 ? 1 : 0);
    if (trackId == n)
        return LabelColumn::Middle;
    if (trackId == 2 * n)
        return LabelColumn::Last;
    return std::nullopt;
}

std::optional<QString> LabelTotalLine(const QString& playingTime)
{
    if (IsBlank(playingTime))
        return std::nullopt;
    return QStringLiteral("Total Time ") + TrimBlanks(playingTime);
}

} // namespace alv
