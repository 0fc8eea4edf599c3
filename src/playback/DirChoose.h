#pragma once

// What the folder chooser says in each of its modes.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QString>

namespace alv {

enum class DirChooseMode { Catalog, Backup, Copy };

QString DirChooseDesignCaption();  // copy mode keeps it
QString DirChooseCatalogCaption();
QString DirChooseBackupCaption();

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
