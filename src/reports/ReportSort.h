#pragma once

// The order of a report's rows: its sort keys compared as people expect
// (text without regard to case, accented letters beside their plain ones,
// numbers as numbers, Null first), and where its groups change.

#include "reports/ReportDefinition.h"

#include <QString>

#include <vector>

namespace alv {

class Snapshot;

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

} // namespace alv
