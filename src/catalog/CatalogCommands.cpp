/*
 * Changes the catalog's rows for its commands and builds the texts shown around those commands.
 * The deletions, the copy and the move run their statements inside InTransaction and hand over
 * their results only once it has succeeded, so a caller that gets an error sees no half-made
 * result. Deleting an album or artist touches no picture file: it yields picture keys, which
 * DeletePictureFiles takes with the folder afterwards. The order inside those deletions matters:
 * keys are read while the album rows still exist and tested for other users once they are gone.
 */
#include "catalog/CatalogCommands.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "covers/PictureFiles.h"
#include "shared/AlbumTime.h"
#include "shared/NodeKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace alv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The columns of a table, quoted as identifiers, leaving out `skip` (names
// compared without regard to case).
std::optional<Error> ColumnsOf(const QSqlDatabase& db, const QString& table, const QStringList& skip,
                               QStringList& columns)
{
    QSqlQuery query(db);
    if (auto error = Exec(query, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        return error;
    while (query.next()) {
        const QString name = query.value(0).toString();
        // The names go straight into SQL text, so a quote inside one is doubled: a"b becomes
        // "a""b". SQLite ignores case in column names, and so does the test against `skip`.
        if (!skip.contains(name, Qt::CaseInsensitive))
            columns.append(QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                           + QLatin1Char('"'));
    }
    return std::nullopt;
}

// The keys of `keys` that no album left in the collection names its pictures
// by, each once: an older collection may give two albums one TitleUId, and
// their covers are then shared.
std::optional<Error> UnusedPictureKeys(const QSqlDatabase& db, const QStringList& keys, QStringList& unused)
{
    // Run this after the album rows are deleted but in the same transaction; earlier, the albums
    // about to go would still count as users and no key would come out unused.
    for (const QString& key : keys) {
        // A key already found unused is not looked up again, which also keeps it in the list once:
        // M5, M5, M7 with no users gives M5, M7.
        if (unused.contains(key))
            continue;
        QList<PictureKeyUser> users;
        if (auto error = AlbumsUsingPictureKey(db, key, std::nullopt, users))
            return error;
        if (users.isEmpty())
            unused.append(key);
    }
    return std::nullopt;
}

} // namespace

QString ArtistNameOfNodeText(const QString& nodeText)
{
    const qsizetype blank = nodeText.indexOf(QLatin1Char(' '));
    // The blank itself is kept, so "X The Band" gives " The Band"; a caller that wants the bare
    // name trims it.
    return blank < 0 ? nodeText : nodeText.mid(blank);
}

QString AlbumTrackListText(const QString& artistNodeText, const QString& albumNodeText,
                           const QStringList& trackNodeTexts)
{
    // Trimmed because the name arrives with its leading blank, which would otherwise open the
    // first line. An album with two tracks gives four lines, the last one ended as well.
    QString text = LTrimBlanks(ArtistNameOfNodeText(artistNodeText)) + kCrLf + albumNodeText + kCrLf;
    for (const QString& track : trackNodeTexts)
        text += track + kCrLf;
    return text;
}

Message ConfirmTrackDeletion(const QString& trackText)
{
    return {QStringLiteral("Confirm Track Deletion"),
            QStringLiteral("Are you sure you want to delete track ") + trackText + QStringLiteral(" ?"),
            MsgIcon::None, MsgButtons::YesNo, 2};
}

Message ConfirmAlbumDeletion(const QString& albumText)
{
    return {QStringLiteral("Confirm Album Deletion"),
            QStringLiteral("Are you sure you want to delete album: ") + albumText + QStringLiteral(" ?"),
            MsgIcon::None, MsgButtons::YesNo, 2};
}

// The warning matches what DeleteArtist does: it removes the tracks, albums and artist in one go
// and asks nothing more for each album.
Message ConfirmArtistDeletion(const QString& artistName)
{
    return {QStringLiteral("Confirm Artist and Album Deletion"),
            QStringLiteral("Are you SURE you want to delete artist: ") + artistName
                + QStringLiteral("?  This will ALSO DELETE EVERY ALBUM by this artist!"),
            MsgIcon::None, MsgButtons::YesNo, 2};
}

Message NothingSelectedToDelete()
{
    return {QStringLiteral("Nothing selected to delete"),
            QStringLiteral("You need to first select an artist, album or track to delete."), MsgIcon::Information};
}

std::optional<Error> DeleteTrack(QSqlDatabase& db, qint64 trackId, qint64 albumId)
{
    return InTransaction(db, [&]() -> std::optional<Error> {
        // TrackID alone does not name one row: DuplicateAlbum copies tracks with their TrackID, so
        // only the pair with AlbumID tells the copy's track from the original's.
        if (auto error = Exec(db, QStringLiteral("DELETE FROM tblTracks WHERE TrackID=? AND AlbumID=?"),
                              {trackId, albumId}))
            return error;
        QString total;
        // Summed after the deletion and in the same transaction, so the total leaves out the track
        // just removed.
        if (auto error = AddTrackTimes(db, QStringLiteral("SELECT Duration FROM tblTracks WHERE AlbumID=?"),
                                       {albumId}, total))
            return error;
        // The count is lowered from its stored value, not counted anew: 12 becomes 11, and 0 stays
        // 0 because max(-1, 0) is 0.
        return Exec(db,
                    // max() of a Null count is Null: an unknown count stays unknown.
                    QStringLiteral("UPDATE tblAlbums SET NumTracks = max(NumTracks - 1, 0), Total_Playing_Time=? "
                                   "WHERE AlbumID=?"),
                    {total, albumId});
    });
}

std::optional<Error> DeleteAlbum(QSqlDatabase& db, qint64 albumId, QStringList& pictureKeys)
{
    QStringList keys;
    QStringList unused;
    auto error = InTransaction(db, [&]() -> std::optional<Error> {
        QSqlQuery query(db);
        if (auto failed = Exec(query, QStringLiteral("SELECT TitleUId FROM tblAlbums WHERE AlbumID=?"), {albumId}))
            return failed;
        // An album that does not exist gives no key; the deletions below then match nothing and
        // the call still succeeds.
        if (query.next())
            keys.append(AlbumPictureKey(query.value(0), albumId));
        // Ends the read, so no statement is still open on tblAlbums while its rows are deleted.
        query.finish();
        if (auto failed = Exec(db, QStringLiteral("DELETE FROM tblTracks WHERE AlbumID=?"), {albumId}))
            return failed;
        if (auto failed = Exec(db, QStringLiteral("DELETE FROM tblAlbums WHERE AlbumID=?"), { albumId }))
            return failed;
        // Checked inside the transaction, so a failure here takes the deletion back as well.
        return UnusedPictureKeys(db, keys, unused);
    });
    // Adds to what the caller has already gathered, and only after success: files must not be
    // deleted for rows that are still there.
    if (!error)
        pictureKeys.append(unused);
    return error;
}

std::optional<Error> DeleteArtist(QSqlDatabase& db, qint64 artistId, QStringList& pictureKeys, int& albums)
{
    albums = 0;
    QStringList keys;
    QStringList unused;
    auto error = InTransaction(db, [&]() -> std::optional<Error> {
        QSqlQuery query(db);
        if (auto failed = Exec(query, QStringLiteral("SELECT AlbumID, TitleUId FROM tblAlbums WHERE ArtistID=?"),
                               {artistId}))
            return failed;
        // One entry for each album, repeats included, as the size of this list later serves as the
        // album count.
        while (query.next())
            keys.append(AlbumPictureKey(query.value(1), query.value(0).toLongLong()));
        query.finish();
        // The tracks must go first: they are found through the artist's album rows, and once those
        // are deleted the subquery would match nothing and leave the tracks behind.
        if (auto failed = Exec(db,
                               QStringLiteral("DELETE FROM tblTracks WHERE AlbumID IN "
                                              "(SELECT AlbumID FROM tblAlbums WHERE ArtistID=?)"),
                               {artistId}))
            return failed;
        if (auto failed = Exec(db, QStringLiteral("DELETE FROM tblAlbums WHERE ArtistID=?"), {artistId}))
            return failed;
        if (auto failed = Exec(db, QStringLiteral("DELETE FROM tblArtists WHERE ArtistID=?"), { artistId }))
            return failed;
        return UnusedPictureKeys(db, keys, unused);
    });
    if (!error) {
        // Taken from `keys`, not `unused`: three albums sharing one key that nobody else uses
        // count as 3 albums but give one picture key.
        albums = static_cast<int>(keys.size());
        pictureKeys.append(unused);
    }
    return error;
}

std::optional<Error> DeletePictureFiles(const QString& folder, const QStringList& pictureKeys)
{
    std::optional<Error> first;
    for (const QString& key : pictureKeys) {
        for (const QChar letter : kPictureLetters) {
            const QString path = PictureFilePath(folder, key, letter);
            // An empty path is taken as a refusal of the key itself, so the loop goes on to the
            // next key, not the next letter.
            if (path.isEmpty())
                break;
            const QFileInfo info(path);
            // isFile() follows a link to its target, so a link whose target is gone passes only
            // through isSymLink(). Missing files and plain folders are skipped without counting as
            // failures.
            if (!info.isSymLink() && !info.isFile())
                continue;
            QFile file(path);
            // remove() must stand first in this test: with `!first` ahead of it, one failure would
            // stop the remaining files from being deleted at all.
            if (!file.remove() && !first)
                first = Error{75, QStringLiteral("Path/File access error: ") + path + QStringLiteral(" (")
                                      + file.errorString() + QStringLiteral(")")};
        }
    }
    return first;
}

std::optional<Error> DuplicateAlbum(QSqlDatabase& db, qint64 albumId, const QDateTime& now,
                                    std::optional<DuplicatedAlbum>& copy)
{
    copy.reset();
    // Filled inside the transaction and passed to `copy` only after it succeeded, so `copy` does
    // not name an album that was rolled back.
    std::optional<DuplicatedAlbum> made;
    auto error = InTransaction(db, [&]() -> std::optional<Error> {
        QSqlQuery source(db);
        if (auto failed = Exec(source, QStringLiteral("SELECT Title, ArtistID FROM tblAlbums WHERE AlbumID=?"),
                               {albumId}))
            return failed;
        if (!source.next())
            return std::nullopt;
        DuplicatedAlbum album;
        // Cut after the suffix is added, and the suffix has 12 characters: a title of up to 243
        // keeps it whole, one of 250 ends in " [Dup", and one of 255 stays as it was.
        album.title = (NullToBlankText(source.value(0)) + QStringLiteral(" [Duplicate]")).left(255);
        album.artistId = source.value(1).toLongLong();
        source.finish();

        // Read from the table itself, so a column added to it later is copied too. AlbumID is left
        // out to let SQLite give the new row its own id.
        QStringList columns;
        if (auto failed = ColumnsOf(db, QStringLiteral("tblAlbums"), {QStringLiteral("AlbumID")}, columns))
            return failed;
        const QString list = columns.join(QStringLiteral(", "));
        QSqlQuery insert(db);
        // The same list fills both places of %1, which keeps each value in its own column.
        if (auto failed = Exec(insert,
                               QStringLiteral("INSERT INTO tblAlbums (%1) SELECT %1 FROM tblAlbums WHERE AlbumID=?")
                                   .arg(list),
                               {albumId}))
            return failed;
        album.albumId = insert.lastInsertId().toLongLong();
        // A second statement is needed because the picture key holds the new id, known only after
        // the insert: album 57 gets M57. Until then the row carries the original's key and would
        // share its pictures.
        if (auto failed = Exec(db,
                               QStringLiteral("UPDATE tblAlbums SET TitleUId=?, DateAdded=?, LastUpdateByUser=NULL, "
                                              "Title=? WHERE AlbumID=?"),
                               {ManualPictureKey(album.albumId), DbDate(now), album.title,
                                album.albumId}))
            return failed;

        QStringList trackColumns;
        // These two are left out because the insert below names them itself; listed here as well,
        // they would appear twice. TrackID stays in and is copied unchanged.
        if (auto failed = ColumnsOf(db, QStringLiteral("tblTracks"),
                                    {QStringLiteral("AlbumID"), QStringLiteral("LastUpdateByUser")}, trackColumns))
            return failed;
        const QString trackList = trackColumns.join(QStringLiteral(", "));
        // The values bind in the order of the text: first the new album's id for the copied rows,
        // then the original's id to find them.
        if (auto failed = Exec(db,
                               QStringLiteral("INSERT INTO tblTracks (AlbumID, LastUpdateByUser, %1) "
                                              "SELECT ?, NULL, %1 FROM tblTracks WHERE AlbumID=? ORDER BY TrackID")
                                   .arg(trackList),
                               {album.albumId, albumId}))
            return failed;
        made = album;
        return std::nullopt;
    });
    if (!error)
        copy = made;
    return error;
}

std::optional<Error> OtherArtists(const QSqlDatabase& db, qint64 artistId, QList<ArtistChoice>& artists)
{
    artists.clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // TEXTORDER is not one of SQLite's built-in collations, so the connection must have it
    // registered or the statement fails. ArtistID settles the order of equal sort names.
    if (auto error = Exec(query,
                          QStringLiteral("SELECT Artist, The, ArtistID FROM tblArtists WHERE NOT ArtistID=? "
                                         "ORDER BY SortName COLLATE TEXTORDER, ArtistID"),
                          {artistId}))
        return error;
    while (query.next())
        artists.append(ArtistChoice{query.value(2).toLongLong(), ArtistNodeText(QString(), query.value(1), query.value(0))});
    return std::nullopt;
}

std::optional<Error> MoveAlbum(QSqlDatabase& db, qint64 albumId, qint64 newArtistId, int& changed)
{
    changed = 0;
    int rows = 0;
    auto error = InTransaction(db, [&]() -> std::optional<Error> {
        QSqlQuery update(db);
        if (auto failed = Exec(update, QStringLiteral("UPDATE tblAlbums SET ArtistID=? WHERE AlbumID=?"),
                               {newArtistId, albumId}))
            return failed;
        // Counts the rows matched, not values that differ: moving an album to the artist it
        // already has gives 1, and an unknown album gives 0 without an error.
        rows = update.numRowsAffected();
        return std::nullopt;
    });
    if (!error)
        changed = rows;
    return error;
}

QString MoveAlbumCaption(const QString& albumText)
{
    return QStringLiteral("Move album \"") + albumText + QStringLiteral("\" to another artist");
}

QString MoveAlbumNameLabel(const QString& albumText)
{
    return QStringLiteral("\"") + albumText + QStringLiteral("\" album:");
}

Message MoveConfirmation(const QString& albumText, const QString& oldArtist, const QString& newArtist)
{
    return {QStringLiteral("Confirmation of move"),
            QStringLiteral("You have chosen to move album: ") + albumText.toUpper()
                + QStringLiteral(" from old artist: ") + oldArtist.toUpper() + QStringLiteral(" to new artist: ")
                + newArtist.toUpper() + QStringLiteral(".") + kCrLf + kCrLf + QStringLiteral("Is this correct?"),
            MsgIcon::Question, MsgButtons::YesNo};
}

Message MoveCanceled()
{
    return {QStringLiteral("Canceled"), QStringLiteral("Move canceled.  Try again or press the Cancel button to exit.")};
}

// MoveAlbum changes only the row, so a tree already loaded keeps showing the album under its old
// artist until it is read again.
Message MoveCompleted()
{
    return {QStringLiteral("Success"),
            QStringLiteral("Move completed.  The data tree must now be reloaded after you press OK.")};
}

Message MustSelectAlbumFirst()
{
    return {QString(), QStringLiteral("You must select an album first.")};
}

} // namespace alv
