#include "app/Snapshot.h"

#include "app/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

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
    const QSqlRecord record = query->record();
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        if (!keep.isEmpty() && !keep.contains(name, Qt::CaseInsensitive))
            continue;
        snapshot.mColumns.append(name);
        mSources.append(i);
    }
    mAbove.resize(mSources.size());
    mQuery = std::move(query);
    return std::nullopt;
}

void SnapshotReader::Close()
{
    mQuery.reset();
    mSources.clear();
    mAbove.clear();
}

std::optional<Error> SnapshotReader::ReadRow(Snapshot& snapshot, bool& read)
{
    read = false;
    if (!mQuery)
        return std::nullopt;
    if (!mQuery->next()) {
        std::optional<Error> error = ErrorAfterRows(*mQuery);
        if (!snapshot.mChunks.isEmpty())
            snapshot.mChunks.last().squeeze();
        Close();
        return error;
    }
    const int columns = int(mSources.size());
    QVector<QVariant>& cells = snapshot.NextRowCells();
    for (int c = 0; c < columns; ++c) {
        QVariant value = mQuery->value(mSources.at(c));
        QVariant& last = mAbove[c];
        // A text equal to the one above it shares that one's storage, so
        // the album columns repeated on every track row are held once.
        if (value.isNull()) {
            last = QVariant();
        } else if (value.typeId() != QMetaType::QString || last.typeId() != QMetaType::QString
            || *static_cast<const QString*>(last.constData())
                != *static_cast<const QString*>(value.constData())) {
            last = std::move(value);
        }
        cells.append(last);
    }
    ++snapshot.mRowCount;
    read = true;
    return std::nullopt;
}

QVector<QVariant>& Snapshot::NextRowCells()
{
    if ((mRowCount & (kChunkRows - 1)) == 0) {
        // A chunk grows as rows come; once one is full, the next gets its
        // whole size at once.
        if (!mChunks.isEmpty())
            mChunks.last().squeeze();
        const bool first = mChunks.isEmpty();
        mChunks.append(QVector<QVariant>());
        if (!first)
            mChunks.last().reserve(qsizetype(kChunkRows) * mColumns.size());
    }
    return mChunks.last();
}

void Snapshot::AppendRow(const Snapshot& from, int row)
{
    const qsizetype columns = mColumns.size();
    QVector<QVariant>& cells = NextRowCells();
    const QVector<QVariant>& chunk = from.mChunks.at(row >> kChunkShift);
    const qsizetype at = qsizetype(row & (kChunkRows - 1)) * columns;
    for (qsizetype c = 0; c < columns; ++c)
        cells.append(chunk.at(at + c));
    ++mRowCount;
}

void Snapshot::DropBefore(int row)
{
    const int chunks = std::min(int(mChunks.size()) - 1, row >> kChunkShift);
    for (int i = chunks - 1; i >= 0 && !mChunks.at(i).isEmpty(); --i)
        mChunks[i] = QVector<QVariant>();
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
