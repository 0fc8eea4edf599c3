// The readers of music files: the ID3v1 trailer and the MP3 playing time, on
// whatever bytes a file holds (TagLib reads the file itself, so each input is
// written to one scratch file first).

#include "playback/MusicFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path
        = QDir::temp().filePath(QStringLiteral("fuzz_music_file-%1.mp3").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    QString artist, title, year, album, notes, credits;
    alv::ReadID3v1Tag(path, artist, title, year, album, notes, credits);
    const alv::Mp3Duration duration = alv::GetMP3Duration(path);
    if (duration.seconds < 0)
        __builtin_trap();
    return 0;
}
