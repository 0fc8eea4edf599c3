#include "playback/DirChoose.h"

namespace alv {

QString DirChooseDesignCaption()
{
    return QStringLiteral("Choose a destination for these files");
}

QString DirChooseCatalogCaption()
{
    return QStringLiteral("Select the folder containing music files to catalog");
}

QString DirChooseBackupCaption()
{
    return QStringLiteral("Choose the destination for the backup file");
}

DirChooseMode DirChooseModeOf(const QString& caption, bool catalogControlsShown)
{
    if (catalogControlsShown)
        return DirChooseMode::Catalog;
    if (caption == DirChooseBackupCaption())
        return DirChooseMode::Backup;
    return DirChooseMode::Copy;
}

Message DriveErrorMessage(const QString& description)
{
    return Message{QStringLiteral("Error"), description, MsgIcon::Exclamation, MsgButtons::OkOnly, 1};
}

} // namespace alv
