/*
 * Hands out the CDDB control and the dialogs in use, and names and empties the cache folder. An
 * installed control or dialog set is borrowed and wins over the built-in one; without one,
 * Control() builds the real control at the first call, and the dialogs answer as if the user had
 * cancelled.
 */
#include "base/PrivateFolder.h"
#include "platform/cddb/HttpCddbControl.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/cddb/ICddbDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace alv {

namespace {

ICddbControl* sInstalled = nullptr;
ICddbDialogs* sDialogs = nullptr;

// The real control and its keyring live until the application object goes.
struct RealControl {
    // Declared before `control`, which is built with a reference to it: members are destroyed in
    // reverse order, so the store outlives its user.
    KeychainSecretStore secrets;
    HttpCddbControl control{secrets};
};
RealControl* sReal = nullptr;

class CancellingDialogs : public ICddbDialogs {
public:
    std::optional<int> ChooseMatch(const QList<ICddbDisc>&, QObject*) override { return std::nullopt; }
    int ShowDiscInfo(ICddbDisc&, int, const ICddbGenreList&, QObject*) override { return 0; }
    bool EditUserInfo(CddbUserInfo&, QObject*) override { return false; }
};

} // namespace

Error CddbNotWantedError()
{
    return Error { kCddbErrNotWanted, QStringLiteral("The window the request was for has been closed") };
}

ICddbControl& Control()
{
    if (sInstalled)
        return *sInstalled;
    if (!sReal) {
        sReal = new RealControl;
        // Runs while the application object is being destroyed, not at static destruction. Setting
        // the pointer to null lets a later Control() build a new one.
        qAddPostRoutine([] {
            delete sReal;
            sReal = nullptr;
        });
    }
    return sReal->control;
}

void SetControl(ICddbControl* control)
{
    sInstalled = control;
}

ICddbDialogs& CddbDialogs()
{
    static CancellingDialogs cancelling;
    return sDialogs ? *sDialogs : cancelling;
}

void SetCddbDialogs(ICddbDialogs* dialogs)
{
    sDialogs = dialogs;
}

QString CddbClientId()
{
    return QStringLiteral("1000001");
}

QString CddbClientTag()
{
    // The open protocol has no client tag; the value only fills the call.
    return QString(32, QLatin1Char('0'));
}

QString CddbCacheFolder()
{
    return QDir(PrivateTempFolderPath()).filePath(QStringLiteral("Cddb/%1").arg(CddbClientId()));
}

void EmptyCddbCache()
{
    // Errors are ignored on purpose: a cache that cannot be emptied must not stop the start.
    const QString folder = CddbCacheFolder();
    // The cache is two levels below the private folder (Cddb, then the client id). Each level has
    // to pass IsOwnFolder before a file is removed, and only files directly in the cache folder
    // go; subfolders stay.
    const QString privateRoot = QFileInfo(QFileInfo(folder).absolutePath()).absolutePath();
    if (!IsOwnFolder(privateRoot) || !IsOwnFolder(QFileInfo(folder).absolutePath()) || !IsOwnFolder(folder))
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() && !entry.isSymLink())
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace alv
