/*
 * Drives the main window through its start, its menu commands and its closing, and checks what is
 * left behind in the settings, the files, the globals and the tree. Each test starts from a newly
 * installed program folder with the globals pointing at its default collection; the first call of
 * MainWindow::Instance() then loads the window, so settings and files must be prepared before it.
 * Dialogs, message boxes and the desktop are replaced by fakes that are given their answers ahead
 * of a command and record what was asked. Results are mostly checked at the source, by reading the
 * collection or comparing file bytes, since several tests are about nothing having changed.
 */
#include "app/AppMain.h"
#include "catalog/MainWindow.h"
#include "collection/ConvertDB.h"
#include "collection/Database.h"
#include "collection/Paths.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/frmSplash.h"
#include "reports/ReportPageFiles.h"
#include "support/FakeSeams.h"
#include "support/FakeWriteAccess.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace alv;
using namespace alv::test;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// As the program's entry shows it.
void ShowMainWindow()
{
    MainWindow::Instance().show();
}

// Returns the row as sValue|lValue|dvalue|svalue2, for example "Changed:|<null>|<null>|Older:".
// The coalesce calls are needed because joining with NULL makes the whole SQL text NULL. Several
// rows of one option would be joined with semicolons, so a duplicate shows up as a difference, and
// an absent row gives an empty text. The option's name goes into the SQL as it is, so it must hold
// no quote.
QString StoredOptionRow(const QString& path, const QString& option)
{
    return CollectionRows(path, QStringLiteral("SELECT coalesce(sValue,'<null>') || '|' || coalesce(lValue,'<null>') || '|' "
                                     "|| coalesce(dvalue,'<null>') || '|' || coalesce(svalue2,'<null>') "
                                     "FROM tblOptions WHERE Option='%1'")
                          .arg(option))
        .join(QLatin1Char(';'));
}

// Tells an empty collection from one that cannot be read. With no artists group_concat gives NULL,
// which becomes an empty text, while a closed or broken connection gives the marker text.
// Comparing with QString() therefore also proves that gDB still answers.
QString ArtistsInGDB()
{
    QSqlQuery query(gDB);
    if (!query.exec(QStringLiteral("SELECT group_concat(Artist, ',') FROM (SELECT Artist FROM tblArtists "
                                   "ORDER BY ArtistID)"))
        || !query.next())
        return QStringLiteral("<gDB not readable>");
    return query.value(0).toString();
}

// The globals live as long as the test process, so one test's paths and captions would otherwise
// reach the next. It runs before and after each test.
void ResetGlobals()
{
    gDBPath.clear();
    gPicturesPath.clear();
    gCDDrive.clear();
    gBackCoverAdjustX = gBackCoverAdjustY = gFrontCoverAdjustX = gFrontCoverAdjustY = 0;
    gUserField1Desc.clear();
    gUserField2Desc.clear();
}

QString HelpPath()
{
    // The page lies beside the test's executable and not in the program folder, so removing that
    // folder does not remove it and cleanup() has to do so itself.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("HelpALV.htm"));
}

// Makes a filter on the album "x" the active one, as the filter dialog's OK
// does; the rows it found go again, so the collection stays as it was.
const FilterQuery kFilterOnX { QStringLiteral(" Where tblAlbums.Title=?"), { QStringLiteral("x") } };
void FilterOnX(MainWindow& window)
{
    QVERIFY(!Exec(gDB, QStringLiteral("INSERT INTO tblArtists (ArtistID, Artist) VALUES (1, 'y')")));
    QVERIFY(!Exec(gDB, QStringLiteral("INSERT INTO tblAlbums (ArtistID, Title) VALUES (1, 'x')")));
    bool matched = false;
    // The flag is looked at after the call has set it, as && fixes that order. Both an error and a
    // filter that finds nothing count as failure.
    QVERIFY(!window.FilteredTreeRebuild(kFilterOnX, matched) && matched);
    // Later checks expect the default collection to have no artists, so the two rows are taken out
    // again. The filter itself stays active in the window, and its loss is what the tests look
    // for.
    QVERIFY(!Exec(gDB, QStringLiteral("DELETE FROM tblAlbums")));
    QVERIFY(!Exec(gDB, QStringLiteral("DELETE FROM tblArtists")));
}

// The marker keeps a window without a tree from looking like one whose root has an empty text.
QString Root() { return MainWindow::Instance().Tree().Root()
                            ? MainWindow::Instance().Tree().Root().Text()
                            : QStringLiteral("<no tree>"); }

// The same box is expected for a text file, for a file with only an album table and for a
// collection lacking its album table.
const Message kInvalidDatabase{QStringLiteral("Invalid Database"),
                               QStringLiteral("The file you selected is not a valid database for use with this "
                                              "application."),
                               MsgIcon::Critical, MsgButtons::OkCancel};

// Runs the main window's menu command of that name.
void Run(const QString& command)
{
    // The command has run to its end when this returns, as trigger() calls the connected handlers
    // directly. Answers for the fakes must therefore be set before the call.
    Child<QAction>(MainWindow::Instance(), command)->trigger();
}

