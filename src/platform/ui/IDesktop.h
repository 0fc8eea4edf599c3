#pragma once

#include <QString>
#include <QUrl>

namespace alv {

// What became of handing something to the desktop: taken, or why not, in the
// launcher's own words where it gave some.
struct DesktopOpen {
    bool opened = false;
    QString failure;

    explicit operator bool() const { return opened; }
};

// Opens files, folders and addresses with the program the desktop associates with them.
class IDesktop {
public:
    virtual ~IDesktop() = default;
    virtual DesktopOpen OpenUrl(const QUrl& url) = 0;
};

} // namespace alv
