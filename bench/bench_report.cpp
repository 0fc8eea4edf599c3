// Times what a user pays for a report on generated collections, each figure
// against the plain read of the report's own rows in the same round: the
// statements the report's row stream runs (its columns and order, the rows
// set aside read after the others), prepared and stepped through SQLite's C
// API, forward only, every value touched and nothing kept, with a 64 MiB
// page cache (twice the program's, so the yardstick reads faster than the
// program can). Timed against it: the preview window until
// its page 1 is painted, the whole layout (prepared and laid out), and the
// PDF and each of the three HTML forms (prepared, laid out, written), all on
// the paper the preview takes (the shared printer's). It also times the
// Reports window's album list (its query read into the entries and ids the
// window keeps) against the plain read of that query, and the Reports window
// from opening until its album list shows. Best and worst of three rounds;
// nothing warms or trims the heap inside a timed step.
//
// Processes of their own: the timings of each size; the album list's preview
// round by round (ALV_BENCH_ROUNDS, default 5) as the user pays it from the
// Reports window: choosing the report, then from "Preview Report" until page
// 1 is painted and until every page is laid out, in time and in CPU, each
// against the plain read of the same round (bench/preview-probe.sh times the
// same in the real program); the saves a user makes
// from a preview whose pages are all laid out (through its Save button, the
// file dialog answered by a script), timed apart from the layout: each of the
// four forms against the plain read of the same round, how soon the progress
// dialog shows, the longest the event loop went without a turn while they
// ran (what a click or key waits at most), how soon a PDF save ends once
// its Cancel is pressed one second in, and the preview's pages painted into
// Qt's PDF writer alone and into a device that paints nothing (the program's
// own painting), which tell Qt's PDF engine's part of a PDF from the
// program's; then the track list in every form (a file for each page also
// over an earlier save) stopped one second in, half-way and at the end, and
// the progress after Qt's own save and print dialogs were answered
// (ALV_BENCH_SAVES=stops: that alone); what follows the last page of the album list's saves and of its
// print into a PDF file, each over an earlier one of the same name (from the
// last page's progress to the end; for a file for each page, its commit, the
// time its pages are of both saves and the removal of its private folder;
// Cancel pressed as the bar is full and near the end, whether it was offered
// and what it left); the peak memory of
// previewing "Artist/Album/Track List" (the preview's whole life) with the
// memory before it opened and after it closed; and, at 10,000 albums and
// below, the Reports window and the previews' page 1 with accessibility off,
// with AT-SPI's bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1), and with a
// stand-in screen reader behind that bridge: an update handler in the
// process that takes every event Qt sends, builds its object's interface and
// reads each row a list announces. All three run under Xvfb and a D-Bus
// session (xvfb-run, dbus-run-session and dbus-send from PATH; without them
// only "off" runs, offscreen). With no screen reader listening, AT-SPI's
// bridge passes a list's rows on to nobody, so the stand-in is what shows a
// list announced row by row.
//
// Usage: bench_report [folder] [albums...]      (default 10000 50000 200000)
// A preview that has not painted its page 1 (or, for the memory, finished
// laying out) within ALV_BENCH_PREVIEW_LIMIT seconds (default 120) is closed
// and reported as such; only the preview has that limit, and a preview over
// it is not waited for again. Every other step runs all three rounds.
#include "BenchAccessibility.h"
#include "BenchMain.h"
#include "PaintWatch.h"

#include "collection/Database.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/QtCommonDialog.h"
#include "platform/ui/Seams.h"
#include "reports/IReportEngine.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPageFiles.h"
#include "reports/ReportPageView.h"
#include "reports/ReportSelectionLists.h"
#include "reports/ReportSources.h"
#include "reports/frmPreview.h"
#include "reports/frmReportSelection.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace {

using alv::bench::Bridge;
using alv::bench::PaintWatch;
using alv::bench::SwitchBridgeOn;

using alv::bench::Ms;

constexpr int kRounds = 3;

struct BenchReport {
    QString name;
    alv::ReportSource source;
    // The statements its row stream runs, in the order it reads them.
    QList<alv::ReportSource> statements;
};

// The album list and the track list of the report list, each read through
// its own record source (no filter, every album).
const QString kReports[] = { QStringLiteral("Artist/Album List"), QStringLiteral("Artist/Album/Track List") };
const QString kTrackList = QStringLiteral("Artist/Album/Track List");

// The best and the worst of the rounds.
struct Span {
    double best = 1e300;
    double worst = -1e300;
    void Add(double value)
    {
        best = qMin(best, value);
        worst = qMax(worst, value);
    }
    QString Text(int decimals) const
    {
        const QString low = QString::number(best, 'f', decimals);
        const QString high = QString::number(worst, 'f', decimals);
        return low == high ? low : low + QStringLiteral("–") + high;
    }
};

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

// The page cache the yardstick reads with, in KiB: 64 MiB, with which the
// track list's read at 200,000 albums takes a fifth less time than with the
// connection's own 32 MiB, and little more than with 128 MiB.
constexpr qint64 kReadCacheKiB = 65536;

// The paper the preview lays a report out on, and saves it with.
alv::PaperSetup PreviewPaper()
{
    const QPageLayout layout = alv::SharedPrinter().pageLayout();
    return alv::PaperSetup { layout.pageSize(), layout.orientation() };
}

double PreviewLimitMs()
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("ALV_BENCH_PREVIEW_LIMIT").toDouble(&ok);
    return (ok && seconds > 0 ? seconds : 120) * 1000;
}

