#pragma once

// The desktop's accessibility bridge for the benches, as a screen reader
// meets it: Qt's AT-SPI bridge on a virtual display with a session bus of its
// own (xvfb-run, dbus-run-session and dbus-send from PATH), and a stand-in
// screen reader behind it. Qt's QAccessible::setActive() cannot stand in: it
// leaves isActive() false, and no platform bridge means no events.

#include <QString>
#include <QStringList>

namespace alv::bench {

// The program and arguments that run a command on a virtual display with a
// session bus (the command follows them); empty when the tools are missing.
QStringList DesktopSessionLauncher();

enum class Bridge { Off, AtSpi, Reader };

// In a process started through DesktopSessionLauncher on the xcb platform
// with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1: waits for the bridge and, for
// Reader, installs the stand-in reader, which names the object of every event
// and reads each row added to a list. Says which bridge is on; empty when it
// did not come up.
QString SwitchBridgeOn(Bridge bridge);

} // namespace alv::bench
