/*
 * Turns a list of file paths into track rows of one album, inside one transaction. For each path
 * ReadTrack collects tags and playing time as the suffix allows, and CatalogMusicFiles numbers and
 * inserts the row and sums the seconds. UpdateAlbumRow runs last, since it counts the rows just
 * inserted. An error from one of these database steps leaves the lambda at once and becomes the
 * outcome.
 */
#include "playback/MusicCatalog.h"

#include "base/Procedures.h"
#include "shared/MusicFiles.h"
#include "shared/TocText.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <limits>

namespace alv {

namespace {

enum class MusicKind { Mp3, Wma, Other };

// Decided by the suffix alone: a folder named "x.wma rips" holds no WMA files.
MusicKind KindOf(const QString& path)
{
    if (path.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive))
        return MusicKind::Mp3;
    if (path.endsWith(QStringLiteral(".wma"), Qt::CaseInsensitive))
        return MusicKind::Wma;
    return MusicKind::Other;
}

// What one file gives its track row. `duration` is the text stored with the track and `seconds`
// the number added to the album's total; a file that was not timed leaves them empty and 0.
struct TrackFromFile {
    QString artist, title, year, album, credits, notes, duration;
    int seconds = 0;
};

TrackFromFile ReadTrack(const QString& path, bool fileNamesAsTitle)
{
    TrackFromFile track;
    switch (KindOf(path)) {
    case MusicKind::Mp3: {
        // The playing time comes from a call of its own, so it is read even when the tags are not.
        if (!fileNamesAsTitle)
            ReadID3v1Tag(
                path, track.artist, track.title, track.year, track.album, track.credits, track.notes);
        const Mp3Duration duration = GetMP3Duration(path);
        track.duration = duration.text;
        track.seconds = duration.seconds;
        break;
    }
    case MusicKind::Wma:
        // The WMA time comes with its tags: none when they are not read.
        if (!fileNamesAsTitle)
            ReadWMATags(path, track.artist, track.title, track.year, track.album, track.credits,
                track.duration, track.seconds, track.notes);
        break;
    case MusicKind::Other:
        break;
    }
    // One fallback for every way to end up without a title: tags not read, a blank tag, or a kind
    // that has none. The branches above need not set one.
    if (IsBlank(TrimBlanks(track.title)))
        track.title = TitleFromFileName(path);
    return track;
}

// "m:ss" as stored; none when it has no ":" or its parts are not whole numbers.
std::optional<qint64> StoredSeconds(const QString& stored)
{
    if (IsBlank(stored))
        return std::nullopt;
    // Splits at the first colon: "75:30" gives 75 * 60 + 30 = 4530. Seconds above 59 are taken as
    // they stand, so "1:90" gives 150, while "1:02:03" gives none because "02:03" is not a whole
    // number.
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    bool minutesOk = false;
    bool secondsOk = false;
    const qint64 minutes = TrimBlanks(stored.left(colon)).toLongLong(&minutesOk);
    const qint64 seconds = TrimBlanks(stored.mid(colon + 1)).toLongLong(&secondsOk);
    if (!minutesOk || !secondsOk || minutes < 0 || seconds < 0
        || minutes > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return minutes * 60 + seconds;
}

std::optional<Error> UpdateAlbumRow(QSqlDatabase& db, qint32 albumId, qint64 total)
{
    QSqlQuery album(db);
    if (auto error = Exec(
            album, QStringLiteral("SELECT Total_Playing_Time FROM tblAlbums WHERE AlbumID = ?"), { albumId }))
        return error;
    if (!album.next())
        return ErrorAfterRows(album);
    // Copied out before finish(), after which the query has no row left to read.
    const QString stored = NullToBlankText(album.value(0));
    album.finish();

    // Counted from the table instead of adding to the old NumTracks, so a stored count that had
    // drifted is put right as well.
    QVariant count;
    if (auto error = ReadOneValue(
            db, QStringLiteral("SELECT count(*) FROM tblTracks WHERE AlbumID = ?"), count, { albumId }))
        return error;

    // A stored "40:10" is 2410 seconds; 200 new ones make 2610 for DurationText. A stored text
    // that StoredSeconds cannot read counts as 0. When no new file has a time, the stored total is
    // left untouched, readable or not.
    if (total > 0) {
        const QString totalText = DurationText(total + StoredSeconds(stored).value_or(0));
        return Exec(db,
            QStringLiteral("UPDATE tblAlbums SET NumTracks = ?, Total_Playing_Time = ? WHERE AlbumID = ?"),
            { count, totalText, albumId });
    }
    return Exec(
        db, QStringLiteral("UPDATE tblAlbums SET NumTracks = ? WHERE AlbumID = ?"), { count, albumId });
}

} // namespace

MusicCatalogOutcome CatalogMusicFiles(
    QSqlDatabase& db, const MusicCatalogTarget& target, const QStringList& files, bool fileNamesAsTitle)
{
    int added = 0;
    std::optional<Error> error = InTransaction(db, [&]() -> std::optional<Error> {
        QVariant last;
        if (auto failed
            = ReadOneValue(db, QStringLiteral("SELECT MAX(TrackID) FROM tblTracks WHERE AlbumID = ?"), last,
                { target.albumId }))
            return failed;
        // MAX over no rows is null, so an empty album starts at 0 and its first track gets 1. With
        // a highest number of 12 the next is 13; gaps lower down are not filled.
        const int first = last.isNull() ? 0 : last.toInt();
        int trackId = first;
        qint64 total = 0;
        for (const QString& path : files) {
            // Track numbers stay within 16 bits. The test comes before the increment, so 32767 is
            // the last number given, and one file too many undoes the whole run.
            if (trackId >= std::numeric_limits<qint16>::max())
                return Error { 6, QStringLiteral("Overflow") };
            const TrackFromFile track = ReadTrack(path, fileNamesAsTitle);
            ++trackId;
            // Tag texts are cut to their fields; the path is kept whole, a cut one would name no file.
            if (auto failed = Exec(db,
                    QStringLiteral(
                        "INSERT INTO tblTracks (AlbumID, ArtistID, TrackID, Title, ArtistFullName, "
                        "FileName, Year, Label, Credits, Notes, Duration) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    { target.albumId, target.artistId, trackId, track.title.left(255), track.artist.left(100),
                        path, track.year.left(10), track.album.left(100), track.credits, track.notes,
                        track.duration.left(30) }))
                return failed;
            total += track.seconds;
        }
        // Each file raised trackId by one, so the difference is the number of rows inserted. An
        // empty file list gives 0 and leaves the album row alone.
        added = trackId - first;
        if (added > 0)
            return UpdateAlbumRow(db, target.albumId, total);
        return std::nullopt;
    });
    // `added` is already set when UpdateAlbumRow fails, so 0 is returned here explicitly to match
    // the rows that were undone.
    if (error)
        return { 0, error };
    return { added, std::nullopt };
}

QString TitleFromFileName(const QString& path)
{
    QString name = TrimBlanks(QFileInfo(path).fileName());
    // Looks only for a dot fourth from the end: "Song.mp3" becomes "Song", "Song.flac" stays
    // whole, and "Vol.123" becomes "Vol". The size test keeps the index from going below 0 for
    // shorter names.
    if (name.size() >= 4 && name.at(name.size() - 4) == QLatin1Char('.'))
        name.chop(4);
    return name;
}

Message NoFileSelectedMessage()
{
    return { QStringLiteral("No file selected"),
        QStringLiteral("You must select a file to remove from the list.") };
}

Message NoFilesToCatalogMessage()
{
    return { QStringLiteral("No files to catalog"), QStringLiteral("There are no files in the list."),
        MsgIcon::Critical };
}

Message FilesNotCatalogedMessage()
{
    // Quotes the captions of two buttons, so renaming either button means changing this text.
    return { QString(),
        QStringLiteral(
            "Your files have not been cataloged yet.  Press the \"Catalog Files\" button, or press the "
            "\"Cancel\" button if you do not want to catalog them."),
        MsgIcon::Critical };
}

Message TracksAddedMessage(int added)
{
    return { QStringLiteral("Finished"), QStringLiteral("Number of tracks added to album: %1.").arg(added) };
}

} // namespace alv