sqlite3* Connection()
{
    const QVariant handle = gDB.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

// Binds the values as the program's Exec does: Null, numbers as numbers,
// anything else as its text.
bool Bind(sqlite3_stmt* statement, const QVariantList& values)
{
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant& value = values.at(i);
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else if (value.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(statement, i + 1, value.toDouble());
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
            || value.typeId() == QMetaType::Bool) {
            rc = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

// Steps through one statement, every value of every row touched, nothing kept.
bool ReadStatement(sqlite3* db, const alv::ReportSource& source, qint64& sink)
{
    const QByteArray sql = source.sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    // Planned as the program plans it: without an automatic index.
    sqlite3_exec(db, "PRAGMA automatic_index = 0", nullptr, nullptr, nullptr);
    const int prepared = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    sqlite3_exec(db, "PRAGMA automatic_index = 1", nullptr, nullptr, nullptr);
    int rc = prepared == SQLITE_OK && Bind(statement, source.values) ? SQLITE_ROW : SQLITE_ERROR;
    if (rc == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    sink += sqlite3_column_int64(statement, c);
                    break;
                case SQLITE_FLOAT:
                    sink += qint64(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_NULL:
                    break;
                default: {
                    const unsigned char* text = sqlite3_column_text(statement, c);
                    const int bytes = sqlite3_column_bytes(statement, c);
                    sink += bytes + (bytes > 0 ? text[bytes - 1] : 0);
                }
                }
            }
        }
    }
    if (rc != SQLITE_DONE)
        Err() << sqlite3_errmsg(db) << Qt::endl;
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

// The yardstick: the statements read one after the other, as a competent
// engineer would read them, with the larger page cache above.
double PlainReadMs(const QList<alv::ReportSource>& statements)
{
    sqlite3* db = Connection();
    if (!db)
        return -1;
    const QByteArray cache = "PRAGMA cache_size = -" + QByteArray::number(kReadCacheKiB);
    sqlite3_exec(db, cache.constData(), nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    qint64 sink = 0;
    bool read = true;
    for (const alv::ReportSource& statement : statements)
        read = read && ReadStatement(db, statement, sink);
    const double ms = Ms(timer);
    const QByteArray own = "PRAGMA cache_size = -" + QByteArray::number(alv::kPageCacheKiB);
    sqlite3_exec(db, own.constData(), nullptr, nullptr, nullptr);
    Q_UNUSED(sink);
    return read ? ms : -1;
}

// The album list as the Reports window reads it: every entry and its id, in
// the program's order.
double AlbumListMs(int& entries)
{
    QElapsedTimer timer;
    timer.start();
    alv::AlbumPickerRows rows;
    if (alv::ReadAlbumPicker(gDB, {}, rows))
        return -1;
    entries = int(rows.Size());
    return Ms(timer);
}

// Opens the preview of `report` as the Reports window does and returns the
// milliseconds until its page 1 is painted; `whole` waits for the layout to
// end as well, and then gives the page count. -1 when it fails, the limit
// when it is not there by then (the preview is closed). The carrier holds
// the report before the clock starts.
double PreviewFirstPageMs(const BenchReport& report, bool whole, int& pages)
{
    alv::frmReportSelection& carrier = alv::frmReportSelection::Instance();
    if (carrier.ReportName() != report.name && !carrier.SelectReport(report.name))
        return -1;
    carrier.SetSource(report.source);
    QCoreApplication::processEvents();

    double ms = -1;
    const double limit = PreviewLimitMs();
    QElapsedTimer timer;
    timer.start();
    alv::frmPreview& preview = alv::frmPreview::Instance();
    bool firstPage = false;
    const auto closeWhenDone = [&] {
        if (!alv::frmPreview::IsLoaded() || !firstPage || (whole && preview.IsBusy()))
            return;
        if (whole)
            pages = preview.vp->PageCount();
        ms = Ms(timer);
        preview.close();
    };
    // Posted, so that the clock stops once the paint and its flush are done.
    QObject::connect(&preview, &alv::frmPreview::FirstPagePainted, &preview, [&] {
        firstPage = true;
        QTimer::singleShot(0, &preview, closeWhenDone);
    });
    QObject::connect(&preview, &alv::frmPreview::PagesLaidOut, &preview,
        [&] { QTimer::singleShot(0, &preview, closeWhenDone); });
    QTimer overdue;
    overdue.setSingleShot(true);
    QObject::connect(&overdue, &QTimer::timeout, [&] {
        if (alv::frmPreview::IsLoaded()) {
            ms = limit;
            alv::frmPreview::Instance().close();
        }
    });
    overdue.start(int(limit));
    alv::frmPreview::ShowPreview(nullptr, carrier);
    return ms;
}

const QAbstractItemView* AlbumList(const alv::frmReportSelection& window)
{
    return window.findChild<const QAbstractItemView*>(QStringLiteral("lbArtistAlbum"));
}

// From the Reports menu until the window's album list is painted filled;
// the window is closed then.
double ReportsWindowMs(int& entries)
{
    double ms = -1;
    QElapsedTimer timer;
    const PaintWatch watch(
        [](QWidget* painted) {
            if (!alv::frmReportSelection::IsLoaded())
                return false;
            const auto* list = AlbumList(alv::frmReportSelection::Instance());
            return list && painted == list->viewport() && list->model()->rowCount() > 0;
        },
        [&] {
            ms = Ms(timer);
            alv::frmReportSelection& window = alv::frmReportSelection::Instance();
            entries = AlbumList(window)->model()->rowCount();
            window.close();
        });
    timer.start();
    alv::frmReportSelection::ShowSelection(nullptr);
    return ms;
}

bool Prepared(const BenchReport& report, alv::PreparedReport& prepared)
{
    if (auto error
        = alv::PrepareReport(gDB, report.name, report.source, report.name, gPicturesPath, prepared)) {
        Err() << report.name << ": " << error->description << Qt::endl;
        return false;
    }
    return true;
}

// The report prepared and laid out for `use` (the preview's pages are laid
// out for painting), then `write` given its pages (none for the layout alone).
double LaidOutMs(const BenchReport& report, int& pages,
    alv::ReportPagesFor use = alv::ReportPagesFor::Anything,
    const std::function<std::optional<alv::Error>(const alv::ReportPages&)>& write = {})
{
    QElapsedTimer timer;
    timer.start();
    alv::PreparedReport prepared;
    if (!Prepared(report, prepared))
        return -1;
    alv::ReportPages laidOut;
    if (auto error = alv::LayoutReport(prepared, PreviewPaper(), laidOut, use)) {
        Err() << report.name << ": " << error->description << Qt::endl;
        return -1;
    }
    pages = int(laidOut.size());
    if (write) {
        if (auto error = write(laidOut)) {
            Err() << report.name << ": " << error->description << Qt::endl;
            return -1;
        }
    }
    return Ms(timer);
}

struct Step {
    QString caption;
    std::function<double(const BenchReport&, int& pages)> run;
    bool limited = false; // closed at the preview's limit, and then not waited for again
    Span ms {};
    Span ratio {};
};

QList<Step> ReportSteps(const QString& folder)
{
    const auto html = [folder](alv::HtmlForm form, const QString& file) {
        return [folder, form, file](const BenchReport& report, int& pages) {
            return LaidOutMs(
                report, pages, alv::ReportPagesFor::Painting, [&](const alv::ReportPages& laidOut) {
                    return alv::WriteReportHtml(laidOut, report.name, form, QDir(folder).filePath(file));
                });
        };
    };
    // In the order a user goes: the preview first, then the files.
    return {
        { QStringLiteral("preview page 1"),
            [](const BenchReport& report, int&) {
                int laidOutSoFar = 0;
                return PreviewFirstPageMs(report, false, laidOutSoFar);
            },
            true },
        { QStringLiteral("layout"),
            [](const BenchReport& report, int& pages) { return LaidOutMs(report, pages); } },
        { QStringLiteral("PDF"),
            [folder](const BenchReport& report, int& pages) {
                return LaidOutMs(
                    report, pages, alv::ReportPagesFor::Painting, [&](const alv::ReportPages& laidOut) {
                        return alv::WriteReportPdf(laidOut, PreviewPaper(), report.name,
                            QDir(folder).filePath(QStringLiteral("bench.pdf")));
                    });
            } },
        { QStringLiteral("HTML one file"), html(alv::HtmlForm::OneFile, QStringLiteral("one.html")) },
        { QStringLiteral("file per page"), html(alv::HtmlForm::FilePerPage, QStringLiteral("page.html")) },
        { QStringLiteral("drill-down"), html(alv::HtmlForm::DrillDown, QStringLiteral("drill.html")) },
    };
}

std::optional<BenchReport> Report(const QString& name)
{
    const std::optional<alv::ReportSource> source = alv::ReportRecordSource(name, {});
    if (!source) {
        Err() << name << ": no record source" << Qt::endl;
        return std::nullopt;
    }
    BenchReport report { name, *source, {} };
    alv::PreparedReport prepared;
    if (!Prepared(report, prepared))
        return std::nullopt;
    report.statements = prepared.stream->Statements();
    return report;
}

bool Open(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return false;
    if (auto error = alv::OpenCollection(gDBPath, gDB)) {
        Err() << error->description << Qt::endl;
        return false;
    }
    return true;
}

int RunTimes(const QString& folder, int albums)
{
    if (!Open(folder, albums))
        return 1;
    Span bareList, albumList, window;
    int entries = 0, shown = 0;
    const QList<alv::ReportSource> albumListStatement { alv::AlbumPickerSource({}) };
    for (int round = 0; round < kRounds; ++round) {
        const double bare = PlainReadMs(albumListStatement);
        const double list = AlbumListMs(entries);
        const double opened = ReportsWindowMs(shown);
        if (bare < 0 || list < 0 || opened < 0)
            return 1;
        bareList.Add(bare);
        albumList.Add(list);
        window.Add(opened);
    }
    Out() << QStringLiteral("%1 albums, album list: %2 entries; its read %3 ms; album list %4 ms (%5x); "
                            "Reports window until its %6 entries show %7 ms")
                 .arg(albums)
                 .arg(entries)
                 .arg(bareList.Text(1), albumList.Text(1))
                 .arg(albumList.best / bareList.best, 0, 'f', 1)
                 .arg(shown)
                 .arg(window.Text(0))
          << Qt::endl;

    QTemporaryDir out;
    for (const QString& name : kReports) {
        const std::optional<BenchReport> report = Report(name);
        if (!report)
            return 1;
        QList<Step> steps = ReportSteps(out.path());
        Span bare;
        int pages = 0;
        const double limit = PreviewLimitMs();
        // The file's pages come from the system's cache in every round.
        if (PlainReadMs(report->statements) < 0)
            return 1;
        for (int round = 0; round < kRounds; ++round) {
            const double read = PlainReadMs(report->statements);
            if (read < 0)
                return 1;
            bare.Add(read);
            for (Step& step : steps) {
                // A preview that ran out of time is not waited for again.
                if (step.limited && step.ms.worst >= limit)
                    continue;
                const double ms = step.run(*report, pages);
                if (ms < 0)
                    return 1;
                step.ms.Add(ms);
                step.ratio.Add(ms / read);
            }
        }
        QString line = QStringLiteral("%1 albums, %2: %3 pages; its read %4 ms")
                           .arg(albums)
                           .arg(report->name)
                           .arg(pages)
                           .arg(bare.Text(1));
        for (const Step& step : std::as_const(steps)) {
            line += QStringLiteral("; %1 %2%3 ms (%4x)")
                        .arg(step.caption, step.limited && step.ms.worst >= limit ? QStringLiteral("over ") : QString(),
                            step.ms.Text(0), step.ratio.Text(1));
        }
        Out() << line << Qt::endl;
    }
    alv::CloseCollection(gDB);
    return 0;
}

// What the user waits for once "Preview Report" is clicked in the Reports
// window with a report chosen: until the preview's page 1 is painted, and
// until it has laid out every page; each in time and in the process's CPU.
struct PreviewSeen {
    double chooseMs = -1; // choosing the report in the window, which reads its album list again
    double chooseCpuMs = -1;
    double firstMs = -1;
    double wholeMs = -1;
    double firstCpuMs = -1;
    double wholeCpuMs = -1;
    int pages = 0;
};

PreviewSeen PreviewFromReportsWindow(const QString& name)
{
    PreviewSeen seen;
    const PaintWatch watch(
        [](QWidget* painted) {
            if (!alv::frmReportSelection::IsLoaded())
                return false;
            const auto* list = AlbumList(alv::frmReportSelection::Instance());
            return list && painted == list->viewport() && list->model()->rowCount() > 0;
        },
        [&] {
            alv::frmReportSelection& window = alv::frmReportSelection::Instance();
            QElapsedTimer timer;
            timer.start();
            double cpu = alv::bench::CpuMs();
            // Choosing the report reads the album list again for it.
            if (!window.SelectReport(name)) {
                window.close();
                return;
            }
            QCoreApplication::processEvents();
            seen.chooseMs = Ms(timer);
            seen.chooseCpuMs = alv::bench::CpuMs() - cpu;
            timer.start();
            cpu = alv::bench::CpuMs();
            alv::frmPreview& preview = alv::frmPreview::Instance();
            const auto closeWhenDone = [&] {
                if (!alv::frmPreview::IsLoaded() || seen.firstMs < 0 || preview.IsBusy())
                    return;
                seen.wholeMs = Ms(timer);
                seen.wholeCpuMs = alv::bench::CpuMs() - cpu;
                seen.pages = preview.vp->PageCount();
                preview.close();
            };
            // Posted, so that each clock stops once the paint and its flush are done.
            QObject::connect(&preview, &alv::frmPreview::FirstPagePainted, &preview, [&] {
                QTimer::singleShot(0, &preview, [&] {
                    if (seen.firstMs < 0) {
                        seen.firstMs = Ms(timer);
                        seen.firstCpuMs = alv::bench::CpuMs() - cpu;
                    }
                    closeWhenDone();
                });
            });
            QObject::connect(&preview, &alv::frmPreview::PagesLaidOut, &preview,
                [&] { QTimer::singleShot(0, &preview, closeWhenDone); });
            window.cmdRunReport->click(); // returns once the preview is closed
            window.close();
        });
    alv::frmReportSelection::ShowSelection(nullptr);
    return seen;
}

// The album list's preview round by round (ALV_BENCH_ROUNDS, default 5), each
// against the plain read of its rows in the same round, and its layout alone.
int RunPreviewRounds(const QString& folder, int albums)
{
    if (!Open(folder, albums))
        return 1;
    const std::optional<BenchReport> report = Report(kReports[0]);
    if (!report)
        return 1;
    bool ok = false;
    const int rounds = qEnvironmentVariable("ALV_BENCH_ROUNDS").toInt(&ok);
    // The file's pages come from the system's cache in every round.
    if (PlainReadMs(report->statements) < 0)
        return 1;
    for (int round = 1; round <= (ok && rounds > 0 ? rounds : 5); ++round) {
        const double cpu = alv::bench::CpuMs();
        const double read = PlainReadMs(report->statements);
        const double readCpu = alv::bench::CpuMs() - cpu;
        const PreviewSeen seen = PreviewFromReportsWindow(report->name);
        int pages = 0;
        const double layout = LaidOutMs(*report, pages);
        if (read < 0 || seen.wholeMs < 0 || layout < 0)
            return 1;
        Out() << QStringLiteral("%1 albums, %2 preview, round %3: %4 pages; its read %5 ms (CPU %6); "
                                "choosing it %16 ms (CPU %17); "
                                "page 1 %7 ms (%8x; CPU %9); every page %10 ms (%11x; CPU %12, %13x); "
                                "layout alone %14 ms (%15x)")
                     .arg(albums)
                     .arg(report->name)
                     .arg(round)
                     .arg(seen.pages)
                     .arg(read, 0, 'f', 1)
                     .arg(readCpu, 0, 'f', 1)
                     .arg(seen.firstMs, 0, 'f', 0)
                     .arg(seen.firstMs / read, 0, 'f', 2)
                     .arg(seen.firstCpuMs, 0, 'f', 0)
                     .arg(seen.wholeMs, 0, 'f', 0)
                     .arg(seen.wholeMs / read, 0, 'f', 2)
                     .arg(seen.wholeCpuMs, 0, 'f', 0)
                     .arg(seen.wholeCpuMs / readCpu, 0, 'f', 2)
                     .arg(layout, 0, 'f', 0)
                     .arg(layout / read, 0, 'f', 2)
                     .arg(seen.chooseMs, 0, 'f', 0)
                     .arg(seen.chooseCpuMs, 0, 'f', 0)
              << Qt::endl;
    }
    alv::CloseCollection(gDB);
    return 0;
}

// What a save from the preview showed the user.
struct SaveSeen {
    double ms = -1; // from the click until it returned
    double shown = -1; // until the progress dialog showed; -1: it never did
    double longestWait = 0; // the longest the event loop went without a turn
};

// Watches the event loop and the progress dialog while a save runs.
class SaveWatch : public QObject {
public:
    SaveSeen seen;
    QElapsedTimer clock;
    // Called at each turn, with how long the loop went without one.
    std::function<void(double waited)> onTurn;
    explicit SaveWatch()
    {
        clock.start();
        mTurn.start();
        mTicker.setInterval(0);
        QObject::connect(&mTicker, &QTimer::timeout, [this] { Turn(); });
        mTicker.start();
        qApp->installEventFilter(this);
    }
    ~SaveWatch() override { qApp->removeEventFilter(this); }
    void Turn()
    {
        const double waited = double(mTurn.nsecsElapsed()) / 1e6;
        seen.longestWait = std::max(seen.longestWait, waited);
        // With ALV_BENCH_WAITS set to a number of ms: each wait that long or
        // longer, from when to when on the monotonic clock (as `perf record
        // -k CLOCK_MONOTONIC` stamps its samples, to find what ran then).
        static const double telling = qEnvironmentVariable("ALV_BENCH_WAITS").toDouble();
        if (telling > 0 && waited >= telling) {
            const double now = double(std::chrono::steady_clock::now().time_since_epoch().count()) / 1e9;
            Err() << QStringLiteral("waited %1 ms, from %2 to %3 s")
                         .arg(waited, 0, 'f', 0)
                         .arg(now - waited / 1000, 0, 'f', 6)
                         .arg(now, 0, 'f', 6)
                  << Qt::endl;
        }
        mTurn.restart();
        Shoot();
        if (onTurn)
            onTurn(waited);
    }
    // With ALV_BENCH_SAVE_SHOTS naming a folder: the preview, with the
    // progress dialog drawn where it shows over it, at moments of the save.
    void Shoot()
    {
        static const QString folder = qEnvironmentVariable("ALV_BENCH_SAVE_SHOTS");
        static int save = 0;
        const qint64 moments[] = { 100, 500, 1000, 1500, 3000, 6000 };
        if (folder.isEmpty() || mShot >= int(std::size(moments)) || clock.elapsed() < moments[mShot])
            return;
        if (mShot == 0)
            ++save;
        auto* preview
            = qobject_cast<QWidget*>(alv::frmPreview::IsLoaded() ? &alv::frmPreview::Instance() : nullptr);
        if (!preview)
            return;
        QPixmap shot = preview->grab();
        if (auto* dialog = preview->findChild<QProgressDialog*>(); dialog && dialog->isVisible()) {
            QPainter painter(&shot);
            painter.drawPixmap(dialog->geometry().topLeft() - preview->geometry().topLeft(), dialog->grab());
        }
        shot.save(QDir(folder).filePath(QStringLiteral("save%1-%2ms.png").arg(save).arg(moments[mShot])));
        ++mShot;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && seen.shown < 0 && qobject_cast<QProgressDialog*>(watched))
            seen.shown = Ms(clock);
        return false;
    }

private:
    QTimer mTicker;
    QElapsedTimer mTurn;
    int mShot = 0;
};

// Saves the laid-out preview as entry `filterIndex` of the save dialog; with
// `cancelAfterMs`, presses the progress dialog's Cancel then and gives how
// soon the save ended after it in `cancelled`.
SaveSeen SaveFromPreview(alv::frmPreview& preview, const QString& path, int filterIndex,
    double cancelAfterMs = -1, double* cancelled = nullptr)
{
    alv::bench::SaveAnswer answer;
    answer.path = path;
    answer.filterIndex = filterIndex;
    alv::SetCommonDialogBackend(&answer);
    QElapsedTimer sinceCancel;
    if (cancelAfterMs >= 0)
        QTimer::singleShot(int(cancelAfterMs), &preview, [&] {
            if (auto* dialog = preview.findChild<QProgressDialog*>()) {
                sinceCancel.start();
                dialog->cancel();
            }
        });
    SaveSeen seen;
    {
        SaveWatch watch;
        preview.cmdSave_Click();
        watch.Turn();
        seen = watch.seen;
        seen.ms = Ms(watch.clock);
    }
    if (cancelled)
        *cancelled = sinceCancel.isValid() ? Ms(sinceCancel) : -1;
    alv::SetCommonDialogBackend(nullptr);
    return seen;
}

// Paints nothing: what the program's own part of a PDF costs, its pages
// painted through QPainter as into the PDF writer (which is a plain
// QPaintEngine too, so QPainter takes the same paths) with no PDF made.
class NothingEngine : public QPaintEngine {
public:
    NothingEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override { }
    void drawRects(const QRectF*, int) override { }
    void drawLines(const QLineF*, int) override { }
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawTextItem(const QPointF&, const QTextItem&) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
    Type type() const override { return QPaintEngine::User; }
};

// A page of the paper at the PDF writer's resolution (a twip a unit).
class NothingDevice : public QPaintDevice {
public:
    explicit NothingDevice(const QSizeF& points) : mPoints(points) { }
    QPaintEngine* paintEngine() const override { return &mEngine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return int(mPoints.width() * 20);
        case PdmHeight:
            return int(mPoints.height() * 20);
        case PdmWidthMM:
            return int(mPoints.width() * 25.4 / 72);
        case PdmHeightMM:
            return int(mPoints.height() * 25.4 / 72);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 1440;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSizeF mPoints;
    mutable NothingEngine mEngine;
};

// The laid-out pages painted as a PDF saves them, and nothing else of a save
// (no progress, no flush to disk): into Qt's PDF writer and a file, or, with
// no `path`, into a device that paints nothing.
double PaintedMs(const alv::ReportPages& pages, const alv::PaperSetup& paper, const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    const QPageLayout layout(paper.size, paper.orientation, QMarginsF());
    QPainter painter;
    QFile file(path);
    std::optional<QPdfWriter> writer;
    std::optional<NothingDevice> nothing;
    if (!path.isEmpty()) {
        if (!file.open(QIODevice::WriteOnly))
            return -1;
        writer.emplace(&file);
        writer->setResolution(1440);
        writer->setPageLayout(layout);
        writer->setCreator(QStringLiteral("Albumvault"));
        if (!painter.begin(&*writer))
            return -1;
    } else {
        nothing.emplace(layout.fullRectPoints().size());
        if (!painter.begin(&*nothing))
            return -1;
    }
    const int count = int(pages.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && writer)
            writer->newPage();
        alv::PaintReportPage(painter, *pages.at(i), i, count);
    }
    painter.end();
    writer.reset();
    file.close();
    return Ms(timer);
}

bool CancelsAndAnswers(int albums);

// Saves of each report from a preview whose pages are all laid out.
int RunSaves(const QString& folder, int albums)
{
    if (!Open(folder, albums))
        return 1;
    struct Form {
        QString caption;
        int filterIndex;
        QString file;
        Span ms {};
        Span ratio {};
        Span waited {};
    };
    QTemporaryDir out;
    // ALV_BENCH_SAVES=stops: only the stopped saves and Qt's dialogs.
    const bool all = qEnvironmentVariable("ALV_BENCH_SAVES") != QStringLiteral("stops");
    for (const QString& name : kReports) {
        if (!all)
            break;
        const std::optional<BenchReport> report = Report(name);
        if (!report)
            return 1;
        QList<Form> forms { { QStringLiteral("PDF"), 1, QStringLiteral("saved.pdf") },
            { QStringLiteral("file per page"), 3, QStringLiteral("page.htm") },
            { QStringLiteral("HTML one file"), 2, QStringLiteral("one.htm") },
            { QStringLiteral("drill-down"), 4, QStringLiteral("drill.htm") } };
        Span bare, shown, waited, cancelled;
        // The PDF's cost taken apart: its pages painted into Qt's PDF writer
        // alone, and into nothing (the program's own painting); Qt's PDF
        // engine is the difference, and the save's own steps (progress,
        // flush, rename) what the save costs beyond painting alone.
        Span intoPdf, intoNothing, engineShare, savedToPainted;
        bool neverShown = false;
        int pages = 0;
        if (PlainReadMs(report->statements) < 0)
            return 1;
        for (int round = 0; round < kRounds; ++round) {
            const double read = PlainReadMs(report->statements);
            if (read < 0)
                return 1;
            bare.Add(read);
            alv::frmReportSelection& carrier = alv::frmReportSelection::Instance();
            if (carrier.ReportName() != report->name && !carrier.SelectReport(report->name))
                return 1;
            carrier.SetSource(report->source);
            alv::frmPreview& preview = alv::frmPreview::Instance();
            bool failed = false;
            QObject::connect(&preview, &alv::frmPreview::PagesLaidOut, &preview, [&] {
                QTimer::singleShot(0, &preview, [&] {
                    pages = preview.vp->PageCount();
                    double saved = -1; // as PDF
                    for (Form& form : forms) {
                        const SaveSeen seen = SaveFromPreview(
                            preview, QDir(out.path()).filePath(form.file), form.filterIndex);
                        if (!QFileInfo::exists(QDir(out.path()).filePath(form.file)))
                            failed = true;
                        form.ms.Add(seen.ms);
                        form.ratio.Add(seen.ms / read);
                        if (form.filterIndex == 1)
                            saved = seen.ms;
                        waited.Add(seen.longestWait);
                        form.waited.Add(seen.longestWait);
                        if (seen.ms > 1000) {
                            neverShown = neverShown || seen.shown < 0;
                            if (seen.shown >= 0)
                                shown.Add(seen.shown);
                        }
                    }
                    const alv::ReportPages& laidOut = preview.vp->Pages();
                    const double nothing = PaintedMs(laidOut, PreviewPaper(), QString());
                    const double painted = PaintedMs(
                        laidOut, PreviewPaper(), QDir(out.path()).filePath(QStringLiteral("painted.pdf")));
                    if (nothing < 0 || painted < 0)
                        failed = true;
                    intoNothing.Add(nothing);
                    intoPdf.Add(painted);
                    engineShare.Add(100 * (painted - nothing) / painted);
                    savedToPainted.Add(saved / painted);
                    // Cancel a second into a PDF save (or half-way into a shorter one).
                    double after = -1;
                    const QString stopped = QDir(out.path()).filePath(QStringLiteral("stopped.pdf"));
                    SaveFromPreview(preview, stopped, 1, std::min(1000.0, forms.at(0).ms.best / 2), &after);
                    if (after >= 0)
                        cancelled.Add(after);
                    if (QFileInfo::exists(stopped))
                        failed = true;
                    preview.close();
                });
            });
            alv::frmPreview::ShowPreview(nullptr, carrier);
            if (failed) {
                Err() << report->name << ": a save did not write its file, or a stopped one did" << Qt::endl;
                return 1;
            }
        }
        QString line
            = QStringLiteral("%1 albums, %2 saved from the laid-out preview: %3 pages; its read %4 ms")
                  .arg(albums)
                  .arg(report->name)
                  .arg(pages)
                  .arg(bare.Text(1));
        for (const Form& form : std::as_const(forms))
            line += QStringLiteral("; %1 %2 ms (%3x, longest wait %4 ms)")
                        .arg(form.caption, form.ms.Text(0), form.ratio.Text(1), form.waited.Text(0));
        line += QStringLiteral("; PDF painted into Qt's PDF writer alone %1 ms, into nothing %2 ms: Qt's PDF "
                               "engine %3 % of that painting; the save %4 times it")
                    .arg(intoPdf.Text(0), intoNothing.Text(0), engineShare.Text(0), savedToPainted.Text(2));
        line += QStringLiteral(
            "; progress shown after %1 ms%2; longest wait %3 ms; Cancel ended the save in %4 ms")
                    .arg(shown.worst < 0 ? QStringLiteral("-") : shown.Text(0),
                        neverShown ? QStringLiteral(" (not in every save over a second)") : QString(),
                        waited.Text(0), cancelled.worst < 0 ? QStringLiteral("-") : cancelled.Text(0));
        Out() << line << Qt::endl;
    }
    const bool ok = CancelsAndAnswers(albums);
    alv::CloseCollection(gDB);
    return ok ? 0 : 1;
}

// ---- What follows a save's last page -----------------------------------------

// The program's engine, noting on a save's clock when its write was told
// that the last page comes next, and that every page is written.
class StampingEngine : public alv::PainterReportEngine {
public:
    double lastPage = -1;
    double allWritten = -1;
    void Start(const QElapsedTimer& clock)
    {
        mClock = &clock;
        lastPage = allWritten = -1;
    }
    std::optional<alv::Error> WritePdf(const alv::ReportPages& pages, const alv::PaperSetup& paper,
        const QString& title, const QString& path, const alv::WriteProgress& progress) override
    {
        return PainterReportEngine::WritePdf(pages, paper, title, path, Stamped(progress));
    }
    std::optional<alv::Error> WriteHtml(const alv::ReportPages& pages, const QString& title,
        alv::HtmlForm form, const QString& path, const alv::WriteProgress& progress) override
    {
        return PainterReportEngine::WriteHtml(pages, title, form, path, Stamped(progress));
    }

private:
    alv::WriteProgress Stamped(const alv::WriteProgress& progress)
    {
        return [this, progress](int done, int total) {
            if (mClock && done == total - 1 && lastPage < 0)
                lastPage = Ms(*mClock);
            if (mClock && done == total && allWritten < 0)
                allWritten = Ms(*mClock);
            return progress(done, total);
        };
    }
    const QElapsedTimer* mClock = nullptr;
};

// When a file for each page came to the steps after its pages were written,
// on the save's clock. The step hook runs on the threads that make the
// changes too.
struct StageStamps {
    double commit = -1; // the record about to take its name
    double firstMove = -1; // the first new page about to take its place
    double lastMove = -1; // every page in place, their folder about to be flushed
    double removal = -1; // the record about to go, then the private folder
    double removed = -1; // the private folder's last change
};

class StageWatch {
public:
    explicit StageWatch(const QElapsedTimer& clock)
    {
        alv::SetPageSaveStepHook([this, &clock](alv::PageSaveStage stage, int) {
            const double now = Ms(clock);
            const std::lock_guard<std::mutex> hold(mLock);
            switch (stage) {
            case alv::PageSaveStage::Commit:
                stamps.commit = now;
                break;
            case alv::PageSaveStage::Replace:
                // The first flushes the record's name.
                if (++mReplaceSteps == 2)
                    stamps.firstMove = now;
                stamps.lastMove = now;
                break;
            case alv::PageSaveStage::Finish:
                if (stamps.removal < 0)
                    stamps.removal = now;
                stamps.removed = now;
                break;
            default:
                break;
            }
            return true;
        });
    }
    ~StageWatch() { alv::SetPageSaveStepHook({}); }
    StageWatch(const StageWatch&) = delete;
    StageWatch& operator=(const StageWatch&) = delete;
    StageStamps stamps;

private:
    std::mutex mLock;
    int mReplaceSteps = 0;
};

// The print dialog answered with every page, printed into a PDF file.
class PrintToFile : public alv::IPrintDialog {
public:
    QString path;
    std::optional<QList<int>> Run(QPrinter& printer, int pageCount, QWidget*) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QList<int> numbers;
        for (int number = 1; number <= pageCount; ++number)
            numbers.append(number);
        return numbers;
    }
};

// The file a save replaces, by its inode: a save that completes gives it another.
ino_t FileId(const QString& path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

const QString kFinishingText = QStringLiteral("Finishing…");

// When a save's Cancel is clicked besides --finishing's: one second in, once
// half its pages are written (the bar half full), once every page is (the
// bar full, before "Finishing…"), or as soon as its dialog shows.
enum class CancelAt { Never, OneSecond, Half, End, Shown };

// How a save is made: its Cancel (--finishing: `afterFull` ms after every
// page was written), and whether Qt's own file and print dialogs ask for it,
// answered here: the file dialog with the file's name and the question
// whether to replace it with Yes, the print dialog with Print.
struct SaveHow {
    double afterFull = -1;
    CancelAt cancel = CancelAt::Never;
    bool realDialogs = false;
};

// What a save or print over an earlier file showed, on its clock (ms from the click).
struct Finish {
    double ms = -1; // until it returned
    double lastPage = -1; // told that its last page comes next (saves)
    double full = -1; // every page written (a print: the bar last seen full)
    double finishing = -1; // "Finishing…" first seen
    double lateWait = 0; // the longest the loop went without a turn from `full` on
    double clicked = -1; // Cancel clicked
    bool offered = false; // and it was there to click, enabled
    bool replaced = false; // the earlier file (a file for each page: its first page) replaced
    bool leftovers = false; // not replaced, yet the folder is not as it was
    StageStamps stages;
    double answered = -1; // the user's last answer in Qt's dialogs (SaveHow::realDialogs)
    double shown = -1; // the progress dialog shown
    double clickWait = 0; // the longest the loop went without a turn from the click to the end
    double cleared = -1; // what the save left to clear away beside the event loop, cleared
    double clearWait = 0; // the longest the loop went without a turn meanwhile
};

// Clicks `button` as the user does, pressed and released over it: the
// program takes the release for the user's answer.
void ClickAsTheUser(QAbstractButton* button)
{
    const QPointF at = QRectF(button->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
}

// Answers Qt's file dialog (the file's name, then Yes to replacing it) and
// print dialog (Print) as they show, noting when on `clock`.
class DialogAnswerer {
public:
    DialogAnswerer(const QString& path, int filterIndex, const QElapsedTimer& clock, double& answered)
        : mPath(path), mFilterIndex(filterIndex), mClock(clock), mAnswered(answered)
    {
        mPoll.setInterval(5);
        QObject::connect(&mPoll, &QTimer::timeout, [this] { Poll(); });
        mPoll.start();
    }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == mDone)
            return;
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            mDone = modal;
            if (mFilterIndex >= 1 && mFilterIndex <= files->nameFilters().size())
                files->selectNameFilter(files->nameFilters().at(mFilterIndex - 1));
            files->selectFile(mPath);
            // The question whether to replace the file comes up within this.
            QTimer::singleShot(0, files, [files] { QMetaObject::invokeMethod(files, "accept"); });
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                mDone = modal;
                mAnswered = Ms(mClock);
                ClickAsTheUser(yes);
            }
        } else if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            // Its OK button, which asks whether to replace the file first.
            auto* buttons = print->findChild<QDialogButtonBox*>();
            if (QAbstractButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr) {
                mDone = modal;
                mAnswered = Ms(mClock);
                QTimer::singleShot(0, ok, [ok] { ClickAsTheUser(ok); });
            }
        }
    }
    const QString mPath;
    const int mFilterIndex;
    const QElapsedTimer& mClock;
    double& mAnswered;
    QTimer mPoll;
    QPointer<QWidget> mDone;
};

