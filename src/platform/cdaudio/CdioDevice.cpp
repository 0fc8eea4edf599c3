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

#include <cerrno>
#include <mutex>

#include <sys/stat.h>

namespace alv {

namespace {

int sLastDeviceId = 0;

// libcdio writes its diagnostics to stderr; they belong with ours.
void LogFromCdio(cdio_log_level_t level, const char message[])
{
    if (level >= CDIO_LOG_WARN)
        qCDebug(lcAlv) << "libcdio:" << message;
}

CdToc ReadToc(CdIo_t* handle)
{
    const track_t first = cdio_get_first_track_num(handle);
    const track_t count = cdio_get_num_tracks(handle);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return {};
    CdToc toc;
    for (int t = first; t < first + count; ++t) {
        const lba_t lba = cdio_get_track_lba(handle, static_cast<track_t>(t));
        if (lba == CDIO_INVALID_LBA || !IsTocFrame(lba))
            return {};
        toc.starts.append(lba);
        toc.audio.append(cdio_get_track_format(handle, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO);
    }
    const lba_t leadOut = cdio_get_track_lba(handle, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LBA || !IsTocFrame(leadOut) || leadOut <= toc.starts.last())
        return {};
    toc.leadOut = leadOut;
    return toc;
}

CdToc ReadTocAt(const QString& path, bool image)
{
    CdIo_t* handle = OpenCdioHandle(path, image);
    if (!handle)
        return {};
    const CdToc toc = ReadToc(handle);
    cdio_destroy(handle);
    return toc;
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

// Logs why an image was refused (empty: it was not), once while the answer
// stays the same: the device looks at an image at every notification.
void NoteImageRefusal(const QString& refusal)
{
    static std::mutex mutex;
    static QString last;
    std::lock_guard lock(mutex);
    if (!refusal.isEmpty() && refusal != last)
        qCWarning(lcAlv).noquote() << refusal;
    last = refusal;
}

} // namespace

void RouteCdioLog()
{
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(LogFromCdio); });
}

CdIo_t* OpenCdioHandle(const QString& path, bool image)
{
    if (!image) {
        const QByteArray device = QFile::encodeName(path);
        return cdio_open(device.constData(), DRIVER_DEVICE);
    }
    QString reason;
    const std::optional<CdioImageSheet> sheet = PrepareDiscImage(path, reason);
    NoteImageRefusal(sheet ? QString()
                           : QStringLiteral("The disc image %1 is not opened: %2")
                                 .arg(QDir::toNativeSeparators(path), reason));
    if (!sheet)
        return nullptr;
    const QByteArray source = QFile::encodeName(sheet->path);
    return cdio_open(source.constData(), sheet->toc ? DRIVER_CDRDAO : DRIVER_BINCUE);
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
