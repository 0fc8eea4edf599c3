#pragma once

#include <QEventLoop>
#include <QList>
#include <QPointer>

namespace alv {

// Marks a nested event loop, or a processEvents(), that runs inside a handler.
// Mouse and keys can be held back there, but a screen reader's actions, timers
// and delayed deletes still run, so a window could be closed or unloaded under
// the handler that waits. Once the windows' layer holds them
// (HoldWindowsDuringWaits in WindowHold.h), a window that was there when the
// innermost running wait began is not deleted while that wait runs: it is
// hidden at once, answers nothing more, and is deleted once the waits it was
// there for have ended and their caller is back in its event loop. Modal boxes
// and dialogs are nested waits too.
class NestedWait {
public:
    NestedWait();
    ~NestedWait();
    NestedWait(const NestedWait&) = delete;
    NestedWait& operator=(const NestedWait&) = delete;

    // Whether any nested wait runs now.
    static bool Running();

    // What the windows' layer does as each wait begins and ends; set once, by that layer.
    struct Watcher {
        void (*began)() = nullptr;
        void (*ended)() = nullptr;
    };
    static void SetWatcher(Watcher watcher);
};

// Marks the code in its scope as a command of `window` (a lookup, a
// submission). Once that window is going, the command is no longer wanted:
// what it would still send or ask is dropped where that happens — a CDDB
// request is not sent and its answer not read, a box or dialog is not shown
// and gives the answer that does nothing — so the command ends without a word.
// Code run by an event inside a nested wait of the command serves no window of
// the command's; commands nest.
class ServedWindow {
public:
    explicit ServedWindow(const QObject& window);
    ~ServedWindow();
    ServedWindow(const ServedWindow&) = delete;
    ServedWindow& operator=(const ServedWindow&) = delete;

    // False once the window of the innermost running command is going.
    static bool Wanted();

    // The innermost command owes the user its outcome from here on (a
    // submission has gone out): it runs to its end as if its window were there.
    static void Owe();
};

// QCoreApplication::processEvents() inside a handler, as a nested wait.
void ProcessEventsHeld(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// True for a window that was asked to go and waits to be deleted, or whose
// close for deletion was accepted: it is not to be handed out, shown again or
// acted on.
bool IsGoing(const QObject* window);

// The windows' layer marks a window as going, and takes the going windows
// when it deletes them.
void AddGoing(QObject& window);
bool AnyGoing();
QList<QPointer<QObject>> TakeGoing();

} // namespace alv
