/*
 * Reads play lists and their songs and changes them while keeping song positions in order.
 * ListTrackID is the position within a list and is expected to run from 1 without gaps:
 * AddTrackToPlayList appends at the count plus one, DeletePlayListSong closes the gap it makes,
 * and WritePlayListOrder assigns the numbers anew. Each of these changes runs inside
 * InTransaction, and an error returned from its lambda is how it gives up. The remaining functions
 * supply the messages and the help text.
 */
#include "playback/PlayLists.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "shared/NodeKeys.h"

#include <QSqlQuery>

namespace alv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The album artist as a song shows it: "The " in front when the artist has it.
std::optional<Error> AlbumArtistName(const QSqlDatabase& db, const QVariant& artistId, QString& name)
{
    // Without a matching artist, as with a Null id, there is no error and name keeps what the
    // caller put in it. Whatever text the The column holds, if not blank, puts "The " in front.
    QSqlQuery query(db);
    if (auto error
        = Exec(query, QStringLiteral("Select The, Artist from tblArtists Where ArtistID=?"), { artistId }))
        return error;
    if (!query.next())
        return ErrorAfterRows(query);
    const QString artist = NullToBlankText(query.value(1));
    name = IsBlank(NullToBlankText(query.value(0))) ? artist : QStringLiteral("The ") + artist;
    return std::nullopt;
}

std::optional<Error> CountSongs(const QSqlDatabase& db, qint32 listId, qint32& count)
{
    QVariant value;
    if (auto error = ReadOneValue(
            db, QStringLiteral("Select Count(*) from tblPlayListDetail Where ListID=?"), value, { listId }))
        return error;
    count = value.toInt();
    return std::nullopt;
}

// Closes gaps in a list's positions: 1, 2, 4 become 1, 2, 3. Songs that share a position are
// separated in rowid order, so the result does not depend on chance. LastUpdated changes on all
// rows of the list, moved or not. It opens no transaction of its own; the caller has to, or a
// failure halfway leaves the list partly numbered.
std::optional<Error> Renumber(QSqlDatabase& db, qint32 listId, const QDateTime& now)
{
    QSqlQuery rows(db);
    if (auto error = Exec(rows,
            QStringLiteral("Select rowid from tblPlayListDetail Where ListID=? Order by ListTrackID, rowid"),
            { listId }))
        return error;
    // The row ids are collected before the first update, because the updates change the very
    // column the query sorts by.
    QList<qint64> rowIds;
    while (rows.next())
        rowIds.append(rows.value(0).toLongLong());
    // A read that broke off would give a short list of ids, and numbering only those could make
    // positions collide with the rest.
    if (auto error = ErrorAfterRows(rows))
        return error;
    QSqlQuery update(db);
    for (qsizetype i = 0; i < rowIds.size(); ++i) {
        if (auto error = Exec(update,
                QStringLiteral("Update tblPlayListDetail Set ListTrackID=?, LastUpdated=? Where rowid=?"),
                { static_cast<qint32>(i + 1), DbDate(now), rowIds.at(i) }))
            return error;
    }
    return std::nullopt;
}

} // namespace

// TEXTORDER is not a built-in collation, so the connection must have it registered or the query
// fails. ListID settles the order of equal names. After a read error the list may hold the rows
// read so far.
std::optional<Error> ReadPlayLists(const QSqlDatabase& db, QList<PlayListEntry>& lists)
{
    lists.clear();
    QSqlQuery query(db);
    if (auto error
        = Exec(query,
            QStringLiteral("select ListName, ListID from tblPlayListHeader "
                           "Order by ListName COLLATE TEXTORDER, ListID")))
        return error;
    while (query.next())
        lists.append({ query.value(1).toInt(), NullToBlankText(query.value(0)) });
    return ErrorAfterRows(query);
}