// An SQLite file whose only table is an album table.
void MakeOnlyAlbumsFile(const QString& path)
{
    {
        // The block ends the life of this handle before the connection is removed below. Qt warns
        // that a connection is still in use when a handle to it remains.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("onlyAlbums"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(
            QStringLiteral("CREATE TABLE tblAlbums (AlbumID INTEGER PRIMARY KEY, Title TEXT)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("onlyAlbums"));
}

// A collection whose schema upgrade fails at its last play-list step, as an
// index of that name is there already.
void MakeUnupgradableCollection(const QString& path)
{
    // Index names are unique within an SQLite database, so the name is taken even though this
    // index is on another table. It stays taken, hence each further attempt at the upgrade would
    // fail in the same way.
    MakeCollection(path, { QStringLiteral("Kept") },
        { QStringLiteral("CREATE INDEX tblPlayListDetail_LastUpdatedIndex ON tblAlbums(Title)") });
}

} // namespace

class tst_MainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();

    void startUpRefusesWhatIsNoCollection_data();
    void startUpRefusesWhatIsNoCollection();
    void startUpUpgradesOnce();
    void startUpCompletesAnInterruptedPageSave();

    void loadAppliesStoredSize_data();
    void loadAppliesStoredSize();
    void unloadRecordsSettings_data();
    void unloadRecordsSettings();
    void unloadKeepsCaptionsNeverLoaded();

    void openRefusesWithoutChange_data();
    void openRefusesWithoutChange();
    void openSwitchesCollection();
    void faultFoundWhileLoadingIsToldAsSuch_data();
    void faultFoundWhileLoadingIsToldAsSuch();
    void restoreReplacesTheOpenCollection();
    void refusedRestoreLeavesTheWindowAlone();
    void saveAsKeepsTheOpenCollection();

    void fontCommandWritesTheRow();
    void helpPage();

private:
    // Closes the window as a user would, so that its unloading records the settings, and checks
    // that the instance is gone.
    void CloseWindow();
    std::unique_ptr<test::FakeSeams> mSeams;
};

// Prepares the state of a first start. The installation comes after the old folder is removed, so
// that nothing of an earlier test is kept, and it puts the default collection in place. The main
// window is not created here: tests first store settings or replace files that its load is to
// find.
void tst_MainWindow::init()
{
    QSettings().clear();
    QDir(ProgramFolder()).removeRecursively();
    QVERIFY(!InstallProgramFolder());
    ResetGlobals();
    // Set after the reset, which clears both paths. Tests that start with another collection
    // change gDBPath again before they create the window.
    gDBPath = DefaultDBPath();
    gPicturesPath = PicturesFolderOf(gDBPath);
    mSeams = std::make_unique<test::FakeSeams>();
}

// The window goes first, while the collection, the seams and the settings it may use are still
// there. The connection is closed before the folder with its file is removed, and the settings are
// cleared after the window so that nothing it recorded remains.
void tst_MainWindow::cleanup()
{
    MainWindow::UnloadInstance();
    frmSplash::UnloadInstance();
    CloseCollection(gDB);
    mSeams.reset();
    QFile::remove(HelpPath());
    QSettings().clear();
    QDir(ProgramFolder()).removeRecursively();
    ResetGlobals();
}

void tst_MainWindow::CloseWindow()
{
    MainWindow::Instance().close();
    // Deletion asked for with deleteLater() waits for an event loop, and none is running between
    // the steps of a test. Sending these events by hand carries it out at once, without which the
    // instance would still count as loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!MainWindow::InstanceLoaded());
}

// ---- Load and unload ------------------------------------------------------------

void tst_MainWindow::loadAppliesStoredSize_data()
{
    QTest::addColumn<QString>("width"); // "-": not stored
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QSize>("size");   // in pixels, 15 twips each
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("mismatch");

    // Sizes are stored in twips: 9285 / 15 = 619 and 6630 / 15 = 442. This is the size expected
    // whenever no usable one is stored.
    const QSize design(619, 442); // 9285 x 6630 twips
    QTest::newRow("nothing stored") << "-" << "-" << "-" << design << false << false;
    // Blank and empty values count as not stored, so they bring neither a size nor the error that
    // other text does.
    QTest::newRow("blanks are not set") << " " << "" << " " << design << false << false;
    // 10500 / 15 = 700 pixels wide and 7500 / 15 = 500 high.
    QTest::newRow("stored size") << "10500"
                                 << "7500"
                                 << "0" << QSize(700, 500) << false << false;
    // State 2 opens the window maximized, and its size is still expected to be the stored one.
    QTest::newRow("maximized") << "10500"
                               << "7500"
                               << "2" << QSize(700, 500) << true << false;
    // State 1 is not taken up: a window that started minimized would fail the test's isMinimized()
    // check.
    QTest::newRow("minimized opens normal") << "10500"
                                            << "7500"
                                            << "1" << QSize(700, 500) << false << false;
    // The window never gets too small for its captions (an empty size: its minimum).
    QTest::newRow("too small for the captions") << "3000"
                                                << "2000"
                                                << "0" << QSize() << false << false;
    // The values are taken in the order width, height, state, and the first bad one ends it. Here
    // the good height of 6000 is not applied, and neither is the state 2.
    QTest::newRow("width not a number") << "wide" << "6000" << "2" << design << false << true;
    // The width was applied before the height failed: 12000 / 15 = 800, beside the design height
    // of 442. The state after it is again left out.
    QTest::newRow("height not a number after a good width") << "12000" << "tall" << "2" << QSize(800, 442) << false
                                                            << true;
}

void tst_MainWindow::loadAppliesStoredSize()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, state);
    QFETCH(QSize, size);
    QFETCH(bool, maximized);
    QFETCH(bool, mismatch);
    const QStringList keys{"Width", "Height", "WindowState"};
    const QStringList values{width, height, state};
    // A "-" leaves the setting out altogether, which is a different case from storing an empty
    // text.
    for (int i = 0; i < keys.size(); ++i)
        if (values[i] != QLatin1String("-"))
            SaveSetting(QStringLiteral("ALVDataTree"), keys[i], values[i]);

    // Creating the instance loads the window, so the settings had to be stored before this line.
    MainWindow& window = MainWindow::Instance();

    // The invalid QSize of the data stands for the window's own minimum, which depends on fonts
    // and so cannot be written down as a number.
    QCOMPARE(window.size(), size.isValid() ? size : window.minimumSize());
    QCOMPARE(window.isMaximized(), maximized);
    QVERIFY(!window.isMinimized());
    QList<Message> expected;
    // A bad value gives exactly one box, with this fixed text. In the other cases the expected
    // list stays empty, so any box at all fails the comparison.
    if (mismatch)
        expected.append({QStringLiteral("Albumvault"),
                         QStringLiteral("(13)  Type mismatch  - Error 001 - Attempting to initialize CDDB.") + kCrLf
                             + QStringLiteral("Only ONE CDDB2-Enabled program can run at a time on your computer.  "
                                              "Make sure you end any other programs that can use CDDB2.")});
    QCOMPARE(Described(mSeams->prompter.messages), Described(expected));
    // The collection was opened and the tree built before the size was read.
    QVERIFY(gDB.isOpen());
    // The root names the collection's path, so even after a bad size setting the tree must be
    // complete.
    QCOMPARE(Root(), QStringLiteral(" Database=") + DefaultDBPath());
}

