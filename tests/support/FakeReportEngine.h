#pragma once

#include "reports/IReportEngine.h"
#include "reports/PreviewRules.h"

#include <QList>

#include <functional>

namespace alv::test {

// A report engine that records what the windows ask of it, installed for the
// object's lifetime. Its pages are blank paper; a layout gives `pageCount` of them,
// one a step, and an endless one then stays busy until it is cancelled.
// `stepMs` makes each step take that long, as a large collection would.
class FakeReportEngine : public IReportEngine {
public:
    struct Request {
        QString name;
        ReportSource source;
        QString title;
    };
    struct Written {
        ReportFileFormat format;
        QString path;
        QString title;
        int pages = 0;
    };

    QList<Request> prepared;
    QList<Written> written;
    std::optional<Error> prepareFailure;
    std::optional<Error> layoutFailure; // after the pages
    std::optional<Error> writeFailure;
    int pageCount = 3;
    bool endless = false;
    int stepMs = 0;
    // Set while a layout runs: at its next step it starts again, as a layout
    // that meets a row out of order does. Its pages go, and those laid out
    // anew are crossed by a line, so that they paint unlike the ones before.
    bool restart = false;
    int steps = 0; // of every stepped layout so far
    QList<ReportPagesFor> layouts; // what each started layout was for
    // A write takes this long a page, tells its progress before each and
    // calls `writing` with the page (from 0) it is about to write.
    int writeMs = 0;
    std::function<void(int page)> writing;
    QList<Written> stopped; // writes the progress stopped
    QList<std::weak_ptr<const ReportPage>> made; // every page laid out, to see who keeps them
    int released = 0;       // ReleaseMemory calls
    int keptAtRelease = 0;  // pages of `made` still held at those calls

    FakeReportEngine();
    ~FakeReportEngine() override;
    FakeReportEngine(const FakeReportEngine&) = delete;
    FakeReportEngine& operator=(const FakeReportEngine&) = delete;

    std::optional<Error> Prepare(const QString& name, const ReportSource& source, const QString& title,
        PreparedReport& report) override;
    std::unique_ptr<IReportLayout> StartLayout(
        const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use) override;
    std::optional<Error> Layout(const PreparedReport& report, const PaperSetup& paper, ReportPagesFor use,
        ReportPages& pages) override;
    std::optional<Error> WritePdf(const ReportPages& pages, const PaperSetup& paper, const QString& title,
        const QString& path, const WriteProgress& progress) override;
    std::optional<Error> WriteHtml(const ReportPages& pages, const QString& title, HtmlForm form,
        const QString& path, const WriteProgress& progress) override;

private:
    std::optional<Error> Write(Written write, const WriteProgress& progress);

public:
    void ReleaseMemory() override;
};

} // namespace alv::test
