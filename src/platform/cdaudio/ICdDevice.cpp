/*
 * Turns the table of contents and the play address that a device supplies into the packed or
 * millisecond times callers read, and keeps the installed drive list. The getters call Toc() anew
 * each time and work in frames, 75 to a second, converting only at the end.
 */
#include "platform/cdaudio/ICdDevice.h"

#include "platform/cdaudio/CdioDevice.h"

#include <QTimer>

namespace alv {

namespace {
constexpr qint32 kFramesPerSecond = 75;

ICdDriveList* sDriveList = nullptr;
} // namespace

// Negative counts become 0, and minutes stop at 255, the most their byte holds. For example, 13650
// frames are 3 minutes, 2 seconds and 0 frames, packed as 3 | (2 << 8) = 515.
qint32 PackMsf(qint32 frames)
{
    if (frames < 0)
        frames = 0;
    const qint32 minutes = qMin(frames / (kFramesPerSecond * 60), 255);
    const qint32 seconds = (frames / kFramesPerSecond) % 60;
    const qint32 rest = frames % kFramesPerSecond;
    return minutes | (seconds << 8) | (rest << 16);
}

qint32 PackTmsf(int track, qint32 frames)
{
    return (track & 0xFF) | (PackMsf(frames) << 8);
}

ICdDevice::ICdDevice(QObject* parent) : QObject(parent) { }

ICdDevice::~ICdDevice() = default;

int ICdDevice::Tracks()
{
    return static_cast<int>(Toc().starts.size());
}

qint32 LengthOf(const CdToc& toc)
{
    return toc.IsEmpty() ? 0 : PackMsf(toc.leadOut - toc.starts.first());
}

qint32 ICdDevice::Length()
{
    return LengthOf(Toc());
}

qint32 ICdDevice::TrackLength()
{
    const CdToc toc = Toc();
    const qsizetype i = mTrack - 1;
    if (i < 0 || i >= toc.starts.size())
        return 0;
    const qint32 end = i + 1 < toc.starts.size() ? toc.starts.at(i + 1) : toc.leadOut;
    if (mTimeFormat == CdTimeFormat::Milliseconds)
        return static_cast<qint32>(qint64(end - toc.starts.at(i)) * 1000 / kFramesPerSecond);
    return PackMsf(end - toc.starts.at(i));
}

qint32 ICdDevice::TrackPosition()
{
    const CdToc toc = Toc();
    const qsizetype i = mTrack - 1;
    if (i < 0 || i >= toc.starts.size())
        return 0;
    return FormatLba(toc, toc.starts.at(i));
}

qint32 ICdDevice::Position()
{
    const CdToc toc = Toc();
    if (toc.IsEmpty())
        return 0;
    return FormatLba(toc, PositionLba().value_or(toc.starts.first()));
}

// Address 151 is told as 2013 ms; 2013 * 75 + 500 = 151475 gives 151 again, where cutting off
// without the 500 would give 150.
std::optional<qint32> ICdDevice::TakeFromLba()
{
    if (!mFromSet)
        return std::nullopt;
    mFromSet = false;
    // Rounded: a time made from an address comes back to that address.
    return static_cast<qint32>((qint64(mFrom) * kFramesPerSecond + 500) / 1000);
}

// The TMSF branch needs at least one track in the TOC, which both callers check first. The scan
// ends at the last track that starts at or before `lba`; an address ahead of the first track comes
// out as track 1 at time 0, because PackMsf raises negatives to 0.
qint32 ICdDevice::FormatLba(const CdToc& toc, qint32 lba) const
{
    if (mTimeFormat == CdTimeFormat::Milliseconds)
        return static_cast<qint32>(qint64(lba) * 1000 / kFramesPerSecond);
    qsizetype i = 0;
    while (i + 1 < toc.starts.size() && toc.starts.at(i + 1) <= lba)
        ++i;
    return PackTmsf(static_cast<int>(i + 1), lba - toc.starts.at(i));
}

void ICdDevice::SetUpdateInterval(int ms)
{
    mUpdateInterval = qMax(ms, 0);
    if (!mTimer) {
        mTimer = new QTimer(this);
        connect(mTimer, &QTimer::timeout, this, &ICdDevice::StatusUpdate);
    }
    if (mUpdateInterval > 0)
        mTimer->start(mUpdateInterval);
    else
        mTimer->stop();
}

QString CdDriveInfo::DisplayText() const
{
    const QString name = QStringList { vendor, model }.join(QLatin1Char(' ')).simplified();
    return name.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(name, path);
}

QStringList ICdDriveList::Paths()
{
    QStringList paths;
    for (const CdDriveInfo& drive : Drives())
        paths.append(drive.path);
    return paths;
}

ICdDriveList& CdDriveList()
{
    static CdioDriveList fallback;
    return sDriveList ? *sDriveList : fallback;
}

// The list is borrowed, not owned, so it must live until another is installed; null brings the
// libcdio list back.
void SetCdDriveList(ICdDriveList* list)
{
    sDriveList = list;
}

} // namespace alv
