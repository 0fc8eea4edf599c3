// Generates collections of 1,000, 10,000 and 50,000 albums and reports how
// long each took. Usage: bench_generate [folder] [albums...]
#include "BenchMain.h"
#include "CollectionGenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Returns 0 on success and 1 on failure; main hands it to BenchMain as the only pass.
int Generate(const QString& folder, int albums)
{
    QTextStream out(stdout);
    // The count is part of the name, so sizes do not overwrite each other: 1000 gives
    // bench-1000.mdb.
    const QString path = QDir(folder).filePath(QStringLiteral("bench-%1.mdb").arg(albums));
    // Clears the file of an earlier run before the timer starts, so the deletion is not timed; a
    // missing file does no harm.
    QFile::remove(path);
    QElapsedTimer timer;
    timer.start();
    if (auto error = alv::bench::GenerateCollection(path, albums)) {
        out << "failed: " << error->description << Qt::endl;
        return 1;
    }
    // Integer division drops the fraction: 1536 bytes print as 1 KiB.
    out << albums << " albums: " << timer.elapsed() << " ms, " << QFileInfo(path).size() / 1024 << " KiB -> "
        << path << Qt::endl;
    return 0;
}

// The default sizes named here repeat defaultSizes in main; change both together.
const QString kUsage = QStringLiteral("Usage: bench_generate [folder] [albums...]\n"
    "Generates collections of the given sizes (default 1000 10000 50000 albums) in\n"
    "folder (default: the temporary folder) and reports how long each took.");

} // namespace

int main(int argc, char* argv[])
{
    return alv::bench::BenchMain(argc, argv,
        { .usage = kUsage,
            .widgets = false,
            .appName = false,
            .defaultSizes = { 1000, 10000, 50000 },
            .picturesFolder = false,
            .passes = { alv::bench::ThisProcess(Generate) } });
}
