#include "reports/ReportCarrier.h"

#include "platform/ui/Hourglass.h"
#include "reports/frmPreview.h"
#include "reports/frmReportSelection.h"

namespace alv {

void RunReport(
    QWidget* owner, const QString& name, const ReportSource& source, const std::optional<QString>& title)
{
    // The carrier is the selection window itself: an open one is not filled again.
    if (frmReportSelection::RaiseIfShown() || frmPreview::RaiseIfShown())
        return;
    Hourglass::SetBusy();
    frmReportSelection& carrier = frmReportSelection::Instance();
    carrier.SetSource(source);
    if (!carrier.SelectReport(name)) {
        carrier.AddReport(name);
        carrier.SelectReport(name);
    }
    if (title)
        carrier.SetReportTitle(*title);
    frmPreview::ShowPreview(owner, carrier);
    frmReportSelection::UnloadInstance();
    Hourglass::SetNormal();
}

} // namespace alv
