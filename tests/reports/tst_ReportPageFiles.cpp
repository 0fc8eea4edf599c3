#include "reports/ReportPageFiles.h"

#include "reports/ReportEngine.h"

#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace alv;
using Stage = PageSaveStage;

namespace {

// The status a save ended at a step exits with.
constexpr int kEnded = 77;

// Which save the pages are: the earlier one, the interrupted one, or (just
// after a crash while its pages are moved) pages of both.
enum class Pages { Earlier, New, Either };

// What is in the way of a save's private folder.
enum class Planted { Folder, File, Link, Foreign, LinkedNew, LinkedOld, ForeignNew, LinkedRecord };

const char* StageName(Stage stage)
{
    switch (stage) {
    case Stage::Recover:
        return "recover";
    case Stage::Prepare:
        return "prepare";
    case Stage::Link:
        return "link";
    case Stage::Commit:
        return "commit";
    case Stage::Replace:
        return "replace";
    case Stage::Undo:
        return "undo";
    case Stage::Finish:
        return "finish";
    }
    return "?";
}

// A scratch folder in memory where there is one: each save flushes its
// files and folders to disk, which is slow on a disk and not what is tested.
std::unique_ptr<QTemporaryDir> Scratch()
{
    const QString memory = QStringLiteral("/dev/shm");
    if (QFileInfo(memory).isDir() && QFileInfo(memory).isWritable())
        return std::make_unique<QTemporaryDir>(memory + QStringLiteral("/tst_ReportPageFiles-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}

// Each page holds its save's title, its number and the count.
std::optional<Error> Save(const QString& path, const QString& title, int count,
    const std::function<bool(int done, int total)>& progress = {})
{
    return SavePageFiles(
        path, count,
        [&](int index, QIODevice& file) {
            const QByteArray text = QStringLiteral("%1 %2/%3").arg(title).arg(index + 1).arg(count).toUtf8();
            return file.write(text) == text.size();
        },
        [](int number, QByteArrayView start) {
            // "title n/m" of page n: m.
            const QList<QByteArray> parts = start.toByteArray().split(' ');
            const QList<QByteArray> place = parts.size() == 2 ? parts.at(1).split('/') : QList<QByteArray>();
            return place.size() == 2 && place.at(0).toInt() == number ? place.at(1).toInt() : 0;
        },
        progress);
}

// What `count` pages of `title` under pages.htm are: "name=content" a file.
QStringList Whole(const QString& title, int count)
{
    QStringList files;
    for (int number = 1; number <= count; ++number)
        files.append(QFileInfo(PageFileName(QStringLiteral("pages.htm"), number)).fileName()
            + QLatin1Char('=') + QStringLiteral("%1 %2/%3").arg(title).arg(number).arg(count));
    files.sort();
    return files;
}

// Every file and folder under `folder`, hidden ones too, as Whole() gives
// them; a FIFO as "name=|".
QStringList Shown(const QString& folder, bool hidden = true)
{
    QStringList files;
    QDirIterator it(folder,
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | (hidden ? QDir::Hidden : QDir::Filters()),
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = QDir(folder).relativeFilePath(it.filePath());
        struct stat status { };
        if (::lstat(QFile::encodeName(it.filePath()).constData(), &status) == 0 && S_ISFIFO(status.st_mode))
            files.append(name + QStringLiteral("=|")); // never opened: that would wait for a writer
        else
            files.append(it.fileInfo().isDir()
                    ? name + QLatin1Char('/')
                    : name + QLatin1Char('=') + QString::fromUtf8(test::Bytes(it.filePath())));
    }
    files.sort();
    return files;
}

// Runs a save in a child process, so that ending it at step `endAt` is a
// real crash: nothing of it runs any more, no cleanup either. Returns the
// child's exit status: kEnded, or 0 or 1 when it succeeded or failed.
int SaveInChild(const QString& path, const QString& title, int count, int failAt, int endAt)
{
    const pid_t child = fork();
    if (child == 0) {
        SetPageSaveStepHook([failAt, endAt](Stage, int step) {
            if (step == endAt)
                _exit(kEnded);
            return step != failAt;
        });
        _exit(Save(path, title, count) ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The stages of the steps of a save of `next` pages over one of `earlier`,
// failing at `failAt` (none: -1). With `endAt`, a first save of those
// `next` pages is ended there, and the stages are those of the save after it
// up to its first step past recovering.
QList<Stage> StepsOf(int earlier, int next, int failAt = -1, int endAt = -1)
{
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    QTemporaryDir& dir = *scratch;
    const QString path = dir.filePath(QStringLiteral("pages.htm"));
    if (Save(path, QStringLiteral("A"), earlier))
        return {};
    if (endAt >= 0 && SaveInChild(path, QStringLiteral("B"), next, -1, endAt) != kEnded)
        return {};
    QList<Stage> stages;
    SetPageSaveStepHook([&](Stage stage, int step) {
        stages.append(stage);
        return step != failAt && (endAt < 0 || stage == Stage::Recover);
    });
    (void)Save(path, QString::fromLatin1(endAt < 0 ? "B" : "C"), next);
    SetPageSaveStepHook({});
    return stages;
}

} // namespace

Q_DECLARE_METATYPE(Pages)
Q_DECLARE_METATYPE(Planted)

class tst_ReportPageFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void cleanup() { SetPageSaveStepHook({}); }
    void interruptedSave_data();
    void interruptedSave();
    void interruptedRecovery_data();
    void interruptedRecovery();
    void inTheWay_data();
    void inTheWay();
    void badRecord_data();
    void badRecord();
    void oneSaveIntoAFolderAtATime();
    void answersWhileThePagesMove();
    void privateFolderGoesAfterTheSave();
    void startBesideARunStillRemovingItsFolder();
    void stoppedWhileFlushing_data();
    void stoppedWhileFlushing();
    void stoppedFlushGoesOnBesideTheWindows();
    void furtherPagesOnlyOfTheEarlierSave_data();
    void furtherPagesOnlyOfTheEarlierSave();

private:
    // The next save, stopped by a failure right after it recovered what an
    // interrupted one left: the pages are then one save, whole, and nothing else.
    void CheckRecovered(const QString& dir, const QStringList& whole);
};

void tst_ReportPageFiles::CheckRecovered(const QString& dir, const QStringList& whole)
{
    SetPageSaveStepHook([](Stage stage, int) { return stage == Stage::Recover; });
    QVERIFY(Save(QDir(dir).filePath(QStringLiteral("pages.htm")), QStringLiteral("C"), 2));
    SetPageSaveStepHook({});
    QCOMPARE(Shown(dir), whole);
    // And a save after that has nothing left to mend.
    QVERIFY(!Save(QDir(dir).filePath(QStringLiteral("pages.htm")), QStringLiteral("D"), 2));
    QCOMPARE(Shown(dir), Whole(QStringLiteral("D"), 2));
}

void tst_ReportPageFiles::interruptedSave_data()
{
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("endAt");
    QTest::addColumn<bool>("failed"); // the save says it failed
    QTest::addColumn<Pages>("left"); // the pages right after it
    QTest::addColumn<Pages>("recovered"); // the pages once the next save has recovered

    // A new save shorter than the earlier one (its last page goes) and one longer.
    for (const auto& [shape, earlier, next] :
        { std::tuple { "shorter", 4, 3 }, std::tuple { "longer", 2, 3 } }) {
        const QList<Stage> steps = StepsOf(earlier, next);
        QVERIFY(steps.contains(Stage::Commit) && steps.contains(Stage::Finish));
        for (int step = 0; step < steps.size(); ++step) {
            const Stage stage = steps[step];
            const bool committed = stage > Stage::Commit;
            QTest::addRow("%s: crash at %d (%s)", shape, step, StageName(stage))
                << earlier << next << -1 << step << false
                << (!committed                      ? Pages::Earlier
                           : stage == Stage::Finish ? Pages::New
                                                    : Pages::Either)
                << (committed ? Pages::New : Pages::Earlier);
        }
        // A failure before the commit or while the pages move leaves the
        // earlier save; a link refused makes a copy; after the pages are in
        // place the save has succeeded.
        for (int step = 0; step < steps.size(); ++step) {
            const Stage stage = steps[step];
            const bool succeeds = stage == Stage::Link || stage == Stage::Finish;
            QTest::addRow("%s: failure at %d (%s)", shape, step, StageName(stage))
                << earlier << next << step << -1 << !succeeds << (succeeds ? Pages::New : Pages::Earlier)
                << (succeeds ? Pages::New : Pages::Earlier);
        }
        // A crash while the earlier pages are put back after a failure at
        // the last step of the move: until the record goes, the next save
        // completes the new one; after, the earlier one is whole.
        const int lastMove = int(steps.lastIndexOf(Stage::Replace));
        const QList<Stage> undo = StepsOf(earlier, next, lastMove);
        QVERIFY(undo.contains(Stage::Undo));
        for (int step = lastMove + 1; step < undo.size(); ++step) {
            const bool undoing = undo[step] == Stage::Undo;
            QTest::addRow("%s: failure at %d, crash at %d (%s)", shape, lastMove, step, StageName(undo[step]))
                << earlier << next << lastMove << step << false << (undoing ? Pages::Either : Pages::Earlier)
                << (undoing ? Pages::New : Pages::Earlier);
        }
    }
}

void tst_ReportPageFiles::interruptedSave()
{
    QFETCH(int, earlier);
    QFETCH(int, next);
    QFETCH(int, failAt);
    QFETCH(int, endAt);
    QFETCH(bool, failed);
    QFETCH(Pages, left);
    QFETCH(Pages, recovered);
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    QTemporaryDir& dir = *scratch;
    const QString path = dir.filePath(QStringLiteral("pages.htm"));
    QVERIFY(!Save(path, QStringLiteral("A"), earlier));
    const QStringList earlierPages = Whole(QStringLiteral("A"), earlier);
    const QStringList newPages = Whole(QStringLiteral("B"), next);

    QCOMPARE(SaveInChild(path, QStringLiteral("B"), next, failAt, endAt), endAt >= 0 ? kEnded : int(failed));

    // The files left: beside the pages only the private folder, and only
    // after a crash or a failure once the save was done.
    const QStringList pages = Shown(dir.path(), false);
    if (left == Pages::Either) {
        const QStringList any = earlierPages + newPages;
        for (const QString& page : pages)
            QVERIFY2(any.contains(page), qPrintable(page));
        // A page is replaced at once, never missing, but while an undo puts
        // an earlier one back.
        if (failAt < 0)
            QVERIFY(pages.size() >= std::min(earlier, next));
    } else {
        QCOMPARE(pages, left == Pages::Earlier ? earlierPages : newPages);
    }
    const QStringList hidden
        = QDir(dir.path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot);
    if (endAt < 0 && failed)
        QCOMPARE(hidden.size(), pages.size());
    else
        QVERIFY(hidden.size() <= pages.size() + 1);

    // The program's next start leaves one save, whole, and nothing else.
    const QStringList whole = recovered == Pages::Earlier ? earlierPages : newPages;
    if (hidden.size() > pages.size())
        QVERIFY(UnfinishedPageSaves().contains(path));
    QCOMPARE(RecoverPageSaves(), QList<Error>());
    QCOMPARE(Shown(dir.path()), whole);
    QVERIFY(!UnfinishedPageSaves().contains(path));
    CheckRecovered(dir.path(), whole);
}

void tst_ReportPageFiles::interruptedRecovery_data()
{
    QTest::addColumn<int>("endAt");
    QTest::addColumn<int>("recoveryEndAt");
    QTest::addColumn<Pages>("recovered");
    const QList<Stage> steps = StepsOf(4, 3);
    const int commit = int(steps.indexOf(Stage::Commit));
    // Ended before its commit, just after it, and with two pages moved (the
    // step after the record's flush and two moves).
    for (const int endAt : { commit, commit + 1, commit + 4 }) {
        const QList<Stage> recovery = StepsOf(4, 3, -1, endAt);
        QVERIFY(recovery.count(Stage::Recover) > 2);
        for (int step = 0; step < recovery.size() && recovery[step] == Stage::Recover; ++step)
            QTest::addRow("ended at %d, its recovery at %d", endAt, step)
                << endAt << step << (endAt > commit ? Pages::New : Pages::Earlier);
    }
}

void tst_ReportPageFiles::interruptedRecovery()
{
    QFETCH(int, endAt);
    QFETCH(int, recoveryEndAt);
    QFETCH(Pages, recovered);
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    QTemporaryDir& dir = *scratch;
    const QString path = dir.filePath(QStringLiteral("pages.htm"));
    QVERIFY(!Save(path, QStringLiteral("A"), 4));
    QCOMPARE(SaveInChild(path, QStringLiteral("B"), 3, -1, endAt), kEnded);
    QCOMPARE(SaveInChild(path, QStringLiteral("C"), 2, -1, recoveryEndAt), kEnded);
    CheckRecovered(dir.path(),
        recovered == Pages::Earlier ? Whole(QStringLiteral("A"), 4) : Whole(QStringLiteral("B"), 3));
}

void tst_ReportPageFiles::inTheWay_data()
{
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<QByteArray>("record"); // in a private folder of ours
    QTest::addColumn<QString>("reason"); // %1: the private folder
    const QString inTheWay = QStringLiteral("\"%1\" is in the way");
    const QString unreadable
        = QStringLiteral("the record of an interrupted save, \"%1/commit\", cannot be read");
    QTest::newRow("a file where the private folder goes") << Planted::File << QByteArray() << inTheWay;
    QTest::newRow("a link where the private folder goes") << Planted::Link << QByteArray() << inTheWay;
    QTest::newRow("a private folder of another user") << Planted::Foreign << QByteArray() << inTheWay;
    // Nothing is removed or moved through a link, nor in a folder of another user.
    QTest::newRow("its new folder a link")
        << Planted::LinkedNew << QByteArray() << "\"%1/new\" is in the way";
    QTest::newRow("its old folder a link")
        << Planted::LinkedOld << QByteArray() << "\"%1/old\" is in the way";
    QTest::newRow("a record, and its new folder a link")
        << Planted::LinkedNew << QByteArray("2 2") << "\"%1/new\" is in the way";
    QTest::newRow("its new folder of another user")
        << Planted::ForeignNew << QByteArray() << "\"%1/new\" is in the way";
    QTest::newRow("a record that cannot be opened") << Planted::LinkedRecord << QByteArray() << unreadable;
}

void tst_ReportPageFiles::inTheWay()
{
    QFETCH(Planted, planted);
    QFETCH(QByteArray, record);
    QFETCH(QString, reason);
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    QTemporaryDir& dir = *scratch;
    const QString path = dir.filePath(QStringLiteral("pages.htm"));
    QVERIFY(!Save(path, QStringLiteral("A"), 2));
    const QString work = PageSaveFolder(path);
    QCOMPARE(work, dir.filePath(QStringLiteral(".pages.htm.saving")));
    // Someone else's files, named as pages are.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    test::WriteBytes(elsewhere + QStringLiteral("/pages.htm"), "not mine");
    test::WriteBytes(elsewhere + QStringLiteral("/pages-2.htm"), "not mine either");
    const auto link = [&](const QString& at) { return QFile::link(elsewhere, at); };
    const auto giveAway
        = [](const QString& at) { return ::chown(QFile::encodeName(at).constData(), 65534, 65534) == 0; };
    if ((planted == Planted::Foreign || planted == Planted::ForeignNew) && ::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    switch (planted) {
    case Planted::File:
        test::WriteBytes(work, "mine");
        break;
    case Planted::Link:
        QVERIFY(link(work));
        break;
    case Planted::Foreign:
        QVERIFY(QDir().mkdir(work) && giveAway(work));
        break;
    default:
        QVERIFY(QDir().mkdir(work));
        if (!record.isEmpty())
            test::WriteBytes(work + QStringLiteral("/commit"), record);
        if (planted == Planted::LinkedNew)
            QVERIFY(link(work + QStringLiteral("/new")));
        if (planted == Planted::LinkedOld)
            QVERIFY(link(work + QStringLiteral("/old")));
        if (planted == Planted::LinkedRecord)
            QVERIFY(QFile::link(elsewhere + QStringLiteral("/pages.htm"), work + QStringLiteral("/commit")));
        if (planted == Planted::ForeignNew) {
            QVERIFY(QDir().mkdir(work + QStringLiteral("/new")));
            test::WriteBytes(work + QStringLiteral("/new/pages.htm"), "not mine");
            QVERIFY(giveAway(work + QStringLiteral("/new")));
        }
    }
    const QStringList before = Shown(dir.path());
    const std::optional<Error> error = Save(path, QStringLiteral("B"), 3);
    QVERIFY(error);
    QCOMPARE(error->description,
        QStringLiteral("The report cannot be saved as \"%1\": %2.").arg(path, reason.arg(work)));
    QCOMPARE(Shown(dir.path()), before);
}

void tst_ReportPageFiles::badRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("one number") << QByteArray("3");
    QTest::newRow("not numbers") << QByteArray("two three");
    QTest::newRow("fewer pages than new ones") << QByteArray("3 2");
    // Far more pages than there are files to move or remove.
    QTest::newRow("absurd counts") << QByteArray("1 2000000000");
    QTest::newRow("past the files") << QByteArray("1 400");
}

// A record no save wrote is taken for none: nothing is moved or removed by
// it, and what a save left in its private folder goes with it.
void tst_ReportPageFiles::badRecord()
{
    QFETCH(QByteArray, record);
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    QTemporaryDir& dir = *scratch;
    const QString path = dir.filePath(QStringLiteral("pages.htm"));
    QVERIFY(!Save(path, QStringLiteral("A"), 2));
    test::WriteBytes(dir.filePath(QStringLiteral("mine.txt")), "mine");
    const QStringList earlier = Shown(dir.path());
    const QString work = PageSaveFolder(path);
    QVERIFY(QDir().mkpath(work + QStringLiteral("/new")) && QDir().mkpath(work + QStringLiteral("/old")));
    test::WriteBytes(work + QStringLiteral("/commit"), record);
    test::WriteBytes(work + QStringLiteral("/new/pages.htm"), "stale");
    test::WriteBytes(work + QStringLiteral("/old/pages-3.htm"), "stale");
    // A save that fails once the folder is cleared leaves the earlier pages.
    SetPageSaveStepHook([](Stage stage, int) { return stage == Stage::Recover; });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("commit is not one a save writes")));
    QVERIFY(Save(path, QStringLiteral("B"), 3));
    SetPageSaveStepHook({});
    QCOMPARE(Shown(dir.path()), earlier);
    QVERIFY(!Save(path, QStringLiteral("B"), 3));
    QStringList saved = Whole(QStringLiteral("B"), 3) << QStringLiteral("mine.txt=mine");
    saved.sort();
    QCOMPARE(Shown(dir.path()), saved);
}

void tst_ReportPageFiles::oneSaveIntoAFolderAtATime()
{
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    QTemporaryDir& dir = *scratch;
    const QString path = dir.filePath(QStringLiteral("pages.htm"));
    QVERIFY(!Save(path, QStringLiteral("A"), 2));
    // Another program's save holds the folder.
    const int other = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX), 0);
    const std::optional<Error> error = Save(path, QStringLiteral("B"), 3);
    ::close(other);
    QVERIFY(error);
    QCOMPARE(error->description,
        QStringLiteral("The report cannot be saved as \"%1\": another save into its folder is under way.")
            .arg(path));
    QCOMPARE(Shown(dir.path()), Whole(QStringLiteral("A"), 2));
    QVERIFY(!Save(path, QStringLiteral("B"), 3));
    QCOMPARE(Shown(dir.path()), Whole(QStringLiteral("B"), 3));
}

// The earlier pages linked aside, the new ones moved into place and the
// earlier ones removed: tens of thousands of changes, any of which the file
// system may take a while over (a removal that frees space tells the disk of
// each freed block). The save goes on answering meanwhile, and leaves the
// removals to after it has returned.
void tst_ReportPageFiles::answersWhileThePagesMove()
{
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    const QString path = scratch->filePath(QStringLiteral("pages.htm"));
    QVERIFY(!Save(path, QStringLiteral("A"), 3));
    // Each change made slow; for each stage, how many of its changes the
    // save answered during, and how many came once it had returned.
    std::atomic<int> answers = 0;
    std::atomic<bool> returned = false;
    QMap<Stage, int> answeredDuring;
    int afterwards = 0;
    SetPageSaveStepHook([&](Stage stage, int) {
        const int before = answers;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        answeredDuring[stage] += answers > before ? 1 : 0;
        afterwards += returned ? 1 : 0;
        return true;
    });
    const std::optional<Error> error = Save(path, QStringLiteral("B"), 3, [&answers](int, int) {
        ++answers;
        return true;
    });
    returned = true;
    QVERIFY(WaitForPageSaveRemovals());
    SetPageSaveStepHook({});
    QVERIFY(!error);
    QCOMPARE(Shown(scratch->path()), Whole(QStringLiteral("B"), 3));
    // Three earlier pages linked and three new ones moved, answering; three
    // earlier ones removed, and the private folder, after the save.
    for (const Stage stage : { Stage::Link, Stage::Replace })
        QVERIFY2(answeredDuring.value(stage) >= 3,
            qPrintable(QStringLiteral("%1: %2").arg(StageName(stage)).arg(answeredDuring.value(stage))));
    QVERIFY2(afterwards >= 4, qPrintable(QString::number(afterwards)));
}

// Removing the private folder frees the replaced pages' space, which can take
// the file system seconds: a save that answers the windows returns with its
// pages in place and leaves that to a thread of its own. The next save into
// the folder waits for it, answering; a crash meanwhile leaves what the next
// start removes (interruptedSave).
void tst_ReportPageFiles::privateFolderGoesAfterTheSave()
{
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    const QString path = scratch->filePath(QStringLiteral("pages.htm"));
    QVERIFY(!Save(path, QStringLiteral("A"), 3));
    // The removal held up (for at most two seconds) until the test lets it go on.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> goOn = false;
    SetPageSaveStepHook([&](Stage stage, int) {
        for (int waited = 0;
             stage == Stage::Finish && std::this_thread::get_id() != caller && !goOn && waited < 2000;
             ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    const auto answer = [](int, int) { return true; };
    QVERIFY(!Save(path, QStringLiteral("B"), 2, answer));
    QCOMPARE(Shown(scratch->path(), false), Whole(QStringLiteral("B"), 2));
    QVERIFY(QFileInfo(PageSaveFolder(path)).isDir());
    QVERIFY(UnfinishedPageSaves().contains(path));

    int answered = 0;
    QVERIFY(!Save(path, QStringLiteral("C"), 1, [&](int, int) {
        goOn = ++answered >= 3;
        return true;
    }));
    QVERIFY(answered >= 3);
    QVERIFY(WaitForPageSaveRemovals());
    SetPageSaveStepHook({});
    QCOMPARE(Shown(scratch->path()), Whole(QStringLiteral("C"), 1));
    QVERIFY(!UnfinishedPageSaves().contains(path));
}

// A run that is ending still removes the private folder of a save it
// completed while the program starts again: the start finds the save listed
// and its folder held, and leaves it to that run, saying so. Nothing of it
// was interrupted, so it is no error.
void tst_ReportPageFiles::startBesideARunStillRemovingItsFolder()
{
#if defined(__SANITIZE_THREAD__)
    QSKIP("ThreadSanitizer cannot follow the threads a forked child of a program with threads starts");
#endif
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    const QString path = scratch->filePath(QStringLiteral("pages.htm"));
    QVERIFY(!Save(path, QStringLiteral("A"), 3));
    int removing[2];
    int release[2];
    QCOMPARE(::pipe(removing), 0);
    QCOMPARE(::pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The ending run: its save has returned, and its removal waits for the test.
        ::close(removing[0]);
        ::close(release[1]);
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> told = false;
        SetPageSaveStepHook([&](Stage stage, int) {
            if (stage == Stage::Finish && std::this_thread::get_id() != caller && !told.exchange(true)) {
                char go = 0;
                (void)!::write(removing[1], "r", 1);
                (void)!::read(release[0], &go, 1);
            }
            return true;
        });
        const bool saved = !Save(path, QStringLiteral("B"), 2, [](int, int) { return true; });
        _exit(saved && WaitForPageSaveRemovals() ? 0 : 1); // as the program's end waits
    }
    ::close(removing[1]);
    ::close(release[0]);
    char removal = 0;
    const bool held = ::read(removing[0], &removal, 1) == 1;
    if (held)
        QTest::ignoreMessage(QtInfoMsg,
            QRegularExpression(
                QStringLiteral("^The save of .*pages\\.htm is left for now: another run of the program "
                               "holds its folder, saving there or still removing what a save of its own "
                               "left\\.")));
    const QList<Error> errors = held ? RecoverPageSaves() : QList<Error>();
    const bool left = QFileInfo(PageSaveFolder(path)).isDir() && UnfinishedPageSaves().contains(path);
    ::close(release[1]);
    ::close(removing[0]);
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(held);
    QCOMPARE(errors, QList<Error>());
    QVERIFY(left);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(Shown(scratch->path()), Whole(QStringLiteral("B"), 2));
    QVERIFY(!UnfinishedPageSaves().contains(path));
}

void tst_ReportPageFiles::stoppedWhileFlushing_data()
{
    QTest::addColumn<int>("flush"); // which of the save's flushes before its commit
    QTest::newRow("the pages'") << 0;
    QTest::newRow("the record's") << 1;
}

// A flush to disk cannot be interrupted and can take seconds on a busy disk:
// a save stopped during one returns without waiting for it, which ends
// beside the windows; the earlier pages stay whole, and what the stopped
// save wrote is cleared away after the flush.
void tst_ReportPageFiles::stoppedWhileFlushing()
{
    QFETCH(int, flush);
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    const QString path = scratch->filePath(QStringLiteral("pages.htm"));
    QVERIFY(!Save(path, QStringLiteral("A"), 3));
    // The flush held up (for at most two seconds) until the save has returned.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> flushes = 0;
    std::atomic<bool> held = false;
    std::atomic<bool> returned = false;
    std::atomic<bool> heldUntilReturned = false;
    SetPageSaveStepHook([&](Stage stage, int) {
        if (stage != Stage::Prepare || std::this_thread::get_id() == caller || flushes++ != flush)
            return true;
        held = true;
        for (int waited = 0; !returned && waited < 2000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        heldUntilReturned = returned.load();
        return true;
    });
    const std::optional<Error> error = Save(path, QStringLiteral("B"), 2, [&held](int, int) { return !held; });
    returned = true;
    QVERIFY(WaitForPageSaveRemovals());
    SetPageSaveStepHook({});
    QVERIFY(error);
    QCOMPARE(error->number, ReportError::Stopped);
    QVERIFY(heldUntilReturned);
    QCOMPARE(Shown(scratch->path()), Whole(QStringLiteral("A"), 3));
    QVERIFY(!UnfinishedPageSaves().contains(path));
}

// The flush a stopped save leaves under way ends beside the windows, which go
// on meanwhile: here they change the step hook again and again. The flush
// asks the hook it started with and reads nothing of the save's caller.
void tst_ReportPageFiles::stoppedFlushGoesOnBesideTheWindows()
{
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    const QString path = scratch->filePath(QStringLiteral("pages.htm"));
    QVERIFY(!Save(path, QStringLiteral("A"), 3));
    // The pages' flush held up (for at most two seconds) until the test lets it go on.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> held = false;
    std::atomic<bool> goOn = false;
    std::atomic<int> asked = 0;
    // Held by the first hook alone: gone with its last copy.
    auto firstToken = std::make_shared<int>(0);
    const std::weak_ptr<int> firstKept = firstToken;
    SetPageSaveStepHook([&, token = std::move(firstToken)](Stage stage, int) {
        if (stage != Stage::Prepare || std::this_thread::get_id() == caller || held.exchange(true))
            return true;
        for (int waited = 0; !goOn && waited < 2000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    const std::optional<Error> error = Save(path, QStringLiteral("B"), 2, [&held](int, int) { return !held; });
    // Checked once the flush is let go: the hooks hold this function's variables.
    const bool stopped = error && error->number == ReportError::Stopped;
    for (int i = 0; i < 50; ++i) {
        SetPageSaveStepHook([&asked](Stage, int) {
            ++asked;
            return true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool firstKeptWhileAsked = !firstKept.expired();
    goOn = true;
    const bool removed = WaitForPageSaveRemovals();
    SetPageSaveStepHook({});
    QVERIFY(removed);
    QVERIFY(stopped);
    // The flush kept the hook it was asking whole; the folder's removal after
    // it asked the hook of its day.
    QVERIFY(firstKeptWhileAsked);
    QVERIFY(firstKept.expired());
    QVERIFY(asked > 0);
    QCOMPARE(Shown(scratch->path()), Whole(QStringLiteral("A"), 3));
    QVERIFY(!UnfinishedPageSaves().contains(path));
}

void tst_ReportPageFiles::furtherPagesOnlyOfTheEarlierSave_data()
{
    QTest::addColumn<QStringList>("before"); // "name=content"; "name=|" a FIFO
    QTest::addColumn<int>("next"); // pages of the save of "B"
    QTest::addColumn<QStringList>("kept"); // files past the new pages still there

    const QStringList none;
    QTest::newRow("no earlier save") << QStringList { "pages-2.htm=my notes" } << 1
                                     << QStringList { "pages-2.htm=my notes" };
    QTest::newRow("an earlier save of one page") << QStringList { "pages.htm=A 1/1", "pages-2.htm=my notes" }
                                                 << 1 << QStringList { "pages-2.htm=my notes" };
    QTest::newRow("the earlier save's further pages")
        << QStringList { "pages.htm=A 1/3", "pages-2.htm=A 2/3", "pages-3.htm=A 3/3" } << 1 << none;
    QTest::newRow("a user's file past the earlier pages") << QStringList { "pages.htm=A 1/2",
        "pages-2.htm=A 2/2", "pages-3.htm=A 3/3" } << 1 << QStringList { "pages-3.htm=A 3/3" };
    QTest::newRow("a page of another save in between")
        << QStringList { "pages.htm=A 1/4", "pages-2.htm=A 2/4", "pages-3.htm=X 3/5", "pages-4.htm=A 4/4" }
        << 2 << QStringList { "pages-3.htm=X 3/5", "pages-4.htm=A 4/4" };
    QTest::newRow("a first page that is the user's") << QStringList { "pages.htm=my notes",
        "pages-2.htm=A 2/2" } << 1 << QStringList { "pages-2.htm=A 2/2" };
    QTest::newRow("the first page missing") << QStringList { "pages-2.htm=A 2/3", "pages-3.htm=A 3/3" } << 1
                                            << QStringList { "pages-2.htm=A 2/3", "pages-3.htm=A 3/3" };
    QTest::newRow("a FIFO named as a further page")
        << QStringList { "pages.htm=A 1/2", "pages-2.htm=|" } << 1 << QStringList { "pages-2.htm=|" };
}

// Pages past the new ones are removed only when they follow from the earlier
// save's first page; any other file named like a page is the user's.
void tst_ReportPageFiles::furtherPagesOnlyOfTheEarlierSave()
{
    QFETCH(QStringList, before);
    QFETCH(int, next);
    QFETCH(QStringList, kept);
    const std::unique_ptr<QTemporaryDir> scratch = Scratch();
    QTemporaryDir& dir = *scratch;
    for (const QString& file : std::as_const(before)) {
        const QString name = file.section(QLatin1Char('='), 0, 0);
        const QString content = file.section(QLatin1Char('='), 1);
        if (content == QLatin1String("|"))
            QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0600), 0);
        else
            test::WriteBytes(dir.filePath(name), content.toUtf8());
    }
    QVERIFY(!Save(dir.filePath(QStringLiteral("pages.htm")), QStringLiteral("B"), next));
    QStringList expected = Whole(QStringLiteral("B"), next);
    expected += kept;
    expected.sort();
    QCOMPARE(Shown(dir.path()), expected);
}

QTEST_GUILESS_MAIN(tst_ReportPageFiles)
#include "tst_ReportPageFiles.moc"
