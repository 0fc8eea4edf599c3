#pragma once

#include "platform/ui/CommonDialog.h"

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

} // namespace alv
