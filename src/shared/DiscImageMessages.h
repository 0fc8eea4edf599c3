#pragma once

// The box that tells why the disc image chosen as the CD drive is refused.

#include "base/Error.h"
#include "platform/ui/Message.h"

namespace alv {

// Shows `problem`, an ImageUnreadable error of the CD device (what
// ICdDevice::ImageProblem says): a command finds no disc to read, or the
// drive window is given an image the readers refuse.
Message ImageUnreadableMessage(const Error& problem);

} // namespace alv
