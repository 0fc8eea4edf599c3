#include "platform/cdaudio/CdAudio.h"

#include <QFileInfo>

#include "app/globals.h"

#include <QStringList>

namespace alv {

Error MakeCdError(CdError error)
{
    const int number = static_cast<int>(error);
    return Error { number, CdErrorText(number) };
}

QString CdErrorText(int number)
{
    switch (static_cast<CdError>(number)) {
    case CdError::NoDrive:
        return QStringLiteral("No CD drive was found.");
    case CdError::NoPermission:
        return QStringLiteral("You have no permission to use the CD drive.");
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
    }
    return {};
}

QString TocTextOf(const CdToc& toc)
{
    if (toc.IsEmpty() || !toc.HasAudio())
        return {};
    QStringList numbers;
    numbers.reserve(toc.starts.size() + 1);
    for (const qint32 start : toc.starts)
        numbers.append(QString::number(start));
    numbers.append(QString::number(toc.leadOut));
    return numbers.join(QLatin1Char(' '));
}

QString ReadTocText(ICdDevice& device)
{
    return TocTextOf(device.Toc());
}

QString CdDrivePath(const QString& setting)
{
    const QString trimmed = setting.trimmed();
    if (trimmed.isEmpty() || (trimmed.size() == 1 && trimmed.at(0).isLetter()))
        return {};
    // Only a drive the system reports, or a disc image, is ever opened (and
    // ejected); any other stored path means the first drive.
    const QFileInfo image(trimmed);
    const QString suffix = image.suffix().toLower();
    if (image.isAbsolute() && image.isFile() && (suffix == QLatin1String("cue") || suffix == QLatin1String("toc")))
        return trimmed;
    for (const CdDriveInfo& drive : CdDriveList().Drives())
        if (drive.path == trimmed)
            return trimmed;
    return {};
}

void PrepareCdDevice(ICdDevice& device)
{
    device.SetNotify(false);
    device.SetWait(true);
    device.SetShareable(false);
    device.SetDeviceType(QStringLiteral("CDAudio"));
    // Cleared when no drive is chosen, so going back to the first drive takes effect.
    device.SetFileName(CdDrivePath(gCDDrive));
}

std::optional<Error> OpenCdDevice(ICdDevice& device)
{
    PrepareCdDevice(device);
    return device.Command(QStringLiteral("Open"));
}

} // namespace alv
