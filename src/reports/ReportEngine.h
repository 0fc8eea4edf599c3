#pragma once

// The report engine: a report's layout by name from the definition file, its
// rows read once from the record source the carrier holds, its pages laid out
// in twips, painted on any device (preview, printer) and written as PDF or
// HTML. Preview, paper and PDF paginate alike.

#include "base/Error.h"
#include "collection/Database.h"
#include "collection/Snapshot.h"
#include "reports/ReportSort.h"

#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace alv {

// Error numbers of the engine ("Error " and the number in a render failure).
namespace ReportError {
constexpr int Definition = 7001; // the definition file or a layout in it
constexpr int Prepare = 7002;    // a named field or a bound column the rows lack
constexpr int Layout = 7003;
constexpr int Write = 7004;      // a PDF or HTML file that cannot be written
constexpr int Stopped = 7005; // a write the user stopped: no failure, nothing to tell
} // namespace ReportError

// The record source of a report: SQL with "?" placeholders and their values.
struct ReportSource {
    QString sql;
    QVariantList values;
    // Its rows are those a text search finds: SQLite reads every row to find
    // them, so it should do so once, and they are few enough to sort.
    bool search = false;
};

// Where the definition file AlvReports.xml is: beside the program. Tests
// point it elsewhere; an empty path goes back to the default.
QString ReportDefinitionPath();
void SetReportDefinitionPath(const QString& path);

// One report's layout, read from the definition file.
struct ReportLayout;

// The rows of a report's stream as they come: the ordered statement's rows,
// with the rows set aside (those whose first sort key SQLite orders apart
// from the layout's collation) merged in where that collation puts them.
class ReportRowReader {
public:
    // Appends the next row; `read` false at the end of the rows.
    [[nodiscard]] std::optional<Error> ReadRow(Snapshot& rows, bool& read);
    void Close();

private:
    friend class ReportRowStream;

    std::optional<Error> ReadAhead();

    SnapshotReader mMain;
    Snapshot mAhead; // the main statement's next row, read ahead while rows are set aside
    QVariant mBeforeAside; // a main key known to go before the next row set aside
    bool mAheadHeld = false;
    Snapshot mAside;
    std::vector<int> mAsideOrder;
    std::size_t mNextAside = 0;
    int mKey = -1; // the first sort key's column
    bool mDescending = false;
    QCollator mCollator = TextCollator();
};

// A report's record source read as its layout goes rather than all at once,
// asked for in the order of the layout's first sort key so the layout can
// take the rows nearly as they come. For the GUI thread alone, one layout at
// a time: every copy of a PreparedReport shares its stream, and Open and
// ReadAside change it.
class ReportRowStream {
public:
    // Runs the source, ordered by its column `orderBy` when that is not empty
    // and the source has it, and gives `rows` the columns in `keep` that the
    // source has (all when it is empty). A statement that fails gives its
    // own error.
    [[nodiscard]] std::optional<Error> Start(const QSqlDatabase& db, const ReportSource& source,
        const QString& orderBy, bool descending, const QStringList& keep, Snapshot& rows);
    // A reader from the first row on: the statement Start ran, the first
    // time; a fresh run of it after that (a report laid out again). It
    // merges in the rows set aside once they are read.
    [[nodiscard]] std::optional<Error> Open(ReportRowReader& reader, Snapshot& rows);
    // Reads the rows set aside, once. Their scan visits every key of the
    // index, so a layout asks for them after its first page.
    [[nodiscard]] std::optional<Error> ReadAside();
    bool AsideRead() const { return !mOrdered || mAsideFirst || mAsideRead; }
    // Has `reader` merge in the rows set aside from here on; false when one
    // of them belongs before the last of the `rows` it has given so far, all
    // from the ordered statement (the layout must start again).
    bool GiveAside(ReportRowReader& reader, const Snapshot& rows) const;
    // The statement as it runs (when ordered, without the rows set aside).
    const ReportSource& Source() const { return mSource; }
    // Every statement it runs, in the order it reads them: the rows set
    // aside come last (a search's come first in its one statement).
    QList<ReportSource> Statements() const
    {
        return mOrdered && !mAsideFirst ? QList<ReportSource> { mSource, mAside }
                                        : QList<ReportSource> { mSource };
    }
    // Whether it gives the rows in the order of the layout's first sort key.
    bool IsOrdered() const { return mOrdered; }

private:
    std::optional<Error> TakeAsideFirst(ReportRowReader& reader);
    void OrderAside();

    QSqlDatabase mDb;
    ReportSource mSource;
    ReportSource mAside; // the rows set aside, when ordered
    bool mAsideRead = false;
    Snapshot mAsideRows;
    std::vector<int> mAsideOrder; // in the layout's order of the first key
    QString mOrderBy;
    bool mDescending = false;
    bool mOrdered = false;
    // The rows set aside come first from the one statement, each reader
    // taking them as it opens.
    bool mAsideFirst = false;
    QStringList mKeep;
    SnapshotReader mStarted;
    Snapshot mColumns;
};

