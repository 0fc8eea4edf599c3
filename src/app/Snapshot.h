#pragma once

// A record source read once into memory: an exact row count, values by
// column name, and Null kept apart from the empty text.

#include "base/Error.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

namespace alv {

class Snapshot {
public:
    // Runs `sql` (with "?" placeholders bound to `values` in order) on `db`
    // and keeps every row; a failing statement or row read gives its error.
    [[nodiscard]] static std::optional<Error> Read(
        const QSqlDatabase& db, const QString& sql, const QVariantList& values, Snapshot& snapshot);

    int RowCount() const { return int(mRows.size()); }
    const QStringList& Columns() const { return mColumns; }
    // The column's index, -1 when the rows have no such column (names compared ignoring case).
    int ColumnIndex(const QString& name) const;
    // A null QVariant for Null.
    const QVariant& Value(int row, int column) const { return mRows.at(row).at(column); }
    QVariant Value(int row, const QString& column) const;

private:
    QStringList mColumns;
    QVector<QVector<QVariant>> mRows;
};

} // namespace alv
