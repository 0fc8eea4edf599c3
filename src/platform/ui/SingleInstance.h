#pragma once

#include <QPointer>
#include <QWidget>

namespace alv {

// The one program-wide instance of a window, created on first use (touching a
// window loads it) and destroyed by UnloadInstance or when it closes itself
// with WA_DeleteOnClose. A window derives from it and befriends it.
template <typename Window>
class SingleInstance {
public:
    static Window& Instance()
    {
        if (!Slot())
            Slot() = new Window;
        return *Slot();
    }
    static bool IsLoaded() { return !Slot().isNull(); }
    static void UnloadInstance() { delete Slot().data(); }

    // Shows a dialog window owned by `owner`: modal over it, centred on it,
    // without a task-bar entry of its own. Returns the dialog's result.
    int ShowModal(QWidget* owner)
    {
        Window& window = static_cast<Window&>(*this);
        if (owner)
            window.setParent(owner, window.windowFlags());
        return window.exec();
    }

protected:
    static QPointer<Window>& Slot()
    {
        static QPointer<Window> instance;
        return instance;
    }
};

} // namespace alv