// Saves the laid-out preview as entry `filterIndex` of the save dialog (0:
// prints it into a PDF file) at `path`, over the file there; with `cancelAt`,
// clicks the progress dialog's Cancel at the first turn that many ms after
// every page was written (and the dialog shows). A file for each page is
// followed until its private folder is removed, which it leaves to after it
// returns; the next save starts once that is done.
Finish SaveToTheEnd(alv::frmPreview& preview, StampingEngine& engine, const QString& path, int filterIndex,
    const SaveHow& how = {})
{
    const double cancelAt = how.afterFull;
    alv::WaitForPageSaveRemovals();
    Finish seen;
    const QString folder = QFileInfo(path).path();
    const QStringList before = Listing(folder);
    const ino_t earlier = FileId(path);
    alv::bench::SaveAnswer answer;
    answer.path = path;
    answer.filterIndex = filterIndex;
    PrintToFile printing;
    printing.path = path;
    alv::QtCommonDialog fileDialog;
    alv::QtPrintDialog printDialog;
    if (how.realDialogs) {
        alv::SetCommonDialogBackend(&fileDialog);
        alv::SetPrintDialog(&printDialog);
        // The print dialog prints into the file.
        alv::SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
        alv::SharedPrinter().setOutputFileName(path);
    } else {
        alv::SetCommonDialogBackend(&answer);
        alv::SetPrintDialog(&printing);
    }
    {
        SaveWatch watch;
        std::optional<DialogAnswerer> answerer;
        if (how.realDialogs)
            answerer.emplace(path, filterIndex, watch.clock, seen.answered);
        engine.Start(watch.clock);
        const StageWatch stages(watch.clock);
        // A print paints its last pages between turns (some 20 of those
        // pages): its bar counts as full from the first turn that shows it at
        // 97 % or more, and its pages as written at the last such turn
        // before it says it is finishing.
        double firstFullTurn = -1;
        double lastFullTurn = -1;
        watch.onTurn = [&](double waited) {
            const double now = Ms(watch.clock);
            QProgressDialog* dialog = preview.findChild<QProgressDialog*>();
            const bool shown = dialog && dialog->isVisible();
            if (filterIndex == 0 && shown && dialog->maximum() > 0 && dialog->labelText() != kFinishingText
                && dialog->value() >= dialog->maximum() * 0.97) {
                lastFullTurn = now;
                if (firstFullTurn < 0)
                    firstFullTurn = now;
            }
            const double full = filterIndex > 0 ? engine.allWritten : firstFullTurn;
            if (full >= 0)
                seen.lateWait = std::max(seen.lateWait, waited);
            if (shown && seen.finishing < 0 && dialog->labelText() == kFinishingText)
                seen.finishing = now;
            if (seen.clicked >= 0)
                seen.clickWait = std::max(seen.clickWait, waited);
            // The bar as the user sees it: pages written (or printed) of all.
            const bool writing = shown && dialog->maximum() > 0 && dialog->labelText() != kFinishingText;
            bool click = false;
            switch (how.cancel) {
            case CancelAt::Never:
                click = cancelAt >= 0 && shown && full >= 0 && now >= full + cancelAt;
                break;
            case CancelAt::OneSecond:
                click = shown && now >= 1000 && dialog->labelText() != kFinishingText;
                break;
            case CancelAt::Half:
                click = writing && dialog->value() >= dialog->maximum() / 2;
                break;
            case CancelAt::End:
                // A print's bar moves every 10 ms, some 20 of its sheets at a
                // time: its last fiftieth counts as the end.
                click = writing
                    && (filterIndex > 0 ? full >= 0
                                        : dialog->value() >= dialog->maximum() - std::max(2, dialog->maximum() / 50));
                break;
            case CancelAt::Shown:
                click = shown && dialog->labelText() != kFinishingText;
                break;
            }
            if (click && seen.clicked < 0) {
                auto* button = dialog->findChild<QPushButton*>();
                seen.clicked = now;
                seen.offered = button && button->isVisible() && button->isEnabled();
                if (button)
                    button->click();
            }
        };
        if (filterIndex > 0)
            preview.cmdSave_Click();
        else
            preview.cmdPrint_Click();
        watch.Turn();
        seen.ms = Ms(watch.clock);
        seen.shown = watch.seen.shown;
        answerer.reset();
        watch.onTurn = {};
        // What it left to clear away, cleared beside the event loop, which
        // goes on turning meanwhile.
        watch.seen.longestWait = 0;
        alv::WaitForPageSaveRemovals([&](int, int) {
            QCoreApplication::processEvents();
            return true;
        });
        watch.Turn();
        seen.cleared = Ms(watch.clock);
        seen.clearWait = watch.seen.longestWait;
        seen.lastPage = engine.lastPage;
        seen.full = filterIndex > 0 ? engine.allWritten : lastFullTurn;
        seen.stages = stages.stamps;
    }
    alv::SetCommonDialogBackend(nullptr);
    alv::SetPrintDialog(nullptr);
    seen.replaced = FileId(path) != earlier;
    seen.leftovers = !seen.replaced && Listing(folder) != before;
    return seen;
}

