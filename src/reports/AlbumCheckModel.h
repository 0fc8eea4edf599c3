#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

#include <vector>

namespace alv {

// The Reports window's album check list: one entry per album with its AlbumID
// and its checkmark. It is filled with one reset, so that a view, and an
// assistive technology behind it, sees one change and not one per album.
class AlbumCheckModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces every entry, each with the AlbumID at the same index; every
    // checkmark is cleared.
    void SetAlbums(const QStringList& entries, const QList<qint64>& albumIds);
    const QList<qint64>& AlbumIds() const { return mAlbumIds; }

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
    QStringList mEntries;
    QList<qint64> mAlbumIds;
    std::vector<bool> mChecked;
};

} // namespace alv
