#pragma once

// The reads behind the catalog tree, as node descriptions: the window only
// turns them into nodes.

#include "base/Error.h"
#include "base/LargeAllocator.h"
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
#include <vector>

namespace alv {

struct NodeText {
    QString key;
    QString text;
    QString tag;
    QString image;
};

// A text kept in a TextPool: where it starts and its length. Eight bytes, as
// a large collection keeps hundreds of thousands of them.
struct PooledText {
    quint32 at = 0;
    quint32 length = 0;
};

// Texts kept end to end in a few large blocks: the hundreds of thousands of
// texts of a build are made without an allocation each, freed as one, and
// never moved once written (a block that is full stays as it is). The first
// block is small, for a small read; the others are 2 MiB, as large pages
// hold them. A place names its block in its top 12 bits: a pool holds at
// most kMaxBlocks blocks, 8 GiB of texts.
class TextPool {
public:
    // A text longer than the largest block has a block of its own.
    static constexpr int kBlockBits = 20;
    static constexpr qsizetype kBlockChars = qsizetype(1) << kBlockBits;
    static constexpr qsizetype kMaxBlocks = qsizetype(1) << (32 - kBlockBits);

    TextPool();
    TextPool(TextPool&& other) noexcept;
    TextPool& operator=(TextPool&& other) noexcept;
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;
    ~TextPool();

    // `parts` end to end as one text.
    PooledText Add(std::initializer_list<QStringView> parts);
    // Room for a text of `length` code units, written by the caller at the
    // place returned before the pool is used again. Asked for each text a
    // large build reads: the block in use is checked here, a new one made
    // apart. Once the pool is full the room is over its last block.
    char16_t* Append(qsizetype length, PooledText& added)
    {
        // A full block takes no more, not even an empty text: its place
        // would not fit the place's bits.
        if (mBlocks.empty() || mUsed >= kBlockChars || mUsed + length > mBlocks.back().size) [[unlikely]]
            AddBlock(length);
        added = { quint32((mBlocks.size() - 1) << kBlockBits) | quint32(mUsed), quint32(length) };
        char16_t* to = mBlocks.back().chars + mUsed;
        mUsed += length;
        return to;
    }
    // Gives back the end of the text appended last, which took fewer code
    // units than the room asked for.
    void Shorten(PooledText& added, qsizetype length)
    {
        mUsed -= qsizetype(added.length) - length;
        added.length = quint32(length);
    }
    PooledText Add(QStringView text) { return Add({ text }); }
    QStringView View(PooledText text) const
    {
        return QStringView(mBlocks[text.at >> kBlockBits].chars + (text.at & (kBlockChars - 1)), text.length);
    }
    QString Text(PooledText text) const { return View(text).toString(); }
    // Asks for a text's memory ahead of reading it.
    void Prefetch(PooledText text) const { __builtin_prefetch(View(text).utf16()); }
    // Whether a text came when the pool held all the blocks its places can
    // name. That text and those after it are not kept (each is written over
    // the last block, which never ends up shorter than a place made before),
    // so the read that filled the pool must fail.
    bool Full() const { return mFull; }

    // The most blocks the pools made from now on take: tests lower it to
    // fill one with a few texts; 0 goes back to kMaxBlocks.
    static void SetBlockLimit(qsizetype blocks);

private:
    static constexpr qsizetype kFirstBlockChars = qsizetype(1) << 13;
    struct Block {
        char16_t* chars = nullptr;
        qsizetype size = 0;
    };
    void Free();
    void AddBlock(qsizetype length);

    std::vector<Block> mBlocks;
    qsizetype mUsed = 0; // of the last block
    qsizetype mMaxBlocks;
    bool mFull = false;
};

// The error number of a read whose texts do not fit in its TextPool, as
// running out of memory is numbered.
constexpr int kTreeTextsTooLarge = 7;

// The albums of the artists a build reads, kept compact: every album's id,
// title and picture key in one array, the texts in the rows' pool; each
// artist names its own run of them.
class AlbumRows {
public:
    void Reserve(qsizetype rows) { mRows.reserve(std::size_t(rows)); }
    void Append(qint64 id, PooledText title, PooledText titleUId) { mRows.push_back({ id, title, titleUId }); }
    // Puts the rows from `first` on in `order`, given as places after `first`.
    void Reorder(qsizetype first, const QList<qsizetype>& order)
    {
        QList<Row> moved;
        moved.reserve(order.size());
        for (qsizetype from : order)
            moved.append(mRows[std::size_t(first + from)]);
        std::copy(moved.cbegin(), moved.cend(), mRows.begin() + first);
    }
    qsizetype Size() const { return qsizetype(mRows.size()); }
    qint64 Id(qsizetype row) const { return mRows[std::size_t(row)].id; }
    PooledText Title(qsizetype row) const { return mRows[std::size_t(row)].title; }
    PooledText TitleUId(qsizetype row) const { return mRows[std::size_t(row)].titleUId; }
    // Asks for a row's memory ahead of reading it.
    void Prefetch(qsizetype row) const { __builtin_prefetch(&mRows[std::size_t(row)]); }

private:
    // One array of whole rows: a large collection's albums fill whole large
    // pages of it.
    struct Row {
        qint64 id;
        PooledText title;
        PooledText titleUId;
    };
    LargeArray<Row> mRows;
};

struct ArtistRow {
    qint64 id = 0;
    PooledText text;
    // Its albums: rows firstAlbum up to albumsEnd of the albums read with it
    // (a tree numbers its nodes in 32 bits).
    qint32 firstAlbum = 0;
    qint32 albumsEnd = 0;
};

struct CatalogRows {
    LargeArray<ArtistRow> artists;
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
// what to do about a damaged collection, or one whose texts the tree cannot
// hold.
Message CollectionReadError(const Error& error, const QString& routine);

} // namespace alv