// The track list saved from its laid-out preview in each form, each over an
// earlier file of the same name (a file for each page also under a new
// name), with Cancel clicked one second in, half-way and at the end (every
// page written, before "Finishing…"): from the click until the save
// returned (its dialog gone) and the loop turned, the longest the loop went
// without a turn from the click, whether the earlier file (pages) stayed as
// it was, and what was left to clear away beside the event loop, with the
// longest wait meanwhile. Then Qt's own dialogs answered: the save dialog's
// question whether to replace the file answered Yes, and Print in the print
// dialog, each until the progress dialog shows. Each round against the
// plain read of that round.
bool CancelsAndAnswers(int albums)
{
    const std::optional<BenchReport> report = Report(kTrackList);
    if (!report)
        return false;
    // A file for each page notes each save in the settings, flushed at once,
    // as the program does: a settings file of the bench's own.
    QCoreApplication::setOrganizationName(QStringLiteral("Albumvault bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_report"));
    struct Form {
        QString caption;
        int filterIndex; // 0: printed
        bool overEarlier;
        QString file;
        Span ended[3] {}, endedRatio[3] {}, clickWait[3] {}, cleared[3] {}, clearWait[3] {};
        int clicked[3] {}, kept[3] {}, leftovers[3] {};
        Span whole {}, wholeRatio {}; // a file for each page over an earlier save, left to end
        double peak = 0; // the process's resident memory at most, in MiB, over its saves
    };
    QList<Form> forms { { QStringLiteral("PDF"), 1, true, QStringLiteral("saved.pdf") },
        { QStringLiteral("printed into a PDF file"), 0, true, QStringLiteral("printed.pdf") },
        { QStringLiteral("HTML one file"), 2, true, QStringLiteral("one.htm") },
        { QStringLiteral("file per page, a new name"), 3, false, QStringLiteral("pages.htm") },
        { QStringLiteral("file per page over an earlier save"), 3, true, QStringLiteral("pages.htm") },
        { QStringLiteral("drill-down"), 4, true, QStringLiteral("drill.htm") } };
    const CancelAt points[] = { CancelAt::OneSecond, CancelAt::Half, CancelAt::End };
    const QString pointNames[] = { QStringLiteral("1 s in"), QStringLiteral("at 50 %"),
        QStringLiteral("at the end") };
    Span bare, yesShown, yesRatio, printShown, printRatio;
    int yesSeen = 0, printSeen = 0;
    StampingEngine engine;
    alv::SetReportEngine(&engine);
    QTemporaryDir out;
    bool failed = false;
    int pages = 0;
    int fresh = 0;
    alv::frmReportSelection& carrier = alv::frmReportSelection::Instance();
    if (carrier.ReportName() != report->name && !carrier.SelectReport(report->name))
        return false;
    for (int round = 0; round < kRounds && !failed; ++round) {
        const double read = PlainReadMs(report->statements);
        if (read < 0)
            return false;
        bare.Add(read);
        carrier.SetSource(report->source);
        alv::frmPreview& preview = alv::frmPreview::Instance();
        QObject::connect(&preview, &alv::frmPreview::PagesLaidOut, &preview, [&] {
            QTimer::singleShot(0, &preview, [&] {
                pages = preview.vp->PageCount();
                for (Form& form : forms) {
                    // Each form in a folder of its own, as a user keeps a
                    // report's pages; a new name in a new folder each time.
                    const QString folder = QDir(out.path()).filePath(
                        form.overEarlier ? QStringLiteral("form%1").arg(int(&form - forms.data()))
                                         : QStringLiteral("new%1").arg(++fresh));
                    QDir().mkpath(folder);
                    const QString path = QDir(folder).filePath(form.file);
                    if (form.overEarlier && round == 0
                        && !SaveToTheEnd(preview, engine, path, form.filterIndex).replaced) {
                        Err() << form.caption << ": the earlier save wrote no file" << Qt::endl;
                        failed = true;
                        break;
                    }
                    // Each save's peak, as the program's memory stands with its preview open.
                    const auto peakOf = [&form](const std::function<void()>& save) {
                        (void)alv::bench::ResetPeak();
                        save();
                        form.peak = std::max(form.peak, alv::bench::PeakSinceResetMiB());
                    };
                    if (form.overEarlier && form.filterIndex == 3) {
                        Finish whole;
                        peakOf([&] { whole = SaveToTheEnd(preview, engine, path, form.filterIndex); });
                        form.whole.Add(whole.ms);
                        form.wholeRatio.Add(whole.ms / read);
                    }
                    for (int at = 0; at < 3; ++at) {
                        if (!form.overEarlier) {
                            QDir(folder).removeRecursively();
                            QDir().mkpath(folder);
                        }
                        const QStringList before = Listing(folder);
                        Finish stopped;
                        peakOf([&] {
                            stopped = SaveToTheEnd(
                                preview, engine, path, form.filterIndex, { .cancel = points[at] });
                        });
                        if (stopped.clicked < 0)
                            continue;
                        ++form.clicked[at];
                        form.ended[at].Add(stopped.ms - stopped.clicked);
                        form.endedRatio[at].Add((stopped.ms - stopped.clicked) / read);
                        form.clickWait[at].Add(stopped.clickWait);
                        form.cleared[at].Add(stopped.cleared - stopped.ms);
                        form.clearWait[at].Add(stopped.clearWait);
                        form.kept[at] += stopped.replaced ? 0 : 1;
                        form.leftovers[at] += Listing(folder) != before ? 1 : 0;
                    }
                }
                // Qt's dialogs: the save over the earlier pages, Yes to
                // replacing them; and Print. Each stopped once its progress shows.
                for (const int filterIndex : { 3, 0 }) {
                    const Form& form = forms.at(filterIndex == 3 ? 4 : 1);
                    const QString path = QDir(QDir(out.path()).filePath(
                                                  QStringLiteral("form%1").arg(filterIndex == 3 ? 4 : 1)))
                                             .filePath(form.file);
                    const Finish answered = SaveToTheEnd(preview, engine, path, filterIndex,
                        { .cancel = CancelAt::Shown, .realDialogs = true });
                    if (answered.answered < 0 || answered.shown < 0)
                        continue;
                    Span& shown = filterIndex == 3 ? yesShown : printShown;
                    Span& ratio = filterIndex == 3 ? yesRatio : printRatio;
                    ++(filterIndex == 3 ? yesSeen : printSeen);
                    shown.Add(answered.shown - answered.answered);
                    ratio.Add((answered.shown - answered.answered) / read);
                }
                preview.close();
            });
        });
        alv::frmPreview::ShowPreview(nullptr, carrier);
    }
    alv::SetReportEngine(nullptr);
    alv::SetCommonDialogBackend(nullptr);
    alv::SetPrintDialog(nullptr);
    if (failed)
        return false;
    const auto text = [](const Span& span, int decimals = 0) {
        return span.worst < 0 ? QStringLiteral("-") : span.Text(decimals);
    };
    for (const Form& form : std::as_const(forms)) {
        QString line = QStringLiteral("%1 albums, %2 %3 stopped: %4 pages; its read %5 ms")
                           .arg(albums)
                           .arg(report->name, form.caption)
                           .arg(pages)
                           .arg(bare.Text(1));
        if (form.whole.worst >= 0)
            line += QStringLiteral("; left to end %1 ms (%2x)").arg(form.whole.Text(0), form.wholeRatio.Text(2));
        line += QStringLiteral("; peak %1 MiB").arg(form.peak, 0, 'f', 0);
        for (int at = 0; at < 3; ++at)
            line += QStringLiteral("; Cancel %1 (clicked %2 of %3): ended in %4 ms (%5x), longest wait %6 ms, "
                                   "the earlier kept %7, left files behind %8, cleared %9 ms later")
                        .arg(pointNames[at])
                        .arg(form.clicked[at])
                        .arg(kRounds)
                        .arg(text(form.ended[at]), text(form.endedRatio[at], 2), text(form.clickWait[at]))
                        .arg(form.kept[at])
                        .arg(form.leftovers[at])
                        .arg(text(form.cleared[at]))
                    + QStringLiteral(" (longest wait %1 ms)").arg(text(form.clearWait[at]));
        Out() << line << Qt::endl;
    }
    Out() << QStringLiteral("%1 albums, %2 from Qt's dialogs: progress shown %3 ms (%4x its read) after Yes to "
                            "replacing the earlier pages (%5 of %6), %7 ms (%8x) after Print (%9 of %6)")
                 .arg(albums)
                 .arg(report->name, text(yesShown), text(yesRatio, 2))
                 .arg(yesSeen)
                 .arg(kRounds)
                 .arg(text(printShown), text(printRatio, 2))
                 .arg(printSeen)
          << Qt::endl;
    return true;
}

