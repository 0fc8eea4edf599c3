/*
 * Simulates a CD drive in memory, moved by command words and by Clock(). Command() logs the word,
 * returns a scripted failure if one is set, and otherwise changes the disc, the open state or the
 * transport. No timer moves the place: Follow() works it out from where and when playing last
 * started, so Mode(), PositionLba() and the transport commands call it before they use place or
 * playing.
 */
#include "support/FakeCdDevice.h"

#include "platform/cdaudio/CdAudio.h"
#include "platform/ui/Seams.h"

#include <limits>

namespace alv::test {

namespace {
// From() while no start is pending: "Play" then goes on from the place.
constexpr qint32 kNoFrom = std::numeric_limits<qint32>::min();
constexpr qint32 kFramesPerSecond = 75;
} // namespace

FakeCdDevice::FakeCdDevice()
{
    SetFrom(kNoFrom);
}

void FakeCdDevice::RemoveDisc()
{
    disc = {};
    playing = false;
    place = 0;
}

qint32 FakeCdDevice::StartOf(int track) const
{
    if (disc.IsEmpty())
        return 0;
    // Track numbers outside the disc are pulled to the first or last track.
    return disc.starts.at(qBound(1, track, int(disc.starts.size())) - 1);
}

int FakeCdDevice::PlaceTrack()
{
    Follow();
    if (disc.IsEmpty())
        return 0;
    int track = 1;
    // With a 1-based track, starts.at(track) is the start of the next one: for starts 150 and
    // 4650, place 4650 is already in track 2.
    while (track < disc.starts.size() && disc.starts.at(track) <= place)
        ++track;
    return track;
}

// Moves the place on by the time played since the last start.
void FakeCdDevice::Follow()
{
    if (disc.IsEmpty() || place < disc.starts.first())
        place = disc.IsEmpty() ? 0 : qMax(place, disc.starts.first());
    if (!playing)
        return;
    // Counts from the start of playing, not from the last call, so rounding does not pile up: 2000
    // ms give 150 frames.
    const qint64 frames = (Clock().ElapsedMs() - mPlayStartMs) * kFramesPerSecond / 1000;
    place = static_cast<qint32>(qMin<qint64>(mPlayStartLba + frames, disc.leadOut));
    if (place >= disc.leadOut)
        playing = false;
}

std::optional<qint32> FakeCdDevice::PositionLba()
{
    Follow();
    return place;
}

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
    // A scripted failure returns before any state changes; an entry in failing hides one in
    // failingOnce, which then stays unused.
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
        place = 0;
    } else if (name == QLatin1String("play")) {
        Follow();
        const qint32 from = From();
        // Cleared before the checks below, so a refused "Play" uses up its start too.
        SetFrom(kNoFrom);
        if (mDeviceId == 0 || disc.IsEmpty())
            return std::nullopt;
        if (from != kNoFrom) {
            // Adding 500 rounds to the nearest frame: 13 ms is 0.975 frames and becomes 1.
            const qint32 lba = static_cast<qint32>((qint64(from) * kFramesPerSecond + 500) / 1000);
            if (lba < disc.starts.first() || lba > disc.leadOut)
                return std::nullopt;
            place = lba;
        }
        playing = true;
        mPlayStartLba = place;
        mPlayStartMs = Clock().ElapsedMs();
        playedFrom.append(place);
    } else if (name == QLatin1String("stop") || name == QLatin1String("pause")) {
        Follow();
        playing = false;
    } else if (name == QLatin1String("seek")) {
        Follow();
        playing = false;
        // A track outside the disc keeps the place, but playing has stopped all the same.
        if (To() >= 1 && To() <= disc.starts.size())
            place = StartOf(To());
    } else if (name == QLatin1String("prev")) {
        // Follow() runs first, so a disc that has meanwhile reached its lead-out counts as
        // stopped.
        const bool wasPlaying = (Follow(), playing);
        place = StartOf(PlaceTrack());
        if (wasPlaying) {
            // Without a new start point the next Follow() would compute the place from the old one
            // and undo the jump.
            mPlayStartLba = place;
            mPlayStartMs = Clock().ElapsedMs();
        }
    } else {
        return MakeCdError(CdError::UnknownCommand);
    }
    return std::nullopt;
}

CdMode FakeCdDevice::Mode()
{
    Follow();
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
