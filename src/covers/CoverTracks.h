#pragma once

// The tracks the printed covers list, read by the album's id.

#include "base/Error.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace alv {

struct CoverTrack {
    qint64 number = 0; // TrackID
    QString title;
    QString artist; // ArtistFullName
    QString duration;
};

// The album's tracks in TrackID order; a Null field reads as "".
std::optional<Error> ReadCoverTracks(const QSqlDatabase& db, qint64 albumId, QList<CoverTrack>& tracks);

} // namespace alv
