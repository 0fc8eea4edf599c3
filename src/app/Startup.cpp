#include "app/Startup.h"

#include "app/Paths.h"
#include "app/Settings.h"
#include "app/StartupMessages.h"
#include "app/globals.h"
#include "platform/ui/Seams.h"


namespace alv {

bool ResolveStartupPaths()
{
    gAppName = QStringLiteral("Albumvault");
    SetMessageProductName(gAppName);
    if (auto error = InstallProgramFolder()) {
        ShowMessage(ErrorMessage(*error));
        return false;
    }

    gDBPath = DefaultDBPath();
    const QString remembered = GetSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName"));
    if (IsSet(remembered)) {
        if (IsOrdinaryFile(remembered))
            gDBPath = remembered;
        else
            ShowMessage(PreviousDatabaseNotFound(remembered, gDBPath));
    }
    // Each collection keeps its pictures beside its own file.
    gPicturesPath = PicturesFolderOf(gDBPath);

    if (!IsOrdinaryFile(gDBPath)) {
        ShowMessage(DatabaseFileMissing(gDBPath));
        return false;
    }
    if (IsReadOnlyFile(gDBPath)) {
        ShowMessage(DatabaseIsReadOnly(gDBPath, gAppName));
        return false;
    }
    if (MakeFolder(gPicturesPath)) {
        ShowMessage(PicturesFolderMissing(gPicturesPath, gDBPath, gAppName));
        return false;
    }
    return true;
}

} // namespace alv
