/*
 * Runs the check, backup, restore, save-as and statistics commands against real collection files
 * on disk and compares what they leave behind. Before each data row a new collection with the
 * artist "Open" is created and opened into the global gDB, and a fake prompter takes the place of
 * message boxes: a test scripts its answers, then reads back the messages it recorded. Tests take
 * the bytes of the files involved before a command and compare them afterwards, so both a wrong
 * write and an unwanted one show up. Artist names tell the files apart, and many tests end by
 * querying gDB to prove that the open collection still works.
 */
#include "collection/Database.h"
#include "collection/DatabaseCommands.h"
#include "collection/Paths.h"
#include "support/FakeSeams.h"
#include "support/FakeWriteAccess.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace alv;
using namespace alv::test;

namespace {

// The statistics box is compared as exact text, so its line ends have to be these two characters
// and not a bare line feed.
const QString kCrLf = QStringLiteral("\r\n");

// gDB is open and reads the file gDBPath.
bool OpenOnItsFile(const QString& expectedArtists)
{
    // Tested first so that a closed connection gives false without running a query on it.
    if (!gDB.isOpen())
        return false;
    QSqlQuery query(gDB);
    // The inner SELECT sorts by ArtistID before the names are joined, so artists added as A, then
    // B are expected as "A,B". An empty table gives NULL, which reads as an empty string. The
    // match on names is what tells which file gDB reads.
    return query.exec(QStringLiteral("SELECT group_concat(Artist, ',') FROM (SELECT Artist FROM tblArtists "
                                     "ORDER BY ArtistID)"))
        && query.next() && query.value(0).toString() == expectedArtists;
}

// Sets title and text alone; icon and buttons stay at the defaults of Message, which is what the
// commands' closing boxes are expected to carry.
Message Finished(const QString& text)
{
    return { QStringLiteral("Finished"), text };
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once for each row.
class tst_DatabaseCommands : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first init(), so the environment is in place when ProgramFolder() is
    // first used here.
    void initTestCase() { test::UseTestEnvironment(); }
    // init() and cleanup() run around each data row, not just around each test function, so no row
    // sees files or messages of the one before.
    void init();
    void cleanup();

    void checkCollectionFile_data();
    void checkCollectionFile();

    void backupWritesTheCopy_data();
    void backupWritesTheCopy();
    void backupCancelledLeavesEverything();
    void backupIntoMissingFolderReports();

    void restoreChecksTheName_data();
    void restoreChecksTheName();
    void restoreTwiceReplacesTheKeptCopy();
    void restoreSurvivesAnInterruptedCopy_data();
    void restoreSurvivesAnInterruptedCopy();
    void restoreRefusesWithoutTouching_data();
    void restoreRefusesWithoutTouching();

    void saveAsCopiesAndKeepsTheOpenFile();
    void saveAsRefusesTheOpenFile_data();
    void saveAsRefusesTheOpenFile();

    void statistics_data();
    void statistics();
    void statisticsReportFailedCount();

private:
    // Holds the fake prompter: tests put replies into prompter.answers before a command and read
    // prompter.messages after it.
    std::unique_ptr<test::FakeSeams> mSeams;
    std::unique_ptr<test::TestCollection> mOpen; // the open collection, artist "Open"
    // The path where a restore keeps the collection it replaces. It lies in the program folder,
    // not beside the open file.
    QString Kept() const { return QDir(ProgramFolder()).filePath(QStringLiteral("AlbumvaultOLD.mdb")); }
};

void tst_DatabaseCommands::init()
{
    // cleanup() deletes this folder, so it has to be made again each time; some tests write the
    // kept copy into it before any command runs.
    QDir().mkpath(ProgramFolder());
    mSeams = std::make_unique<test::FakeSeams>();
    // Opened into gDB on a connection of its own, so closing gDB closes nothing the test holds.
    mOpen = std::make_unique<test::TestCollection>(false);
    // This name marks the file: a test that later reads "Open" from some path knows that the
    // content came from this collection.
    mOpen->AddArtist(QStringLiteral("Open"));
    gDBPath = mOpen->Path();
    gPicturesPath = QDir(mOpen->Folder()).filePath(QStringLiteral("Pictures"));
    // A result that tests true means failure, hence the negation. gDBPath is set beforehand
    // because it also serves as the path to open.
    QVERIFY(!OpenCollection(gDBPath, gDB));
}

void tst_DatabaseCommands::cleanup()
{
    // May already be empty, since restoreRefusesWithoutTouching() lets go of the collection itself
    // in two rows; resetting it again does nothing.
    mOpen.reset();
    CloseCollection(gDB);
    // The paths are global, so they would otherwise still name the finished row's files.
    gDBPath.clear();
    gPicturesPath.clear();
    mSeams.reset();
    // Takes the kept copy along, so a later check that no such file exists is not upset by an
    // earlier row.
    QDir(ProgramFolder()).removeRecursively();
}

// ---- Checking a file to open -----------------------------------------------------

void tst_DatabaseCommands::checkCollectionFile_data()
{
    // Names what is done to the file, its folder or the access to them before the check; "ok"
    // leaves a plain collection.
    QTest::addColumn<QString>("state");
    QTest::addColumn<CollectionFileCheck>("expected");
    QTest::newRow("a collection this user may write") << "ok" << CollectionFileCheck::Valid;
    QTest::newRow("owner may write, this user may not") << "fileDenied" << CollectionFileCheck::ReadOnly;
    QTest::newRow("folder not writable for the journal")
        << "folderDenied" << CollectionFileCheck::ReadOnlyFolder;
    // The counterpart of the "fileDenied" row: here the permission bits forbid writing but the
    // access fake denies nothing, and the file must count as Valid. The verdict thus follows what
    // this user may do, not the bits.
    QTest::newRow("no write bits, yet this user may write") << "bitsCleared" << CollectionFileCheck::Valid;
    QTest::newRow("text file") << "text" << CollectionFileCheck::Invalid;
    // The first half still carries the database header, so the file is recognised as a collection
    // and reported as Damaged, not as Invalid like the text file.
    QTest::newRow("collection cut to half") << "half" << CollectionFileCheck::Damaged;
    QTest::newRow("collection another program holds locked") << "locked" << CollectionFileCheck::InUse;
    QTest::newRow("a folder") << "folder" << CollectionFileCheck::NotAFile;
    QTest::newRow("links that go round") << "linkLoop" << CollectionFileCheck::NotAFile;
}

void tst_DatabaseCommands::checkCollectionFile()
{
    QFETCH(QString, state);
    QFETCH(CollectionFileCheck, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Chosen.mdb"));
    // Three states put something other than a collection at the path; "linkLoop" makes a link that
    // points to itself and so never resolves. The remaining states start from a whole collection
    // and are altered further down.
    if (state == QLatin1String("text"))
        WriteBytes(path, "not a collection\n");
    else if (state == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (state == QLatin1String("linkLoop"))
        QVERIFY(QFile::link(path, path));
    else
        MakeCollection(path, { QStringLiteral("Chosen") });
    // Both reads of the file finish before WriteBytes is entered, so the file is not cut while it
    // is still being read.
    if (state == QLatin1String("half"))
        WriteBytes(path, Bytes(path).left(Bytes(path).size() / 2));
    // Declared outside the branch so that the lock lasts until the test ends and is still held
    // during the check.
    std::unique_ptr<HeldLock> lock;
    if (state == QLatin1String("locked"))
        lock = std::make_unique<HeldLock>(path);
    // Taken after the file has its final content, so the comparison at the end shows that checking
    // wrote nothing to it.
    const QByteArray bytes = Bytes(path);
    FakeWriteAccess access;
    if (state == QLatin1String("fileDenied"))
        access.Deny(path);
    else if (state == QLatin1String("folderDenied"))
        access.Deny(dir.path());
    else if (state == QLatin1String("bitsCleared"))
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    const CheckedCollectionFile checked = CheckCollectionFile(path, QStringLiteral("Albumvault"));
    QCOMPARE(checked.check, expected);
    // A refusal accompanies every result except Valid, including ReadOnly and ReadOnlyFolder,
    // where the file itself is a sound collection.
    QCOMPARE(checked.refusal.has_value(), expected != CollectionFileCheck::Valid);
    QCOMPARE(Bytes(path), bytes);
}

// ---- Backup ---------------------------------------------------------------------

void tst_DatabaseCommands::backupWritesTheCopy_data()
{
    QTest::addColumn<bool>("trailingSeparator");
    QTest::addColumn<bool>("existing");
    QTest::newRow("folder") << false << false;
    QTest::newRow("folder ending in a separator") << true << false;
    QTest::newRow("an older backup is replaced") << false << true;
}

void tst_DatabaseCommands::backupWritesTheCopy()
{
    QFETCH(bool, trailingSeparator);
    QFETCH(bool, existing);
    QTemporaryDir parent;
    // Placed inside a parent folder so that a badly joined path is noticed: "Backups" and the file
    // name put together without a separator would create "BackupsAlbumvaultBackup.BAK" in the
    // parent, which is checked to hold no files.
    const QString dir = parent.filePath(QStringLiteral("Backups"));
    QVERIFY(QDir().mkdir(dir));
    const QString target = QDir(dir).filePath(QStringLiteral("AlbumvaultBackup.BAK"));
    if (existing)
        WriteBytes(target, "an older backup");
    // The question must show the folder as it was passed in, so the text ends in "Backups/" in one
    // row and "Backups" in the others, while the target file is the same.
    const QString folderText = trailingSeparator ? dir + QLatin1Char('/') : dir;

    // No answer is scripted, so this relies on the fake prompter letting the command go on by
    // default.
    QVERIFY(BackupCollection(folderText));

    const Message question { QStringLiteral("Create backup file?"),
        QStringLiteral("About to create backup file AlbumvaultBackup.BAK in folder ") + folderText,
        MsgIcon::Question, MsgButtons::OkCancel };
    QCOMPARE(Described(mSeams->prompter.messages),
        Described({ question, Finished(QStringLiteral("Backup completed")) }));
    // Hidden files are listed as well, so a temporary file left by the copying would fail the
    // comparison.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList { "AlbumvaultBackup.BAK" });
    QCOMPARE(QDir(parent.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(Bytes(target), Bytes(gDBPath));
    // Equal bytes alone do not show that the copy can be used, so it is also read as a database.
    QCOMPARE(ArtistsIn(target), QStringLiteral("Open"));
    QVERIFY(OpenOnItsFile(QStringLiteral("Open")));
}

void tst_DatabaseCommands::backupCancelledLeavesEverything()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("AlbumvaultBackup.BAK"));
    WriteBytes(target, "an older backup");
    // Compared after the cancelled command: the same name shows that gDB was not replaced by a
    // connection of another name.
    const QString connection = gDB.connectionName();
    mSeams->prompter.answers = { MsgResult::Cancel };

    QVERIFY(!BackupCollection(dir.path()));

    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(Bytes(target), QByteArray("an older backup"));
    QCOMPARE(gDB.connectionName(), connection);
    QVERIFY(OpenOnItsFile(QStringLiteral("Open")));
}

void tst_DatabaseCommands::backupIntoMissingFolderReports()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone"));

    QVERIFY(!BackupCollection(missing));

    // The question comes first even though the folder is missing; the error is the second box.
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    const Message& box = mSeams->prompter.messages.at(1);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.icon, MsgIcon::None);
    // The text must start with a visible character, stay on one line, and end in CR LF and a
    // numeric code, as in "No such folder", CR LF, "Error number:3".
    QVERIFY2(QRegularExpression(QStringLiteral("^\\S.*\\r\\nError number:\\d+$")).match(box.text).hasMatch(),
        qPrintable(box.text));
    // The command must not create the folder it was unable to find.
    QVERIFY(!QFileInfo::exists(missing));
    QVERIFY(OpenOnItsFile(QStringLiteral("Open")));
}

// ---- Restore --------------------------------------------------------------------

void tst_DatabaseCommands::restoreChecksTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // The rule these rows pin down: the file name has to contain "AlbumvaultBackup.BAK" in any
    // letter case, with anything before or after it. "Old-ALBUMVAULTBACKUP.BAK.2" passes, while a
    // name that lacks the final K does not.
    QTest::newRow("the backup name") << "AlbumvaultBackup.BAK" << true;
    QTest::newRow("other letter case") << "albumvaultbackup.bak" << true;
    QTest::newRow("more around the name") << "Old-ALBUMVAULTBACKUP.BAK.2" << true;
    QTest::newRow("another name") << "Albumvault.mdb" << false;
    QTest::newRow("name cut short") << "AlbumvaultBackup.BA" << false;
}

