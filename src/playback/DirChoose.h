#pragma once

// What the folder chooser says and how it tells its modes apart. The opener
// picks the mode by the caption it gives the window.

#include "base/Error.h"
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

// A listing or copy that failed: the description, CR LF, "Error number:" and the number.
Message DirChooseErrorMessage(const Error& error);

// A folder walk stopped at the most files one album takes.
Message FolderLimitMessage();

// Copy mode.
Message CopyFilesQuestion(int songCount, const QString& folder);
Message ReplaceFileQuestion(const QString& target);
Message NoSoundFilesMessage();
Message CopyFinishedMessage(const QString& folder, int copied);

} // namespace alv
