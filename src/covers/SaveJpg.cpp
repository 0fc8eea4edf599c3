#include "covers/SaveJpg.h"

#include "covers/DibSection.h"
#include "platform/ui/Seams.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <utility>

namespace alv {

namespace {

JpegEncoder& InstalledEncoder()
{
    static JpegEncoder encoder;
    return encoder;
}

QString WriteWithImageWriter(const QImage& picture, QIODevice& device, const QString&, int quality)
{
    QImageWriter writer(&device, "jpeg");
    writer.setQuality(quality);
    if (writer.write(picture))
        return {};
    const QString error = writer.errorString();
    return error.isEmpty() ? QStringLiteral("Unknown error") : error;
}

QString Encode(const QImage& picture, QIODevice& device, const QString& fileName, int quality)
{
    const JpegEncoder& encoder = InstalledEncoder();
    return encoder ? encoder(picture, device, fileName, quality)
                   : WriteWithImageWriter(picture, device, fileName, quality);
}

} // namespace

JpegEncoder SetJpegEncoder(JpegEncoder encoder)
{
    JpegEncoder previous = std::exchange(InstalledEncoder(), std::move(encoder));
    return previous ? previous : JpegEncoder(WriteWithImageWriter);
}

Message SaveJpgFailedMessage(const QString& errorText)
{
    return Message { {}, QStringLiteral("Failed to save to JPG ") + errorText, MsgIcon::Exclamation };
}

bool SaveJPG(const cDIBSection& dib, const QString& fileName, int quality, Message* failure)
{
    const QFileInfo old(fileName);
    const bool replacing = old.exists();
    const QFileDevice::Permissions permissions = old.permissions();
    const QDateTime accessed = old.lastRead();
    const QDateTime modified = old.lastModified();

    // The old file is replaced only by a complete new one, so a failed write
    // never costs the stored picture.
    QSaveFile file(fileName);
    QString error;
    if (!file.open(QIODevice::WriteOnly))
        error = file.errorString();
    else if (error = Encode(dib.Picture(), file, fileName, quality); error.isEmpty() && !file.commit())
        error = file.errorString();
    if (!error.isEmpty()) {
        file.cancelWriting();
        const Message message = SaveJpgFailedMessage(error);
        if (failure)
            *failure = message;
        else
            ShowMessage(message);
        return false;
    }

    if (replacing) {
        // The picture is saved; times and modes that cannot be put back are
        // not worth a message. Opened read-only, as writing would truncate it.
        QFile written(fileName);
        if (written.open(QIODevice::ReadOnly)) {
            written.setFileTime(accessed, QFileDevice::FileAccessTime);
            written.setFileTime(modified, QFileDevice::FileModificationTime);
            written.close();
        }
        written.setPermissions(permissions);
    }
    return true;
}

} // namespace alv
