#include "platform/ui/ModalRun.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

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

// Hides the window and leaves its controls and commands answering nothing, a
// screen reader's presses included. Windows it owns stay as they are: a box
// of its own still waits for its answer.
void MarkGoing(QWidget& window)
{
    AddGoing(window);
    window.hide();
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            child->setEnabled(false);
    }
    for (QAction* action : window.findChildren<QAction*>())
        action->setEnabled(false);
}

// Takes a window's delayed delete while a nested wait runs: the window goes
// with the others once the last wait has ended.
class DeleteCatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete || !IsProgramWindow(watched))
            return false;
        MarkGoing(*static_cast<QWidget*>(watched));
        return true;
    }
};

DeleteCatcher& Catcher()
{
    static DeleteCatcher catcher;
    return catcher;
}

// Deletes the going windows. Made when the last wait ends and deleted by a
// delayed delete of its own, which Qt runs once the caller of that wait is
// back in its event loop: the caller may be a handler of a going window.
class Reaper : public QObject {
public:
    ~Reaper() override
    {
        // A wait begun since goes on holding them; its end sends another reaper.
        if (NestedWait::Running())
            return;
        for (const QPointer<QObject>& window : TakeGoing())
            delete window.data();
    }
};

void FirstWaitBegan()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(&Catcher());
}

void LastWaitEnded()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(&Catcher());
    if (AnyGoing())
        (new Reaper)->deleteLater();
}

// Every window's unloading goes through this file, so it is linked wherever
// windows are, and watches the waits from the start.
[[maybe_unused]] const bool kWatching = [] {
    NestedWait::SetWatcher({ &FirstWaitBegan, &LastWaitEnded });
    return true;
}();

} // namespace

void DeleteWhenIdle(QWidget* window)
{
    if (!window || IsGoing(window))
        return;
    if (NestedWait::Running())
        MarkGoing(*window);
    else
        delete window;
}

int ExecHoldingOwner(QDialog& dialog)
{
    const QPointer<QDialog> guard(&dialog);
    const NestedWait wait;
    const int result = dialog.exec();
    return guard ? result : QDialog::Rejected;
}

} // namespace alv
