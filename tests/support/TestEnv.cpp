#include "support/TestEnv.h"

#include "app/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace alv::test {

void UseTestEnvironment()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick, LLC"));
    QCoreApplication::setApplicationName(QStringLiteral("Albumvault"));
    gAppName = QStringLiteral("Albumvault");
}

QString FixturePath(const QString& name)
{
    return QDir(qEnvironmentVariable("ALV_FIXTURES")).filePath(name);
}

QString DataPath(const QString& name)
{
    return QDir(qEnvironmentVariable("ALV_DATA")).filePath(name);
}

} // namespace alv::test
