#pragma once

#include "reports/ReportSelectionLists.h"

#include <QAbstractListModel>
#include <QList>

#include <vector>

namespace alv {

// The Reports window's album check list: one entry per album with its AlbumID
// and its checkmark. It is filled with one reset, so that a view, and an
// assistive technology behind it, sees one change and not one per album.
class AlbumCheckModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces every entry with those the filter leaves (ReadAlbumPicker),
    // as one change; every checkmark is cleared. The old entries are let go
    // before the new are read, so that a long list is never held twice. On
    // an error, the entries read until then are listed.
    [[nodiscard]] std::optional<Error> ReadAlbums(
        const QSqlDatabase& db, const QList<SqlCondition>& albumFilter);
    const AlbumPickerRows& Albums() const { return mAlbums; }
    const QList<qint64>& AlbumIds() const { return mAlbums.AlbumIds(); }

    bool IsChecked(int row) const;
    // The AlbumID of every checked entry, in list order.
    QList<qint64> CheckedAlbumIds() const;
    // Sets or clears every checkmark, as one change.
    void SetAllChecked(bool checked);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Only the checkmark can be set.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    AlbumPickerRows mAlbums;
    std::vector<bool> mChecked;
};

} // namespace alv
