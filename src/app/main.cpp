#include "app/globals.h"
#include "catalog/frmDataTree.h"
#include "platform/ui/QtSeams.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick, LLC"));
    QCoreApplication::setApplicationName(QStringLiteral("Albumvault"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ALV_VERSION));
    alv::InstallQtSeams();

    gAppName = QStringLiteral("Albumvault");
    alv::frmDataTree::Instance().show();
    return app.exec();
}
