#pragma once

// Play lists kept in the collection: a named list (tblPlayListHeader) of songs
// (tblPlayListDetail) whose ListTrackID is the song's 1-based position. Every
// value is bound; writes of several rows run in one transaction.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace alv {

struct PlayListEntry {
    qint32 listId = 0;
    QString name;
    bool operator==(const PlayListEntry&) const = default;
};

struct PlayListSong {
    qint32 listTrackId = 0;
    QString title;
    bool operator==(const PlayListSong&) const = default;
};

// Every play list, by name.
[[nodiscard]] std::optional<Error> ReadPlayLists(const QSqlDatabase& db, QList<PlayListEntry>& lists);
// The songs of one list by position (a Null title reads as "").
[[nodiscard]] std::optional<Error> ReadPlayListSongs(
    const QSqlDatabase& db, qint32 listId, QList<PlayListSong>& songs);

// The song title a track node's text gives ("  3: Title"): the text after the
// first ":", trimmed, with every double quote made a single one. None when the
// text holds no ":".
std::optional<QString> SongTitleOfNodeText(const QString& nodeText);

// Adds the catalog track (trackId, albumId) at the end of a list under
// `title`, copying the track's fields; a track without an artist of its own
// gets its album artist ("The " in front when the artist has it). A track that
// is gone still adds the title alone. `position` is the new song's ListTrackID.
[[nodiscard]] std::optional<Error> AddTrackToPlayList(QSqlDatabase& db, qint32 listId, const QString& title,
    qint64 trackId, qint64 albumId, const QDateTime& now, qint32& position);

// Removes the song at a position and closes the gap, in one transaction.
[[nodiscard]] std::optional<Error> DeletePlayListSong(
    QSqlDatabase& db, qint32 listId, qint32 listTrackId, const QDateTime& now);

// Removes a list with its songs, in one transaction.
[[nodiscard]] std::optional<Error> DeletePlayList(QSqlDatabase& db, qint32 listId);

// Writes a new order: the song now at index i was at position oldPositions[i]
// and becomes position i + 1. Rows are matched by old position, so equal
// titles keep their own rows. All or nothing: when a position has no row (or
// a row is left over), nothing changes and `missing` is the index that failed
// (the number of entries for a left-over row).
[[nodiscard]] std::optional<Error> WritePlayListOrder(QSqlDatabase& db, qint32 listId,
    const QList<qint32>& oldPositions, const QDateTime& now, std::optional<int>& missing);

// The boxes of the play lists window.
Message ConfirmPlayListDeletion();
Message NoSongToRemove();
Message NoSongToEdit();
Message NoPlayListSelected();
Message PlayListSongNotFound(const QString& itemText);
Message PlayListOrderError(const Error& error);

// The help text: heading and body.
QString PlayListHelpHeading();
QString PlayListHelpBody();

} // namespace alv
