#include "platform/ui/NestedWait.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace alv {

namespace {

int sWaits = 0;
NestedWait::Watcher sWatcher;

QList<QPointer<QObject>>& GoingWindows()
{
    static QList<QPointer<QObject>> going;
    return going;
}

} // namespace

NestedWait::NestedWait()
{
    if (sWaits++ == 0 && sWatcher.firstBegan)
        sWatcher.firstBegan();
}

NestedWait::~NestedWait()
{
    if (--sWaits == 0 && sWatcher.lastEnded)
        sWatcher.lastEnded();
}

bool NestedWait::Running()
{
    return sWaits > 0;
}

void NestedWait::SetWatcher(Watcher watcher)
{
    sWatcher = watcher;
}

void ProcessEventsHeld(QEventLoop::ProcessEventsFlags flags)
{
    const NestedWait wait;
    QCoreApplication::processEvents(flags);
}

bool IsGoing(const QObject* window)
{
    const QList<QPointer<QObject>>& going = GoingWindows();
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
    return std::exchange(GoingWindows(), {});
}

} // namespace alv
