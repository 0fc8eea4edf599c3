#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace alv {

namespace {

// Runs before the layout sees its request, so the layout then fills the new size.
class FixedSizeKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            FitFixedSize(*static_cast<QWidget*>(watched));
        return false;
    }
};

// The window that owns a window: its parent's window (the transient parent
// that the window manager is told of).
QWidget* OwnerOf(const QWidget& window)
{
    QWidget* parent = window.parentWidget();
    return parent ? parent->window() : nullptr;
}

bool Owns(const QWidget& owner, const QWidget& window)
{
    for (const QWidget* above = OwnerOf(window); above; above = OwnerOf(*above))
        if (above == &owner)
            return true;
    return false;
}

// Whether `modal` keeps the input from `window`: every window but itself and
// those it owns, or only its owners when it is modal to them alone.
bool Blocks(const QWidget& modal, const QWidget& window)
{
    if (&window == &modal || Owns(modal, window))
        return false;
    return modal.windowModality() == Qt::ApplicationModal || Owns(window, modal);
}

void SetMinimized(QWidget& window, bool minimized)
{
    if (window.isMinimized() != minimized)
        window.setWindowState(window.windowState() ^ Qt::WindowMinimized);
}

// Follows only the states the window manager reports (spontaneous events),
// never the program's own changes, its own among them: the window manager
// answers each of those later, and following both could swing the windows
// back and forth for ever.
class ModalKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowStateChange || !event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        QWidget* modal = window->isWindow() ? QApplication::activeModalWidget() : nullptr;
        if (!modal || !modal->isVisible())
            return false;
        if (window == modal) {
            for (QWidget* owner = OwnerOf(*modal); owner; owner = OwnerOf(*owner))
                SetMinimized(*owner, modal->isMinimized());
        } else if (!window->isMinimized() && modal->isMinimized() && Blocks(*modal, *window)) {
            // Once the window manager's report is through.
            QTimer::singleShot(0, modal, [modal] {
                if (modal->isMinimized() && modal == QApplication::activeModalWidget())
                    BringToFront(*modal);
            });
        }
        return false;
    }
};

} // namespace

QSize FitFixedSize(QWidget& window)
{
    const QSize before = window.size();
    QSize needed = before;
    if (QLayout* layout = window.layout())
        needed = needed.expandedTo(layout->totalMinimumSize());
    if (window.minimumSize() != needed || window.maximumSize() != needed)
        window.setFixedSize(needed);
    return needed - before;
}

void KeepFixedSize(QWidget& window)
{
    FitFixedSize(window);
    window.installEventFilter(new FixedSizeKeeper(&window));
}

void BringToFront(QWidget& window)
{
    // The top owner first, so that each window comes up over the one it belongs to.
    QList<QWidget*> chain { &window };
    for (QWidget* owner = OwnerOf(window); owner; owner = OwnerOf(*owner))
        chain.prepend(owner);
    for (QWidget* each : chain)
        SetMinimized(*each, false);
    window.raise();
    window.activateWindow();
}

void KeepModalWindowsWithOwners()
{
    static QPointer<ModalKeeper> keeper;
    if (keeper || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    keeper = new ModalKeeper(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
}

} // namespace alv
