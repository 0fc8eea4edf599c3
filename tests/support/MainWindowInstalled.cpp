// Every test or bench program that opens windows has the program's main
// window installed, as the program's entry installs it, before its first window.

#include "catalog/MainWindowFace.h"

#include <QCoreApplication>

namespace {

void InstallTheMainWindow()
{
    alv::InstallMainWindow();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallTheMainWindow)