// The album list saved in each form, and printed into a PDF file, from its
// laid-out preview over an earlier save of the same name: what follows the
// last page, and Cancel pressed as the bar is full and near the end.
int RunFinishing(const QString& folder, int albums)
{
    if (!Open(folder, albums))
        return 1;
    const std::optional<BenchReport> report = Report(kReports[0]);
    if (!report)
        return 1;
    // A file for each page notes each save in the settings, flushed at once,
    // as the program does: a settings file of the bench's own.
    QCoreApplication::setOrganizationName(QStringLiteral("Albumvault bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_report"));
    struct Form {
        QString caption;
        int filterIndex; // 0: printed
        QString file;
        Span ms {}, late {}, lateShare {}, lateWait {}, finishingShown {};
        Span atFullEnded {}, nearClickedBefore {};
        int atFullClicked = 0, atFullKept = 0, nearOffered = 0, nearKept = 0, nearClicked = 0;
        int leftovers = 0, offeredYetReplaced = 0;
        int unseen = 0; // rounds that ended before their progress showed (a small print)
        // A file for each page.
        Span toCommit {}, mixed {}, mixedShare {}, mixedOfSave {}, removal {}, removalShare {},
            removalAfter {}, after {};
    };
    QList<Form> forms { { QStringLiteral("file per page"), 3, QStringLiteral("pages.htm") },
        { QStringLiteral("PDF"), 1, QStringLiteral("saved.pdf") },
        { QStringLiteral("HTML one file"), 2, QStringLiteral("one.htm") },
        { QStringLiteral("printed into a PDF file"), 0, QStringLiteral("printed.pdf") } };
    StampingEngine engine;
    alv::SetReportEngine(&engine);
    QTemporaryDir out;
    bool failed = false;
    int pages = 0;
    alv::frmReportSelection& carrier = alv::frmReportSelection::Instance();
    if (carrier.ReportName() != report->name && !carrier.SelectReport(report->name))
        return 1;
    carrier.SetSource(report->source);
    alv::frmPreview& preview = alv::frmPreview::Instance();
    QObject::connect(&preview, &alv::frmPreview::PagesLaidOut, &preview, [&] {
        QTimer::singleShot(0, &preview, [&] {
            pages = preview.vp->PageCount();
            for (Form& form : forms) {
                const QString path = QDir(out.path()).filePath(form.file);
                // The earlier save, which every save that completes replaces.
                if (!SaveToTheEnd(preview, engine, path, form.filterIndex).replaced) {
                    Err() << form.caption << ": the first save wrote no file" << Qt::endl;
                    failed = true;
                }
                for (int round = 0; round < kRounds && !failed; ++round) {
                    const Finish whole = SaveToTheEnd(preview, engine, path, form.filterIndex);
                    if (!whole.replaced || (whole.full < 0 && form.filterIndex > 0)) {
                        Err() << form.caption << ": a save did not replace the earlier file ("
                              << whole.replaced << "), or never had its pages all written (" << whole.full
                              << " ms)" << Qt::endl;
                        failed = true;
                    }
                    // A print that ends before its progress shows has no full
                    // bar to time from, nor a Cancel to press.
                    if (whole.full < 0) {
                        ++form.unseen;
                        form.ms.Add(whole.ms);
                        continue;
                    }
                    const double from = whole.lastPage >= 0 ? whole.lastPage : whole.full;
                    form.ms.Add(whole.ms);
                    form.late.Add(whole.ms - from);
                    form.lateShare.Add(100 * (whole.ms - from) / whole.ms);
                    form.lateWait.Add(whole.lateWait);
                    if (whole.finishing >= 0)
                        form.finishingShown.Add(whole.ms - whole.finishing);
                    const StageStamps& stages = whole.stages;
                    if (stages.removed >= 0) {
                        // The whole of it: until its private folder is removed.
                        const double all = std::max(whole.ms, stages.removed);
                        form.toCommit.Add(stages.commit - from);
                        form.mixed.Add(stages.lastMove - stages.firstMove);
                        form.mixedShare.Add(100 * (stages.lastMove - stages.firstMove) / all);
                        form.mixedOfSave.Add(100 * (stages.lastMove - stages.firstMove) / whole.ms);
                        form.removal.Add(stages.removed - stages.removal);
                        form.removalShare.Add(100 * (stages.removed - stages.removal) / all);
                        form.removalAfter.Add(std::max(0.0, stages.removed - whole.ms));
                        form.after.Add(std::max(0.0, whole.ms - stages.removed));
                    }
                    // Cancel as the bar is full, and near the end (nine
                    // tenths of the way from the full bar to the end).
                    const Finish atFull = SaveToTheEnd(preview, engine, path, form.filterIndex, { .afterFull = 0 });
                    const double nearAt = 0.9 * (whole.ms - whole.full);
                    const Finish near
                        = SaveToTheEnd(preview, engine, path, form.filterIndex, { .afterFull = nearAt });
                    for (const Finish* cancelled : { &atFull, &near }) {
                        form.leftovers += cancelled->leftovers ? 1 : 0;
                        form.offeredYetReplaced += cancelled->offered && cancelled->replaced ? 1 : 0;
                    }
                    if (atFull.clicked >= 0) {
                        ++form.atFullClicked;
                        form.atFullEnded.Add(atFull.ms - atFull.clicked);
                        form.atFullKept += atFull.replaced ? 0 : 1;
                    }
                    if (near.clicked >= 0) {
                        ++form.nearClicked;
                        form.nearClickedBefore.Add(near.ms - near.clicked);
                        form.nearOffered += near.offered ? 1 : 0;
                        form.nearKept += near.replaced ? 0 : 1;
                    }
                }
            }
            preview.close();
        });
    });
    alv::frmPreview::ShowPreview(nullptr, carrier);
    alv::SetReportEngine(nullptr);
    if (failed) {
        Err() << report->name << ": a save did not replace the earlier file" << Qt::endl;
        return 1;
    }
    for (const Form& form : std::as_const(forms)) {
        if (form.unseen == kRounds) {
            Out() << QStringLiteral("%1 albums, %2 %3: %4 pages; %5 ms; ended before its progress showed, every time")
                         .arg(albums)
                         .arg(report->name, form.caption)
                         .arg(pages)
                         .arg(form.ms.Text(0))
                  << Qt::endl;
            continue;
        }
        QString line
            = QStringLiteral("%1 albums, %2 %3: %4 pages; %5 ms; from the last page to the end "
                             "%6 ms (%7 % of it), longest wait there %8 ms; \"%9\" shown %10 ms")
                  .arg(albums)
                  .arg(report->name, form.caption)
                  .arg(pages)
                  .arg(form.ms.Text(0), form.late.Text(0), form.lateShare.Text(0), form.lateWait.Text(0),
                      kFinishingText,
                      form.finishingShown.worst < 0 ? QStringLiteral("-") : form.finishingShown.Text(0));
        line += QStringLiteral(
            "; Cancel at the full bar clicked %1 of %2, ended it in %3 ms, the earlier kept %4")
                    .arg(form.atFullClicked)
                    .arg(kRounds)
                    .arg(form.atFullEnded.worst < 0 ? QStringLiteral("-") : form.atFullEnded.Text(0))
                    .arg(form.atFullKept);
        line += QStringLiteral(
            "; Cancel near the end (%1 ms before it) clicked %2 of %3, offered %4, the earlier "
            "kept %5")
                    .arg(form.nearClicked > 0 ? form.nearClickedBefore.Text(0) : QStringLiteral("-"))
                    .arg(form.nearClicked)
                    .arg(kRounds)
                    .arg(form.nearOffered)
                    .arg(form.nearKept);
        line += QStringLiteral("; Cancel offered and the earlier replaced all the same %1 times")
                    .arg(form.offeredYetReplaced);
        if (form.leftovers > 0)
            line += QStringLiteral("; %1 stopped saves left files behind").arg(form.leftovers);
        if (form.unseen > 0)
            line += QStringLiteral("; %1 of %2 ended before their progress showed").arg(form.unseen).arg(kRounds);
        if (form.removal.worst >= 0)
            line += QStringLiteral(
                "; last page to the commit %1 ms, pages of both saves %2 ms (%3 % of the "
                "save until it returned, %4 % of the whole until its private folder is "
                "removed), the private folder removed in %5 ms (%6 % of the whole), %7 ms of "
                "it after the save returned; the save returned %8 ms after the removal")
                        .arg(form.toCommit.Text(0), form.mixed.Text(0), form.mixedOfSave.Text(1),
                            form.mixedShare.Text(1), form.removal.Text(0), form.removalShare.Text(0),
                            form.removalAfter.Text(0), form.after.Text(0));
        Out() << line << Qt::endl;
    }
    alv::CloseCollection(gDB);
    return 0;
}

