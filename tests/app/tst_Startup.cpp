/*
 * Checks how start-up settles on a collection: which database and pictures paths it takes, which
 * message boxes it shows and whether it goes on. The tests build real folders and files, replace
 * the prompts with a fake, call ResolveStartupPaths and compare the outcome with what they expect.
 * One table covers the choice between the remembered and the default collection, a second covers
 * files that cannot be used as a collection, and a further test covers a start with nothing
 * installed. The settings, the program folder and the global paths are shared state, so they are
 * wiped before and after each test.
 */
#include "app/Startup.h"
#include "collection/Database.h"
#include "collection/Paths.h"
#include "common/ProgramInfo.h"
#include "common/Settings.h"
#include "support/FakeSeams.h"
#include "support/FakeWriteAccess.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace alv;
using namespace alv::test;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The start-up boxes as the user must see them.
Message ExpectedBox(const QString& title, const QString& path, const QString& remembered, const QString& pictures)
{
    // `title` is a key from the data table. For most boxes it is also the title on screen, but two
    // kinds carry a suffix that only picks the wording.
    if (title == QLatin1String("Previous database file not found"))
        return {title,
                QStringLiteral("The previously opened Albumvault database file, named:") + kCrLf + remembered + kCrLf
                    + QStringLiteral("was not found.  Perhaps you deleted it, or removed the disk it was on.") + kCrLf
                    + kCrLf
                    + QStringLiteral("Albumvault will now look for the database file in the normal location, "
                                     "which is:")
                    + kCrLf + path,
                MsgIcon::Information};
    if (title == QLatin1String("Database file missing"))
        return {title,
                QStringLiteral("The database file ") + path
                    + QStringLiteral(" does not exist.  This file is necessary to run the program.  This file was "
                                     "created during the install, but it is now missing.  You will need to "
                                     "re-install the application. Program will now end."),
                MsgIcon::Critical};
    if (title == QLatin1String("Database is Read-only"))
        return {title,
                QStringLiteral("The database file ") + path
                    + QStringLiteral(" is Read-only, so Albumvault cannot open it.  This can happen when you copy "
                                     "that file from a recordable CD to a hard disk.  You must remove the Read-only "
                                     "file attribute in order to use it.  You can do this by right-clicking your "
                                     "Windows Start button, then choose Explore, then find the ")
                    + path
                    + QStringLiteral(" file and right-click on it.  Then choose Properties, then clear the "
                                     "Read-only check box.")
                    + kCrLf + kCrLf
                    + QStringLiteral("If your database is on a CD, then the Read-only attribute cannot be removed."),
                MsgIcon::Critical};
    if (title == QLatin1String("Database folder is Read-only")) {
        // This box names the folder as well as the file, since it is the folder that refuses the
        // write.
        const QString folder = QFileInfo(path).absolutePath();
        return { title,
            QStringLiteral("The folder ") + folder + QStringLiteral(" of the database file ") + path
                + QStringLiteral(
                    " is Read-only, so Albumvault cannot open the file: it writes a journal file into "
                    "that folder while it changes the database.  You must allow changes to that "
                    "folder in order to use the database file.  You can do this in your file "
                    "manager: right-click the folder ")
                + folder
                + QStringLiteral(
                    ", then choose Properties, then allow yourself to create and delete files on its "
                    "Permissions page.")
                + kCrLf + kCrLf + QStringLiteral("Program will now end."),
            MsgIcon::Critical };
    }
    if (title == QLatin1String("Pictures sub-folder is missing"))
        return {title,
                QStringLiteral("The sub-folder ") + pictures
                    + QStringLiteral(" does not exist.  A PICTURES sub-folder is necessary to save and retrieve "
                                     "album cover images.  This sub-folder needs to exist within the folder where "
                                     "the database file \"")
                    + path
                    + QStringLiteral("\" exists.  You can create this sub-folder yourself, using Windows Explorer.  "
                                     "This folder is created automatically when you install Albumvault.  ")
                    + kCrLf + kCrLf + QStringLiteral("Program will now end."),
                MsgIcon::Critical};
    // The key's ending chooses the text and is dropped from the title: "Database is not a file,
    // folder" gives the folder wording, "Database is not a file, links" the link wording, and both
    // boxes are titled "Database is not a file".
    if (title.startsWith(QLatin1String("Database is not a file"))) {
        const QString what = title.endsWith(QLatin1String("folder"))
            ? QStringLiteral("' is a folder, not a database file.")
            : QStringLiteral("' is a symbolic link whose links go round and round, never reaching a file.");
        return { QStringLiteral("Database is not a file"),
            QStringLiteral("'") + path + what + kCrLf + kCrLf
                + QStringLiteral("Move what is there out of the way, then put your collection file at ") + path
                + QStringLiteral(", or a copy of your latest backup file (AlbumvaultBackup.BAK) under that name.")
                + kCrLf + kCrLf + QStringLiteral("Program will now end."),
            MsgIcon::Critical };
    }
    // Works the same way: "Invalid Database, tables" adds the missing table to the sentence, while
    // plain "Invalid Database" ends it with a full stop.
    if (title.startsWith(QLatin1String("Invalid Database"))) {
        QString text = QStringLiteral("The file '") + path
            + QStringLiteral("' is not an Albumvault collection database")
            + (title.endsWith(QLatin1String("tables")) ? QStringLiteral(": it lacks tblTracks.")
                                                       : QStringLiteral("."))
            + kCrLf + kCrLf;
        // Only a refused remembered collection gets this paragraph. For the default one
        // `remembered` is empty, so it differs from `path` and the hint about the normal location
        // is left out.
        if (path == remembered)
            text += QStringLiteral(
                        "When you start Albumvault again, it will look for the database file in the normal "
                        "location, which is ")
                + DefaultDBPath() + kCrLf + kCrLf;
        return { QStringLiteral("Invalid Database"), text + QStringLiteral("Program will now end."),
            MsgIcon::Critical };
    }
    // A key that matches nothing above gives a box with this title, so a mistyped row fails at the
    // message comparison instead of passing unnoticed.
    return {QStringLiteral("unknown box ") + title, {}};
}

