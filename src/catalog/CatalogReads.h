#pragma once

// The reads behind the catalog tree, as node descriptions: the window only
// turns them into nodes.

#include "base/Error.h"
#include "catalog/Filter.h"
#include "platform/ui/Message.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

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
// Each read returns the error of any step that failed, a row that could not be
// read included (a damaged file fails part-way): what it read until then is
// then only part of the rows and must not be shown as the whole.
std::optional<Error> ReadArtistsWithAlbums(const QSqlDatabase& db,
    const std::function<double(const QString&)>& measure, QList<NodeWithChildren>& artists);

// The artists a filter matches (in sort-name order), each with the albums the
// filtered tree shows under it (in the order they are read). Tracks are not read.
std::optional<Error> ReadFilteredArtists(const QSqlDatabase& db, const FilterQuery& filter,
    const std::function<double(const QString&)>& measure, QList<NodeWithChildren>& artists);

// One artist's albums (no order), and one album's tracks in track order.
std::optional<Error> ReadArtistAlbums(const QSqlDatabase& db, qint64 artistId, QList<NodeText>& albums);
std::optional<Error> ReadAlbumTracks(const QSqlDatabase& db, qint64 albumId, QList<NodeText>& tracks);

// The music file name of the track a node key names, read by the key's ids
// (Null read as ""); none when the key is not a track's or no such track is
// stored.
std::optional<Error> ReadTrackFileName(
    const QSqlDatabase& db, const QString& trackKey, std::optional<QString>& fileName);

// The box of a tree procedure ("LoadTree", "LoadArtistAlbums", "LoadTracks")
// whose read failed: the database's error in the tree routines' form, and
// what to do about a damaged collection.
Message CollectionReadError(const Error& error, const QString& routine);

} // namespace alv
