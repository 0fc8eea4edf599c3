#include "platform/ui/WindowFrame.h"

#include <QEvent>
#include <QLayout>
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
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

} // namespace alv
