/*
 * Turns the values read for one track into the record handed to the album entry window, and writes
 * such a record as a line of text.
 */
#include "lookup/CdTextAlbum.h"

namespace alv {

namespace {

QString WithoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

} // namespace

// Quotes go from title, artist and songwriter only; arranger and messages keep theirs. Seconds are
// padded to two digits, minutes are not, so 3 and 7 give "3:07".
CdTextAlbumTrack MakeCdTextTrack(int number, bool isData, const QString& title, const QString& artist,
    const QString& songWriter, int minutes, int seconds, const QString& arranger, const QString& messages)
{
    CdTextAlbumTrack track;
    track.number = number;
    track.isData = isData;
    track.title = WithoutQuotes(title);
    track.artist = WithoutQuotes(artist);
    track.songWriter = WithoutQuotes(songWriter);
    track.length = QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
    // Blank means not greater than a single blank in code-unit order.
    if (arranger > QStringLiteral(" "))
        track.arranger = QStringLiteral("Arranger:") + arranger + QLatin1Char(' ');
    track.messages = messages;
    return track;
}

// The last field gets a bar too, so empty fields at the end still show.
QString CdTextTrackLine(const CdTextAlbumTrack& track)
{
    const QString bar = QStringLiteral("|");
    return QString::number(track.number) + bar
        + (track.isData ? QStringLiteral("Data") : QStringLiteral("Audio")) + bar + track.title + bar
        + track.artist + bar + track.songWriter + bar + track.length + bar + track.arranger + bar
        + track.messages + bar;
}

} // namespace alv
