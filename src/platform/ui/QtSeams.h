#pragma once

namespace alv {

// Installs the real message boxes, dialogs, desktop, clipboard, clock and
// sound output.
// Call once after the QApplication exists.
void InstallQtSeams();

} // namespace alv
