/*
 * Drives the window that gathers sound files for an album through its own widgets and compares the
 * list, the label, the buttons and the answer it leaves in mCancelled. Window() creates the single
 * instance on first use and returns it afterwards, and cleanup() unloads it so that the next test
 * starts with a new window. A test that expects dialogs or prompts builds FakeSeams first, sets
 * the answers, acts, and then reads the recorded requests and messages. Where cataloging really
 * writes tracks, a TestCollection supplies the database and the rows are read back with SQL.
 */
#include "playback/frmMP3FileCatalog.h"

#include "catalog/MainWindow.h"
#include "shared/DragListBox.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace alv;

namespace {

const QString kNoFiles = QStringLiteral("No files selected.  Add files or press Cancel.");
const QString kFiles
    = QStringLiteral("These are the files you selected.  Catalog them or add more files to the list.");

using test::ProcessDeletes;

// The blank item is included, so an expected list shows where it stands as "".
QStringList Texts(const DragListBox* list)
{
    QStringList texts;
    for (const DragListItem& item : list->Items())
        texts.append(item.text);
    return texts;
}

// Reads the selection and not the current row, because a row can be current without being
// selected. The result is -1 when nothing is selected.
int SelectedRow(const DragListBox* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

} // namespace

class tst_frmMP3FileCatalog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chosenFilesGoToTheirSortedPlaces();
    void cancelledDialogShowsTheEmptyState();
    void blankItemSelectsTheLastFile();
    void removeSelectedFile();
    void blankItemDraggedAwayFromTheEnd();
    void closingWithFilesWarnsUntilCancelled();
    void catalogAddsTracksAndCloses();
    void catalogErrorKeepsTheWindow();
    void catalogWithoutItems();
    void checkBoxCaptionTogglesIt();

private:
    // The main window's tree when a test loads it, else one that reads as not loaded.
    frmMP3FileCatalog& Window()
    {
        // InstanceLoaded() is asked first so that this helper doesn't create a main window as a
        // side effect. The one test that wants a real tree calls MainWindow::Instance()
        // beforehand.
        return frmMP3FileCatalog::Instance(
            MainWindow::InstanceLoaded() ? MainWindow::Instance().Roles().tree : mClosedTree, mCancelled);
    }

    // The window writes its answer here, so a test that cares about the write first sets the
    // opposite value.
    bool mCancelled = false; // the catalog chain's answer
    test::FakeCatalogTree mClosedTree;
};

void tst_frmMP3FileCatalog::initTestCase()
{
    // Set once for the whole run, since no test changes it.
    mClosedTree.loaded = false;
    test::UseTestEnvironment();
}

void tst_frmMP3FileCatalog::init()
{
    // Qt Test runs the test functions on one object, so without this an answer would carry over
    // from the previous test.
    mCancelled = false;
}

void tst_frmMP3FileCatalog::cleanup()
{
    // The catalog window may have been given the main window's tree, so it is unloaded before the
    // main window. Deferred deletions run last, so that neither window reaches into the next test.
    frmMP3FileCatalog::UnloadInstance();
    MainWindow::UnloadInstance();
    ProcessDeletes();
}

