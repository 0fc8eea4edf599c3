#include "reports/ReportSort.h"

#include "collection/Snapshot.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <deque>
#include <numeric>

namespace alv {

namespace {

// `worked` keeps a text made for the comparison (of bytes, or of a value
// that is neither number nor text).
SortValue SortValueOf(const QVariant& value, QVariant& worked)
{
    if (value.isNull())
        return {};
    if (IsReportNumber(value))
        return { 1,
            value.typeId() == QMetaType::LongLong ? double(*static_cast<const qlonglong*>(value.constData()))
                                                  : value.toDouble(),
            {} };
    if (value.typeId() == QMetaType::QString)
        return { 2, 0, *static_cast<const QString*>(value.constData()) };
    worked = value.toString();
    return { 2, 0, *static_cast<const QString*>(worked.constData()) };
}

SortValue SortValueOf(const SnapshotCell& cell, QVariant& worked)
{
    switch (cell.type) {
    case SnapshotCell::Type::Null:
        return {};
    case SnapshotCell::Type::Integer:
    case SnapshotCell::Type::Real:
        return { 1, cell.Number(), {} };
    case SnapshotCell::Type::Text:
        return { 2, 0, cell.text };
    case SnapshotCell::Type::Blob:
        break;
    }
    worked = cell.ToVariant().toString();
    return { 2, 0, *static_cast<const QString*>(worked.constData()) };
}

int CompareSortValues(const QCollator& collator, const SortValue& a, const SortValue& b)
{
    // As the ranks go: Null, then numbers, then texts.
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == 1)
        return a.number < b.number ? -1 : b.number < a.number ? 1 : 0;
    // A text repeated down the rows is held once, for the rows alike.
    if (a.kind == 0 || (a.text.data() == b.text.data() && a.text.size() == b.text.size()))
        return 0;
    return CompareTexts(collator, a.text, b.text);
}

} // namespace

int CompareReportValues(const QCollator& collator, const QVariant& a, const QVariant& b)
{
    QVariant x, y;
    return CompareSortValues(collator, SortValueOf(a, x), SortValueOf(b, y));
}

int CompareReportCells(const QCollator& collator, const SnapshotCell& a, const SnapshotCell& b)
{
    QVariant x, y;
    return CompareSortValues(collator, SortValueOf(a, x), SortValueOf(b, y));
}

std::vector<int> ReportKeyRanks(
    const ReportExpr& key, const Snapshot& rows, const std::vector<QString>& fields)
{
    const int count = rows.RowCount();
    ReportEvalContext context;
    context.rows = &rows;
    context.fields = &fields;

    // Each row's value by kind: -1 Null, -2 a number (in numbers), else the
    // index of its text among the distinct texts.
    std::vector<int> slot(std::size_t(count), -1);
    std::vector<double> numbers(std::size_t(count), 0);
    // The distinct texts, looked up where they lie; a text worked out here
    // is kept for as long as it is looked at.
    QHash<QStringView, int> textIndex;
    std::vector<QStringView> texts;
    std::deque<QVariant> worked;
    for (int row = 0; row < count; ++row) {
        QVariant kept;
        SortValue value;
        if (key.kind == ReportExpr::Kind::Column) {
            value = SortValueOf(rows.Cell(row, key.index), kept);
        } else {
            context.row = row;
            const QVariant result = EvalReportExpr(key, context);
            value = SortValueOf(result, kept);
            if (value.kind == 2 && !kept.isValid())
                kept = result;
        }
        if (value.kind == 0)
            continue;
        if (value.kind == 1) {
            slot[std::size_t(row)] = -2;
            numbers[std::size_t(row)] = value.number;
            continue;
        }
        auto found = textIndex.constFind(value.text);
        if (found == textIndex.constEnd()) {
            if (kept.isValid()) {
                worked.push_back(std::move(kept));
                value.text = *static_cast<const QString*>(worked.back().constData());
            }
            found = textIndex.insert(value.text, int(texts.size()));
            texts.push_back(value.text);
        }
        slot[std::size_t(row)] = found.value();
    }

    std::vector<double> distinctNumbers;
    for (int row = 0; row < count; ++row)
        if (slot[std::size_t(row)] == -2)
            distinctNumbers.push_back(numbers[std::size_t(row)]);
    std::sort(distinctNumbers.begin(), distinctNumbers.end());
    distinctNumbers.erase(std::unique(distinctNumbers.begin(), distinctNumbers.end()), distinctNumbers.end());

    const QCollator collator = TextCollator();
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(texts.size());
    for (const QStringView text : texts)
        sortKeys.push_back(collator.sortKey(text.toString()));
    std::vector<int> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(),
        [&](int a, int b) { return sortKeys[std::size_t(a)].compare(sortKeys[std::size_t(b)]) < 0; });
    std::vector<int> textRank(texts.size(), 0);
    int rank = 0;
    for (std::size_t i = 0; i < byText.size(); ++i) {
        if (i > 0 && sortKeys[std::size_t(byText[i - 1])].compare(sortKeys[std::size_t(byText[i])]) != 0)
            ++rank;
        textRank[std::size_t(byText[i])] = rank;
    }

    const int textBase = 1 + int(distinctNumbers.size());
    std::vector<int> ranks(std::size_t(count), 0);
    for (int row = 0; row < count; ++row) {
        const int s = slot[std::size_t(row)];
        if (s == -1)
            continue;
        if (s == -2) {
            const double x = numbers[std::size_t(row)];
            ranks[std::size_t(row)] = 1
                + int(std::lower_bound(distinctNumbers.begin(), distinctNumbers.end(), x)
                    - distinctNumbers.begin());
        } else {
            ranks[std::size_t(row)] = textBase + textRank[std::size_t(s)];
        }
    }
    return ranks;
}

