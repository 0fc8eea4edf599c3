#pragma once

// What the folder chooser says and how it tells its modes apart. The opener
// picks the mode by the caption it gives the window.

#include "platform/ui/Message.h"

#include <QString>

namespace alv {

enum class DirChooseMode { Catalog, Backup, Copy };

QString DirChooseDesignCaption();  // copy mode keeps it
QString DirChooseCatalogCaption();
QString DirChooseBackupCaption();

// Catalog while its controls are shown, else backup by the exact caption, else copy.
DirChooseMode DirChooseModeOf(const QString& caption, bool catalogControlsShown);

// A drive that cannot be read.
Message DriveErrorMessage(const QString& description);

} // namespace alv
