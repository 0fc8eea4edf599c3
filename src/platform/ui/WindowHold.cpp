#include "platform/ui/WindowHold.h"

#include "platform/ui/NestedWait.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <utility>

namespace alv {

namespace {

// Popups and tooltips are Qt's own to delete.
bool IsProgramWindow(const QObject* object)
{
    if (!object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip;
}

// The windows there as each running wait began, innermost last.
QList<QSet<const QObject*>>& WindowsAtWaits()
{
    static QList<QSet<const QObject*>> windows;
    return windows;
}

// Whether a handler of the window may be suspended in a running wait: the
// window was there when the innermost one began. A window made since has no
// handler in any of them.
bool HeldNow(const QObject* window)
{
    const QList<QSet<const QObject*>>& waits = WindowsAtWaits();
    return NestedWait::Running() && !waits.isEmpty() && waits.constLast().contains(window);
}

// Disables the commands of the window and of its menus, and leaves those of
// the windows it owns (a box, a file dialog) as they are.
void DisableOwnActions(const QObject& object)
{
    for (QObject* child : object.children()) {
        if (auto* action = qobject_cast<QAction*>(child))
            action->setEnabled(false);
        else if (IsProgramWindow(child))
            continue;
        DisableOwnActions(*child);
    }
}

// Hides the window and leaves its controls and commands answering nothing, a
// screen reader's presses included. Windows it owns go on answering: a box of
// its own still waits for its answer.
void MarkGoing(QWidget& window)
{
    AddGoing(window);
    window.hide();
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            child->setEnabled(false);
    }
    DisableOwnActions(window);
}

// Deletes the going windows that no running wait holds any more. Made as a
// wait ends and deleted by a delayed delete of its own, which Qt runs once the
// caller of that wait is back in its event loop: the caller may be a handler
// of a going window.
class Reaper : public QObject {
public:
    ~Reaper() override
    {
        for (const QPointer<QObject>& window : TakeGoing()) {
            if (!window)
                continue;
            if (HeldNow(window))
                AddGoing(*window);
            else
                delete window.data();
        }
    }
};

void WaitBegan()
{
    QSet<const QObject*> windows;
    for (const QWidget* window : QApplication::topLevelWidgets())
        windows.insert(window);
    WindowsAtWaits().append(std::move(windows));
}

void WaitEnded()
{
    if (!WindowsAtWaits().isEmpty())
        WindowsAtWaits().removeLast();
    if (AnyGoing() && QCoreApplication::instance())
        (new Reaper)->deleteLater();
}

// Watches every window's delayed delete and close, for as long as the program runs.
class HoldFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DeferredDelete:
            if (!IsProgramWindow(watched) || !HeldNow(watched))
                return false;
            MarkGoing(*static_cast<QWidget*>(watched));
            return true;
        case QEvent::Close:
            return CloseAnswered(watched, event);
        default:
            return false;
        }
    }

private:
    // A window closed for deletion is going once it takes the close, though
    // Qt deletes it only at a later turn of the event loop: so that no caller
    // is handed it in between, the window answers its close here, first.
    bool CloseAnswered(QObject* watched, QEvent* event)
    {
        if (event == mAnswering || !IsProgramWindow(watched)
            || !static_cast<QWidget*>(watched)->testAttribute(Qt::WA_DeleteOnClose))
            return false;
        const QPointer<QObject> window(watched);
        QEvent* const outer = std::exchange(mAnswering, event);
        // notify(), not sendEvent(), which would mark a window manager's close as the program's own.
        QCoreApplication::instance()->notify(watched, event);
        mAnswering = outer;
        if (window && event->isAccepted())
            AddGoing(*window);
        return true;
    }

    QEvent* mAnswering = nullptr;
};

} // namespace

void HoldWindowsDuringWaits()
{
    static QPointer<HoldFilter> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new HoldFilter;
    filter->setParent(app);
    app->installEventFilter(filter);
    NestedWait::SetWatcher({ &WaitBegan, &WaitEnded });
}

void DeleteWhenIdle(QWidget* window)
{
    if (!window)
        return;
    if (HeldNow(window))
        MarkGoing(*window);
    else
        delete window;
}

} // namespace alv
