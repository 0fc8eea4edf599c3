#include "platform/cdaudio/CdioDevice.h"

#include "base/Log.h"
#include "base/TocFrames.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdPlayback.h"
#include "platform/cdaudio/DiscImage.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

// cdio.h first: audio.h relies on its types.
#include <cdio/cdio.h>

#include <cdio/logging.h>
#include <cdio/mmc.h>
#include <cdio/sector.h>

#include <array>
#include <cerrno>
#include <mutex>

#include <sys/stat.h>

namespace alv {

namespace {

int sLastDeviceId = 0;

constexpr qint32 kFramesPerSecond = 75;
// An LBA is the address less the two seconds before the first track.
constexpr qint32 kLeadInFrames = 150;

// What libcdio last said on this thread, for when it refuses an image.
thread_local QString sLastCdioMessage;

// libcdio writes its diagnostics to stderr; they belong with ours.
void LogFromCdio(cdio_log_level_t level, const char message[])
{
    if (level >= CDIO_LOG_WARN) {
        sLastCdioMessage = QString::fromLocal8Bit(message);
        qCDebug(lcAlv) << "libcdio:" << message;
    }
}

// A disc address as minutes, seconds and frames.
QString MsfText(qint32 lba)
{
    return QStringLiteral("%1:%2:%3")
        .arg(lba / (60 * kFramesPerSecond), 2, 10, QLatin1Char('0'))
        .arg(lba / kFramesPerSecond % 60, 2, 10, QLatin1Char('0'))
        .arg(lba % kFramesPerSecond, 2, 10, QLatin1Char('0'));
}

// Why the tracks of `toc` cannot be a CD's; none when they can.
std::optional<QString> TrackListProblem(const CdToc& toc)
{
    if (toc.starts.size() > kMaxTracks)
        return QStringLiteral("it has %1 tracks, more than the %2 a CD can have")
            .arg(toc.starts.size())
            .arg(kMaxTracks);
    if (toc.starts.first() < 0)
        return QStringLiteral("track 1 starts before the disc does");
    for (qsizetype i = 0; i < toc.starts.size(); ++i) {
        if (i > 0 && toc.starts.at(i) <= toc.starts.at(i - 1))
            return QStringLiteral("track %1 does not start after track %2").arg(i + 1).arg(i);
        if (toc.starts.at(i) >= toc.leadOut)
            return QStringLiteral("track %1 starts at or after the end of the disc").arg(i + 1);
    }
    if (toc.leadOut > kLastCdAddress)
        return QStringLiteral("it ends at %1, past %2, the last address a CD has")
            .arg(MsfText(toc.leadOut), MsfText(kLastCdAddress));
    return std::nullopt;
}

// Why the sound of a track of an image cannot be read where libcdio reads it
// (its data file, at the track's place); none when all of it can. The last
// frame of each track is enough: what lies before it lies in the same file.
std::optional<QString> ImageDataProblem(CdIo_t* handle, const CdToc& toc)
{
    std::array<char, CDIO_CD_FRAMESIZE_RAW> frame {};
    for (qsizetype i = 0; i < toc.starts.size(); ++i) {
        const qint32 end = i + 1 < toc.starts.size() ? toc.starts.at(i + 1) : toc.leadOut;
        const lsn_t last = end - 1 - kLeadInFrames;
        if (last < 0 || cdio_read_audio_sector(handle, frame.data(), last) != DRIVER_OP_SUCCESS)
            return QStringLiteral("track %1 lies past the end of its data file").arg(i + 1);
    }
    return std::nullopt;
}

// The tracks as libcdio gives them; empty when it gives none.
CdToc TracksOf(CdIo_t* handle, track_t first, track_t count)
{
    CdToc toc;
    for (int t = first; t < first + count; ++t) {
        const lba_t lba = cdio_get_track_lba(handle, static_cast<track_t>(t));
        if (lba == CDIO_INVALID_LBA)
            return {};
        toc.starts.append(lba);
        toc.audio.append(cdio_get_track_format(handle, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO);
    }
    const lba_t leadOut = cdio_get_track_lba(handle, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LBA)
        return {};
    toc.leadOut = leadOut;
    return toc;
}

CdToc ReadTocAt(const QString& path, bool image)
{
    return CdioDisc(path, image).Toc();
}

// Says why, since a drive the user may not read looks like no drive at all:
// on most systems reading a drive takes membership in its group.
Error NoPermissionError(const QFileInfo& info)
{
    const QString path = QDir::toNativeSeparators(info.filePath());
    QString text;
    if (info.isFile())
        text = QStringLiteral("You have no permission to read the disc image %1.").arg(path);
    else if (info.permissions().testFlag(QFileDevice::ReadGroup) && !info.group().isEmpty())
        text = QStringLiteral("You have no permission to read the CD drive %1. Ask your administrator to add "
                              "you to its group \"%2\", then log in again.")
                   .arg(path, info.group());
    else
        text = QStringLiteral("You have no permission to read the CD drive %1.").arg(path);
    return Error { static_cast<int>(CdError::NoPermission), text };
}

// Logs why a disc was refused (empty: it was not), once while the answer
// stays the same: the device looks at a disc at every notification. Opening
// an image and reading its tracks are noted apart, since one follows the
// other at every look.
class RefusalNote {
public:
    void Note(const QString& refusal)
    {
        std::lock_guard lock(mMutex);
        if (!refusal.isEmpty() && refusal != mLast)
            qCWarning(lcAlv).noquote() << refusal;
        mLast = refusal;
    }

private:
    std::mutex mMutex;
    QString mLast;
};

RefusalNote sOpeningNote;
RefusalNote sTracksNote;

} // namespace

void RouteCdioLog()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(LogFromCdio); });
}