// A report ready to be laid out: its layout, its rows (or the stream they
// come from) and its named fields. A copy shares the layout, the rows and the
// stream, so copies are for the GUI thread alone, like the stream.
struct PreparedReport {
    QString name;
    std::shared_ptr<const ReportLayout> layout;
    Snapshot rows; // when `stream` is set, only the columns
    std::shared_ptr<ReportRowStream> stream;
    QHash<QString, QString> fields; // "TitleLbl", "LabelArtistCount", "PicturePath", ...
};

// Loads the layout `name` from the definition file, runs `source` on `db`
// (its rows are read as the layout goes) and fills the named fields:
// "TitleLbl" with `title` (empty too), the two whole-collection counts for
// the statistics reports, "PicturePath" for the full-album ones. A missing
// file or layout, a rejected statement, a named field or a bound column the
// layout or rows lack fails with a description that says which.
[[nodiscard]] std::optional<Error> PrepareReport(const QSqlDatabase& db, const QString& name,
    const ReportSource& source, const QString& title, const QString& picturesPath, PreparedReport& prepared);

// The paper: its size and orientation (taken from the printer chosen in
// Printer Setup); the margins are the layout's own.
struct PaperSetup {
    QPageSize size = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// What one laid-out page draws. The engine owns its contents.
struct ReportPage;
using ReportPages = QList<std::shared_ptr<const ReportPage>>;

// What laid-out pages are for. Pages kept to be painted (a preview's, which
// are also printed and saved in every form) hold the marks of the bands they
// came from packed, a byte or two a band; pages for anything hold them whole.
// Both write alike.
enum class ReportPagesFor { Anything, Painting };

// Lays a prepared report out, a slice of rows at a time, so a window can
// stay responsive and stop it: Step() returns false once the report is
// complete, failed or cancelled; the pages finished so far stay available.
// It keeps its own copy of the report (to lay it out again when it must), so
// the caller's may go at once. For the GUI thread alone, as the report is.
class ReportLayouter {
public:
    ReportLayouter(
        const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use = ReportPagesFor::Anything);
    ~ReportLayouter();
    ReportLayouter(const ReportLayouter&) = delete;
    ReportLayouter& operator=(const ReportLayouter&) = delete;

    // A report whose paper, or any place it lays out, lies past what a page
    // holds (45.5 inches from its corner) fails, naming the report, with no
    // pages: nothing is ever drawn elsewhere than it was laid out.
    bool Step(int rows = 500);
    bool IsBusy() const;
    void Cancel();
    bool WasCancelled() const;
    std::optional<Error> Failure() const;
    const ReportPages& Pages() const;

private:
    struct Impl;
    const PreparedReport mReport;
    PaperSetup mPaper;
    ReportPagesFor mUse;
    ReportPages mPages;
    std::unique_ptr<Impl> d;
};

// The whole report at once.
[[nodiscard]] std::optional<Error> LayoutReport(const PreparedReport& report, const PaperSetup& paper,
    ReportPages& pages, ReportPagesFor use = ReportPagesFor::Anything);

// Gives the memory of dropped pages back to the system, and the pages of
// `db`'s cache that the report's read filled: for the preview to call once it
// has let go of the last page of its report.
void ReleaseReportMemory(const QSqlDatabase& db);

// The paper's size in twips, for sizing the device pages are painted on.
QSizeF PaperTwips(const PaperSetup& paper);

// Pages hold places up to 45.5 inches from the paper's corner: a larger paper
// (A0 is 46.8 inches long) is refused with a description naming `report`.
[[nodiscard]] std::optional<Error> CheckReportPaper(const QString& report, const PaperSetup& paper);

// Paints page `index` (0-based) of `pageCount` on a painter whose unit is
// one twip from the paper's top left corner (the caller scales the device).
void PaintReportPage(QPainter& painter, const ReportPage& page, int index, int pageCount);

// Told, as a long write goes, that `done` of its `total` pages are written;
// false stops the write. A stopped write leaves nothing of itself, the
// earlier file (or files) as they were, and gives a Stopped error.
// Right before it starts to replace the earlier file (or files) it is told
// `done` kWriteFinishing: false still stops it; true, and it can no longer
// be stopped. It then goes on telling kWriteFinishing until it ends, so that
// the windows answer, and what it is answered no longer counts.
using WriteProgress = std::function<bool(int done, int total)>;
constexpr int kWriteFinishing = -1;

// Writes the pages as one PDF file with embedded fonts and the title as its
// metadata; the target is replaced only when the file is complete.
[[nodiscard]] std::optional<Error> WriteReportPdf(const ReportPages& pages, const PaperSetup& paper,
    const QString& title, const QString& path, const WriteProgress& progress = {});

// HTML, UTF-8, every value escaped: the whole report in one file; one file
// per page linked first/previous/next/last; or one file where each top-level
// group folds open (<details>).
enum class HtmlForm { OneFile, FilePerPage, DrillDown };
[[nodiscard]] std::optional<Error> WriteReportHtml(const ReportPages& pages, const QString& title,
    HtmlForm form, const QString& path, const WriteProgress& progress = {});

} // namespace alv
