#pragma once

#include <QSize>
#include <Qt>

class QWidget;

namespace alv {

// The flags of a dialog window: a title bar with a close box, and only the
// boxes named in `extra` (Qt::WindowMaximizeButtonHint, ...) beside it.
// Without Qt::CustomizeWindowHint a window manager adds minimize and maximize
// boxes of its own.
constexpr Qt::WindowFlags DialogFlags(Qt::WindowFlags extra = {})
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | extra;
}

// A window that does not lay itself out anew when the user drags its frame
// gets a fixed size: what it is now, grown to what its layout needs. A window
// manager then offers no resizing and draws no resize handle below it. Returns
// how much the window grew.
QSize FitFixedSize(QWidget& window);

// Fixes the window's size now and again whenever its layout asks for room (a
// control shown, a text changed), so it still grows to fit what it holds.
void KeepFixedSize(QWidget& window);

// Brings a shown window to the front and makes it the active one, restored
// first when it or a window that owns it was minimized (raising alone leaves
// it in the task bar).
void BringToFront(QWidget& window);

// Keeps the modal window that is up with the windows that own it, whatever the
// window manager does: minimized or restored, it takes its owners along, and
// a window it blocks restored while it is minimized brings it back to the
// front. Some window managers let a modal dialog be minimized alone, and the
// owner it blocks then answers no click that could bring it back. Installs
// itself once on the application; call after the QApplication exists.
void KeepModalWindowsWithOwners();

} // namespace alv