// The position is stored with each title because it is the key that DeletePlayListSong and
// WritePlayListOrder use to find the row again.
std::optional<Error> ReadPlayListSongs(const QSqlDatabase& db, qint32 listId, QList<PlayListSong>& songs)
{
    songs.clear();
    QSqlQuery query(db);
    if (auto error = Exec(query,
            QStringLiteral(
                "Select TrackTitle, ListTrackID From tblPlayListDetail Where ListID=? Order by ListTrackID"),
            { listId }))
        return error;
    while (query.next())
        songs.append({ query.value(1).toInt(), NullToBlankText(query.value(0)) });
    return ErrorAfterRows(query);
}

// Takes what follows the first colon, so later colons stay in the title: 3: Say "Hi": Live gives
// Say 'Hi': Live. Text without a colon is no song and gives none, while "7:" gives an empty title;
// callers have to tell these two apart.
std::optional<QString> SongTitleOfNodeText(const QString& nodeText)
{
    const qsizetype colon = nodeText.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    QString title = nodeText.mid(colon + 1).trimmed();
    title.replace(QLatin1Char('"'), QLatin1Char('\''));
    return title;
}

// Appends a song and copies what the catalog knows about it. The title comes from the caller, not
// from the track row. position is set before the insert, so it is valid only when no error is
// returned.
std::optional<Error> AddTrackToPlayList(QSqlDatabase& db, qint32 listId, const QString& title, qint64 trackId,
    qint64 albumId, const QDateTime& now, qint32& position)
{
    return InTransaction(db, [&]() -> std::optional<Error> {
        qint32 count = 0;
        if (auto error = CountSongs(db, listId, count))
            return error;
        // Correct only while positions run from 1 without gaps: after three songs the next is 4,
        // but positions 1, 2, 4 would give 4 a second time. Counting and inserting share the
        // transaction, so they belong to one change.
        position = count + 1;

        // Both ids must match. The column order matters, since the values are later taken by
        // index, from 0 for ArtistFullName to 8 for TrackID.
        QSqlQuery track(db);
        if (auto error = Exec(track,
                QStringLiteral(
                    "Select ArtistFullName, ArtistID, FileName, Duration, Year, AlbumID, Rating, Notes, "
                    "TrackID from tblTracks Where TrackID=? and AlbumID=?"),
                { trackId, albumId }))
            return error;
        const bool found = track.next();
        // A track that is not in the catalog is no error: the song is still added, with its title
        // and position only. A failed read is sorted out first, so that it does not end up as such
        // a bare song.
        if (!found) {
            if (auto error = ErrorAfterRows(track))
                return error;
            return Exec(db,
                QStringLiteral("Insert into tblPlayListDetail (ListID, ListTrackID, TrackTitle, LastUpdated) "
                               "Values (?,?,?,?)"),
                { listId, position, title, DbDate(now) });
        }

        // The track's own artist comes first; the album artist is looked up only when that is
        // blank. If no artist row is found either, the blank name is what gets stored.
        QString artistName = NullToBlankText(track.value(0));
        if (IsBlank(RTrimBlanks(artistName))) {
            if (auto error = AlbumArtistName(db, track.value(1), artistName))
                return error;
        }
        // Numbers stay Null when the track has none; texts read Null as "".
        auto text = [&](int column) { return QVariant(NullToBlankText(track.value(column))); };
        // track.value() binds ArtistID, AlbumID and TrackID unchanged, while text() is used for
        // the other copied columns, Year and Rating among them. The node key is built from the ids
        // the caller passed.
        return Exec(db,
            QStringLiteral(
                "Insert into tblPlayListDetail (ListID, ListTrackID, TrackTitle, ArtistName, FileName, "
                "Duration, Year, ArtistID, AlbumID, Rating, Notes, AlbumTrackID, NodeKey, LastUpdated) "
                "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            { listId, position, title, artistName, text(2), text(3), text(4), track.value(1), track.value(5),
                text(6), text(7), track.value(8), TrackKey(trackId, albumId), DbDate(now) });
    });
}

