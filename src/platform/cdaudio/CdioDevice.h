#pragma once

#include "platform/cdaudio/ICdDevice.h"

typedef struct _CdIo CdIo_t;

namespace alv {

// The CD audio device on libcdio. FileName names a device path or a disc
// image (.cue with its .bin, or a cdrdao .toc); empty opens the first CD
// drive. libcdio reads a disc's table of contents once per handle, so every
// look at the disc goes through a freshly opened handle; the handle kept
// while open serves the drive itself (eject, play position).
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
    std::optional<Error> Open();
    void Close();
    std::optional<Error> Eject();
    bool IsPlaying();

    QString mPath;
    bool mImage = false;
    CdIo_t* mHandle = nullptr;
    int mDeviceId = 0;
};

// The CD drives libcdio finds, each path once (links such as /dev/cdrom are
// folded into the device they point to).
class CdioDriveList : public ICdDriveList {
public:
    QList<CdDriveInfo> Drives() override;
    // Without opening the drives.
    QStringList Paths() override;
};

} // namespace alv
