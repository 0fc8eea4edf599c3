#pragma once

// What the Reports window reads from the collection: its filter lists and
// its album list.

#include "base/Error.h"
#include "reports/ReportSources.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QStringView>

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
// its AlbumID for every album the filter leaves, in the list's order. A
// collection of 200,000 albums lists as many entries while a report is
// previewed beside them, so they are kept end to end in one text, with no
// string of their own each.
class AlbumPickerRows {
public:
    void Append(qint64 albumId, QStringView entry)
    {
        mTexts.append(entry);
        mEnds.append(mTexts.size());
        mAlbumIds.append(albumId);
    }
    // Hands back what growing the arrays reserved beyond the rows.
    void Squeeze()
    {
        mTexts.squeeze();
        mEnds.squeeze();
        mAlbumIds.squeeze();
    }
    qsizetype Size() const { return mAlbumIds.size(); }
    QStringView Entry(qsizetype row) const
    {
        const qsizetype start = row > 0 ? mEnds.at(row - 1) : 0;
        return QStringView(mTexts).mid(start, mEnds.at(row) - start);
    }
    const QList<qint64>& AlbumIds() const { return mAlbumIds; }

private:
    QString mTexts;
    QList<qsizetype> mEnds; // where each entry ends in mTexts
    QList<qint64> mAlbumIds;
};
// `rows` is emptied first. On an error the entries read so far are kept.
[[nodiscard]] std::optional<Error> ReadAlbumPicker(
    const QSqlDatabase& db, const QList<SqlCondition>& albumFilter, AlbumPickerRows& rows);

} // namespace alv
