#pragma once

#include <QByteArray>
#include <QString>

namespace alv::test {

// Isolates settings and standard folders from the user's and from other test
// programs running at the same time (call in initTestCase, before any QSettings).
void UseTestEnvironment();

// A file in tests/fixtures/.
QString FixturePath(const QString& name);

// The build folder, where the program's data files are copied.
QString DataPath(const QString& name);

// Sets the local time zone (TZ, e.g. "Europe/Berlin") while it lives and puts
// back the one before; an empty name leaves the zone alone.
class LocalTimeZone {
public:
    explicit LocalTimeZone(const QByteArray& zone);
    ~LocalTimeZone();
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
    bool mSet;
    bool mHadZone;
    QByteArray mZoneBefore;
};

} // namespace alv::test
