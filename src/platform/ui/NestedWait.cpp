/*
 * Keeps the program-wide record of running waits, running commands and windows marked as going.
 * Waits and commands share one stack, where a wait's entry has no window and so cuts off the
 * commands that were running before it. Both destructors pop the last entry unseen, so these
 * objects must end in the reverse order of their creation, as locals in nested scopes do.
 */
#include "platform/ui/NestedWait.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace alv {

namespace {

int sWaits = 0;
NestedWait::Watcher sWatcher;

// The commands running, innermost last; each nested wait adds a stop, which
// the commands below it do not look past.
struct Served {
    const QObject* window = nullptr; // none: a nested wait's stop
    bool owed = false;
};

QList<Served>& ServedStack()
{
    static QList<Served> stack;
    return stack;
}

QList<QPointer<QObject>>& GoingWindows()
{
    static QList<QPointer<QObject>> going;
    return going;
}

} // namespace

NestedWait::NestedWait()
{
    ++sWaits;
    ServedStack().append(Served {});
    if (sWatcher.began)
        sWatcher.began();
}

NestedWait::~NestedWait()
{
    // Lowered before the watcher is told, so at the end of the outermost wait it already sees
    // Running() as false.
    --sWaits;
    ServedStack().removeLast();
    if (sWatcher.ended)
        sWatcher.ended();
}

bool NestedWait::Running()
{
    return sWaits > 0;
}

void NestedWait::SetWatcher(Watcher watcher)
{
    sWatcher = watcher;
}

ServedWindow::ServedWindow(const QObject& window)
{
    ServedStack().append(Served { &window });
}

ServedWindow::~ServedWindow()
{
    ServedStack().removeLast();
}

bool ServedWindow::Wanted()
{
    const QList<Served>& stack = ServedStack();
    // With commands A, then a wait, then B on the stack, only B is looked at; with the wait on top
    // the answer is true.
    for (auto entry = stack.crbegin(); entry != stack.crend() && entry->window; ++entry) {
        if (!entry->owed && IsGoing(entry->window))
            return false;
    }
    return true;
}

void ServedWindow::Owe()
{
    QList<Served>& stack = ServedStack();
    // Marks each command down to the nearest stop, so an outer command's going window cannot make
    // Wanted() false either.
    for (auto entry = stack.rbegin(); entry != stack.rend() && entry->window; ++entry)
        entry->owed = true;
}

void ProcessEventsHeld(QEventLoop::ProcessEventsFlags flags)
{
    const NestedWait wait;
    QCoreApplication::processEvents(flags);
}

bool IsGoing(const QObject* window)
{
    const QList<QPointer<QObject>>& going = GoingWindows();
    // An entry whose window was deleted reads as null and matches nothing, even if a new object
    // gets the same address.
    return window
        && std::any_of(going.cbegin(), going.cend(),
            [window](const QPointer<QObject>& entry) { return entry.data() == window; });
}

void AddGoing(QObject& window)
{
    if (!IsGoing(&window))
        GoingWindows().append(&window);
}

bool AnyGoing()
{
    // Windows deleted since they were marked are dropped here.
    QList<QPointer<QObject>>& going = GoingWindows();
    going.removeIf([](const QPointer<QObject>& entry) { return entry.isNull(); });
    return !going.isEmpty();
}

QList<QPointer<QObject>> TakeGoing()
{
    // The list is empty before the caller deletes anything.
    return std::exchange(GoingWindows(), {});
}

} // namespace alv
