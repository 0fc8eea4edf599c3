// Times reading single music files as the catalog does (a WMA file's tags;
// an MP3 file's ID3v1 tag and playing time), damaged or hostile ones above
// all: the WMA headers the fuzzer found (tests/fixtures/slow-music-files), an
// MP3 file with a 200 MB picture in its ID3v2 tag and one of 200 MB without
// an audio frame (both written sparse), next to two well-formed files. For
// each: the slowest of five reads and the largest growth of the peak resident
// memory during one (the peak is reset before each read, on Linux 4.0 and later).
//
// Usage: bench_musicfiles [folder]
#include "BenchMain.h"

#include "shared/MusicFiles.h"
#include "support/MusicFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>
#include <sys/resource.h>

namespace {

using alv::bench::Ms;

constexpr int kRounds = 5;
constexpr qint64 kHugeSize = 200'000'000;

// Puts the peak of resident memory back to what is resident now, after
// handing freed memory back, so that a read that reuses it still counts.
bool ResetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

qint64 PeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The title and the time the catalog reads from the file.
QStringList ReadAsCataloged(const QString& path)
{
    QString artist, title, year, album, credits, notes, time;
    if (path.endsWith(QLatin1String(".wma"))) {
        int seconds = 0;
        alv::ReadWMATags(path, artist, title, year, album, credits, time, seconds, notes);
    } else {
        alv::ReadID3v1Tag(path, artist, title, year, album, credits, notes);
        time = alv::GetMP3Duration(path).text;
    }
    return { title, time };
}

QStringList MakeFiles(const QString& folder)
{
    QStringList paths;
    const QDir found(QStringLiteral(ALV_FIXTURES_DIR "/slow-music-files"));
    for (const QString& name : found.entryList({ QStringLiteral("*.wma") }, QDir::Files, QDir::Name))
        paths.append(found.filePath(name));

    const QDir dir(folder);
    const QByteArray trailer = alv::test::Id3v1Trailer("Song", "Band", "Album", "1999", "Nice");
    paths.append(dir.filePath(QStringLiteral("picture-200MB.mp3")));
    alv::test::WriteSparseMp3(paths.last(), kHugeSize, kHugeSize - 48'000,
        alv::test::Mp3Bytes({ .bitrateIndex = 11, .size = 48'000, .trailer = trailer }));
    paths.append(dir.filePath(QStringLiteral("no-frame-200MB.mp3")));
    alv::test::WriteSparseMp3(paths.last(), kHugeSize, 0, trailer);

    paths.append(dir.filePath(QStringLiteral("well-formed.wma")));
    alv::test::WriteWma(paths.last(),
        { .title = QStringLiteral("Song"), .author = QStringLiteral("Band"),
            .attributes = { { QStringLiteral("WM/AlbumTitle"), QStringLiteral("Album") },
                { QStringLiteral("WM/TrackNumber"), quint32(1) },
                { QStringLiteral("WM/MCDI"), alv::test::WmaMcdi({ 150, 20000 }, 41000) } },
            .lengthMs = 201000,
            .size = 4000 });
    paths.append(dir.filePath(QStringLiteral("well-formed-4MB.mp3")));
    alv::test::WriteMp3(paths.last(), { .frames = 40, .size = 4'000'000, .trailer = trailer });
    return paths;
}

int Run(const QString& folder, int)
{
    QTextStream out(stdout);
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("music-files-XXXXXX")));
    if (!dir.isValid()) {
        out << "cannot make the folder for the files" << Qt::endl;
        return 1;
    }
    const QStringList paths = MakeFiles(dir.path());
    // What the first read of all sets up once is not the files' cost.
    ReadAsCataloged(paths.last());
    const bool peakReset = ResetPeak();
    out << "| file | bytes | slowest read | peak memory growth | title | time |" << Qt::endl
        << "|---|---|---|---|---|---|" << Qt::endl;
    for (const QString& path : paths) {
        double slowest = 0;
        qint64 growth = 0;
        QStringList read;
        for (int round = 0; round < kRounds; ++round) {
            ResetPeak();
            const qint64 before = PeakKiB();
            QElapsedTimer timer;
            timer.start();
            read = ReadAsCataloged(path);
            slowest = qMax(slowest, Ms(timer));
            growth = qMax(growth, PeakKiB() - before);
        }
        out << QStringLiteral("| %1 | %2 | %3 ms | %4 KiB | %5 | %6 |")
                   .arg(QFileInfo(path).fileName())
                   .arg(QFileInfo(path).size())
                   .arg(slowest, 0, 'f', 2)
                   .arg(growth)
                   .arg(read.value(0), read.value(1))
            << Qt::endl;
    }
    if (!peakReset)
        out << "(the peak could not be reset: growths are against the peak before)" << Qt::endl;
    return 0;
}

const QString kUsage = QStringLiteral("Usage: bench_musicfiles [folder]\n"
    "Times reading damaged, hostile and huge music files, made in folder (default:\n"
    "the temporary folder), one at a time.");

} // namespace

int main(int argc, char* argv[])
{
    // No collection: the one "size" only runs the pass once.
    return alv::bench::BenchMain(argc, argv,
        { .usage = kUsage,
            .widgets = false,
            .defaultSizes = { 0 },
            .picturesFolder = false,
            // The damaged files' notes would hide the table.
            .setUp = [] { QLoggingCategory::setFilterRules(QStringLiteral("albumvault.warning=false")); },
            .passes = { alv::bench::ThisProcess(Run) } });
}