void tst_DatabaseCommands::restoreChecksTheName()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString backup = dir.filePath(name);
    // The file is a sound collection in every row, so a rejection can only come from its name.
    MakeCollection(backup, { QStringLiteral("Backed up") });
    const QByteArray openBytes = Bytes(gDBPath);
    const QByteArray backupBytes = Bytes(backup);
    const QString dbPath = gDBPath;

    const RestoreOutcome outcome = RestoreCollection(backup);

    QCOMPARE(gDBPath, dbPath);
    if (accepted) {
        QCOMPARE(outcome, RestoreOutcome::Restored);
        // A successful restore shows the question and nothing after it, unlike a backup, which
        // ends with a "Finished" box.
        QCOMPARE(Described(mSeams->prompter.messages),
            Described({ { QStringLiteral("Restore backup file?"),
                QStringLiteral("About to restore backup file ") + backup, MsgIcon::Question,
                MsgButtons::OkCancel } }));
        QCOMPARE(Bytes(gDBPath), backupBytes);
        // The replaced collection moves on to the kept copy byte for byte, and the backup is
        // copied, not used up.
        QCOMPARE(Bytes(Kept()), openBytes);
        QCOMPARE(Bytes(backup), backupBytes);
    } else {
        // A wrong name counts as Cancelled, not Refused, and is reported before any question is
        // asked.
        QCOMPARE(outcome, RestoreOutcome::Cancelled);
        QCOMPARE(Described(mSeams->prompter.messages),
            Described({ { QStringLiteral("Invalid backup file name selected"),
                QStringLiteral("The backup file has to be \"AlbumvaultBackup.BAK\".  You selected a file "
                               "with a different name."),
                MsgIcon::Exclamation } }));
        QCOMPARE(Bytes(gDBPath), openBytes);
        QVERIFY(!QFileInfo::exists(Kept()));
        QVERIFY(OpenOnItsFile(QStringLiteral("Open")));
    }
}

