#include "platform/ui/SystemSeams.h"

#include "support/StandInLauncher.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace alv;
using namespace alv::test;

namespace {

// Run as `tst_Desktop <this> <address>`, the program opens the address and ends at once.
constexpr char kOpenAndEnd[] = "--open-and-end";

// What reached a caller's `failed`, kept apart from the test's stack: it
// may come after the test has ended.
struct Failures {
    std::shared_ptr<QStringList> said = std::make_shared<QStringList>();

    DesktopFailed Catcher() const
    {
        return [said = said](const QString& failure) { said->append(failure); };
    }
};

// Stands in for whatever Qt's desktop services would have run.
class UrlHandler : public QObject {
    Q_OBJECT

public:
    QList<QUrl> asked;
    Q_INVOKABLE void Open(const QUrl& url) { asked.append(url); }
};

} // namespace

// Opening with the desktop's launcher: the call returns at once, and the
// launcher's exit status and its words decide when it ends.
class tst_Desktop : public QObject {
    Q_OBJECT

private slots:
    void launcherDecidesWhenItEnds_data();
    void launcherDecidesWhenItEnds();
    void callReturnsWhileTheLauncherRuns();
    void launcherOutlivesTheProgram();
    void noLauncherIsAFailureAtOnce_data();
    void noLauncherIsAFailureAtOnce();
};

void tst_Desktop::launcherDecidesWhenItEnds_data()
{
    QTest::addColumn<QByteArray>("launcher");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("failure"); // "": none comes

    const QUrl page(QStringLiteral("https://gnudb.org/search?q=a%20b&c=d;e"));
    const QString pageText = page.toString(QUrl::FullyEncoded);
    QTest::newRow("no browser set") << QByteArray("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3")
                                    << page << pageText
                                    << "xdg-open: no method available for opening '" + pageText + "'";
    QTest::newRow("action failed, nothing said") << QByteArray("exit 4") << page << pageText
                                                 << "xdg-open ended with exit status 4.";
    QTest::newRow("ended by a signal") << QByteArray("kill -KILL $$") << page << pageText
                                       << "xdg-open ended abnormally.";
    QTest::newRow("opened") << QByteArray("echo chatter >&2\nexit 0") << page << pageText << "";
    // Its last words count: a browser it ran may have said much before.
    QTest::newRow("last words of many")
        << QByteArray("i=0; while [ $i -lt 400 ]; do echo \"browser chatter $i\" >&2; i=$((i+1)); done\n"
                      "echo 'xdg-open: the browser failed' >&2\nexit 4")
        << page << pageText << "...";
    // A file goes as its path, one argument however it is spelt.
    const QString file = QStringLiteral("/music/it's \"here\" $HOME; rm -f x.m3u");
    QTest::newRow("file opened") << QByteArray("exit 0") << QUrl::fromLocalFile(file) << file << "";
    QTest::newRow("file not opened") << QByteArray("exit 2") << QUrl::fromLocalFile(file) << file
                                     << "xdg-open ended with exit status 2.";
}

void tst_Desktop::launcherDecidesWhenItEnds()
{
    QFETCH(QByteArray, launcher);
    QFETCH(QUrl, url);
    QFETCH(QString, argument);
    QFETCH(QString, failure);
    StandInLauncher standIn(launcher);
    Failures failures;

    const DesktopOpen open = QtDesktop().OpenUrl(url, failures.Catcher());
    QVERIFY(open.opened);
    QVERIFY(open.failure.isEmpty());
    if (failure.isEmpty()) {
        // Once its exit status is taken, what comes of it is at most a
        // posted event away.
        QTRY_VERIFY_WITH_TIMEOUT(standIn.Ended(), 10000);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(*failures.said, QStringList());
    } else if (failure == QLatin1String("...")) {
        QTRY_COMPARE_WITH_TIMEOUT(failures.said->size(), 1, 10000);
        const QString said = failures.said->first();
        QVERIFY2(said.startsWith(QLatin1String("...")) && said.endsWith(QLatin1String("xdg-open: the browser failed")),
                 qPrintable(said));
        QCOMPARE(said.size(), 503);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(*failures.said, QStringList { failure }, 10000);
    }
    QCOMPARE(standIn.Arguments(), QStringList { argument });
}

