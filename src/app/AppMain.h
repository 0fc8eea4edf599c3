#pragma once

class QApplication;

namespace alv {

// The start procedure: the checks, the schema upgrade and the main window.
// Returns the program's exit code.
int Main(QApplication& app);

} // namespace alv
