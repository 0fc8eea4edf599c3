#pragma once

#include "platform/ui/CommonDialog.h"
#include "platform/ui/IPrintDialog.h"

#include <QStringList>

class QPrinter;

namespace alv {

// The file, font and printer-setup dialogs as Qt dialogs.
class QtCommonDialog : public ICommonDialogBackend {
public:
    std::optional<CommonDialogAnswer> Run(const CommonDialogRequest& request) override;
};

// The name filters a Qt file dialog shows for a filter text such as
// "Database Files (*.mdb)|*.mdb|All Files (*.*)|*.*": each description with
// its patterns in parentheses, once.
QStringList QtNameFilters(const QString& filter);

// The printer chosen in printer setup, used by every later printout.
QPrinter& SharedPrinter();

// Qt's print dialog with a page range from 1 to the document's last page;
// all pages unless the user gives a range.
class QtPrintDialog : public IPrintDialog {
public:
    std::optional<QList<int>> Run(QPrinter& printer, int pageCount, QWidget* owner) override;
};

} // namespace alv