void tst_MainWindow::unloadRecordsSettings_data()
{
    QTest::addColumn<bool>("otherOpen");
    QTest::addColumn<bool>("remembered"); // a path is remembered from an earlier run
    QTest::addColumn<bool>("rowBefore");  // the collection has its "UserFieldDesc" row
    QTest::addColumn<QString>("row");

    // Columns of the expected row are sValue|lValue|dvalue|svalue2. The first caption is the one
    // changed during the session. The second is "Older:" if the collection had its row and the
    // default "User Field 2:" if it had none.
    QTest::newRow("default open, nothing remembered") << false << false << false << "Changed:|<null>|<null>|User Field 2:";
    QTest::newRow("default open, remembered path removed") << false << true << true << "Changed:|<null>|<null>|Older:";
    QTest::newRow("another collection open") << true << false << true << "Changed:|<null>|<null>|Older:";
    QTest::newRow("another collection open, row added") << true << true << false
                                                        << "Changed:|<null>|<null>|User Field 2:";
}

void tst_MainWindow::unloadRecordsSettings()
{
    QFETCH(bool, otherOpen);
    QFETCH(bool, remembered);
    QFETCH(bool, rowBefore);
    QFETCH(QString, row);

    QTemporaryDir dir;
    const QStringList rowSql = rowBefore ? QStringList{"INSERT INTO tblOptions (Option, sValue, svalue2) VALUES "
                                                       "('UserFieldDesc', 'Old:', 'Older:')"}
                                         : QStringList();
    if (otherOpen) {
        // The path is changed before the window is created, which makes this the collection it
        // opens, as if it had been remembered from an earlier run.
        gDBPath = dir.filePath(QStringLiteral("Other.mdb"));
        MakeCollection(gDBPath, {}, rowSql);
    } else {
        QSqlDatabase db;
        // The default collection exists already, so the row is added over a connection of its own.
        // That is closed again before the window opens the file.
        QVERIFY(!OpenCollection(gDBPath, db));
        for (const QString& sql : rowSql)
            QVERIFY(!Exec(db, sql));
        CloseCollection(db);
    }
    if (remembered) {
        SaveSetting(QStringLiteral("ALVLastDB"), QStringLiteral("FileName"), dir.filePath(QStringLiteral("Old.mdb")));
        // A second key in the same group. With the default collection open the whole group must
        // go, and if just the file name were removed, this key would keep the group in
        // childGroups().
        SaveSetting(QStringLiteral("ALVLastDB"), QStringLiteral("Other"), QStringLiteral("x"));
    }
    // 10500 and 7500 twips are whole pixels, 700 by 500, so the values survive the way to pixels
    // and back and can be compared exactly after the close.
    SaveSetting(QStringLiteral("ALVDataTree"), QStringLiteral("Width"), QStringLiteral("10500"));
    SaveSetting(QStringLiteral("ALVDataTree"), QStringLiteral("Height"), QStringLiteral("7500"));
    const QString openPath = gDBPath;

    MainWindow::Instance();
    // Set after the load, which fills the captions from the collection's row or from the defaults
    // and would overwrite an earlier value.
    gUserField1Desc = QStringLiteral("Changed:"); // renamed during the session
    CloseWindow();

    QSettings settings;
    // With another collection open its path is remembered, replacing nothing or the older path.
    // With the default one open, no path is to be remembered at all.
    if (otherOpen) {
        QCOMPARE(settings.value(QStringLiteral("ALVLastDB/FileName")).toString(), openPath);
    } else {
        QVERIFY(!settings.childGroups().contains(QStringLiteral("ALVLastDB")));
    }
    QCOMPARE(settings.value(QStringLiteral("ALVDataTree/WindowState")).toString(), QStringLiteral("0"));
    QCOMPARE(settings.value(QStringLiteral("ALVDataTree/Width")).toString(), QStringLiteral("10500"));
    QCOMPARE(settings.value(QStringLiteral("ALVDataTree/Height")).toString(), QStringLiteral("7500"));
    // Read from the file after the window has closed, so it shows what was really written. The row
    // is updated if it was there and added if not, and a second row would appear after a
    // semicolon.
    QCOMPARE(StoredOptionRow(openPath, QStringLiteral("UserFieldDesc")), row);
}

void tst_MainWindow::unloadKeepsCaptionsNeverLoaded()
{
    // The collection in gDB stays open while the file to open is broken, so
    // opening fails before any option row is read.
    QTemporaryDir dir;
    const QString collection = dir.filePath(QStringLiteral("Good.mdb"));
    MakeCollection(collection, {QStringLiteral("Good")});
    // gDB is opened on the good file while gDBPath below names the broken one. Any write at the
    // close would then go into the good collection, where it can be seen.
    QVERIFY(!OpenCollection(collection, gDB));
    gDBPath = dir.filePath(QStringLiteral("Broken.mdb"));
    WriteBytes(gDBPath, "not a database\n");

    MainWindow& window = MainWindow::Instance();
    QVERIFY(!mSeams->prompter.messages.isEmpty());
    // The last box is the one looked at, as the number of boxes is not part of what this test lays
    // down.
    const Message box = mSeams->prompter.messages.last();
    QCOMPARE(box.title, QStringLiteral("Albumvault"));
    // Just the frame of the text is compared: the opening bracket of the error number and the
    // fixed ending. The part between comes from the failure itself.
    QVERIFY2(box.text.startsWith(QLatin1Char('('))
                 && box.text.endsWith(QStringLiteral("  - Error 002 - after CDDB initialized successfully.")),
             qPrintable(box.text));
    QVERIFY(!window.Tree().Root());
    CloseWindow();

    // The captions were cleared by init() and no row was read into them, so writing them would
    // have stored empty captions. No row may have been added.
    QCOMPARE(StoredOptionRow(collection, QStringLiteral("UserFieldDesc")), QString());
}