// Deleting and renumbering are one transaction, because a gap left behind would make the next
// AddTrackToPlayList reuse a taken position. A position that matches no song is not reported; the
// list is renumbered all the same.
std::optional<Error> DeletePlayListSong(
    QSqlDatabase& db, qint32 listId, qint32 listTrackId, const QDateTime& now)
{
    return InTransaction(db, [&]() -> std::optional<Error> {
        if (auto error
            = Exec(db, QStringLiteral("Delete from tblPlayListDetail Where ListID=? and ListTrackID=?"),
                { listId, listTrackId }))
            return error;
        return Renumber(db, listId, now);
    });
}

std::optional<Error> DeletePlayList(QSqlDatabase& db, qint32 listId)
{
    // Songs go before the header, so at no step does a song row refer to a list that is gone.
    return InTransaction(db, [&]() -> std::optional<Error> {
        if (auto error = Exec(db, QStringLiteral("Delete from tblPlayListDetail Where ListID=?"), { listId }))
            return error;
        return Exec(db, QStringLiteral("Delete from tblPlayListHeader Where ListID=?"), { listId });
    });
}

// Entry i of oldPositions is the present position of the song that is to become number i + 1. With
// {3, 1, 2} the rows are parked on -1, -2, -3; then -3 becomes 1, -1 becomes 2 and -2 becomes 3.
// The list must name each song exactly once. When it does not, missing tells where it failed; for
// a database error missing stays empty, so a caller can tell the two cases apart.
std::optional<Error> WritePlayListOrder(QSqlDatabase& db, qint32 listId, const QList<qint32>& oldPositions,
    const QDateTime& now, std::optional<int>& missing)
{
    missing.reset();
    return InTransaction(db, [&]() -> std::optional<Error> {
        // Park every row on the negative of its position first, so a row
        // already moved is never taken for the one still to move.
        if (auto error = Exec(db,
                QStringLiteral("Update tblPlayListDetail Set ListTrackID=-ListTrackID Where ListID=? and "
                               "ListTrackID>0"),
                { listId }))
            return error;
        QSqlQuery update(db);
        for (qsizetype i = 0; i < oldPositions.size(); ++i) {
            // The lookup uses the parked, negative number. Limit 1 moves a single row even if two
            // share a position; the other stays negative and is caught by the count at the end.
            if (auto error = Exec(update,
                    QStringLiteral(
                        "Update tblPlayListDetail Set ListTrackID=?, LastUpdated=? Where rowid=(Select "
                        "rowid from tblPlayListDetail Where ListID=? and ListTrackID=? Limit 1)"),
                    { static_cast<qint32>(i + 1), DbDate(now), listId, -oldPositions.at(i) }))
                return error;
            // No row was waiting at that position, because it does not exist or was named twice:
            // {2, 2} fails at the second entry with missing 1. Returning an error keeps the parked
            // numbers from being committed.
            if (update.numRowsAffected() != 1) {
                missing = static_cast<int>(i);
                return Error { DbError::Failed, QStringLiteral("Match not found") };
            }
        }
        // Rows still at zero or below were not named in oldPositions. Three songs with {2, 1}
        // leave one at -3, and without this check it would keep that negative position.
        QVariant leftOver;
        if (auto error = ReadOneValue(db,
                QStringLiteral("Select Count(*) from tblPlayListDetail Where ListID=? and ListTrackID<=0"),
                leftOver, { listId }))
            return error;
        if (leftOver.toInt() > 0) {
            // One past the last index, since no entry is to blame; do not use it as an index into
            // oldPositions.
            missing = static_cast<int>(oldPositions.size());
            return Error { DbError::Failed, QStringLiteral("Match not found") };
        }
        return std::nullopt;
    });
}

Message ConfirmPlayListDeletion()
{
    return { QStringLiteral("Confirm Play List Deletion"),
        QStringLiteral("Are you sure you want to delete this play list?"), MsgIcon::None, MsgButtons::YesNo,
        2 };
}

Message NoSongToRemove()
{
    return { QStringLiteral("No song selected"),
        QStringLiteral("You must select a song to remove from the list.") };
}