// A collection folder in one of the states start-up checks:
// "ok", "noDb", "noPictures", "picturesFile", "hidden" (the file's name starts with a dot),
// "readOnly" (this user may not write the file), "folderReadOnly" (nor create a
// journal beside it), "bitsCleared" (no write bits, yet this user may write),
// "text" (the file is no database), "noTracks" (a collection without tblTracks),
// "folder" (a folder of the file's name), "linkLoop" (two links, each to the other).
QString MakeFolder(const QString& folder, const QString& state, FakeWriteAccess& access)
{
    // Returns the path of the collection file, which need not exist ("noDb"), or an empty string
    // when the file, the links or the blocking Pictures file could not be made.
    QDir().mkpath(folder);
    const QString db = QDir(folder).filePath(state == QLatin1String("hidden") ? QStringLiteral(".Albumvault.mdb")
                                                                             : QStringLiteral("Albumvault.mdb"));
    // The first four states put something other than a usable collection at `db`, and "noDb" puts
    // nothing there. The remaining states, such as "readOnly" or "noPictures", fall through to the
    // last branch and get a real collection.
    if (state == QLatin1String("text")) {
        WriteBytes(db, "not a database\n");
    } else if (state == QLatin1String("noTracks")) {
        MakeCollection(db, {}, { QStringLiteral("DROP TABLE tblTracks") });
    } else if (state == QLatin1String("folder")) {
        QDir().mkpath(db);
    } else if (state == QLatin1String("linkLoop")) {
        const QString other = QDir(folder).filePath(QStringLiteral("Other.mdb"));
        // QFile::link takes the target first and the new link's name second, so `db` points to
        // `other` and `other` back to `db`. Neither target has to exist when its link is made.
        if (!QFile::link(other, db) || !QFile::link(db, other))
            return {};
    } else if (state != QLatin1String("noDb") && CreateCollection(db)) {
        return {};
    }
    // A plain file named Pictures takes the name, so start-up can neither find nor create a folder
    // there.
    if (state == QLatin1String("picturesFile")) {
        QFile file(QDir(folder).filePath(QStringLiteral("Pictures")));
        if (!file.open(QIODevice::WriteOnly))
            return {};
    } else if (state != QLatin1String("noPictures")) {
        QDir(folder).mkdir(QStringLiteral("Pictures"));
    }
    // Comes last, when the file and its folder have been made. The first two states only register
    // a denial with the fake and leave the real permissions alone; "bitsCleared" does the reverse,
    // clearing the real write bits without denying anything.
    if (state == QLatin1String("readOnly"))
        access.Deny(db);
    else if (state == QLatin1String("folderReadOnly"))
        access.Deny(folder);
    else if (state == QLatin1String("bitsCleared"))
        QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return db;
}

} // namespace

