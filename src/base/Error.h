#pragma once

#include <QString>

namespace alv {

// A trapped error: the number and description a message box reports.
struct Error {
    int number = 0;
    QString description;

    bool operator==(const Error&) const = default;
};

} // namespace alv
