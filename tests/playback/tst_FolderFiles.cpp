/*
 * Checks how music files are found in one folder or a whole tree, and how the files of a play list
 * are copied to a folder. The listing tests share two folder trees that initTestCase builds once
 * and that are only read afterwards, so a file added there changes the expected lists of several
 * rows. The copy test builds its own source folder, target folder and collection for each row. It
 * then compares the questions asked, the copies started, the outcome and the content left on disk.
 */
#include "playback/FolderFiles.h"

#include "playback/DirChoose.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

namespace {

using test::Touch;

// The paths relative to `root`, in their order.
QStringList Relative(const QString& root, const QStringList& paths)
{
    QStringList names;
    // A path outside root stays whole, so a file from the wrong place shows up in the comparison.
    // The extra 1 skips the slash: with root /t, /t/a/x.mp3 becomes a/x.mp3.
    for (const QString& path : paths)
        names.append(path.startsWith(root + '/') ? path.mid(root.size() + 1) : path);
    return names;
}

// Every file of a folder as "name=content", by name.
QStringList Contents(const QString& folder)
{
    // QDir::Files leaves out subfolders and hidden files, and sorting by name makes the result
    // independent of the order in which the files were written.
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        found.append(name + '=' + QString::fromUtf8(test::Bytes(QDir(folder).filePath(name))));
    return found;
}

} // namespace

class tst_FolderFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void oneFolderMatchesDotAndTypeAnywhere_data();
    void oneFolderMatchesDotAndTypeAnywhere();
    void treeMatchesSuffixLevelByLevel_data();
    void treeMatchesSuffixLevelByLevel();
    void treeStopsAtTheLimitOneFolderDoesNot();
    void unreadableFolderIsAnError();

    void copyTargetIsTheFilesOwnName_data();
    void copyTargetIsTheFilesOwnName();
    void copiesPlayListFiles_data();
    void copiesPlayListFiles();

private:
    // Holds both trees and is deleted with its content when the test object goes.
    QTemporaryDir mDir;
    // Folder for the listing that does not go into subfolders.
    QString mFlat;
    // Folder for the walk through subfolders.
    QString mTree;
};

void tst_FolderFiles::initTestCase()
{
    test::UseTestEnvironment();
    // If this fails in initTestCase, Qt runs none of the tests, so they need not check the folder
    // again.
    QVERIFY(mDir.isValid());

    // Each name probes one rule: the type in the middle of a name, in upper case, without a dot,
    // in a hidden file, and as the ending of a folder name.
    mFlat = mDir.filePath("flat");
    for (const char* name : { "song.mp3", "song.mp3.bak", "tune.MP3x", "mp3", "notes.txt",
             "odd.all file types", ".hidden.mp3", "folder.mp3/inside.mp3" })
        Touch(mFlat + '/' + QLatin1String(name));
    // A link to a file is listed like a file, so link.mp3 is among the expected names.
    QVERIFY(QFile::link(mFlat + "/song.mp3", mFlat + "/link.mp3"));

    mTree = mDir.filePath("tree");
    for (const char* name : { "top.mp3", "TOP2.MP3", "top.mp3.bak", "b/b1.mp3", "b/c/c1.Mp3", "a/a1.mp3",
             "a/deep/d1.mp3", "a/deep/d.txt", "empty/none.wav", ".hid/h.mp3" })
        Touch(mTree + '/' + QLatin1String(name));
    // A link to a folder must not be followed: the songs below a would otherwise be listed a
    // second time under linked.
    QVERIFY(QFile::link(mTree + "/a", mTree + "/linked"));
}