class tst_Startup : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this once, before the first init(), so the test environment is set up before
    // Reset() erases anything.
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void startupPaths_data();
    void startupPaths();
    void firstStartInstallsAnEmptyCollection();
    void refusedCollectionIsToldAsWhatItIs_data();
    void refusedCollectionIsToldAsWhatItIs();

private:
    void Reset();
};

// Erases whatever the default QSettings and ProgramFolder() point to, then the two global paths.
// The globals outlive a test because all tests run in one process, and a path left by an earlier
// row could satisfy a later comparison.
void tst_Startup::Reset()
{
    QSettings().clear();
    QDir(ProgramFolder()).removeRecursively();
    gDBPath.clear();
    gPicturesPath.clear();
}

// QTest runs init() and cleanup() around each data row too, not just around each test function, so
// rows do not depend on their order.
void tst_Startup::init() { Reset(); }
void tst_Startup::cleanup() { Reset(); }

// Each row describes the folders to build, then the outcome: `goesOn` is the result of
// ResolveStartupPaths, `usesOther` says whether gDBPath ends up at the remembered file, and
// `boxes` holds keys for ExpectedBox in the order the boxes appear.
void tst_Startup::startupPaths_data()
{
    QTest::addColumn<QString>("program");    // state of the program folder
    QTest::addColumn<QString>("remembered"); // "", " ", "other" (a collection elsewhere) or "gone"
    QTest::addColumn<QString>("other");      // state of the remembered collection's folder
    QTest::addColumn<bool>("goesOn");
    // Can be true although start-up refuses: gDBPath then still names the remembered file that was
    // turned down.
    QTest::addColumn<bool>("usesOther");
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("default") << "ok" << "" << "" << true << false << QStringList();
    // The single space is really saved as a setting, unlike the empty string in the row above.
    // Start-up must treat it as unset, yet leave it stored.
    QTest::newRow("blank remembered path is not set") << "ok" << " " << "" << true << false << QStringList();
    // A missing Pictures folder is no obstacle: no box is expected, and the test checks afterwards
    // that the folder exists.
    QTest::newRow("default pictures made when missing") << "noPictures" << "" << "" << true << false << QStringList();
    QTest::newRow("default pictures cannot be made") << "picturesFile" << "" << "" << false << false
                                                      << QStringList{"Pictures sub-folder is missing"};
    QTest::newRow("database missing") << "noDb" << "" << "" << false << false
                                      << QStringList{"Database file missing"};
    QTest::newRow("database is a folder") << "folder" << "" << "" << false << false
                                          << QStringList { "Database is not a file, folder" };
    QTest::newRow("database is links that go round")
        << "linkLoop" << "" << "" << false << false << QStringList { "Database is not a file, links" };
    const QStringList readOnly { "Database is Read-only" };
    const QString none;
    QTest::newRow("file not writable for this user")
        << "readOnly" << none << none << false << false << readOnly;
    QTest::newRow("folder not writable for this user, the file is")
        << "folderReadOnly" << none << none << false << false
        << QStringList { "Database folder is Read-only" };
    // Nothing is denied here, so start-up must go on: cleared permission bits alone do not make a
    // file read-only for this user.
    QTest::newRow("no write bits, yet this user may write")
        << "bitsCleared" << none << none << true << false << QStringList();
    QTest::newRow("remembered present") << "ok" << "other" << "ok" << true << true << QStringList();
    QTest::newRow("remembered without pictures gets its own")
        << "ok" << "other" << "noPictures" << true << true << QStringList();
    // The program folder is in order in this row, so `false` also shows that a refused remembered
    // collection does not make start-up fall back to the default one.
    QTest::newRow("remembered pictures cannot be made")
        << "ok" << "other" << "picturesFile" << false << true << QStringList{"Pictures sub-folder is missing"};
    QTest::newRow("remembered read-only") << "ok" << "other" << "readOnly" << false << true
                                          << QStringList{"Database is Read-only"};
    QTest::newRow("database is a text file")
        << "text" << none << none << false << false << QStringList { "Invalid Database" };
    // The one row here whose remembered path is expected to be emptied, so that the next start
    // turns to the default collection.
    QTest::newRow("remembered collection lacks a table, and is forgotten")
        << "ok"
        << "other"
        << "noTracks" << false << true << QStringList { "Invalid Database, tables" };
    // The file does exist, as .Albumvault.mdb, but start-up reports it as not found and opens the
    // default collection.
    QTest::newRow("remembered hidden file counts as gone")
        << "ok" << "other" << "hidden" << true << false << QStringList{"Previous database file not found"};
    QTest::newRow("remembered gone") << "ok" << "gone" << "" << true << false
                                     << QStringList{"Previous database file not found"};
    // Two boxes in a row: the remembered file is reported first, then the default location is
    // tried and fails as well.
    QTest::newRow("remembered gone and default missing")
        << "noDb" << "gone" << "" << false << false
        << QStringList{"Previous database file not found", "Database file missing"};
}

