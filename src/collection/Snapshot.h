#pragma once

// A record source read once into memory: an exact row count, values by
// column name, and Null kept apart from the empty text.

#include "base/Error.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QStringList>
#include <QStringView>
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

// One value of the rows as SQLite gives it, without a QVariant: Null, a
// whole number, a real number, a text or bytes. A text or bytes lie in the
// snapshot, valid until more rows are read into it or its rows are dropped.
struct SnapshotCell {
    enum class Type : quint8 { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    QStringView text; // a text's characters
    QByteArrayView bytes; // a blob's

    bool IsNull() const { return type == Type::Null; }
    bool IsNumber() const { return type == Type::Integer || type == Type::Real; }
    double Number() const { return type == Type::Integer ? double(integer) : real; }
    // The value as Qt's driver gives it: whole numbers as qint64, Null as a
    // null QVariant.
    QVariant ToVariant() const;
    // A driver's value read as a cell; its text or bytes stay in `value`.
    static SnapshotCell Of(const QVariant& value);
    // Whether the two are equal as their QVariants are.
    bool Equals(const SnapshotCell& other) const;
};

// Reads a statement's rows into a snapshot one at a time, forward only, so a
// large source can be consumed while it is read. Qt's driver runs the
// statement; its rows come straight from SQLite, typed as SQLite gives them
// (whole numbers apart from real ones, Null apart from "") and held as they
// come, with no QVariant or QString of their own: the driver would make a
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
    // when it is the same text or whole number in the same chunk.
    struct Above {
        int type = -1; // SQLite's, -1 for none
        qint64 integer = 0;
        std::string bytes; // a text's UTF-8, as SQLite holds it
        quint64 chunk = 0; // the serial of the chunk it was last put in
        quint32 index = 0; // among that chunk's values
    };
    quint32 ReadValue(int column, Above& above, SnapshotChunk& chunk);

    std::unique_ptr<QSqlQuery> mQuery;
    sqlite3_stmt* mStatement = nullptr; // the query's, stepped here
    QMetaType mHandleType; // of the query's handle to its statement
    bool mPending = false; // a row the driver stepped to, still to be taken
    QVector<int> mSources; // the statement's column of each kept one
    std::vector<Above> mAbove;
};

// A value as a chunk holds it: a number in place, a text's or blob's place
// in the chunk's characters.
struct SnapshotValue {
    SnapshotCell::Type type = SnapshotCell::Type::Null;
    quint32 size = 0; // a text's characters, a blob's bytes
    union {
        qint64 integer = 0;
        double real;
        quint64 at; // in the chunk's characters
    };
};

// A run of rows: each cell the index of its value, a value kept once for
// the cells alike down a column. The texts and blobs of its values lie end
// to end in one block, so a row's values take no allocation of their own.
struct SnapshotChunk {
    std::vector<quint32> cells; // row after row
    std::vector<SnapshotValue> values;
    std::vector<char16_t> chars;

    // Tells this chunk from every other, a copy of it too: a reader shares
    // a value with the row above only in the chunk that holds it.
    quint64 serial = NewSerial();

    SnapshotChunk() = default;
    SnapshotChunk(const SnapshotChunk& other) : cells(other.cells), values(other.values), chars(other.chars)
    {
    }
    SnapshotChunk& operator=(const SnapshotChunk& other)
    {
        cells = other.cells;
        values = other.values;
        chars = other.chars;
        serial = NewSerial();
        return *this;
    }
    SnapshotChunk(SnapshotChunk&&) noexcept = default;
    SnapshotChunk& operator=(SnapshotChunk&&) noexcept = default;
    static quint64 NewSerial();

    quint32 AddValue(const SnapshotChunk& from, const SnapshotValue& value);
    // Whether value `a` of this chunk and value `b` of `other` are alike.
    bool Same(quint32 a, const SnapshotChunk& other, quint32 b) const;
    SnapshotCell Cell(const SnapshotValue& value) const
    {
        SnapshotCell cell;
        cell.type = value.type;
        switch (value.type) {
        case SnapshotCell::Type::Integer:
            cell.integer = value.integer;
            break;
        case SnapshotCell::Type::Real:
            cell.real = value.real;
            break;
        case SnapshotCell::Type::Text:
            cell.text = QStringView(chars.data() + value.at, qsizetype(value.size));
            break;
        case SnapshotCell::Type::Blob:
            cell.bytes = QByteArrayView(
                reinterpret_cast<const char*>(chars.data() + value.at), qsizetype(value.size));
            break;
        case SnapshotCell::Type::Null:
            break;
        }
        return cell;
    }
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
    // The value, read in place.
    SnapshotCell Cell(int row, int column) const
    {
        const Chunk& chunk = mChunks.at(row >> kChunkShift);
        return chunk.Cell(
            chunk.values[chunk.cells[std::size_t(row & (kChunkRows - 1)) * std::size_t(mColumns.size())
                + std::size_t(column)]]);
    }
    // Whether the two rows hold the very same value in the column: a value
    // equal to the one above it is held once, so rows alike in a column mostly
    // share it. False says nothing: equal values may still be held apart.
    bool SameValue(int a, int b, int column) const
    {
        if ((a >> kChunkShift) != (b >> kChunkShift))
            return false;
        const Chunk& chunk = mChunks.at(a >> kChunkShift);
        const std::size_t columns = std::size_t(mColumns.size());
        return chunk.cells[std::size_t(a & (kChunkRows - 1)) * columns + std::size_t(column)]
            == chunk.cells[std::size_t(b & (kChunkRows - 1)) * columns + std::size_t(column)];
    }
    // As the driver gives it; a null QVariant for Null.
    QVariant Value(int row, int column) const { return Cell(row, column).ToVariant(); }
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