void tst_FolderFiles::oneFolderMatchesDotAndTypeAnywhere_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("names");
    // The file named mp3 is absent because it has no dot before the type. The hidden file, the
    // folder folder.mp3 and the song inside it are absent too, while tune.MP3x counts because .mp3
    // may be followed by more text.
    const QStringList mp3 { "link.mp3", "song.mp3", "song.mp3.bak", "tune.MP3x" };
    QTest::newRow("type anywhere, any case") << "MP3" << mp3;
    QTest::newRow("blanks trimmed") << "  mp3 " << mp3;
    QTest::newRow("all file types") << "All File Types"
                                    << QStringList { "link.mp3", "mp3", "notes.txt", "odd.all file types",
                                           "song.mp3", "song.mp3.bak", "tune.MP3x" };
    // Only the exact spelling "All File Types" lists everything. In lower case the words are
    // searched for after a dot like any other type, which finds the one file with that ending.
    QTest::newRow("the words in lower case are a type")
        << "all file types" << QStringList { "odd.all file types" };
    QTest::newRow("nothing") << "wma" << QStringList {};
}

void tst_FolderFiles::oneFolderMatchesDotAndTypeAnywhere()
{
    QFETCH(QString, type);
    QFETCH(QStringList, names);
    const FolderListing listing = ListFolderFiles(mFlat, type);
    QVERIFY(!listing.error);
    QVERIFY(!listing.limitReached);
    // Compares the order as well as the names, so the listing has to come back sorted by name.
    QCOMPARE(Relative(mFlat, listing.files), names);
}

void tst_FolderFiles::treeMatchesSuffixLevelByLevel_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("reached");
    // Files of one level come before those of the next: b/b1.mp3 stands ahead of a/deep/d1.mp3.
    // Sorting ignores case, since top.mp3 comes before TOP2.MP3 because the dot sorts before the
    // 2.
    const QStringList mp3 { "top.mp3", "TOP2.MP3", "a/a1.mp3", "b/b1.mp3", "a/deep/d1.mp3", "b/c/c1.Mp3" };
    // Only folders with a matching file are reported, with the empty text for the root. The folder
    // empty holds just a .wav, so it is absent here but present for all file types; the hidden
    // .hid never appears.
    const QStringList mp3Folders { "", "a", "b", "a/deep", "b/c" };
    QTest::newRow("suffix only") << "MP3" << mp3 << mp3Folders;
    QTest::newRow("blanks trimmed") << " mp3  " << mp3 << mp3Folders;
    QTest::newRow("all file types") << "All File Types"
                                    << QStringList { "top.mp3", "top.mp3.bak", "TOP2.MP3", "a/a1.mp3",
                                           "b/b1.mp3", "empty/none.wav", "a/deep/d.txt", "a/deep/d1.mp3",
                                           "b/c/c1.Mp3" }
                                    << QStringList { "", "a", "b", "empty", "a/deep", "b/c" };
    // The star is no wildcard. No file name ends in it, so there are neither files nor reported
    // folders.
    QTest::newRow("type taken literally") << "*" << QStringList {} << QStringList {};
}

void tst_FolderFiles::treeMatchesSuffixLevelByLevel()
{
    QFETCH(QString, type);
    QFETCH(QStringList, names);
    QFETCH(QStringList, reached);
    QStringList folders;
    // The callback gets full paths. The root is handled apart because Relative strips only root
    // plus a slash and would return the root itself unchanged.
    const FolderListing listing = ListFolderTree(mTree, type, [&](const QString& folder) {
        folders.append(folder == mTree ? QString() : Relative(mTree, { folder }).first());
    });
    QVERIFY(!listing.error);
    QVERIFY(!listing.limitReached);
    QCOMPARE(Relative(mTree, listing.files), names);
    QCOMPARE(folders, reached);
}

