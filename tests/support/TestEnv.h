#pragma once

#include <QString>

namespace alv::test {

// Isolates settings and standard folders from the user's and from other test
// programs running at the same time (call in initTestCase, before any QSettings).
void UseTestEnvironment();

// A file in tests/fixtures/.
QString FixturePath(const QString& name);

// The build folder, where the program's data files are copied.
QString DataPath(const QString& name);

} // namespace alv::test
