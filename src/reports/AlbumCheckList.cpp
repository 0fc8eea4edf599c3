#include "reports/AlbumCheckList.h"

#include "reports/AlbumCheckModel.h"

#include <QFontMetrics>
#include <QStyledItemDelegate>

namespace alv {

// Sizes every row as the widest entry's row, so a view of uniform rows
// measures that one entry instead of every entry.
class WidestRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetWidestRow(int row) { mWidestRow = row; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QModelIndex widest = mWidestRow >= 0 ? index.siblingAtRow(mWidestRow) : QModelIndex();
        return QStyledItemDelegate::sizeHint(option, widest.isValid() ? widest : index);
    }

private:
    int mWidestRow = -1;
};

namespace {

int WidestEntry(const QStringList& entries, const QFontMetrics& metrics)
{
    int widest = -1;
    int width = -1;
    for (int row = 0; row < entries.size(); ++row) {
        const int advance = metrics.horizontalAdvance(entries.at(row));
        if (advance > width) {
            width = advance;
            widest = row;
        }
    }
    return widest;
}

} // namespace

AlbumCheckList::AlbumCheckList(QWidget* parent)
    : QListView(parent), mAlbums(new AlbumCheckModel(this)), mDelegate(new WidestRowDelegate(this))
{
    setUniformItemSizes(true);
    setItemDelegate(mDelegate);
    setModel(mAlbums);
}

void AlbumCheckList::SetAlbums(const QStringList& entries, const QList<qint64>& albumIds)
{
    mDelegate->SetWidestRow(WidestEntry(entries, fontMetrics()));
    mAlbums->SetAlbums(entries, albumIds);
}

} // namespace alv