void tst_FolderFiles::treeStopsAtTheLimitOneFolderDoesNot()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(QDir(root).mkdir("z"));
    // Together with the folder z this makes 30,001 songs. Five digits with leading zeros keep the
    // order by name equal to the order by number.
    for (int i = 0; i < 20000; ++i)
        QFile(root + QStringLiteral("/f%1.mp3").arg(i, 5, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);
    for (int i = 0; i < 10001; ++i)
        QFile(root + QStringLiteral("/z/g%1.mp3").arg(i, 5, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);

    const FolderListing tree = ListFolderTree(root, "mp3");
    QVERIFY(tree.limitReached);
    QCOMPARE(tree.files.size(), kFolderWalkLimit);
    // The 20,000 files of the root come first, then g00000 to g09999 from z, which makes 30,000.
    // The one file left over, g10000, is what sets limitReached.
    QCOMPARE(tree.files.last(), root + "/z/g09999.mp3");

    const FolderListing flat = ListFolderFiles(root + "/z", "mp3");
    QCOMPARE(flat.files.size(), 10001);
    QVERIFY(!flat.limitReached);
}

void tst_FolderFiles::unreadableFolderIsAnError()
{
    const QString missing = mDir.filePath("missing");
    // The error text carries the full path, so both functions must report the folder as it was
    // given. No test may create this folder in mDir.
    const Error expected { 76, "Path not found: " + missing };
    QCOMPARE(ListFolderFiles(missing, "mp3").error, std::optional<Error>(expected));
    QCOMPARE(ListFolderTree(missing, "mp3").error, std::optional<Error>(expected));
    // A path that exists but is a file and not a folder gives the same error number.
    QCOMPARE(ListFolderFiles(mFlat + "/song.mp3", "mp3").error->number, 76);
}

void tst_FolderFiles::copyTargetIsTheFilesOwnName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("target");
    QTest::newRow("path") << "/out"
                          << "/music/a/song.mp3"
                          << "/out/song.mp3";
    // Stored names may use backslashes as separators, whatever system the test runs on.
    QTest::newRow("backslashes") << "/out"
                                 << "C:\\Music\\song.mp3"
                                 << "/out/song.mp3";
    QTest::newRow("no folder") << "/out"
                               << "song.mp3"
                               << "/out/song.mp3";
    // The root already ends in a slash, so no second one may be put in.
    QTest::newRow("root folder") << "/"
                                 << "/music/song.mp3"
                                 << "/song.mp3";
    QTest::newRow("trimmed") << "/out"
                             << "  /music/song.mp3 "
                             << "/out/song.mp3";
    QTest::newRow("no file part") << "/out"
                                  << "/music/"
                                  << "";
    // A target of ".." would lead out of the chosen folder and "." would be the folder itself, so
    // both count as having no file name and give an empty target.
    QTest::newRow("dot dot") << "/out"
                             << "/music/.."
                             << "";
    QTest::newRow("dot") << "/out"
                         << "."
                         << "";
}

void tst_FolderFiles::copyTargetIsTheFilesOwnName()
{
    QFETCH(QString, folder);
    QFETCH(QString, stored);
    QFETCH(QString, target);
    QCOMPARE(CopyTarget(folder, stored), target);
}

void tst_FolderFiles::copiesPlayListFiles_data()
{
    // Stored names: "%S" stands for the source folder. The songs are stored in
    // reverse, so list order must come from ListTrackID.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QStringList>("asked");
    // Names handed to the callback before each copy, so a file whose copy then fails is listed
    // here but not counted in copied.
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<int>("copied");
    QTest::addColumn<int>("errorNumber"); // 0 none, -1 no files
    QTest::addColumn<QStringList>("result");

    const QStringList twice { "%S/one/song.mp3", "%S/two/song.mp3", "%S/other.mp3" };
    // The second song meets the target that the first one has just written. No ends the whole copy
    // without an error, so other.mp3 is not reached and the content stays "one".
    QTest::newRow("same name twice, No stops")
        << twice << QStringList {} << QList<MsgResult> { MsgResult::No } << true << QStringList { "song.mp3" }
        << QStringList { "song.mp3" } << 1 << 0 << QStringList { "song.mp3=one" };
    // The question comes at the second song.mp3. Its Yes also covers the other.mp3 that was there
    // beforehand, so three files are copied after one question and the later song replaces the
    // earlier.
    QTest::newRow("Yes covers the rest")
        << twice << QStringList { "other.mp3" } << QList<MsgResult> { MsgResult::Yes } << true
        << QStringList { "song.mp3" } << QStringList { "song.mp3", "song.mp3", "other.mp3" } << 3 << 0
        << QStringList { "other.mp3=other", "song.mp3=two" };
    // Four of the five entries have no usable file name and are passed over without an error or a
    // start.
    QTest::newRow("songs without files")
        << QStringList { "", " ", "%S/", "%S/..", "%S/other.mp3" } << QStringList {} << QList<MsgResult> {}
        << true << QStringList {} << QStringList { "other.mp3" } << 1 << 0
        << QStringList { "other.mp3=other" };
    QTest::newRow("no file at all") << QStringList { "", " " } << QStringList {} << QList<MsgResult> {}
                                    << true << QStringList {} << QStringList {} << 0 << -1 << QStringList {};
    // The failure at gone.mp3 ends the copy before the third song; what was copied until then
    // stays.
    QTest::newRow("missing source stops")
        << QStringList { "%S/other.mp3", "%S/gone.mp3", "%S/one/song.mp3" } << QStringList {}
        << QList<MsgResult> {} << true << QStringList {} << QStringList { "other.mp3", "gone.mp3" } << 1 << 53
        << QStringList { "other.mp3=other" };
    QTest::newRow("a folder is no source")
        << QStringList { "%S/one" } << QStringList {} << QList<MsgResult> {} << true << QStringList {}
        << QStringList { "one" } << 0 << 53 << QStringList {};
    // The target folder is not created on demand: the first copy fails and the second song is not
    // started.
    QTest::newRow("target not writable stops")
        << QStringList { "%S/other.mp3", "%S/one/song.mp3" } << QStringList {} << QList<MsgResult> {} << false
        << QStringList {} << QStringList { "other.mp3" } << 0 << 75 << QStringList {};
}

