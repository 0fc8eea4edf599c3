#include "app/AppMain.h"
#include "base/Allocator.h"
#include "catalog/frmDataTree.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    alv::TuneAllocator();
    QApplication app(argc, argv);
    return alv::Main(app, [] { alv::frmDataTree::Instance().show(); });
}
