#pragma once

// What the Reports window reads from the collection: its filter lists and
// its album list.

#include "base/Error.h"
#include "reports/ReportSources.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

#include <optional>

namespace alv {

// The main genres, the media types and the locations in list order, each
// list ending in the blank entry " " that clears its filter. A failing read
// gives its error; the lists read before it stay filled.
struct ReportFilterLists {
    QStringList genres;
    QStringList mediaTypes;
    QStringList locations;
};
[[nodiscard]] std::optional<Error> ReadReportFilterLists(const QSqlDatabase& db, ReportFilterLists& lists);

// The album list: one entry ("The " and the artist, " - " and the title) and
// its AlbumID for every album the filter leaves, in the list's order. On an
// error the entries read so far are kept.
struct AlbumPickerRows {
    QStringList entries;
    QList<qint64> albumIds;
};
[[nodiscard]] std::optional<Error> ReadAlbumPicker(
    const QSqlDatabase& db, const QList<SqlCondition>& albumFilter, AlbumPickerRows& rows);

} // namespace alv
