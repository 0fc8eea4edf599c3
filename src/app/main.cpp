/*
 * Tunes the heap before Qt starts, then gives Main a callback showing the main window.
 */
#include "app/AppMain.h"
#include "base/Allocator.h"
#include "catalog/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    alv::TuneAllocator();
    QApplication app(argc, argv);
    return alv::Main(app, [] { alv::MainWindow::Instance().show(); });
}
