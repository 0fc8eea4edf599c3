#include "platform/cdaudio/CdioDevice.h"

#include "base/Log.h"
#include "base/TocFrames.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdPlayback.h"
#include "platform/cdaudio/DiscImage.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

// cdio.h first: audio.h relies on its types.
#include <cdio/cdio.h>

#include <cdio/logging.h>
#include <cdio/mmc.h>
#include <cdio/sector.h>

#include <algorithm>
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

class CdioWords;
// Where libcdio's words go on this thread instead of the log; null: to the log.
thread_local CdioWords* sGathering = nullptr;

// Gathers what libcdio says on this thread while it lives (an image being
// opened and read), to go with what is logged of the image once instead of
// at every look at the drive.
class CdioWords {
public:
    CdioWords() : mOuter(sGathering) { sGathering = this; }
    ~CdioWords() { sGathering = mOuter; }
    CdioWords(const CdioWords&) = delete;
    CdioWords& operator=(const CdioWords&) = delete;

    void Add(const QString& text)
    {
        if (mTexts.contains(text))
            return;
        if (mTexts.size() < kMaxTexts)
            mTexts.append(text);
        else
            ++mLeftOut;
    }
    // libcdio reads a copy of the sheet: what it says of the copy's files is
    // said of the image's.
    void NameAs(QList<std::pair<QString, QString>> names)
    {
        // The longer first, so that no name is taken for the start of another.
        std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        mNames = std::move(names);
    }
    // What libcdio says below a warning: before it opens a sheet it checks it,
    // and why the check failed is all it says of some sheets it refuses.
    void AddQuiet(const QString& text)
    {
        if (mQuiet.size() < kMaxTexts)
            mQuiet.append(text);
    }
    // The line at which libcdio's check of the sheet at `sheet` stopped, as
    // libcdio counts lines; none when it did not say.
    std::optional<int> StoppedAt(const QString& sheet) const
    {
        const QString start = sheet + QStringLiteral(" line ");
        for (const QString& said : mQuiet) {
            if (!said.startsWith(start))
                continue;
            qsizetype end = start.size();
            while (end < said.size() && said.at(end).isDigit())
                ++end;
            bool number = false;
            const int line = said.mid(start.size(), end - start.size()).toInt(&number);
            if (number && line > 0)
                return line;
        }
        return std::nullopt;
    }
    bool IsEmpty() const { return mTexts.isEmpty(); }
    QString Text() const
    {
        // libcdio says some things in two messages, the first ending in a colon.
        QString text;
        for (const QString& said : mTexts) {
            if (!text.isEmpty())
                text += text.endsWith(QLatin1Char(':')) ? QStringLiteral(" ") : QStringLiteral("; ");
            text += said;
        }
        if (mLeftOut > 0)
            text += QStringLiteral("; and %1 more").arg(mLeftOut);
        for (const auto& [copy, original] : mNames)
            text.replace(copy, QDir::toNativeSeparators(original));
        return text;
    }

private:
    // libcdio says one thing of each track of some images: enough to tell what.
    static constexpr qsizetype kMaxTexts = 10;

    CdioWords* mOuter;
    QStringList mTexts;
    QStringList mQuiet;
    qsizetype mLeftOut = 0;
    QList<std::pair<QString, QString>> mNames;
};

// libcdio writes its diagnostics to stderr; they belong with ours. Below a
// warning they matter only while an image is opened.
void LogFromCdio(cdio_log_level_t level, const char message[])
{
    if (level < CDIO_LOG_INFO)
        return;
    const bool quiet = level < CDIO_LOG_WARN;
    if (sGathering && quiet)
        sGathering->AddQuiet(QString::fromLocal8Bit(message));
    else if (sGathering)
        sGathering->Add(QString::fromLocal8Bit(message));
    else if (!quiet)
        qCDebug(lcAlv) << "libcdio:" << message;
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
    if (info.permissions().testFlag(QFileDevice::ReadGroup) && !info.group().isEmpty())
        text = QStringLiteral("You have no permission to read the CD drive %1. Ask your administrator to add "
                              "you to its group \"%2\", then log in again.")
                   .arg(path, info.group());
    else
        text = QStringLiteral("You have no permission to read the CD drive %1.").arg(path);
    return Error { static_cast<int>(CdError::NoPermission), text };
}

// Logs what there is to say of each disc image (or drive) once for each
// version of its file: the device looks at the drive at every notification,
// and a refused image is tried again and again while it stays chosen.
class DiscNotes {
public:
    // `text` (empty: nothing to say) for the image or drive at `path`, logged
    // as a warning when `refused`, else as a diagnostic.
    void Note(const QString& path, bool image, const QString& text, bool refused)
    {
        const FileStamp stamp = image ? StampOf(path) : FileStamp {};
        std::lock_guard lock(mMutex);
        if (!mNotes.contains(path) && mNotes.size() >= kMaxKept)
            mNotes.clear();
        Kept& kept = mNotes[path];
        if (kept.text == text && kept.stamp == stamp)
            return;
        kept = { text, stamp };
        if (text.isEmpty())
            return;
        if (refused)
            qCWarning(lcAlv).noquote() << text;
        else
            qCDebug(lcAlv).noquote() << text;
    }

private:
    // Far more images than a user chooses in one session.
    static constexpr qsizetype kMaxKept = 64;

    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = -1;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const QString& path)
    {
        FileStamp stamp;
        struct stat info { };
        const QByteArray name = QFile::encodeName(path);
        if (::stat(name.constData(), &info) == 0)
            stamp = { info.st_dev, info.st_ino, info.st_size,
                qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec };
        return stamp;
    }
    struct Kept {
        QString text;
        FileStamp stamp;
    };

    std::mutex mMutex;
    QHash<QString, Kept> mNotes;
};

