#pragma once

#include <QString>

namespace alv {

// Adds single nodes to the catalog tree for rows that were just stored, so
// that core procedures can grow the tree without knowing the window. The main
// window implements it; each call reports its own failure and never stops the
// caller.
class ICatalogNodes {
public:
    virtual ~ICatalogNodes() = default;
    // An artist node, last under the root, with the given node text.
    virtual void AddArtistNode(qint32 artistId, const QString& text) = 0;
    virtual void AddAlbumNode(const QString& albumTitle, qint32 albumId, qint32 artistId) = 0;
    virtual void AddTrackNode(const QString& trackTitle, qint32 albumId, qint32 trackId) = 0;
};

} // namespace alv
