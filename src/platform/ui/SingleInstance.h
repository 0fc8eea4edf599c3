#pragma once

#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WindowHold.h"
#include "platform/ui/WindowFrame.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace alv {

// The one program-wide instance of a window, created on first use (touching a
// window loads it) and destroyed by UnloadInstance or when it closes itself
// with WA_DeleteOnClose. A window derives from it and befriends it. A window
// made with arguments keeps them until it is unloaded. A window unloaded while
// a nested wait that may hold a handler of its own runs (a box, a dialog, a
// network request) goes once that wait has ended (DeleteWhenIdle); a window
// whose close for deletion has begun is as good as gone. Either way the next
// Instance() is a new window.
template <typename Window>
class SingleInstance {
public:
    template <typename... Args> static Window& Instance(Args&&... args)
    {
        if (!Live())
            Slot() = new Window(std::forward<Args>(args)...);
        return *Slot();
    }
    static bool IsLoaded() { return Live() != nullptr; }
    static void UnloadInstance()
    {
        Window* window = Slot().data();
        Slot().clear();
        DeleteWhenIdle(window);
    }

    // When the window is showing, brings it to the front (restored when it was
    // minimized), ends the hourglass its opener set, and returns true. Every
    // way of opening the window asks this before it touches the window: a
    // screen reader can run a command of a window that a modal one blocks, and
    // running exec() of the open window again, or unloading it under its own
    // exec(), ends the program.
    static bool RaiseIfShown()
    {
        Window* window = Live();
        if (!window || !window->isVisible())
            return false;
        BringToFront(*window);
        Hourglass::SetNormal();
        return true;
    }

    // Shows a dialog window owned by `owner`: modal over it, centred on it,
    // without a task-bar entry of its own. Returns the dialog's result, or
    // Rejected at once when the window is showing already.
    int ShowModal(QWidget* owner)
    {
        if (RaiseIfShown())
            return QDialog::Rejected;
        Window& window = static_cast<Window&>(*this);
        if (owner)
            window.setParent(owner, window.windowFlags());
        return RunModal(window);
    }

protected:
    // The window, unless none is loaded or it is going (IsGoing).
    static Window* Live()
    {
        Window* window = Slot().data();
        return window && !IsGoing(window) ? window : nullptr;
    }

    static QPointer<Window>& Slot()
    {
        static QPointer<Window> instance;
        return instance;
    }
};

} // namespace alv