void tst_Desktop::callReturnsWhileTheLauncherRuns()
{
    // On a bare desktop the launcher runs the browser itself until it is
    // closed: here until the test makes a file, and then it fails.
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go"));
    StandInLauncher standIn("i=0; while [ ! -e '" + QFile::encodeName(go)
                            + "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                              "echo 'xdg-open: the browser failed' >&2\nexit 4");
    bool otherEventRan = false;
    QTimer::singleShot(0, [&otherEventRan] { otherEventRan = true; });
    Failures failures;

    const DesktopOpen open = QtDesktop().OpenUrl(QUrl(QStringLiteral("https://gnudb.org/")), failures.Catcher());
    // Nothing else ran meanwhile: no event loop ran inside the call.
    QVERIFY(!otherEventRan);
    QVERIFY(open.opened);
    QVERIFY(!standIn.Ended());
    QVERIFY(failures.said->isEmpty());

    QFile(go).open(QIODevice::WriteOnly);
    QTRY_COMPARE_WITH_TIMEOUT(*failures.said, QStringList { QStringLiteral("xdg-open: the browser failed") }, 10000);
    QVERIFY(otherEventRan);
}

void tst_Desktop::launcherOutlivesTheProgram()
{
    // The program ends while the launcher (and the browser it runs) goes on.
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("still-ran"));
    const QString go = dir.filePath(QStringLiteral("go"));
    StandInLauncher standIn("i=0; while [ ! -e '" + QFile::encodeName(go)
                            + "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                              "echo ran > '" + QFile::encodeName(mark) + "'\nexit 3");
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(),
                  { QString::fromLatin1(kOpenAndEnd), QStringLiteral("https://gnudb.org/") });
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!standIn.Ended());
    const QByteArray said = program.readAllStandardError();
    QVERIFY2(!said.contains("Destroyed while process"), said.constData());
    // It was not killed.
    QFile(go).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
}

void tst_Desktop::noLauncherIsAFailureAtOnce_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("address") << QUrl(QStringLiteral("https://gnudb.org/"));
    QTest::newRow("file") << QUrl::fromLocalFile(QStringLiteral("/opt/albumvault/HelpALV.htm"));
}

void tst_Desktop::noLauncherIsAFailureAtOnce()
{
    QFETCH(QUrl, url);
    // Qt's desktop services would wait on other services with the window
    // frozen: a handler of their own shows whether they were asked.
    UrlHandler handler;
    QDesktopServices::setUrlHandler(url.scheme(), &handler, "Open");
    const auto unset = qScopeGuard([&url] { QDesktopServices::unsetUrlHandler(url.scheme()); });
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    bool otherEventRan = false;
    QTimer::singleShot(0, [&otherEventRan] { otherEventRan = true; });
    Failures failures;

    const DesktopOpen open = QtDesktop().OpenUrl(url, failures.Catcher());
    qputenv("PATH", path);
    QVERIFY(!otherEventRan);
    QCOMPARE(handler.asked, QList<QUrl>());
    QVERIFY(!open.opened);
    QCOMPARE(open.failure, QStringLiteral("No program to open it was found: xdg-open is not installed."));
    QTRY_VERIFY(otherEventRan);
    QVERIFY(failures.said->isEmpty());
}

int main(int argc, char* argv[])
{
    // A GUI application, as the program is: Qt's desktop services answer only there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kOpenAndEnd) == 0)
        return QtDesktop().OpenUrl(QUrl(QString::fromLocal8Bit(argv[2])), {}).opened ? 0 : 1;
    tst_Desktop test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Desktop.moc"