// The track list's preview, its whole life: peak memory while it opens, lays
// every page out and closes, and the process's memory before and after.
int RunPreviewMemory(const QString& folder, int albums)
{
    if (!Open(folder, albums))
        return 1;
    const std::optional<BenchReport> report = Report(kTrackList);
    if (!report)
        return 1;
    // The carrier is loaded and holds the report first, as the Reports window
    // does before its preview.
    if (!alv::frmReportSelection::Instance().SelectReport(report->name))
        return 1;
    QCoreApplication::processEvents();
    const double before = alv::bench::ResidentMiB();
    if (!alv::bench::ResetPeak())
        Err() << "the peak of resident memory cannot be reset here" << Qt::endl;
    int pages = 0;
    const double ms = PreviewFirstPageMs(*report, true, pages);
    if (ms < 0)
        return 1;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double peak = alv::bench::PeakSinceResetMiB();
    const double after = alv::bench::ResidentMiB();
    Out() << QStringLiteral("%1 albums, %2 previewed: %3 pages %4 %5 s; peak %6 MiB; "
                            "before it opened %7 MiB, after it closed %8 MiB (%9%10 MiB)")
                 .arg(albums)
                 .arg(report->name)
                 .arg(pages)
                 .arg(ms >= PreviewLimitMs() ? QStringLiteral("not all laid out within")
                                             : QStringLiteral("laid out in"))
                 .arg(ms / 1000, 0, 'f', 1)
                 .arg(peak, 0, 'f', 0)
                 .arg(before, 0, 'f', 0)
                 .arg(after, 0, 'f', 0)
                 .arg(after >= before ? QStringLiteral("+") : QString())
                 .arg(after - before, 0, 'f', 0)
          << Qt::endl;
    alv::CloseCollection(gDB);
    return 0;
}