// ---- Start-up -------------------------------------------------------------------

void tst_MainWindow::startUpRefusesWhatIsNoCollection_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("SQLite file with only tblAlbums") << "onlyAlbums";
}

void tst_MainWindow::startUpRefusesWhatIsNoCollection()
{
    QFETCH(QString, kind);
    // init() has installed a proper default collection, which has to make way for the unsuitable
    // file.
    QVERIFY(QFile::remove(DefaultDBPath()));
    if (kind == QLatin1String("text"))
        WriteBytes(DefaultDBPath(), "not a database\n");
    else
        MakeOnlyAlbumsFile(DefaultDBPath());
    const QByteArray before = Bytes(DefaultDBPath());

    // Refused means that the start reports failure before a window exists. InstanceLoaded() is
    // asked below because Instance() would create the window.
    QVERIFY(!StartProgram(ShowMainWindow));

    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(mSeams->prompter.messages.first().title, QStringLiteral("Invalid Database"));
    QVERIFY(!MainWindow::InstanceLoaded());
    QVERIFY(!gDB.isOpen());
    // The file may be a person's own, so the refusal must leave it byte for byte as it was.
    QCOMPARE(Bytes(DefaultDBPath()), before);
}

void tst_MainWindow::startUpUpgradesOnce()
{
    QVERIFY(QFile::remove(DefaultDBPath()));
    // Replaces the installed collection by one whose upgrade cannot succeed. As each attempt fails
    // anew, a second attempt during the same start would show as a second box.
    MakeUnupgradableCollection(DefaultDBPath());

    QVERIFY(StartProgram(ShowMainWindow));

    // The upgrade's failure is told once, and the collection opens after it.
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(mSeams->prompter.messages.first().title, QStringLiteral("Error"));
    QVERIFY(MainWindow::InstanceLoaded());
    QCOMPARE(ArtistsInGDB(), QStringLiteral("Kept"));
    QCOMPARE(Root(), QStringLiteral(" Database=") + DefaultDBPath());
}

// Pages left half replaced, as by a crash while they moved: the program's
// start makes them one save again, without a save of that name.
void tst_MainWindow::startUpCompletesAnInterruptedPageSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.htm"));
    // Saves `count` pages whose texts name the save, the page and the total, such as "B 1/2". The
    // last function is given a page number and a file's beginning, and answers with the number of
    // pages in the save it belongs to, or 0 if it is not one. It knows the pages of the first
    // save, "A 1/3" to "A 3/3", whatever title is being saved.
    const auto save = [&path](const char* title, int count) {
        return SavePageFiles(
            path, count,
            [&](int index, QIODevice& file) {
                return file.write(QStringLiteral("%1 %2/%3").arg(title).arg(index + 1).arg(count).toUtf8())
                    > 0;
            },
            [](int number, QByteArrayView start) {
                return start == QByteArray("A " + QByteArray::number(number) + "/3") ? 3 : 0;
            });
    };
    // Lists each file with its content and each folder with a slash, hidden ones included, so that
    // leftovers of a save cannot go unseen.
    const auto files = [&dir] {
        QStringList found;
        for (const QFileInfo& file :
            QDir(dir.path())
                .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
            found.append(file.isDir()
                    ? file.fileName() + QLatin1Char('/')
                    : file.fileName() + QLatin1Char('=') + QString::fromUtf8(Bytes(file.filePath())));
        return found;
    };
    // A complete first save of three pages. The second has only two, so finishing it must also
    // take the third page away.
    QVERIFY(!save("A", 3));
    // The second page cannot move, nor can the first be put back.
    int moves = 0;
    // Returning false makes a step fail. Undo steps are refused at once, and Replace steps are let
    // through twice and refused at the third. The counter grows on Replace steps alone, as the
    // conditions before it end the test for other stages.
    const PageSaveStepHook before = SetPageSaveStepHook([&moves](PageSaveStage stage, int) {
        return stage != PageSaveStage::Undo && (stage != PageSaveStage::Replace || ++moves < 3);
    });
    QVERIFY(save("B", 2));
    // Put back before the program starts, since the steps that complete the save would be refused
    // as well.
    SetPageSaveStepHook(before);
    // The mixture a crash would leave: the first page is already of the new save, the other two
    // are of the old one, and the hidden folder holds what is needed to go on. "pages-2.htm" sorts
    // before "pages.htm" because the hyphen comes before the dot.
    QCOMPARE(files(),
        QStringList({ ".pages.htm.saving/", "pages-2.htm=A 2/3", "pages-3.htm=A 3/3", "pages.htm=B 1/2" }));
    QVERIFY(UnfinishedPageSaves().contains(path));

    QVERIFY(StartProgram(ShowMainWindow));
    // The save is carried forward, not back: both pages are now B's, the old third page is gone
    // and so is the hidden folder.
    QCOMPARE(files(), QStringList({ "pages-2.htm=B 2/2", "pages.htm=B 1/2" }));
    QVERIFY(UnfinishedPageSaves().isEmpty());
}

// ---- File menu ------------------------------------------------------------------

