#include "platform/ui/LeaveChecks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace alv {

namespace {

// Drops the rest of the click whose press is being delivered: its press took
// the focus from a box that refused to be left, so the control pressed must
// not act. Gone after that click's release, at the next press, or when no
// press follows before the event loop runs again.
class ClickDropper : public QObject {
public:
    explicit ClickDropper(QObject* parent) : QObject(parent)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (!mPressed)
                Finish();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (mPressed) { // a new click: its release never came
                Finish();
                return false;
            }
            mPressed = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (!mPressed)
                return false;
            Finish();
            return true;
        default:
            return false;
        }
    }

private:
    void Finish()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    bool mPressed = false;
};

} // namespace

void DropClickInProgress(QObject* parent)
{
    new ClickDropper(parent);
}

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

void LeaveChecks::Guard(QWidget* control)
{
    mGuarded.insert(control);
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this, control] { mGuarded.remove(control); });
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
    switch (event->type()) {
    case QEvent::FocusOut: {
        auto* box = static_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move of the focus inside the window checks the box.
        if (mChecks.contains(box) && box->isVisible() && reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason && !Run(box) && reason == Qt::MouseFocusReason)
            DropClickInProgress(this);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        if (mGuarded.contains(watched) && !CheckFocused())
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace alv
