// The readers of music files: the ID3v1 trailer, the MP3 playing time and the
// WMA header's tags and time, on whatever bytes a file holds (the readers take
// a path, so each input is written to scratch ".mp3" and ".wma" files).

#include "shared/MusicFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// This process's scratch file with a suffix, removed again when the process
// ends, so that the many processes of a -fork run leave nothing behind.
class ScratchFile {
public:
    explicit ScratchFile(const QString& suffix)
        : mPath(QDir::temp().filePath(
            QStringLiteral("fuzz_music_file-%1%2").arg(QCoreApplication::applicationPid()).arg(suffix))),
          mName(QFile::encodeName(mPath).toStdString())
    {
    }
    ~ScratchFile() { std::remove(mName.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // The path, the file now holding `data`; empty when it cannot be written.
    QString Holding(const std::uint8_t* data, std::size_t size) const
    {
        QFile file(mPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(reinterpret_cast<const char*>(data), qint64(size));
        return mPath;
    }

private:
    QString mPath;
    std::string mName;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFile mp3File(QStringLiteral(".mp3"));
    static const ScratchFile wmaFile(QStringLiteral(".wma"));
    const QString mp3 = mp3File.Holding(data, size);
    const QString wma = wmaFile.Holding(data, size);
    if (mp3.isEmpty() || wma.isEmpty())
        return 0;

    QString artist, title, year, album, notes, credits;
    alv::ReadID3v1Tag(mp3, artist, title, year, album, notes, credits);
    const alv::Mp3Duration duration = alv::GetMP3Duration(mp3);
    if (duration.seconds < 0)
        __builtin_trap();

    QString durationText;
    int seconds = 0;
    alv::ReadWMATags(wma, artist, title, year, album, credits, durationText, seconds, notes);
    if (seconds < 0 || (durationText.isEmpty() && seconds != 0))
        __builtin_trap();
    return 0;
}
