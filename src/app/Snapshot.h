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
#include <string>
#include <vector>

class QSqlQuery;
struct sqlite3_stmt;

namespace alv {

class Snapshot;
struct SnapshotChunk;

// Reads a statement's rows into a snapshot one at a time, forward only, so a
// large source can be consumed while it is read. Qt's driver runs the
// statement; its rows come straight from SQLite, valued as the driver values
// them (whole numbers as qint64, Null apart from ""): the driver would make a
// value of every column of every row first, and a text of every text, where
// most repeat the row above.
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
    bool IsOpen() const { return mStatement != nullptr; }
    void Close();

private:
    // A kept column's value in the row before, which the next row shares
    // when it is the same text or whole number.
    struct Above {
        int type = -1; // SQLite's, -1 for none
        qint64 integer = 0;
        std::string bytes; // a text's UTF-8, as SQLite holds it
        QVariant value;
        quint32 index = 0; // among the values of the chunk it was last put in
    };
    quint32 ReadValue(int column, Above& above, SnapshotChunk& chunk);

    std::unique_ptr<QSqlQuery> mQuery;
    sqlite3_stmt* mStatement = nullptr; // the query's, stepped here
    bool mPending = false; // a row the driver stepped to, still to be taken
    QVector<int> mSources; // the statement's column of each kept one
    std::vector<Above> mAbove;
};

// A run of rows: each cell the index of its value, a value kept once for
// the cells alike down a column.
struct SnapshotChunk {
    std::vector<quint32> cells; // row after row
    std::vector<QVariant> values;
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
        const Chunk& chunk = mChunks.at(row >> kChunkShift);
        return chunk.values[chunk.cells[std::size_t(row & (kChunkRows - 1)) * std::size_t(mColumns.size())
            + std::size_t(column)]];
    }
    QVariant Value(int row, const QString& column) const;
    // Gives back the rows before `row` (whole chunks of them): a reader of
    // the rows in order no longer needs those behind it.
    void DropBefore(int row);
    // Appends row `row` of `from`, which has the same columns.
    void AppendRow(const Snapshot& from, int row);

private:
    friend class SnapshotReader;
    using Chunk = SnapshotChunk;

    // The chunk the next row is appended to.
    Chunk& NextRowChunk();
    void SqueezeLast();

    static constexpr int kChunkShift = 12;
    static constexpr int kChunkRows = 1 << kChunkShift;

    QStringList mColumns;
    // Row after row, in chunks of kChunkRows rows so a large source never
    // needs one huge block copied as it grows. A value equal to the one
    // above it in its column is held once, so the album columns repeated on
    // every track row take a cell's index each, and no value of their own.
    QVector<Chunk> mChunks;
    int mRowCount = 0;
};

} // namespace alv
