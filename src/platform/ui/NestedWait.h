#pragma once

#include <QEventLoop>
#include <QList>
#include <QPointer>

namespace alv {

// Marks a nested event loop, or a processEvents(), that runs inside a handler.
// Mouse and keys can be held back there, but a screen reader's actions, timers
// and delayed deletes still run, so a window could be closed or unloaded under
// the handler that waits. While any nested wait runs, no window is deleted: a
// window asked to go is hidden at once, answers nothing more, and is deleted
// once the last wait has ended and its caller is back in its event loop
// (DeleteWhenIdle in ModalRun.h). Modal boxes and dialogs are nested waits too.
class NestedWait {
public:
    NestedWait();
    ~NestedWait();
    NestedWait(const NestedWait&) = delete;
    NestedWait& operator=(const NestedWait&) = delete;

    // Whether any nested wait runs now.
    static bool Running();

    // What the windows' layer does when the first wait begins and when the
    // last one ends; set once, by that layer.
    struct Watcher {
        void (*firstBegan)() = nullptr;
        void (*lastEnded)() = nullptr;
    };
    static void SetWatcher(Watcher watcher);
};

// QCoreApplication::processEvents() inside a handler, as a nested wait.
void ProcessEventsHeld(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// True for a window that was asked to go and waits to be deleted: it is not to
// be handed out, shown again or acted on.
bool IsGoing(const QObject* window);

// The windows' layer marks a window as going, and takes the going windows
// when it deletes them.
void AddGoing(QObject& window);
bool AnyGoing();
QList<QPointer<QObject>> TakeGoing();

} // namespace alv
