#include "platform/ui/ModalDialog.h"

namespace alv {

int RunModal(QDialog& dialog)
{
    if (!ServedWindow::Wanted())
        return QDialog::Rejected;
    const NestedWait wait;
    // A dialog deleted while it runs gives Rejected (QDialog::exec()).
    return dialog.exec();
}

} // namespace alv
