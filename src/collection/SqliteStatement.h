#pragma once

// A statement read through SQLite's own interface on a collection's
// connection, for reads of many rows: each value is read where SQLite holds
// it, without a QVariant or a QString of its own. Forward-only.

#include "base/Error.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace alv {

class SqliteStatement {
public:
    explicit SqliteStatement(const QSqlDatabase& db);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Prepares `sql` with `values` bound to its "?" in order, as Exec binds
    // them (an empty text as "", only a null QVariant as Null).
    std::optional<Error> Prepare(const QString& sql, const QVariantList& values = {});
    // The next row: false at the end and when a row cannot be read, which
    // ErrorAfterRows tells apart.
    bool Next();
    std::optional<Error> ErrorAfterRows() const { return mError; }
    // The names of the prepared statement's columns, known before it runs.
    QStringList ColumnNames() const;

    bool IsNull(int column) const;
    qint64 Int64(int column) const;
    // The value as text, as Qt's driver reads it (a number in SQLite's own
    // form, Null as ""). Ask IsNull first where it matters: reading the text
    // may change what SQLite holds. Valid until the next row.
    QStringView Text(int column) const;
    // The value as SQLite holds text, UTF-8, for a reader that turns it into
    // text of its own; reading Text afterwards may end this view.
    QByteArrayView Utf8(int column) const;

private:
    Error LastError(int code) const;

    sqlite3* mConnection = nullptr;
    sqlite3_stmt* mStatement = nullptr;
    std::optional<Error> mError;
};

} // namespace alv
