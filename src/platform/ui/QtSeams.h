#pragma once

namespace alv {

// Installs the real message boxes, dialogs, desktop, clipboard and clock.
// Call once after the QApplication exists.
void InstallQtSeams();

} // namespace alv
