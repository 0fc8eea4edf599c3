#include "app/AppMain.h"
#include "base/Allocator.h"
#include "catalog/MainWindowFace.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    alv::TuneAllocator();
    QApplication app(argc, argv);
    alv::InstallMainWindow();
    return alv::Main(app);
}
