#include "reports/ReportSort.h"

#include "app/Snapshot.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace alv {

int CompareReportValues(const QCollator& collator, const QVariant& a, const QVariant& b)
{
    // A value repeated down the rows is one value the rows share.
    if (&a == &b)
        return 0;
    // As the ranks go: Null, then numbers, then texts.
    auto kind = [](const QVariant& value) { return value.isNull() ? 0 : IsReportNumber(value) ? 1 : 2; };
    const int ka = kind(a);
    const int kb = kind(b);
    if (ka != kb)
        return ka < kb ? -1 : 1;
    if (ka == 0)
        return 0;
    if (ka == 1) {
        // The rows' whole numbers are read straight, without a conversion.
        auto number = [](const QVariant& value) {
            return value.typeId() == QMetaType::LongLong ? double(*static_cast<const qlonglong*>(value.constData()))
                                                          : value.toDouble();
        };
        const double x = number(a);
        const double y = number(b);
        return x < y ? -1 : y < x ? 1 : 0;
    }
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        const QString& x = *static_cast<const QString*>(a.constData());
        const QString& y = *static_cast<const QString*>(b.constData());
        // A text repeated down the rows shares its storage with the one above.
        if (x.constData() == y.constData() && x.size() == y.size())
            return 0;
        return CompareTexts(collator, x, y);
    }
    return CompareTexts(collator, a.toString(), b.toString());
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
    QHash<QString, int> textIndex;
    std::vector<QString> texts;
    for (int row = 0; row < count; ++row) {
        QVariant value;
        if (key.kind == ReportExpr::Kind::Column) {
            value = rows.Value(row, key.index);
        } else {
            context.row = row;
            value = EvalReportExpr(key, context);
        }
        if (value.isNull())
            continue;
        if (IsReportNumber(value)) {
            slot[std::size_t(row)] = -2;
            numbers[std::size_t(row)] = value.toDouble();
            continue;
        }
        const QString text = value.toString();
        auto found = textIndex.constFind(text);
        if (found == textIndex.constEnd()) {
            found = textIndex.insert(text, int(texts.size()));
            texts.push_back(text);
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
    for (const QString& text : texts)
        sortKeys.push_back(collator.sortKey(text));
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

const QVariant& ReportRowOrder::KeyValue(const ReportExpr& key, const Snapshot& rows, int row, QVariant& worked) const
{
    if (key.kind == ReportExpr::Kind::Column)
        return rows.Value(row, key.index);
    ReportEvalContext context;
    context.rows = &rows;
    context.fields = &mFields;
    context.row = row;
    worked = EvalReportExpr(key, context);
    return worked;
}

int ReportRowOrder::CompareValues(const QVariant& a, const QVariant& b) const
{
    return CompareReportValues(mCollator, a, b);
}

int ReportRowOrder::Compare(const Snapshot& rows, int a, int b) const
{
    QVariant x, y;
    for (const ReportSort& sort : mLayout.sorts) {
        const int order = CompareValues(KeyValue(sort.by, rows, a, x), KeyValue(sort.by, rows, b, y));
        if (order != 0)
            return sort.descending ? -order : order;
    }
    return 0;
}

void ReportRowOrder::Sort(const Snapshot& rows, std::vector<int>::iterator begin, std::vector<int>::iterator end) const
{
    // Each row's keys are found once, not at every comparison: a key that
    // is a column is its value in the rows, any other is worked out here.
    // Its rank (Null, number, text) and number are kept beside it, so a
    // comparison reads no value but two texts that differ.
    const std::size_t keys = mLayout.sorts.size();
    const std::size_t count = std::size_t(end - begin);
    if (keys == 0 || count < 2)
        return;
    struct Key {
        const QVariant* value;
        double number;
        int kind; // 0 Null, 1 a number, 2 a text
    };
    std::vector<Key> values(count * keys);
    std::vector<QVariant> worked;
    worked.reserve(count * keys);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < keys; ++k) {
            const ReportExpr& key = mLayout.sorts[k].by;
            const QVariant* value = nullptr;
            if (key.kind == ReportExpr::Kind::Column) {
                value = &rows.Value(begin[std::ptrdiff_t(i)], key.index);
            } else {
                QVariant result;
                worked.push_back(KeyValue(key, rows, begin[std::ptrdiff_t(i)], result));
                value = &worked.back();
            }
            Key& made = values[i * keys + k];
            made.value = value;
            made.number = 0;
            made.kind = value->isNull() ? 0 : IsReportNumber(*value) ? 1 : 2;
            if (made.kind == 1)
                made.number = value->typeId() == QMetaType::LongLong
                    ? double(*static_cast<const qlonglong*>(value->constData()))
                    : value->toDouble();
        }
    }
    const auto compare = [this](const Key& x, const Key& y) {
        if (x.kind != y.kind)
            return x.kind < y.kind ? -1 : 1;
        if (x.kind == 1)
            return x.number < y.number ? -1 : y.number < x.number ? 1 : 0;
        if (x.kind == 0 || x.value == y.value)
            return 0;
        return CompareValues(*x.value, *y.value);
    };
    std::vector<int> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Key* x = &values[std::size_t(a) * keys];
        const Key* y = &values[std::size_t(b) * keys];
        for (std::size_t k = 0; k < keys; ++k) {
            const int compared = compare(x[k], y[k]);
            if (compared != 0)
                return mLayout.sorts[k].descending ? compared > 0 : compared < 0;
        }
        return false;
    });
    std::vector<int> sorted(count);
    for (std::size_t i = 0; i < count; ++i)
        sorted[i] = begin[std::ptrdiff_t(order[i])];
    std::copy(sorted.begin(), sorted.end(), begin);
}

bool ReportRowOrder::SameFirstKey(const Snapshot& rows, int a, int b) const
{
    if (mLayout.sorts.empty())
        return false; // each row a block of its own: no reading ahead
    const ReportExpr& key = mLayout.sorts.front().by;
    QVariant x, y;
    return CompareValues(KeyValue(key, rows, a, x), KeyValue(key, rows, b, y)) == 0;
}

int ReportRowOrder::BreakLevel(const Snapshot& rows, int a, int b) const
{
    const int groups = int(mLayout.groups.size());
    QVariant x, y;
    for (int level = 0; level < groups; ++level) {
        const ReportExpr& key = mLayout.groups[std::size_t(level)].by;
        if (CompareValues(KeyValue(key, rows, a, x), KeyValue(key, rows, b, y)) != 0)
            return level;
    }
    return groups;
}

} // namespace alv