void tst_DatabaseCommands::restoreTwiceReplacesTheKeptCopy()
{
    QTemporaryDir dir;
    // Two folders are needed because both backups must carry a name that the restore accepts.
    const QString first = dir.filePath(QStringLiteral("one/AlbumvaultBackup.BAK"));
    const QString second = dir.filePath(QStringLiteral("two/AlbumvaultBackup.BAK"));
    QDir(dir.path()).mkpath(QStringLiteral("one"));
    QDir(dir.path()).mkpath(QStringLiteral("two"));
    MakeCollection(first, { QStringLiteral("First") });
    MakeCollection(second, { QStringLiteral("Second") });

    QCOMPARE(RestoreCollection(first), RestoreOutcome::Restored);
    QCOMPARE(ArtistsIn(gDBPath), QStringLiteral("First"));
    QCOMPARE(ArtistsIn(Kept()), QStringLiteral("Open"));

    // Only one earlier collection is kept: this restore puts "First" into the kept copy, and the
    // "Open" content stored there by the first restore is gone.
    QCOMPARE(RestoreCollection(second), RestoreOutcome::Restored);
    QCOMPARE(ArtistsIn(gDBPath), QStringLiteral("Second"));
    QCOMPARE(ArtistsIn(Kept()), QStringLiteral("First"));
    QCOMPARE(QDir(ProgramFolder()).entryList(QDir::Files), QStringList { "AlbumvaultOLD.mdb" });
}

