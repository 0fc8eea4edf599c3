#pragma once

// Reading the table of contents of the disc in the CD drive.

#include "platform/cdaudio/ICdDevice.h"

#include <QString>

namespace alv {

enum class GetTocResult { Read = 0, None = 1 };

// Reads the TOC text of the disc in `device` into `toc` and its length "m:ss"
// into `length`. Returns 0 (read), 1 (no TOC: both left empty) or the number
// of the device error that stopped it (both then keep what they were last set
// to). Shows no message.
//
// The device is opened when it is not open yet. When no TOC can be read, it
// waits 4 seconds on the clock seam, closes and reopens the device and reads
// once more through the new handle.
[[nodiscard]] int GetTOC(ICdDevice& device, QString& toc, QString& length);

} // namespace alv
