/*
 * Holds a pointer, without owning it, to the main window; asking before one is set ends the
 * program.
 */
#include "app/MainWindow.h"

#include <QtGlobal>

namespace alv {

namespace {

IMainWindow* sMainWindow = nullptr;

} // namespace

IMainWindow& MainWindow()
{
    if (!sMainWindow)
        qFatal("No main window is installed: call InstallMainWindow() before opening windows");
    return *sMainWindow;
}

void SetMainWindow(IMainWindow* window)
{
    sMainWindow = window;
}

} // namespace alv
