#pragma once

#include "platform/ui/CommonDialog.h"

class QPrinter;

namespace alv {

// The file, font and printer-setup dialogs as Qt dialogs.
class QtCommonDialog : public ICommonDialogBackend {
public:
    std::optional<CommonDialogAnswer> Run(const CommonDialogRequest& request) override;
};

// The printer chosen in printer setup, used by every later printout.
QPrinter& SharedPrinter();

} // namespace alv