void tst_DatabaseCommands::restoreSurvivesAnInterruptedCopy_data()
{
    QTest::addColumn<int>("stopAt"); // the piece of copying at which the program dies; 0: none
    QTest::newRow("while keeping the open collection") << 1;
    // Depends on the open collection being copied in a single piece, so that the second piece
    // already belongs to the backup.
    QTest::newRow("while writing the backup in its place") << 2;
    QTest::newRow("not interrupted") << 0;
}

void tst_DatabaseCommands::restoreSurvivesAnInterruptedCopy()
{
    QFETCH(int, stopAt);
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("AlbumvaultBackup.BAK"));
    MakeCollection(backup, { QStringLiteral("Backed up") });
    // An older kept copy is there from the start, so the test can tell whether it survives until a
    // whole new one takes its place.
    WriteBytes(Kept(), "older kept copy");
    const QByteArray openBytes = Bytes(gDBPath);
    const QByteArray backupBytes = Bytes(backup);
    const QByteArray olderKept = Bytes(Kept());

    // What a kill would leave at any moment: a whole collection at its path
    // (the open one or the backup) and a whole kept copy.
    int pieces = 0;
    QStringList seen;
    // Called for each piece of copying; returning false stops the copy there. Each call first
    // reads both files from disk and notes which content they hold, with "none" for anything that
    // is neither whole collection.
    const CopyStepHook previous = SetCopyStepHook([&](const QString&) {
        const QByteArray now = Bytes(gDBPath);
        const QByteArray kept = Bytes(Kept());
        seen.append(now == openBytes ? QStringLiteral("open")
                : now == backupBytes ? QStringLiteral("backup")
                                     : QStringLiteral("none"));
        if (kept != olderKept && kept != openBytes)
            seen.last() += QStringLiteral(", no kept copy");
        // The count is raised before the comparison, so it starts at 1: stopAt 1 stops at the
        // first call, and stopAt 0 never matches and lets the copy finish.
        return ++pieces != stopAt;
    });
    const RestoreOutcome outcome = RestoreCollection(backup);
    // The hook refers to local variables of this test, so the former one is put back as soon as
    // the restore returns.
    SetCopyStepHook(previous);

    // Only the bare words pass; a state with the kept-copy remark added to it fails here too. On
    // failure the whole sequence is printed.
    for (const QString& state : seen)
        QVERIFY2(
            state == QLatin1String("open") || state == QLatin1String("backup"), qPrintable(seen.join('|')));
    QCOMPARE(mSeams->prompter.messages.first().title, QStringLiteral("Restore backup file?"));
    if (stopAt == 0) {
        QVERIFY(pieces >= 2); // the open collection was copied, then the backup
        QCOMPARE(outcome, RestoreOutcome::Restored);
        QCOMPARE(Bytes(gDBPath), backupBytes);
        QCOMPARE(Bytes(Kept()), openBytes);
    } else {
        // Failed means that the restore had begun and broke off, as opposed to Refused, where the
        // backup is turned down beforehand.
        QCOMPARE(outcome, RestoreOutcome::Failed);
        QCOMPARE(mSeams->prompter.messages.size(), 2);
        QCOMPARE(mSeams->prompter.messages.at(1).title, QStringLiteral("Error"));
        QCOMPARE(Bytes(gDBPath), openBytes);
        // Stopped at piece 1, the new kept copy was not complete and the older one stays. Stopped
        // at piece 2, the open collection had already been kept, so the kept copy equals it.
        QCOMPARE(Bytes(Kept()), stopAt == 1 ? olderKept : openBytes);
    }
    // No half-written file is left behind.
    QCOMPARE(
        QDir(ProgramFolder()).entryList(QDir::Files | QDir::Hidden), QStringList { "AlbumvaultOLD.mdb" });
    // Checks the open collection's own folder as well, since the backup is written in there.
    QCOMPARE(QDir(mOpen->Folder()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QFileInfo(gDBPath).fileName() });
    QCOMPARE(Bytes(backup), backupBytes);
}

