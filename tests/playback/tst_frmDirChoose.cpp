/*
 * Tests the folder chooser in its three uses: making a backup, cataloguing sound files and copying
 * the files of a play list. Each test starts with the process inside a temporary folder, because
 * the window opens on the current folder. It then sets a mode, fills in the folder, presses a
 * button and looks at the messages the fake prompter collected, at the files on disk and at
 * whether the window is still loaded. Unloading is deferred, so ProcessDeletes() has to run before
 * that last check.
 */
#include "playback/frmDirChoose.h"

#include "collection/Database.h"
#include "playback/DirChoose.h"
#include "playback/frmMP3FileCatalog.h"
#include "shared/DragListBox.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

// Lets QTest store the mode in a data column and fetch it again. The macro has to stand outside
// any namespace, hence the full name.
Q_DECLARE_METATYPE(alv::DirChooseMode)

namespace {

using test::ProcessDeletes;
using test::Touch;

// Searches the whole tree for the exact text. The result is null when nothing matches and also
// when several items do, so a caller never works on an item picked by chance.
QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

} // namespace

class tst_frmDirChoose : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnCurrentFolderAndFollowsTheFolderList();
    void okEnabledOnlyWhileFolderNotBlank_data();
    void okEnabledOnlyWhileFolderNotBlank();
    void cancelUnloadsSilently();
    void catalogControlsOnlyInCatalogMode_data();
    void catalogControlsOnlyInCatalogMode();
    void unreadableDriveKeepsFolderAndRereadsDrives();
    void backupClosesOnlyWhenMade_data();
    void backupClosesOnlyWhenMade();
    void catalogListsFromTypedFolderOrFolderList();
    void catalogShowsTheCatalogWindowThenCloses_data();
    void catalogShowsTheCatalogWindowThenCloses();
    void copyAsksCopiesAndStaysOpen_data();
    void copyAsksCopiesAndStaysOpen();

private:
    // Shared by all tests of the run, so files that one of them creates stay there for the later
    // ones. The three sub-folders are made once, in initTestCase().
    QTemporaryDir mDir;
    QString mOldCurrent;
    bool mCancelled = false; // the catalog chain's answer
};

void tst_frmDirChoose::initTestCase()
{
    test::UseTestEnvironment();
    QVERIFY(mDir.isValid());
    // The names are created out of order, so the sorted list expected later cannot come from the
    // order of creation.
    for (const char* name : {"beta", "Alpha", "gamma"})
        QVERIFY(QDir(mDir.path()).mkdir(QLatin1String(name)));
    // Has to be noted before init() first changes the current folder, since cleanup() returns to
    // it.
    mOldCurrent = QDir::currentPath();
}

void tst_frmDirChoose::init()
{
    QVERIFY(QDir::setCurrent(mDir.path()));
    mCancelled = false;
}

// The window and its pending deletion are dealt with first. Going back to the old folder keeps the
// process from standing in a temporary folder when that is removed.
void tst_frmDirChoose::cleanup()
{
    frmDirChoose::UnloadInstance();
    ProcessDeletes();
    QDir::setCurrent(mOldCurrent);
}

void tst_frmDirChoose::startsOnCurrentFolderAndFollowsTheFolderList()
{
    // Read back from the process rather than taken from mDir, because the path of a temporary
    // folder may lead through a symbolic link and then differ in spelling from what the window
    // sees.
    const QString start = QDir::currentPath();
    frmDirChoose& window = frmDirChoose::Instance();
    QCOMPARE(window.windowTitle(), QStringLiteral("Choose a destination for these files"));
    QCOMPARE(window.txtFolder->text(), start);
    QCOMPARE(window.DirectoryBox->SubFolders(),
             (QStringList{start + "/Alpha", start + "/beta", start + "/gamma"}));
    QCOMPARE(window.DriveBox->currentData().toString(), QStorageInfo(start).rootPath());
    QVERIFY(window.OKButton->isEnabled());

    // A single click does not open a folder; a double click does.
    QTreeWidgetItem* beta = FindItem(window.DirectoryBox, QStringLiteral("beta"));
    QVERIFY(beta);
    // Stands for the single click: it makes the folder current without opening it, so the text
    // must stay as it was.
    window.DirectoryBox->setCurrentItem(beta);
    QCOMPARE(window.txtFolder->text(), start);
    emit window.DirectoryBox->itemDoubleClicked(beta, 0);
    QCOMPARE(window.txtFolder->text(), start + "/beta");
    QVERIFY(window.DirectoryBox->SubFolders().isEmpty());

    // Going back up through the folder chain.
    QTreeWidgetItem* parent = FindItem(window.DirectoryBox, QFileInfo(start).fileName());
    QVERIFY(parent);
    emit window.DirectoryBox->itemDoubleClicked(parent, 0);
    QCOMPARE(window.txtFolder->text(), start);

    // Typing does not move the folder list.
    window.txtFolder->setText(QStringLiteral("/elsewhere"));
    QCOMPARE(window.DirectoryBox->Path(), start);
}

