// Linked into every test program with windows: the windows are held during
// nested waits from the application's start, as the program's main does.
#include "platform/ui/WindowHold.h"

#include <QCoreApplication>

namespace {

void HoldFromTheStart()
{
    alv::HoldWindowsDuringWaits();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(HoldFromTheStart)
