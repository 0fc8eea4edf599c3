#pragma once

// A record source read once into memory: an exact row count, values by
// column name, and Null kept apart from the empty text.

#include "base/Error.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

class QSqlQuery;

namespace alv {

class Snapshot;

// Reads a statement's rows into a snapshot one at a time, forward only, so a
// large source can be consumed while it is read.
class SnapshotReader {
public:
    SnapshotReader();
    ~SnapshotReader();
    SnapshotReader(SnapshotReader&&) noexcept;
    SnapshotReader& operator=(SnapshotReader&&) noexcept;

    // Runs `sql` on `db` and gives `snapshot` the columns named in `keep`
    // (all when empty) and no rows.
    [[nodiscard]] std::optional<Error> Open(const QSqlDatabase& db, const QString& sql,
        const QVariantList& values, const QStringList& keep, Snapshot& snapshot);
    // Appends the next row; `read` false at the end of the rows.
    [[nodiscard]] std::optional<Error> ReadRow(Snapshot& snapshot, bool& read);
    bool IsOpen() const { return mQuery != nullptr; }
    void Close();

private:
    std::unique_ptr<QSqlQuery> mQuery;
    QVector<int> mSources; // the statement's column of each kept one
    QVector<QVariant> mAbove; // the row before, sharing its texts
};

class Snapshot {
public:
    // Runs `sql` (with "?" placeholders bound to `values` in order) on `db`
    // and keeps every row; a failing statement or row read gives its error.
    [[nodiscard]] static std::optional<Error> Read(
        const QSqlDatabase& db, const QString& sql, const QVariantList& values, Snapshot& snapshot);
    // The same, keeping only the columns named in `keep` (ignoring case) of
    // all the statement gives: a report holds just what its layout prints.
    [[nodiscard]] static std::optional<Error> Read(const QSqlDatabase& db, const QString& sql,
        const QVariantList& values, const QStringList& keep, Snapshot& snapshot);

    int RowCount() const { return mRowCount; }
    const QStringList& Columns() const { return mColumns; }
    // The column's index, -1 when the rows have no such column (names compared ignoring case).
    int ColumnIndex(const QString& name) const;
    // A null QVariant for Null.
    const QVariant& Value(int row, int column) const
    {
        return mChunks.at(row >> kChunkShift).at(qsizetype(row & (kChunkRows - 1)) * mColumns.size() + column);
    }
    QVariant Value(int row, const QString& column) const;
    // Gives back the rows before `row` (whole chunks of them): a reader of
    // the rows in order no longer needs those behind it.
    void DropBefore(int row);
    // Appends row `row` of `from`, which has the same columns.
    void AppendRow(const Snapshot& from, int row);

private:
    friend class SnapshotReader;

    // The cells the next row is appended to.
    QVector<QVariant>& NextRowCells();

    static constexpr int kChunkShift = 12;
    static constexpr int kChunkRows = 1 << kChunkShift;

    QStringList mColumns;
    // Row after row, in chunks of kChunkRows rows so a large source never
    // needs one huge block copied as it grows. A text equal to the one above
    // it in its column shares that one's storage, so the album columns
    // repeated on every track row are held once.
    QVector<QVector<QVariant>> mChunks;
    int mRowCount = 0;
};

} // namespace alv
