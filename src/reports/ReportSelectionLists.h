#pragma once

// What the Reports window reads from the collection: its filter lists and
// its album list.

#include "base/Error.h"
#include "reports/ReportSources.h"

#include <QByteArray>
#include <QByteArrayView>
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
// its AlbumID for every album the filter leaves, in the catalog tree's order:
// the artists by sort name, then the albums of each by title, both in the
// program's order of texts (base/TextOrder.h), ties by id. A
// collection of 200,000 albums lists as many entries while a report is
// previewed beside them, so they are kept end to end in one block of UTF-8
// (a byte a letter for most names), with no string of their own each, and
// widened only for the entries a view shows or searches.
class AlbumPickerRows {
public:
    // `entry` is UTF-8.
    void Append(qint64 albumId, QByteArrayView entry)
    {
        if (mAlbumIds.size() % kBlockRows == 0)
            mBlockStarts.append(mTexts.size());
        mTexts.append(entry);
        mEnds.append(quint32(mTexts.size() - mBlockStarts.last()));
        mAlbumIds.append(albumId);
    }
    void Append(qint64 albumId, QStringView entry) { Append(albumId, entry.toUtf8()); }
    // Appends the rows `from` to `to` (not included) of `other`.
    void Append(const AlbumPickerRows& other, qsizetype from, qsizetype to)
    {
        for (qsizetype row = from; row < to; ++row)
            Append(other.mAlbumIds.at(row), other.Utf8(row));
    }
    // Puts the rows from `first` to the last in `order`, each a place counted
    // from `first`; `scratch` holds them meanwhile (its room kept for the next).
    void ReorderTail(qsizetype first, const QList<qsizetype>& order, AlbumPickerRows& scratch);
    // Room for `rows` entries of `bytes` in all.
    void Reserve(qsizetype rows, qsizetype bytes);
    // Hands back what growing the arrays reserved beyond the rows.
    void Squeeze()
    {
        mTexts.squeeze();
        mEnds.squeeze();
        mBlockStarts.squeeze();
        mAlbumIds.squeeze();
    }
    qsizetype Size() const { return mAlbumIds.size(); }
    qsizetype Bytes() const { return mTexts.size(); }
    QByteArrayView Utf8(qsizetype row) const
    {
        const quint32 start = row % kBlockRows > 0 ? mEnds.at(row - 1) : 0;
        return QByteArrayView(mTexts).sliced(
            mBlockStarts.at(row / kBlockRows) + start, mEnds.at(row) - start);
    }
    QString Entry(qsizetype row) const { return QString::fromUtf8(Utf8(row)); }
    const QList<qint64>& AlbumIds() const { return mAlbumIds; }

private:
    // Drops every row from `size` on.
    void Truncate(qsizetype size);

    // Each entry's end is counted from the start of its block of rows, in 32
    // bits: a block's entries come nowhere near 4 GiB.
    static constexpr qsizetype kBlockRows = 4096;

    QByteArray mTexts;
    QList<quint32> mEnds; // where each entry ends in its block
    QList<qsizetype> mBlockStarts; // where each block of kBlockRows entries starts in mTexts
    QList<qint64> mAlbumIds;
};
// `rows` is emptied first. On an error the entries read so far are kept.
[[nodiscard]] std::optional<Error> ReadAlbumPicker(
    const QSqlDatabase& db, const QList<SqlCondition>& albumFilter, AlbumPickerRows& rows);

} // namespace alv
