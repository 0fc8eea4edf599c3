#include "support/FakeCdDevice.h"

#include "platform/cdaudio/CdAudio.h"

namespace alv::test {

CdToc FakeCdDevice::AudioDisc(const QList<qint32>& numbers)
{
    CdToc toc;
    if (numbers.size() < 2)
        return toc;
    toc.starts = numbers.first(numbers.size() - 1);
    toc.leadOut = numbers.last();
    toc.audio = QList<bool>(toc.starts.size(), true);
    return toc;
}

CdToc FakeCdDevice::DataDisc(const QList<qint32>& numbers)
{
    CdToc toc = AudioDisc(numbers);
    toc.audio.fill(false);
    return toc;
}

std::optional<Error> FakeCdDevice::Command(const QString& command)
{
    commands.append(command);
    const QString name = command.toLower();
    if (failing.contains(name))
        return failing.value(name);
    if (failingOnce.contains(name))
        return failingOnce.take(name);
    if (name == QLatin1String("open")) {
        openedFiles.append(FileName());
        if (!discsAtOpen.isEmpty())
            disc = discsAtOpen.takeFirst();
        mDeviceId = ++mLastId;
    } else if (name == QLatin1String("close")) {
        mDeviceId = 0;
        playing = false;
    } else if (name == QLatin1String("eject")) {
        if (mDeviceId == 0)
            return MakeCdError(CdError::NotOpen);
        disc = discsAfterEject.isEmpty() ? CdToc {} : discsAfterEject.takeFirst();
        playing = false;
    } else if (name == QLatin1String("play")) {
        playing = true;
    } else if (name == QLatin1String("stop") || name == QLatin1String("pause")) {
        playing = false;
    } else if (name != QLatin1String("seek") && name != QLatin1String("prev")) {
        return MakeCdError(CdError::UnknownCommand);
    }
    return std::nullopt;
}

CdMode FakeCdDevice::Mode()
{
    if (mDeviceId == 0)
        return CdMode::NotOpen;
    if (disc.IsEmpty())
        return CdMode::NoDisc;
    return playing ? CdMode::Playing : CdMode::Stopped;
}

CdToc FakeCdDevice::Toc()
{
    return mDeviceId == 0 ? CdToc {} : disc;
}

FakeCdDriveList::FakeCdDriveList(QList<CdDriveInfo> list) : drives(std::move(list))
{
    SetCdDriveList(this);
}

FakeCdDriveList::~FakeCdDriveList()
{
    SetCdDriveList(nullptr);
}

} // namespace alv::test
