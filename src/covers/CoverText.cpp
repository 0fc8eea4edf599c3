/*
 * Turns album and track data into the texts, fonts and column offsets of the printed covers,
 * without drawing or keeping state. Widths come from the caller's measuring function, which must
 * match the font used for printing. The inside list's font and its two column offsets depend on
 * the same track limits, so changing one limit means changing all three.
 */
#include "covers/CoverText.h"

namespace alv {

// If nothing fits, the first part is empty and the rest holds the whole text, so a caller can meet
// an empty first line.
FittedText FitText(const QString& text, double width, const TwipsMeasure& measure)
{
    if (measure(text) <= width)
        return { TrimBlanks(text), QString(), false };
    QString start = text;
    while (!start.isEmpty() && measure(start) >= width + 1)
        start.chop(1);
    const qsizetype blank = start.lastIndexOf(QLatin1Char(' '));
    const qsizetype cut = blank >= 0 ? blank + 1 : start.size();
    return { text.left(cut), TrimBlanks(text.mid(cut)), true };
}

// Numbers below 100 are padded to three characters; from 1000 on the text simply grows wider.
QString TrackNumberText(qint64 number)
{
    const QString padding = number < 10 ? QStringLiteral("  ")
        : number < 100                  ? QStringLiteral(" ")
                                        : QString();
    return padding + QString::number(number) + QLatin1Char(':');
}

QString TrackListTitle(
    const QString& title, const QString& trackArtist, const QString& coverArtist, bool hideArtists)
{
    if (hideArtists || TrimBlanks(trackArtist) == TrimBlanks(coverArtist) || IsBlank(trackArtist))
        return title;
    return title + QStringLiteral(" - ") + trackArtist.left(80);
}

// "12:30" is long and "9:59" is not. A text without a colon, or with something other than a number
// before it, counts as short.
bool IsLongDuration(const QString& duration)
{
    const qsizetype colon = duration.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString minutes = duration.left(colon);
    return IsNumericText(minutes) && TrimBlanks(minutes).toDouble() > 9;
}

CoverFont InsideListFont(int trackCount)
{
    if (trackCount > 30)
        return { QStringLiteral("Small Fonts"), 6 };
    return { QStringLiteral("Arial"), trackCount > 22 ? 8.0 : 10.0 };
}

int InsideDurationOffset(const QString& duration, int trackCount)
{
    if (!IsLongDuration(duration))
        return 6010;
    if (trackCount > 30)
        return 5947;
    return trackCount < 23 ? 5900 : 5930;
}

// The length of the total decides the correction: "1:02:03" with 20 tracks gives 4810 - 100 =
// 4710, while "45:10" with 35 tracks gives 5220 + 75 = 5295.
int InsideTotalOffset(const QString& total, int trackCount)
{
    int offset = trackCount > 30 ? 5220 : trackCount < 23 ? 4810 : 5080;
    if (total.size() > 5 && trackCount < 31)
        offset -= 100;
    else if (total.size() <= 5 && trackCount > 30)
        offset += 75;
    return offset;
}

// The list is empty when all three texts are blank. The texts are added as they stand, untrimmed.
QStringList FrontCoverDetailLines(const QString& year, const QString& label, const QString& catalogNumber)
{
    QStringList lines;
    if (!IsBlank(year))
        lines << QStringLiteral("Year: ") + year;
    if (!IsBlank(label))
        lines << QStringLiteral("Label: ") + label;
    if (!IsBlank(catalogNumber))
        lines << QStringLiteral("Catalog #: ") + catalogNumber;
    return lines;
}

} // namespace alv
