#pragma once

#include "platform/ui/IClipboard.h"
#include "platform/ui/IClock.h"
#include "platform/ui/IDesktop.h"

#include <QElapsedTimer>

namespace alv {

class SystemClock : public IClock {
public:
    SystemClock();
    QDateTime Now() const override;
    qint64 ElapsedMs() const override;
    void Sleep(qint64 ms) override;

private:
    QElapsedTimer mTimer;
};

// QDesktopServices; needs a running QGuiApplication.
class QtDesktop : public IDesktop {
public:
    bool OpenUrl(const QUrl& url) override;
};

// The system clipboard; needs a running QGuiApplication.
class QtClipboard : public IClipboard {
public:
    void Clear() override;
    void SetText(const QString& text) override;
    QString Text() const override;
    void SetImage(const QImage& image) override;
    QImage Image() const override;
};

} // namespace alv
