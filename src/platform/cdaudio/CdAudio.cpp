#include "platform/cdaudio/CdAudio.h"

#include "base/TocFrames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

#include <sys/stat.h>

namespace alv {

namespace {

// A blank setting, or a one-letter value from an old collection.
bool NamesNoDrive(const QString& trimmed)
{
    return trimmed.isEmpty() || (trimmed.size() == 1 && trimmed.at(0).isLetter());
}

} // namespace

void PrepareCdDevice(ICdDevice& device, const QString& driveSetting)
{
    device.SetDeviceType(QStringLiteral("CDAudio"));
    // Cleared when no drive is chosen, so going back to the first drive takes effect.
    device.SetFileName(CdDrivePath(driveSetting));
}

Error MakeCdError(CdError error)
{
    const int number = static_cast<int>(error);
    return Error { number, CdErrorText(number) };
}

Error ImageUnreadableError(const QString& path, const QString& reason)
{
    QString text = QStringLiteral("The disc image \"%1\" cannot be read: %2")
                       .arg(QDir::toNativeSeparators(path), reason);
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return Error { static_cast<int>(CdError::ImageUnreadable), text };
}

QString CdErrorText(int number)
{
    switch (static_cast<CdError>(number)) {
    case CdError::NoDrive:
        return QStringLiteral("No CD drive was found.");
    case CdError::NoPermission:
        return QStringLiteral(
            "You have no permission to read the CD drive. Ask your administrator to add you "
            "to the drive's group (usually \"cdrom\"), then log in again.");
    case CdError::CannotOpen:
        return QStringLiteral("The CD drive could not be opened.");
    case CdError::NotOpen:
        return QStringLiteral("The CD device is not open.");
    case CdError::EjectFailed:
        return QStringLiteral("The CD drive did not eject the disc.");
    case CdError::UnknownCommand:
        return QStringLiteral("The CD device does not know this command.");
    case CdError::NotAvailable:
        return QStringLiteral("The CD device cannot carry out this command.");
    case CdError::NoSoundDevice:
        return QStringLiteral("No sound output was found, so the CD cannot be played.");
    case CdError::ReadFailed:
        return QStringLiteral("The disc could not be read for playing.");
    case CdError::ImageUnreadable:
        return QStringLiteral("The disc image chosen as the CD drive cannot be read.");
    }
    return {};
}

QString TocTextOf(const CdToc& toc)
{
    if (toc.IsEmpty() || !toc.HasAudio() || !IsTocFrame(toc.leadOut))
        return {};
    QStringList numbers;
    numbers.reserve(toc.starts.size() + 1);
    for (const qint32 start : toc.starts) {
        if (!IsTocFrame(start))
            return {};
        numbers.append(QString::number(start));
    }
    numbers.append(QString::number(toc.leadOut));
    return numbers.join(QLatin1Char(' '));
}

QString ReadTocText(ICdDevice& device)
{
    return TocTextOf(device.Toc());
}

bool HasDiscImageSuffix(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("cue") || suffix == QLatin1String("toc");
}

bool IsDiscImagePath(const QString& path)
{
    if (!QFileInfo(path).isAbsolute() || !HasDiscImageSuffix(path))
        return false;
    // A sheet in a folder the user may not enter is there, and refused as unreadable.
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

QString CdDrivePath(const QString& setting)
{
    const QString trimmed = setting.trimmed();
    // Only a setting that may name a drive needs the drives looked at.
    if (NamesNoDrive(trimmed) || IsDiscImagePath(trimmed))
        return CdDrivePath(trimmed, {});
    return CdDrivePath(trimmed, CdDriveList().Paths());
}

QString CdDrivePath(const QString& setting, const QStringList& drivePaths)
{
    const QString trimmed = setting.trimmed();
    if (NamesNoDrive(trimmed))
        return {};
    // Only a drive the system reports, or a disc image, is ever opened (and
    // ejected); any other stored path means the first drive.
    if (IsDiscImagePath(trimmed) || drivePaths.contains(trimmed))
        return trimmed;
    return {};
}

std::optional<Error> OpenCdDevice(ICdDevice& device, const QString& driveSetting)
{
    PrepareCdDevice(device, driveSetting);
    return device.Command(QStringLiteral("Open"));
}

} // namespace alv
