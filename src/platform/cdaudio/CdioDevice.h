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
};

// Sends libcdio's warnings to the program's log instead of stderr.
void RouteCdioLog();

// A libcdio handle on a drive (`image` false) or a .cue/.toc disc image; null
// when it cannot be opened. An image is first checked and made ready as
// DiscImage.h says; why one is refused goes to the log. The caller destroys it.
CdIo_t* OpenCdioHandle(const QString& path, bool image);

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