void tst_Startup::startupPaths()
{
    QFETCH(QString, program);
    QFETCH(QString, remembered);
    QFETCH(QString, other);
    QFETCH(bool, goesOn);
    QFETCH(bool, usesOther);
    QFETCH(QStringList, boxes);

    // Made before the folders because MakeFolder registers its denials here, and in scope until
    // start-up has been checked.
    FakeWriteAccess access;
    MakeFolder(ProgramFolder(), program, access);
    QTemporaryDir otherDir;
    QString rememberedPath = remembered;
    if (remembered == QLatin1String("other"))
        rememberedPath = MakeFolder(otherDir.path(), other, access);
    else if (remembered == QLatin1String("gone"))
        rememberedPath = otherDir.filePath(QStringLiteral("Deleted.mdb"));
    // With an empty `remembered` nothing is written, so the setting is absent, as on a first
    // start.
    if (!rememberedPath.isEmpty())
        SaveSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName"), rememberedPath);

    test::FakeSeams seams;
    QCOMPARE(ResolveStartupPaths(), goesOn);

    // Whenever the remembered file is not used, gDBPath must be the default path, even if no file
    // exists there.
    const QString dbPath = usesOther ? rememberedPath : DefaultDBPath();
    // Pictures is expected beside whichever database was chosen, so a remembered collection uses
    // its own folder and not the program's.
    const QString pictures = QDir(QFileInfo(dbPath).path()).filePath(QStringLiteral("Pictures"));
    QCOMPARE(gAppName, QStringLiteral("Albumvault"));
    QCOMPARE(gDBPath, dbPath);
    QList<Message> expected;
    for (const QString& title : boxes)
        expected.append(ExpectedBox(title, dbPath, rememberedPath, pictures));
    // Comparing whole lists checks the number and the order of the boxes along with their texts;
    // an empty `boxes` therefore demands a silent start.
    QCOMPARE(Described(seams.prompter.messages), Described(expected));
    // The pictures path is checked only when start-up goes on. For the "noPictures" rows this is
    // where the newly made folder is proved.
    if (goesOn) {
        QCOMPARE(gPicturesPath, pictures);
        QVERIFY(QFileInfo(pictures).isDir());
    }
    // Start-up rewrites the remembered path only when it names no collection,
    // so the next start opens the default one; otherwise the next unload does.
    const bool forgotten = usesOther && !boxes.filter(QStringLiteral("Invalid Database")).isEmpty();
    // filter() matches substrings, so the key "Invalid Database, tables" counts. In that row
    // `usesOther` is true and the setting must be empty; in the row with a default text file
    // `usesOther` is false, and the setting is compared with the path that was never saved, which
    // is empty too.
    QCOMPARE(GetSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName")),
        forgotten ? QString() : rememberedPath);
}

