#pragma once

// Cataloging music files as new tracks of an album.

#include "app/Database.h"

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

// Adds one track per file, in order, numbered after the album's last track,
// with what the file's tags and playing time give (only the file name as the
// title when `fileNamesAsTitle`), then brings the album's track count and
// total playing time up to date. All in one transaction: an error stores
// nothing.
MusicCatalogOutcome CatalogMusicFiles(
    QSqlDatabase& db, const MusicCatalogTarget& target, const QStringList& files, bool fileNamesAsTitle);

// A track title made from a file name: the name without its folder, trimmed,
// less a three-letter extension.
QString TitleFromFileName(const QString& path);

} // namespace alv