DiscNotes sNotes;

// What is logged of an image refused for `refusal` at `stage` ("opened",
// "read"), with what libcdio said of it unless the refusal says it already.
QString RefusalLine(const QString& path, const QString& stage, const QString& refusal, const CdioWords& words)
{
    QString line = QStringLiteral("The disc image %1 is not %2: %3")
                       .arg(QDir::toNativeSeparators(path), stage, refusal);
    if (!words.IsEmpty() && !refusal.contains(words.Text()))
        line += QStringLiteral(" (libcdio: %1)").arg(words.Text());
    return line;
}

// A handle on the image at `path`, made ready as DiscImage.h says; null when
// it is refused, and then `refusal` says why. libcdio's words go to `words`,
// said of the image's own files.
CdIo_t* OpenImageHandle(const QString& path, CdioWords& words, QString& refusal, qint32& leadOutPast)
{
    RouteCdioLog();
    const std::optional<CdioImageSheet> sheet = PrepareDiscImage(path, refusal);
    if (!sheet)
        return nullptr;
    words.NameAs(sheet->copyNames);
    leadOutPast = sheet->leadOutPast;
    const QByteArray source = QFile::encodeName(sheet->path);
    CdIo_t* handle = cdio_open(source.constData(), sheet->toc ? DRIVER_CDRDAO : DRIVER_BINCUE);
    if (handle)
        return handle;
    // libcdio says why only in its own words, and of a sheet its check refuses
    // only the line it stopped at.
    if (!words.IsEmpty())
        refusal = QStringLiteral("libcdio cannot read it: ") + words.Text();
    else if (const std::optional<int> line = words.StoppedAt(sheet->path))
        refusal = QStringLiteral("libcdio cannot read its line %1").arg(sheet->SheetLine(*line));
    else
        refusal = QStringLiteral("libcdio cannot read it");
    return nullptr;
}

// The same, logging a refusal.
CdIo_t* OpenImageHandle(const QString& path, QString& refusal)
{
    CdioWords words;
    qint32 leadOutPast = 0;
    CdIo_t* handle = OpenImageHandle(path, words, refusal, leadOutPast);
    if (!handle)
        sNotes.Note(path, true, RefusalLine(path, QStringLiteral("opened"), refusal, words), true);
    return handle;
}

} // namespace

void RouteCdioLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // libcdio drops what is below this level before the handler sees it,
        // and says why its check of a sheet failed only at the info level.
        cdio_loglevel_default = CDIO_LOG_INFO;
        cdio_log_set_handler(LogFromCdio);
    });
}

CdIo_t* OpenCdioHandle(const QString& path, bool image)
{
    if (!image) {
        const QByteArray device = QFile::encodeName(path);
        return cdio_open(device.constData(), DRIVER_DEVICE);
    }
    QString refusal;
    return OpenImageHandle(path, refusal);
}

CdioDisc::CdioDisc(const QString& path, bool image)
{
    if (!image) {
        mHandle = OpenCdioHandle(path, false);
        if (mHandle)
            ReadTracks(false, 0);
        sNotes.Note(path, false,
            mRefusal.isEmpty() ? QString()
                               : QStringLiteral("The disc in %1 is not read: %2")
                                     .arg(QDir::toNativeSeparators(path), mRefusal),
            true);
        return;
    }
    CdioWords words;
    qint32 leadOutPast = 0;
    mHandle = OpenImageHandle(path, words, mRefusal, leadOutPast);
    const bool opened = mHandle != nullptr;
    if (opened)
        ReadTracks(true, leadOutPast);
    if (!mRefusal.isEmpty())
        sNotes.Note(path, true,
            RefusalLine(path, opened ? QStringLiteral("read") : QStringLiteral("opened"), mRefusal, words),
            true);
    else
        sNotes.Note(path, true,
            words.IsEmpty() ? QString()
                            : QStringLiteral("libcdio on the disc image %1: %2")
                                  .arg(QDir::toNativeSeparators(path), words.Text()),
            false);
}

void CdioDisc::ReadTracks(bool image, qint32 leadOutPast)
{
    const track_t first = cdio_get_first_track_num(mHandle);
    const track_t count = cdio_get_num_tracks(mHandle);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return; // no disc
    CdToc toc = TracksOf(mHandle, first, count);
    std::optional<QString> problem;
    if (toc.IsEmpty()) {
        problem = QStringLiteral("libcdio gives no place for some of its tracks");
    } else {
        // Where the last track's data truly ends.
        toc.leadOut -= leadOutPast;
        problem = TrackListProblem(toc);
    }
    if (!problem && image)
        problem = ImageDataProblem(mHandle, toc);
    if (problem) {
        mRefusal = *problem;
        return;
    }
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
    // An image in a folder that cannot be looked into is refused as unreadable.
    const bool namedImage = IsDiscImagePath(path);
    if (!info.exists() && !namedImage)
        return MakeCdError(CdError::NoDrive);
    // Named like an image, it is checked as one even when it is a FIFO, a
    // device or a folder, so the log and the user are told why it is refused.
    const bool image = info.isFile() || HasDiscImageSuffix(path);
    if (!image && !info.isReadable())
        return NoPermissionError(info);
    errno = 0;
    QString refusal;
    CdIo_t* handle = image ? OpenImageHandle(path, refusal) : OpenCdioHandle(path, false);
    if (!handle && image) {
        mImageProblem = ImageUnreadableError(path, refusal);
        return mImageProblem;
    }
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
    mImageProblem.reset();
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
    const CdioDisc disc(mPath, mImage);
    CdToc toc = disc.Toc();
    mImageProblem.reset();
    if (mImage && !disc.Refusal().isEmpty())
        mImageProblem = ImageUnreadableError(mPath, disc.Refusal());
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
