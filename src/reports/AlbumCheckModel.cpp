/*
 * Keeps one checkmark per listed album beside the album rows and serves both to a Qt view.
 * ReadAlbums refills rows and marks inside one model reset. The row number is the only link
 * between a mark and its AlbumID, so the two must change size together.
 */
#include "reports/AlbumCheckModel.h"

namespace alv {

std::optional<Error> AlbumCheckModel::ReadAlbums(
    const QSqlDatabase& db, const QList<SqlCondition>& albumFilter)
{
    beginResetModel();
    mChecked = {};
    std::optional<Error> error = ReadAlbumPicker(db, albumFilter, mAlbums);
    // Sized after the read, failed or not, so that the entries read before an error have marks
    // too.
    mChecked.assign(std::size_t(mAlbums.Size()), false);
    endResetModel();
    return error;
}

bool AlbumCheckModel::IsChecked(int row) const
{
    // A row out of range counts as unchecked.
    return row >= 0 && std::size_t(row) < mChecked.size() && mChecked[std::size_t(row)];
}

QList<qint64> AlbumCheckModel::CheckedAlbumIds() const
{
    QList<qint64> checked;
    const QList<qint64>& ids = mAlbums.AlbumIds();
    for (int row = 0; row < ids.size(); ++row) {
        if (IsChecked(row))
            checked.append(ids.at(row));
    }
    return checked;
}

void AlbumCheckModel::SetAllChecked(bool checked)
{
    // Without rows, the last index below would be asked for row -1.
    if (mChecked.empty())
        return;
    mChecked.assign(mChecked.size(), checked);
    emit dataChanged(index(0), index(rowCount() - 1), { Qt::CheckStateRole });
}

int AlbumCheckModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mAlbums.Size());
}

QVariant AlbumCheckModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // the whole entry, however narrow the list
        return mAlbums.Entry(index.row());
    case Qt::CheckStateRole:
        return IsChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool AlbumCheckModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Only Qt::Checked sets the mark; a partial state clears it.
    mChecked[std::size_t(index.row())] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

Qt::ItemFlags AlbumCheckModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

} // namespace alv