// The rule is narrower than a trimmed check: an empty text or a single blank turns OK off, while
// two blanks leave it on.
void tst_frmDirChoose::okEnabledOnlyWhileFolderNotBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("one blank") << " " << false;
    QTest::newRow("two blanks") << "  " << true;
    QTest::newRow("folder") << "/tmp" << true;
}

void tst_frmDirChoose::okEnabledOnlyWhileFolderNotBlank()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    frmDirChoose& window = frmDirChoose::Instance();
    // Gives every row the same starting point, with a text that is neither blank nor equal to the
    // row's own, so that setting the row's text is always a change.
    window.txtFolder->setText(QStringLiteral("x"));
    window.txtFolder->setText(text);
    QCOMPARE(window.OKButton->isEnabled(), enabled);
}

void tst_frmDirChoose::cancelUnloadsSilently()
{
    test::FakeSeams seams;
    frmDirChoose& window = frmDirChoose::Instance();
    // Backup mode asks a question when OK is pressed, so an empty message list shows that Cancel
    // did not go the same way.
    window.SetMode(DirChooseMode::Backup);
    window.show();
    window.CancelButton->click();
    ProcessDeletes();
    QVERIFY(!frmDirChoose::IsLoaded());
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_frmDirChoose::catalogControlsOnlyInCatalogMode_data()
{
    QTest::addColumn<DirChooseMode>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("shown");
    QTest::newRow("catalog") << DirChooseMode::Catalog << DirChooseCatalogCaption() << true;
    QTest::newRow("backup") << DirChooseMode::Backup << DirChooseBackupCaption() << false;
    QTest::newRow("copy") << DirChooseMode::Copy << DirChooseDesignCaption() << false;
}

void tst_frmDirChoose::catalogControlsOnlyInCatalogMode()
{
    QFETCH(DirChooseMode, mode);
    QFETCH(QString, caption);
    QFETCH(bool, shown);
    frmDirChoose& window = frmDirChoose::Instance();
    window.SetMode(mode);
    // isVisible() is false for every control of a window not yet shown, so without this the
    // catalog row would fail and the other two would prove nothing.
    window.show();
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.cbIncludeSubfolders->isVisible(), shown);
    QCOMPARE(window.lblFileType->isVisible(), shown);
    QCOMPARE(window.cmbFileType->isVisible(), shown);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblFolderName"))->text(),
        QStringLiteral("Folder to copy file into:"));
}

void tst_frmDirChoose::unreadableDriveKeepsFolderAndRereadsDrives()
{
    test::FakeSeams seams;
    frmDirChoose& window = frmDirChoose::Instance();
    // The state to return to is noted before the false drive is added, so the count leaves that
    // entry out.
    const QString start = window.DirectoryBox->Path();
    const int drives = window.DriveBox->count();
    const QVariant startDrive = window.DriveBox->currentData();

    // Choosing an entry whose root does not exist stands in for a drive without a disc. After the
    // message the list must be read again, which removes the entry, and the old drive must be
    // selected.
    window.DriveBox->addItem(QStringLiteral("gone"), QStringLiteral("/no/such/volume"));
    window.DriveBox->setCurrentIndex(window.DriveBox->count() - 1);

    QCOMPARE(seams.prompter.messages,
             QList<Message>{(Message{QStringLiteral("Error"), QStringLiteral("Device unavailable"),
                                     MsgIcon::Exclamation, MsgButtons::OkOnly, 1})});
    QCOMPARE(window.DirectoryBox->Path(), start);
    QCOMPARE(window.txtFolder->text(), start);
    QCOMPARE(window.DriveBox->count(), drives);
    QCOMPARE(window.DriveBox->currentData(), startDrive);
}

// In the last row the user agrees but the folder does not exist, so no file is made and the window
// stays for another choice. It closes only in the row where the backup was made.
void tst_frmDirChoose::backupClosesOnlyWhenMade_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<bool>("made");
    QTest::newRow("declined") << true << QList<MsgResult>{MsgResult::Cancel} << false;
    QTest::newRow("made") << true << QList<MsgResult>{MsgResult::Ok} << true;
    QTest::newRow("typed folder missing") << false << QList<MsgResult>{MsgResult::Ok} << false;
}

