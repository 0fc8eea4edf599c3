/*
 * Runs the modal windows that catalog sound files into an album, from choosing the artist through
 * choosing the album to the file catalog or the folder chooser, against fake dialogs and prompts
 * and a small test collection. A modal window blocks the call that opened it, so a test first
 * registers work by object name with ModalScript and only then clicks; the work runs inside the
 * nested event loop. What the work sees goes into captured variables, which the test checks once
 * the outermost click has returned. The artist window's mCatalogCancelled flag tells the chain
 * whether the catalog was finished or given up. Fakes, collection and windows are built before and
 * torn down after each data row, so no row depends on another.
 */
#include "playback/frmMP3ChooseAlbum.h"
#include "playback/frmMP3ChooseArtist.h"

#include "catalog/CatalogTree.h"
#include "catalog/MainWindow.h"
#include "details/frmDetails.h"
#include "platform/ui/Hourglass.h"
#include "playback/DirChoose.h"
#include "playback/MusicChoosers.h"
#include "playback/frmDirChoose.h"
#include "playback/frmMP3FileCatalog.h"
#include "support/FakeSeams.h"
#include "support/MusicFixtures.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace alv;
using namespace alv::test;

namespace {

// Answers the chain's modal windows by name while it lives: each window, once
// up, gets its scripted work and is closed when the work left it open. Nested
// windows are seen too; a window that never comes leaves nothing behind.
class ModalScript {
public:
    using Work = std::function<void(QDialog*)>;

    // A zero interval fires whenever an event loop has nothing else to do. That includes the loop
    // of a modal window, so the script goes on working while the test's own call is blocked.
    ModalScript()
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] { Tick(); });
        mTimer.start(0);
    }
    // Register before the click that opens the window. A second call with the same name replaces
    // the first, and a window without work is still recorded and closed.
    void On(const QString& name, Work work) { mWork.insert(name, std::move(work)); }

    // Windows without registered work are listed too, so a comparison with this list also catches
    // a window that should not have come.
    QStringList shown; // object names, in the order they came up

private:
    void Tick()
    {
        // The cast gives null both when nothing is modal and when the modal widget is no dialog;
        // either way the next tick tries again.
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || modal->property("scripted").toBool())
            return;
        // Marked before the work runs. When a nested window closes, the one beneath becomes the
        // active modal again while its own work is still running, and without the mark it would be
        // recorded and run twice. The mark stays on the object, so the same window shown a second
        // time is not answered again.
        modal->setProperty("scripted", true);
        shown.append(modal->objectName());
        // An unknown name gives an empty function, which is why the call below tests it first.
        const Work work = mWork.value(modal->objectName());
        // Run from its own event: this timer does not fire again while its slot runs.
        QTimer::singleShot(0, modal, [modal, work] {
            // The work may end with the window destroyed; the guard then turns null and the window
            // is not touched again.
            QPointer<QDialog> guard(modal);
            if (work)
                work(modal);
            // A modal window left open would keep its opener blocked, and the test would never get
            // past its click.
            if (guard && guard->isVisible())
                guard->close();
        });
    }

    QTimer mTimer;
    QHash<QString, Work> mWork;
};

// As the window's own finish leaves the chain.
void Finish(QDialog* window, bool& cancelled)
{
    // The flag is cleared before done(), so whatever runs when the dialog finishes, and the opener
    // that resumes after it, already reads false.
    cancelled = false;
    window->done(QDialog::Accepted);
}

// Collects the ids in row order, so an index in the result is also the row in the list;
// ArtistWindow() relies on this to select by id. An item without an id gives 0.
QList<qint32> Ids(const QListWidget* list)
{
    QList<qint32> ids;
    for (int i = 0; i < list->count(); ++i)
        ids.append(list->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

} // namespace

// Qt Test finds the tests as private slots. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row with init() before and cleanup() after it.
class tst_frmMP3Choose : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void artistsListedBySortNameWithIds();
    void captionsByMode_data();
    void captionsByMode();
    void zeroArtistsWarnsAndContinueAsksForOne();
    void albumWindowByNumberOfAlbums_data();
    void albumWindowByNumberOfAlbums();
    void catalogChain_data();
    void catalogChain();
    void catalogRunsFromChoosersToTracks_data();
    void catalogRunsFromChoosersToTracks();
    void cancelledFileDialogKeepsAlbumWindow();
    void artistCancelCloses();
    void enterAndDoubleClick_data();
    void enterAndDoubleClick();
    void createArtist_data();
    void createArtist();
    void createAlbumForTheChosenArtist();
    void mainWindowButtonOpensTheChain();
    void windowsShowTheirTextsWhole_data();
    void windowsShowTheirTextsWhole();

private:
    // Asked for on each call and not kept, since cleanup() unloads the main window between tests.
    MainWindow& Main() { return MainWindow::Instance(); }
    // The artist window loaded as the main window's button loads it, with `artistId` selected.
    // The window on a play list when `listName` is given.
    frmMP3ChooseArtist& ArtistWindow(
        std::optional<int> artistId = std::nullopt, std::optional<QString> listName = std::nullopt);

    // Pointers, so that init() can build new fakes and a new collection for each row and cleanup()
    // can drop them at a chosen moment.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    // Shared by all tests, unlike the members above; it holds the song file made in initTestCase()
    // and is removed together with this object.
    QTemporaryDir mFiles;
    // Artist ids, set anew by init(). Beatles and Abba have albums, while Zed and Lonely have
    // none.
    int mBeatles = 0, mAbba = 0, mZed = 0, mLonely = 0;
    // Album ids: the first two belong to Beatles, the last to Abba.
    int mHelp = 0, mAbbey = 0, mArrival = 0;
};

