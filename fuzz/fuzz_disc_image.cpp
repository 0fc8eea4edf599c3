// Disc images: a .cue or cdrdao .toc sheet with the data file and CD-Text
// pack file it may name, written to a scratch folder and opened as the CD
// drive, then its track list read through the device and its CD-Text through
// the CD-Text reader, as the player, the lookups and the CD-Text window do.
//
// Input: one byte (bit 0: a .toc, else a .cue), three bytes giving the data
// file's length in frames (little-endian; the file is sparse, so a long disc
// costs nothing), one byte giving the length of the pack file's bytes that
// follow, then the sheet.

#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "platform/cdtext/CdioCdTextReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 kBytesPerFrame = 2352;
constexpr std::size_t kHeaderBytes = 5;

// This process's scratch folder, removed again when the process ends, so
// that the many processes of a -fork run leave nothing behind.
class ScratchFolder {
public:
    ScratchFolder()
        : mDir(QDir::temp().filePath(
            QStringLiteral("fuzz_disc_image-%1").arg(QCoreApplication::applicationPid())))
    {
        mDir.mkpath(QStringLiteral("."));
    }
    ~ScratchFolder() { mDir.removeRecursively(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString FilePath(const QString& name) const { return mDir.filePath(name); }

private:
    QDir mDir;
};

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// No drive of the machine: only the image is read.
class NoDrives : public alv::ICdDriveList {
public:
    QList<alv::CdDriveInfo> Drives() override { return {}; }
};

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

// The checked track list: what every reader of it relies on.
bool IsSound(const alv::CdToc& toc)
{
    if (toc.IsEmpty())
        return true;
    if (toc.starts.size() > 99 || toc.audio.size() != toc.starts.size() || toc.starts.first() < 0
        || toc.leadOut > alv::kLastCdAddress)
        return false;
    for (qsizetype i = 1; i < toc.starts.size(); ++i)
        if (toc.starts.at(i) <= toc.starts.at(i - 1))
            return false;
    return toc.leadOut > toc.starts.last();
}

} // namespace

// libcdio keeps the files it opened for a sheet it then refuses (its .toc
// reader on a length past the end of a file, for one); that is its own leak,
// a few hundred bytes a refusal, and not reported at the end.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcdio.so\n";
}

// Nor looked for after each input (unless asked for): every such refusal
// would set off a scan of the whole heap, slower than the input itself, and
// one that outlasts -timeout under load is taken for a hanging input. What
// could leak here is libcdio's handle, which the suppression hides anyway.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-detect_leaks=", 14) == 0)
            return 0;
    static char noLeakChecks[] = "-detect_leaks=0";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, noLeakChecks);
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder folder;
    static NoDrives noDrives;
    static const bool setUp = [] {
        qInstallMessageHandler(Quiet);
        alv::SetCdDriveList(&noDrives);
        return true;
    }();
    (void)setUp;

    if (size < kHeaderBytes)
        return 0;
    const bool toc = (data[0] & 1) != 0;
    const qint64 frames = data[1] | data[2] << 8 | data[3] << 16;
    const std::size_t packBytes = std::min<std::size_t>(data[4], size - kHeaderBytes);
    const auto* rest = reinterpret_cast<const char*>(data + kHeaderBytes);
    const QByteArray pack(rest, qsizetype(packBytes));
    const QByteArray sheet(rest + packBytes, qsizetype(size - kHeaderBytes - packBytes));

    const QString image = folder.FilePath(toc ? QStringLiteral("disc.toc") : QStringLiteral("disc.cue"));
    QFile sound(folder.FilePath(QStringLiteral("disc.bin")));
    if (!sound.open(QIODevice::WriteOnly | QIODevice::Truncate) || !sound.resize(frames * kBytesPerFrame))
        return 0;
    sound.close();
    if (!Write(folder.FilePath(QStringLiteral("disc.cdt")), pack) || !Write(image, sheet))
        return 0;

    alv::CdioDevice device;
    device.SetFileName(image);
    if (device.Command(QStringLiteral("Open")))
        return 0;
    const alv::CdToc read = device.Toc();
    if (!IsSound(read))
        __builtin_trap();
    const QString text = alv::TocTextOf(read);
    if (!read.HasAudio() != text.isEmpty())
        __builtin_trap();

    alv::CdioCdTextReader reader(image);
    reader.Initialize();
    reader.Rescan();
    if (reader.Drives().size() != 1)
        __builtin_trap();
    const std::optional<alv::CdTextDisc> disc = reader.GetDisc(0);
    // Both read the same image through the same checked reading.
    if (disc.has_value() == read.IsEmpty() || (disc && disc->tracks.size() != read.starts.size()))
        __builtin_trap();
    reader.Uninitialize();
    return 0;
}
