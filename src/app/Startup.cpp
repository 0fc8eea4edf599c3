#include "app/Startup.h"

#include "collection/CollectionMessages.h"
#include "collection/Database.h"
#include "collection/Paths.h"
#include "common/ProgramInfo.h"
#include "common/Settings.h"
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

    QString path = DefaultDBPath();
    const QString remembered = GetSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName"));
    bool usesRemembered = false;
    if (IsSet(remembered)) {
        usesRemembered = IsOrdinaryFile(remembered);
        if (usesRemembered)
            path = remembered;
        else
            ShowMessage(PreviousDatabaseNotFound(remembered, path));
    }
    // Each collection keeps its pictures beside its own file.
    SetCollectionPaths(path);

    // Before the checks of its mode: a folder or links that go round are said
    // to be what they are, not a file this user may not write.
    if (auto refusal = PathRefusal(gDBPath)) {
        ShowMessage(StartRefusal(gDBPath, *refusal));
        return false;
    }
    switch (ReadOnlyPartOf(gDBPath)) {
    case ReadOnlyPart::File:
        ShowMessage(DatabaseIsReadOnly(gDBPath, gAppName));
        return false;
    case ReadOnlyPart::Folder:
        ShowMessage(DatabaseFolderIsReadOnly(gDBPath, gAppName));
        return false;
    case ReadOnlyPart::None:
        break;
    }
    // No main window opens on a file that is no collection, a damaged one or
    // one another program holds locked. One opened last that is no collection
    // is forgotten, so the next start is not stopped by it again; a damaged one
    // stays remembered, so the next start opens the backup the user restores
    // in its place, and so does a locked one, which is only used elsewhere now.
    QSqlDatabase db;
    if (auto error = OpenCollection(gDBPath, db)) {
        const bool kept = error->number == DbError::Damaged || error->number == DbError::InUse;
        const bool forgotten = usesRemembered && !kept;
        if (forgotten)
            DeleteSection(QStringLiteral("ALVLastDB"));
        ShowMessage(StartRefusal(gDBPath, *error, forgotten ? DefaultDBPath() : QString()));
        return false;
    }
    CloseCollection(db);
    if (MakeFolder(gPicturesPath)) {
        ShowMessage(PicturesFolderMissing(gPicturesPath, gDBPath, gAppName));
        return false;
    }
    return true;
}

} // namespace alv
