/*
 * Reads and writes the header rows of play lists and the song rows a user types in, and builds the
 * messages that go with them. A caller has to check first and write second: AddPlayList and
 * UpdatePlayList look for neither a blank name nor a clash, so IsPlayListNameTaken must be asked
 * before them. The check and the writes all cut the name with StoredName, so what is compared is
 * what gets stored. Errors are the return value; results come back through reference parameters.
 */
#include "playback/PlayListEdits.h"

#include "base/Procedures.h"
#include "collection/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace alv {

// One mark replaces another, so the length stays the same: 12" Mix becomes 12' Mix. StoredName
// does not do this; text that must be free of double quotes has to pass through here as well.
QString WithSingleQuotes(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1Char('"'), QLatin1Char('\''));
}

QString StoredName(const QString& text)
{
    return RTrimBlanks(text);
}

// ---- play lists ------------------------------------------------------------

std::optional<Error> FindPlayList(
    const QSqlDatabase& db, const QString& name, std::optional<PlayListHeaderRow>& found)
{
    // Cleared first, so an entry from an earlier call cannot pass for a hit when the query fails
    // or finds nothing.
    found.reset();
    QSqlQuery query(db);
    // The name is compared as given, without StoredName, so trailing blanks in it count. If
    // several lists match, the lowest ListID wins.
    if (auto error = Exec(query,
            QStringLiteral("SELECT ListID, ListName, Notes FROM tblPlayListHeader "
                           "WHERE casefold(ListName) = casefold(?) ORDER BY ListID LIMIT 1"),
            { name }))
        return error;
    if (query.next()) {
        found = PlayListHeaderRow { query.value(0).toInt(), NullToBlankText(query.value(1)),
            NullToBlankText(query.value(2)) };
        return std::nullopt;
    }
    // next() is false at the end of the rows and also on a read failure; this keeps a failure from
    // looking like a missing list.
    return ErrorAfterRows(query);
}

// An id that no list has excludes nothing, which is what a list not yet added needs. With list 4
// named "Jazz", the typed "JAZZ " is taken for exceptListId 7 but free for exceptListId 4.
std::optional<Error> IsPlayListNameTaken(
    const QSqlDatabase& db, const QString& typedName, qint32 exceptListId, bool& taken)
{
    taken = false;
    QSqlQuery query(db);
    if (auto error = Exec(query,
            QStringLiteral("SELECT 1 FROM tblPlayListHeader "
                           "WHERE casefold(ListName) = casefold(?) AND ListID <> ? LIMIT 1"),
            { StoredName(typedName), exceptListId }))
        return error;
    if (query.next()) {
        taken = true;
        return std::nullopt;
    }
    return ErrorAfterRows(query);
}

std::optional<Error> AddPlayList(const QSqlDatabase& db, const QString& typedName, const QString& notes,
    const QDateTime& now, qint32& listId)
{
    QSqlQuery query(db);
    if (auto error = Exec(query,
            QStringLiteral("INSERT INTO tblPlayListHeader (ListName, Notes, LastUpdated) "
                           "VALUES (?, ?, ?)"),
            { StoredName(typedName), notes, DbDate(now) }))
        return error;
    // Taken from the query object that ran the insert. After an error above, listId still holds
    // the caller's value.
    listId = query.lastInsertId().toInt();
    return std::nullopt;
}

std::optional<Error> UpdatePlayList(const QSqlDatabase& db, qint32 listId, const QString& typedName,
    const QString& notes, const QDateTime& now, bool& found)
{
    QSqlQuery query(db);
    if (auto error = Exec(query,
            QStringLiteral("UPDATE tblPlayListHeader SET ListName = ?, Notes = ?, LastUpdated = ? "
                           "WHERE ListID = ?"),
            { StoredName(typedName), notes, DbDate(now), listId }))
        return error;
    // Matched rows count even when the new values equal the old ones, so false means that no list
    // has the id, not that nothing changed.
    found = query.numRowsAffected() > 0;
    return std::nullopt;
}

Message PlayListNameNotSpecified()
{
    return { QStringLiteral("Name not specified"),
        QStringLiteral("You must enter a name for this new Play List."), MsgIcon::Exclamation };
}

Message PlayListNameTaken()
{
    return { QStringLiteral("Name already taken"),
        QStringLiteral("A Play List already exists with this name.  Please chose another name."),
        MsgIcon::Exclamation };
}