namespace {

CdIo_t* OpenCdioHandle(const QString& path, bool image, QString& refusal)
{
    if (!image) {
        const QByteArray device = QFile::encodeName(path);
        return cdio_open(device.constData(), DRIVER_DEVICE);
    }
    const std::optional<CdioImageSheet> sheet = PrepareDiscImage(path, refusal);
    CdIo_t* handle = nullptr;
    if (sheet) {
        const QByteArray source = QFile::encodeName(sheet->path);
        sLastCdioMessage.clear();
        handle = cdio_open(source.constData(), sheet->toc ? DRIVER_CDRDAO : DRIVER_BINCUE);
        // libcdio says why only in its own words, without the image's name.
        if (!handle)
            refusal = sLastCdioMessage.isEmpty()
                ? QStringLiteral("libcdio cannot read it")
                : QStringLiteral("libcdio cannot read it: ") + sLastCdioMessage;
    }
    sOpeningNote.Note(refusal.isEmpty() ? QString()
                                        : QStringLiteral("The disc image %1 is not opened: %2")
                                              .arg(QDir::toNativeSeparators(path), refusal));
    return handle;
}

} // namespace

CdIo_t* OpenCdioHandle(const QString& path, bool image)
{
    QString refusal;
    return OpenCdioHandle(path, image, refusal);
}

CdioDisc::CdioDisc(const QString& path, bool image)
{
    mHandle = OpenCdioHandle(path, image, mRefusal);
    if (!mHandle)
        return;
    const track_t first = cdio_get_first_track_num(mHandle);
    const track_t count = cdio_get_num_tracks(mHandle);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return; // no disc
    CdToc toc = TracksOf(mHandle, first, count);
    std::optional<QString> problem;
    if (toc.IsEmpty())
        problem = QStringLiteral("libcdio gives no place for some of its tracks");
    else
        problem = TrackListProblem(toc);
    if (!problem && image)
        problem = ImageDataProblem(mHandle, toc);
    if (problem) {
        mRefusal = *problem;
        sTracksNote.Note((image ? QStringLiteral("The disc image %1 is not read: %2")
                                : QStringLiteral("The disc in %1 is not read: %2"))
                             .arg(QDir::toNativeSeparators(path), mRefusal));
        return;
    }
    sTracksNote.Note({});
    mToc = std::move(toc);
    mFirstTrack = first;
}

CdioDisc::~CdioDisc()
{
    if (mHandle)
        cdio_destroy(mHandle);
}

bool IsMountedDevice(const QString& device, const QString& mountTable)
{
    const QString wanted = QFileInfo(device).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    QFile table(mountTable);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!table.atEnd()) {
        const QByteArray source = table.readLine().split(' ').value(0);
        // Only paths can be the drive; "proc", "tmpfs" and the like are no files.
        if (source.startsWith('/') && QFileInfo(QFile::decodeName(source)).canonicalFilePath() == wanted)
            return true;
    }
    return false;
}

CdioDevice::ImageStamp CdioDevice::StampOf(const QString& path, const CdToc& toc)
{
    ImageStamp stamp;
    stamp.toc = toc;
    struct stat info { };
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &info) == 0) {
        stamp.size = info.st_size;
        stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    }
    return stamp;
}

