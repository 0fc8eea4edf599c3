#pragma once

// Every album of the collection joined with its artist, as one editable table
// for the album table maintenance window. The model works on the collection's
// own connection and reads lazily, so it opens as quickly on 50,000 albums as
// on 50: a re-query reads only the keys of all rows in the chosen order; the
// cells are read in blocks of rows as a view asks for them and kept in a
// bounded cache. Changes are held for one row at a time and written when the
// cursor leaves that row (or on SubmitPending): the artist's columns to
// tblArtists by ArtistID, the album's to tblAlbums by AlbumID, in one
// transaction. A written row shows its new values at once; the other rows of
// the same artist show a new artist name or sort name after the next re-query.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <memory>
#include <optional>

namespace alv {

// The grid's columns, numbered as it shows them.
namespace AlbumGridColumn {
enum : int {
    ArtistName = 0,
    Title,
    Slot,
    Location,
    MediaType,
    Rating,
    Year,
    Price,
    Quantity,
    Label,
    CatalogNumber,
    Condition,
    NumberInSet,
    TotalInSet,
    Date,
    UserField1Desc,
    UserField1,
    UserField2Desc,
    UserField2,
    SortName,
    ArtistAlbum,
    Conductor,
    Composer,
    Count
};
} // namespace AlbumGridColumn

// The orders the window offers, in the order of its option buttons.
enum class AlbumGridOrder { Slot, Location, Year, Label, MediaType, Rating, Artist, CatalogNumber };

// The ORDER BY list of an order: its own column, then the artist (by sort
// name, then id, as the tree lists artists) and the album's title.
QString AlbumGridOrderBy(AlbumGridOrder order);

// A column's caption ("Price    " keeps its four trailing blanks).
QString AlbumGridCaption(int column);

// "The " when the artist has it, the artist, "/" and the title.
QString ArtistAlbumText(const QString& the, const QString& artist, const QString& title);

// Checks the text typed into a cell before the change is accepted. Returns the
// message that refuses it, or none; an accepted text may be changed (the sort
// name is lower-cased). Slot takes at most 20 characters; Location and
// MediaType must be in their lists (letter case ignored); Rating is empty or
// one to five stars; the number and date columns take what ReadNumber and
// ReadDate read, or an empty text for Null; other text columns take at most
// their field's width.
std::optional<Message> CheckAlbumGridCell(const QSqlDatabase& db, int column, QString& text);

class AlbumGrid : public QAbstractTableModel {
    Q_OBJECT

public:
    // Rows read per block, and blocks kept.
    static constexpr int kBlockRows = 128;
    static constexpr int kCachedBlocks = 48;

    explicit AlbumGrid(const QSqlDatabase& db, QObject* parent = nullptr);
    ~AlbumGrid() override;

    // Writes a pending row, then reads the keys of every album in `order`.
    // A row that cannot be written stays pending and nothing is read again.
    [[nodiscard]] std::optional<Error> Requery(AlbumGridOrder order);
    AlbumGridOrder Order() const { return mOrder; }

    // Writes the pending row's changes, if any. On failure nothing is lost:
    // the row stays pending, showing what was typed, and the error is returned.
    [[nodiscard]] std::optional<Error> SubmitPending();
    // Drops the pending change of one cell, or of the whole pending row.
    void RevertCell(const QModelIndex& index);
    void RevertPending();
    bool HasPending() const { return mPendingRow >= 0; }
    int PendingRow() const { return mPendingRow; }

    // An artist name or album title was changed since the flag was cleared.
    bool NamesChanged() const { return mNamesChanged; }
    void ClearNamesChanged() { mNamesChanged = false; }

    qint64 AlbumIdAt(int row) const;
    qint64 ArtistIdAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes an accepted cell text (checked with CheckAlbumGridCell) into the
    // pending row. A change on another row writes the pending one first, and
    // is refused when that write fails.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The error of the last read or write that failed (for the window to report).
    std::optional<Error> LastError() const { return mLastError; }

signals:
    // A pending row could not be written when the cursor left it.
    void RowWriteFailed(const alv::Error& error);

private:
    struct Row;
    struct Block;

    const Row* RowAt(int row) const;
    std::optional<Error> ReadBlock(int block) const;
    void Release(const QString& connectionName);
    void UpdateCachedRow(int row, const QHash<int, QVariant>& values);

    QSqlDatabase mDb;
    AlbumGridOrder mOrder = AlbumGridOrder::Artist;
    QList<qint64> mAlbumIds;
    QList<qint64> mArtistIds;
    mutable QHash<int, std::shared_ptr<Block>> mBlocks;
    mutable QList<int> mBlockUse; // least recently used first
    mutable std::optional<QSqlQuery> mBlockQuery;
    mutable std::optional<Error> mLastError;
    int mPendingRow = -1;
    QHash<int, QVariant> mPending; // column -> value to store
    bool mNamesChanged = false;
};

} // namespace alv
