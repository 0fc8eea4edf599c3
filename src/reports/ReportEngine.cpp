#include "reports/ReportEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QRectF>

namespace alv {

struct ReportLayout {
};

struct ReportPage {
};

namespace {
QString sDefinitionPath;
} // namespace

QString ReportDefinitionPath()
{
    if (!sDefinitionPath.isEmpty())
        return sDefinitionPath;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("AlvReports.xml"));
}

void SetReportDefinitionPath(const QString& path)
{
    sDefinitionPath = path;
}

std::optional<Error> PrepareReport(const QSqlDatabase&, const QString& name, const ReportSource&, const QString&,
    const QString&, PreparedReport& prepared)
{
    prepared = PreparedReport();
    prepared.name = name;
    return std::nullopt;
}

struct ReportLayouter::Impl {
    ReportPages pages;
    bool busy = true;
    bool cancelled = false;
};

ReportLayouter::ReportLayouter(const PreparedReport&, const PaperSetup&)
    : d(std::make_unique<Impl>())
{
}

ReportLayouter::~ReportLayouter() = default;

bool ReportLayouter::Step(int)
{
    if (d->busy && !d->cancelled)
        d->pages.append(std::make_shared<const ReportPage>());
    d->busy = false;
    return false;
}

bool ReportLayouter::IsBusy() const { return d->busy; }
void ReportLayouter::Cancel() { d->cancelled = true; d->busy = false; }
bool ReportLayouter::WasCancelled() const { return d->cancelled; }
std::optional<Error> ReportLayouter::Failure() const { return std::nullopt; }
const ReportPages& ReportLayouter::Pages() const { return d->pages; }

std::optional<Error> LayoutReport(const PreparedReport& report, const PaperSetup& paper, ReportPages& pages)
{
    ReportLayouter layouter(report, paper);
    while (layouter.Step()) { }
    pages = layouter.Pages();
    return layouter.Failure();
}

QSizeF PaperTwips(const PaperSetup& paper)
{
    const QSizeF points = QPageLayout(paper.size, paper.orientation, QMarginsF()).fullRect(QPageLayout::Point).size();
    return points * 20.0;
}

void PaintReportPage(QPainter&, const ReportPage&, int, int)
{
}

std::optional<Error> WriteReportPdf(const ReportPages&, const PaperSetup&, const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<Error> WriteReportHtml(const ReportPages&, const QString&, HtmlForm, const QString&)
{
    return std::nullopt;
}

} // namespace alv