int RunAccessible(const QString& folder, int albums, Bridge bridge)
{
    if (!Open(folder, albums))
        return 1;
    QString how = QStringLiteral("off");
    if (bridge != Bridge::Off) {
        how = SwitchBridgeOn(bridge);
        if (how.isEmpty()) {
            Out() << albums << " albums: no accessibility bridge comes up here (AT-SPI's wants xvfb-run, "
                  << "dbus-run-session and dbus-send)" << Qt::endl;
            return 0;
        }
    } else if (QAccessible::isActive()) {
        Err() << "the accessibility bridge is on already" << Qt::endl;
        return 1;
    }
    Span window;
    int entries = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double ms = ReportsWindowMs(entries);
        if (ms < 0)
            return 1;
        window.Add(ms);
    }
    QString line = QStringLiteral("%1 albums, accessibility %2 (%3 platform): Reports window until its %4 "
                                  "entries show %5 ms")
                       .arg(albums)
                       .arg(how, QGuiApplication::platformName())
                       .arg(entries)
                       .arg(window.Text(0));
    const double limit = PreviewLimitMs();
    for (const QString& name : kReports) {
        const std::optional<BenchReport> report = Report(name);
        if (!report)
            return 1;
        Span page;
        int pages = 0;
        for (int round = 0; round < kRounds && page.worst < limit; ++round) {
            const double ms = PreviewFirstPageMs(*report, false, pages);
            if (ms < 0)
                return 1;
            page.Add(ms);
        }
        line += QStringLiteral("; %1 preview page 1 %2%3 ms")
                    .arg(name, page.worst >= limit ? QStringLiteral("over ") : QString(), page.Text(0));
    }
    alv::frmReportSelection::UnloadInstance();
    Out() << line << Qt::endl;
    alv::CloseCollection(gDB);
    return 0;
}

