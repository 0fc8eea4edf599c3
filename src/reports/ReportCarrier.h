#pragma once

#include "reports/ReportEngine.h"

#include <QString>

#include <optional>

class QWidget;

namespace alv {

// Runs a report through the carrier for a window of its own: the hourglass,
// the record source, the name (added at the end of the list when it is not
// one of the 31), the selection, then the title when one is given (after the selection, which
// sets the report's default title), the preview modal over `owner`; when the
// preview has closed the carrier is unloaded, so its next use starts afresh,
// and the normal pointer is back.
void RunReport(QWidget* owner, const QString& name, const ReportSource& source,
    const std::optional<QString>& title = std::nullopt);

} // namespace alv
