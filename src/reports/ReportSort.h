#pragma once

// The order of a report's rows: its sort keys compared as people expect
// (text without regard to case, accented letters beside their plain ones,
// numbers as numbers, Null first), and where its groups change.

#include "base/TextOrder.h"
#include "reports/ReportDefinition.h"

#include <QCollator>
#include <QString>

#include <vector>

namespace alv {

class Snapshot;
struct SnapshotCell;
// A sort key's value as it is compared: its kind (0 Null, 1 a number, 2 a
// text), its number, or its text where it lies.
struct SortValue {
    int kind = 0;
    double number = 0;
    QStringView text;
};

// How two sort key values compare: Null first, then numbers, then texts in
// the program's order of texts (TextCollator), as the catalog tree lists them.
int CompareReportValues(const QCollator& collator, const QVariant& a, const QVariant& b);
// The same for two values read where the rows hold them.
int CompareReportCells(const QCollator& collator, const SnapshotCell& a, const SnapshotCell& b);

// Each row's rank under `key`: equal ranks for values that compare equal.
// Null ranks 0, numbers next, then texts.
std::vector<int> ReportKeyRanks(
    const ReportExpr& key, const Snapshot& rows, const std::vector<QString>& fields);

// `order` lists the rows sorted (stably) by the layout's sort keys;
// `breakLevel` holds, for each position, the outermost group whose key
// differs from the row before (the number of groups when none does; 0 at
// the first row).
void SortReportRows(const ReportLayout& layout, const Snapshot& rows, const std::vector<QString>& fields,
    std::vector<int>& order, std::vector<quint8>& breakLevel);

// The same order and group changes, told row by row for rows that come
// nearly sorted: how two rows compare under the sort keys, and the
// outermost group whose key differs between them.
class ReportRowOrder {
public:
    ReportRowOrder(const ReportLayout& layout, const std::vector<QString>& fields);
    // Negative, 0 or positive as row `a` sorts before, with or after row `b`.
    int Compare(const Snapshot& rows, int a, int b) const;
    // Sorts the rows listed in [begin, end) by the sort keys, stably.
    void Sort(const Snapshot& rows, std::vector<int>::iterator begin, std::vector<int>::iterator end) const;
    // How the two rows compare in the first sort key alone, as Compare
    // tells it: 0 when alike; negative when there is none, each row then a
    // block of its own. Rows that differ in the first key compare by it
    // alone, so this is Compare's answer for them too.
    int CompareFirstKey(const Snapshot& rows, int a, int b) const;
    // The number of groups when no group's key differs.
    int BreakLevel(const Snapshot& rows, int a, int b) const;

private:
    // The key's value in the row; one that is not a column is worked out
    // into `worked`, which holds its text.
    SortValue KeyValue(const ReportExpr& key, const Snapshot& rows, int row, QVariant& worked) const;
    // Whether the two rows are alike in `key`.
    bool SameKey(const ReportExpr& key, const Snapshot& rows, int a, int b) const;

    const ReportLayout& mLayout;
    const std::vector<QString>& mFields;
    QCollator mCollator;
    // Room a sort reuses from block to block.
    mutable std::vector<SortValue> mValues;
    mutable std::vector<std::size_t> mRuns;
    mutable std::vector<int> mPositions;
    mutable std::vector<int> mMerged;
};

} // namespace alv
