#include "reports/ReportSelectionLists.h"

#include "app/Database.h"
#include "app/Procedures.h"

#include <QSqlQuery>
#include <QSqlRecord>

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
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query, source.sql, source.values))
        return error;
    const QSqlRecord columns = query.record();
    const int id = columns.indexOf(QStringLiteral("AlbumID"));
    const int name = columns.indexOf(QStringLiteral("ArtistAlbumName"));
    while (query.next())
        rows.Append(query.value(id).toLongLong(), query.value(name).toString());
    rows.Squeeze();
    return ErrorAfterRows(query);
}

} // namespace alv
