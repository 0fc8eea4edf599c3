#pragma once

#include "platform/cdaudio/ICdDevice.h"

#include <memory>

typedef struct _CdIo CdIo_t;

namespace alv {

// The CD audio device on libcdio. FileName names a device path or a disc
// image (.cue or cdrdao .toc, with the files it names in its folder); empty
// opens the first CD drive. libcdio reads a disc's table of contents once per
// handle, so every look at the disc goes through a freshly opened handle; the
// handle kept while open serves the drive itself (eject, play position). An
// image has no tray: ejecting it empties the drive until the image file
// changes (another disc written in its place) or the device is opened again.
//
// Playing is digital: the sound is read off the disc and played through the
// installed sound output (ISoundOutput.h), so it needs no audio cable from
// the drive. While it plays, the TOC of the disc being played is kept; with
// status notifications on, the drive is read at most once a notification.
class CdPlayback;

class CdioDevice : public ICdDevice {
    Q_OBJECT

public:
    explicit CdioDevice(QObject* parent = nullptr);
    ~CdioDevice() override;

    [[nodiscard]] std::optional<Error> Command(const QString& command) override;
    CdMode Mode() override;
    int DeviceID() const override { return mDeviceId; }
    CdToc Toc() override;
    std::optional<Error> ImageProblem() const override { return mImageProblem; }

protected:
    std::optional<qint32> PositionLba() override;

private:
    // What tells one image file from the next written at the same path.
    struct ImageStamp {
        qint64 size = -1;
        qint64 modifiedNs = -1;
        CdToc toc;
        bool operator==(const ImageStamp&) const = default;
    };
    static ImageStamp StampOf(const QString& path, const CdToc& toc);

    std::optional<Error> Open();
    void Close();
    std::optional<Error> Eject();
    std::optional<Error> Play();
    std::optional<Error> PlayFrom(const CdToc& toc, qint32 lba);
    // Ends the playing, keeping the place it reached.
    void StopPlaying();
    // Takes note of a playing that has run out.
    void CheckPlaying();
    // The place on `toc`: kept, or the start of the disc.
    qint32 PlaceOn(const CdToc& toc) const;

    QString mPath;
    bool mImage = false;
    CdIo_t* mHandle = nullptr;
    int mDeviceId = 0;
    std::optional<ImageStamp> mEjectedImage;
    std::unique_ptr<CdPlayback> mPlayback;
    std::optional<qint32> mPlace;
    CdToc mKnownToc; // the disc last read
    bool mTocFresh = false; // read since the last notification
    std::optional<Error> mImageProblem;
};

// Sends libcdio's warnings to the program's log instead of stderr.
void RouteCdioLog();

// A libcdio handle on a drive (`image` false) or a .cue/.toc disc image; null
// when it cannot be opened. An image is first checked and made ready as
// DiscImage.h says; why one is refused goes to the log, once for each version
// of its file. The caller destroys it.
CdIo_t* OpenCdioHandle(const QString& path, bool image);

// The last address a CD has: the lead-out's address is written on the disc in
// minutes, seconds and frames with two digits of minutes, so 99:59:74 (LBA
// 449,999) is the end of the longest disc there can be. Real discs stay well
// short of it (80 minutes, 90 to 99 on overburned blanks), and nothing longer
// is a CD, whatever an image's data file holds.
inline constexpr qint32 kLastCdAddress = 449999;

// The disc in a drive or an image, read once through a fresh handle (libcdio
// reads a disc once per handle): every reader of a disc's tracks takes them
// from here. The tracks are checked: 1 to 99 of them, the first starting at
// address 0 or later and each after the one before, the lead-out after the
// last and not past kLastCdAddress, and on an image the sound of every track
// inside the data it is read from (a cdrdao .toc's last track ending where
// its data does, though libcdio puts the lead-out past its pregap). A disc
// that cannot be has no tracks, and why is logged; of an image, with what
// libcdio said, once for each version of its file, naming the image's files.
class CdioDisc {
public:
    CdioDisc(const QString& path, bool image);
    ~CdioDisc();
    CdioDisc(const CdioDisc&) = delete;
    CdioDisc& operator=(const CdioDisc&) = delete;

    // Empty when there is no disc, or it was refused.
    const CdToc& Toc() const { return mToc; }
    // The number of the first track (libcdio's, for its CD-Text).
    int FirstTrack() const { return mFirstTrack; }
    // Why the disc or image was refused; empty when it was not.
    const QString& Refusal() const { return mRefusal; }
    // The handle the tracks were read through; null when none was opened.
    CdIo_t* Handle() const { return mHandle; }

private:
    // The tracks through the open handle, the lead-out moved back by
    // `leadOutPast` (DiscImage.h); a refusal goes to mRefusal.
    void ReadTracks(bool image, qint32 leadOutPast);

    CdIo_t* mHandle = nullptr;
    CdToc mToc;
    int mFirstTrack = 1;
    QString mRefusal;
};

// Whether the mount table (the format of /proc/self/mounts) has a file system
// mounted from `device`, also under another name of the same device.
bool IsMountedDevice(const QString& device, const QString& mountTable = QStringLiteral("/proc/self/mounts"));

// The CD drives libcdio finds, each path once (links such as /dev/cdrom are
// folded into the device they point to).
class CdioDriveList : public ICdDriveList {
public:
    QList<CdDriveInfo> Drives() override;
    // Without opening the drives.
    QStringList Paths() override;
};

} // namespace alv
