#include "platform/cdtext/CdioCdTextReader.h"

#include "base/TocFrames.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"

#include <QFile>
#include <QFileInfo>

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/mmc.h>
#include <cdio/mmc_ll_cmds.h>

namespace alv {

namespace {

// The "CD Read" feature of MMC; bit 0 of its first flag byte is "CD-Text".
constexpr unsigned kCdReadFeature = CDIO_MMC_FEATURE_CD_READ;
// GET CONFIGURATION's RT field: only the feature asked for.
constexpr unsigned kOneFeature = 2;

class CdioDrive : public ICdTextDrive {
public:
    CdioDrive(QString path, QString vendor, QString name, QString revision, bool image)
        : mPath(std::move(path)), mVendor(std::move(vendor)), mName(std::move(name)),
          mRevision(std::move(revision)), mImage(image)
    {
    }

    QString Vendor() const override { return mVendor; }
    QString Name() const override { return mName; }
    QString Revision() const override { return mRevision; }
    QString DevicePath() const override { return mPath; }
    bool IsImage() const { return mImage; }

    bool HasCapability(int capability) override
    {
        if (capability != kCdTextCapability)
            return false;
        if (mImage)
            return true;
        CdIo_t* handle = OpenCdioHandle(mPath, false);
        if (!handle)
            return true; // the read decides
        unsigned char reply[64] {};
        const driver_return_code_t result
            = mmc_get_configuration(handle, reply, sizeof reply, kOneFeature, kCdReadFeature, 0);
        cdio_destroy(handle);
        if (result != DRIVER_OP_SUCCESS)
            return true;
        return ConfigurationReadsCdText(reply, sizeof reply);
    }

    void OpenTray() override
    {
        // libcdio would unmount a mounted disc to eject it; the user's disc stays put.
        if (mImage || IsMountedDevice(mPath))
            return;
        const QByteArray device = QFile::encodeName(mPath);
        cdio_eject_media_drive(device.constData());
    }

    // libcdio waits for the tray anyway.
    void CloseTray(bool /*wait*/) override
    {
        if (mImage)
            return;
        const QByteArray device = QFile::encodeName(mPath);
        driver_id_t driver = DRIVER_DEVICE;
        cdio_close_tray(device.constData(), &driver);
    }

private:
    QString mPath;
    QString mVendor;
    QString mName;
    QString mRevision;
    bool mImage = false;
};

QString Field(const cdtext_t* text, cdtext_field_t field, track_t track)
{
    // libcdio hands the text over in UTF-8, whatever the disc's own coding.
    return QString::fromUtf8(cdtext_get_const(text, field, track));
}

bool HasAnyField(const cdtext_t* text, track_t track)
{
    for (int field = MIN_CDTEXT_FIELD; field < MAX_CDTEXT_FIELDS; ++field)
        if (cdtext_get_const(text, static_cast<cdtext_field_t>(field), track))
            return true;
    return false;
}

bool IsPrintable(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

DiscCdText DiscTextOf(const cdtext_t* text)
{
    DiscCdText disc { Field(text, CDTEXT_FIELD_TITLE, 0), Field(text, CDTEXT_FIELD_PERFORMER, 0),
        Field(text, CDTEXT_FIELD_UPC_EAN, 0) };
    if (disc.Id.isEmpty()) {
        // The disc id may be binary; only text is worth keeping as a catalog number.
        const QString id = Field(text, CDTEXT_FIELD_DISCID, 0);
        if (IsPrintable(id))
            disc.Id = id;
    }
    return disc;
}

TrackCdText TrackTextOf(const cdtext_t* text, track_t track)
{
    return { Field(text, CDTEXT_FIELD_TITLE, track), Field(text, CDTEXT_FIELD_PERFORMER, track),
        Field(text, CDTEXT_FIELD_SONGWRITER, track), Field(text, CDTEXT_FIELD_ARRANGER, track),
        Field(text, CDTEXT_FIELD_MESSAGE, track) };
}

} // namespace

bool ConfigurationReadsCdText(const unsigned char* reply, int size)
{
    // An 8-byte header (its first 4 bytes: the length of what follows them),
    // then the feature: code (2 bytes), version, additional length, flags.
    constexpr int kFeature = 8;
    if (size < kFeature + 5)
        return false;
    const quint32 following
        = quint32(reply[0]) << 24 | quint32(reply[1]) << 16 | quint32(reply[2]) << 8 | reply[3];
    if (following < kFeature + 5 - 4)
        return false; // the drive does not have the feature: it reads no CDs at all
    const unsigned code = unsigned(reply[kFeature]) << 8 | reply[kFeature + 1];
    if (code != kCdReadFeature || reply[kFeature + 3] < 1)
        return false;
    return (reply[kFeature + 4] & 0x01) != 0;
}

CdioCdTextReader::CdioCdTextReader(QString imagePath) : mImagePath(std::move(imagePath)) { }

bool CdioCdTextReader::Initialize()
{
    RouteCdioLog();
    return true;
}

void CdioCdTextReader::Uninitialize()
{
    mDrives.clear();
}

void CdioCdTextReader::Rescan()
{
    mDrives.clear();
    const QString image = mImagePath.trimmed();
    if (IsDiscImagePath(image))
        mDrives.append(std::make_shared<CdioDrive>(
            image, QStringLiteral("Disc image"), QFileInfo(image).fileName(), QString(), true));
    for (const CdDriveInfo& drive : CdDriveList().Drives())
        mDrives.append(
            std::make_shared<CdioDrive>(drive.path, drive.vendor, drive.model, drive.revision, false));
}

QList<std::shared_ptr<ICdTextDrive>> CdioCdTextReader::Drives()
{
    return mDrives;
}

std::optional<CdTextDisc> CdioCdTextReader::GetDisc(int index)
{
    mImageProblem.reset();
    if (index < 0 || index >= mDrives.size())
        return std::nullopt;
    const auto* drive = static_cast<const CdioDrive*>(mDrives.at(index).get());
    // The same checked tracks the player and the lookups read, and the same words for a refused image.
    const CdioDisc read(drive->DevicePath(), drive->IsImage());
    if (drive->IsImage() && !read.Refusal().isEmpty())
        mImageProblem = ImageUnreadableError(drive->DevicePath(), read.Refusal());
    const CdToc& toc = read.Toc();
    if (toc.IsEmpty())
        return std::nullopt;

    CdTextDisc disc;
    disc.toc = TocTextOf(toc);
    const cdtext_t* text = cdio_get_cdtext(read.Handle());
    if (text)
        disc.CDText = DiscTextOf(text);
    for (qsizetype i = 0; i < toc.starts.size(); ++i) {
        const auto track = static_cast<track_t>(read.FirstTrack() + i);
        const qint32 end = i + 1 < toc.starts.size() ? toc.starts.at(i + 1) : toc.leadOut;
        const qint64 seconds = FramesToSeconds(end - toc.starts.at(i));
        CdTextTrack entry;
        entry.Minutes = int(seconds / 60);
        entry.Seconds = int(seconds % 60);
        entry.IsData = !toc.audio.at(i);
        if (text && HasAnyField(text, track))
            entry.CDText = TrackTextOf(text, track);
        disc.tracks.append(entry);
    }
    return disc;
}

} // namespace alv
