#pragma once

#include "lookup/ICatalogNodes.h"

#include <QStringList>

namespace alv::test {

// Records the nodes a procedure adds, one line each:
// "artist 7 <text>", "album 40 under 7 <title>", "track 3 of 40 <title>".
class FakeCatalogNodes : public ICatalogNodes {
public:
    QStringList added;

    void AddArtistNode(qint32 artistId, const QString& text) override
    {
        added.append(QStringLiteral("artist %1 %2").arg(artistId).arg(text));
    }
    void AddAlbumNode(const QString& albumTitle, qint32 albumId, qint32 artistId) override
    {
        added.append(QStringLiteral("album %1 under %2 %3").arg(albumId).arg(artistId).arg(albumTitle));
    }
    void AddTrackNode(const QString& trackTitle, qint32 albumId, qint32 trackId) override
    {
        added.append(QStringLiteral("track %1 of %2 %3").arg(trackId).arg(albumId).arg(trackTitle));
    }
};

} // namespace alv::test
