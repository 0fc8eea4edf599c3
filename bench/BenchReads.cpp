/*
 * Times plain SQLite reads on the program's own connection, as a measure for the benches to
 * compare with. ReadBare and the two tree reads hand a reader to Timed, which takes wall and CPU
 * time around it; Read prepares, binds, steps and touches every value. A failure prints its reason
 * and leaves `ms` at -1. gDB must be open beforehand.
 */
#include "BenchReads.h"

#include "BenchMain.h"

#include "catalog/CatalogReads.h"
#include "collection/Database.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QTextStream>

#include <sqlite3.h>

namespace alv::bench {

namespace {

sqlite3* Connection()
{
    const QVariant handle = gDB.driver() ? gDB.driver()->handle() : QVariant();
    // The type name is checked because the cast below is valid only for a variant that holds a
    // sqlite3*; data() points at that pointer, not at the database.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

bool Failed(sqlite3* connection, const QString& sql)
{
    QTextStream(stderr) << (connection ? QString::fromUtf8(sqlite3_errmsg(connection))
                                       : QStringLiteral("no connection"))
                        << ": " << sql << Qt::endl;
    return false;
}

// Reads every row of `sql`, touching each value; false when it fails.
bool Read(const QString& sql, const QVariantList& values, qint64& rows, qint64& sink)
{
    sqlite3* connection = Connection();
    if (!connection)
        return Failed(connection, sql);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return Failed(connection, sql);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        if (value.isNull()) {
            sqlite3_bind_null(statement, i + 1);
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray bound = value.toString().toUtf8();
            // `bound` dies with this block, before the first step, so SQLite is told to make its
            // own copy.
            sqlite3_bind_text(statement, i + 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        }
    }
    const int columns = sqlite3_column_count(statement);
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_INTEGER) {
                sink += sqlite3_column_int64(statement, column);
            } else {
                const unsigned char* value = sqlite3_column_text(statement, column);
                // The byte count is asked for after the text, since fetching the text may convert
                // the value and change its length.
                const int bytes = sqlite3_column_bytes(statement, column);
                sink += bytes + (value && bytes ? value[0] : 0);
            }
        }
    }
    sqlite3_finalize(statement);
    // The loop ends on SQLITE_DONE or on an error; the message is still on the connection after
    // the finalize.
    return stepped == SQLITE_DONE || Failed(connection, sql);
}

template <typename Reads> BareRead Timed(const Reads& reads)
{
    BareRead read;
    qint64 sink = 0;
    const double cpu = CpuMs();
    QElapsedTimer timer;
    timer.start();
    // On failure `ms` keeps its -1, while `rows` holds what was read until then.
    if (!reads(read.rows, sink))
        return read;
    read.ms = Ms(timer);
    read.cpuMs = CpuMs() - cpu;
    Q_UNUSED(sink);
    return read;
}

} // namespace

BareRead ReadBare(const QString& sql, const QVariantList& values)
{
    return Timed([&](qint64& rows, qint64& sink) { return Read(sql, values, rows, sink); });
}

BareRead TreeScansRead()
{
    return Timed([](qint64& rows, qint64& sink) {
        // The second scan runs only if the first succeeded; both add to the same `rows`.
        return Read(ArtistScanSql(), {}, rows, sink) && Read(AlbumScanSql(), {}, rows, sink);
    });
}

BareRead TreeJoinRead()
{
    return ReadBare(QStringLiteral(
        "SELECT ar.ArtistID, ar.Artist, ar.The, ar.SortName, al.AlbumID, al.Title, al.TitleUId "
        "FROM tblArtists ar LEFT JOIN tblAlbums al ON al.ArtistID = ar.ArtistID "
        "ORDER BY ar.SortName, ar.ArtistID, al.Title, al.AlbumID"));
}

} // namespace alv::bench