void SortReportRows(const ReportLayout& layout, const Snapshot& rows, const std::vector<QString>& fields,
    std::vector<int>& order, std::vector<quint8>& breakLevel)
{
    const int count = rows.RowCount();
    order.resize(std::size_t(count));
    std::iota(order.begin(), order.end(), 0);

    // One rank list for each key text, shared by a sort and a group on it.
    QHash<QString, std::size_t> keyIndex;
    std::vector<std::vector<int>> ranks;
    auto rank = [&](const ReportExpr& key, const QString& text) {
        if (!keyIndex.contains(text)) {
            keyIndex.insert(text, ranks.size());
            ranks.push_back(ReportKeyRanks(key, rows, fields));
        }
    };
    for (const ReportSort& sort : layout.sorts)
        rank(sort.by, sort.byText);
    for (const ReportGroup& group : layout.groups)
        rank(group.by, group.byText);

    struct SortKey {
        const std::vector<int>* ranks;
        bool descending;
    };
    std::vector<SortKey> sortKeys;
    for (const ReportSort& sort : layout.sorts)
        sortKeys.push_back({ &ranks[keyIndex.value(sort.byText)], sort.descending });
    std::vector<const std::vector<int>*> groupKeys;
    for (const ReportGroup& group : layout.groups)
        groupKeys.push_back(&ranks[keyIndex.value(group.byText)]);

    if (!sortKeys.empty())
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (const SortKey& key : sortKeys) {
                const int x = (*key.ranks)[std::size_t(a)];
                const int y = (*key.ranks)[std::size_t(b)];
                if (x != y)
                    return key.descending ? x > y : x < y;
            }
            return false;
        });

    const int groups = int(groupKeys.size());
    breakLevel.assign(std::size_t(count), quint8(groups));
    if (count > 0)
        breakLevel[0] = 0;
    for (int p = 1; p < count; ++p) {
        for (int level = 0; level < groups; ++level) {
            const std::vector<int>& key = *groupKeys[std::size_t(level)];
            if (key[std::size_t(order[std::size_t(p)])] != key[std::size_t(order[std::size_t(p - 1)])]) {
                breakLevel[std::size_t(p)] = quint8(level);
                break;
            }
        }
    }
}

ReportRowOrder::ReportRowOrder(const ReportLayout& layout, const std::vector<QString>& fields)
    : mLayout(layout), mFields(fields), mCollator(TextCollator())
{
}

SortValue ReportRowOrder::KeyValue(const ReportExpr& key, const Snapshot& rows, int row, QVariant& worked) const
{
    if (key.kind == ReportExpr::Kind::Column)
        return SortValueOf(rows.Cell(row, key.index), worked);
    ReportEvalContext context;
    context.rows = &rows;
    context.fields = &mFields;
    context.row = row;
    worked = QVariant();
    const QVariant value = EvalReportExpr(key, context);
    const SortValue made = SortValueOf(value, worked);
    if (made.kind != 2 || worked.isValid())
        return made;
    worked = value; // holds the text
    return SortValueOf(worked, worked);
}

int ReportRowOrder::Compare(const Snapshot& rows, int a, int b) const
{
    QVariant x, y;
    for (const ReportSort& sort : mLayout.sorts) {
        // Rows alike in a column mostly hold the one value: no need to read it.
        if (sort.by.kind == ReportExpr::Kind::Column && rows.SameValue(a, b, sort.by.index))
            continue;
        const int order = CompareSortValues(mCollator, KeyValue(sort.by, rows, a, x), KeyValue(sort.by, rows, b, y));
        if (order != 0)
            return sort.descending ? -order : order;
    }
    return 0;
}

