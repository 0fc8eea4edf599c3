#include "collection/Snapshot.h"

#include "collection/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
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

// The statement Qt's driver runs for `query`; null once the driver has
// finalized it (the connection closed under the read). `type` keeps the
// handle's type once known: asked before every row, it is then not looked
// up by name again.
sqlite3_stmt* StatementOf(const QSqlQuery& query, QMetaType& type)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!type.isValid()) {
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
            return nullptr;
        type = handle.metaType();
    } else if (handle.metaType() != type) {
        return nullptr;
    }
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// Whether every byte is below 0x80, eight at a time.
bool IsAscii(const unsigned char* bytes, std::size_t size)
{
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        high |= word;
    }
    for (; i < size; ++i)
        high |= bytes[i];
    return (high & 0x8080808080808080ULL) == 0;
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
    mHandleType = QMetaType();
    sqlite3_stmt* statement = StatementOf(*query, mHandleType);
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
    // The value above, when this chunk holds it: the row above may be in
    // another chunk, or another snapshot, than this row.
    const bool aboveHere = above.chunk == chunk.serial && above.index < chunk.values.size();
    const auto add = [&](const SnapshotValue& value) {
        above.chunk = chunk.serial;
        above.index = quint32(chunk.values.size());
        chunk.values.push_back(value);
        return above.index;
    };
    SnapshotValue value;
    const int type = sqlite3_column_type(mStatement, column);
    switch (type) {
    case SQLITE_NULL:
        if (above.type == SQLITE_NULL && aboveHere)
            return above.index;
        above.type = type;
        value.type = SnapshotCell::Type::Null;
        return add(value);
    case SQLITE_INTEGER: {
        const qint64 number = sqlite3_column_int64(mStatement, column);
        if (above.type == SQLITE_INTEGER && above.integer == number && aboveHere)
            return above.index;
        above.type = type;
        above.integer = number;
        value.type = SnapshotCell::Type::Integer;
        value.integer = number;
        return add(value);
    }
    case SQLITE_FLOAT:
        above.type = type;
        value.type = SnapshotCell::Type::Real;
        value.real = sqlite3_column_double(mStatement, column);
        return add(value);
    case SQLITE_BLOB: {
        above.type = type;
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(mStatement, column));
        const int size = sqlite3_column_bytes(mStatement, column);
        value.type = SnapshotCell::Type::Blob;
        value.size = quint32(size);
        value.at = chunk.chars.size();
        chunk.chars.resize(chunk.chars.size() + (std::size_t(size) + 1) / 2);
        if (size > 0)
            std::memcpy(chunk.chars.data() + value.at, bytes, std::size_t(size));
        return add(value);
    }
    default: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(mStatement, column));
        const int size = sqlite3_column_bytes(mStatement, column);
        // A text equal to the one above it is held once, so the album
        // columns repeated on every track row take no room of their own.
        const bool same = above.type == SQLITE_TEXT && above.bytes.size() == std::size_t(size)
            && std::memcmp(above.bytes.data(), bytes, std::size_t(size)) == 0;
        if (same && aboveHere)
            return above.index;
        if (!same) {
            above.type = SQLITE_TEXT;
            above.bytes.assign(bytes, std::size_t(size));
        }
        value.type = SnapshotCell::Type::Text;
        value.at = chunk.chars.size();
        // Most texts are ASCII all through: each byte is then its character.
        const auto* ascii = reinterpret_cast<const unsigned char*>(bytes);
        if (IsAscii(ascii, std::size_t(size))) {
            chunk.chars.insert(chunk.chars.end(), ascii, ascii + size);
            value.size = quint32(size);
        } else {
            // As the driver reads it: SQLite's own UTF-16.
            const auto* wide = static_cast<const char16_t*>(sqlite3_column_text16(mStatement, column));
            const std::size_t length = std::size_t(sqlite3_column_bytes16(mStatement, column)) / 2;
            value.size = quint32(length);
            chunk.chars.insert(chunk.chars.end(), wide, wide + length);
        }
        return add(value);
    }
    }
}

