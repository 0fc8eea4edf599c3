#include "platform/ui/ModalRun.h"

#include <QEvent>
#include <QHash>
#include <QWidget>

namespace alv {

namespace {

// The runs that hold one window, and whether it was asked to go meanwhile.
// A child of the window, so it goes with it.
class UnloadHold : public QObject {
public:
    explicit UnloadHold(QWidget& window) : QObject(&window), mWindow(window)
    {
        Holds().insert(&window, this);
        window.installEventFilter(this);
    }
    ~UnloadHold() override { Holds().remove(&mWindow); }

    static UnloadHold* Of(const QWidget* window) { return Holds().value(window); }

    int runs = 0;
    bool going = false;

protected:
    // A deleteLater() of the held window (WA_DeleteOnClose's too) waits for the runs to end.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &mWindow || event->type() != QEvent::DeferredDelete)
            return false;
        going = true;
        return true;
    }

private:
    static QHash<const QWidget*, UnloadHold*>& Holds()
    {
        static QHash<const QWidget*, UnloadHold*> holds;
        return holds;
    }

    QWidget& mWindow;
};

} // namespace

ModalRun::ModalRun(QWidget* owner)
{
    for (QWidget* widget = owner; widget; widget = widget->parentWidget()) {
        UnloadHold* hold = UnloadHold::Of(widget);
        if (!hold)
            hold = new UnloadHold(*widget);
        ++hold->runs;
        mHeld.append(widget);
    }
}

ModalRun::~ModalRun()
{
    for (const QPointer<QWidget>& widget : std::as_const(mHeld)) {
        if (!widget)
            continue;
        UnloadHold* hold = UnloadHold::Of(widget);
        if (!hold || --hold->runs > 0)
            continue;
        const bool going = hold->going;
        delete hold;
        // Not deleted here: the caller of the run may be a handler of this very
        // window. It goes once that caller is back in its event loop.
        if (going)
            widget->deleteLater();
    }
}

void DeleteWhenIdle(QWidget* window)
{
    if (!window)
        return;
    if (UnloadHold* hold = UnloadHold::Of(window)) {
        hold->going = true;
        window->hide();
        return;
    }
    delete window;
}

bool IsGoing(const QWidget* window)
{
    const UnloadHold* hold = UnloadHold::Of(window);
    return hold && hold->going;
}

int ExecHoldingOwner(QDialog& dialog)
{
    const QPointer<QDialog> guard(&dialog);
    const ModalRun run(dialog.parentWidget());
    const int result = dialog.exec();
    return guard ? result : QDialog::Rejected;
}

} // namespace alv
