#pragma once

// The reads behind the catalog tree, as node descriptions: the window only
// turns them into nodes.

#include "base/Error.h"
#include "catalog/Filter.h"
#include "platform/ui/Message.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>

namespace alv {

struct NodeText {
    QString key;
    QString text;
    QString tag;
    QString image;
};

// A text kept in a TextPool: where it starts and its length.
struct PooledText {
    qsizetype at = -1; // none
    qsizetype length = 0;
};

// Texts kept end to end in a few large blocks: the hundreds of thousands of
// texts of a build are made without an allocation each, freed as one, and
// never moved once written (a block that is full stays as it is).
class TextPool {
public:
    // `parts` end to end as one text.
    PooledText Add(std::initializer_list<QStringView> parts);
    // Room for a text of `length` code units, written by the caller at the
    // place returned before the pool is used again.
    char16_t* Append(qsizetype length, PooledText& added);
    PooledText Add(QStringView text) { return Add({ text }); }
    QStringView View(PooledText text) const
    {
        return QStringView(mBlocks.at(text.at >> kBlockBits)).mid(text.at & (kBlockChars - 1), text.length);
    }
    QString Text(PooledText text) const { return View(text).toString(); }

private:
    // A text longer than a block has a block of its own.
    static constexpr int kBlockBits = 16;
    static constexpr qsizetype kBlockChars = qsizetype(1) << kBlockBits;
    QList<QString> mBlocks;
    qsizetype mUsed = 0; // of the last block
};

// The albums of the artists a build reads, kept compact: every album's id,
// title and picture key in one run of arrays, the texts in the rows' pool;
// each artist names its own run of them.
class AlbumRows {
public:
    void Reserve(qsizetype rows)
    {
        mIds.reserve(rows);
        mTitles.reserve(rows);
        mTitleUIds.reserve(rows);
    }
    void Append(qint64 id, PooledText title, PooledText titleUId)
    {
        mIds.append(id);
        mTitles.append(title);
        mTitleUIds.append(titleUId);
    }
    // Puts the rows from `first` on in `order`, given as places after `first`.
    void Reorder(qsizetype first, const QList<qsizetype>& order)
    {
        Permute(mIds, first, order);
        Permute(mTitles, first, order);
        Permute(mTitleUIds, first, order);
    }
    qsizetype Size() const { return mIds.size(); }
    qint64 Id(qsizetype row) const { return mIds.at(row); }
    PooledText Title(qsizetype row) const { return mTitles.at(row); }
    PooledText TitleUId(qsizetype row) const { return mTitleUIds.at(row); }
    const QList<qint64>& Ids() const { return mIds; }

private:
    template <typename T> static void Permute(QList<T>& list, qsizetype first, const QList<qsizetype>& order)
    {
        QList<T> moved;
        moved.reserve(order.size());
        for (qsizetype from : order)
            moved.append(list.at(first + from));
        std::copy(moved.cbegin(), moved.cend(), list.begin() + first);
    }

    QList<qint64> mIds;
    QList<PooledText> mTitles;
    QList<PooledText> mTitleUIds;
};

struct ArtistRow {
    qint64 id = 0;
    PooledText text;
    // Its albums: rows firstAlbum up to albumsEnd of the albums read with it.
    qsizetype firstAlbum = 0;
    qsizetype albumsEnd = 0;
};

struct CatalogRows {
    QList<ArtistRow> artists;
    AlbumRows albums;
    TextPool texts; // of the artists and albums both
};

// The two scans ReadArtistsWithAlbums makes: every artist in sort-name
// order, then every album by artist and title. SQLite orders their texts by
// NOCASE; the reads then put them in the program's order of texts
// (base/TextOrder.h), as the reports list them.
QString ArtistScanSql();
QString AlbumScanSql();

// Every artist in sort-name order with its albums in title order, both in the
// program's order of texts, ties as SQLite gives them. The letter
// prefix is measured by `measure` (twips), once for each different prefix.
// Each read returns the error of any step that failed, a row that could not be
// read included (a damaged file fails part-way): what it read until then is
// then only part of the rows and must not be shown as the whole.
std::optional<Error> ReadArtistsWithAlbums(const QSqlDatabase& db,
    const std::function<double(const QString&)>& measure, CatalogRows& rows);

// The artists a filter matches (in sort-name order, as above), each with the
// albums the filtered tree shows under it (in the order they are read; the
// tree sorts them when the artist is expanded). Tracks are not read.
std::optional<Error> ReadFilteredArtists(const QSqlDatabase& db, const FilterQuery& filter,
    const std::function<double(const QString&)>& measure, CatalogRows& rows);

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
