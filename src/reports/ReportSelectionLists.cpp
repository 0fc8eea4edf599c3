#include "reports/ReportSelectionLists.h"

#include "app/Database.h"
#include "app/SqliteStatement.h"

#include <algorithm>

namespace alv {

namespace {

const QString kBlankEntry = QStringLiteral(" ");

std::optional<Error> ReadList(const QSqlDatabase& db, const QString& sql, QStringList& values)
{
    if (auto error = ReadTextColumn(db, sql, values))
        return error;
    values.append(kBlankEntry);
    return std::nullopt;
}

} // namespace

std::optional<Error> ReadReportFilterLists(const QSqlDatabase& db, ReportFilterLists& lists)
{
    lists = ReportFilterLists();
    if (auto error = ReadList(db, QStringLiteral("SELECT GenreParent FROM qtotGenreParent"), lists.genres))
        return error;
    if (auto error = ReadList(
            db, QStringLiteral("SELECT MediaType FROM tblMediaType ORDER BY ListOrder"), lists.mediaTypes))
        return error;
    return ReadList(
        db, QStringLiteral("SELECT Location FROM tblLocation ORDER BY ListOrder"), lists.locations);
}

std::optional<Error> ReadAlbumPicker(
    const QSqlDatabase& db, const QList<SqlCondition>& albumFilter, AlbumPickerRows& rows)
{
    rows = AlbumPickerRows(); // let go first: a long list is not held twice
    const ReportSource source = AlbumPickerSource(albumFilter);
    SqliteStatement statement(db);
    if (auto error = statement.Prepare(source.sql, source.values))
        return error;
    const QStringList columns = statement.ColumnNames();
    const int id = int(columns.indexOf(QStringLiteral("AlbumID")));
    const int name = int(columns.indexOf(QStringLiteral("ArtistAlbumName")));
    while (statement.Next()) {
        // ASCII is kept as SQLite holds it; any other entry goes through
        // SQLite's UTF-16, so that it reads exactly as Qt's driver read it
        // (bytes that are not UTF-8 become the same replacement characters).
        const QByteArrayView bytes = statement.Utf8(name);
        if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
            rows.Append(statement.Int64(id), bytes);
        else
            rows.Append(statement.Int64(id), statement.Text(name));
    }
    rows.Squeeze();
    return statement.ErrorAfterRows();
}

} // namespace alv