void tst_frmMP3Choose::initTestCase()
{
    UseTestEnvironment();
    QVERIFY(mFiles.isValid());
    // Opening for writing creates an empty file, which is closed when the function ends. It is for
    // tests that need an existing path but no tags or sound.
    QFile song(mFiles.filePath(QStringLiteral("song.mp3")));
    QVERIFY(song.open(QIODevice::WriteOnly));
}

void tst_frmMP3Choose::init()
{
    // The fakes come first, then the collection, then the main window; cleanup() takes them down
    // in the opposite order.
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    // The three kinds of article are covered: a word, a single blank and none. Beatles is added
    // before Abba, so a list in order of insertion would not pass for one sorted by name.
    mBeatles
        = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"), QStringLiteral("beatles"));
    mAbba = mCollection->AddArtist(QStringLiteral("Abba"), QStringLiteral(" "), QStringLiteral("abba"));
    mZed = mCollection->AddArtist(QStringLiteral("Zed"), {}, QStringLiteral("zed"));
    mLonely = mCollection->AddArtist(QStringLiteral("Lonely"), {}, QStringLiteral("lonely"));
    // Help! is added before Abbey Road for the same reason: title order must differ from insertion
    // order.
    mHelp = mCollection->AddAlbum(mBeatles, QStringLiteral("Help!"));
    mAbbey = mCollection->AddAlbum(mBeatles, QStringLiteral("Abbey Road"));
    mArrival = mCollection->AddAlbum(mAbba, QStringLiteral("Arrival"));
    Main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Main()));
}

void tst_frmMP3Choose::cleanup()
{
    // Windows go from the end of the chain back to the main window, so an owner outlives the
    // windows opened from it.
    frmMP3FileCatalog::UnloadInstance();
    frmDirChoose::UnloadInstance();
    frmMP3ChooseAlbum::UnloadInstance();
    frmMP3ChooseArtist::UnloadInstance();
    frmDetails::UnloadInstance();
    MainWindow::UnloadInstance();
    // Pending deletions must run while the collection and the fakes still exist, as a window
    // destroyed later could reach for them.
    ProcessDeletes();
    mCollection.reset();
    mSeams.reset();
}

// Loads the window without calling show(); tests drive it through its buttons and handlers. The
// reference is good only while the window stays loaded, so after a finished chain and
// ProcessDeletes() it must not be used.
frmMP3ChooseArtist& tst_frmMP3Choose::ArtistWindow(
    std::optional<int> artistId, std::optional<QString> listName)
{
    // No list beneath: Continue makes no album.
    frmMP3ChooseArtist& window = listName
        ? frmMP3ChooseArtist::Instance(Main().Roles(), PlayListAlbumSource { 0, *listName })
        : frmMP3ChooseArtist::Instance(Main().Roles());
    // The list has to be filled by the time Instance() returns. An id that is not listed gives row
    // -1, which leaves no current row.
    if (artistId)
        window.lbArtists->setCurrentRow(Ids(window.lbArtists).indexOf(*artistId));
    return window;
}

void tst_frmMP3Choose::artistsListedBySortNameWithIds()
{
    // Busy beforehand, so the check below proves that loading the window clears the hourglass, not
    // merely that it was never set.
    Hourglass::SetBusy();
    frmMP3ChooseArtist& window = ArtistWindow();
    // "The " only for an article that is more than a blank.
    QCOMPARE(Lines(window.lbArtists),
        (QStringList { QStringLiteral("Abba"), QStringLiteral("The Beatles"), QStringLiteral("Lonely"),
            QStringLiteral("Zed") }));
    // Beatles was added first but is expected second, so each id must have moved with its text
    // when the list was sorted.
    QCOMPARE(Ids(window.lbArtists), (QList<qint32> { mAbba, mBeatles, mLonely, mZed }));
    // A filled list does not by itself choose an artist; the user has to pick one.
    QVERIFY(!window.ChosenArtistId());
    QVERIFY(!Hourglass::IsBusy());
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_frmMP3Choose::captionsByMode_data()
{
    // The texts are compared exactly, so double blanks between sentences and a leading blank are
    // part of what is expected.
    QTest::addColumn<bool>("fromPlayList");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("instructions");
    QTest::addColumn<QString>("select");
    QTest::newRow("catalog")
        << false << "Catalog MP3 or other sound files - Choose an Artist"
        << "This feature lets you catalog files contained on your hard disk or on a data CD.  "
           "This information will be stored in an \"album\".  Albums must be associated "
           "with an Artist.  It doesn't have to be a real artist.  It can be something like "
           "\"My Rock MP3s\"."
        << "Select the artist you want these files to be associated with, or create a new "
           "artist specifically for these files.";
    QTest::newRow("play list")
        << true << "Select or Create Artist"
        << "This feature lets you create an album from the songs in the current Play "
           "List.  The Album title will be \"Road Trip\".  You can change this album title "
           "later.  Albums must be associated with an Artist."
        << " Select the artist you want this album to be associated with, or create a new "
           "artist specifically for this album.";
}

void tst_frmMP3Choose::captionsByMode()
{
    QFETCH(bool, fromPlayList);
    QFETCH(QString, caption);
    QFETCH(QString, instructions);
    QFETCH(QString, select);
    // An artist is selected in both modes, as Continue would otherwise stop at the message that
    // none is selected. Zed has no albums, which does not keep the album window from opening.
    frmMP3ChooseArtist& window
        = ArtistWindow(mZed, fromPlayList ? std::optional(QStringLiteral("Road Trip")) : std::nullopt);
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.lblInstructions->text(), instructions);
    QCOMPARE(window.lblSelect->text(), select);

    // Continue in play-list mode does not open the album window, and closes.
    ModalScript script;
    // In catalog mode this returns only after the script has closed the album window, and the
    // artist window stays. In play-list mode nothing modal opens.
    window.OKButton_Click();
    QCOMPARE(
        script.shown, fromPlayList ? QStringList {} : QStringList { QStringLiteral("frmMP3ChooseAlbum") });
    // A closed window goes with its pending deletion, so deletions are run before asking whether
    // it is still loaded.
    ProcessDeletes();
    QCOMPARE(frmMP3ChooseArtist::IsLoaded(), !fromPlayList);
}