std::optional<Error> SnapshotReader::ReadRow(Snapshot& snapshot, bool& read)
{
    read = false;
    if (!mQuery)
        return std::nullopt;
    if (StatementOf(*mQuery, mHandleType) != mStatement) {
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
        // for all its rows at once, and for as many values and characters
        // as the chunk before took, which a like run of rows mostly needs:
        // they are then not moved as they come.
        SqueezeLast();
        const bool first = mChunks.isEmpty();
        const std::size_t values = first ? 0 : mChunks.last().values.size();
        const std::size_t chars = first ? 0 : mChunks.last().chars.size();
        mChunks.append(Chunk());
        if (!first) {
            Chunk& chunk = mChunks.last();
            chunk.cells.reserve(std::size_t(kChunkRows) * std::size_t(mColumns.size()));
            chunk.values.reserve(values + values / 8);
            chunk.chars.reserve(chars + chars / 8);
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
    const auto squeeze = [](auto& items) {
        if (items.capacity() > items.size() + items.size() / 4)
            items.shrink_to_fit();
    };
    squeeze(last.cells);
    squeeze(last.values);
    squeeze(last.chars);
}

quint64 SnapshotChunk::NewSerial()
{
    static std::atomic<quint64> last { 0 };
    return ++last;
}

QVariant SnapshotCell::ToVariant() const
{
    switch (type) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QVariant(integer);
    case Type::Real:
        return QVariant(real);
    case Type::Text:
        return QVariant(text.isEmpty() ? QStringLiteral("") : text.toString());
    case Type::Blob:
        return QVariant(bytes.toByteArray());
    }
    return {};
}

SnapshotCell SnapshotCell::Of(const QVariant& value)
{
    SnapshotCell cell;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::LongLong:
        cell.type = Type::Integer;
        cell.integer = *static_cast<const qlonglong*>(value.constData());
        break;
    case QMetaType::Double:
        cell.type = Type::Real;
        cell.real = *static_cast<const double*>(value.constData());
        break;
    case QMetaType::QString:
        cell.type = Type::Text;
        cell.text = *static_cast<const QString*>(value.constData());
        break;
    case QMetaType::QByteArray:
        cell.type = Type::Blob;
        cell.bytes = *static_cast<const QByteArray*>(value.constData());
        break;
    default:
        break; // not a kind of value the rows hold
    }
    return cell;
}

bool SnapshotCell::Equals(const SnapshotCell& other) const
{
    if (IsNumber() && other.IsNumber())
        return type == other.type && type == Type::Integer ? integer == other.integer
                                                           : Number() == other.Number();
    if (type != other.type)
        return false;
    switch (type) {
    case Type::Null:
        return true;
    case Type::Text:
        return text == other.text;
    case Type::Blob:
        return bytes == other.bytes;
    default:
        return false;
    }
}

quint32 SnapshotChunk::AddValue(const SnapshotChunk& from, const SnapshotValue& value)
{
    SnapshotValue copy = value;
    if (value.type == SnapshotCell::Type::Text || value.type == SnapshotCell::Type::Blob) {
        const std::size_t length
            = value.type == SnapshotCell::Type::Text ? value.size : (std::size_t(value.size) + 1) / 2;
        copy.at = chars.size();
        chars.insert(chars.end(), from.chars.begin() + std::ptrdiff_t(value.at),
            from.chars.begin() + std::ptrdiff_t(value.at + length));
    }
    values.push_back(copy);
    return quint32(values.size() - 1);
}

bool SnapshotChunk::Same(quint32 a, const SnapshotChunk& other, quint32 b) const
{
    const SnapshotValue& x = values[a];
    const SnapshotValue& y = other.values[b];
    if (x.type != y.type)
        return false;
    switch (x.type) {
    case SnapshotCell::Type::Null:
        return true;
    case SnapshotCell::Type::Integer:
        return x.integer == y.integer;
    case SnapshotCell::Type::Text:
        return Cell(x).text == other.Cell(y).text;
    default:
        return false;
    }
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
        const quint32 index = source.cells[at + c];
        // A value the row above holds as well is held once.
        if (!fresh && chunk.Same(chunk.cells[above + c], source, index)) {
            chunk.cells.push_back(chunk.cells[above + c]);
            continue;
        }
        chunk.cells.push_back(chunk.AddValue(source, source.values[index]));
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
