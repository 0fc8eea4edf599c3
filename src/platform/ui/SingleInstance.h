#pragma once

#include <QPointer>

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

protected:
    static QPointer<Window>& Slot()
    {
        static QPointer<Window> instance;
        return instance;
    }
};

} // namespace alv