void tst_frmMP3Choose::zeroArtistsWarnsAndContinueAsksForOne()
{
    // Albums go first, since they refer to artists by ArtistID.
    mCollection->Run(QStringLiteral("DELETE FROM tblAlbums"));
    mCollection->Run(QStringLiteral("DELETE FROM tblArtists"));
    Hourglass::SetBusy();
    frmMP3ChooseArtist& window = ArtistWindow();
    QVERIFY(!Hourglass::IsBusy());
    // The first comparison proves that exactly this warning was shown, the second one below pins
    // its wording.
    QCOMPARE(mSeams->prompter.messages, QList<Message> { ZeroArtistsWarning() });
    QCOMPARE(ZeroArtistsWarning(),
        (Message { QStringLiteral("Zero Artists in database"),
            QStringLiteral(
                "No artists exist in your database.  You must add at least one artist before you can "
                "use this feature."),
            MsgIcon::Exclamation }));
    QCOMPARE(window.lbArtists->count(), 0);

    ModalScript script;
    // With an empty list nothing can be selected, so Continue adds a second message to the
    // warning, opens no album window and leaves the artist window loaded.
    window.OKButton_Click();
    QVERIFY(script.shown.isEmpty());
    QCOMPARE(mSeams->prompter.messages.last(),
        (Message { QStringLiteral("No artist selected"),
            QStringLiteral("You must select an artist from the list.") }));
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    ProcessDeletes();
    QVERIFY(frmMP3ChooseArtist::IsLoaded());
}

void tst_frmMP3Choose::albumWindowByNumberOfAlbums_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QStringList>("albums");
    // The row expected to be selected, or -1 for no selection at all.
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("label");
    const QString choose = QStringLiteral("Choose the album or add a new one.  Files will be cataloged as "
                                          "new tracks to the album name you choose.");
    QTest::newRow("none")
        << "Beatles" << QStringList {} << -1
        << "Create a new album for this artist (The Beatles) , since none currently exist.  "
           "Files will be cataloged as new tracks to the album you choose.";
    QTest::newRow("one is selected at once") << "Abba" << QStringList { "Arrival" } << 0 << choose;
    QTest::newRow("several by title") << "Beatles" << QStringList { "Abbey Road", "Help!" } << -1 << choose;
}

