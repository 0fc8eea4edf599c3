#include "common/frmWait.h"

#include "common/DesignUnits.h"
#include "platform/ui/NestedWait.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace alv {

frmWait::frmWait(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmWait"));
    setAttribute(Qt::WA_ShowWithoutActivating);

    lblWait = new QLabel(QStringLiteral("Please wait..."), this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblWait->setTextFormat(Qt::PlainText);
    lblWait->setAlignment(Qt::AlignCenter);
    lblWait->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 12, true));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(lblWait);
    adjustSize();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmWait::ShowAndRepaint()
{
    // A command whose window has gone shows nothing more.
    if (!ServedWindow::Wanted())
        return;
    show();
    raise();
    repaint();
    // A new window is drawn only once the window system has mapped it; let
    // that happen now, holding user input back, since slow work follows.
    ProcessEventsHeld(QEventLoop::ExcludeUserInputEvents);
}

} // namespace alv
