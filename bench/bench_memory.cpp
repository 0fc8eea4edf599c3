// The whole program's resident memory through what a user does with the
// largest report, driving the real windows on a generated collection: start-up
// (the main window and its tree), the Reports window (its album list read and
// painted, then "Artist/Album/Track List" picked, which reads the list again),
// the preview of that report until every page is laid out, the report saved
// from the preview in each of its four forms (PDF, HTML in one file, a file
// for each page, drill-down; through the save button, the file dialog
// answered by a script), the preview closed, and the Reports window closed.
// It prints the resident memory after each of those steps, the peak before
// the preview, the peak while the preview lays out (reset as the preview
// opens) and the peak of each save (reset as it starts), the preview's and
// the saves' times, and what the marks of the preview's bands take.
// Memory has no yardstick but the goal itself and where the program stood
// before the preview: each size runs three times, each in a process of its
// own, and the best and worst of the three are printed last.
//
// The main window opens the collection as the program does, which may
// upgrade it in place: each run opens a copy of the generated collection in
// a temporary folder, so the folder's collections are only read.
//
// Usage: bench_memory [folder] [albums...]      (default 10000 50000 200000)
// A preview that has not laid out every page within ALV_BENCH_PREVIEW_LIMIT
// seconds (default 600) is closed and reported as such.
#include "BenchMain.h"
#include "PaintWatch.h"

#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/Seams.h"
#include "reports/AlbumCheckList.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPage.h"
#include "reports/ReportPageView.h"
#include "reports/frmPreview.h"
#include "reports/frmReportSelection.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using alv::bench::Ms;
using alv::bench::PaintWatch;
using alv::bench::PeakSinceResetMiB;
using alv::bench::ResidentMiB;

constexpr int kRounds = 3;
const QString kTrackList = QStringLiteral("Artist/Album/Track List");

QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

QTextStream& Err()
{
    static QTextStream err(stderr);
    return err;
}

double PreviewLimitMs()
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("ALV_BENCH_PREVIEW_LIMIT").toDouble(&ok);
    return (ok && seconds > 0 ? seconds : 600) * 1000;
}

// The resident memory once every window the step closed is gone.
double SettledMiB()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ResidentMiB();
}

// What one run measured, in MiB (the times in ms).
struct Timeline {
    double started = -1; // the main window shown with its tree
    double reports = -1; // the Reports window with the track list picked
    double peakBefore = -1; // the peak of everything before the preview
    double peakPreview = -1; // the peak while the preview lived
    double closed = -1; // the preview closed
    double reportsClosed = -1; // the Reports window closed
    int entries = 0;
    int pages = 0;
    double previewMs = -1;
    bool over = false;
    qint64 bands = 0; // the marks of the preview's bands
    qint64 markBytes = 0;
    struct Saved {
        double ms = -1;
        double peak = -1;
    };
    Saved saves[4]; // from the laid-out preview, in the order of kSaves
};

// The forms a save from the preview takes: the save dialog's entry and a file.
struct SaveForm {
    const char* caption;
    int filterIndex;
    const char* file;
};
constexpr SaveForm kSaves[] = { { "PDF", 1, "list.pdf" }, { "HTML in one file", 2, "list.htm" },
    { "a file for each page", 3, "pages.htm" }, { "drill-down", 4, "drill.htm" } };

// Saves the laid-out preview as `filterIndex` of the save dialog into `path`
// (and the files beside it, for a file for each page): its time and the peak
// while it ran.
void Save(alv::frmPreview& preview, const QString& path, int filterIndex, double& ms, double& peak)
{
    alv::bench::SaveAnswer answer;
    answer.path = path;
    answer.filterIndex = filterIndex;
    alv::SetCommonDialogBackend(&answer);
    alv::bench::ResetPeak();
    QElapsedTimer timer;
    timer.start();
    preview.cmdSave_Click();
    ms = Ms(timer);
    peak = PeakSinceResetMiB();
    alv::SetCommonDialogBackend(nullptr);
    // Gone before the next save, so that the disk's cache does not fill.
    QDir folder = QFileInfo(path).dir();
    folder.removeRecursively();
    folder.mkpath(folder.path());
}

// The marks of the pages' bands and the bytes they take as the pages keep them.
void CountMarks(const alv::ReportPages& pages, qint64& bands, qint64& bytes)
{
    QVector<alv::ReportBandMark> marks;
    for (const auto& page : pages) {
        page->Marks(marks);
        bands += marks.size();
        bytes += qint64(page->bands.capacity()) * qint64(sizeof(alv::ReportBandMark));
    }
    if (!pages.isEmpty() && pages.first()->packedBands)
        bytes += pages.first()->packedBands->Bytes();
}