void tst_frmMP3FileCatalog::chosenFilesGoToTheirSortedPlaces()
{
    test::FakeSeams seams;
    // Leaves a file name in the dialog as if from an earlier use. The request must still arrive
    // with an empty name, so the window has to clear it before opening.
    seams.dialogs.UsedBefore({ .fileName = QStringLiteral("/left/over.mp3") });
    seams.dialogs.Choose({ QStringLiteral("/m/b.mp3"), QStringLiteral("/m/A.mp3") });
    // The target is album ID, album name and artist ID. Nothing is written in this test, so the
    // IDs need not exist in a database.
    Window().SetTarget({ 7, QStringLiteral("Blue"), 3 });
    QCOMPARE(Window().windowTitle(), QStringLiteral("Files to catalog into the Blue album"));
    Window().LoadFileList();

    QCOMPARE(seams.dialogs.requests.size(), 1);
    const CommonDialogRequest& request = seams.dialogs.requests.first();
    QCOMPARE(request.mode, CommonDialogMode::Open);
    QCOMPARE(request.filter,
        QStringLiteral(
            "Music files (*.mp3;*.wav;*.wma)|*.mp3;*.wav;*.wma|Playlist (*.m3u)|*.m3u|All Files (*.*)|*.*"));
    QCOMPARE(request.filterIndex, 1);
    QCOMPARE(request.flags, 528900);
    QCOMPARE(request.title,
        QStringLiteral("Hold down the Shift or Ctrl key and select multiple files to catalog."));
    QCOMPARE(request.fileName, QString());
    QCOMPARE(Texts(Window().lbFiles), (QStringList { "/m/A.mp3", "/m/b.mp3", "" }));
    QCOMPARE(Window().lblArtist->text(), kFiles);
    QVERIFY(Window().cmdCatalog->isEnabled());
    QVERIFY(Window().cmdRemoveFile->isEnabled());
    QVERIFY(!mCancelled);

    // Dragged files keep their places; added ones go before the first that sorts after them.
    Window().lbFiles->setCurrentRow(0);
    // The argument counts gaps as they are before the move. Gap 2 lies just ahead of the blank
    // item, so A.mp3 leaves row 0 and ends at row 1.
    QVERIFY(Window().lbFiles->MoveCurrentTo(2));
    QCOMPARE(Texts(Window().lbFiles), (QStringList { "/m/b.mp3", "/m/A.mp3", "" }));
    seams.dialogs.Choose({ QStringLiteral("/m/c.mp3"), QStringLiteral("/m/a0.mp3") });
    Window().cmdAddFiles->click();
    // The list was b, A. Nothing in it sorts after c, so c goes last but ahead of the blank item,
    // and a0 goes before b, the first that sorts after it. A stays behind b, because the list as a
    // whole is not sorted again.
    QCOMPARE(Texts(Window().lbFiles), (QStringList { "/m/a0.mp3", "/m/b.mp3", "/m/A.mp3", "/m/c.mp3", "" }));

    // A folder's files come the same way, with an empty label.
    Window().AddFolderFiles({ QStringLiteral("/m/d.wav"), QStringLiteral("/m/Ab.wav") });
    // Shows that letter case is ignored. Ab.wav lands between a0.mp3 and b.mp3, while a comparison
    // by character code would put the capital A ahead of a0.mp3.
    QCOMPARE(Texts(Window().lbFiles),
        (QStringList { "/m/a0.mp3", "/m/Ab.wav", "/m/b.mp3", "/m/A.mp3", "/m/c.mp3", "/m/d.wav", "" }));
    QCOMPARE(Window().lblArtist->text(), QString());
    QVERIFY(Window().cmdCatalog->isEnabled());
}