void tst_FolderFiles::copiesPlayListFiles()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, existing);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(bool, folderExists);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, started);
    QFETCH(int, copied);
    QFETCH(int, errorNumber);
    QFETCH(QStringList, result);

    // The content of each file tells its origin, so the result shows which of the two songs named
    // song.mp3 was written last.
    QTemporaryDir source;
    Touch(source.filePath("one/song.mp3"), "one");
    Touch(source.filePath("two/song.mp3"), "two");
    Touch(source.filePath("other.mp3"), "other");
    QTemporaryDir out;
    const QString folder = folderExists ? out.path() : out.filePath("missing");
    for (const QString& name : existing)
        Touch(out.filePath(name), "old");

    test::TestCollection collection(false);
    const qint32 listId = 7;
    // Three names go in with ListTrackID 3, 2, 1, so reading rows in stored order would copy them
    // backwards.
    for (qsizetype i = stored.size() - 1; i >= 0; --i) {
        QString name = stored.at(i);
        name.replace("%S", source.path());
        collection.Run("INSERT INTO tblPlayListDetail (ListID, ListTrackID, FileName) VALUES (?, ?, ?)",
            { listId, int(i + 1), name });
    }
    // Another list's song is never copied.
    collection.Run("INSERT INTO tblPlayListDetail (ListID, ListTrackID, FileName) VALUES (8, 1, ?)",
        { source.filePath("other.mp3") });

    test::FakeSeams seams;
    seams.prompter.answers = answers;
    QStringList starts;
    const PlayListCopy copy = CopyPlayListFiles(collection.Db(), listId, folder,
        [&](const QString& target) { starts.append(QFileInfo(target).fileName()); });

    // The expected questions come from ReplaceFileQuestion itself, so this checks which targets
    // were asked about, not the wording.
    QList<Message> questions;
    for (const QString& name : asked)
        questions.append(ReplaceFileQuestion(folder + '/' + name));
    QCOMPARE(test::Described(seams.prompter.messages), test::Described(questions));
    QCOMPARE(starts, started);
    QCOMPARE(copy.copied, copied);
    // An errorNumber of -1 means noFiles without an error, so the next check raises it to 0.
    QCOMPARE(copy.noFiles, errorNumber == -1);
    QCOMPARE(copy.error ? copy.error->number : 0, std::max(errorNumber, 0));
    // Looks at out and not at folder, because in the row with the missing target folder does not
    // exist.
    QCOMPARE(Contents(out.path()), result);
}

// No GUI is started; the questions go to the FakeSeams prompter.
QTEST_GUILESS_MAIN(tst_FolderFiles)
#include "tst_FolderFiles.moc"