void ReportRowOrder::Sort(const Snapshot& rows, std::vector<int>::iterator begin, std::vector<int>::iterator end) const
{
    // Each row's keys are found once, not at every comparison: a key that
    // is a column is read where the rows hold it, any other is worked out
    // here. A comparison then reads no value but two texts that differ.
    const std::size_t keys = mLayout.sorts.size();
    const std::size_t count = std::size_t(end - begin);
    if (keys == 0 || count < 2)
        return;
    if (count == 2) {
        // Two rows, as most of an artist's albums come: one comparison, which
        // reads no further key than the first that differs.
        if (Compare(rows, begin[1], begin[0]) < 0)
            std::iter_swap(begin, begin + 1);
        return;
    }
    std::vector<SortValue>& values = mValues;
    values.resize(count * keys);
    std::vector<QVariant> worked; // texts worked out; a text stays where it is as they move
    for (std::size_t i = 0; i < count; ++i) {
        const int row = begin[std::ptrdiff_t(i)];
        for (std::size_t k = 0; k < keys; ++k) {
            // A column's number or text is read where it lies; only bytes and
            // worked-out keys make a text of their own.
            QVariant kept;
            values[i * keys + k] = KeyValue(mLayout.sorts[k].by, rows, row, kept);
            if (kept.isValid()) {
                worked.push_back(std::move(kept));
                values[i * keys + k].text = *static_cast<const QString*>(worked.back().constData());
            }
        }
    }
    const auto before = [&](int a, int b) {
        const SortValue* x = &values[std::size_t(a) * keys];
        const SortValue* y = &values[std::size_t(b) * keys];
        for (std::size_t k = 0; k < keys; ++k) {
            const int compared = CompareSortValues(mCollator, x[k], y[k]);
            if (compared != 0)
                return mLayout.sorts[k].descending ? compared > 0 : compared < 0;
        }
        return false;
    };
    // The rows come in runs already in order (a block's rows as the source
    // keeps them, such as an album's tracks): the runs are found, and merged
    // two by two. Merging takes the earlier run's row first among equals, so
    // the sort is stable.
    std::vector<std::size_t>& runs = mRuns; // where each run begins, then the end
    runs.assign(1, 0);
    for (std::size_t i = 1; i < count; ++i)
        if (before(int(i), int(i - 1)))
            runs.push_back(i);
    if (runs.size() == 1)
        return; // in order already
    runs.push_back(count);
    std::vector<int>& order = mPositions;
    std::vector<int>& merged = mMerged;
    order.resize(count);
    merged.resize(count);
    std::iota(order.begin(), order.end(), 0);
    while (runs.size() > 2) {
        std::size_t kept = 0;
        for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
            const auto from = order.begin();
            const std::size_t low = runs[r];
            const std::size_t middle = runs[r + 1];
            const std::size_t high = r + 2 < runs.size() ? runs[r + 2] : middle;
            std::merge(from + std::ptrdiff_t(low), from + std::ptrdiff_t(middle), from + std::ptrdiff_t(middle),
                from + std::ptrdiff_t(high), merged.begin() + std::ptrdiff_t(low), before);
            runs[kept++] = low;
        }
        runs[kept++] = count;
        runs.resize(kept);
        order.swap(merged);
    }
    for (std::size_t i = 0; i < count; ++i)
        merged[i] = begin[std::ptrdiff_t(order[i])];
    std::copy(merged.begin(), merged.end(), begin);
}

bool ReportRowOrder::SameKey(const ReportExpr& key, const Snapshot& rows, int a, int b) const
{
    // Rows alike in a column mostly hold the one value: no need to read it.
    if (key.kind == ReportExpr::Kind::Column && rows.SameValue(a, b, key.index))
        return true;
    QVariant x, y;
    return CompareSortValues(mCollator, KeyValue(key, rows, a, x), KeyValue(key, rows, b, y)) == 0;
}

int ReportRowOrder::CompareFirstKey(const Snapshot& rows, int a, int b) const
{
    if (mLayout.sorts.empty())
        return -1; // each row a block of its own: no reading ahead
    const ReportSort& first = mLayout.sorts.front();
    if (first.by.kind == ReportExpr::Kind::Column && rows.SameValue(a, b, first.by.index))
        return 0;
    QVariant x, y;
    const int order = CompareSortValues(mCollator, KeyValue(first.by, rows, a, x), KeyValue(first.by, rows, b, y));
    return first.descending ? -order : order;
}

int ReportRowOrder::BreakLevel(const Snapshot& rows, int a, int b) const
{
    const int groups = int(mLayout.groups.size());
    for (int level = 0; level < groups; ++level)
        if (!SameKey(mLayout.groups[std::size_t(level)].by, rows, a, b))
            return level;
    return groups;
}

} // namespace alv
