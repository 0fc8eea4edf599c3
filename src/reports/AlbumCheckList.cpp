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

namespace {

// The entry that reads widest. Measuring every entry whole costs as much as
// sizing every row, so each is first summed from its characters' widths (a
// lookup each); the few that come near the widest sum are then measured
// whole, since kerning and shaping make a text a little narrower or wider
// than its characters' sum.
int WidestEntry(const AlbumPickerRows& entries, const QFontMetrics& metrics)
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
    sums.reserve(std::size_t(entries.Size()));
    int widestSum = 0;
    for (qsizetype row = 0; row < entries.Size(); ++row) {
        // An ASCII entry's bytes are its characters; any other is widened.
        int sum = 0;
        const QByteArrayView bytes = entries.Utf8(row);
        if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; })) {
            for (const char character : bytes)
                sum += latin[uchar(character)];
        } else {
            for (const QChar character : entries.Entry(row))
                sum += advance(character);
        }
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
        const int whole = metrics.horizontalAdvance(entries.Entry(candidate->second));
        if (whole > width) {
            width = whole;
            widest = candidate->second;
        }
    }
    return widest;
}

} // namespace

// Sizes every row as the widest entry's row, so a view of uniform rows
// measures that one entry instead of every entry. The widest is found once
// for each filling of the list, when the view first asks.
class WidestRowDelegate : public QStyledItemDelegate {
public:
    WidestRowDelegate(const AlbumCheckModel& albums, QObject* parent)
        : QStyledItemDelegate(parent), mAlbums(albums)
    {
        connect(&albums, &QAbstractItemModel::modelReset, this, [this] { mMeasured = false; });
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!mMeasured || option.font != mFont) {
            mWidestRow = WidestEntry(mAlbums.Albums(), option.fontMetrics);
            mFont = option.font;
            mMeasured = true;
        }
        const QModelIndex widest = mWidestRow >= 0 ? index.siblingAtRow(mWidestRow) : QModelIndex();
        return QStyledItemDelegate::sizeHint(option, widest.isValid() ? widest : index);
    }

private:
    const AlbumCheckModel& mAlbums;
    mutable bool mMeasured = false;
    mutable QFont mFont;
    mutable int mWidestRow = -1;
};

AlbumCheckList::AlbumCheckList(QWidget* parent)
    : QListView(parent), mAlbums(new AlbumCheckModel(this)), mDelegate(new WidestRowDelegate(*mAlbums, this))
{
    setUniformItemSizes(true);
    setItemDelegate(mDelegate);
    setModel(mAlbums);
}

} // namespace alv
