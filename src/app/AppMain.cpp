#include "app/AppMain.h"

#include "app/ConvertDB.h"
#include "app/Startup.h"
#include "app/frmSplash.h"
#include "catalog/frmDataTree.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/cddb/QtCddbDialogs.h"
#include "platform/ui/QtSeams.h"

#include <QApplication>

namespace alv {

int Main(QApplication& app)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick, LLC"));
    QCoreApplication::setApplicationName(QStringLiteral("Albumvault"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ALV_VERSION));
    InstallQtSeams();
    InstallQtCddbDialogs();

    frmSplash::Instance().ShowAndRepaint();
    EmptyCddbCache();
    if (!ResolveStartupPaths())
        return 1;
    ConvertDB();
    frmDataTree::Instance().show();
    return app.exec();
}

} // namespace alv
