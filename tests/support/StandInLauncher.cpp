#include "support/StandInLauncher.h"

#include <QFile>

namespace alv::test {

namespace {

QString ArgumentsFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("arguments"));
}

} // namespace

StandInLauncher::StandInLauncher(const QByteArray& body) : mPathBefore(qgetenv("PATH"))
{
    QFile script(mDir.filePath(QStringLiteral("xdg-open")));
    if (script.open(QIODevice::WriteOnly)) {
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                     + QFile::encodeName(ArgumentsFile(mDir)) + "'\n" + body + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(mDir.path()) + ':' + mPathBefore);
}

StandInLauncher::~StandInLauncher()
{
    qputenv("PATH", mPathBefore);
}

QStringList StandInLauncher::Arguments() const
{
    QFile file(ArgumentsFile(mDir));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    arguments.removeLast(); // after the last line's end
    return arguments;
}

} // namespace alv::test
