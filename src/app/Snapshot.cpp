#include "app/Snapshot.h"

namespace alv {

std::optional<Error> Snapshot::Read(const QSqlDatabase&, const QString&, const QVariantList&, Snapshot& snapshot)
{
    snapshot = Snapshot();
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
