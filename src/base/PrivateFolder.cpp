/*
 * Builds a per-user folder path from the temporary location and the user ID, and hands the folder
 * out only once lstat shows a real directory owned by this user.
 */
#include "base/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace alv {

QString PrivateTempFolderPath()
{
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return QDir(temp).filePath(QStringLiteral("Albumvault-%1").arg(::getuid()));
}

std::optional<QString> PrivateTempFolder()
{
    const QString path = PrivateTempFolderPath();
    const QByteArray native = QFile::encodeName(path);
    // mkdir fails on anything already there, a link included; lstat then
    // judges what is there without following it.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat info { };
    // Runs after a successful mkdir too, so a new folder and an existing one pass the same test.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return std::nullopt;
    // Mode 0755 has group and other bits set, so chmod makes it 0700; 0700 itself is left alone.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(native.constData(), S_IRWXU) != 0)
        return std::nullopt;
    return path;
}

bool IsOwnFolder(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::getuid();
}

} // namespace alv
