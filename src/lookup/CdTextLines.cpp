/*
 * Makes the eight text fields of a track and joins them for display; the field order set in
 * CdTextTrackFields is the order of the line.
 */
#include "lookup/CdTextLines.h"

namespace alv {

namespace {

QString WithoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

} // namespace

QStringList CdTextTrackFields(int number, const CdTextTrack& track)
{
    // A track without CD-Text would give blank texts here, not a failure.
    const TrackCdText text = track.CDText.value_or(TrackCdText {});
    const QString length = QString::number(track.Minutes) + QLatin1Char(':')
        + QStringLiteral("%1").arg(track.Seconds, 2, 10, QLatin1Char('0'));
    // Compared by code units, as a blank-only value must not count as an arranger.
    const QString arranger = QString::compare(text.Arranger, QStringLiteral(" ")) > 0
        ? QStringLiteral("Arranger:") + text.Arranger + QLatin1Char(' ')
        : QString();
    return { QString::number(number), track.IsData ? QStringLiteral("Data") : QStringLiteral("Audio"),
        WithoutQuotes(text.Name), WithoutQuotes(text.Artist), WithoutQuotes(text.SongWriter), length,
        arranger, text.Messages };
}

// An audio track with only title and artist gives "1|Audio|Title|Artist||3:07|||", where the empty
// fields keep their places.
QString CdTextTrackLine(const QStringList& fields)
{
    QString line;
    for (const QString& field : fields)
        line += field + QLatin1Char('|');
    return line;
}

} // namespace alv
