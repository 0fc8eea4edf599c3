#pragma once

#include <QUrl>

namespace alv {

// Opens files, folders and addresses with the program the desktop associates with them.
class IDesktop {
public:
    virtual ~IDesktop() = default;
    virtual bool OpenUrl(const QUrl& url) = 0;
};

} // namespace alv