CdioDevice::CdioDevice(QObject* parent) : ICdDevice(parent)
{
    RouteCdioLog();
    // Connected before any window's handler, so each notification reads the drive afresh.
    connect(this, &ICdDevice::StatusUpdate, this, [this] { mTocFresh = false; });
}

CdioDevice::~CdioDevice()
{
    Close();
}

std::optional<Error> CdioDevice::Command(const QString& command)
{
    const QString name = command.trimmed().toLower();
    if (name == QLatin1String("open"))
        return Open();
    if (name == QLatin1String("close")) {
        Close();
        return std::nullopt;
    }
    if (name == QLatin1String("eject"))
        return Eject();
    static const QSet<QString> transport { QStringLiteral("play"), QStringLiteral("pause"),
        QStringLiteral("stop"), QStringLiteral("seek"), QStringLiteral("prev") };
    if (!transport.contains(name))
        return MakeCdError(CdError::UnknownCommand);
    if (mDeviceId == 0)
        return MakeCdError(CdError::NotOpen);
    if (name == QLatin1String("play"))
        return Play();
    CheckPlaying();
    const bool wasPlaying = mPlayback != nullptr;
    StopPlaying();
    const CdToc toc = Toc();
    if (toc.IsEmpty())
        return std::nullopt;
    if (name == QLatin1String("seek")) {
        // A track the disc does not have leaves the place as it is.
        if (To() >= 1 && To() <= toc.starts.size())
            mPlace = toc.starts.at(To() - 1);
    } else if (name == QLatin1String("prev")) {
        const qint32 place = PlaceOn(toc);
        qsizetype i = 0;
        while (i + 1 < toc.starts.size() && toc.starts.at(i + 1) <= place)
            ++i;
        mPlace = toc.starts.at(i);
        if (wasPlaying)
            return PlayFrom(toc, *mPlace);
    }
    return std::nullopt;
}

std::optional<Error> CdioDevice::Play()
{
    CheckPlaying();
    const std::optional<qint32> from = TakeFromLba();
    if (!from && mPlayback)
        return std::nullopt;
    const CdToc toc = Toc();
    if (toc.IsEmpty())
        return MakeCdError(CdError::ReadFailed);
    if (!from)
        return PlayFrom(toc, PlaceOn(toc));
    if (*from < toc.starts.first() || *from >= toc.leadOut)
        return std::nullopt;
    return PlayFrom(toc, *from);
}

std::optional<Error> CdioDevice::PlayFrom(const CdToc& toc, qint32 lba)
{
    StopPlaying();
    // At the end of the disc a player starts again from the beginning.
    if (lba >= toc.leadOut)
        lba = toc.starts.first();
    const QList<CdSpan> spans = AudioSpansFrom(toc, lba);
    if (spans.isEmpty()) {
        mPlace = toc.leadOut;
        return std::nullopt;
    }
    std::unique_ptr<ISoundOutput> output = MakeSoundOutput();
    if (!output)
        return NoSoundDeviceError();
    Error error;
    mPlayback = CdPlayback::Start(mPath, mImage, toc, spans, std::move(output), error);
    if (!mPlayback)
        return error;
    mKnownToc = toc;
    mPlace = spans.first().first;
    return std::nullopt;
}

void CdioDevice::StopPlaying()
{
    if (!mPlayback)
        return;
    mPlace = mPlayback->PlayedLba();
    mPlayback.reset();
}

void CdioDevice::CheckPlaying()
{
    if (mPlayback && mPlayback->Finished())
        StopPlaying();
}

qint32 CdioDevice::PlaceOn(const CdToc& toc) const
{
    if (mPlace && *mPlace >= toc.starts.first() && *mPlace <= toc.leadOut)
        return *mPlace;
    return toc.starts.first();
}

std::optional<Error> CdioDevice::Open()
{
    Close();
    QString path = FileName();
    if (path.isEmpty()) {
        const QStringList drives = CdioDriveList().Paths();
        if (drives.isEmpty())
            return MakeCdError(CdError::NoDrive);
        path = drives.first();
    }
    const QFileInfo info(path);
    if (!info.exists())
        return MakeCdError(CdError::NoDrive);
    if (!info.isReadable())
        return NoPermissionError(info);
    // Named like an image, it is checked as one even when it is a FIFO or a
    // device, so the log says why it is refused.
    const bool image = info.isFile() || HasDiscImageSuffix(path);
    errno = 0;
    CdIo_t* handle = OpenCdioHandle(path, image);
    if (!handle) {
        // An image naming a file that cannot be read is broken, not a matter of the user's rights.
        const bool denied = !image && (errno == EACCES || errno == EPERM);
        return denied ? NoPermissionError(info) : MakeCdError(CdError::CannotOpen);
    }
    mHandle = handle;
    mPath = path;
    mImage = image;
    mDeviceId = ++sLastDeviceId;
    return std::nullopt;
}