// With the Reports window showing and its album list painted: picks the
// track list, previews it to its last page and closes the preview, then the
// window.
void RunReport(alv::frmReportSelection& window, Timeline& line)
{
    if (!window.SelectReport(kTrackList)) {
        Err() << kTrackList << ": not listed" << Qt::endl;
        window.close();
        return;
    }
    QCoreApplication::processEvents();
    line.entries = window.lbArtistAlbum->model()->rowCount();
    line.reports = ResidentMiB();
    line.peakBefore = PeakSinceResetMiB();
    if (!alv::bench::ResetPeak())
        Err() << "the peak of resident memory cannot be reset here" << Qt::endl;

    alv::frmPreview& preview = alv::frmPreview::Instance();
    QElapsedTimer timer;
    QTemporaryDir saves;
    const auto closeWhenDone = [&] {
        if (!alv::frmPreview::IsLoaded() || preview.IsBusy())
            return;
        line.previewMs = Ms(timer);
        line.pages = preview.vp->PageCount();
        line.peakPreview = PeakSinceResetMiB();
        CountMarks(preview.vp->Pages(), line.bands, line.markBytes);
        if (!line.over) {
            for (std::size_t i = 0; i < std::size(kSaves); ++i) {
                Timeline::Saved& saved = line.saves[i];
                Save(preview, QDir(saves.path()).filePath(QString::fromLatin1(kSaves[i].file)),
                    kSaves[i].filterIndex, saved.ms, saved.peak);
            }
        }
        preview.close();
    };
    QObject::connect(&preview, &alv::frmPreview::PagesLaidOut, &preview,
        [&] { QTimer::singleShot(0, &preview, closeWhenDone); });
    QTimer overdue;
    overdue.setSingleShot(true);
    QObject::connect(&overdue, &QTimer::timeout, [&] {
        if (alv::frmPreview::IsLoaded()) {
            line.over = true;
            line.previewMs = PreviewLimitMs();
            line.pages = alv::frmPreview::Instance().vp->PageCount();
            alv::frmPreview::Instance().close();
        }
    });
    overdue.start(int(PreviewLimitMs()));
    timer.start();
    // As the Preview button does; it returns once the preview has closed.
    window.cmdRunReport_Click();
    overdue.stop();
    if (line.peakPreview < 0)
        line.peakPreview = PeakSinceResetMiB();
    line.closed = SettledMiB();
    window.close();
}

int RunOne(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    QTemporaryDir copy;
    const QString opened = QDir(copy.path()).filePath(QFileInfo(gDBPath).fileName());
    if (!copy.isValid() || !QFile::copy(gDBPath, opened)) {
        Err() << "cannot copy " << gDBPath << " into a temporary folder" << Qt::endl;
        return 1;
    }
    gDBPath = opened;
    Timeline line;
    // Its load opens the collection and builds the tree.
    alv::MainWindow& main = alv::MainWindow::Instance();
    main.show();
    QApplication::processEvents();
    line.started = ResidentMiB();

    // From the Reports menu; once the album list is painted filled, the rest
    // runs inside the window's own loop.
    const PaintWatch watch(
        [](QWidget* painted) {
            if (!alv::frmReportSelection::IsLoaded())
                return false;
            const QAbstractItemView* list = alv::frmReportSelection::Instance().lbArtistAlbum;
            return list && painted == list->viewport() && list->model()->rowCount() > 0;
        },
        [&line] { RunReport(alv::frmReportSelection::Instance(), line); });
    main.mnuReports_Click();
    line.reportsClosed = SettledMiB();
    if (line.peakPreview < 0)
        return 1;

    const auto mib = [](double value) { return QString::number(value, 'f', 0); };
    QString saved;
    for (std::size_t i = 0; i < std::size(kSaves); ++i)
        saved += QStringLiteral("saved as %1 in %2 s, peak %3 MiB; ")
                     .arg(QString::fromLatin1(kSaves[i].caption))
                     .arg(line.saves[i].ms / 1000, 0, 'f', 1)
                     .arg(mib(line.saves[i].peak));
    Out() << QStringLiteral(
        "%1 albums: after start-up %2 MiB; Reports window (%3 entries, %4 picked) %5 MiB; "
        "peak until then %6 MiB; %7 previewed, %8 pages (%15 bands, their marks %16 MiB) %9 %10 s, "
        "peak %11 MiB; %17preview closed %12 MiB (%13 against before it); Reports window closed %14 MiB")
                 .arg(albums)
                 .arg(mib(line.started))
                 .arg(line.entries)
                 .arg(kTrackList, mib(line.reports), mib(line.peakBefore), kTrackList)
                 .arg(line.pages)
                 .arg(line.over ? QStringLiteral("not all laid out within") : QStringLiteral("laid out in"))
                 .arg(line.previewMs / 1000, 0, 'f', 1)
                 .arg(mib(line.peakPreview), mib(line.closed))
                 .arg((line.closed >= line.reports ? QStringLiteral("+") : QString())
                     + mib(line.closed - line.reports))
                 .arg(mib(line.reportsClosed))
                 .arg(line.bands)
                 .arg(double(line.markBytes) / (1 << 20), 0, 'f', 1)
                 .arg(saved)
          << Qt::endl;
    alv::MainWindow::UnloadInstance();
    return 0;
}

