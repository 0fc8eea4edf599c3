/*
 * Checks what the play lists window does with a whole list: playing it, saving it as a file,
 * copying its music, making an album of it and reporting on it. Each test has its own seeded
 * collection, fake seams and temp folder, so that written files can be compared byte by byte.
 * Commands that open a modal form block until it closes, so the steps inside the form are handed
 * to WhenModal before the trigger. The window is built on the main window, whose tree supplies the
 * song offered for adding, and is therefore unloaded first.
 */
#include "playback/frmPlayList.h"

#include "catalog/CatalogTree.h"
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "platform/ui/Hourglass.h"
#include "playback/DirChoose.h"
#include "playback/PlayListFiles.h"
#include "playback/frmDirChoose.h"
#include "playback/frmMP3ChooseArtist.h"
#include "reports/ReportSources.h"
#include "reports/frmReportSelection.h"
#include "shared/NodeKeys.h"
#include "support/FakeReportEngine.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

#include <unistd.h>

using namespace alv;
using namespace alv::test;

class tst_frmPlayListFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTestEnvironment(); }
    void init();
    void cleanup();

    void playAndSaveTheChosenList();
    void copyOpensTheChooserInCopyMode();
    void albumFromTheList_data();
    void albumFromTheList();
    void reportsOfTheCurrentList_data();
    void reportsOfTheCurrentList();

private:
    // Creates the window on the first call in a test and returns the same one until cleanup
    // unloads it.
    frmPlayList& Window() { return frmPlayList::Instance(MainWindow::Instance().Roles()); }
    void Choose(const QString& listName);

    // Read when the object is built, before init first changes TMPDIR. Asked for later, the temp
    // path would be the folder of the previous test, which is gone by then.
    QString mSystemTemp = QDir::tempPath();
    std::unique_ptr<QTemporaryDir> mTemp;
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    int mLanterns = 0;
    int mOther = 0;
    int mWater = 0;
};

// Two artists with an album each; "Road Trip" holds three songs with files
// and one without, "Quiet" none.
void tst_frmPlayListFiles::init()
{
    mTemp = std::make_unique<QTemporaryDir>(mSystemTemp + QStringLiteral("/private-XXXXXX"));
    QVERIFY(mTemp->isValid());
    // QDir::tempPath follows this variable, so the file written for playing lands in the test's
    // own folder.
    qputenv("TMPDIR", QFile::encodeName(mTemp->path()));
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    TestCollection& c = *mCollection;
    mLanterns = c.AddArtist("Lanterns", "The");
    mOther = c.AddArtist("Mara");
    c.AddAlbum(mLanterns, "Glow", { "Spark" });
    mWater = c.AddAlbum(mOther, "Water", { "Rain" });
    c.Run("INSERT INTO tblPlayListHeader (ListID, ListName) VALUES (1, 'Road Trip'), (2, 'Quiet')");
    // Song 2 has neither file nor duration: playing and saving leave it out, while the album and
    // the copy question count it.
    c.Run("INSERT INTO tblPlayListDetail (ListID, ListTrackID, FileName, TrackTitle, Duration) VALUES "
          "(1, 1, '/music/one.mp3', 'One', '3:59'), (1, 2, NULL, 'Two', NULL), "
          "(1, 3, '/music/three.mp3', 'Three', '4:05'), (1, 4, '/music/four.mp3', 'Four', '0:30')");
    frmPlayList::sPlayListName.clear();
    MainWindow::Instance().show();
    QVERIFY(QTest::qWaitForWindowExposed(&MainWindow::Instance()));
}

void tst_frmPlayListFiles::cleanup()
{
    frmPlayList::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
    mTemp.reset();
    frmPlayList::sPlayListName.clear();
}

void tst_frmPlayListFiles::Choose(const QString& listName)
{
    Window().SelectList(listName);
    QCOMPARE(Window().cmbHeader->currentText(), listName);
}

