#pragma once

#include "platform/ui/NestedWait.h"

#include <QDialog>
#include <QPointer>

#include <utility>

class QWidget;

namespace alv {

// Deletes the window now, or, while a nested wait runs (a box, a dialog, a
// network request: NestedWait), marks it as going: hidden, its controls
// answering nothing, and deleted by this layer, not by a deleteLater() of its
// own, once the last wait has ended and its caller is back in its event loop.
// A window's own deleteLater() (WA_DeleteOnClose's too) asked meanwhile does
// the same. A window that is going already is left to that delete.
void DeleteWhenIdle(QWidget* window);

// Runs a dialog modally as a nested wait; Rejected when the dialog went while it ran.
int ExecHoldingOwner(QDialog& dialog);

// A dialog of the caller's made on the heap, owned by `owner` (its first
// argument's parent), and deleted when this goes out of scope. Should the
// owner go while the dialog runs all the same, the dialog goes with it
// instead of a dialog on the caller's stack being freed under it.
template <typename Dialog>
class OwnedDialog {
public:
    template <typename... Args>
    explicit OwnedDialog(Args&&... args) : mDialog(new Dialog(std::forward<Args>(args)...))
    {
    }
    ~OwnedDialog() { delete mDialog.data(); }
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;

    Dialog* operator->() const { return mDialog.data(); }
    Dialog& operator*() const { return *mDialog; }
    // False once the dialog went with its owner.
    explicit operator bool() const { return !mDialog.isNull(); }

    // The dialog's result; Rejected when it went with its owner.
    int Exec() { return mDialog ? ExecHoldingOwner(*mDialog) : QDialog::Rejected; }

private:
    QPointer<Dialog> mDialog;
};

} // namespace alv
