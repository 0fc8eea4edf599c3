#pragma once

// The reads behind the catalog tree, as node descriptions: the window only
// turns them into nodes.

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace alv {

struct NodeText {
    QString key;
    QString text;
    QString tag;
    QString image;
};

struct NodeWithChildren {
    NodeText node;
    QList<NodeText> children;
};

// Every artist in sort-name order with its albums in title order. The letter
// prefix is measured by `measure` (twips), once for each different prefix.
// Returns false when the read failed; what was read until then is kept.
bool ReadArtistsWithAlbums(const QSqlDatabase& db, const std::function<double(const QString&)>& measure,
                           QList<NodeWithChildren>& artists);

// One artist's albums (no order), and one album's tracks in track order.
bool ReadArtistAlbums(const QSqlDatabase& db, qint64 artistId, QList<NodeText>& albums);
bool ReadAlbumTracks(const QSqlDatabase& db, qint64 albumId, QList<NodeText>& tracks);

} // namespace alv