void tst_Startup::firstStartInstallsAnEmptyCollection()
{
    test::FakeSeams seams;
    // init() has removed the program folder, so whatever is found below was made by start-up
    // itself.
    QVERIFY(!QFileInfo::exists(ProgramFolder()));
    QVERIFY(ResolveStartupPaths());
    QCOMPARE(Described(seams.prompter.messages), QStringList());
    QCOMPARE(gDBPath, QDir(ProgramFolder()).filePath(QStringLiteral("Albumvault.mdb")));
    QCOMPARE(gPicturesPath, QDir(ProgramFolder()).filePath(QStringLiteral("Pictures")));
    QVERIFY(QFileInfo(gPicturesPath).isDir());
    QSqlDatabase db;
    // OpenCollection returns an error or nothing, hence the negation: success is the empty result.
    QVERIFY(!OpenCollection(gDBPath, db));
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM tblAlbums")) && query.next());
    QCOMPARE(query.value(0).toInt(), 0);
    // Drops the query's hold on the connection first; a live QSqlQuery would keep its statement
    // open while the collection is being closed.
    query = QSqlQuery();
    CloseCollection(db);

    // The second start finds the installed collection and changes nothing.
    const QByteArray before = [] {
        // Read only after the collection is closed, so the bytes are what the first start and the
        // query left on disk. A failed open gives an empty array, which cannot equal the installed
        // file read below.
        QFile f(DefaultDBPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(ResolveStartupPaths());
    QFile f(DefaultDBPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// Each row names a way to spoil a sound collection and the first paragraph of the box that must
// follow. The placeholders are filled in by the test, because paths and sizes are known only once
// the file has been made.
void tst_Startup::refusedCollectionIsToldAsWhatItIs_data()
{
    // what the collection file holds, made from a sound one; "locked": a sound
    // one another program holds locked
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("remembered"); // the collection opened last, else the default one
    QTest::addColumn<QString>("title");
    // <path> the file, <bytes> its size, <whole> and <pages> the sound one's size and pages
    QTest::addColumn<QString>("description");

    const QString damaged = QStringLiteral("Database is damaged");
    const QString invalid = QStringLiteral("Invalid Database");
    const QString cut = QStringLiteral(
        "The database file '<path>' is damaged: database disk image is malformed.  It is cut short: it holds "
        "<bytes> bytes, where its header gives <whole> (<pages> pages of 4096 bytes).");
    const QString headerGone = QStringLiteral(
        "The database file '<path>' is damaged: file is not a database.  Its header, with which every "
        "database begins, is gone, while the rest of the file holds a database's pages.");
    QTest::newRow("cut to half") << "half" << false << damaged << cut;
    // An SQLite header is exactly 100 bytes long, so this file is a header and nothing else. The
    // header still states the full page count, which is how the cut can be told.
    QTest::newRow("cut to 100 bytes") << "100" << false << damaged << cut;
    QTest::newRow("first 4,096 bytes overwritten") << "noise" << false << damaged << headerGone;
    QTest::newRow("first 4,096 bytes zeroed") << "zeros" << false << damaged << headerGone;
    // Both kinds of damage at once: with the header gone there is no page count to compare the
    // size with, so the missing header is reported and not the cut.
    QTest::newRow("first 4,096 bytes overwritten, cut to 100,001 bytes")
        << "noiseCut" << false << damaged << headerGone;
    // Here the header survives and the size is right, so neither of the longer explanations
    // applies and only the general sentence is expected.
    QTest::newRow("first page damaged after its header")
        << "afterHeader" << false << damaged
        << "The database file '<path>' is damaged: database disk image is malformed.";
    // "Kept" refers to the setting: the remembered path must still be stored afterwards, as the
    // last check of the test shows.
    QTest::newRow("remembered collection cut to half, and kept") << "half" << true << damaged << cut;
    const QString inUse = QStringLiteral("Database is in use");
    const QString locked
        = QStringLiteral("The database file '<path>' is in use by another program, which holds it locked.");
    QTest::newRow("held locked by another program") << "locked" << false << inUse << locked;
    QTest::newRow("remembered collection held locked, and kept") << "locked" << true << inUse << locked;
    QTest::newRow("text file") << "text" << false << invalid
                               << "The file '<path>' is not an Albumvault collection database.";
    QTest::newRow("zero-byte file")
        << "empty" << false << invalid
        << "The file '<path>' is not an Albumvault collection database: it is empty.";
    // The names are compared as one text, so the order in which start-up lists them matters as
    // well.
    QTest::newRow("SQLite file of another program")
        << "other" << false << invalid
        << "The file '<path>' is not an Albumvault collection database: it lacks tblArtists, tblAlbums, "
           "tblTracks, tblGenre, tblLocation, tblMediaType, tblOptions, tblPlayTracks, qryExport, "
           "qtotGenreParent.";
}

// A damaged collection file, one that is no collection and one another
// program holds locked are each told as what they are, and none is changed: no
// main window opens on any of them.
void tst_Startup::refusedCollectionIsToldAsWhatItIs()
{
    QFETCH(QString, content);
    QFETCH(bool, remembered);
    QFETCH(QString, title);
    QFETCH(QString, description);

    FakeWriteAccess access;
    // The program folder gets a sound collection first, even when the remembered one is to be
    // spoiled. Falling back to the default would then succeed, and the test would fail at the
    // refusal it expects.
    MakeFolder(ProgramFolder(), QStringLiteral("ok"), access);
    QTemporaryDir otherDir;
    const QString path
        = remembered ? MakeFolder(otherDir.path(), QStringLiteral("ok"), access) : DefaultDBPath();
    if (remembered)
        SaveSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName"), path);
    // Pages past 100,001 bytes, so that the cut falls inside one.
    if (content == QLatin1String("noiseCut"))
        CollectionRows(path,
            QStringLiteral("CREATE TABLE padding AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                           "FROM n WHERE i < 8) SELECT zeroblob(4000) AS b FROM n"));
    // Read after the padding is added, so the sizes and pages worked out from it belong to the
    // file as it was just before it is spoiled.
    const QByteArray sound = Bytes(path);
    QByteArray bytes = sound;
    // A content not listed here leaves `bytes` as the sound file: "locked" needs just that, and
    // "other" replaces it further down. "afterHeader" keeps bytes 0 to 99 and overwrites the next
    // 3,996, up to the end of the first 4,096-byte page.
    if (content == QLatin1String("half"))
        bytes = sound.left(sound.size() / 2);
    else if (content == QLatin1String("100"))
        bytes = sound.left(100);
    else if (content == QLatin1String("noise"))
        bytes = Overwritten(sound, 0, 4096);
    else if (content == QLatin1String("noiseCut"))
        bytes = Overwritten(sound, 0, 4096).left(100001);
    else if (content == QLatin1String("zeros"))
        bytes = QByteArray(4096, '\0') + sound.mid(4096);
    else if (content == QLatin1String("afterHeader"))
        bytes = Overwritten(sound, 100, 4096 - 100);
    else if (content == QLatin1String("text"))
        bytes = "not a database\n";
    else if (content == QLatin1String("empty"))
        bytes.clear();
    if (content == QLatin1String("other")) {
        // The collection has to go first, or SQLite would open it and add the table to it instead
        // of starting a new file.
        QFile::remove(path);
        {
            // This handle lives in a block of its own because removeDatabase() expects no
            // QSqlDatabase of that connection to be left.
            QSqlDatabase other
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE notes (x)")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // Read back so that the later check for an unchanged file compares with what SQLite
        // actually wrote.
        bytes = Bytes(path);
    } else {
        WriteBytes(path, bytes);
    }
    // left() returns the whole array when it is shorter than asked, so this catches a sound file
    // too small to be cut. The cut itself lies inside a page: 24 pages take 98,304 bytes, which
    // leaves 1,697 bytes of the 25th.
    QVERIFY(bytes.size() == 100001 || content != QLatin1String("noiseCut"));
    // Declared outside the `if` so that the lock lasts until the test ends, through start-up and
    // the comparisons after it.
    std::unique_ptr<HeldLock> lock;
    if (content == QLatin1String("locked")) {
        lock = std::make_unique<HeldLock>(path);
        QVERIFY(lock->Held());
    }
    const QDir folder = QFileInfo(path).dir();
    const auto files
        = [&folder] { return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    // Taken after the set-up and the lock, so a difference later on can only come from what
    // happens during start-up.
    const QStringList before = files();

    test::FakeSeams seams;
    QVERIFY(!ResolveStartupPaths());

    QString text = description;
    // The size on disk comes from the spoiled bytes, the full size and page count from the sound
    // ones. A sound file of 81,920 bytes cut to half would read 40,960 bytes, where 81,920 (20
    // pages) are due.
    text.replace(QStringLiteral("<path>"), path)
        .replace(QStringLiteral("<bytes>"), QString::number(bytes.size()))
        .replace(QStringLiteral("<whole>"), QString::number(sound.size()))
        .replace(QStringLiteral("<pages>"), QString::number(sound.size() / 4096));
    text += kCrLf + kCrLf;
    // From here the text grows in the order the box shows it: the description, then the advice for
    // this kind of refusal, then the closing sentence.
    if (title == QLatin1String("Database is damaged"))
        text += QStringLiteral("The file is left as it is.  To go on with a sound copy, restore your latest "
                               "backup by hand: rename the damaged file, then copy your backup file "
                               "(AlbumvaultBackup.BAK) to ")
            + path + QStringLiteral(".") + kCrLf + kCrLf;
    if (title == QLatin1String("Database is in use"))
        text += QStringLiteral("The file is left as it is, and it stays the one Albumvault opens when it starts.  "
                               "Close the other program, or wait until it is done with the file, then start "
                               "Albumvault again.")
            + kCrLf + kCrLf;
    // A damaged collection opened last is opened again once restored, and a
    // locked one once the other program lets go; one that is no collection is
    // forgotten for the normal location.
    const bool forgotten = remembered && title == QLatin1String("Invalid Database");
    if (forgotten)
        text += QStringLiteral("When you start Albumvault again, it will look for the database file in the "
                               "normal location, which is ")
            + DefaultDBPath() + kCrLf + kCrLf;
    text += QStringLiteral("Program will now end.");
    // Exactly one box is allowed, so a second message about the same file would fail here too.
    QCOMPARE(Described(seams.prompter.messages), Described({ { title, text, MsgIcon::Critical } }));
    QCOMPARE(Bytes(path), bytes);
    QCOMPARE(files(), before); // no journal, nothing made beside it
    // For a default collection nothing was ever saved, so the setting must still be empty; for a
    // remembered one that is damaged or locked it must still hold the path.
    QCOMPARE(GetSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName")),
        remembered && !forgotten ? path : QString());
}

// Runs the tests on a QCoreApplication, without a GUI, so no real message box could appear; the
// boxes are seen only through the fake prompter.
QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_Startup.moc"
