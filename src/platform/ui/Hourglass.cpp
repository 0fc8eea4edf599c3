/*
 * Pairs one flag with Qt's stack of override cursors, so repeated busy calls push a single wait
 * cursor.
 */
#include "platform/ui/Hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace alv {

namespace {
bool sBusy = false;
}

void Hourglass::SetBusy()
{
    if (sBusy)
        return;
    sBusy = true;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void Hourglass::SetNormal()
{
    if (!sBusy)
        return;
    sBusy = false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Empties the whole stack, so override cursors pushed elsewhere go too.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

bool Hourglass::IsBusy()
{
    return sBusy;
}

} // namespace alv