void tst_DatabaseCommands::restoreRefusesWithoutTouching_data()
{
    QTest::addColumn<QString>("backupKind");
    // Also decides the expected icon further down: "Error" boxes have none, the other two titles
    // go with Critical. The cancelled row has no second box, so its title is empty.
    QTest::addColumn<QString>("title"); // of the box after the question
    const QString error = QStringLiteral("Error");
    QTest::newRow("text file") << "text" << error;
    QTest::newRow("read-only text file") << "readOnlyText" << error;
    // A valid SQLite file, so only its lack of the collection's tables can get it refused.
    QTest::newRow("database of another program") << "otherSqlite" << error;
    QTest::newRow("collection lacking a table") << "noTracks" << error;
    QTest::newRow("collection cut to half") << "half" << "Database is damaged";
    QTest::newRow("collection another program holds locked") << "locked" << "Database is in use";
    QTest::newRow("the backup is the open file") << "openFile" << error;
    QTest::newRow("the open file is the kept copy") << "openIsKept" << error;
    QTest::newRow("cancelled") << "cancel" << QString();
}

void tst_DatabaseCommands::restoreRefusesWithoutTouching()
{
    QFETCH(QString, backupKind);
    QFETCH(QString, title);
    QTemporaryDir dir;
    QString backup = dir.filePath(QStringLiteral("AlbumvaultBackup.BAK"));
    std::unique_ptr<HeldLock> lock;

    if (backupKind == QLatin1String("openFile") || backupKind == QLatin1String("openIsKept")) {
        // Make the open collection the file in question.
        const QString path = backupKind == QLatin1String("openFile") ? backup : Kept();
        // Uses the artist "Open" again so that the closing query holds for these rows as for the
        // others.
        MakeCollection(path, { QStringLiteral("Open") });
        // The collection from init() is let go and gDB closed before the other file is opened, and
        // gDBPath then follows, as the commands work on both.
        mOpen.reset();
        CloseCollection(gDB);
        QVERIFY(!OpenCollection(path, gDB));
        gDBPath = path;
        if (backupKind == QLatin1String("openIsKept"))
            MakeCollection(backup, { QStringLiteral("Backed up") });
    } else if (backupKind == QLatin1String("otherSqlite")) {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(backup);
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE notes (x)")));
        other.close();
        // The handle must be emptied before removeDatabase(), or Qt warns that the connection is
        // still in use.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    } else if (backupKind == QLatin1String("noTracks")) {
        MakeCollection(backup, { QStringLiteral("Backed up") }, { QStringLiteral("DROP TABLE tblTracks") });
    } else if (backupKind == QLatin1String("half")) {
        MakeCollection(backup, { QStringLiteral("Backed up") });
        WriteBytes(backup, Bytes(backup).left(Bytes(backup).size() / 2));
    } else if (backupKind == QLatin1String("locked")) {
        MakeCollection(backup, { QStringLiteral("Backed up") });
        lock = std::make_unique<HeldLock>(backup);
        // Without a lock really held, the row would test an ordinary backup and the failure would
        // be misleading.
        QVERIFY(lock->Held());
    } else if (backupKind == QLatin1String("cancel")) {
        MakeCollection(backup, { QStringLiteral("Backed up") });
        mSeams->prompter.answers = { MsgResult::Cancel };
    } else {
        WriteBytes(backup, "not a collection\n");
        if (backupKind == QLatin1String("readOnlyText"))
            QVERIFY(QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    // An older kept copy must survive a refused restore.
    if (backupKind != QLatin1String("openIsKept"))
        WriteBytes(Kept(), "older kept copy");
    // Recorded after the setup because two rows have changed gDBPath and the connection by now.
    const QString dbPath = gDBPath;
    const QString connection = gDB.connectionName();
    const QByteArray openBytes = Bytes(gDBPath);
    const QByteArray backupBytes = Bytes(backup);
    const QByteArray keptBytes = Bytes(Kept());

    const RestoreOutcome outcome = RestoreCollection(backup);

    const QList<Message>& messages = mSeams->prompter.messages;
    // Guards the first() calls below, which must not be made on an empty list.
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.first().title, QStringLiteral("Restore backup file?"));
    if (backupKind == QLatin1String("cancel")) {
        QCOMPARE(outcome, RestoreOutcome::Cancelled);
        QCOMPARE(messages.size(), 1);
    } else {
        QCOMPARE(outcome, RestoreOutcome::Refused);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(1).title, title);
        QCOMPARE(messages.at(1).icon, title == QLatin1String("Error") ? MsgIcon::None : MsgIcon::Critical);
        QVERIFY(!messages.at(1).text.isEmpty());
    }
    if (backupKind == QLatin1String("locked"))
        QCOMPARE(messages.at(1).text,
            QStringLiteral("The database file '%1' is in use by another program, which holds it locked.  "
                           "Nothing is restored from it: the open collection stays as it was.  Close the "
                           "other program, or wait until it is done with the file, then restore it again.")
                .arg(backup));
    // The header still gives the size before the cut, which is twice the present one. For example,
    // a collection of 40 pages has 163840 bytes; cut to 81920, the message must name 81920, 163840
    // and 40 pages.
    if (backupKind == QLatin1String("half"))
        QCOMPARE(messages.at(1).text,
            QStringLiteral("The database file '%1' is damaged: database disk image is malformed.  It is cut "
                           "short: it holds %2 bytes, where its header gives %3 (%4 pages of 4096 bytes).  "
                           "Nothing is restored from it: the open collection stays as it was.  Restore an "
                           "earlier backup, if you kept one.")
                .arg(backup)
                .arg(backupBytes.size())
                .arg(backupBytes.size() * 2)
                .arg(backupBytes.size() * 2 / 4096));
    QCOMPARE(gDBPath, dbPath);
    QCOMPARE(Bytes(gDBPath), openBytes);
    QCOMPARE(Bytes(backup), backupBytes);
    QCOMPARE(Bytes(Kept()), keptBytes);
    // The refusal must come before gDB is closed for the exchange, so the connection is expected
    // to keep its name.
    QCOMPARE(gDB.connectionName(), connection);
    QVERIFY(OpenOnItsFile(QStringLiteral("Open")));
}