void tst_MainWindow::openRefusesWithoutChange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("read-only collection") << "readOnly";
    QTest::newRow("collection in a read-only folder") << "readOnlyFolder";
    QTest::newRow("collection whose header is gone") << "damaged";
    QTest::newRow("collection another program holds locked") << "locked";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("links that go round") << "linkLoop";
    QTest::newRow("text file") << "text";
    QTest::newRow("database of another program") << "otherSqlite";
    QTest::newRow("SQLite file with only tblAlbums") << "onlyAlbums";
}

void tst_MainWindow::openRefusesWithoutChange()
{
    QFETCH(QString, kind);
    MainWindow& window = MainWindow::Instance();
    // Gives the window a filter that a reload would drop, so the checks at the end notice even an
    // opening that was begun and then taken back.
    FilterOnX(window);
    // A collection opened anew would come with a connection of another name, so the same name
    // shows that gDB was left alone.
    const QString connection = gDB.connectionName();
    const QString root = Root();

    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("Chosen.mdb"));
    QList<Message> expected;
    FakeWriteAccess access;
    // Declared out here because the lock must still be held while the command runs. It is released
    // when the test ends.
    std::unique_ptr<HeldLock> lock;
    if (kind == QLatin1String("cancel")) {
        mSeams->dialogs.Cancel();
    } else {
        if (kind == QLatin1String("readOnly")) {
            MakeCollection(chosen, {QStringLiteral("Elsewhere")});
            access.Deny(chosen); // its owner may write it, this user may not
            expected.append(
                {QStringLiteral("Database is Read-only"),
                 QStringLiteral("The file ") + chosen
                     + QStringLiteral(" is Read-only, so Albumvault cannot open it.  This can happen when you copy "
                                      "that file from a recordable CD to a hard disk.  You must remove the Read-only "
                                      "file attribute in order to use it.  Do this by right-clicking your Windows "
                                      "Start button, then choose Explore, then find the Albumvault.mdb file and "
                                      "right-click on it.  Then choose Properties, then clear the Read-only check "
                                      "box.  "),
                 MsgIcon::Critical});
        } else if (kind == QLatin1String("readOnlyFolder")) {
            MakeCollection(chosen, { QStringLiteral("Elsewhere") });
            access.Deny(dir.path()); // the file may be written, no journal beside it
            expected.append({ QStringLiteral("Database folder is Read-only"),
                QStringLiteral("The folder ") + dir.path() + QStringLiteral(" of the file ") + chosen
                    + QStringLiteral(
                        " is Read-only, so Albumvault cannot open the file: it writes a journal file "
                        "into that folder while it changes the database.  You must allow changes to "
                        "that folder in order to use the file.  You can do this in your file "
                        "manager: right-click the folder ")
                    + dir.path()
                    + QStringLiteral(
                        ", then choose Properties, then allow yourself to create and delete files on "
                        "its Permissions page."),
                MsgIcon::Critical });
        } else if (kind == QLatin1String("damaged")) {
            MakeCollection(chosen, { QStringLiteral("Elsewhere") });
            // Only the first 4096 bytes are overwritten, so the header is lost while the
            // database's other pages remain. That is what sets this case apart from the plain text
            // file below, which gets the "Invalid Database" box.
            WriteBytes(chosen, Overwritten(Bytes(chosen), 0, 4096));
            expected.append({ QStringLiteral("Database is damaged"),
                QStringLiteral("The database file '") + chosen
                    + QStringLiteral(
                        "' is damaged: file is not a database.  Its header, with which every database "
                        "begins, is gone, while the rest of the file holds a database's pages.\r\n\r\n"
                        "The file is left as it is, and the collection open now stays open.  To go "
                        "on with a sound copy, restore your latest backup by hand: rename the "
                        "damaged file, then copy your backup file (AlbumvaultBackup.BAK) to ")
                    + chosen + QStringLiteral(".  Then open it again."),
                MsgIcon::Critical });
        } else if (kind == QLatin1String("locked")) {
            MakeCollection(chosen, { QStringLiteral("Elsewhere") });
            lock = std::make_unique<HeldLock>(chosen);
            // Without the lock the file would open normally, so the test makes sure of it first.
            QVERIFY(lock->Held());
            expected.append({ QStringLiteral("Database is in use"),
                QStringLiteral("The database file '") + chosen
                    + QStringLiteral(
                        "' is in use by another program, which holds it locked.\r\n\r\nThe file is left as "
                        "it is, and the collection open now stays open.  Close the other program, or "
                        "wait until it is done with the file, then open it again."),
                MsgIcon::Critical });
        } else if (kind == QLatin1String("folder") || kind == QLatin1String("linkLoop")) {
            if (kind == QLatin1String("folder"))
                QVERIFY(QDir().mkpath(chosen));
            else
                QVERIFY(QFile::link(chosen, chosen));
            // For the link case the path is a link to itself, so following it ends nowhere. Both
            // cases share the frame of the message and differ in the sentence about what the path
            // is.
            expected.append({ QStringLiteral("Database is not a file"),
                QStringLiteral("'") + chosen
                    + (kind == QLatin1String("folder")
                            ? QStringLiteral("' is a folder, not a database file.")
                            : QStringLiteral("' is a symbolic link whose links go round and round, never "
                                             "reaching a file."))
                    + QStringLiteral("\r\n\r\nThe collection open now stays open."),
                MsgIcon::Critical });
        } else if (kind == QLatin1String("text")) {
            WriteBytes(chosen, "not a database\n");
            expected.append(kInvalidDatabase);
        } else if (kind == QLatin1String("onlyAlbums")) {
            MakeOnlyAlbumsFile(chosen);
            expected.append(kInvalidDatabase);
        } else {
            // The "otherSqlite" case: a sound SQLite file with the other tables of a collection
            // but no tblAlbums. Together with the file that has nothing but tblAlbums, it shows
            // that neither half alone is accepted.
            MakeCollection(chosen, {});
            QSqlDatabase db;
            QVERIFY(!OpenCollection(chosen, db));
            QVERIFY(!Exec(db, QStringLiteral("DROP TABLE tblAlbums")));
            CloseCollection(db);
            expected.append(kInvalidDatabase);
        }
        mSeams->dialogs.Choose({chosen});
    }

    Run(QStringLiteral("mnuFileOpen"));

    // An empty expected list, as after a cancelled dialog, means that no box may appear.
    QCOMPARE(Described(mSeams->prompter.messages), Described(expected));
    QCOMPARE(gDBPath, DefaultDBPath());
    QCOMPARE(gPicturesPath, PicturesFolderOf(DefaultDBPath()));
    QCOMPARE(gDB.connectionName(), connection);
    QCOMPARE(ArtistsInGDB(), QString());
    QCOMPARE(Root(), root);
    QCOMPARE(window.Filter().where, kFilterOnX.where);
    // A successful opening makes a Pictures folder beside the collection, as
    // openSwitchesCollection shows, so a refused one must not have got that far.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Pictures"))));
}

