#pragma once

#include "platform/ui/NestedWait.h"

#include <QDialog>
#include <QPointer>

#include <utility>

namespace alv {

// Runs a dialog modally as a nested wait. A command that is no longer wanted
// (ServedWindow) asks nothing: the dialog is not shown, and the result is
// Rejected.
int RunModal(QDialog& dialog);

// A dialog of the caller's made on the heap, owned by `owner` (its first
// argument's parent), and deleted when this goes out of scope. The hold keeps
// the owner while the dialog runs; an owner deleted outright all the same
// takes the dialog with it, rather than freeing a dialog on the caller's stack.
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

    // The dialog's result; Rejected when it went with its owner or was not shown.
    int Exec() { return mDialog ? RunModal(*mDialog) : QDialog::Rejected; }

private:
    QPointer<Dialog> mDialog;
};

} // namespace alv