Message PlayListAdded(const QString& storedName)
{
    return { QStringLiteral("Added"),
        QStringLiteral("New play list added.\r\n(") + storedName + QLatin1Char(')') };
}

// ---- songs typed in ----------------------------------------------------------

std::optional<Error> ReadPlayListSong(
    const QSqlDatabase& db, qint32 listId, qint32 listTrackId, std::optional<PlayListSongText>& song)
{
    song.reset();
    QSqlQuery query(db);
    if (auto error = Exec(query,
            QStringLiteral("SELECT TrackTitle, ArtistName, FileName, Notes FROM tblPlayListDetail "
                           "WHERE ListID = ? AND ListTrackID = ? LIMIT 1"),
            { listId, listTrackId }))
        return error;
    if (query.next()) {
        song = PlayListSongText { NullToBlankText(query.value(0)), NullToBlankText(query.value(1)),
            NullToBlankText(query.value(2)), NullToBlankText(query.value(3)) };
        return std::nullopt;
    }
    return ErrorAfterRows(query);
}

// The caller chooses the position; nothing here checks that it is free or that the list exists.
// The bound values follow the column list, in which ListTrackID comes after ArtistName.
std::optional<Error> AddPlayListSong(const QSqlDatabase& db, qint32 listId, qint32 listTrackId,
    const PlayListSongText& song, const QDateTime& now)
{
    return Exec(db,
        QStringLiteral("INSERT INTO tblPlayListDetail "
                       "(ListID, TrackTitle, FileName, ArtistName, ListTrackID, Notes, LastUpdated) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { listId, StoredName(song.title), RTrimBlanks(song.fileName), RTrimBlanks(song.artist), listTrackId,
            song.notes, DbDate(now) });
}

std::optional<Error> UpdatePlayListSong(const QSqlDatabase& db, qint32 listId, qint32 listTrackId,
    const PlayListSongText& song, const QDateTime& now, bool& found)
{
    QSqlQuery query(db);
    if (auto error = Exec(query,
            QStringLiteral("UPDATE tblPlayListDetail SET TrackTitle = ?, FileName = ?, "
                           "ArtistName = ?, Notes = ?, LastUpdated = ? "
                           "WHERE ListID = ? AND ListTrackID = ?"),
            { StoredName(song.title), RTrimBlanks(song.fileName), RTrimBlanks(song.artist), song.notes,
                DbDate(now), listId, listTrackId }))
        return error;
    found = query.numRowsAffected() > 0;
    return std::nullopt;
}

// Only the last part of the name is a pattern; a * or ? in the folder part stands for itself. A
// relative name is looked up from the current directory.
bool MusicFileNameExists(const QString& name)
{
    const QFileInfo info(name);
    const QString pattern = info.fileName();
    // An empty name, or one that ends in a slash, has no file part to look for.
    if (pattern.isEmpty())
        return false;
    const QDir folder = info.absoluteDir();
    const QDir::Filters filters = QDir::Files; // no hidden, no special files
    // Without wildcards one direct lookup is enough, and the folder need not be listed. The hidden
    // test is made by hand because isFile() alone accepts hidden files.
    if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?'))) {
        const QFileInfo file(folder.filePath(pattern));
        return file.isFile() && !file.isHidden();
    }
    // Only * and ? are wildcards; everything else stands for itself.
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchored so that the whole entry must match: "Track?.mp3" finds "Track1.mp3" but neither
    // "Track10.mp3" nor "Track1.mp3.bak".
    const QRegularExpression match(QRegularExpression::anchoredPattern(expression));
    for (const QString& entry : folder.entryList(filters)) {
        if (match.match(entry).hasMatch())
            return true;
    }
    return false;
}

Message SongNameNotSpecified(bool adding)
{
    return { QStringLiteral("Name not specified"),
        adding ? QStringLiteral("You must enter a name for this new Song.")
               : QStringLiteral("The song name cannot be blank."),
        MsgIcon::Exclamation };
}

Message SongFileNotFound(const QString& name)
{
    return { QStringLiteral("File not found"),
        QStringLiteral("Warning!  The file name \"") + name + QStringLiteral("\" does not exist!"),
        MsgIcon::Exclamation };
}

} // namespace alv