void tst_frmPlayListFiles::playAndSaveTheChosenList()
{
    Choose("Road Trip");
    Window().cmdPlay->click();
    // The folder is named after the user id: for id 1000 the file is
    // Albumvault-1000/ALVPlayList.m3u below the temp folder.
    const QString played
        = QDir(mTemp->path()).filePath(QStringLiteral("Albumvault-%1/ALVPlayList.m3u").arg(::getuid()));
    QCOMPARE(mSeams->desktop.opened, QList<QUrl>({ QUrl::fromLocalFile(played) }));
    // Songs 1, 3 and 4 in list order; song 2 leaves no empty line behind. Each path ends in a
    // carriage return and a line feed, the last one too.
    const QByteArray bytes("/music/one.mp3\r\n/music/three.mp3\r\n/music/four.mp3\r\n");
    QCOMPARE(Bytes(played), bytes);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QVERIFY(!Hourglass::IsBusy());

    // Cancelled: nothing is written or said.
    Window().mnuFileMakePlayListFile->trigger();
    QCOMPARE(mSeams->dialogs.requests.size(), 1);
    const CommonDialogRequest request = mSeams->dialogs.requests.at(0);
    QCOMPARE(request.mode, CommonDialogMode::Save);
    QCOMPARE(request.title, QStringLiteral("Save Play List as"));
    QCOMPARE(request.filter, QStringLiteral("Playlist (*.m3u)|*.m3u|All Files (*.*)|*.*"));
    QCOMPARE(request.filterIndex, 1);
    QCOMPARE(request.flags, 557062);
    QCOMPARE(request.fileName, QStringLiteral("Road Trip"));
    QVERIFY(mSeams->prompter.messages.isEmpty());

    // The chosen name has no extension and must be used as it is, without .m3u being added.
    const QString saved = mTemp->filePath("Road Trip");
    mSeams->dialogs.Choose({ saved });
    Window().mnuFileMakePlayListFile->trigger();
    QCOMPARE(Bytes(saved), bytes);
    QCOMPARE(Described(mSeams->prompter.messages), Described({ PlayListFileSaved(saved, 3) }));
}

void tst_frmPlayListFiles::copyOpensTheChooserInCopyMode()
{
    Choose("Quiet");
    // Triggering a disabled action does nothing, so it is switched on by hand to reach the check
    // inside the command.
    Window().mnuFileCopyMusic->setEnabled(true); // the command itself guards the empty list
    Window().mnuFileCopyMusic->trigger();
    QCOMPARE(Described(mSeams->prompter.messages), Described({ WithTitle(NoFilesToCopy()) }));
    QVERIFY(!frmDirChoose::IsLoaded());

    Choose("Road Trip");
    QString label, caption;
    QWidget* owner = nullptr;
    // Registered before the trigger below, which returns only once the chooser is closed. The
    // captured locals live on, so they can be checked afterwards.
    WhenModal([&](QWidget* modal) {
        auto* chooser = qobject_cast<frmDirChoose*>(modal);
        QVERIFY(chooser);
        owner = chooser->parentWidget();
        caption = chooser->windowTitle();
        label = chooser->findChild<QLabel*>(QStringLiteral("lblFolderName"))->text();
        // Declining the question copies nothing: the question tells the count.
        chooser->txtFolder->setText(mTemp->path());
        // The answer is queued before OK asks for it. After a No the chooser is still there, and
        // Cancel ends it so that the trigger can return.
        mSeams->prompter.answers.append(MsgResult::No);
        chooser->OKButton->click();
        chooser->CancelButton->click();
    });
    Window().mnuFileCopyMusic->trigger();
    QCOMPARE(owner, &Window());
    QCOMPARE(caption, DirChooseDesignCaption());
    QCOMPARE(label, QStringLiteral("Folder to copy music files into:"));
    // The first message came from the empty list, the second is the question. It gives 4 because
    // it counts the songs of the list, even the one without a file name.
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    QCOMPARE(mSeams->prompter.messages.at(1), CopyFilesQuestion(4, mTemp->path()));
}

void tst_frmPlayListFiles::albumFromTheList_data()
{
    QTest::addColumn<bool>("filtered"); // the tree shows only the other artist
    QTest::newRow("artist in the tree") << false;
    QTest::newRow("artist filtered out") << true;
}