// One process for each bridge, all on the same display and session where
// they exist, so that only the bridge differs.
alv::bench::BenchPass Accessible(Bridge bridge)
{
    const QString modes[]
        = { QStringLiteral("--a11y-off"), QStringLiteral("--a11y-atspi"), QStringLiteral("--a11y-reader") };
    alv::bench::BenchPass pass = alv::bench::OwnProcess(modes[int(bridge)],
        [bridge](const QString& folder, int albums) { return RunAccessible(folder, albums, bridge); });
    pass.runsAt = [](int albums) { return albums <= 10000; };
    pass.launcher = alv::bench::DesktopSessionLauncher();
    if (!pass.launcher.isEmpty()) {
        pass.platform = QStringLiteral("xcb");
        if (bridge != Bridge::Off)
            pass.environment = { QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1") };
    }
    return pass;
}

const QString kUsage
    = QStringLiteral("Usage: bench_report [folder] [albums...]\n"
                     "Times the preview, layout and files of two reports and the Reports window, on\n"
                     "collections of the given sizes (default 10000 50000 200000 albums) generated in\n"
                     "folder (default: the temporary folder).");

} // namespace

int main(int argc, char* argv[])
{
    // The preview keeps its size and zoom in the settings: the bench's own, not
    // the user's. The accessibility bus wants a runtime folder.
    QTemporaryDir scratch;
    if (argc != 4) {
        qputenv("XDG_CONFIG_HOME", QDir(scratch.path()).filePath(QStringLiteral("config")).toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            qputenv("XDG_RUNTIME_DIR", scratch.path().toLocal8Bit());
    }
    return alv::bench::BenchMain(argc, argv,
        { .usage = kUsage,
            .defaultSizes = { 10000, 50000, 200000 },
            .setUp = alv::bench::UseReportDefinitions,
            .passes = { alv::bench::OwnProcess(QStringLiteral("--one"), RunTimes),
                alv::bench::OwnProcess(QStringLiteral("--preview"), RunPreviewRounds),
                alv::bench::OwnProcess(QStringLiteral("--saves"), RunSaves),
                alv::bench::OwnProcess(QStringLiteral("--finishing"), RunFinishing),
                alv::bench::OwnProcess(QStringLiteral("--memory"), RunPreviewMemory), Accessible(Bridge::Off),
                Accessible(Bridge::AtSpi), Accessible(Bridge::Reader) } });
}
