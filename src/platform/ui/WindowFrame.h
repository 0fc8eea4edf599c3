#pragma once

#include <QSize>

class QWidget;

namespace alv {

// A window that does not lay itself out anew when the user drags its frame
// gets a fixed size: what it is now, grown to what its layout needs. A window
// manager then offers no resizing and draws no resize handle below it. Returns
// how much the window grew.
QSize FitFixedSize(QWidget& window);

// Fixes the window's size now and again whenever its layout asks for room (a
// control shown, a text changed), so it still grows to fit what it holds.
void KeepFixedSize(QWidget& window);

} // namespace alv
