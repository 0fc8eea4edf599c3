#include "reports/AlbumCheckList.h"

#include "reports/AlbumCheckModel.h"

#include <QFontMetrics>
#include <QHash>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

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

// The entry that reads widest. Measuring every entry whole costs as much as
// sizing every row, so each is first summed from its characters' widths (a
// lookup each); the few that come near the widest sum are then measured
// whole, since kerning and shaping make a text a little narrower or wider
// than its characters' sum.
int WidestEntry(const QStringList& entries, const QFontMetrics& metrics)
{
    std::array<int, 256> latin {};
    for (int code = 0; code < int(latin.size()); ++code)
        latin[std::size_t(code)] = metrics.horizontalAdvance(QChar(code));
    QHash<char16_t, int> others;
    const auto advance = [&](QChar character) {
        const char16_t code = character.unicode();
        if (code < latin.size())
            return latin[code];
        auto found = others.constFind(code);
        if (found == others.cend())
            found = others.insert(code, metrics.horizontalAdvance(character));
        return *found;
    };

    std::vector<int> sums;
    sums.reserve(std::size_t(entries.size()));
    int widestSum = 0;
    for (const QString& entry : entries) {
        int sum = 0;
        for (const QChar character : entry)
            sum += advance(character);
        sums.push_back(sum);
        widestSum = qMax(widestSum, sum);
    }

    constexpr int kMeasured = 32;
    std::vector<std::pair<int, int>> near; // (sum, row)
    for (int row = 0; row < int(sums.size()); ++row) {
        if (sums[std::size_t(row)] >= widestSum - widestSum / 10)
            near.emplace_back(sums[std::size_t(row)], row);
    }
    const auto measured = near.begin() + qMin<std::ptrdiff_t>(kMeasured, std::ssize(near));
    std::partial_sort(near.begin(), measured, near.end(), std::greater<>());
    int widest = -1;
    int width = -1;
    for (auto candidate = near.begin(); candidate != measured; ++candidate) {
        const int whole = metrics.horizontalAdvance(entries.at(candidate->second));
        if (whole > width) {
            width = whole;
            widest = candidate->second;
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
