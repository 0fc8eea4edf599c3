#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace alv {

// What became of handing something to the desktop: taken, or why not, in the
// launcher's own words where it gave some.
struct DesktopOpen {
    bool opened = false;
    QString failure;

    explicit operator bool() const { return opened; }
};

// Told why the desktop's launcher failed after it had taken something. It is
// called from the event loop, maybe long after the call that handed it over
// and after the window that asked has gone, so it should hold values only.
using DesktopFailed = std::function<void(const QString& failure)>;

// Opens files, folders and addresses with the program the desktop associates with them.
class IDesktop {
public:
    virtual ~IDesktop() = default;
    // Returns at once, without running the event loop: whether the launcher
    // took it, or why not. A launcher that took it and then ends in failure
    // says so through `failed` (when given).
    virtual DesktopOpen OpenUrl(const QUrl& url, const DesktopFailed& failed) = 0;
};

} // namespace alv