void tst_frmPlayListFiles::albumFromTheList()
{
    QFETCH(bool, filtered);
    MainWindow& tree = MainWindow::Instance();
    // The filter keeps only the albums of Mara, so the artist chosen further down has no node for
    // the new album to go under.
    if (filtered) {
        bool matched = false;
        QVERIFY(!tree.FilteredTreeRebuild({ QStringLiteral(" Where tblAlbums.ArtistID=? "), { mOther }, false,
                                              FilterQuery::Albums::Condition, {}, {}, {} },
            matched));
        QVERIFY(matched);
        QVERIFY(!tree.Tree().FindByKey(ArtistKey(mLanterns)));
    }
    // The tree's selected track is offered for adding until the album takes its place.
    tree.Tree().SetCurrent(tree.Tree().FindByKey(AlbumKey(mWater)));
    tree.Tree().SetCurrent(tree.Tree().FindByKey(TrackKey(1, mWater)));
    Choose("Road Trip");
    QVERIFY(Window().cmdOK->isEnabled());
    QString instructions;
    WhenModal([&](QWidget* modal) {
        auto* artists = qobject_cast<frmMP3ChooseArtist*>(modal);
        QVERIFY(artists);
        instructions = artists->lblInstructions->text();
        // The form lists artists with the prefix in front, so Lanterns with The is found as The
        // Lanterns.
        const QList<QListWidgetItem*> found = artists->lbArtists->findItems("The Lanterns", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        artists->lbArtists->setCurrentItem(found.first());
        artists->OKButton->click();
    });
    Window().mnuFileCreateAlbum->trigger();
    QVERIFY(instructions.contains("\"Road Trip\""));
    QVERIFY(!Hourglass::IsBusy());
    QCOMPARE(Described(mSeams->prompter.messages), Described({ AlbumFromPlayListCreated() }));

    const int albumId = mCollection->Value("SELECT max(AlbumID) FROM tblAlbums").toInt();
    // The playing times add up as 3:59 + 4:05 + 0:30, or 239 + 245 + 30 = 514 seconds, which is
    // 8:34. The song without a duration adds no time but still counts among the 4 tracks.
    QCOMPARE(
        RowTexts(gDB,
            QStringLiteral("SELECT Title, ArtistID, SpineText, NumTracks, Total_Playing_Time FROM tblAlbums "
                           "WHERE AlbumID = %1")
                .arg(albumId)),
        QStringList({ QStringLiteral("Road Trip|%1|The Lanterns - Road Trip|4|8:34").arg(mLanterns) }));
    QCOMPARE(mCollection->Value("SELECT count(*) FROM tblTracks WHERE AlbumID = ?", { albumId }).toInt(), 4);
    CatalogNode node = tree.Tree().FindByKey(AlbumKey(albumId));
    QCOMPARE(!node, filtered);
    if (!filtered) {
        QCOMPARE(tree.Tree().Current(), node);
        QCOMPARE(node.Text(), QStringLiteral("Road Trip"));
    }
    const frmPlayList& w = Window();
    // Unfiltered, the new album becomes current in the tree and no song is on offer any more.
    // Filtered, Rain stays selected, and so does the offer to add it.
    QCOMPARE(w.cmdOK->isEnabled(), filtered);
    QCOMPARE(w.windowTitle(),
        filtered ? QStringLiteral("Add song title: \"Rain\" to play list.") : QStringLiteral("Play Lists"));
    QCOMPARE(w.lblSongTitle->isVisibleTo(&w), filtered);
    QCOMPARE(w.lblMsg->text(),
        filtered ? QStringLiteral("Press the Add Song button to add this song, or choose another play list.")
                 : QStringLiteral(
                     "Add Songs by selecting them from previous screen using the Right mouse button."));
}

void tst_frmPlayListFiles::reportsOfTheCurrentList_data()
{
    QTest::addColumn<bool>("withFileNames");
    QTest::addColumn<QString>("current"); // the list chosen last
    QTest::newRow("details, every list") << false << "";
    QTest::newRow("details, one list") << false << "Road Trip";
    // No stored list has this name; the report source built from it is all that is compared.
    QTest::newRow("with file names, a name with a quote") << true << "Mom's Mix";
}

void tst_frmPlayListFiles::reportsOfTheCurrentList()
{
    QFETCH(bool, withFileNames);
    QFETCH(QString, current);
    // The engine is handed to nothing and receives the reports just by existing, so it has to be
    // there before the trigger.
    FakeReportEngine engine;
    QWidget* owner = nullptr;
    ClosePreviewWhenDone(owner);
    Window(); // opening forgets a remembered name that names no list
    frmPlayList::sPlayListName = current;
    (withFileNames ? Window().mnuReportsDetailWithFilenames : Window().mnuReportsDetail)->trigger();

    QCOMPARE(owner, &Window());
    QCOMPARE(engine.prepared.size(), 1);
    QCOMPARE(engine.prepared.at(0).name,
        withFileNames ? QStringLiteral("Play List Detail w/filenames") : QStringLiteral("Play List Details"));
    // The expected source comes from the same function, so this shows which name the report was
    // built for, not how the query is worded.
    const ReportSource expected = PlayListDetailSource(current);
    QCOMPARE(engine.prepared.at(0).source.sql, expected.sql);
    QCOMPARE(engine.prepared.at(0).source.values, expected.values);
    QVERIFY(!frmReportSelection::IsLoaded());
    QVERIFY(!Hourglass::IsBusy());
}

QTEST_MAIN(tst_frmPlayListFiles)
#include "tst_frmPlayListFiles.moc"
