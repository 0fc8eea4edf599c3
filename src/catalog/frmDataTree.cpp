#include "catalog/frmDataTree.h"

#include "app/globals.h"

#include <QPointer>

namespace alv {

namespace {
QPointer<frmDataTree> sInstance;
}

frmDataTree& frmDataTree::Instance()
{
    if (!sInstance)
        sInstance = new frmDataTree;
    return *sInstance;
}

bool frmDataTree::IsLoaded()
{
    return !sInstance.isNull();
}

void frmDataTree::UnloadInstance()
{
    delete sInstance.data();
}

frmDataTree::frmDataTree(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmDataTree"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Albumvault"));
    resize(800, 600);
}

} // namespace alv
