/*
 * Sets the application's identity, installs the Qt-side hooks, runs the start steps and enters the
 * event loop only if they succeed.
 */
#include "app/AppMain.h"

#include "app/Startup.h"
#include "common/frmSplash.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/cddb/QtCddbDialogs.h"
#include "platform/ui/QtSeams.h"
#include "platform/ui/WindowFrame.h"
#include "platform/ui/WindowHold.h"

#include <QApplication>

namespace alv {

int Main(QApplication& app, const std::function<void()>& showMainWindow)
{
    // Qt builds its default settings and data locations from these names, so they are set before
    // anything asks for a path.
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick, LLC"));
    QCoreApplication::setApplicationName(QStringLiteral("Albumvault"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ALV_VERSION));
    InstallQtSeams();
    KeepModalWindowsWithOwners();
    HoldWindowsDuringWaits();
    InstallQtCddbDialogs();
    if (!StartProgram(showMainWindow))
        return 1;
    return app.exec();
}

bool StartProgram(const std::function<void()>& showMainWindow)
{
    frmSplash::Instance().ShowAndRepaint();
    EmptyCddbCache();
    if (!ResolveStartupPaths())
        return false;
    // The main window's load opens and upgrades the collection.
    showMainWindow();
    // showMainWindow hands back no result, so true means only that the paths resolved and the call
    // returned.
    return true;
}

} // namespace alv