void tst_frmDirChoose::backupClosesOnlyWhenMade()
{
    QFETCH(bool, folderExists);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(bool, made);
    test::FakeSeams seams;
    seams.prompter.answers = answers;
    test::TestCollection collection;
    QTemporaryDir target;
    // A name below a new temporary folder is sure not to exist, whatever the machine holds.
    const QString folder = folderExists ? target.path() : target.path() + QStringLiteral("/missing");

    frmDirChoose& window = frmDirChoose::Instance();
    window.SetMode(DirChooseMode::Backup);
    window.show();
    QVERIFY(window.cbIncludeSubfolders->isHidden());
    window.txtFolder->setText(folder);
    window.OKButton->click();
    ProcessDeletes();

    QVERIFY(!seams.prompter.messages.isEmpty());
    // Only the first message is compared, as a failed backup may be followed by others.
    QCOMPARE(seams.prompter.messages.first().title, QStringLiteral("Create backup file?"));
    const QString backup = QDir(folder).filePath(QStringLiteral("AlbumvaultBackup.BAK"));
    QCOMPARE(QFileInfo::exists(backup), made);
    QCOMPARE(frmDirChoose::IsLoaded(), !made);
    // The collection must be open again however the backup ended, as the rest of the program goes
    // on using it.
    QVERIFY(gDB.isOpen());
}

void tst_frmDirChoose::catalogListsFromTypedFolderOrFolderList()
{
    const QString start = QDir::currentPath();
    // The three names tell the two ways of listing apart. The plain listing of a folder takes
    // names that contain the type, so b.mp3.bak counts; the walk through sub-folders takes only
    // those that end in it. Case does not matter in either.
    Touch(start + "/top.mp3");
    Touch(start + "/beta/b.mp3.bak");
    Touch(start + "/beta/b.MP3");
    frmDirChoose& window = frmDirChoose::Instance();
    window.SetMode(DirChooseMode::Catalog);
    window.show();
    // The blanks around the type must be ignored, or nothing would be found.
    window.cmbFileType->setCurrentText(" mp3 ");

    // Without sub-folders the typed folder is read.
    window.txtFolder->setText(start + "/beta");
    QCOMPARE(
        window.CatalogListing().files, (QStringList { start + "/beta/b.MP3", start + "/beta/b.mp3.bak" }));

    // With them the walk starts at the folder list's folder and shows each
    // folder it takes files from.
    window.cbIncludeSubfolders->setChecked(true);
    // top.mp3 can be here only because the walk starts at the folder list's folder; the typed
    // folder is still beta at this point. The files of a folder come before those of its
    // sub-folders.
    QCOMPARE(window.CatalogListing().files, (QStringList { start + "/top.mp3", start + "/beta/b.MP3" }));
    QCOMPARE(window.txtFolder->text(), start + "/beta");
}

// Finding no files is no error, and the catalog window still opens. At 30000 files a message about
// the limit comes first and the window opens with what was found. A missing folder gives error 76
// and leaves the chooser open.
void tst_frmDirChoose::catalogShowsTheCatalogWindowThenCloses_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<int>("files");
    QTest::addColumn<QList<Message>>("messages");
    QTest::addColumn<bool>("catalogShown");
    QTest::newRow("nothing found") << true << false << 0 << QList<Message> {} << true;
    QTest::newRow("limit reached") << true << true << 30000 << QList<Message> { FolderLimitMessage() }
                                   << true;
    QTest::newRow("folder missing") << false << false << 0
                                    << QList<Message> { DirChooseErrorMessage(
                                           Error { 76, "Path not found: /no/such/folder" }) }
                                    << false;
}

void tst_frmDirChoose::catalogShowsTheCatalogWindowThenCloses()
{
    QFETCH(bool, folderExists);
    QFETCH(bool, subfolders);
    QFETCH(int, files);
    QFETCH(QList<Message>, messages);
    QFETCH(bool, catalogShown);
    test::FakeSeams seams;
    test::TestCollection collection;
    QTemporaryDir dir;
    // Each file object lives for one statement: opening it creates an empty file, and its end
    // closes it, so 30000 files are never open together.
    for (int i = 0; i < files; ++i)
        QFile(dir.filePath(QStringLiteral("f%1.mp3").arg(i))).open(QIODevice::WriteOnly);
    // Must come before Instance(), which takes the current folder as its start.
    QVERIFY(QDir::setCurrent(dir.path()));

    frmDirChoose& window = frmDirChoose::Instance();
    window.SetMode(DirChooseMode::Catalog);
    test::FakeCatalogTree tree;
    // The cancel flag is written through a reference, so it is a member of the test class and
    // outlasts the window, which cleanup() may be the one to unload.
    window.SetCatalogTarget({ 3, "Abbey Road", 2 }, tree, mCancelled);
    window.show();
    window.cbIncludeSubfolders->setChecked(subfolders);
    if (!folderExists)
        window.txtFolder->setText("/no/such/folder");

    QString shown;
    bool modalOverChooser = false;
    // -1 differs from any real count, so a catalog window that never appeared cannot pass for an
    // empty one.
    int listed = -1;
    if (catalogShown) {
        // Has to be arranged before the click, because OK does not return while the catalog window
        // is open. The callback notes what it needs and then presses Cancel, which lets the click
        // finish. It is set up only where a window is expected.
        test::WhenModal([&](QWidget* modal) {
            shown = modal->objectName();
            modalOverChooser = modal->isModal() && modal->parentWidget() == &window;
            if (auto* catalog = qobject_cast<frmMP3FileCatalog*>(modal)) {
                listed = catalog->lbFiles->count();
                catalog->CancelButton->click();
            }
        });
    }
    window.OKButton->click();
    ProcessDeletes();

    QCOMPARE(test::Described(seams.prompter.messages), test::Described(messages));
    if (catalogShown) {
        QCOMPARE(shown, QStringLiteral("frmMP3FileCatalog"));
        QVERIFY(modalOverChooser);
        QCOMPARE(listed, files + 1); // the files and the blank item
    }
    QCOMPARE(frmDirChoose::IsLoaded(), !catalogShown);
    QVERIFY(gDB.isOpen());
    // The catalog window was cancelled; without it the flag is untouched.
    QCOMPARE(mCancelled, catalogShown);
    // The catalog window is a single instance too, and cleanup() unloads only the chooser.
    frmMP3FileCatalog::UnloadInstance();
}

