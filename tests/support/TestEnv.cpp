#include "support/TestEnv.h"

#include "common/ProgramInfo.h"
#include "platform/ui/Message.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ctime>

namespace alv::test {

void UseTestEnvironment()
{
    // Test mode puts settings and data under $HOME/.qttest, which every test
    // program would share; a home of its own keeps parallel runs apart.
    static QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick, LLC"));
    QCoreApplication::setApplicationName(QStringLiteral("Albumvault"));
    gAppName = QStringLiteral("Albumvault");
    SetMessageProductName(gAppName);
}

QString FixturePath(const QString& name)
{
    return QDir(qEnvironmentVariable("ALV_FIXTURES")).filePath(name);
}

QString DataPath(const QString& name)
{
    return QDir(qEnvironmentVariable("ALV_DATA")).filePath(name);
}

LocalTimeZone::LocalTimeZone(const QByteArray& zone)
    : mSet(!zone.isEmpty()), mHadZone(qEnvironmentVariableIsSet("TZ")), mZoneBefore(qgetenv("TZ"))
{
    if (!mSet)
        return;
    qputenv("TZ", zone);
    tzset();
}

LocalTimeZone::~LocalTimeZone()
{
    if (!mSet)
        return;
    if (mHadZone)
        qputenv("TZ", mZoneBefore);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace alv::test
