#include "app/Snapshot.h"

#include "app/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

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
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query, sql, values))
        return error;
    const QSqlRecord record = query.record();
    Snapshot read;
    QVector<int> sources; // the statement's column of each kept one
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        if (!keep.isEmpty() && !keep.contains(name, Qt::CaseInsensitive))
            continue;
        read.mColumns.append(name);
        sources.append(i);
    }
    const int columns = int(read.mColumns.size());
    QVector<QVariant> above; // the row before, sharing its texts
    above.resize(columns);
    while (query.next()) {
        if ((read.mRowCount & (kChunkRows - 1)) == 0) {
            // A chunk grows as rows come; once one is full, the next gets
            // its whole size at once.
            if (!read.mChunks.isEmpty())
                read.mChunks.last().squeeze();
            read.mChunks.append(QVector<QVariant>());
            if (read.mChunks.size() > 1)
                read.mChunks.last().reserve(qsizetype(kChunkRows) * columns);
        }
        QVector<QVariant>& cells = read.mChunks.last();
        for (int c = 0; c < columns; ++c) {
            QVariant value = query.value(sources.at(c));
            QVariant& last = above[c];
            if (value.isNull()) {
                last = QVariant();
            } else if (value.typeId() != QMetaType::QString || last.typeId() != QMetaType::QString
                || *static_cast<const QString*>(last.constData())
                    != *static_cast<const QString*>(value.constData())) {
                last = std::move(value);
            }
            cells.append(last);
        }
        ++read.mRowCount;
    }
    if (auto error = ErrorAfterRows(query))
        return error;
    if (!read.mChunks.isEmpty())
        read.mChunks.last().squeeze();
    snapshot = std::move(read);
    return std::nullopt;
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