void CdioDevice::Close()
{
    mPlayback.reset();
    mPlace.reset();
    mKnownToc = {};
    mTocFresh = false;
    if (mHandle)
        cdio_destroy(mHandle);
    mHandle = nullptr;
    mPath.clear();
    mImage = false;
    mDeviceId = 0;
    mEjectedImage.reset();
}

std::optional<Error> CdioDevice::Eject()
{
    if (mDeviceId == 0)
        return MakeCdError(CdError::NotOpen);
    StopPlaying();
    mTocFresh = false;
    if (mImage) {
        // Otherwise the same image would be read as a new disc after every eject.
        mEjectedImage = StampOf(mPath, ReadTocAt(mPath, true));
        return std::nullopt;
    }
    // libcdio would try to unmount it; the user's mounted disc stays put.
    if (IsMountedDevice(mPath))
        return Error { static_cast<int>(CdError::EjectFailed),
            QStringLiteral("The CD drive did not eject the disc: it is mounted.") };
    if (!mHandle) {
        mHandle = OpenCdioHandle(mPath, false);
        if (!mHandle)
            return MakeCdError(CdError::EjectFailed);
    }
    // Ejecting through the kept handle: the kernel refuses while a second one is open.
    const driver_return_code_t result = cdio_eject_media(&mHandle);
    if (!mHandle)
        mHandle = OpenCdioHandle(mPath, false); // stays open for the next disc, as before the eject
    if (result != DRIVER_OP_SUCCESS)
        return MakeCdError(CdError::EjectFailed);
    return std::nullopt;
}

CdToc CdioDevice::Toc()
{
    if (mDeviceId == 0)
        return {};
    CheckPlaying();
    if (mPlayback || (mTocFresh && UpdateInterval() > 0))
        return mKnownToc;
    CdToc toc = ReadTocAt(mPath, mImage);
    if (mEjectedImage) {
        // The TOC counts too: a file rewritten within one clock tick keeps its time.
        if (StampOf(mPath, toc) == *mEjectedImage)
            toc = {};
        else
            mEjectedImage.reset();
    }
    if (toc != mKnownToc)
        mPlace.reset(); // another disc starts at its beginning
    mKnownToc = toc;
    mTocFresh = true;
    return toc;
}

CdMode CdioDevice::Mode()
{
    if (mDeviceId == 0)
        return CdMode::NotOpen;
    CheckPlaying();
    if (mPlayback)
        return CdMode::Playing;
    return Toc().IsEmpty() ? CdMode::NoDisc : CdMode::Stopped;
}

std::optional<qint32> CdioDevice::PositionLba()
{
    CheckPlaying();
    if (mPlayback)
        return mPlayback->PlayedLba();
    return mPlace;
}

QStringList CdioDriveList::Paths()
{
    RouteCdioLog();
    QStringList paths;
    char** list = cdio_get_devices(DRIVER_DEVICE);
    if (!list)
        return paths;
    QSet<QString> seen;
    for (char** entry = list; *entry; ++entry) {
        const QString path = QFile::decodeName(*entry);
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (seen.contains(canonical.isEmpty() ? path : canonical))
            continue;
        seen.insert(canonical.isEmpty() ? path : canonical);
        paths.append(path);
    }
    cdio_free_device_list(list);
    return paths;
}

QList<CdDriveInfo> CdioDriveList::Drives()
{
    QList<CdDriveInfo> drives;
    for (const QString& path : Paths()) {
        CdDriveInfo drive { path, {}, {}, {} };
        const QByteArray device = QFile::encodeName(path);
        if (CdIo_t* handle = cdio_open(device.constData(), DRIVER_DEVICE)) {
            cdio_hwinfo_t hw {};
            if (cdio_get_hwinfo(handle, &hw)) {
                drive.vendor = QString::fromLatin1(hw.psz_vendor).simplified();
                drive.model = QString::fromLatin1(hw.psz_model).simplified();
                drive.revision = QString::fromLatin1(hw.psz_revision).simplified();
            }
            cdio_destroy(handle);
        }
        drives.append(drive);
    }
    return drives;
}

} // namespace alv