// The counterpart of openRefusesWithoutChange: after a successful opening the paths, the
// connection's content, the stored options, the tree and the filter must all belong to the chosen
// file.
void tst_MainWindow::openSwitchesCollection()
{
    MainWindow& window = MainWindow::Instance();
    FilterOnX(window);
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("Elsewhere.mdb"));
    // The stored drive shows that the options of the new collection are read as well, as gCDDrive
    // was cleared by init().
    MakeCollection(chosen, {QStringLiteral("Elsewhere")},
                   {QStringLiteral("INSERT INTO tblOptions (Option, sValue) VALUES ('CD Drive', '/dev/sr1')")});
    // Another dialog returned its second file type: a database still opens on its own.
    mSeams->dialogs.UsedBefore({}, CommonDialogAnswer { .files = { chosen }, .filterIndex = 2 });
    mSeams->dialogs.Choose({chosen});

    Run(QStringLiteral("mnuFileOpen"));

    const CommonDialogRequest& request = mSeams->dialogs.requests.last();
    QCOMPARE(request.mode, CommonDialogMode::Open);
    QCOMPARE(request.title, QStringLiteral("Open Database File"));
    QCOMPARE(request.filter, QStringLiteral("Database Files (*.mdb)|*.mdb|All Files (*.*)|*.*"));
    QCOMPARE(request.fileName, QStringLiteral("Albumvault.mdb"));
    QCOMPARE(request.filterIndex, 1);
    QCOMPARE(request.initDir, ProgramFolder());
    // The flags are tested for this one bit, so others may be set beside it.
    QVERIFY(request.flags & CdlFlags::FileMustExist);

    QCOMPARE(Described(mSeams->prompter.messages), QStringList());
    QCOMPARE(gDBPath, chosen);
    QCOMPARE(gPicturesPath, dir.filePath(QStringLiteral("Pictures")));
    // The collection was made without this folder, so opening it has created it.
    QVERIFY(QFileInfo(gPicturesPath).isDir());
    QCOMPARE(ArtistsInGDB(), QStringLiteral("Elsewhere"));
    QCOMPARE(gCDDrive, QStringLiteral("/dev/sr1"));
    QCOMPARE(Root(), QStringLiteral(" Database=") + chosen);
    // The filter belonged to the collection left behind and must not narrow the new one.
    QCOMPARE(window.Filter().where, QString());
}

void tst_MainWindow::faultFoundWhileLoadingIsToldAsSuch_data()
{
    QTest::addColumn<QString>("fault"); // "damage" past the pages the opening checks, or a "lock"
    QTest::addColumn<bool>("atStart"); // else File > Open
    QTest::addColumn<QString>("box");

    // Title and text are divided by a bar, and "<path>" is filled in by the test, because the
    // file's place is not known until it runs.
    const QString damaged = QStringLiteral(
        "Database is damaged|The database file '<path>' is damaged: database disk image is malformed.\r\n\r\n"
        "The file is left as it is, and the tree shows none of it.  Restore your latest backup (File menu, "
        "\"Restore Backup File...\") to go on with a sound copy.");
    QTest::newRow("damage, at the start") << "damage" << true << damaged;
    QTest::newRow("damage, at File > Open") << "damage" << false << damaged;
    QTest::newRow("lock taken after the start's checks")
        << "lock" << true
        << "Database is in use|The database file '<path>' is in use by another program, which holds it "
           "locked.\r\n\r\nThe file is left as it is, and the tree shows none of it.  Close the other "
           "program, or wait until it is done with the file, then open it again (File menu, \"Open...\").";
}

