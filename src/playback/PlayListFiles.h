#pragma once

// What a play list hands to the outside: its music files as an .m3u file (to
// play through the desktop or to keep), and an album of the collection made
// from its songs.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace alv {

// The music file names of a list's songs in list order, leaving out the songs
// whose name is Null, empty or a single blank. Whether the files exist is not
// asked.
std::optional<Error> PlayListFileNames(const QSqlDatabase& db, qint32 listId, QStringList& names);

// The .m3u text of the names: each name as given, in UTF-8 without a byte
// order mark, followed by CR LF (the last one too), and nothing else. Blank
// names are left out, and so are names that hold a line break, which would
// write lines of their own; a name that starts with "#", which players read as
// a comment, is written as "./#...".
QByteArray M3uBytes(const QStringList& names);

// How many of the names M3uBytes leaves out for a line break.
int NamesWithLineBreak(const QStringList& names);

// Writes the .m3u file at `path` anew; the file appears only when complete.
std::optional<Error> WritePlayListFile(const QString& path, const QStringList& names);

// The file Play writes: "ALVPlayList.m3u" in the program's private temporary
// folder; none when that folder cannot be had safely.
std::optional<QString> PlayListTempFile();

// Plays a list: writes its file names to the temporary play-list file (a
// link at its name is removed first, anything else not a file refuses) and
// opens that with the desktop. Returns the message that says why it did not,
// or none when the desktop took it. Names with a line break are left out; when
// no other name is left, nothing is played.
std::optional<Message> PlayPlayList(const QSqlDatabase& db, qint32 listId);

// Saves a list's music file names as an .m3u file at `path`; the message to
// show afterwards (the count written and the count left out for a line break,
// or that there was nothing to write and no file was made).
Message SavePlayListFile(const QSqlDatabase& db, qint32 listId, const QString& path);

Message NoMusicFilesToPlay();
Message NoMusicFilesToSave();
Message PlayListFileNotFound(const QString& path);
Message PlayListCannotBePlayed(int leftOut = 0);
// `leftOut`: the songs whose file names hold a line break.
Message PlayListFileSaved(const QString& path, int count, int leftOut = 0);
Message NoFilesToCopy();
Message AlbumFromPlayListCreated();

// The album total of track durations: every duration with a colon adds the
// number before its first colon to the minutes and the number after that
// colon to the seconds, each only when it is a number ("1:02:03" adds one
// minute). None when nothing was added.
std::optional<QString> TotalPlayingTime(const QStringList& durations);

struct PlayListAlbum {
    bool built = false; // false: the list has no songs, nothing was written
    qint32 albumId = 0;
    QString title; // as stored
};

// Makes a new album of `artistId` from a list's songs in list order: the
// album row ("M" and its id as the picture key, titled by the list's name,
// spine text the artist's list text, " - " and the title), one track per song
// with its title, music file and duration, and the total playing time. One
// transaction: a failure stores nothing.
std::optional<Error> CreateAlbumFromPlayList(QSqlDatabase& db, qint32 listId, const QString& listName,
    qint32 artistId, const QString& artistText, PlayListAlbum& album);

} // namespace alv
