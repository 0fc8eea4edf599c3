#include "platform/ui/LeaveChecks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace alv {

LeaveChecks::LeaveChecks(QObject* parent)
    : QObject(parent)
{
}

void LeaveChecks::Add(QWidget* box, std::function<bool()> check)
{
    mChecks.insert(box, std::move(check));
    box->installEventFilter(this);
    connect(box, &QObject::destroyed, this, [this, box] { mChecks.remove(box); });
}

bool LeaveChecks::CheckFocused()
{
    QWidget* focused = QApplication::focusWidget();
    // A combo box's line edit has the focus on the box's behalf.
    while (focused && !mChecks.contains(focused))
        focused = focused->isWindow() ? nullptr : focused->parentWidget();
    return !focused || Run(focused);
}

bool LeaveChecks::Run(QWidget* box)
{
    if (mChecking)
        return true;
    mChecking = true;
    const bool passed = mChecks.value(box)();
    mChecking = false;
    if (!passed) {
        QPointer<QWidget> guard(box);
        // After the event that moved the focus away has been handled.
        QTimer::singleShot(0, box, [guard] {
            if (guard)
                guard->setFocus(Qt::OtherFocusReason);
        });
        box->setFocus(Qt::OtherFocusReason);
    }
    return passed;
}

bool LeaveChecks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        auto* box = static_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move of the focus inside the window checks the box.
        if (mChecks.contains(box) && box->isVisible() && reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason)
            Run(box);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace alv
