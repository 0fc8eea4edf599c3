#pragma once

#include <functional>

class QApplication;

namespace alv {

// The start procedure: the checks and the main window, which
// `showMainWindow` loads and shows, then the event loop. Returns the
// program's exit code.
int Main(QApplication& app, const std::function<void()>& showMainWindow);

// What runs before the event loop: the splash window, the start-up checks and
// the main window. False when the program must end without a main window.
bool StartProgram(const std::function<void()>& showMainWindow);

} // namespace alv