// ---- Save As --------------------------------------------------------------------

void tst_DatabaseCommands::saveAsCopiesAndKeepsTheOpenFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("MyCopyAlbumvault.mdb"));
    // A file already at the target is overwritten without a second question; the single OkCancel
    // box below is all that is asked.
    WriteBytes(target, "replaced after the dialog's own question");
    const QString dbPath = gDBPath;

    QVERIFY(SaveCollectionCopy(target));

    QCOMPARE(Described(mSeams->prompter.messages),
        Described(
            { { QStringLiteral("Create new database?"),
                  QStringLiteral("About to create a copy of the current database and save as ") + target,
                  MsgIcon::Question, MsgButtons::OkCancel },
                Finished(QStringLiteral("Copy completed.  NOTE: The original database is still open, NOT "
                                        "the copy you just made.  Any album cover images were NOT copied, "
                                        "since they are separate files located in the Pictures "
                                        "sub-folder.")) }));
    // Saving a copy does not switch to it: the path stays and gDB goes on reading the original.
    QCOMPARE(gDBPath, dbPath);
    QCOMPARE(Bytes(target), Bytes(gDBPath));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "MyCopyAlbumvault.mdb" });
    QVERIFY(OpenOnItsFile(QStringLiteral("Open")));

    // Cancel at the question writes nothing.
    mSeams->prompter.messages.clear();
    mSeams->prompter.answers = { MsgResult::Cancel };
    const QString other = dir.filePath(QStringLiteral("Other.mdb"));
    QVERIFY(!SaveCollectionCopy(other));
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QVERIFY(!QFileInfo::exists(other));
}

