#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace alv::bench {

// Calls `painted` once, after the first paint of a widget for which `wanted`
// holds, once that paint is through.
class PaintWatch : public QObject {
public:
    PaintWatch(std::function<bool(QWidget*)> wanted, std::function<void()> painted)
        : mWanted(std::move(wanted)), mPainted(std::move(painted))
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !mSeen && watched->isWidgetType()
            && mWanted(static_cast<QWidget*>(watched))) {
            mSeen = true;
            // Posted, so that it runs once this paint and its flush are done.
            QTimer::singleShot(0, this, [this] { mPainted(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QWidget*)> mWanted;
    std::function<void()> mPainted;
    bool mSeen = false;
};

} // namespace alv::bench
