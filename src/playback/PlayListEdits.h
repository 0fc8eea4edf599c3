#pragma once

// Adding, renaming and deleting play lists, and adding and editing songs that
// are typed in, with the rules for names as they are stored and the messages
// of the two dialogs that do it.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace alv {

// Every double quote made a single quote: names and titles never hold one.
QString WithSingleQuotes(const QString& text);

// A list name or song title as stored: trailing blanks cut, leading ones kept.
QString StoredName(const QString& text);

// ---- play lists ------------------------------------------------------------

struct PlayListHeaderRow {
    qint32 listId = 0;
    QString name;
    QString notes;
};

// The list of that name (letter case ignored), if there is one.
std::optional<Error> FindPlayList(
    const QSqlDatabase& db, const QString& name, std::optional<PlayListHeaderRow>& found);

// Whether a list other than `exceptListId` holds the name as it will be stored;
// letter case is ignored, as the name index does, so renaming a list only in
// letter case is not a clash with itself.
std::optional<Error> IsPlayListNameTaken(
    const QSqlDatabase& db, const QString& typedName, qint32 exceptListId, bool& taken);

// A new list with the name as stored; `listId` is its number.
std::optional<Error> AddPlayList(const QSqlDatabase& db, const QString& typedName, const QString& notes,
    const QDateTime& now, qint32& listId);

// Renames a list and replaces its notes; `found` is false when no row has the id.
std::optional<Error> UpdatePlayList(const QSqlDatabase& db, qint32 listId, const QString& typedName,
    const QString& notes, const QDateTime& now, bool& found);

Message PlayListNameNotSpecified();
Message PlayListNameTaken();
Message PlayListAdded(const QString& storedName);

// ---- songs typed in ----------------------------------------------------------

// The texts a user edits of one song of a list.
struct PlayListSongText {
    QString title;
    QString artist;
    QString fileName;
    QString notes;
};

// The song at a position of a list; none when there is none.
std::optional<Error> ReadPlayListSong(
    const QSqlDatabase& db, qint32 listId, qint32 listTrackId, std::optional<PlayListSongText>& song);

// Stores a new song at `listTrackId`: title, artist and file name without their
// trailing blanks, the notes as typed. Nothing else of the row is set.
std::optional<Error> AddPlayListSong(const QSqlDatabase& db, qint32 listId, qint32 listTrackId,
    const PlayListSongText& song, const QDateTime& now);

// Changes only the texts above and LastUpdated of the song at that position,
// so a song taken from the catalog keeps its duration, ids and node key.
std::optional<Error> UpdatePlayListSong(const QSqlDatabase& db, qint32 listId, qint32 listTrackId,
    const PlayListSongText& song, const QDateTime& now, bool& found);

// Whether a file answers the name, which may hold the wildcards * and ?;
// hidden files, folders and special files do not count.
bool MusicFileNameExists(const QString& name);

Message SongNameNotSpecified(bool adding);
Message SongFileNotFound(const QString& name);

} // namespace alv