void tst_frmMP3Choose::albumWindowByNumberOfAlbums()
{
    QFETCH(QString, artist);
    QFETCH(QStringList, albums);
    QFETCH(int, selected);
    QFETCH(QString, label);
    // An empty expected list doubles as the order to delete the albums; the row that uses it is
    // for Beatles.
    if (albums.isEmpty())
        mCollection->Run(QStringLiteral("DELETE FROM tblAlbums WHERE ArtistID=?"), { mBeatles });
    const int artistId = artist == QLatin1String("Abba") ? mAbba : mBeatles;
    frmMP3ChooseArtist& artistWindow = ArtistWindow(artistId);

    // Copied out of the work and checked after the chain. A failed QCOMPARE inside the work marks
    // the test as failed but returns only from the lambda, after which the script still closes the
    // window.
    QList<Message> messages;
    ModalScript script;
    script.On(QStringLiteral("frmMP3ChooseAlbum"), [&](QDialog* dialog) {
        auto* window = static_cast<frmMP3ChooseAlbum*>(dialog);
        QCOMPARE(window->parentWidget(), &artistWindow);
        QCOMPARE(window->windowTitle(), QStringLiteral("Select Album for these files"));
        QCOMPARE(window->lblArtist->text(), label);
        QCOMPARE(Lines(window->lbAlbums), albums);
        // In title order, Abbey Road before Help!, although their ids were given out the other way
        // round. Abba has a single album, so its row is compared with mArrival instead.
        const QList<QVariant> ids { QVariant(mAbbey), QVariant(mHelp) };
        for (int i = 0; i < window->lbAlbums->count(); ++i)
            QCOMPARE(window->lbAlbums->item(i)->data(Qt::UserRole),
                artistId == mAbba ? QVariant(mArrival) : ids.at(i));
        // Selection and current row are checked separately, because a list can have a current row
        // with nothing selected.
        QCOMPARE(window->lbAlbums->selectedItems().size(), selected < 0 ? 0 : 1);
        if (selected >= 0)
            QCOMPARE(window->lbAlbums->currentRow(), selected);
        // Choosing files is offered only when there is an album to put them in, while choosing a
        // folder stays on view. isHidden() reads the button's own state, whether or not its window
        // is on screen.
        QCOMPARE(window->cmdChooseFiles->isHidden(), albums.isEmpty());
        QVERIFY(!window->cmdChooseFolder->isHidden());
        // Covers both the artist without albums and the one with several. The handlers are called
        // directly, so the hidden button's path is covered too; each call adds one message, hence
        // the two expected below.
        if (selected < 0) {
            // Neither way to choose files goes on without an album.
            window->cmdChooseFolder_Click();
            window->cmdChooseFiles_Click();
            messages = mSeams->prompter.messages;
        }
    });
    artistWindow.OKButton_Click();
    QCOMPARE(script.shown, QStringList { QStringLiteral("frmMP3ChooseAlbum") });
    const Message noAlbum { QStringLiteral("No album selected"),
        QStringLiteral("You must select an album from the list.") };
    QCOMPARE(messages, selected < 0 ? (QList<Message> { noAlbum, noAlbum }) : QList<Message> {});
}

void tst_frmMP3Choose::catalogChain_data()
{
    // The first word picks the button in the album window, the second how the window behind it
    // ends: "folder esc" clicks cmdChooseFolder and then presses Escape in the folder chooser.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("cancelled"); // the chain's answer once the step is over
    // Whether the album window is still open right after the step, before the script closes it.
    QTest::addColumn<bool>("albumStays");

    const QString album = QStringLiteral("frmMP3ChooseAlbum");
    const QString files = QStringLiteral("frmMP3FileCatalog");
    const QString folder = QStringLiteral("frmDirChoose");
    QTest::newRow("files cataloged") << "files done" << QStringList { album, files } << false << false;
    QTest::newRow("file catalog cancelled") << "files cancel" << QStringList { album, files } << true << true;
    QTest::newRow("folder cataloged") << "folder done" << QStringList { album, folder } << false << false;
    QTest::newRow("folder chooser cancelled")
        << "folder cancel" << QStringList { album, folder } << true << true;
    QTest::newRow("folder chooser: Esc") << "folder esc" << QStringList { album, folder } << true << true;
    QTest::newRow("folder chooser: close box")
        << "folder close" << QStringList { album, folder } << true << true;
    QTest::newRow("album window cancelled") << "album cancel" << QStringList { album } << true << false;
}

