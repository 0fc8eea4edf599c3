#pragma once

#include "reports/ReportEngine.h"

#include <memory>

namespace alv {

// A report's pages laid out a slice at a time, as a window drives it between
// its events, so that it can stop the work and keep the pages done so far.
class IReportLayout {
public:
    virtual ~IReportLayout() = default;
    // Lays out the next slice; false once the report is complete, failed or cancelled.
    virtual bool Step() = 0;
    virtual bool IsBusy() const = 0;
    virtual void Cancel() = 0;
    virtual bool WasCancelled() const = 0;
    virtual std::optional<Error> Failure() const = 0;
    virtual const ReportPages& Pages() const = 0;
};

// What the report windows ask of the report engine. The program uses the
// engine itself; tests put in one that fails, lays out slowly or records what
// it is asked to write.
class IReportEngine {
public:
    virtual ~IReportEngine() = default;
    // The report `name` over `source` on the open collection, with `title`.
    [[nodiscard]] virtual std::optional<Error> Prepare(
        const QString& name, const ReportSource& source, const QString& title, PreparedReport& prepared)
        = 0;
    // Pages for `use` (the screen and a printer only paint them); `report`
    // must outlive the layout.
    virtual std::unique_ptr<IReportLayout> StartLayout(
        const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use)
        = 0;
    [[nodiscard]] virtual std::optional<Error> Layout(
        const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use, ReportPages& pages)
        = 0;
    [[nodiscard]] virtual std::optional<Error> WritePdf(const ReportPages& pages, const PaperSetup& paper,
        const QString& title, const QString& path, const WriteProgress& progress)
        = 0;
    [[nodiscard]] virtual std::optional<Error> WriteHtml(const ReportPages& pages, const QString& title,
        HtmlForm form, const QString& path, const WriteProgress& progress)
        = 0;
    // Gives back what a report's pages and reads held, once its last page is dropped.
    virtual void ReleaseMemory() { }
};

// The engine of ReportEngine.h on gDB, with the pictures of gPicturesPath.
class PainterReportEngine : public IReportEngine {
public:
    std::optional<Error> Prepare(const QString& name, const ReportSource& source, const QString& title,
        PreparedReport& prepared) override;
    std::unique_ptr<IReportLayout> StartLayout(
        const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use) override;
    std::optional<Error> Layout(const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use,
        ReportPages& pages) override;
    std::optional<Error> WritePdf(const ReportPages& pages, const PaperSetup& paper, const QString& title,
        const QString& path, const WriteProgress& progress) override;
    std::optional<Error> WriteHtml(const ReportPages& pages, const QString& title, HtmlForm form,
        const QString& path, const WriteProgress& progress) override;
    void ReleaseMemory() override;
};

// The engine in use: PainterReportEngine until another is installed;
// installing nullptr goes back to it. The installer keeps ownership.
IReportEngine& UsedReportEngine();
void SetReportEngine(IReportEngine* engine);

} // namespace alv
