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

// The desktop's launcher, xdg-open, given the address (or a file's path) as its
// one argument, never through a shell. It is started and left to run: the
// launchers of full desktops hand over and end at once, while on a bare one
// xdg-open runs the browser or player itself until it is closed, so its exit
// status and its words on the error output come when it ends, to the
// caller's `failed`. A launcher still running when this program ends is left
// running. Without xdg-open it fails at once, never through QDesktopServices,
// which may wait many seconds on other services while no window answers.
class QtDesktop : public IDesktop {
public:
    DesktopOpen OpenUrl(const QUrl& url, const DesktopFailed& failed) override;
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
