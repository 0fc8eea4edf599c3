#pragma once

#include <QStringList>

namespace alv {

// The 31 reports of the report list, in list order. Each name is also the
// name of the report's layout in the definition file, so it is spelt exactly.
const QStringList& ReportNames();

} // namespace alv
