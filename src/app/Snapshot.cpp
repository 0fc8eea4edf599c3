#include "app/Snapshot.h"

#include "app/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace alv {

std::optional<Error> Snapshot::Read(
    const QSqlDatabase& db, const QString& sql, const QVariantList& values, Snapshot& snapshot)
{
    return Read(db, sql, values, QStringList(), snapshot);
}

std::optional<Error> Snapshot::Read(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
    const QStringList& keep, Snapshot& snapshot)
{
    snapshot = Snapshot();
    Snapshot read;
    SnapshotReader reader;
    if (auto error = reader.Open(db, sql, values, keep, read))
        return error;
    bool more = true;
    while (more)
        if (auto error = reader.ReadRow(read, more))
            return error;
    snapshot = std::move(read);
    return std::nullopt;
}

namespace {

bool IsAscii(const char* bytes, int size)
{
    for (int i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

// The statement Qt's driver runs for `query`; null once the driver has
// finalized it (the connection closed under the read).
sqlite3_stmt* StatementOf(const QSqlQuery& query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// Whether two values are one: the same text's storage, the same whole
// number, or both Null.
bool IsSame(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QString: {
        const auto* x = static_cast<const QString*>(a.constData());
        const auto* y = static_cast<const QString*>(b.constData());
        return x->constData() == y->constData() && x->size() == y->size();
    }
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(a.constData()) == *static_cast<const qlonglong*>(b.constData());
    case QMetaType::UnknownType:
        return true;
    default:
        return false;
    }
}

} // namespace

SnapshotReader::SnapshotReader() = default;
SnapshotReader::~SnapshotReader() = default;
SnapshotReader::SnapshotReader(SnapshotReader&&) noexcept = default;
SnapshotReader& SnapshotReader::operator=(SnapshotReader&&) noexcept = default;

std::optional<Error> SnapshotReader::Open(const QSqlDatabase& db, const QString& sql,
    const QVariantList& values, const QStringList& keep, Snapshot& snapshot)
{
    Close();
    snapshot = Snapshot();
    auto query = std::make_unique<QSqlQuery>(db);
    query->setForwardOnly(true);
    if (auto error = Exec(*query, sql, values))
        return error;
    sqlite3_stmt* statement = StatementOf(*query);
    if (!statement)
        return Error { DbError::Failed, QStringLiteral("The collection's statement cannot be read.") };
    const QSqlRecord record = query->record();
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        if (!keep.isEmpty() && !keep.contains(name, Qt::CaseInsensitive))
            continue;
        snapshot.mColumns.append(name);
        mSources.append(i);
    }
    mAbove.resize(std::size_t(mSources.size()));
    // The driver has stepped to the first row already; it reset the
    // statement when there was none.
    mPending = sqlite3_stmt_busy(statement) != 0;
    mStatement = statement;
    mQuery = std::move(query);
    return std::nullopt;
}

void SnapshotReader::Close()
{
    mQuery.reset();
    mStatement = nullptr;
    mPending = false;
    mSources.clear();
    mAbove.clear();
}

quint32 SnapshotReader::ReadValue(int column, Above& above, SnapshotChunk& chunk)
{
    const auto add = [&](QVariant value) {
        above.value = value;
        above.index = quint32(chunk.values.size());
        chunk.values.push_back(std::move(value));
        return above.index;
    };
    // The value above where this chunk holds it; the row above may be in
    // another chunk, or another snapshot, than this row.
    const auto same = [&] {
        if (above.index < chunk.values.size() && IsSame(chunk.values[above.index], above.value))
            return above.index;
        return add(above.value);
    };
    const int type = sqlite3_column_type(mStatement, column);
    switch (type) {
    case SQLITE_NULL:
        if (above.type == SQLITE_NULL)
            return same();
        above.type = type;
        return add(QVariant());
    case SQLITE_INTEGER: {
        const qint64 number = sqlite3_column_int64(mStatement, column);
        if (above.type == SQLITE_INTEGER && above.integer == number)
            return same();
        above.type = type;
        above.integer = number;
        return add(QVariant(number));
    }
    case SQLITE_FLOAT:
        above.type = type;
        return add(QVariant(sqlite3_column_double(mStatement, column)));
    case SQLITE_BLOB:
        above.type = type;
        return add(QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(mStatement, column)),
            sqlite3_column_bytes(mStatement, column))));
    default: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(mStatement, column));
        const int size = sqlite3_column_bytes(mStatement, column);
        // A text equal to the one above it shares that one's storage, so
        // the album columns repeated on every track row are held once.
        if (above.type == SQLITE_TEXT && above.bytes.size() == std::size_t(size)
            && std::memcmp(above.bytes.data(), bytes, std::size_t(size)) == 0)
            return same();
        above.type = SQLITE_TEXT;
        above.bytes.assign(bytes, std::size_t(size));
        if (IsAscii(bytes, size))
            return add(QVariant(QString::fromLatin1(bytes, size)));
        // As the driver reads it: SQLite's own UTF-16.
        const auto* wide = static_cast<const QChar*>(sqlite3_column_text16(mStatement, column));
        return add(QVariant(QString(wide, sqlite3_column_bytes16(mStatement, column) / 2)));
    }
    }
}

