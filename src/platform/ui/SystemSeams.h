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
// one argument, never through a shell. Its exit status and its words on the
// error output are waited for up to `waitMs`, the event loop running meanwhile
// for everything but the user's input: the launchers of full desktops hand over
// and end at once, while on a bare one xdg-open runs the browser or player
// itself until it is closed, so a launcher still running then has opened it
// and is left to run on, past this program's end too. Without xdg-open,
// QDesktopServices tries the browsers it knows of.
class QtDesktop : public IDesktop {
public:
    static constexpr int kWaitMs = 3000;

    explicit QtDesktop(int waitMs = kWaitMs);
    DesktopOpen OpenUrl(const QUrl& url) override;

private:
    int mWaitMs;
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
