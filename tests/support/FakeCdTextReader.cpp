/*
 * Plays a CD-Text reader from a script: the test fills `drives`, Install() registers a factory,
 * and whoever asks for a reader gets a Handle that forwards to this one object. AddDrive only adds
 * to the script; Drives() and GetDisc() see a drive once a Rescan has copied the list.
 */
#include "support/FakeCdTextReader.h"

namespace alv::test {

namespace {

// What the window owns: a handle on the test's reader.
class Handle : public ICdTextReader {
public:
    explicit Handle(FakeCdTextReader& reader) : mReader(reader) { }
    bool Initialize() override { return mReader.Initialize(); }
    void Uninitialize() override { mReader.Uninitialize(); }
    void Rescan() override { mReader.Rescan(); }
    QList<std::shared_ptr<ICdTextDrive>> Drives() override { return mReader.Drives(); }
    std::optional<CdTextDisc> GetDisc(int index) override { return mReader.GetDisc(index); }
    std::optional<Error> ImageProblem() const override { return mReader.ImageProblem(); }

private:
    FakeCdTextReader& mReader;
};

} // namespace

FakeCdTextReader::~FakeCdTextReader()
{
    // The installed factory holds `this`, so it must go with the reader. One that was never
    // installed leaves the current factory alone.
    if (mInstalled)
        SetCdTextReaderFactory({});
}

std::shared_ptr<FakeCdTextDrive> FakeCdTextReader::AddDrive(
    const QString& name, bool capable, std::optional<CdTextDisc> disc)
{
    auto drive = std::make_shared<FakeCdTextDrive>();
    drive->vendor = QStringLiteral("VENDOR");
    drive->name = name;
    drive->revision = QStringLiteral("1.00");
    // Numbered by the count before the append: the first drive is /dev/sr0, the second /dev/sr1.
    drive->path = QStringLiteral("/dev/sr%1").arg(drives.size());
    drive->capable = capable;
    drive->disc = std::move(disc);
    drives.append(drive);
    return drive;
}

CdTextTrack FakeCdTextReader::TextTrack(const QString& title, int minutes, int seconds)
{
    CdTextTrack track;
    track.CDText = TrackCdText { title, {}, {}, {}, {} };
    track.Minutes = minutes;
    track.Seconds = seconds;
    return track;
}

void FakeCdTextReader::Install()
{
    mInstalled = true;
    SetCdTextReaderFactory([this](const QString& imagePath) -> std::unique_ptr<ICdTextReader> {
        createdWith = imagePath;
        if (!creatable)
            return nullptr;
        // The caller owns only the Handle, which holds a reference, so the test must keep the
        // reader alive longer than it.
        return std::make_unique<Handle>(*this);
    });
}

bool FakeCdTextReader::Initialize()
{
    calls.append(QStringLiteral("Initialize"));
    return initializes;
}

void FakeCdTextReader::Uninitialize()
{
    calls.append(QStringLiteral("Uninitialize"));
}

void FakeCdTextReader::Rescan()
{
    calls.append(QStringLiteral("Rescan"));
    // Copies the list but shares the drives: a drive added later waits for the next Rescan, while
    // a new disc in a found drive shows at once.
    mFound = drives;
}

QList<std::shared_ptr<ICdTextDrive>> FakeCdTextReader::Drives()
{
    return { mFound.cbegin(), mFound.cend() };
}

std::optional<CdTextDisc> FakeCdTextReader::GetDisc(int index)
{
    calls.append(QStringLiteral("GetDisc %1").arg(index));
    if (index < 0 || index >= mFound.size())
        return std::nullopt;
    return mFound.at(index)->disc;
}

} // namespace alv::test
