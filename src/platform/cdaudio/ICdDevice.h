#pragma once

// The CD audio device as the windows drive it: an open sequence of properties,
// text commands ("Open", "Close", "Eject", ...), the mode, the track count,
// lengths and positions in the device's packed time formats, and a periodic
// status notification. The real device is CdioDevice (libcdio); tests use
// FakeCdDevice.

#include "base/Error.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QTimer;

namespace alv {

enum class CdMode {
    NotOpen = 524, // not opened, or could not be opened
    Stopped = 525, // open, a disc is ready, not playing
    Playing = 526,
    NoDisc = 530, // open, but no readable disc (tray open, empty, spinning up)
};

enum class CdTimeFormat { Milliseconds = 0, Tmsf = 10 };

// The table of contents of the disc in the drive, as logical block addresses
// (the first track of a pressed disc usually starts at 150).
struct CdToc {
    QList<qint32> starts; // start of each track, in track order
    qint32 leadOut = 0; // end of the last track
    QList<bool> audio; // per track: an audio track (false for data tracks)

    bool IsEmpty() const { return starts.isEmpty(); }
    bool HasAudio() const { return audio.contains(true); }
    bool operator==(const CdToc&) const = default;
};

// Packed times. MSF: minutes in the low byte, seconds in the next, frames in
// the third. TMSF: track in the low byte, then minutes, seconds, frames.
qint32 PackMsf(qint32 frames);
qint32 PackTmsf(int track, qint32 frames);
inline int PackedMinutes(qint32 packed)
{
    return packed & 0xFF;
}
inline int PackedSeconds(qint32 packed)
{
    return (packed >> 8) & 0xFF;
}

// The length of the whole disc of `toc`, packed MSF; 0 for an empty TOC.
qint32 LengthOf(const CdToc& toc);

class ICdDevice : public QObject {
    Q_OBJECT

public:
    explicit ICdDevice(QObject* parent = nullptr);
    ~ICdDevice() override;

    // Properties of the open sequence. Only FileName changes what is opened:
    // a device path or a disc image (.cue, cdrdao .toc); empty = the first CD
    // drive. DeviceType is kept so callers can set it as they always have.
    QString DeviceType() const { return mDeviceType; }
    void SetDeviceType(const QString& value) { mDeviceType = value; }
    QString FileName() const { return mFileName; }
    void SetFileName(const QString& value) { mFileName = value; }

    // "Open", "Close", "Eject", "Play", "Pause", "Stop", "Seek" and "Prev".
    // "Play" plays to the end of the disc, from From() when one was set since
    // the last "Play" (a From outside the disc is passed over, the place
    // staying), else from the current place. "Seek" goes to the start of track
    // To(), "Prev" to the start of the current track. "Pause" and "Stop" keep
    // the place; "Eject" stops first. Nothing on success, else the error.
    [[nodiscard]] virtual std::optional<Error> Command(const QString& command) = 0;

    virtual CdMode Mode() = 0;
    // Nonzero while open; every opening gets a new id.
    virtual int DeviceID() const = 0;
    // The disc now in the drive, read afresh; empty when not open or no disc.
    virtual CdToc Toc() = 0;
    // Why the disc image chosen as the drive cannot be read, as the user is
    // told it (naming the image); none when the drive is no image, or its
    // image was read. As of the last "Open" or look at the disc.
    virtual std::optional<Error> ImageProblem() const { return std::nullopt; }

    // Number of tracks of the disc, 0 when there is none.
    int Tracks();
    // Whole disc, packed MSF (in either time format).
    qint32 Length();
    // Length of track Track(): packed MSF, or milliseconds.
    qint32 TrackLength();
    // Start of track Track(): TMSF, or milliseconds from the start of the disc.
    qint32 TrackPosition();
    // Current position: TMSF (relative to its track), or milliseconds.
    qint32 Position();

    int Track() const { return mTrack; }
    void SetTrack(int value) { mTrack = value; }
    CdTimeFormat TimeFormat() const { return mTimeFormat; }
    void SetTimeFormat(CdTimeFormat value) { mTimeFormat = value; }
    // Milliseconds from the start of the disc, for the next "Play" only.
    qint32 From() const { return mFrom; }
    void SetFrom(qint32 value)
    {
        mFrom = value;
        mFromSet = true;
    }
    qint32 To() const { return mTo; }
    void SetTo(qint32 value) { mTo = value; }

    // StatusUpdate every so many milliseconds; 0 (the default) = none.
    int UpdateInterval() const { return mUpdateInterval; }
    void SetUpdateInterval(int ms);

signals:
    void StatusUpdate();

protected:
    // Absolute address of the play position; by default the start of the disc.
    virtual std::optional<qint32> PositionLba() { return std::nullopt; }
    // The From() set since the last call, as an address; used once.
    std::optional<qint32> TakeFromLba();

private:
    qint32 FormatLba(const CdToc& toc, qint32 lba) const;

    QString mDeviceType;
    QString mFileName;
    int mTrack = 1;
    CdTimeFormat mTimeFormat = CdTimeFormat::Tmsf;
    qint32 mFrom = 0;
    bool mFromSet = false;
    qint32 mTo = 0;
    int mUpdateInterval = 0;
    QTimer* mTimer = nullptr;
};

// A CD drive the system reports.
struct CdDriveInfo {
    QString path; // device path, e.g. /dev/sr0
    QString vendor;
    QString model;
    QString revision = {}; // the drive's firmware revision

    // "vendor model (path)"
    QString DisplayText() const;
    bool operator==(const CdDriveInfo&) const = default;
};

class ICdDriveList {
public:
    virtual ~ICdDriveList() = default;
    virtual QList<CdDriveInfo> Drives() = 0;
    // The paths of Drives(), in the same order; a list may find them without
    // asking each drive for its vendor and model.
    virtual QStringList Paths();
};

// The installed drive list; the libcdio one until another is installed.
ICdDriveList& CdDriveList();
void SetCdDriveList(ICdDriveList* list);

} // namespace alv
