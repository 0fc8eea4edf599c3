#include "reports/frmReportSelection.h"

#include "app/DesignUnits.h"
#include "platform/ui/Hourglass.h"
#include "reports/ReportNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace alv {

frmReportSelection::frmReportSelection(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmReportSelection"));
    setWindowTitle(QStringLiteral("Report Selection"));
    const double dpi = logicalDpiX();

    lblSelectReport = new QLabel(QStringLiteral("Select a report:"), this);
    lblSelectReport->setObjectName(QStringLiteral("lblSelectReport"));
    lblSelectReport->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75, true));

    lbReports = new QListWidget(this);
    lbReports->setObjectName(QStringLiteral("lbReports"));
    lbReports->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    lbReports->setSelectionMode(QAbstractItemView::SingleSelection);

    lblReportTitle = new QLabel(QStringLiteral("Report title:"), this);
    lblReportTitle->setObjectName(QStringLiteral("lblReportTitle"));

    txtReportTitle = new QLineEdit(this);
    txtReportTitle->setObjectName(QStringLiteral("txtReportTitle"));
    txtReportTitle->setMaxLength(255);
    txtReportTitle->setToolTip(
        QStringLiteral("You can type any title you want to appear at the top of this report."));

    lblSQL = new QLabel(QStringLiteral("lblSQL - Invisible"), this);
    lblSQL->setObjectName(QStringLiteral("lblSQL"));
    lblSQL->setTextFormat(Qt::PlainText);
    lblSQL->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(lblSelectReport);
    left->addWidget(lbReports, 1);
    left->addWidget(lblReportTitle);
    left->addWidget(txtReportTitle);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addStretch(1);
    setFixedSize(TwipsToPixels(9630, dpi), TwipsToPixels(6945, dpi));

    Form_Load();
}

void frmReportSelection::Form_Load()
{
    lbReports->addItems(ReportNames());
    Hourglass::SetNormal();
}

void frmReportSelection::SetSource(const ReportSource& source)
{
    lblSQL->setText(source.sql);
    mSourceValues = source.values;
}

ReportSource frmReportSelection::Source() const
{
    return ReportSource { lblSQL->text(), mSourceValues };
}

QString frmReportSelection::ReportName() const
{
    const QList<QListWidgetItem*> selected = lbReports->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

bool frmReportSelection::SelectReport(const QString& name)
{
    const QList<QListWidgetItem*> found
        = lbReports->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty()) {
        lbReports->clearSelection();
        return false;
    }
    lbReports->setCurrentItem(found.first());
    found.first()->setSelected(true);
    return true;
}

void frmReportSelection::AddReport(const QString& name)
{
    lbReports->addItem(name);
}

} // namespace alv
