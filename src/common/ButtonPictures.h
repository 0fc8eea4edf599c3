#pragma once

#include <QIcon>
#include <QString>

namespace alv {

// The pictures above the main window's button captions, drawn in code so they
// stay sharp at any size. Named by the picture ("details", "autoinput",
// "play", "resort", "addalbum", "addartist", "catalog", "delete", "collapse",
// "close", and the track commands' "addtrack", "movetracks", "print"); an
// unknown name gives a null icon.
QIcon ButtonPicture(const QString& name);

} // namespace alv
