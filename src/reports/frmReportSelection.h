#pragma once

#include "platform/ui/SingleInstance.h"
#include "reports/ReportEngine.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

namespace alv {

// The report selection window. It is also the report carrier: the selected
// name of lbReports, the record source of lblSQL and the title of
// txtReportTitle are what the preview reads when it opens and again when it
// saves. Windows that run a report of their own fill the three without
// showing the window (RunReport in reports/ReportCarrier.h).
class frmReportSelection : public QDialog, public SingleInstance<frmReportSelection> {
    Q_OBJECT

public:
    QLabel* lblSelectReport = nullptr;
    QListWidget* lbReports = nullptr;
    QLabel* lblReportTitle = nullptr;
    QLineEdit* txtReportTitle = nullptr;
    QLabel* lblSQL = nullptr; // never shown: it carries the record source's SQL

    // The record source: its SQL in lblSQL, its bound values kept beside it;
    // the two are only ever set together.
    void SetSource(const ReportSource& source);
    ReportSource Source() const;

    // The selected report's name; empty when none is selected.
    QString ReportName() const;
    // Selects a listed report, as setting the list's text does; a name that
    // is not listed selects nothing and gives false.
    bool SelectReport(const QString& name);
    // Lists a report that is not one of the 31 (a window's own report).
    void AddReport(const QString& name);

private:
    friend class SingleInstance<frmReportSelection>;
    explicit frmReportSelection(QWidget* parent = nullptr);
    void Form_Load();

    QVariantList mSourceValues;
};

} // namespace alv
