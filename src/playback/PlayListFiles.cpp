/*
 * Turns a stored play list into an .m3u file or into an album. PlayPlayList and SavePlayListFile
 * share one path: PlayListFileNames reads the names, M3uBytes makes the text and WritePlayListFile
 * puts it on disk; they differ in where the file goes and in what follows. CreateAlbumFromPlayList
 * instead reads the full song rows and copies them to tblAlbums and tblTracks in one transaction.
 * Names with a line break are dropped while writing but stay in the list of names, so they can be
 * counted for the closing message.
 */
#include "playback/PlayListFiles.h"

#include "base/PrivateFolder.h"
#include "base/Procedures.h"
#include "collection/Database.h"
#include "platform/ui/Seams.h"
#include "shared/MusicFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace alv {

namespace {

// Longest album title stored, in UTF-16 units; a longer list name is cut.
constexpr qsizetype kTitleWidth = 255;
// Limit for the whole spine text, artist and separator included, not for the title alone.
constexpr qsizetype kSpineWidth = 80;

const QString kNoSoundFilesTitle = QStringLiteral("No sound files for these songs");

// The values stay QVariant so that a Null in the play list is still Null when it is bound for the
// new track.
struct Song {
    QVariant title;
    QVariant fileName;
    QVariant duration;
};

// Takes songs without a music file too, unlike PlayListFileNames, since an album lists them all
// the same. Rows are appended, so the caller passes an empty list.
std::optional<Error> ReadSongs(const QSqlDatabase& db, qint32 listId, QList<Song>& songs)
{
    QSqlQuery query(db);
    if (auto error = Exec(query,
            QStringLiteral("SELECT TrackTitle, FileName, Duration FROM tblPlayListDetail WHERE ListID = ? "
                           "ORDER BY ListTrackID"),
            { listId }))
        return error;
    while (query.next())
        songs.append({ query.value(0), query.value(1), query.value(2) });
    return ErrorAfterRows(query);
}

// Makes way for the temporary play list at its fixed name. A link left there
// is removed, never written through (the save would follow it); anything else
// that is not a plain file is refused.
std::optional<Error> ClearTempFileName(const QString& path)
{
    const QFileInfo there(path);
    // Tested before exists(), which follows links: a link whose target is gone would count as not
    // there and slip through.
    if (there.isSymLink()) {
        // Removing a link deletes the link itself and leaves its target alone.
        if (QFile::remove(path))
            return std::nullopt;
        return Error { 0,
            QStringLiteral("The link %1 cannot be removed.").arg(QDir::toNativeSeparators(path)) };
    }
    if (there.exists() && !there.isFile())
        return Error { 0, QStringLiteral("%1 is not a file.").arg(QDir::toNativeSeparators(path)) };
    return std::nullopt;
}

// M3uBytes and NamesWithLineBreak both use this one test, so the songs dropped and the songs
// reported cannot drift apart.
bool HoldsLineBreak(const QString& name)
{
    return name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'));
}

// The sentence that follows a closing message when songs were left out.
QString LeftOutForLineBreak(int leftOut)
{
    // Empty text for zero lets the callers append the result without a test of their own.
    if (leftOut <= 0)
        return {};
    return QStringLiteral("\r\n\r\n")
        + (leftOut == 1 ? QStringLiteral("1 song could not be written: its file name holds a line break.")
                        : QStringLiteral("%1 songs could not be written: their file names hold a line break.")
                              .arg(leftOut));
}

} // namespace

// The comparison is not true for Null, so the one condition drops Null, empty and single-blank
// names together.
std::optional<Error> PlayListFileNames(const QSqlDatabase& db, qint32 listId, QStringList& names)
{
    return ReadTextColumn(db,
        QStringLiteral("SELECT FileName FROM tblPlayListDetail WHERE ListID = ? AND FileName > ' ' ORDER BY "
                       "ListTrackID"),
        names, { listId });
}

