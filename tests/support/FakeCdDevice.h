#pragma once

#include "platform/cdaudio/ICdDevice.h"

#include <QHash>
#include <QStringList>

namespace alv::test {

// A scripted CD device. `disc` is what lies in the drive now (empty = none);
// an opening first takes the next of `discsAtOpen`, so a disc can arrive
// between two openings, and each "Eject" puts the next of `discsAfterEject`
// into the drive, as a user feeding discs one after another. Every command is logged; a command named in
// `failing` (lower case) gives that error instead.
//
// The transport plays as a drive does: "Play" runs to the end of the disc from
// `From` (milliseconds, taken once; one before the first track or past the
// lead-out is refused and the place stays) or from the current place; the
// place moves at 75 frames a second of the installed clock's ElapsedMs and
// rests on the lead-out at the end. "Pause" and "Stop" keep the place, "Seek"
// goes to the start of track `To`, "Prev" to the start of the current track.
class FakeCdDevice : public ICdDevice {
    Q_OBJECT

public:
    FakeCdDevice();

    CdToc disc;
    QList<CdToc> discsAtOpen;
    QList<CdToc> discsAfterEject;
    QHash<QString, Error> failing;
    QHash<QString, Error> failingOnce; // fails the next such command only
    bool playing = false;
    qint32 place = 0; // play position, a logical block address; 0 = the first track's start
    QList<qint32> playedFrom; // the place each "Play" started at
    std::optional<Error> imageProblem; // what ImageProblem() says

    // Takes the disc out, as a user pulling it from a running drive.
    void RemoveDisc();
    // The track the place lies in (1-based), 0 without a disc.
    int PlaceTrack();

    QStringList commands; // as sent
    QStringList openedFiles; // FileName at each "Open"

    // An all-audio disc from TOC numbers: track starts, then the lead-out.
    static CdToc AudioDisc(const QList<qint32>& numbers);
    // A disc that is ready but has no audio track: no TOC text reads from it.
    static CdToc DataDisc(const QList<qint32>& numbers);

    [[nodiscard]] std::optional<Error> Command(const QString& command) override;
    CdMode Mode() override;
    int DeviceID() const override { return mDeviceId; }
    CdToc Toc() override;
    std::optional<Error> ImageProblem() const override { return imageProblem; }

protected:
    std::optional<qint32> PositionLba() override;

private:
    void Follow();
    qint32 StartOf(int track) const;

    qint64 mPlayStartMs = 0;
    qint32 mPlayStartLba = 0;
    int mDeviceId = 0;
    int mLastId = 0;
};

// Installs a fixed list of drives for the lifetime of the object.
class FakeCdDriveList : public ICdDriveList {
public:
    explicit FakeCdDriveList(QList<CdDriveInfo> list = {});
    ~FakeCdDriveList() override;
    FakeCdDriveList(const FakeCdDriveList&) = delete;
    FakeCdDriveList& operator=(const FakeCdDriveList&) = delete;

    QList<CdDriveInfo> drives;
    QList<CdDriveInfo> Drives() override { return drives; }
};

} // namespace alv::test