void tst_frmMP3FileCatalog::cancelledDialogShowsTheEmptyState()
{
    test::FakeSeams seams;
    // No choice was set, so the fake dialog answers as cancelled.
    Window().LoadFileList();
    QVERIFY(mCancelled);
    QCOMPARE(Window().lblArtist->text(), kNoFiles);
    QVERIFY(!Window().cmdCatalog->isEnabled());
    QVERIFY(!Window().cmdRemoveFile->isEnabled());

    // A cancelled Add more files leaves a full list as it is, and the window closes without the warning.
    mCancelled = false;
    seams.dialogs.Choose({ QStringLiteral("/m/a.mp3") });
    Window().LoadFileList();
    Window().show();
    seams.dialogs.Cancel();
    Window().cmdAddFiles->click();
    // Cancelling the dialog sets the answer even though files are still listed. That answer is
    // what lets close() succeed below, where a listed file would otherwise hold the window open.
    QVERIFY(mCancelled);
    QCOMPARE(Texts(Window().lbFiles), (QStringList { "/m/a.mp3", "" }));
    QCOMPARE(Window().lblArtist->text(), kFiles);
    QVERIFY(Window().cmdCatalog->isEnabled());
    QVERIFY(Window().close());
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_frmMP3FileCatalog::blankItemSelectsTheLastFile()
{
    Window().AddFolderFiles({ QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3") });
    // The rows are a, b and the blank item. Choosing blank row 2 passes the selection on to row 1,
    // the last file.
    Window().lbFiles->setCurrentRow(2);
    QCOMPARE(SelectedRow(Window().lbFiles), 1);

    // With the blank item alone there is no file to pass the selection to, so nothing ends up
    // selected.
    Window().lbFiles->SetItems({ { QString(), 0 } });
    Window().lbFiles->setCurrentRow(0);
    QCOMPARE(SelectedRow(Window().lbFiles), -1);
}

void tst_frmMP3FileCatalog::removeSelectedFile()
{
    test::FakeSeams seams;
    Window().AddFolderFiles({ QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3") });
    // Adding files selects none of them, so this click has nothing to remove and brings up the
    // prompt.
    Window().cmdRemoveFile->click();
    QCOMPARE(seams.prompter.messages,
        (QList<Message> { { QStringLiteral("No file selected"),
            QStringLiteral("You must select a file to remove from the list.") } }));
    QCOMPARE(Texts(Window().lbFiles), (QStringList { "/m/a.mp3", "/m/b.mp3", "" }));

    Window().lbFiles->setCurrentRow(0);
    Window().cmdRemoveFile->click();
    QCOMPARE(Texts(Window().lbFiles), (QStringList { "/m/b.mp3", "" }));
    QVERIFY(Window().cmdCatalog->isEnabled());

    Window().lbFiles->setCurrentRow(0);
    Window().cmdRemoveFile->click();
    // Removing the last file leaves the blank item in place, and the window goes back to its empty
    // state.
    QCOMPARE(Texts(Window().lbFiles), QStringList { "" });
    QCOMPARE(Window().lblArtist->text(), kNoFiles);
    QVERIFY(!Window().cmdCatalog->isEnabled());
    QVERIFY(!Window().cmdRemoveFile->isEnabled());
    // Still the one prompt from the first click: a removal with a file selected asks nothing.
    QCOMPARE(seams.prompter.messages.size(), 1);
}

// Files listed after the blank item still count, and added files bring the
// blank item back to the end without a second one.
void tst_frmMP3FileCatalog::blankItemDraggedAwayFromTheEnd()
{
    test::FakeSeams seams;
    Window().AddFolderFiles({ QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3") });
    // NoUpdate makes the blank item current without selecting it. A plain setCurrentRow(2) would
    // hand the selection to b.mp3, as blankItemSelectsTheLastFile shows.
    Window().lbFiles->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    QVERIFY(Window().lbFiles->MoveCurrentTo(0));
    QCOMPARE(Texts(Window().lbFiles), (QStringList { "", "/m/a.mp3", "/m/b.mp3" }));

    Window().lbFiles->setCurrentRow(2);
    Window().cmdRemoveFile->click();
    QCOMPARE(Texts(Window().lbFiles), (QStringList { "", "/m/a.mp3" }));
    // The label keeps the empty text set by AddFolderFiles instead of turning to kNoFiles, since
    // a.mp3 is still listed.
    QCOMPARE(Window().lblArtist->text(), QString());
    QVERIFY(Window().cmdCatalog->isEnabled());
    QVERIFY(Window().cmdRemoveFile->isEnabled());

    seams.dialogs.Choose({ QStringLiteral("/m/c.mp3") });
    Window().cmdAddFiles->click();
    QCOMPARE(Texts(Window().lbFiles), (QStringList { "/m/a.mp3", "/m/c.mp3", "" }));
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_frmMP3FileCatalog::closingWithFilesWarnsUntilCancelled()
{
    test::FakeSeams seams;
    Window().AddFolderFiles({ QStringLiteral("/m/a.mp3") });
    Window().show();
    // QWidget::close() returns false when the window refuses the close event.
    QVERIFY(!Window().close());
    QCOMPARE(seams.prompter.messages,
        (QList<Message> { WithTitle({ QString(),
            QStringLiteral(
                "Your files have not been cataloged yet.  Press the \"Catalog Files\" button, or press "
                "the \"Cancel\" button if you do not want to catalog them."),
            MsgIcon::Critical }) }));
    QVERIFY(Window().isVisible());

    // Esc is Cancel: the window goes, and the files with it.
    QTest::keyClick(&Window(), Qt::Key_Escape);
    // The closed window is deleted later through the event queue, so IsLoaded() can be checked
    // once those deletions have run.
    ProcessDeletes();
    QVERIFY(mCancelled);
    QVERIFY(!frmMP3FileCatalog::IsLoaded());
    QCOMPARE(seams.prompter.messages.size(), 1);
}

void tst_frmMP3FileCatalog::catalogAddsTracksAndCloses()
{
    test::FakeSeams seams;
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Band"));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"), { QStringLiteral("One") });
    MainWindow::Instance();
    // Only a rebuilt tree shows an artist added behind its back.
    c.AddArtist(QStringLiteral("Zed"));

    // Starts as true so that the false written by a successful cataloging can be seen.
    mCancelled = true;
    Window().SetTarget({ album, QStringLiteral("Album"), artist });
    // Given in reverse order on purpose. The list sorts them, so a becomes track 2 and b track 3,
    // following on from the existing track 1, with the file name minus its extension as title.
    Window().AddFolderFiles({ c.Folder() + QStringLiteral("/b.wav"), c.Folder() + QStringLiteral("/a.wav") });
    Window().show();
    Window().cmdCatalog->click();
    ProcessDeletes();

    QVERIFY(!mCancelled);
    QCOMPARE(seams.prompter.messages,
        (QList<Message> {
            { QStringLiteral("Finished"), QStringLiteral("Number of tracks added to album: 2.") } }));
    QVERIFY(!frmMP3FileCatalog::IsLoaded());
    QCOMPARE(test::RowTexts(c.Db(),
                 QStringLiteral("SELECT TrackID, Title FROM tblTracks WHERE AlbumID = %1 ORDER BY TrackID")
                     .arg(album)),
        (QStringList { "1|One", "2|a", "3|b" }));
    QCOMPARE(test::NodesContaining(MainWindow::Instance().Tree(), QStringLiteral("Zed")), 1);
}

void tst_frmMP3FileCatalog::catalogErrorKeepsTheWindow()
{
    test::FakeSeams seams;
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Band"));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"));
    // Makes every insert into the track table fail with a known text, which the prompt must pass
    // on. The trigger goes away with this test's own collection.
    c.Run(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON tblTracks BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    Window().SetTarget({ album, QStringLiteral("Album"), artist });
    Window().AddFolderFiles({ QStringLiteral("/m/a.wav") });
    Window().show();
    Window().cmdCatalog->click();
    // Gives a window that had closed itself the chance to be deleted, so that IsLoaded() below
    // means something.
    ProcessDeletes();

    QCOMPARE(seams.prompter.messages.size(), 1);
    QCOMPARE(seams.prompter.messages.first().title, WithTitle({}).title);
    QVERIFY(seams.prompter.messages.first().text.contains(QStringLiteral("refused")));
    QVERIFY(frmMP3FileCatalog::IsLoaded());
    QVERIFY(Window().isVisible());
    // The list survives the error, so the user can try again without choosing the files once more.
    QCOMPARE(Texts(Window().lbFiles), (QStringList { "/m/a.wav", "" }));
}

void tst_frmMP3FileCatalog::catalogWithoutItems()
{
    test::FakeSeams seams;
    Window().show();
    // click() does nothing on a disabled button, so this also shows that Catalog is enabled on a
    // window whose list was never loaded.
    Window().cmdCatalog->click();
    QCOMPARE(seams.prompter.messages,
        (QList<Message> { { QStringLiteral("No files to catalog"),
            QStringLiteral("There are no files in the list."), MsgIcon::Critical } }));
    QVERIFY(Window().isVisible());
}

void tst_frmMP3FileCatalog::checkBoxCaptionTogglesIt()
{
    Window().show();
    QVERIFY(!Window().cbFileNamesAsTitle->isChecked());
    QVERIFY(Window().lblFileNamesAsTitle->text().startsWith(
        QStringLiteral("Always use file names for song titles?  Unless")));
    // A plain QLabel doesn't pass mouse clicks to a check box, so the window itself has to turn
    // this one into a toggle.
    QTest::mouseClick(Window().lblFileNamesAsTitle, Qt::LeftButton);
    QVERIFY(Window().cbFileNamesAsTitle->isChecked());
}

// The class is declared in a source file, so the moc output has to be included below for its slots
// to be found and run.
QTEST_MAIN(tst_frmMP3FileCatalog)
#include "tst_frmMP3FileCatalog.moc"
