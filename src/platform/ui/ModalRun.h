#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <utility>

class QWidget;

namespace alv {

// Holds a window and the windows above it while a box or dialog they own
// runs. A screen reader can press a button of a window that a modal box
// blocks for the mouse, so a window can be closed or unloaded while its own
// box, and the handler that opened it, are still running. A held window is
// not deleted: a deleteLater() asked meanwhile (WA_DeleteOnClose included)
// and DeleteWhenIdle wait until the last run that holds it has ended, and the
// window then goes once the caller of that run returns to its event loop.
class ModalRun {
public:
    explicit ModalRun(QWidget* owner);
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

private:
    QList<QPointer<QWidget>> mHeld;
};

// Deletes the window now, or, while a box or dialog it owns runs, hides it and
// deletes it once that run has ended.
void DeleteWhenIdle(QWidget* window);

// True for a window that waits to be deleted: it is not to be shown again.
bool IsGoing(const QWidget* window);

// Runs a dialog modally, its owner held meanwhile; Rejected when the dialog
// went while it ran.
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
