#pragma once

// What the artist and album choosers of the music-file catalog read and say.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace alv {

struct ChooserArtist {
    qint32 artistId = 0;
    QString text; // "The " and the name when the artist has the article
};

struct ChooserAlbum {
    qint32 albumId = 0;
    QString title;
};

// Every artist in sort-name order.
std::optional<Error> ArtistsForChooser(const QSqlDatabase& db, QList<ChooserArtist>& artists);
// The artist's albums by title.
std::optional<Error> AlbumsForChooser(const QSqlDatabase& db, qint32 artistId, QList<ChooserAlbum>& albums);

Message ZeroArtistsWarning();
Message NoArtistSelected();
Message NoAlbumSelected();

} // namespace alv