std::optional<Error> SnapshotReader::ReadRow(Snapshot& snapshot, bool& read)
{
    read = false;
    if (!mQuery)
        return std::nullopt;
    if (StatementOf(*mQuery) != mStatement) {
        // The collection closed under the read and finalized the statement:
        // the rows are cut short, which must not pass for their end.
        snapshot.SqueezeLast();
        Close();
        return Error { SQLITE_ABORT, QStringLiteral("The collection was closed while its rows were read.") };
    }
    int step = SQLITE_ROW;
    if (!mPending) {
        step = sqlite3_step(mStatement);
    }
    mPending = false;
    if (step != SQLITE_ROW) {
        std::optional<Error> error;
        if (step != SQLITE_DONE) // as the driver tells a row it cannot read
            error = Error { step, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(mStatement))) };
        snapshot.SqueezeLast();
        Close();
        return error;
    }
    SnapshotChunk& chunk = snapshot.NextRowChunk();
    const int columns = int(mSources.size());
    for (int c = 0; c < columns; ++c)
        chunk.cells.push_back(ReadValue(mSources.at(c), mAbove[std::size_t(c)], chunk));
    ++snapshot.mRowCount;
    read = true;
    return std::nullopt;
}

SnapshotChunk& Snapshot::NextRowChunk()
{
    if ((mRowCount & (kChunkRows - 1)) == 0) {
        // A chunk grows as rows come; once one is full, the next gets room
        // for all its rows at once.
        // Room for as many values as the chunk before took, which a like run
        // of rows mostly needs: they are then not moved as they come.
        SqueezeLast();
        const std::size_t values = mChunks.isEmpty() ? 0 : mChunks.last().values.size();
        const bool first = mChunks.isEmpty();
        mChunks.append(Chunk());
        if (!first) {
            mChunks.last().cells.reserve(std::size_t(kChunkRows) * std::size_t(mColumns.size()));
            mChunks.last().values.reserve(values + values / 8);
        }
    }
    return mChunks.last();
}

void Snapshot::SqueezeLast()
{
    if (mChunks.isEmpty())
        return;
    // Only where much is spare: a chunk sized from the one before mostly fits.
    Chunk& last = mChunks.last();
    if (last.cells.capacity() > last.cells.size() + last.cells.size() / 4)
        last.cells.shrink_to_fit();
    if (last.values.capacity() > last.values.size() + last.values.size() / 4)
        last.values.shrink_to_fit();
}

void Snapshot::AppendRow(const Snapshot& from, int row)
{
    const std::size_t columns = std::size_t(mColumns.size());
    const bool fresh = (mRowCount & (kChunkRows - 1)) == 0;
    Chunk& chunk = NextRowChunk();
    const Chunk& source = from.mChunks.at(row >> kChunkShift);
    const std::size_t at = std::size_t(row & (kChunkRows - 1)) * columns;
    const std::size_t above = chunk.cells.size() - (fresh ? 0 : columns);
    for (std::size_t c = 0; c < columns; ++c) {
        const QVariant& value = source.values[source.cells[at + c]];
        // A value the row above holds as well is held once.
        if (!fresh) {
            const quint32 index = chunk.cells[above + c];
            if (IsSame(chunk.values[index], value)) {
                chunk.cells.push_back(index);
                continue;
            }
        }
        chunk.cells.push_back(quint32(chunk.values.size()));
        chunk.values.push_back(value);
    }
    ++mRowCount;
}

void Snapshot::DropBefore(int row)
{
    const int chunks = std::min(int(mChunks.size()) - 1, row >> kChunkShift);
    for (int i = chunks - 1; i >= 0 && !mChunks.at(i).cells.empty(); --i)
        mChunks[i] = Chunk();
}

int Snapshot::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < mColumns.size(); ++i)
        if (mColumns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Snapshot::Value(int row, const QString& column) const
{
    const int index = ColumnIndex(column);
    return index < 0 ? QVariant() : Value(row, index);
}

} // namespace alv
