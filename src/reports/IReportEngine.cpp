/*
 * Puts the report functions and the page layouter behind two interfaces, so that callers need not
 * know which engine runs. UsedReportEngine picks the engine on each call, and StartLayout hands
 * back a layout that its caller steps and owns.
 */
#include "reports/IReportEngine.h"

#include "collection/Database.h"

namespace alv {

namespace {

// Forwards to a ReportLayouter held by value, so the layouter and its pages live as long as this
// object. A reference from Pages() must not be kept beyond it.
class EngineLayout : public IReportLayout {
public:
    EngineLayout(const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use)
        : mLayouter(report, paper, use)
    {
    }

    bool Step() override { return mLayouter.Step(); }
    bool IsBusy() const override { return mLayouter.IsBusy(); }
    void Cancel() override { mLayouter.Cancel(); }
    bool WasCancelled() const override { return mLayouter.WasCancelled(); }
    std::optional<Error> Failure() const override { return mLayouter.Failure(); }
    const ReportPages& Pages() const override { return mLayouter.Pages(); }

private:
    ReportLayouter mLayouter;
};

// Not owned: whoever installs an engine must install nullptr before destroying it.
IReportEngine* sInstalled = nullptr;

} // namespace

std::optional<Error> PainterReportEngine::Prepare(
    const QString& name, const ReportSource& source, const QString& title, PreparedReport& prepared)
{
    return PrepareReport(gDB, name, source, title, gPicturesPath, prepared);
}

std::unique_ptr<IReportLayout> PainterReportEngine::StartLayout(
    const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use)
{
    return std::make_unique<EngineLayout>(report, paper, use);
}

std::optional<Error> PainterReportEngine::Layout(
    const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use, ReportPages& pages)
{
    return LayoutReport(report, paper, pages, use);
}

std::optional<Error> PainterReportEngine::WritePdf(const ReportPages& pages, const PaperSetup& paper,
    const QString& title, const QString& path, const WriteProgress& progress)
{
    return WriteReportPdf(pages, paper, title, path, progress);
}

std::optional<Error> PainterReportEngine::WriteHtml(const ReportPages& pages, const QString& title,
    HtmlForm form, const QString& path, const WriteProgress& progress)
{
    return WriteReportHtml(pages, title, form, path, progress);
}

void PainterReportEngine::ReleaseMemory()
{
    ReleaseReportMemory(gDB);
}

IReportEngine& UsedReportEngine()
{
    static PainterReportEngine engine;
    // Looked up anew on each call; a reference taken earlier still means the engine of that time.
    return sInstalled ? *sInstalled : engine;
}

void SetReportEngine(IReportEngine* engine)
{
    sInstalled = engine;
}

} // namespace alv