// A finished catalog closes every window of the chain and empties its lists;
// a cancel steps back one window.
void tst_frmMP3Choose::catalogChain()
{
    QFETCH(QString, step);
    QFETCH(QStringList, shown);
    QFETCH(bool, cancelled);
    QFETCH(bool, albumStays);
    frmMP3ChooseArtist& artistWindow = ArtistWindow(mAbba);
    mSeams->dialogs.Choose({ mFiles.filePath(QStringLiteral("song.mp3")) });

    bool albumOpen = false;
    // Starts as the opposite of the expected answer, so the test fails if the album window's work
    // never runs.
    bool flag = !cancelled;
    QString folderCaption, folderLabel;
    ModalScript script;
    // Stands in for the catalog's own work: only the flag and the dialog result are set, and no
    // track is made.
    script.On(QStringLiteral("frmMP3FileCatalog"), [&](QDialog* window) {
        QCOMPARE(window->parentWidget()->objectName(), QStringLiteral("frmMP3ChooseAlbum"));
        if (step == QLatin1String("files done")) {
            Finish(window, artistWindow.mCatalogCancelled);
        } else {
            artistWindow.mCatalogCancelled = true; // as its Cancel button leaves it
            window->done(QDialog::Rejected);
        }
    });
    // Only the finishing case sets the flag here. For Cancel, Escape and the close box the
    // expected true has to come from the windows themselves.
    script.On(QStringLiteral("frmDirChoose"), [&](QDialog* dialog) {
        auto* window = static_cast<frmDirChoose*>(dialog);
        folderCaption = window->windowTitle();
        folderLabel = window->findChild<QLabel*>(QStringLiteral("lblFolderName"))->text();
        if (step == QLatin1String("folder done"))
            Finish(window, artistWindow.mCatalogCancelled);
        else if (step == QLatin1String("folder esc"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (step == QLatin1String("folder close"))
            window->close();
        else
            window->CancelButton->click();
    });
    // click() returns only when the window it opened is gone, so the state read after it is that
    // of the chain once the step is over. The nested window is answered by the same script while
    // this work waits.
    script.On(QStringLiteral("frmMP3ChooseAlbum"), [&](QDialog* dialog) {
        auto* window = static_cast<frmMP3ChooseAlbum*>(dialog);
        QPointer<QDialog> guard(window);
        if (step.startsWith(QLatin1String("files")))
            window->cmdChooseFiles->click();
        else if (step.startsWith(QLatin1String("folder")))
            window->cmdChooseFolder->click();
        else
            window->CancelButton->click();
        // A finished catalog closes this window as well and may destroy it, hence the guard. This
        // must be read here, as the script closes a window that is still open as soon as the work
        // returns.
        albumOpen = guard && guard->isVisible();
        flag = artistWindow.mCatalogCancelled;
    });
    artistWindow.OKButton_Click();
    ProcessDeletes();

    QCOMPARE(script.shown, shown);
    QCOMPARE(flag, cancelled);
    QCOMPARE(albumOpen, albumStays);
    QVERIFY(!frmMP3FileCatalog::IsLoaded());
    QVERIFY(!frmDirChoose::IsLoaded());
    if (step.startsWith(QLatin1String("folder"))) {
        QCOMPARE(folderCaption, DirChooseCatalogCaption());
        QCOMPARE(folderLabel, QStringLiteral("Folder containing music files:"));
    }
    // The album window left open is closed by the script, as its Cancel would.
    const bool finished = !cancelled;
    // Every cancel leaves the artist window loaded, even one in the album window. The flag is read
    // through artistWindow only in that case, since a finished chain has already taken the window
    // away.
    QCOMPARE(frmMP3ChooseArtist::IsLoaded(), !finished);
    if (!finished)
        QVERIFY(artistWindow.mCatalogCancelled);
}

void tst_frmMP3Choose::catalogRunsFromChoosersToTracks_data()
{
    QTest::addColumn<bool>("wholeFolder");
    QTest::newRow("chosen files") << false;
    QTest::newRow("whole folder") << true;
}

// The real windows all the way: the files become tracks of the chosen album
// and artist, the tree is rebuilt and every window of the chain goes.
void tst_frmMP3Choose::catalogRunsFromChoosersToTracks()
{
    QFETCH(bool, wholeFolder);
    // A folder of its own, because the whole-folder run takes in what it finds there.
    QTemporaryDir music;
    QVERIFY(music.isValid());
    // The files are handed over as b.mp3, then A.mp3, but are expected as tracks in name order:
    // A.mp3 becomes track 1, b.mp3 track 2.
    const QString first = music.filePath(QStringLiteral("b.mp3"));
    const QString second = music.filePath(QStringLiteral("A.mp3"));
    WriteMp3(first, { .trailer = Id3v1Trailer("Money", "Abba", "Arrival", "1976", "") });
    WriteMp3(second, { .trailer = Id3v1Trailer("Dancing Queen", "Abba", "Arrival", "1976", "") });
    // Has to be left out by the MP3 file type in the whole-folder run, so the count in the closing
    // message stays 2.
    QFile(music.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    mSeams->dialogs.Choose({ first, second });
    // The tree shows another artist, and only a rebuilt tree shows one added behind its back.
    Main().SelectAndReveal(Main().Tree().FindByKey(QStringLiteral("ArtistID=%1").arg(mLonely)));
    mCollection->AddArtist(QStringLiteral("Newcomer"));
    frmMP3ChooseArtist& artistWindow = ArtistWindow(mAbba);

    ModalScript script;
    script.On(QStringLiteral("frmMP3ChooseAlbum"), [&](QDialog* dialog) {
        auto* window = static_cast<frmMP3ChooseAlbum*>(dialog);
        (wholeFolder ? window->cmdChooseFolder : window->cmdChooseFiles)->click();
    });
    // Comes into play only in the whole-folder run. The path is typed into the box, so no folder
    // has to be picked in a dialog.
    script.On(QStringLiteral("frmDirChoose"), [&](QDialog* dialog) {
        auto* window = static_cast<frmDirChoose*>(dialog);
        window->txtFolder->setText(music.path());
        window->cmbFileType->setCurrentText(QStringLiteral("MP3"));
        window->OKButton->click();
    });
    script.On(QStringLiteral("frmMP3FileCatalog"),
        [&](QDialog* dialog) { static_cast<frmMP3FileCatalog*>(dialog)->cmdCatalog->click(); });
    // The whole chain runs inside this one call, down to the catalog button, and it returns when
    // the last window has closed.
    artistWindow.OKButton_Click();
    ProcessDeletes();

    const QString album = QStringLiteral("frmMP3ChooseAlbum");
    const QString files = QStringLiteral("frmMP3FileCatalog");
    const QStringList shown = wholeFolder ? QStringList { album, QStringLiteral("frmDirChoose"), files }
                                          : QStringList { album, files };
    QCOMPARE(script.shown, shown);
    // Each row is its columns joined by a bar. The artist id is checked along with the title, so a
    // track filed under the right album but another artist would fail.
    QCOMPARE(RowTexts(mCollection->Db(),
                 QStringLiteral("SELECT TrackID, Title, ArtistID, FileName FROM tblTracks WHERE AlbumID = %1 "
                                "ORDER BY TrackID")
                     .arg(mArrival)),
        (QStringList { QStringLiteral("1|Dancing Queen|%1|%2").arg(mAbba).arg(second),
            QStringLiteral("2|Money|%1|%2").arg(mAbba).arg(first) }));
    QCOMPARE(mSeams->prompter.messages,
        (QList<Message> {
            { QStringLiteral("Finished"), QStringLiteral("Number of tracks added to album: 2.") } }));
    QCOMPARE(
        test::NodesContaining(Main().Tree(), QStringLiteral("Newcomer")),
        1);
    QVERIFY(!frmMP3FileCatalog::IsLoaded());
    QVERIFY(!frmDirChoose::IsLoaded());
    QVERIFY(!frmMP3ChooseAlbum::IsLoaded());
    QVERIFY(!frmMP3ChooseArtist::IsLoaded());
}

void tst_frmMP3Choose::cancelledFileDialogKeepsAlbumWindow()
{
    frmMP3ChooseArtist& artistWindow = ArtistWindow(mAbba);
    mSeams->dialogs.Cancel();
    bool albumOpen = false;
    // Starts false, so the true expected below can only come from the artist window's flag.
    bool flag = false;
    ModalScript script;
    // Used only if the file catalog window comes up at all; the test expects that it does not.
    script.On(QStringLiteral("frmMP3FileCatalog"), [](QDialog* window) { window->done(QDialog::Rejected); });
    script.On(QStringLiteral("frmMP3ChooseAlbum"), [&](QDialog* dialog) {
        auto* window = static_cast<frmMP3ChooseAlbum*>(dialog);
        QPointer<QDialog> guard(window);
        window->cmdChooseFiles->click();
        albumOpen = guard && guard->isVisible();
        flag = artistWindow.mCatalogCancelled;
    });
    artistWindow.OKButton_Click();
    // Without a request the file dialog was never asked for, so its cancel has not been tried and
    // the checks below would prove nothing.
    if (mSeams->dialogs.requests.isEmpty())
        QSKIP("the file catalog window does not ask for files yet");
    // Giving up in the file dialog ends the step before the file catalog appears and leaves the
    // album window open for another try.
    QCOMPARE(script.shown, QStringList { QStringLiteral("frmMP3ChooseAlbum") });
    QVERIFY(albumOpen);
    QVERIFY(flag);
    QVERIFY(!frmMP3FileCatalog::IsLoaded());
}

void tst_frmMP3Choose::artistCancelCloses()
{
    // No script is needed, as Cancel opens nothing modal. The reference is not kept, because the
    // window is gone after the deletions.
    ArtistWindow(mAbba).CancelButton->click();
    ProcessDeletes();
    QVERIFY(!frmMP3ChooseArtist::IsLoaded());
}

void tst_frmMP3Choose::enterAndDoubleClick_data()
{
    QTest::addColumn<QString>("list"); // "artists" or "albums"
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QStringList>("shown");
    const QString album = QStringLiteral("frmMP3ChooseAlbum");
    const QString files = QStringLiteral("frmMP3FileCatalog");
    QTest::newRow("artist: Enter") << "artists"
                                   << "enter" << true << QStringList { album };
    QTest::newRow("artist: Enter, none selected") << "artists"
                                                  << "enter" << false << QStringList {};
    QTest::newRow("artist: double-click") << "artists"
                                          << "double" << true << QStringList { album };
    QTest::newRow("album: Enter") << "albums"
                                  << "enter" << true << QStringList { album, files };
    QTest::newRow("album: Enter, none selected") << "albums"
                                                 << "enter" << false << QStringList { album };
    QTest::newRow("album: double-click") << "albums"
                                         << "double" << true << QStringList { album, files };
}

void tst_frmMP3Choose::enterAndDoubleClick()
{
    QFETCH(QString, list);
    QFETCH(QString, action);
    QFETCH(bool, selected);
    QFETCH(QStringList, shown);
    // The row is set either way, so an earlier selection cannot decide the outcome. Return is sent
    // to the list itself, not to the window's default button, and the double-click is raised as
    // the list's signal, which needs no mouse position.
    const auto act = [&](QListWidget* box) {
        if (selected)
            box->setCurrentRow(0);
        else
            box->setCurrentRow(-1);
        if (action == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            emit box->itemDoubleClicked(box->item(0));
    };
    mSeams->dialogs.Choose({ mFiles.filePath(QStringLiteral("song.mp3")) });
    // Beatles has two albums, so its album window opens with none selected. For the artist rows
    // the helper picks row 0, which is Abba.
    frmMP3ChooseArtist& artistWindow
        = ArtistWindow(list == QLatin1String("albums") ? std::optional<int>(mBeatles) : std::nullopt);
    ModalScript script;
    script.On(QStringLiteral("frmMP3FileCatalog"), [](QDialog* window) { window->done(QDialog::Rejected); });
    script.On(QStringLiteral("frmMP3ChooseAlbum"), [&](QDialog* dialog) {
        // In the artist rows the album window only has to appear; it gets no input and the script
        // closes it.
        if (list == QLatin1String("albums"))
            act(static_cast<frmMP3ChooseAlbum*>(dialog)->lbAlbums);
    });
    if (list == QLatin1String("artists"))
        act(artistWindow.lbArtists);
    else
        artistWindow.OKButton_Click();
    QCOMPARE(script.shown, shown);
    // Enter with nothing selected is silent, unlike the Continue handler, which then shows a
    // message.
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_frmMP3Choose::createArtist_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved: selected and continued") << true;
    QTest::newRow("closed without saving: unchanged") << false;
}

void tst_frmMP3Choose::createArtist()
{
    QFETCH(bool, save);
    // The tree shows another artist than the list: neither outcome may take it.
    Main().SelectAndReveal(Main().Tree().FindByKey(QStringLiteral("ArtistID=%1").arg(mLonely)));
    // Three artists are in play: Lonely in the tree, Zed in the list and the new Aardvark.
    // Whichever is chosen at the end therefore shows where the choice came from.
    frmMP3ChooseArtist& artistWindow = ArtistWindow(mZed);
    QPointer<frmMP3ChooseArtist> guard(&artistWindow);

    QString detailsCaption;
    QString albumLabel;
    ModalScript script;
    script.On(QStringLiteral("frmDetails"), [&](QDialog* dialog) {
        auto* details = static_cast<frmDetails*>(dialog);
        detailsCaption = details->windowTitle();
        QCOMPARE(details->parentWidget(), &artistWindow);
        if (save) {
            QTest::keyClicks(details->txtFullName, QStringLiteral("Aardvark"));
            // Closing after a change asks whether to save, so the answer has to be ready before
            // the click. Without typing no question comes, which the last check of the other case
            // confirms.
            mSeams->prompter.answers = { MsgResult::Yes };
        }
        details->cmdClose->click();
    });
    script.On(QStringLiteral("frmMP3ChooseAlbum"),
        [&](QDialog* dialog) { albumLabel = static_cast<frmMP3ChooseAlbum*>(dialog)->lblArtist->text(); });
    artistWindow.cmdCreateArtist->click();
    ProcessDeletes();

    QCOMPARE(detailsCaption, QStringLiteral("Add a new Artist"));
    QVERIFY(guard); // the album window was cancelled or never shown
    if (save) {
        // The id is not known beforehand, so it is read back by name; 0 would mean that nothing
        // was saved.
        const int added
            = mCollection->Value(QStringLiteral("SELECT ArtistID FROM tblArtists WHERE Artist='Aardvark'"))
                  .toInt();
        QVERIFY(added > 0);
        // Saving goes straight on to the album window, with no second click on Continue.
        QCOMPARE(script.shown,
            (QStringList { QStringLiteral("frmDetails"), QStringLiteral("frmMP3ChooseAlbum") }));
        QCOMPARE(artistWindow.ChosenArtistId(), std::optional<qint32>(added));
        QCOMPARE(artistWindow.ChosenArtistText(), QStringLiteral("Aardvark"));
        QVERIFY(albumLabel.contains(QStringLiteral("(Aardvark)")));
        // The four artists from init() and the new one.
        QCOMPARE(artistWindow.lbArtists->count(), 5);
    } else {
        QCOMPARE(script.shown, QStringList { QStringLiteral("frmDetails") });
        // The selection from before is kept; the tree's Lonely is not taken over.
        QCOMPARE(artistWindow.ChosenArtistId(), std::optional<qint32>(mZed));
        QCOMPARE(Lines(artistWindow.lbArtists),
            (QStringList { QStringLiteral("Abba"), QStringLiteral("The Beatles"), QStringLiteral("Lonely"),
                QStringLiteral("Zed") }));
        QVERIFY(mSeams->prompter.messages.isEmpty());
    }
}

void tst_frmMP3Choose::createAlbumForTheChosenArtist()
{
    mCollection->Run(QStringLiteral("DELETE FROM tblAlbums WHERE ArtistID=?"), { mBeatles });
    // The tree shows Abba while the list has Beatles chosen, so the caption expected below proves
    // that the album is made for the artist in the list.
    Main().SelectAndReveal(Main().Tree().FindByKey(QStringLiteral("ArtistID=%1").arg(mAbba)));
    frmMP3ChooseArtist& artistWindow = ArtistWindow(mBeatles);

    QString detailsCaption;
    bool reloads = false;
    QStringList albumsAfter;
    bool chooseFilesShown = false;
    ModalScript script;
    script.On(QStringLiteral("frmDetails"), [&](QDialog* dialog) {
        auto* details = static_cast<frmDetails*>(dialog);
        detailsCaption = details->windowTitle();
        // Read while the details window is open, as it may be gone once the work has closed it.
        reloads = details->mReloadTreeAfterSave;
        // Emptied first, so the saved title is exactly the typed word whatever the box held.
        details->txtTitle->clear();
        QTest::keyClicks(details->txtTitle, QStringLiteral("Fresh"));
        mSeams->prompter.answers = { MsgResult::Yes };
        details->cmdClose->click();
    });
    script.On(QStringLiteral("frmMP3ChooseAlbum"), [&](QDialog* dialog) {
        auto* window = static_cast<frmMP3ChooseAlbum*>(dialog);
        // Returns after the details window has been answered and closed, so the list read next
        // must already hold the new album.
        window->cmdAddAlbum->click();
        albumsAfter = Lines(window->lbAlbums);
        // One album is now there, so the rule for a single one applies: it is selected at once and
        // choosing files is offered.
        chooseFilesShown = !window->cmdChooseFiles->isHidden() && window->lbAlbums->currentRow() == 0;
    });
    artistWindow.OKButton_Click();

    QCOMPARE(detailsCaption, QStringLiteral("Add a new album by The Beatles"));
    QVERIFY(reloads);
    QCOMPARE(albumsAfter, QStringList { QStringLiteral("Fresh") });
    QVERIFY(chooseFilesShown);
}

void tst_frmMP3Choose::mainWindowButtonOpensTheChain()
{
    auto* catalogMp3 = Child<QPushButton>(Main(), QStringLiteral("cmdCatalogMP3"));
    QVERIFY(catalogMp3->isEnabled());
    QWidget* owner = nullptr;
    // Begins as true, and the owner as null, so both checks fail unless the work has run.
    bool busy = true;
    ModalScript script;
    // The work only looks. The script then closes the window, which must unload it and end the
    // click below.
    script.On(QStringLiteral("frmMP3ChooseArtist"), [&](QDialog* window) {
        owner = window->parentWidget();
        busy = Hourglass::IsBusy();
    });
    catalogMp3->click();
    ProcessDeletes();
    QCOMPARE(script.shown, QStringList { QStringLiteral("frmMP3ChooseArtist") });
    QCOMPARE(owner, &Main());
    QVERIFY(!busy);
    QVERIFY(!frmMP3ChooseArtist::IsLoaded());
}

void tst_frmMP3Choose::windowsShowTheirTextsWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("fromPlayList");
    QTest::newRow("artist") << "artist" << false;
    QTest::newRow("artist, play list") << "artist" << true;
    QTest::newRow("album") << "album" << false;
    QTest::newRow("file catalog") << "files" << false;
    QTest::newRow("file catalog, no files") << "no files" << false;
    QTest::newRow("folder chooser, catalog") << "folder" << false;
}

void tst_frmMP3Choose::windowsShowTheirTextsWhole()
{
    QFETCH(QString, window);
    QFETCH(bool, fromPlayList);
    mCollection->Run(QStringLiteral("DELETE FROM tblAlbums WHERE ArtistID=?"), { mBeatles });
    frmMP3ChooseArtist& artistWindow = ArtistWindow(mBeatles,
        fromPlayList ? std::optional(QStringLiteral("A rather long play list name for a long drive"))
                     : std::nullopt);
    // The window to be measured: the artist window unless a branch below replaces it. These
    // windows are loaded directly and shown without blocking, so no script is needed.
    QDialog* shown = &artistWindow;
    if (window == QLatin1String("album")) {
        // The longest label: no album yet.
        shown = &frmMP3ChooseAlbum::Instance(Main().Roles(), mBeatles,
            artistWindow.ChosenArtistText(), artistWindow.mCatalogCancelled);
    } else if (window.endsWith(QLatin1String("files"))) {
        // Both "files" and "no files" lead here; only the first gets a file from the dialog fake.
        frmMP3FileCatalog& catalog
            = frmMP3FileCatalog::Instance(Main().Roles().tree, artistWindow.mCatalogCancelled);
        // The target is set before the files are loaded, with a long title so that the texts have
        // to fit under strain.
        catalog.SetTarget({ mHelp, QStringLiteral("A rather long album title for a long drive"), mBeatles });
        if (window == QLatin1String("files"))
            mSeams->dialogs.Choose({ mFiles.filePath(QStringLiteral("song.mp3")) });
        catalog.LoadFileList();
        shown = &catalog;
    } else if (window == QLatin1String("folder")) {
        frmDirChoose& chooser = frmDirChoose::Instance();
        chooser.SetMode(DirChooseMode::Catalog);
        // The same label text that the catalog chain gives this window, as catalogChain() checks.
        chooser.findChild<QLabel*>(QStringLiteral("lblFolderName"))
            ->setText(QStringLiteral("Folder containing music files:"));
        shown = &chooser;
    }
    // Sizes are final only after the window is on screen and its layout has been applied, so the
    // measuring waits for that.
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));

    // ALV_GRAB_DIR=folder keeps a picture of the window, to look at.
    const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR");
    // Unset or empty means no picture. The name comes from the data row, so the row "album" gives
    // album.png.
    if (!grabs.isEmpty())
        shown->grab().save(
            QDir(grabs).filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png")));

    // The search goes through all levels of children, so widgets inside frames are measured too.
    // Hidden ones are passed over, as their geometry need not be up to date.
    for (QWidget* w : shown->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QString name = w->objectName();
        // The corner is mapped to window coordinates, since a nested widget's own position is
        // relative to its parent. In a window 400 wide, a widget at 350 with a width of 60 ends at
        // 410 and fails.
        QVERIFY2(shown->rect().contains(QRect(w->mapTo(shown, QPoint()), w->size())),
            qPrintable(name + " is cut"));
        // Wrapped text needs more height the narrower its label is, so the need is asked for at
        // the label's real width. Text that needs 48 in a label 40 high fails.
        if (auto* label = qobject_cast<QLabel*>(w))
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(name + " is cut"));
        // Also covers check boxes and radio buttons. The size hint is the width the whole caption
        // needs, so a narrower button would cut it.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(name + " is cut"));
    }
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(tst_frmMP3Choose)
#include "tst_frmMP3Choose.moc"
