#include "platform/ui/SystemSeams.h"

#include "support/StandInLauncher.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;
using namespace alv::test;

// Opening with the desktop's launcher: its exit status and its words decide.
class tst_Desktop : public QObject {
    Q_OBJECT

private slots:
    void launcherDecides_data();
    void launcherDecides();
    void launcherStillRunningHasOpened();
    void noLauncherIsAFailure();
};

void tst_Desktop::launcherDecides_data()
{
    QTest::addColumn<QByteArray>("launcher");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("failure");

    const QUrl page(QStringLiteral("https://gnudb.org/search?q=a%20b&c=d;e"));
    const QString pageText = page.toString(QUrl::FullyEncoded);
    QTest::newRow("no browser set") << QByteArray("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3")
                                    << page << pageText << false
                                    << "xdg-open: no method available for opening '" + pageText + "'";
    QTest::newRow("action failed, nothing said") << QByteArray("exit 4") << page << pageText << false
                                                 << "xdg-open ended with exit status 4.";
    QTest::newRow("ended by a signal") << QByteArray("kill -KILL $$") << page << pageText << false
                                       << "xdg-open ended abnormally.";
    QTest::newRow("opened") << QByteArray("echo chatter >&2\nexit 0") << page << pageText << true << "";
    // A file goes as its path, one argument however it is spelt.
    const QString file = QStringLiteral("/music/it's \"here\" $HOME; rm -f x.m3u");
    QTest::newRow("file opened") << QByteArray("exit 0") << QUrl::fromLocalFile(file) << file << true << "";
    QTest::newRow("file not opened") << QByteArray("exit 2") << QUrl::fromLocalFile(file) << file << false
                                     << "xdg-open ended with exit status 2.";
}

void tst_Desktop::launcherDecides()
{
    QFETCH(QByteArray, launcher);
    QFETCH(QUrl, url);
    QFETCH(QString, argument);
    QFETCH(bool, opened);
    QFETCH(QString, failure);
    StandInLauncher standIn(launcher);

    QtDesktop desktop;
    const DesktopOpen open = desktop.OpenUrl(url);
    QCOMPARE(open.opened, opened);
    QCOMPARE(open.failure, failure);
    QCOMPARE(standIn.Arguments(), QStringList { argument });
}

void tst_Desktop::launcherStillRunningHasOpened()
{
    // On a bare desktop the launcher runs the browser itself until it is closed.
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("still-ran"));
    StandInLauncher standIn("sleep 1\necho ran > '" + QFile::encodeName(mark) + "'\nexit 3");
    QtDesktop desktop(100);
    const DesktopOpen open = desktop.OpenUrl(QUrl(QStringLiteral("https://gnudb.org/")));
    QVERIFY(open.opened);
    QVERIFY(open.failure.isEmpty());
    // It is left to run on, not killed.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(mark) && !deadline.hasExpired())
        QTest::qWait(50);
    QVERIFY(QFile::exists(mark));
}

void tst_Desktop::noLauncherIsAFailure()
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    const DesktopOpen open = QtDesktop().OpenUrl(QUrl(QStringLiteral("https://gnudb.org/")));
    qputenv("PATH", path);
    QVERIFY(!open.opened);
    QCOMPARE(open.failure, QStringLiteral("No program to open it was found: xdg-open is not installed."));
}

QTEST_GUILESS_MAIN(tst_Desktop)
#include "tst_Desktop.moc"
