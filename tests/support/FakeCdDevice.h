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
class FakeCdDevice : public ICdDevice {
    Q_OBJECT

public:
    CdToc disc;
    QList<CdToc> discsAtOpen;
    QList<CdToc> discsAfterEject;
    QHash<QString, Error> failing;
    QHash<QString, Error> failingOnce; // fails the next such command only
    bool playing = false;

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

private:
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