// The names "a.mp3" and "#1.mp3" give "a.mp3\r\n./#1.mp3\r\n". The added "./" still leads a player
// to the same file beside the list.
QByteArray M3uBytes(const QStringList& names)
{
    QByteArray bytes;
    for (const QString& name : names) {
        if (IsBlank(name) || HoldsLineBreak(name))
            continue;
        if (name.startsWith(QLatin1Char('#')))
            bytes += "./";
        bytes += name.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

int NamesWithLineBreak(const QStringList& names)
{
    return static_cast<int>(std::count_if(names.cbegin(), names.cend(), HoldsLineBreak));
}

// QSaveFile writes to a temporary file and puts it in place on commit(). If a step fails, the
// object is destroyed uncommitted and an earlier file at the path stays as it was.
std::optional<Error> WritePlayListFile(const QString& path, const QStringList& names)
{
    QSaveFile file(path);
    // The steps run from left to right and stop at the first failure, whose error is then
    // returned. Writing no bytes gives 0, which is not a failure, so an empty file can result.
    if (!file.open(QIODevice::WriteOnly) || file.write(M3uBytes(names)) < 0 || !file.commit())
        return Error { file.error(), file.errorString() };
    return std::nullopt;
}

std::optional<QString> PlayListTempFile()
{
    const std::optional<QString> folder = PrivateTempFolder();
    if (!folder)
        return std::nullopt;
    return QDir(*folder).filePath(QStringLiteral("ALVPlayList.m3u"));
}

std::optional<Message> PlayPlayList(const QSqlDatabase& db, qint32 listId)
{
    QStringList names;
    if (auto error = PlayListFileNames(db, listId, names))
        return ErrorMessage(*error);
    // Must come before the comparison below: with no names, 0 left out would equal a size of 0 and
    // give the wrong message.
    if (names.isEmpty())
        return NoMusicFilesToPlay();
    const int leftOut = NamesWithLineBreak(names);
    // Every name would be dropped, so the player would get an empty list; with 3 names and 3 line
    // breaks it stops here.
    if (leftOut == names.size())
        return PlayListCannotBePlayed(leftOut);
    const std::optional<QString> path = PlayListTempFile();
    if (!path)
        return ErrorMessage({ 0,
            QStringLiteral("The folder %1 cannot hold the play list: it is not a folder of this user's own.")
                .arg(QDir::toNativeSeparators(PrivateTempFolderPath())) });
    // Has to run before the write, while the link can still be removed instead of followed.
    if (auto error = ClearTempFileName(*path))
        return ErrorMessage(*error);
    if (auto error = WritePlayListFile(*path, names))
        return ErrorMessage(*error);
    // Confirms that the finished file is there before its path is handed on.
    if (!QFileInfo(*path).isFile())
        return PlayListFileNotFound(*path);
    return PlayMusicFile(*path, PlayListCannotBePlayed());
}

Message SavePlayListFile(const QSqlDatabase& db, qint32 listId, const QString& path)
{
    QStringList names;
    if (auto error = PlayListFileNames(db, listId, names))
        return ErrorMessage(*error);
    if (names.isEmpty())
        return NoMusicFilesToSave();
    if (auto error = WritePlayListFile(path, names))
        return ErrorMessage(*error);
    // Counted from the same names that were written: 10 names with 2 line breaks report 8 written
    // and 2 left out.
    const int leftOut = NamesWithLineBreak(names);
    return PlayListFileSaved(path, static_cast<int>(names.size()) - leftOut, leftOut);
}

Message NoMusicFilesToPlay()
{
    return { kNoSoundFilesTitle,
        QStringLiteral("No music files were associated with any of the songs in this Play List, so there is "
                       "nothing to play."),
        MsgIcon::Exclamation };
}

Message NoMusicFilesToSave()
{
    return { kNoSoundFilesTitle,
        QStringLiteral("No music files were associated with any of the songs in this Play List, so Play List "
                       "file was not created."),
        MsgIcon::Exclamation };
}

Message PlayListFileNotFound(const QString& path)
{
    return MusicFileNotFound(path);
}

Message PlayListCannotBePlayed(int leftOut)
{
    return { QStringLiteral("Play List cannot be played"),
        QStringLiteral("Play List cannot be played.") + LeftOutForLineBreak(leftOut), MsgIcon::Critical };
}

Message PlayListFileSaved(const QString& path, int count, int leftOut)
{
    // The two-argument arg() fills both places in one pass, so a path that itself contains "%2" is
    // left intact.
    return { QStringLiteral("Finished"),
        QStringLiteral("Number of song file names written to play list file \"%1\" was %2.")
                .arg(path, QString::number(count))
            + LeftOutForLineBreak(leftOut),
        MsgIcon::Information };
}

Message NoFilesToCopy()
{
    return { QString(), QStringLiteral("No files to copy") };
}

Message AlbumFromPlayListCreated()
{
    return { QStringLiteral("Album created"), QStringLiteral("New album created from this playlist.") };
}

// "3:45" and "4:30" add up to 7 minutes and 75 seconds; 75 / 60 carries 1 minute and leaves 15
// seconds, giving "8:15". Minutes are not turned into hours, so long totals read like "75:10".
std::optional<QString> TotalPlayingTime(const QStringList& durations)
{
    qint64 minutes = 0;
    qint64 seconds = 0;
    for (const QString& duration : durations) {
        const qsizetype colon = duration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        // A part that is not a number adds nothing.
        minutes += TextToWhole(duration.left(colon)).value_or(0);
        seconds += TextToWhole(duration.mid(colon + 1)).value_or(0);
    }
    if (minutes <= 0 && seconds <= 0)
        return std::nullopt;
    const qint64 left = seconds % 60;
    return QStringLiteral("%1:%2").arg(seconds / 60 + minutes).arg(left, 2, 10, QLatin1Char('0'));
}

// An empty list is a success with album.built false, so callers must look at built as well as at
// the error.
std::optional<Error> CreateAlbumFromPlayList(QSqlDatabase& db, qint32 listId, const QString& listName,
    qint32 artistId, const QString& artistText, PlayListAlbum& album)
{
    album = {};
    QList<Song> songs;
    if (auto error = ReadSongs(db, listId, songs))
        return error;
    if (songs.isEmpty())
        return std::nullopt;

    // Cut once and used for the row, the spine text and the result, so album.title is what was
    // stored.
    const QString title = listName.left(kTitleWidth);
    qint32 albumId = 0;
    auto error = InTransaction(db, [&]() -> std::optional<Error> {
        QSqlQuery insert(db);
        if (auto e = Exec(insert,
                QStringLiteral(
                    "INSERT INTO tblAlbums (DateAdded, LastUpdateByUser, Title, ArtistID, Location, "
                    "MediaType, SpineText, NumTracks, Quantity, NumberInSet, TotalInSet) "
                    "VALUES (?, NULL, ?, ?, 'Home', 'CD', ?, ?, 1, 1, 1)"),
                { DbDate(Clock().Now()), title, artistId,
                    (artistText + QStringLiteral(" - ") + title).left(kSpineWidth), songs.size() }))
            return e;
        albumId = insert.lastInsertId().toInt();
        // The key contains the album's own id, known only after the insert, hence a second
        // statement: album 42 gets "M42".
        if (auto e = Exec(db, QStringLiteral("UPDATE tblAlbums SET TitleUId = ? WHERE AlbumID = ?"),
                { QStringLiteral("M%1").arg(albumId), albumId }))
            return e;

        QStringList durations;
        // Tracks are numbered afresh from 1 in list order, so gaps in the list's positions do not
        // reach the album.
        qint32 position = 1;
        for (const Song& song : std::as_const(songs)) {
            if (auto e = Exec(db,
                    QStringLiteral(
                        "INSERT INTO tblTracks (LastUpdateByUser, AlbumID, TrackID, Title, FileName, "
                        "Duration) VALUES (NULL, ?, ?, ?, ?, ?)"),
                    { albumId, position, song.title, song.fileName, song.duration }))
                return e;
            durations.append(NullToBlankText(song.duration));
            ++position;
        }
        // Without a usable duration the column is left as the insert made it, not set to "0:00".
        if (const std::optional<QString> total = TotalPlayingTime(durations))
            return Exec(db, QStringLiteral("UPDATE tblAlbums SET Total_Playing_Time = ? WHERE AlbumID = ?"),
                { *total, albumId });
        return std::nullopt;
    });
    if (error)
        return error;
    // Filled in only after the transaction has succeeded, so a caller does not get the id of an
    // album that was not kept.
    album = { true, albumId, title };
    return std::nullopt;
}

} // namespace alv
