/*
 * Turns what was typed or picked in the drive window into a drive path, and tests a chosen disc
 * image by reading it. ChosenCdDrive comes first, as ChosenImageRefusal expects its result.
 */
#include "lookup/CdDriveOption.h"

#include "base/Procedures.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "shared/DiscImageMessages.h"

namespace alv {

std::optional<QString> ChosenCdDrive(const QString& text, const QList<CdDriveInfo>& drives)
{
    // Blank is a valid choice and gives an empty string, which differs from the empty optional
    // returned for a text that names nothing.
    if (IsBlank(text))
        return QString();
    const QString chosen = text.trimmed();
    for (const CdDriveInfo& drive : drives) {
        if (chosen == drive.path || chosen == drive.DisplayText())
            return drive.path;
    }
    if (IsDiscImagePath(chosen))
        return chosen;
    return std::nullopt;
}

QString ChosenDriveCaption(const QString& path)
{
    return QStringLiteral("Currently using CD drive: ")
        + (path.isEmpty() ? QStringLiteral("(default)") : path);
}

Message InvalidDriveMessage()
{
    return Message { QStringLiteral("Invalid Drive Letter"),
        QStringLiteral("Invalid drive letter for CD-ROM."), MsgIcon::Exclamation, MsgButtons::OkOnly, 1 };
}

std::optional<Message> ChosenImageRefusal(const QString& drive)
{
    if (!IsDiscImagePath(drive))
        return std::nullopt;
    // Opened and read as its readers open and read it, libcdio's own reading included.
    CdioDevice device;
    // The name must be set before "Open", and the contents are read only if opening gave no error.
    // The result of Toc is dropped because ImageProblem is what decides.
    device.SetFileName(drive);
    if (!device.Command(QStringLiteral("Open")))
        (void)device.Toc();
    if (const std::optional<Error> problem = device.ImageProblem())
        return ImageUnreadableMessage(*problem);
    return std::nullopt;
}

} // namespace alv
