#pragma once

#include "platform/cdtext/ICdTextReader.h"

#include <QStringList>

namespace alv::test {

// A scripted drive: its texts, whether it reads CD-Text, the disc in it (none
// = empty), and how often its tray was opened and closed.
class FakeCdTextDrive : public ICdTextDrive {
public:
    QString vendor;
    QString name;
    QString revision;
    QString path;
    bool capable = true;
    std::optional<CdTextDisc> disc;
    int trayOpened = 0;
    int trayClosed = 0;

    QString Vendor() const override { return vendor; }
    QString Name() const override { return name; }
    QString Revision() const override { return revision; }
    QString DevicePath() const override { return path; }
    bool HasCapability(int capability) override { return capability == kCdTextCapability && capable; }
    void OpenTray() override { ++trayOpened; }
    void CloseTray(bool /*wait*/) override { ++trayClosed; }
};

// A scripted reader. A Rescan finds `drives` as they are then. Every call is
// logged in `calls` ("Initialize", "Rescan", "GetDisc 1", "Uninitialize").
// Install() makes CreateCdTextReader give a handle on this reader (or none
// while `creatable` is false) until the reader is destroyed.
class FakeCdTextReader : public ICdTextReader {
public:
    FakeCdTextReader() = default;
    ~FakeCdTextReader() override;
    FakeCdTextReader(const FakeCdTextReader&) = delete;
    FakeCdTextReader& operator=(const FakeCdTextReader&) = delete;

    bool creatable = true;
    bool initializes = true;
    QList<std::shared_ptr<FakeCdTextDrive>> drives;
    QStringList calls;
    QString createdWith; // the image path of the last creation

    // A drive of the given name; `disc` is what lies in it.
    std::shared_ptr<FakeCdTextDrive> AddDrive(
        const QString& name, bool capable, std::optional<CdTextDisc> disc = std::nullopt);
    // A track with CD-Text: its title and length, the other fields empty.
    static CdTextTrack TextTrack(const QString& title, int minutes, int seconds);

    void Install();

    bool Initialize() override;
    void Uninitialize() override;
    void Rescan() override;
    QList<std::shared_ptr<ICdTextDrive>> Drives() override;
    std::optional<CdTextDisc> GetDisc(int index) override;

private:
    QList<std::shared_ptr<FakeCdTextDrive>> mFound;
    bool mInstalled = false;
};

} // namespace alv::test
