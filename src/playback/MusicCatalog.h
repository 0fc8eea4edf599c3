#pragma once

// Cataloging music files as new tracks of an album.

#include "collection/Database.h"
#include "platform/ui/Message.h"

#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

namespace alv {

// The album that receives the files, as the choosers leave it.
struct MusicCatalogTarget {
    qint32 albumId = 0;
    QString albumTitle;
    qint32 artistId = 0;
};

struct MusicCatalogOutcome {
    int added = 0;                 // tracks added
    std::optional<Error> error;    // none when the run was stored
};

// Adds one track per file, in order, numbered after the album's highest
// track, with what the file's tags and playing time give. The kind of a file
// is its suffix (".mp3", ".wma", any case); other files get only a title.
// With `fileNamesAsTitle` no tag is read: MP3 files are still timed, WMA
// files get no time. A blank tag title gives TitleFromFileName. When tracks
// were added, the album's NumTracks becomes its track count and the new
// times are added to its stored total (one it cannot read is replaced). All
// in one transaction: an error stores nothing and reports 0 added.
MusicCatalogOutcome CatalogMusicFiles(
    QSqlDatabase& db, const MusicCatalogTarget& target, const QStringList& files, bool fileNamesAsTitle);

// A track title made from a file name: the name without its folder, trimmed,
// less a three-letter extension.
QString TitleFromFileName(const QString& path);

// The catalog window's boxes.
Message NoFileSelectedMessage();
Message NoFilesToCatalogMessage();
Message FilesNotCatalogedMessage(); // closing while files are listed
Message TracksAddedMessage(int added);

} // namespace alv