void tst_DatabaseCommands::saveAsRefusesTheOpenFile_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("same path") << "";
    // Gives "folder/./name", which is the same file under a different text, so comparing path
    // strings alone would miss it.
    QTest::newRow("through a dot folder") << "./";
}

void tst_DatabaseCommands::saveAsRefusesTheOpenFile()
{
    QFETCH(QString, spelling);
    const QFileInfo open(gDBPath);
    const QString target = open.path() + QLatin1Char('/') + spelling + open.fileName();
    const QByteArray before = Bytes(gDBPath);

    QVERIFY(!SaveCollectionCopy(target));

    // The question is still asked first; the refusal follows as the second box.
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    const Message& box = mSeams->prompter.messages.at(1);
    QCOMPARE(box.title, QStringLiteral("Albumvault")); // no title of its own
    QVERIFY(!box.text.isEmpty());
    QCOMPARE(Bytes(gDBPath), before);
    QVERIFY(OpenOnItsFile(QStringLiteral("Open")));
}

// ---- Statistics -----------------------------------------------------------------

void tst_DatabaseCommands::statistics_data()
{
    QTest::addColumn<bool>("filled");
    // Artists, albums and tracks in that order, parted by "|".
    QTest::addColumn<QString>("counts");
    QTest::newRow("empty") << false << "0|0|0";
    QTest::newRow("small") << true << "3|3|5";
}

