/*
 * Runs SQL on the raw connection taken from Qt's SQLite driver. The constructor fetches that
 * connection, Prepare compiles the text and binds its values, then Next steps to a row whose
 * columns the getters read. Prepare hands its error back directly, while a failure during stepping
 * is kept until the next Prepare. The connection stays the driver's but the statement belongs to
 * the object, so the object must go before the connection closes.
 */
#include "collection/SqliteStatement.h"

#include "collection/Database.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace alv {

namespace {

sqlite3* ConnectionOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Another database's driver gives a handle of another type, which the cast below would
    // misread. The variant stores the pointer itself, so its data is the address of a sqlite3* and
    // is dereferenced once.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

int BindText(sqlite3_stmt* statement, int place, const QString& text)
{
    // An empty text stays "", never Null.
    static const char16_t kEmpty[] = u"";
    const void* chars
        = text.isNull() ? static_cast<const void*>(kEmpty) : static_cast<const void*>(text.constData());
    // The length is in bytes, two per UTF-16 unit, so "abc" gives 6. SQLITE_TRANSIENT makes SQLite
    // copy the characters, as the text may be a temporary of Bind.
    return sqlite3_bind_text16(statement, place, chars, static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
}

int Bind(sqlite3_stmt* statement, int place, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, place);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, place, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, place, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // A null array becomes Null, an empty one that is not null a blob of length 0.
        return bytes.isNull() ? sqlite3_bind_null(statement, place)
                              : sqlite3_bind_blob(statement, place, bytes.constData(),
                                  static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    default:
        return BindText(statement, place, value.toString());
    }
}

} // namespace

SqliteStatement::SqliteStatement(const QSqlDatabase& db) : mConnection(ConnectionOf(db)) { }

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(mStatement);
}

Error SqliteStatement::LastError(int code) const
{
    const auto* message = static_cast<const char16_t*>(sqlite3_errmsg16(mConnection));
    return Error { code != SQLITE_OK ? code : DbError::Failed,
        message ? QString::fromUtf16(message) : QString() };
}

std::optional<Error> SqliteStatement::Prepare(const QString& sql, const QVariantList& values)
{
    sqlite3_finalize(mStatement);
    // Cleared at once, or an early return below would leave the destructor a finalized statement
    // to finalize again.
    mStatement = nullptr;
    mError.reset();
    if (!mConnection)
        return Error { DbError::Failed, QStringLiteral("The collection is not open.") };
    const int prepared = sqlite3_prepare16_v2(
        mConnection, sql.utf16(), static_cast<int>(sql.size() * 2), &mStatement, nullptr);
    if (prepared != SQLITE_OK)
        return LastError(prepared);
    for (int i = 0; i < values.size(); ++i)
        if (const int bound = Bind(mStatement, i + 1, values.at(i)); bound != SQLITE_OK)
            return LastError(bound);
    return std::nullopt;
}

bool SqliteStatement::Next()
{
    if (!mStatement || mError)
        return false;
    const int stepped = sqlite3_step(mStatement);
    if (stepped == SQLITE_ROW)
        return true;
    if (stepped != SQLITE_DONE) {
        // A generic error tells its own code when the statement is reset.
        const Error error = LastError(stepped);
        // The message was copied before this reset, which may replace it. A step giving 1 and a
        // reset giving 19 are kept as 19 with the step's message.
        const int reset = sqlite3_reset(mStatement);
        mError = stepped == SQLITE_ERROR && reset != SQLITE_OK ? Error { reset, error.description } : error;
    }
    return false;
}

QStringList SqliteStatement::ColumnNames() const
{
    QStringList names;
    const int count = sqlite3_column_count(mStatement);
    for (int column = 0; column < count; ++column)
        names.append(
            QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(mStatement, column))));
    return names;
}

bool SqliteStatement::IsNull(int column) const
{
    return sqlite3_column_type(mStatement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::Int64(int column) const
{
    return sqlite3_column_int64(mStatement, column);
}

QStringView SqliteStatement::Text(int column) const
{
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(mStatement, column));
    if (!text)
        return {};
    // The length is asked after the text, because fetching the text may convert the value to
    // UTF-16 and this counts the bytes of that form.
    return QStringView(text, sqlite3_column_bytes16(mStatement, column) / 2);
}

QByteArrayView SqliteStatement::Utf8(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStatement, column));
    if (!text)
        return {};
    return QByteArrayView(text, sqlite3_column_bytes(mStatement, column));
}

} // namespace alv
