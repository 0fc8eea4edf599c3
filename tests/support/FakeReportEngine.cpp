/*
 * Imitates a report engine with blank pages: a stepped layout adds one page a step, Layout() makes
 * them all at once, and both writers end in Write(), which reports progress but creates no file.
 * The layouts read their script from the engine by reference, so a field changed during a run
 * counts from the next step, and the engine must outlive them.
 */
#include "support/FakeReportEngine.h"

#include "reports/ReportPage.h"
#include "reports/ReportPageFiles.h"

#include <QThread>

namespace alv::test {

namespace {

std::shared_ptr<const ReportPage> BlankPage(
    FakeReportEngine& engine, const PaperSetup& paper, bool crossed = false)
{
    auto page = std::make_shared<ReportPage>();
    const QSizeF size = PaperTwips(paper);
    page->width = size.width();
    page->height = size.height();
    page->fonts = std::make_shared<ReportFonts>();
    // The line spans the full width and height of the page, which makes a page from after a
    // restart tell apart from a blank one.
    if (crossed) {
        ReportOp line;
        line.kind = ReportOp::Kind::Line;
        line.w = size.width();
        line.h = size.height();
        line.width = 400;
        page->ops.append(line);
    }
    // `made` holds weak pointers, so this record does not itself keep a page alive.
    engine.made.append(page);
    return page;
}

class FakeLayout : public IReportLayout {
public:
    FakeLayout(FakeReportEngine& engine, const PaperSetup& paper) : mEngine(engine), mPaper(paper) { }

    bool Step() override
    {
        if (!mBusy)
            return false;
        ++mEngine.steps;
        if (mEngine.stepMs > 0)
            QThread::msleep(ulong(mEngine.stepMs));
        // Cleared at once so that one request restarts once. With two of three pages done, this
        // step drops both and lays out one crossed page, leaving two steps to go.
        if (mEngine.restart) {
            mEngine.restart = false;
            mPages.clear();
            mCrossed = true;
        }
        if (mPages.size() < mEngine.pageCount)
            mPages.append(BlankPage(mEngine, mPaper, mCrossed));
        // The step that adds the last page also ends the layout: three pages give true, true,
        // false. A failure is set only here, next to the full list of pages. An endless layout
        // stays busy without adding more.
        if (mPages.size() >= mEngine.pageCount && !mEngine.endless) {
            mBusy = false;
            mFailure = mEngine.layoutFailure;
        }
        return mBusy;
    }
    bool IsBusy() const override { return mBusy; }
    void Cancel() override
    {
        // Read before mBusy is cleared, so cancelling a layout that has already finished leaves
        // WasCancelled() false.
        mCancelled = mBusy;
        mBusy = false;
    }
    bool WasCancelled() const override { return mCancelled; }
    std::optional<Error> Failure() const override { return mFailure; }
    const ReportPages& Pages() const override { return mPages; }

private:
    FakeReportEngine& mEngine;
    PaperSetup mPaper;
    ReportPages mPages;
    bool mBusy = true;
    bool mCancelled = false;
    bool mCrossed = false;
    std::optional<Error> mFailure;
};

} // namespace

FakeReportEngine::FakeReportEngine()
{
    SetReportEngine(this);
}

FakeReportEngine::~FakeReportEngine()
{
    SetReportEngine(nullptr);
}

std::optional<Error> FakeReportEngine::Prepare(
    const QString& name, const ReportSource& source, const QString& title, PreparedReport& report)
{
    prepared.append({ name, source, title });
    // Clears whatever an earlier report left in the caller's object. The name is filled in even
    // when a failure is returned.
    report = PreparedReport();
    report.name = name;
    return prepareFailure;
}

std::unique_ptr<IReportLayout> FakeReportEngine::StartLayout(
    const PreparedReport&, const PaperSetup& paper, ReportPagesFor use)
{
    layouts.append(use);
    return std::make_unique<FakeLayout>(*this, paper);
}

std::optional<Error> FakeReportEngine::Layout(
    const PreparedReport&, const PaperSetup& paper, ReportPagesFor, ReportPages& pages)
{
    // Replaces the caller's pages and fills in all of them even when layoutFailure is set. The
    // delays and the restart of the stepped layout play no part here.
    pages.clear();
    for (int i = 0; i < pageCount; ++i)
        pages.append(BlankPage(*this, paper));
    return layoutFailure;
}

std::optional<Error> FakeReportEngine::Write(Written write, const WriteProgress& progress)
{
    // Goes one round past the last page so that the progress also hears the end: two pages report
    // (0, 2), (1, 2) and (2, 2), while `writing` gets 0 and 1.
    for (int page = 0; page <= write.pages; ++page) {
        // A false stops the write even at the final report, when all pages are done. It then
        // counts as stopped and not as written.
        if (progress && !progress(page, write.pages)) {
            stopped.append(write);
            return ReportStoppedError(write.path);
        }
        if (page == write.pages)
            break;
        if (writing)
            writing(page);
        if (writeMs > 0)
            QThread::msleep(ulong(writeMs));
    }
    // A write that returns writeFailure is recorded here too, since the failure comes only after
    // all pages.
    written.append(write);
    return writeFailure;
}

std::optional<Error> FakeReportEngine::WritePdf(const ReportPages& pages, const PaperSetup&,
    const QString& title, const QString& path, const WriteProgress& progress)
{
    return Write({ ReportFileFormat::Pdf, path, title, int(pages.size()) }, progress);
}

std::optional<Error> FakeReportEngine::WriteHtml(const ReportPages& pages, const QString& title,
    HtmlForm form, const QString& path, const WriteProgress& progress)
{
    const ReportFileFormat format = form == HtmlForm::OneFile ? ReportFileFormat::HtmlOneFile
        : form == HtmlForm::FilePerPage                       ? ReportFileFormat::HtmlFilePerPage
                                                              : ReportFileFormat::HtmlDrillDown;
    return Write({ format, path, title, int(pages.size()) }, progress);
}

void FakeReportEngine::ReleaseMemory()
{
    ++released;
    // Adds up over the calls: two pages still held at two releases give 4.
    for (const std::weak_ptr<const ReportPage>& page : std::as_const(made))
        keptAtRelease += page.expired() ? 0 : 1;
}

} // namespace alv::test
