// Times the report engine on generated collections: the bare forward-only
// read of a report's rows into memory (every column touched), preparing and
// laying it out and painting every page as the preview records them, and
// preparing and laying it out and writing the PDF. Each size runs in a
// process of its own so the peak memory belongs to it; best of three rounds.
//
// Usage: bench_report [folder] [albums...]      (default 10000 50000)
#include "CollectionGenerator.h"

#include "app/Database.h"
#include "app/globals.h"
#include "reports/ReportEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct BenchReport {
    QString name;
    QString sql;
};

// Record sources shaped like the album list and the track list.
const BenchReport kReports[] = {
    { QStringLiteral("Bench Album List"),
        QStringLiteral("SELECT tblArtists.SortName, ifnull(tblArtists.The || ' ', '') || tblArtists.Artist AS ArtistName, "
                       "tblAlbums.Title, tblAlbums.MediaType, tblAlbums.Year AS ReleaseYear, "
                       "tblAlbums.Total_Playing_Time, tblAlbums.Rating, tblAlbums.Jukebox_Slot, tblAlbums.AlbumID "
                       "FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID") },
    { QStringLiteral("Bench Track List"),
        QStringLiteral("SELECT tblArtists.SortName, ifnull(tblArtists.The || ' ', '') || tblArtists.Artist AS ArtistName, "
                       "tblAlbums.Title, tblAlbums.MediaType, tblAlbums.Year AS ReleaseYear, "
                       "tblAlbums.Total_Playing_Time, tblAlbums.Rating, tblAlbums.Jukebox_Slot, tblAlbums.AlbumID, "
                       "tblTracks.TrackID, tblTracks.Title AS TrackTitle, tblTracks.Duration AS TrackDuration, "
                       "tblTracks.Rating AS TrackRating "
                       "FROM (tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID) "
                       "INNER JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID") },
};

double BareReadMs(const QString& sql)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(gDB);
    query.setForwardOnly(true);
    query.exec(sql);
    const int columns = query.record().count();
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(query.value(i));
        rows.append(row);
    }
    qint64 sink = 0;
    for (const QVariantList& row : std::as_const(rows))
        for (const QVariant& value : row)
            sink += value.toString().size();
    Q_UNUSED(sink);
    return timer.nsecsElapsed() / 1e6;
}

bool Prepared(const BenchReport& report, alv::PreparedReport& prepared)
{
    if (auto error = alv::PrepareReport(gDB, report.name, { report.sql, {} }, report.name, gPicturesPath, prepared)) {
        QTextStream(stderr) << report.name << ": " << error->description << Qt::endl;
        return false;
    }
    return true;
}

// Prepare, lay out and paint every page as the preview records it.
double PreviewMs(const BenchReport& report, int& pages)
{
    QElapsedTimer timer;
    timer.start();
    alv::PreparedReport prepared;
    if (!Prepared(report, prepared))
        return -1;
    alv::ReportPages laidOut;
    if (auto error = alv::LayoutReport(prepared, alv::PaperSetup(), laidOut)) {
        QTextStream(stderr) << error->description << Qt::endl;
        return -1;
    }
    for (int i = 0; i < laidOut.size(); ++i) {
        QPicture picture;
        QPainter painter(&picture);
        alv::PaintReportPage(painter, *laidOut.at(i), i, int(laidOut.size()));
    }
    pages = int(laidOut.size());
    return timer.nsecsElapsed() / 1e6;
}

double PdfMs(const BenchReport& report, const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    alv::PreparedReport prepared;
    if (!Prepared(report, prepared))
        return -1;
    alv::ReportPages laidOut;
    if (alv::LayoutReport(prepared, alv::PaperSetup(), laidOut))
        return -1;
    if (auto error = alv::WriteReportPdf(
            laidOut, alv::PaperSetup(), report.name, QDir(folder).filePath(QStringLiteral("bench.pdf")))) {
        QTextStream(stderr) << error->description << Qt::endl;
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

int RunOne(const QString& folder, int albums)
{
    const QString path = QDir(folder).filePath(QStringLiteral("bench-%1.mdb").arg(albums));
    if (!QFileInfo::exists(path))
        if (auto error = alv::bench::GenerateCollection(path, albums)) {
            QTextStream(stderr) << error->description << Qt::endl;
            return 1;
        }
    gDBPath = path;
    gPicturesPath = QDir(folder).filePath(QStringLiteral("Pictures"));
    if (auto error = alv::OpenCollection(path, gDB)) {
        QTextStream(stderr) << error->description << Qt::endl;
        return 1;
    }
    QTemporaryDir out;
    for (const BenchReport& report : kReports) {
        double bare = 1e18, preview = 1e18, pdf = 1e18;
        int pages = 0;
        for (int round = 0; round < 3; ++round) {
            bare = qMin(bare, BareReadMs(report.sql));
            const double p = PreviewMs(report, pages);
            const double f = PdfMs(report, out.path());
            if (p < 0 || f < 0)
                return 1;
            preview = qMin(preview, p);
            pdf = qMin(pdf, f);
        }
        QTextStream(stdout) << QStringLiteral("%1 albums, %2: %3 pages; bare read %4 ms; preview %5 ms (%6x); "
                                              "PDF %7 ms (%8x); peak %9 MiB")
                                   .arg(albums)
                                   .arg(report.name)
                                   .arg(pages)
                                   .arg(bare, 0, 'f', 1)
                                   .arg(preview, 0, 'f', 0)
                                   .arg(preview / bare, 0, 'f', 1)
                                   .arg(pdf, 0, 'f', 0)
                                   .arg(pdf / bare, 0, 'f', 1)
                                   .arg(PeakMiB(), 0, 'f', 0)
                            << Qt::endl;
    }
    alv::CloseCollection(gDB);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gAppName = QStringLiteral("Albumvault");
    // The definition file is copied beside the program, one folder up from here.
    alv::SetReportDefinitionPath(QDir(app.applicationDirPath()).filePath(QStringLiteral("../AlvReports.xml")));
    QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == QLatin1String("--one"))
        return RunOne(args.at(1), args.at(2).toInt());

    const QString folder = args.isEmpty() ? QDir::tempPath() : args.takeFirst();
    QList<int> sizes;
    for (const QString& arg : args)
        sizes.append(arg.toInt());
    if (sizes.isEmpty())
        sizes = { 10000, 50000 };
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("Pictures")));
    for (int albums : sizes) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedChannels);
        one.start(app.applicationFilePath(), { QStringLiteral("--one"), folder, QString::number(albums) });
        one.waitForFinished(-1);
        if (one.exitCode() != 0)
            return one.exitCode();
    }
    return 0;
}
