// Times the export of the album layout (2), the album and track layout (4)
// and the song layout (5) on generated collections, over the whole collection
// and under a genre filter, against the bare forward-only read of the same
// statement's rows (every column touched) in the same run; best of three. A
// process of its own exports layout 4 of the whole collection alone and
// reports its peak memory. Each size runs in a process of its own.
//
// Usage: bench_export [folder] [albums...]      (default 10000 50000)
#include "BenchMain.h"
#include "CollectionGenerator.h"

#include "catalog/Export.h"
#include "catalog/FilterBuilder.h"
#include "collection/Database.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using alv::ExportLayout;

// The statement's rows read forward-only, every column of every row touched.
double BareReadMs(const alv::ExportStatement& statement, qint64& rows)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(gDB);
    query.setForwardOnly(true);
    if (auto error = alv::Exec(query, statement.sql, statement.values)) {
        QTextStream(stderr) << error->description << Qt::endl;
        return -1;
    }
    const int columns = query.record().count();
    qint64 sink = 0;
    rows = 0;
    while (query.next()) {
        ++rows;
        for (int i = 0; i < columns; ++i)
            sink += query.value(i).toString().size();
    }
    Q_UNUSED(sink);
    return timer.nsecsElapsed() / 1e6;
}

double ExportMs(ExportLayout layout, const alv::FilterQuery& filter, const QString& path, qint64& lines)
{
    QElapsedTimer timer;
    timer.start();
    alv::ExportResult result;
    if (auto error = alv::ExportCollection(gDB, layout, filter.where, filter.values, path, result)) {
        QTextStream(stderr) << error->description << Qt::endl;
        return -1;
    }
    lines = result.lines;
    return timer.nsecsElapsed() / 1e6;
}

bool Open(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return false;
    if (auto error = alv::OpenCollection(gDBPath, gDB)) {
        QTextStream(stderr) << error->description << Qt::endl;
        return false;
    }
    return true;
}

int RunOne(const QString& folder, int albums)
{
    if (!Open(folder, albums))
        return 1;
    alv::FilterChoices genre;
    genre.genre = alv::bench::kCommonGenre;
    const struct {
        QString name;
        alv::FilterQuery filter;
    } filters[] = { { QStringLiteral("whole collection"), {} },
        { QStringLiteral("genre"), alv::BuildFilter(genre).query } };
    const ExportLayout layouts[] = { ExportLayout::AlbumsCsv, ExportLayout::TracksCsv, ExportLayout::Songs };

    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("export.csv"));
    for (ExportLayout layout : layouts) {
        for (const auto& filter : filters) {
            const alv::ExportStatement statement
                = alv::ExportQuery(layout, filter.filter.where, filter.filter.values);
            double bare = 1e18, exported = 1e18;
            qint64 rows = 0, lines = 0;
            for (int round = 0; round < 3; ++round) {
                const double b = BareReadMs(statement, rows);
                const double e = ExportMs(layout, filter.filter, path, lines);
                if (b < 0 || e < 0)
                    return 1;
                bare = qMin(bare, b);
                exported = qMin(exported, e);
            }
            QTextStream(stdout) << QStringLiteral(
                "%1 albums, layout %2, %3: %4 rows, %5 lines, %6 KiB; bare read "
                "%7 ms, export %8 ms (%9x)")
                                       .arg(albums)
                                       .arg(int(layout))
                                       .arg(filter.name)
                                       .arg(rows)
                                       .arg(lines)
                                       .arg(QFileInfo(path).size() / 1024)
                                       .arg(bare, 0, 'f', 1)
                                       .arg(exported, 0, 'f', 1)
                                       .arg(exported / bare, 0, 'f', 2)
                                << Qt::endl;
        }
    }
    alv::CloseCollection(gDB);
    return 0;
}

// Layout 4 of the whole collection, exported once by a process that does
// nothing else, so its peak memory is the export's.
int RunMemory(const QString& folder, int albums)
{
    if (!Open(folder, albums))
        return 1;
    const double before = alv::bench::PeakMiB();
    QTemporaryDir out;
    qint64 lines = 0;
    const double ms
        = ExportMs(ExportLayout::TracksCsv, {}, out.filePath(QStringLiteral("export.csv")), lines);
    if (ms < 0)
        return 1;
    QTextStream(stdout) << QStringLiteral("%1 albums, layout 4 alone: %2 lines in %3 ms; peak %4 MiB (%5 MiB "
                                          "with the collection open, before the export)")
                               .arg(albums)
                               .arg(lines)
                               .arg(ms, 0, 'f', 0)
                               .arg(alv::bench::PeakMiB(), 0, 'f', 0)
                               .arg(before, 0, 'f', 0)
                        << Qt::endl;
    alv::CloseCollection(gDB);
    return 0;
}

const QString kUsage = QStringLiteral("Usage: bench_export [folder] [albums...]\n"
    "Times exporting layouts 2, 4 and 5 and the peak memory of layout 4, on\n"
    "collections of the given sizes (default 10000 50000 albums) generated in folder\n"
    "(default: the temporary folder).");

} // namespace

int main(int argc, char* argv[])
{
    return alv::bench::BenchMain(argc, argv,
        { .usage = kUsage,
            .widgets = false,
            .picturesFolder = false,
            .passes = { alv::bench::OwnProcess(QStringLiteral("--one"), RunOne),
                alv::bench::OwnProcess(QStringLiteral("--memory"), RunMemory) } });
}