Message NoSongToEdit()
{
    return { QStringLiteral("No song selected"),
        QStringLiteral("You must select a song to edit from the list.") };
}

Message NoPlayListSelected()
{
    return { QStringLiteral("No Play List selected"),
        QStringLiteral("You must select a Play List name from the list first."), MsgIcon::Exclamation };
}

Message PlayListSongNotFound(const QString& itemText)
{
    return { QString(),
        QStringLiteral("In ReOrderTracksAfterDrag routine.  Match not found on Track Title: ") + itemText };
}

// Puts number and description into one line, so number 5 with "Match not found" reads "Error
// number:5.  Match not found".
Message PlayListOrderError(const Error& error)
{
    return { QStringLiteral("Error"),
        QStringLiteral("Error number:") + QString::number(error.number) + QStringLiteral(".  ")
            + error.description,
        MsgIcon::Critical };
}

QString PlayListHelpHeading()
{
    return QStringLiteral("Using Play Lists");
}

QString PlayListHelpBody()
{
    // Sentences are split over several literals that carry their own blanks at the joins; when
    // editing one, keep the blank at its end or start or two words run together.
    const QStringList paragraphs = {
        QStringLiteral(
            "This feature has many uses.  It is not just for playing songs.  Read below for details, and "
            "view the menu options."),
        QStringLiteral("A Play List is a collection of songs arranged in a specific order. ")
            + QStringLiteral(
                "To play these songs, you must have a music file (an MP3, WAV, or WMA file) associated "
                "with each song ")
            + QStringLiteral(
                "and accessible on your computer.  However, this is not required to simply build a list "
                "of songs for other purposes, or to print."),
        QStringLiteral("Create Play Lists on this screen by pressing the ")
            + QStringLiteral("\"Create New Play List\"") + QStringLiteral(" button.  ")
            + QStringLiteral(
                "Add a song to any Play List by selecting that song from the tracks listed below each "
                "album on the previous screen (the main Albumvault screen).  ")
            + QStringLiteral("On that screen, right-click on a song name and a menu will pop-up.  Choose ")
            + QStringLiteral("\"Add Song to Play List\"")
            + QStringLiteral(" from that menu, which will bring you back to ")
            + QStringLiteral("this screen, then press the ") + QStringLiteral("\"Add Song\"")
            + QStringLiteral(
                " button.  You must select a Play List to add the song to, and this is remembered "
                "throughout the session or until you change it."),
        QStringLiteral("You can create an album containing all songs in a Play List.  Simply choose ")
            + QStringLiteral("\"Create new album from Play List\"") + QStringLiteral(" from the File menu.  ")
            + QStringLiteral(
                "This is useful if you are cataloging a custom CD made from songs already cataloged, and "
                "do not want to type the song titles again."),
        QStringLiteral("To copy all sound files in this Play List to another folder, choose ")
            + QStringLiteral("\"Copy music files to another folder\"")
            + QStringLiteral(
                " from the File menu.  This is useful if you want to burn these songs to a CD using "
                "Windows XP or separate CD burning software."),
        QStringLiteral("You can create Play List files to play outside of this program.  Choose ")
            + QStringLiteral("\"Save Play List File as\"")
            + QStringLiteral(" from the File menu.  That menu option is active once you choose a Play List."),
        QStringLiteral(
            "Playing sound files on your computer requires a separate player (like Windows Media Player).  "
            "The file types you play (MP3, WAV, and WMA) must be associated with Windows Media Player or "
            "with some other player you may have installed."),
        QStringLiteral(
            "To print one Play List, select the Report menu on this screen.  To print ALL Play Lists, "
            "choose the Play List reports from the main Reports screen."),
        QStringLiteral("To change song order, drag and drop song names in the list to a new position."),
    };
    // Two line ends between paragraphs make one empty line, and none follows the last paragraph.
    return paragraphs.join(kCrLf + kCrLf);
}

} // namespace alv
