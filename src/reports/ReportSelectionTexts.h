#pragma once

// The Reports window's messages and help text.

#include "platform/ui/Message.h"

#include <QString>

namespace alv {

// The preview asked for with no report picked.
Message NoReportSelectedMessage();
// The filters and the album choice leave no album to print.
Message NoAlbumsToPrintMessage();
// Albums to be included or excluded by checkmark, but none is checked.
Message NoAlbumsCheckedMessage();

QString ReportSelectionHelpHeading();
QString ReportSelectionHelpBody();

} // namespace alv