// The best and the worst of the rounds.
struct Span {
    double best = 1e300;
    double worst = -1e300;
    void Add(double value)
    {
        best = qMin(best, value);
        worst = qMax(worst, value);
    }
    QString Text() const
    {
        const QString low = QString::number(best, 'f', 0);
        const QString high = QString::number(worst, 'f', 0);
        return low == high ? low : low + QStringLiteral("–") + high;
    }
};

// Each size three times, each in a process of its own; each run's line as it
// ends, then the span of the three.
int RunRounds(const QString& folder, int albums)
{
    static const QRegularExpression figures(QStringLiteral(
        R"(after start-up (\d+) MiB; Reports window \(\d+ entries, [^)]*\) (\d+) MiB; peak until then (\d+) MiB;.* )"
        R"(laid out in ([\d.]+) s, peak (\d+) MiB; .*preview closed (\d+) MiB.*)"
        R"(Reports window closed (\d+) MiB)"));
    static const QRegularExpression savedAs(
        QStringLiteral(R"(saved as [^;]* in ([\d.]+) s, peak (\d+) MiB)"));
    Span spans[7];
    Span saves[std::size(kSaves)][2]; // seconds, peak
    for (int round = 0; round < kRounds; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--one"), folder, QString::number(albums) });
        child.waitForFinished(-1);
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        Out() << output << Qt::flush;
        const QRegularExpressionMatch match = figures.match(output);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return child.exitCode() != 0 ? child.exitCode() : 1;
        if (!match.hasMatch())
            continue; // a preview over its limit: its line says so
        for (int i = 0; i < 7; ++i)
            spans[i].Add(match.captured(i + 1).toDouble());
        QRegularExpressionMatchIterator each = savedAs.globalMatch(output);
        for (std::size_t i = 0; i < std::size(kSaves) && each.hasNext(); ++i) {
            const QRegularExpressionMatch save = each.next();
            saves[i][0].Add(save.captured(1).toDouble());
            saves[i][1].Add(save.captured(2).toDouble());
        }
    }
    if (spans[0].worst < 0)
        return 0;
    const auto seconds = [](const Span& span) {
        return QString::number(span.best, 'f', 1) + QStringLiteral("–") + QString::number(span.worst, 'f', 1);
    };
    QString saved;
    for (std::size_t i = 0; i < std::size(kSaves); ++i)
        saved += QStringLiteral("saved as %1 %2 s, peak %3 MiB; ")
                     .arg(QString::fromLatin1(kSaves[i].caption), seconds(saves[i][0]), saves[i][1].Text());
    Out() << QStringLiteral(
        "%1 albums, %2 rounds: after start-up %3 MiB; Reports window %4 MiB; peak until then "
        "%5 MiB; preview %6 s, peak %7 MiB; %10preview closed %8 MiB; Reports window closed %9 MiB")
                 .arg(albums)
                 .arg(kRounds)
                 .arg(spans[0].Text(), spans[1].Text(), spans[2].Text(), seconds(spans[3]))
                 .arg(spans[4].Text(), spans[5].Text(), spans[6].Text(), saved)
          << Qt::endl;
    return 0;
}

const QString kUsage
    = QStringLiteral("Usage: bench_memory [folder] [albums...]\n"
                     "Follows the program's resident memory through start-up, the Reports window,\n"
                     "the preview of \"Artist/Album/Track List\" to its last page and its saves in\n"
                     "each form, on collections of the given sizes (default 10000 50000 200000\n"
                     "albums) generated in folder (default: the temporary folder), three runs of\n"
                     "each, each on a copy of the collection.");

} // namespace

int main(int argc, char* argv[])
{
    // The windows keep their sizes in the settings: the bench's own, not the
    // user's.
    QTemporaryDir scratch;
    if (argc != 4)
        qputenv("XDG_CONFIG_HOME", QDir(scratch.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    using namespace alv::bench;
    return BenchMain(argc, argv,
        { .usage = kUsage,
            .defaultSizes = { 10000, 50000, 200000 },
            .setUp = alv::bench::UseReportDefinitions,
            .passes = { ChildOnly(QStringLiteral("--one"), RunOne), ThisProcess(RunRounds) } });
}