// The third column is the title of the closing message. %T in the status stands for the target
// folder, whose path is known only at run time. In the last row copying stops at the missing file:
// a.mp3 is there, b.mp3 after it is not, and the status still names the file that failed.
void tst_frmDirChoose::copyAsksCopiesAndStaysOpen_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("finalBox"); // "" none, else the title of the last box
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("copied");
    QTest::newRow("declined") << QStringList { "a.mp3" } << false << ""
                              << "" << QStringList {};
    QTest::newRow("copied") << QStringList { "a.mp3", "b.mp3" } << true << "Finished"
                            << "" << QStringList { "a.mp3", "b.mp3" };
    QTest::newRow("no music files") << QStringList { " " } << true << "No sound files for these songs"
                                    << "" << QStringList {};
    QTest::newRow("missing file stops") << QStringList { "a.mp3", "gone.mp3", "b.mp3" } << true << "Error"
                                        << "Copying file %T/gone.mp3" << QStringList { "a.mp3" };
}

void tst_frmDirChoose::copyAsksCopiesAndStaysOpen()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, yes);
    QFETCH(QString, finalBox);
    QFETCH(QString, status);
    QFETCH(QStringList, copied);
    test::FakeSeams seams;
    seams.prompter.answers = { yes ? MsgResult::Yes : MsgResult::No };
    test::TestCollection collection;
    QTemporaryDir source;
    QTemporaryDir target;
    for (const char* name : { "a.mp3", "b.mp3" })
        Touch(source.filePath(QLatin1String(name)), name);
    for (int i = 0; i < stored.size(); ++i) {
        // A blank name is stored as it is, since it marks a song without a sound file. Adding the
        // folder to it would turn it into a path.
        const QString name = stored.at(i).trimmed().isEmpty() ? stored.at(i) : source.filePath(stored.at(i));
        collection.Run("INSERT INTO tblPlayListDetail (ListID, ListTrackID, FileName) VALUES (4, ?, ?)",
            { i + 1, name });
    }

    frmDirChoose& window = frmDirChoose::Instance();
    // List 4 is the one the rows were stored under. The 5 is the number the question shows; it
    // differs on purpose from the one to three rows stored, so the check below proves it is taken
    // from here, while the closing message counts the files really copied.
    window.SetCopySource(4, 5);
    window.show();
    QVERIFY(window.cbIncludeSubfolders->isHidden());
    window.txtFolder->setText(target.path());
    window.OKButton->click();
    ProcessDeletes();

    const QList<Message>& messages = seams.prompter.messages;
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.first(), CopyFilesQuestion(5, target.path()));
    // A refusal ends with the question itself. After a yes there is always one more message,
    // whether the copying finished, found nothing or failed.
    QCOMPARE(messages.size(), finalBox.isEmpty() ? 1 : 2);
    if (finalBox == "Finished")
        QCOMPARE(messages.last(), CopyFinishedMessage(target.path(), copied.size()));
    else if (!finalBox.isEmpty())
        QCOMPARE(messages.last().title, finalBox);
    QCOMPARE(window.lblStatus->toolTip(), QString(status).replace("%T", target.path()));
    // Sorted by name, so the comparison does not depend on the order in which the file system
    // lists the files.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files, QDir::Name), copied);
    // Unlike a finished backup, copying leaves the window open in every case.
    QVERIFY(frmDirChoose::IsLoaded());
    QVERIFY(gDB.isOpen());
}

QTEST_MAIN(tst_frmDirChoose)
#include "tst_frmDirChoose.moc"