void tst_DatabaseCommands::statistics()
{
    QFETCH(bool, filled);
    QFETCH(QString, counts);
    // Removes the artist that init() added, since the "empty" row expects 0 artists.
    mOpen->Run(QStringLiteral("DELETE FROM tblArtists"));
    if (filled) {
        const int a = mOpen->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
        const int b = mOpen->AddArtist(QStringLiteral("Kinks"), QStringLiteral("The"));
        // An artist without albums still counts: three artists, albums 2 + 1 = 3, tracks 2 + 1 + 2
        // = 5, hence "3|3|5".
        mOpen->AddArtist(QStringLiteral("Nobody"));
        mOpen->AddAlbum(a, QStringLiteral("Abbey Road"),
            { QStringLiteral("Come Together"), QStringLiteral("Something") });
        mOpen->AddAlbum(a, QStringLiteral("Help!"), { QStringLiteral("Help!") });
        mOpen->AddAlbum(
            b, QStringLiteral("Arthur"), { QStringLiteral("Victoria"), QStringLiteral("Shangri-La") });
    }
    const QStringList n = counts.split(QLatin1Char('|'));

    ShowDatabaseStatistics();

    // The box has the path of the open collection as its title, and the spaces after each colon
    // are part of the expected text.
    QCOMPARE(Described(mSeams->prompter.messages),
        Described({ { gDBPath,
            QStringLiteral("Total number of Artists:   ") + n[0] + kCrLf
                + QStringLiteral("Total number of Albums: ") + n[1] + kCrLf
                + QStringLiteral("Total number of Tracks: ") + n[2] + kCrLf + kCrLf
                + QStringLiteral("You can also view or print the Database Statistics report for more "
                                 "detailed statistics.  Access this report by clicking on the Reports "
                                 "menu and then choose it from the list of reports."),
            MsgIcon::Information } }));
}

void tst_DatabaseCommands::statisticsReportFailedCount()
{
    // With the table gone, the track count cannot be made, while artists and albums could still be
    // counted.
    mOpen->Run(QStringLiteral("DROP TABLE tblTracks"));
    ShowDatabaseStatistics();
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message& box = mSeams->prompter.messages.first();
    QCOMPARE(box.title, QStringLiteral("Albumvault")); // the error alone, never counts of 0
    // The message has to name the table, so the user learns which count failed.
    QVERIFY2(box.text.contains(QStringLiteral("tblTracks")), qPrintable(box.text));
}

QTEST_GUILESS_MAIN(tst_DatabaseCommands)
#include "tst_DatabaseCommands.moc"