// A fault of the file that a read at the main window's load finds, after the
// checks of its opening, is told as that of the file, which stays as it was.
void tst_MainWindow::faultFoundWhileLoadingIsToldAsSuch()
{
    QFETCH(QString, fault);
    QFETCH(bool, atStart);
    QFETCH(QString, box);
    QTemporaryDir dir;
    // At the start the program opens its default collection, so that file itself is damaged or
    // locked. For the menu command a second collection is made, as the first must load normally.
    const QString path = atStart ? DefaultDBPath() : dir.filePath(QStringLiteral("Chosen.mdb"));
    if (!atStart)
        MakeCollection(path, { QStringLiteral("Elsewhere") });
    // Upgraded, as after its first start, so that nothing of the load writes to it.
    {
        QSqlDatabase db;
        QVERIFY(!OpenCollection(path, db));
        QVERIFY(!UpgradeSchema(db));
        CloseCollection(db);
    }
    if (fault == QLatin1String("damage")) {
        // The index every option row is found by.
        const int page = RootPageOf(path, QStringLiteral("tblOptions_Option"));
        // Page 1 also holds the file's header, and damage there is already found by the checks of
        // the opening. This test needs damage that passes them.
        QVERIFY(page > 1);
        // Pages are counted from 1, so page 5, for instance, occupies the 4096 bytes from 4 * 4096
        // = 16384 on.
        WriteBytes(path, Overwritten(Bytes(path), (page - 1) * 4096, 4096));
    }
    const QByteArray bytes = Bytes(path);

    std::unique_ptr<HeldLock> lock;
    if (atStart) {
        QVERIFY(StartProgram([&] {
            // The callback runs after the start has checked the file and before the window loads.
            // A lock taken earlier would be met by those checks instead.
            if (fault == QLatin1String("lock"))
                lock = std::make_unique<HeldLock>(path);
            ShowMainWindow();
        }));
    } else {
        // Loads the window with the untouched default collection, so that the box expected below
        // can only come from the menu command.
        MainWindow::Instance();
        mSeams->dialogs.Choose({ path });
        Run(QStringLiteral("mnuFileOpen"));
    }

    // In the damage cases there is no lock, and the pointer is null. In the other the lock must
    // have lasted through the load.
    QVERIFY(!lock || lock->Held());
    const QStringList titleAndText = box.replace(QStringLiteral("<path>"), path).split(QLatin1Char('|'));
    QCOMPARE(Described(mSeams->prompter.messages),
        Described({ { titleAndText.at(0), titleAndText.at(1), MsgIcon::Critical } }));
    // The path stays that of the file at fault although its tree is empty, in contrast to a
    // refusal by the opening's checks, which keeps the former collection.
    QCOMPARE(gDBPath, path);
    QVERIFY(!MainWindow::Instance().Tree().Root());
    CloseWindow();
    // Compared after the close, because closing normally writes the captions into the collection.
    // For one whose load failed that must not happen.
    QCOMPARE(Bytes(path), bytes);
}

// A restore puts the backup's content in the place of the open collection, whose path stays the
// same, and keeps the replaced file under another name.
void tst_MainWindow::restoreReplacesTheOpenCollection()
{
    MainWindow::Instance();
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("AlbumvaultBackup.BAK"));
    MakeCollection(backup, {QStringLiteral("Restored")});
    // Taken before the command, as the file at this path has other content afterwards.
    const QByteArray before = Bytes(DefaultDBPath());
    mSeams->dialogs.Choose({backup});

    Run(QStringLiteral("mnuFileRestore"));

    const CommonDialogRequest& request = mSeams->dialogs.requests.last();
    QCOMPARE(request.title, QStringLiteral("Restore Albumvault File"));
    QCOMPARE(request.filter, QStringLiteral("Backup File (AlbumvaultBackup.BAK)|AlbumvaultBackup.BAK"));
    QCOMPARE(request.fileName, QStringLiteral("AlbumvaultBackup.BAK"));
    QCOMPARE(request.initDir, ProgramFolder());
    // Exactly two boxes in this order: the question, which the command goes on from, and the word
    // that it has finished.
    QCOMPARE(Described(mSeams->prompter.messages),
             Described({{QStringLiteral("Restore backup file?"), QStringLiteral("About to restore backup file ") + backup,
                         MsgIcon::Question, MsgButtons::OkCancel},
                        {QStringLiteral("Finished"), QStringLiteral("Restore completed")}}));
    QCOMPARE(gDBPath, DefaultDBPath());
    QCOMPARE(ArtistsInGDB(), QStringLiteral("Restored"));
    // The replaced collection is kept byte for byte, so a restore chosen by mistake can be undone.
    QCOMPARE(Bytes(QDir(ProgramFolder()).filePath(QStringLiteral("AlbumvaultOLD.mdb"))), before);
    QCOMPARE(Root(), QStringLiteral(" Database=") + DefaultDBPath());
}

void tst_MainWindow::refusedRestoreLeavesTheWindowAlone()
{
    MainWindow& window = MainWindow::Instance();
    FilterOnX(window);
    // Changed after the load and held in memory alone. If the refused restore closed and reloaded
    // the collection, the caption would be read anew and this text lost.
    gUserField1Desc = QStringLiteral("Renamed:"); // not yet written to the collection
    const QString connection = gDB.connectionName();
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("AlbumvaultBackup.BAK"));
    WriteBytes(backup, "not a collection\n");
    mSeams->dialogs.Choose({backup});

    Run(QStringLiteral("mnuFileRestore"));

    // The question comes first and the error second, so the backup is found unfit after the user
    // has agreed.
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    QCOMPARE(mSeams->prompter.messages.at(1).title, QStringLiteral("Error"));
    QCOMPARE(gDB.connectionName(), connection);
    QCOMPARE(window.Filter().where, kFilterOnX.where);
    QCOMPARE(gUserField1Desc, QStringLiteral("Renamed:"));
    // The open collection was not even moved aside, which together with the unchanged connection
    // shows that the backup is judged before anything is replaced.
    QVERIFY(!QFileInfo::exists(QDir(ProgramFolder()).filePath(QStringLiteral("AlbumvaultOLD.mdb"))));
}

// Saving under another name writes a copy and stays with the collection that was open: the path,
// the tree and the connection are as before.
void tst_MainWindow::saveAsKeepsTheOpenCollection()
{
    MainWindow::Instance();
    const QString root = Root();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Copy.mdb"));
    mSeams->dialogs.Choose({target});

    Run(QStringLiteral("mnuFileSaveAs"));

    const CommonDialogRequest& request = mSeams->dialogs.requests.last();
    QCOMPARE(request.mode, CommonDialogMode::Save);
    QCOMPARE(request.title, QStringLiteral("Save Database as"));
    QCOMPARE(request.filter, QStringLiteral("Database files (*.mdb)|*.mdb|All Files (*.*)|*.*"));
    QCOMPARE(request.filterIndex, 1);
    QCOMPARE(request.fileName, QStringLiteral("MyCopyAlbumvault.mdb"));
    QVERIFY(request.flags & CdlFlags::OverwritePrompt);
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    QCOMPARE(mSeams->prompter.messages.at(1).title, QStringLiteral("Finished"));
    QCOMPARE(gDBPath, DefaultDBPath());
    QCOMPARE(Root(), root);
    // With no change made in the session, the copy must equal the open file byte for byte.
    QCOMPARE(Bytes(target), Bytes(DefaultDBPath()));
    QVERIFY(gDB.isOpen());
    QCOMPARE(ArtistsInGDB(), QString());
}

