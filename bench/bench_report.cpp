// Times the report engine on generated collections: the bare forward-only
// read of a report's rows through its record source into memory (every
// column touched), preparing and laying it out and painting every page as the
// preview records them, the preview widget's final paint of every page once
// they are laid out (what the preview window does before it shows them), and
// preparing and laying it out and writing the PDF. It also times the Reports
// window's album list (its query read into the entries and ids the window
// keeps) against the bare read of the same rows. Each size runs in a process
// of its own so the peak memory belongs to it; best of three rounds.
//
// Usage: bench_report [folder] [albums...]      (default 10000 50000)
#include "BenchMain.h"
#include "CollectionGenerator.h"

#include "app/Database.h"
#include "app/globals.h"
#include "reports/ReportEngine.h"
#include "reports/ReportSources.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct BenchReport {
    QString name;
    alv::ReportSource source;
};

// The album list and the track list of the report list, each read through
// its own record source (no filter, every album).
const QString kReports[] = { QStringLiteral("Artist/Album List"), QStringLiteral("Artist/Album/Track List") };

double BareReadMs(const alv::ReportSource& source)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(gDB);
    query.setForwardOnly(true);
    if (alv::Exec(query, source.sql, source.values))
        return -1;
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

// The album list as the Reports window fills it: every entry and its id.
double AlbumListMs(int& entries)
{
    QElapsedTimer timer;
    timer.start();
    const alv::ReportSource source = alv::AlbumPickerSource({});
    QSqlQuery query(gDB);
    query.setForwardOnly(true);
    if (alv::Exec(query, source.sql, source.values))
        return -1;
    QStringList names;
    QList<qint64> ids;
    while (query.next()) {
        ids.append(query.value(0).toLongLong());
        names.append(query.value(1).toString());
    }
    entries = int(names.size());
    return timer.nsecsElapsed() / 1e6;
}

const alv::ReportSource kAlbumListBare {
    QStringLiteral("SELECT tblAlbums.AlbumID, tblArtists.The, tblArtists.Artist, tblAlbums.Title "
                   "FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID"),
    {}
};

bool Prepared(const BenchReport& report, alv::PreparedReport& prepared)
{
    if (auto error
        = alv::PrepareReport(gDB, report.name, report.source, report.name, gPicturesPath, prepared)) {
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

// The preview window's widget fed by the engine as the window feeds it: a
// high-resolution preview printer, every page painted in twips scaled to the
// sheet, then the widget drawn once at the window's size. `laidOutMs` gets
// the preparing and laying out before it.
double WidgetPaintMs(const BenchReport& report, double& laidOutMs)
{
    QElapsedTimer timer;
    timer.start();
    alv::PreparedReport prepared;
    if (!Prepared(report, prepared))
        return -1;
    alv::ReportPages laidOut;
    if (alv::LayoutReport(prepared, alv::PaperSetup(), laidOut))
        return -1;
    laidOutMs = timer.nsecsElapsed() / 1e6;
    const alv::PaperSetup paper;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(paper.size);
    printer.setPageOrientation(paper.orientation);
    printer.setPageMargins(QMarginsF());
    printer.setFullPage(true);
    QPrintPreviewWidget widget(&printer);
    widget.resize(642, 463);
    QObject::connect(&widget, &QPrintPreviewWidget::paintRequested, [&](QPrinter* device) {
        QPainter painter(device);
        const QSizeF twips = alv::PaperTwips(paper);
        const QRectF sheet = device->paperRect(QPrinter::DevicePixel);
        const double scale = qMin(sheet.width() / twips.width(), sheet.height() / twips.height());
        for (int i = 0; i < laidOut.size(); ++i) {
            if (i > 0)
                device->newPage();
            painter.save();
            painter.scale(scale, scale);
            alv::PaintReportPage(painter, *laidOut.at(i), i, int(laidOut.size()));
            painter.restore();
        }
    });
    timer.restart();
    widget.updatePreview();
    widget.grab();
    const double ms = timer.nsecsElapsed() / 1e6;
    return widget.pageCount() == laidOut.size() ? ms : -1;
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
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    if (auto error = alv::OpenCollection(gDBPath, gDB)) {
        QTextStream(stderr) << error->description << Qt::endl;
        return 1;
    }
    double bareList = 1e18, albumList = 1e18;
    int entries = 0;
    for (int round = 0; round < 3; ++round) {
        const double bare = BareReadMs(kAlbumListBare);
        const double list = AlbumListMs(entries);
        if (bare < 0 || list < 0)
            return 1;
        bareList = qMin(bareList, bare);
        albumList = qMin(albumList, list);
    }
    QTextStream(stdout) << QStringLiteral(
        "%1 albums, album list: %2 entries; bare read %3 ms; album list %4 ms (%5x)")
                               .arg(albums)
                               .arg(entries)
                               .arg(bareList, 0, 'f', 1)
                               .arg(albumList, 0, 'f', 1)
                               .arg(albumList / bareList, 0, 'f', 1)
                        << Qt::endl;

    QTemporaryDir out;
    for (const QString& name : kReports) {
        const std::optional<alv::ReportSource> source = alv::ReportRecordSource(name, {});
        if (!source) {
            QTextStream(stderr) << name << ": no record source" << Qt::endl;
            return 1;
        }
        const BenchReport report { name, *source };
        double bare = 1e18, preview = 1e18, laidOut = 1e18, widget = 1e18, wait = 1e18, pdf = 1e18;
        int pages = 0;
        for (int round = 0; round < 3; ++round) {
            const double b = BareReadMs(report.source);
            if (b < 0)
                return 1;
            bare = qMin(bare, b);
            const double p = PreviewMs(report, pages);
            double l = 0;
            const double w = WidgetPaintMs(report, l);
            const double f = PdfMs(report, out.path());
            if (p < 0 || w < 0 || f < 0)
                return 1;
            preview = qMin(preview, p);
            laidOut = qMin(laidOut, l);
            widget = qMin(widget, w);
            wait = qMin(wait, l + w);
            pdf = qMin(pdf, f);
        }
        QTextStream(stdout) << QStringLiteral(
            "%1 albums, %2: %3 pages; bare read %4 ms; preview %5 ms (%6x); "
            "laid out %7 ms + widget paint %8 ms = shown %9 ms; PDF %10 ms (%11x); peak %12 MiB")
                                   .arg(albums)
                                   .arg(report.name)
                                   .arg(pages)
                                   .arg(bare, 0, 'f', 1)
                                   .arg(preview, 0, 'f', 0)
                                   .arg(preview / bare, 0, 'f', 1)
                                   .arg(laidOut, 0, 'f', 0)
                                   .arg(widget, 0, 'f', 0)
                                   .arg(wait, 0, 'f', 0)
                                   .arg(pdf, 0, 'f', 0)
                                   .arg(pdf / bare, 0, 'f', 1)
                                   .arg(alv::bench::PeakMiB(), 0, 'f', 0)
                            << Qt::endl;
    }
    alv::CloseCollection(gDB);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The definition file is copied beside the program, one folder up from here.
    const auto definitions = [] {
        alv::SetReportDefinitionPath(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../AlvReports.xml")));
    };
    return alv::bench::BenchMain(argc, argv,
        { .setUp = definitions, .passes = { alv::bench::OwnProcess(QStringLiteral("--one"), RunOne) } });
}
