#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

namespace alv::test {

// An xdg-open of the test's own, first on PATH while it lives. It writes the
// arguments it is given, one a line, to a file of its folder and then runs
// `body` (lines of /bin/sh, such as "echo no >&2; exit 3").
class StandInLauncher {
public:
    explicit StandInLauncher(const QByteArray& body);
    ~StandInLauncher();
    StandInLauncher(const StandInLauncher&) = delete;
    StandInLauncher& operator=(const StandInLauncher&) = delete;

    // The arguments of its last run.
    QStringList Arguments() const;
    // Whether its last run has ended and its exit status has been taken: a
    // QProcess that ran it has then seen it finish.
    bool Ended() const;
    QString Folder() const { return mDir.path(); }

private:
    QTemporaryDir mDir;
    QByteArray mPathBefore;
};

} // namespace alv::test