// ---- Options and help -----------------------------------------------------------

void tst_MainWindow::fontCommandWritesTheRow()
{
    MainWindow& window = MainWindow::Instance();
    CommonDialogAnswer chosen;
    // Name, size, weight and slant all differ in kind in the stored row, so the answer sets each
    // of them and the row below shows how it is written.
    chosen.font = QFont(QStringLiteral("DejaVu Sans"), 14);
    chosen.font.setBold(true);
    chosen.font.setItalic(false);
    mSeams->dialogs.answers.append(chosen);

    Run(QStringLiteral("mnuOptionChangeFont"));

    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    QCOMPARE(mSeams->dialogs.requests.at(0).mode, CommonDialogMode::Font);
    QCOMPARE(mSeams->dialogs.requests.at(0).flags, 1025);
    // The font the dialog opens on is a fixed one and not the tree's present font, as the second
    // request further down shows again.
    QCOMPARE(mSeams->dialogs.requests.at(0).font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(mSeams->dialogs.requests.at(0).font.pointSizeF(), 9.75);
    QTreeView* tree = Child<QTreeView>(window, QStringLiteral("tvwDB"));
    const QFont applied = tree->font();
    QCOMPARE(applied.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(applied.pointSizeF(), 14.0);
    QVERIFY(applied.bold());
    QVERIFY(!applied.italic());
    // The four columns hold the family, -1 for bold, the size with a decimal and "False" for not
    // italic.
    QCOMPARE(StoredOptionRow(gDBPath, QStringLiteral("Font1")), QStringLiteral("DejaVu Sans|-1|14.0|False"));

    // Cancel: the dialog opened on the same font again, nothing changes.
    mSeams->dialogs.Cancel();
    // The answer was set to Cancel just before, so the command must leave both the tree's font and
    // the stored row alone.
    Run(QStringLiteral("mnuOptionChangeFont"));
    QCOMPARE(mSeams->dialogs.requests.size(), 2);
    QCOMPARE(mSeams->dialogs.requests.at(1).font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(mSeams->dialogs.requests.at(1).font.pointSizeF(), 9.75);
    QCOMPARE(tree->font(), applied);
    QCOMPARE(StoredOptionRow(gDBPath, QStringLiteral("Font1")), QStringLiteral("DejaVu Sans|-1|14.0|False"));

    // Opening the collection again reads the row back into the tree.
    tree->setFont(QFont(QStringLiteral("Serif"), 8));
    // The tree was given a different font just before, so the values found afterwards can only
    // have come from the stored row.
    window.OpenDB();
    QCOMPARE(tree->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(tree->font().pointSizeF(), 14.0);
    QVERIFY(tree->font().bold());
    QVERIFY(!tree->font().italic());
    QCOMPARE(mSeams->prompter.messages.size(), 0);
}

void tst_MainWindow::helpPage()
{
    MainWindow::Instance();
    const QString path = HelpPath();
    // The first part needs the page to be absent. cleanup() removes it after each test, and this
    // catches one left by something else.
    QVERIFY(!QFileInfo::exists(path));

    Run(QStringLiteral("mnuHelpViewHelp"));
    QCOMPARE(Described(mSeams->prompter.messages),
             Described({{QStringLiteral("Help file not found"), QStringLiteral("File ") + path +
                         QStringLiteral(" cannot be found."), MsgIcon::Critical}}));
    // A missing page is told without anything being handed to the desktop.
    QCOMPARE(mSeams->desktop.opened.size(), 0);

    // The fakes collect across commands, so the boxes are cleared to let each part compare only
    // its own.
    mSeams->prompter.messages.clear();
    WriteBytes(path, "<html></html>");
    Run(QStringLiteral("mnuHelpViewHelp"));
    QCOMPARE(mSeams->desktop.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(mSeams->prompter.messages.size(), 0);

    // The beginning common to both ways of failing. The reason given by the desktop follows after
    // the blank line.
    const QString cannotOpen = QStringLiteral("File ") + path
        + QStringLiteral(" cannot be opened.  Do you have an Internet browser installed, and are .htm files "
                         "associated with that browser program?\n\n");
    // The launcher took it and fails when it ends: its own words follow.
    mSeams->desktop.FailLater(QStringLiteral("xdg-open: no method available"));
    QCOMPARE(Described(mSeams->prompter.messages),
        Described({ { QStringLiteral("Help file cannot be opened"),
            cannotOpen + QStringLiteral("xdg-open: no method available"), MsgIcon::Critical } }));

    mSeams->prompter.messages.clear();
    // Here the desktop refuses at once, during the command, while the failure before was reported
    // after the command had returned. Both must end in the same box, differing in the reason
    // alone.
    mSeams->desktop.result = false;
    mSeams->desktop.failure = QStringLiteral("No program to open it was found: xdg-open is not installed.");
    Run(QStringLiteral("mnuHelpViewHelp"));
    QCOMPARE(Described(mSeams->prompter.messages),
        Described({ { QStringLiteral("Help file cannot be opened"),
            cannotOpen + QStringLiteral("No program to open it was found: xdg-open is not installed."),
            MsgIcon::Critical } }));
}

// Supplies main(), with the application object that widgets need. The include after it brings in
// the code generated for the Q_OBJECT class, which is needed because the class is declared in a
// source file and not in a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
