#pragma once

#include <QStringList>

namespace alv {
struct DiscNodes;
}

namespace alv::test {

// The nodes a save names, one line each in the order they are added:
// "artist 7 <text>", "album 40 under 7 <title>", "track 3 of 40 <title>".
QStringList Lines(const DiscNodes& added);

} // namespace alv::test
