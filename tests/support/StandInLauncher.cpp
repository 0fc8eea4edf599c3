#include "support/StandInLauncher.h"

#include <QFile>

#include <cerrno>

#include <signal.h>

namespace alv::test {

namespace {

QString ArgumentsFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("arguments"));
}

QString PidFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("pid"));
}

} // namespace

StandInLauncher::StandInLauncher(const QByteArray& body) : mPathBefore(qgetenv("PATH"))
{
    QFile script(mDir.filePath(QStringLiteral("xdg-open")));
    if (script.open(QIODevice::WriteOnly)) {
        script.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(PidFile(mDir)) + "'\n"
                     + "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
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

bool StandInLauncher::Ended() const
{
    QFile file(PidFile(mDir));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const pid_t pid = file.readAll().trimmed().toInt(&ok);
    // An ended child stays until its parent has taken its exit status.
    return ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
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
