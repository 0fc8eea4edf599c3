/*
 * Opens the details window over a small test collection and checks its tabs, pages and keys, what
 * closing it saves, and the main window commands that lead to it. Most tests fill a
 * DetailsRequest, pass it to Show() and read the window's own widgets and flags. The command tests
 * register a WhenModal callback first, because the command returns only after its modal window has
 * closed. Answers to questions are queued in the fake prompter beforehand and the messages it
 * recorded are compared afterwards. Both windows are single instances, so cleanup() unloads them
 * between tests.
 */
#include "catalog/CatalogMessages.h"
#include "catalog/MainWindow.h"
#include "details/ArtistRecord.h"
#include "details/DetailsMessages.h"
#include "details/frmDetails.h"
#include "shared/AlbumRecord.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

// The details window's frame: how each opening mode shows its tabs and pages,
// and the closing sequence; and the main window's commands that open it.
class tst_frmDetails : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void modes_data();
    void modes();
    void chooserRequestTakesItsArtist();
    void closing_data();
    void closing();
    void blankArtistNameFilledFromFirstAndLast();
    void addAlbumCommand_data();
    void addAlbumCommand();
    void addAlbumAsksAboutTracksOnlyAfterASave();
    void addTracksReopensOnTheNewAlbum_data();
    void addTracksReopensOnTheNewAlbum();
    void failedSaveKeepsTheWindow_data();
    void failedSaveKeepsTheWindow();
    void artistRefusedAfterAlbumInsertThenYesGivesOneAlbum();
    void sortNameEditSortsTheArtistsAtClosing();
    void addArtistWorksWithAnySelection();
    void everyPageStaysCentredOverTheOwner();
    void rootSortedAgainAfterRelabel();

private:
    // Returns the main window despite its name; the catalog tree inside it is Tree().Tree(), hence
    // the doubled calls further down.
    MainWindow& Tree() { return MainWindow::Instance(); }
    // Looks the key up again at each call, so a test can ask for a node after a command has moved
    // or relabelled it.
    CatalogNode Node(const QString& key) { return Tree().Tree().FindByKey(key); }
    void Select(const QString& key) { Tree().SelectAndReveal(Node(key)); }
    // Opens the window as the caller would, without a modal loop; the queued
    // tab moves run.
    frmDetails& Show(const DetailsRequest& request);
    static QStringList Tabs(const frmDetails& window);
    static QString VisibleFrame(const frmDetails& window);

    // Created before the collection and reset after it, so the fakes are in place for as long as
    // the collection and the windows exist.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    // Row ids set afresh by init(); ArtistKey() and AlbumKey() turn them into the keys of the
    // tree's nodes.
    int mBeatles = 0, mLonely = 0, mHelp = 0, mAbbey = 0;
};

void tst_frmDetails::initTestCase()
{
    test::UseTestEnvironment();
    // The measure answers 90.0 for whatever text it is given, so widths taken through it do not
    // vary with the fonts of the machine running the tests.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

// Runs before each test function and again before each data row, so rows cannot see each other's
// edits. The data is chosen for contrast: The Beatles have two albums, one of them with two
// tracks, while Lonely has none and so gives the case of an artist without albums.
void tst_frmDetails::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mBeatles = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    mLonely = mCollection->AddArtist(QStringLiteral("Lonely"));
    mHelp = mCollection->AddAlbum(mBeatles, QStringLiteral("Help!"), { QStringLiteral("Help!"), QStringLiteral("Yesterday") });
    mAbbey = mCollection->AddAlbum(mBeatles, QStringLiteral("Abbey Road"));
    Tree().show();
    // Waiting for exposure matters to the tests that check visibility and geometry. A failure here
    // ends init(), and Qt Test then skips the test function itself.
    QVERIFY(QTest::qWaitForWindowExposed(&Tree()));
}

// Undoes init() in reverse and runs after a failed test too. The details window goes first,
// because it was created with the main window's roles; the collection follows once neither window
// is left to use it, and the fakes go last.
void tst_frmDetails::cleanup()
{
    frmDetails::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

// The request is stored before show(), so that whatever the window does on opening finds it. The
// reference stays good after the window closes, because closing leaves the instance alive until
// cleanup() unloads it; several tests read flags and text from it then.
frmDetails& tst_frmDetails::Show(const DetailsRequest& request)
{
    frmDetails& window = frmDetails::Instance(Tree().Roles());
    window.mRequest = request;
    window.show();
    QCoreApplication::processEvents();
    // A second round, so that an event queued while the first one was being handled gets its turn
    // as well.
    QCoreApplication::processEvents();
    return window;
}

QStringList tst_frmDetails::Tabs(const frmDetails& window)
{
    QStringList tabs;
    for (int i = 0; i < window.TabStrip->count(); ++i)
        tabs.append(window.TabStrip->tabText(i));
    return tabs;
}

// Joins the names of all visible page frames with commas. Two pages showing at once would give a
// text such as "frameArtist,frameAlbum", which equals no expected value, so a single comparison
// checks both that the right page shows and that no other does.
QString tst_frmDetails::VisibleFrame(const frmDetails& window)
{
    QStringList visible;
    // findChildren() searches all levels, so the parent test below is needed to leave out frames
    // nested inside a page.
    for (const QFrame* frame : window.findChildren<QFrame*>(QRegularExpression(QStringLiteral("^frame[A-Z]")))) {
        if (frame->parentWidget() == &window && frame->isVisible())
            visible.append(frame->objectName());
    }
    return visible.join(QLatin1Char(','));
}

void tst_frmDetails::modes_data()
{
    QTest::addColumn<QString>("mode"); // "view", "artist", "album"
    QTest::addColumn<QString>("selected"); // "artist", "lonely", "album", "track"
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("artistKey");
    QTest::addColumn<QString>("albumKey"); // "", "first", "selected"

    const QStringList all { "Artist", "Album", "Tracks", "Misc.", "Front Cover", "Back Cover", "CD Label",
        "Music Browser" };
    const QStringList adding { "Artist", "Album", "Misc." };
    // An album is selected here, yet the window must hold neither an artist key nor an album key:
    // adding an artist ignores the selection.
    QTest::newRow("add artist") << "artist"
                                << "album"
                                << "Add a new Artist" << QStringList { "Artist" } << "frameArtist"
                                << "Artist &Help" << false << "";
    QTest::newRow("add album, artist selected") << "album"
                                                << "artist"
                                                << "Add a new album by The Beatles" << adding << "frameAlbum"
                                                << "Album &Help" << true << "";
    QTest::newRow("add album, album selected") << "album"
                                               << "album"
                                               << "Add a new album by The Beatles" << adding << "frameAlbum"
                                               << "Album &Help" << true << "";
    QTest::newRow("add album, track selected") << "album"
                                               << "track"
                                               << "Add a new album by The Beatles" << adding << "frameAlbum"
                                               << "Album &Help" << true << "";
    // Viewing alone does not bring all the tabs: with no album to show, the window is left with
    // the Artist tab and an empty album key.
    QTest::newRow("view an artist without albums") << "view"
                                                   << "lonely"
                                                   << "Details" << QStringList { "Artist" } << "frameArtist"
                                                   << "Artist &Help" << true << "";
    // With the artist's own node selected the window takes the first album below it in the tree,
    // which need not be the album whose tracks were loaded.
    QTest::newRow("view an artist with albums") << "view"
                                                << "artist"
                                                << "Details" << all << "frameArtist"
                                                << "Artist &Help" << true << "first";
    QTest::newRow("view an album") << "view"
                                   << "album"
                                   << "Details" << all << "frameAlbum"
                                   << "Album &Help" << true << "selected";
    QTest::newRow("view a track") << "view"
                                  << "track"
                                  << "Details" << all << "frameTracks"
                                  << "Tracks &Help" << true << "selected";
}

// Runs one row of opening mode and selected node. The row's words are turned into a node and a
// DetailsMode, the window is opened through Show(), and then caption, tabs, visible page, help
// button and both keys are compared.
void tst_frmDetails::modes()
{
    QFETCH(QString, mode);
    QFETCH(QString, selected);
    QFETCH(QString, caption);
    QFETCH(QStringList, tabs);
    QFETCH(QString, frame);
    QFETCH(QString, help);
    QFETCH(bool, artistKey);
    QFETCH(QString, albumKey);

    CatalogNode helpNode = Node(AlbumKey(mHelp));
    Tree().SelectAndReveal(helpNode);
    // The track nodes must exist before the "track" rows can pick one: Child(1) below is the
    // second track, "Yesterday". The "album" rows keep helpNode itself.
    QVERIFY(Tree().LoadTracks());
    CatalogNode node = helpNode;
    if (selected == QLatin1String("artist"))
        node = Node(ArtistKey(mBeatles));
    else if (selected == QLatin1String("lonely"))
        node = Node(ArtistKey(mLonely));
    else if (selected == QLatin1String("track"))
        node = helpNode.Child(1);
    Tree().SelectNode(node);

    DetailsRequest request;
    request.mode = mode == QLatin1String("artist") ? DetailsMode::AddArtist
        : mode == QLatin1String("album")           ? DetailsMode::AddAlbum
                                                   : DetailsMode::View;
    // The node's tag tells the window what kind of row is selected, and with it which page to open
    // on; for artists other tests pass the same thing as the literal "tblArtists".
    request.detailsTable = node.Tag();
    frmDetails& window = Show(request);

    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(Tabs(window), tabs);
    QCOMPARE(VisibleFrame(window), frame);
    QCOMPARE(window.cmdHelp->text(), help);
    QCOMPARE(window.mArtistKey.isEmpty(), !artistKey);
    if (artistKey)
        QCOMPARE(window.mArtistKey, ArtistKey(selected == QLatin1String("lonely") ? mLonely : mBeatles));
    // "first" is read from the tree at this point rather than fixed to an id, so the check holds
    // whichever of the two Beatles albums is sorted first.
    const QString expectedAlbum = albumKey.isEmpty() ? QString()
        : albumKey == QLatin1String("first")         ? Node(ArtistKey(mBeatles)).Child(0).Key()
                                                     : AlbumKey(mHelp);
    QCOMPARE(window.mAlbumKey, expectedAlbum);
    if (frame == QLatin1String("frameTracks"))
        QCOMPARE(window.txtTrackAlbumTitle->text(), QStringLiteral("Help!"));
    for (int i = 0; i < window.TabStrip->count(); ++i)
        QVERIFY2(window.TabStrip->isTabEnabled(i), qPrintable(window.TabStrip->tabText(i)));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

// The request's chooserArtistId must win over the tree. Help! by The Beatles is selected, but the
// window has to take Lonely's key and put that name in its caption, with no album key.
void tst_frmDetails::chooserRequestTakesItsArtist()
{
    Tree().SelectNode(Node(AlbumKey(mHelp))); // the tree shows another artist
    DetailsRequest request;
    request.mode = DetailsMode::AddAlbum;
    request.chooserArtistId = mLonely;
    request.reloadTreeAfterSave = true;
    frmDetails& window = Show(request);
    QCOMPARE(window.mArtistKey, ArtistKey(mLonely));
    QVERIFY(window.mAlbumKey.isEmpty());
    QVERIFY(window.mReloadTreeAfterSave);
    QCOMPARE(window.windowTitle(), QStringLiteral("Add a new album by Lonely"));
}

// Each row is an edit, the answer to "Save Changes?" and the outcome. The messages are compared as
// a whole list, so a refused save must show the question first and its refusal second, and nothing
// else.
void tst_frmDetails::closing_data()
{
    QTest::addColumn<QString>("edit"); // "none", "album", "artist"
    QTest::addColumn<QString>("title");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QList<Message>>("messages");

    const QList<Message> question { WithTitle(SaveChangesQuestion()) };
    // The Yes queued here is never used; the row passes only if closing an unedited window shows
    // no message.
    QTest::newRow("no edit asks nothing") << "none" << "Help!" << MsgResult::Yes << true << QList<Message> {};
    QTest::newRow("cancel keeps the window") << "album" << "Help!" << MsgResult::Cancel << false << question;
    QTest::newRow("no closes without saving") << "album" << "Help!" << MsgResult::No << true << question;
    QTest::newRow("yes saves") << "album" << "Help! (Remastered)" << MsgResult::Yes << true << question;
    QTest::newRow("yes with a blank title is refused")
        << "album"
        << " " << MsgResult::Yes << false << (question + QList<Message> { WithTitle(AlbumTitleRequired()) });
    QTest::newRow("yes with a blank artist name is refused")
        << "artist"
        << "" << MsgResult::Yes << false << (question + QList<Message> { WithTitle(ArtistNameRequired()) });
}

void tst_frmDetails::closing()
{
    QFETCH(QString, edit);
    QFETCH(QString, title);
    QFETCH(MsgResult, answer);
    QFETCH(bool, closes);
    QFETCH(QList<Message>, messages);

    Tree().SelectNode(Node(AlbumKey(mHelp)));
    DetailsRequest request;
    request.detailsTable = Node(AlbumKey(mHelp)).Tag();
    frmDetails& window = Show(request);
    if (edit == QLatin1String("album")) {
        window.txtTitle->setText(title);
        // The flag is set by hand because setText() emits textChanged but not textEdited, unlike
        // typing. Tests that type with keyClicks() leave the flag to the window.
        window.mAlbumChanged = true;
    } else if (edit == QLatin1String("artist")) {
        // All three boxes have to be emptied: a blank full name is filled from the first and last
        // names at the save, so clearing it alone would not bring the refusal.
        window.txtFullName->clear();
        window.txtFirstName->clear();
        window.txtLastName->clear();
        window.mArtistChanged = true;
    }
    mSeams->prompter.answers = { answer };
    window.cmdClose->click();
    QCOMPARE(mSeams->prompter.messages, messages);
    QCOMPARE(window.isVisible(), !closes);
    // True only for the row "yes saves". The row without an edit also answers Yes and closes, but
    // nothing was saved there, so the third condition is needed to expect false.
    QCOMPARE(window.mAlbumSaved, closes && answer == MsgResult::Yes && edit == QLatin1String("album"));
    if (!closes) // a refusal leaves the flags as they were
        QCOMPARE(window.mAlbumChanged || window.mArtistChanged, edit != QLatin1String("none"));
    const QString stored
        = mCollection->Value(QStringLiteral("SELECT Title FROM tblAlbums WHERE AlbumID=?"), { mHelp })
              .toString();
    // The database is asked directly: the new title must be stored when the album was saved, and
    // after No, Cancel or a refusal the old one must still be there.
    QCOMPARE(stored, window.mAlbumSaved ? title : QStringLiteral("Help!"));
}

// The save builds a missing full name from the other two boxes: " Ada" and "Quill " give "Ada
// Quill", without the outer blanks and with one space between. The text is read back after the
// window has closed.
void tst_frmDetails::blankArtistNameFilledFromFirstAndLast()
{
    Tree().SelectNode(Node(ArtistKey(mLonely)));
    DetailsRequest request;
    request.detailsTable = QStringLiteral("tblArtists");
    frmDetails& window = Show(request);
    window.txtFullName->clear();
    window.txtFirstName->setText(QStringLiteral(" Ada"));
    window.txtLastName->setText(QStringLiteral("Quill "));
    window.mArtistChanged = true;
    mSeams->prompter.answers = { MsgResult::Yes };
    window.cmdClose->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(window.txtFullName->text(), QStringLiteral("Ada Quill"));
}

// With an artist selected the command opens the window at once. With an album or a track selected
// it first asks whether to add an album by that artist, and the flag in AboutToAddAlbumBy tells a
// track from an album. The root has no artist, so it gives a message only.
void tst_frmDetails::addAlbumCommand_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QList<Message>>("messages");

    const QString name = QStringLiteral("The Beatles");
    QTest::newRow("artist: no question") << "artist" << MsgResult::Yes << true << QList<Message> {};
    QTest::newRow("album: asks, yes") << "album" << MsgResult::Yes << true
                                      << QList<Message> { WithTitle(AboutToAddAlbumBy(name, false)) };
    QTest::newRow("track: asks, yes") << "track" << MsgResult::Yes << true
                                      << QList<Message> { WithTitle(AboutToAddAlbumBy(name, true)) };
    QTest::newRow("album: declined") << "album" << MsgResult::No << false
                                     << QList<Message> { WithTitle(AboutToAddAlbumBy(name, false)) };
    QTest::newRow("root: no artist") << "root" << MsgResult::Ok << false
                                     << QList<Message> { WithTitle(NoArtistSelectedForAlbum()) };
}

void tst_frmDetails::addAlbumCommand()
{
    QFETCH(QString, selected);
    QFETCH(MsgResult, answer);
    QFETCH(bool, opens);
    QFETCH(QList<Message>, messages);

    CatalogNode help = Node(AlbumKey(mHelp));
    Tree().SelectAndReveal(help);
    QVERIFY(Tree().LoadTracks());
    CatalogNode node = selected == QLatin1String("artist") ? Node(ArtistKey(mBeatles))
        : selected == QLatin1String("album")                    ? help
        : selected == QLatin1String("track")                    ? help.Child(0)
                                                                : Tree().Tree().Root();
    Tree().SelectNode(node);
    mSeams->prompter.answers = { answer };
    bool opened = false;
    QString caption;
    // The callback is registered only for rows that should open a window, and before the command
    // runs, since the command does not return while the window is open.
    if (opens) {
        WhenModal([&](QWidget* modal) {
            opened = true;
            caption = modal->windowTitle();
        });
    }
    Tree().cmdAddAlbum_Click();
    QCOMPARE(mSeams->prompter.messages, messages);
    QCOMPARE(opened, opens);
    if (opens)
        QCOMPARE(caption, QStringLiteral("Add a new album by The Beatles"));
}

void tst_frmDetails::addAlbumAsksAboutTracksOnlyAfterASave()
{
    Tree().SelectNode(Node(ArtistKey(mBeatles)));
    // Closed without a save: nothing asked.
    WhenModal([](QWidget*) {});
    Tree().cmdAddAlbum_Click();
    QVERIFY(mSeams->prompter.messages.isEmpty());

    // Saved: "Add tracks?"; Yes reopens on the Tracks page of the selected node.
    WhenModal([](QWidget* modal) {
        auto* window = static_cast<frmDetails*>(modal);
        window->mAlbumSaved = true; // as the closing sequence sets it after a save
        window->mAlbumChanged = false;
    });
    mSeams->prompter.answers = { MsgResult::Yes };
    QString reopened;
    QStringList tabs;
    // A zero timer fires only when events are processed, so the second callback is registered
    // while the command below is already running. It is meant for the reopened window; the first
    // callback has the one opened for adding.
    QTimer::singleShot(0, [&] {
        WhenModal([&](QWidget* modal) {
            auto* window = static_cast<frmDetails*>(modal);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            reopened = window->TabStrip->tabText(window->TabStrip->currentIndex());
            tabs = Tabs(*window);
        });
    });
    Tree().cmdAddAlbum_Click();
    QCOMPARE(mSeams->prompter.messages, QList<Message> { WithTitle(AddTracksQuestion()) });
    QCOMPARE(reopened, QStringLiteral("Tracks"));
    // Eight tabs are the full set of a viewed album. A window opened to add an album has three, so
    // the count shows that it was reopened for viewing.
    QCOMPARE(tabs.size(), 8);
}

void tst_frmDetails::addTracksReopensOnTheNewAlbum_data()
{
    QTest::addColumn<bool>("artistEdited");
    QTest::newRow("album page edited") << false;
    // The artist's save selects the artist's node after the album's save selected the new album.
    QTest::newRow("artist page edited too") << true;
}

// Adds an album by typing its title, closes with Yes, answers Yes to adding tracks and checks
// where the window reopens. It must be the new album even when the artist's save has since moved
// the tree's selection to the artist.
void tst_frmDetails::addTracksReopensOnTheNewAlbum()
{
    QFETCH(bool, artistEdited);
    Tree().SelectNode(Node(ArtistKey(mBeatles)));
    // Used up in this order, so the first answer saves and the second reopens the window.
    mSeams->prompter.answers = { MsgResult::Yes, MsgResult::Yes }; // "Save Changes?", "Add tracks?"
    QString reopenedOn;
    QString reopenedPictures; // the picture files the reopened window was handed
    WhenModal([&](QWidget* modal) {
        auto* window = static_cast<frmDetails*>(modal);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QTest::keyClicks(window->txtTitle, QStringLiteral("Rubber Soul"));
        if (artistEdited) {
            window->txtFullName->setText(QStringLiteral("Beatles!"));
            window->mArtistChanged = true;
        }
        // Registered before close(), because the save, the question about tracks and the reopening
        // all follow from it. The captured locals stay valid, as cmdAddAlbum_Click() does not
        // return until both windows are done.
        WhenModal([&](QWidget* reopened) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            reopenedOn = static_cast<frmDetails*>(reopened)->mAlbumKey;
            reopenedPictures = static_cast<frmDetails*>(reopened)->mRequest.pictureKey;
        });
        window->close();
    });
    Tree().cmdAddAlbum_Click();
    const QVariant id
        = mCollection->Value(QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE Title='Rubber Soul'"));
    QVERIFY(id.isValid());
    QCOMPARE(reopenedOn, AlbumKey(id.toInt()));
    // The reopened window must be handed the new row's own TitleUId, as the album's picture files
    // are named after it.
    QCOMPARE(reopenedPictures,
        mCollection->Value(QStringLiteral("SELECT TitleUId FROM tblAlbums WHERE AlbumID=?"), { id }).toString());
    QCOMPARE(mSeams->prompter.messages.size(), 2);
}

void tst_frmDetails::failedSaveKeepsTheWindow_data()
{
    QTest::addColumn<QString>("page"); // the page edited, whose row is gone
    QTest::newRow("album") << "album";
    QTest::newRow("artist") << "artist";
}

// Deletes the row behind an open window, so the save finds nothing to update. The failure has to
// be reported after the question, the window has to stay open and the changed flag has to survive,
// so that the user's text is not lost.
void tst_frmDetails::failedSaveKeepsTheWindow()
{
    QFETCH(QString, page);
    Tree().SelectNode(Node(AlbumKey(mHelp)));
    DetailsRequest request;
    request.detailsTable = Node(AlbumKey(mHelp)).Tag();
    frmDetails& window = Show(request);
    Message failure;
    if (page == QLatin1String("album")) {
        window.txtTitle->setText(QStringLiteral("Help! (Remastered)"));
        window.mAlbumChanged = true;
        mCollection->Run(QStringLiteral("DELETE FROM tblAlbums WHERE AlbumID=?"), { mHelp });
        failure = AlbumNotFoundOnSave(mHelp);
    } else {
        window.txtFullName->setText(QStringLiteral("Beatles!"));
        window.mArtistChanged = true;
        mCollection->Run(QStringLiteral("DELETE FROM tblArtists WHERE ArtistID=?"), { mBeatles });
        failure = ArtistNotFoundOnSave(QString::number(mBeatles));
    }
    mSeams->prompter.answers = { MsgResult::Yes };
    window.cmdClose->click();
    QCOMPARE(
        mSeams->prompter.messages, (QList<Message> { WithTitle(SaveChangesQuestion()), WithTitle(failure) }));
    QVERIFY(window.isVisible());
    QVERIFY(!window.mAlbumSaved);
    QVERIFY(window.mAlbumChanged || window.mArtistChanged);
}

// One closing saves the album before it checks the artist, so a blank artist name refuses the
// closing when the new album is already inserted. The second Yes must go on from there without
// inserting it again: one row in tblAlbums and one node in the tree.
void tst_frmDetails::artistRefusedAfterAlbumInsertThenYesGivesOneAlbum()
{
    Tree().SelectNode(Node(ArtistKey(mBeatles)));
    DetailsRequest request;
    request.mode = DetailsMode::AddAlbum;
    frmDetails& window = Show(request);
    window.txtTitle->setText(QStringLiteral("Rubber Soul"));
    window.mAlbumChanged = true;
    for (QLineEdit* box : { window.txtFullName, window.txtFirstName, window.txtLastName })
        box->clear();
    window.mArtistChanged = true;
    mSeams->prompter.answers = { MsgResult::Yes };
    window.cmdClose->click();
    QCOMPARE(mSeams->prompter.messages.last(), WithTitle(ArtistNameRequired()));
    QVERIFY(window.isVisible());
    QVERIFY(window.mAlbumSaved); // the album saved before the refusal stays saved

    window.txtFullName->setText(QStringLiteral("Beatles"));
    mSeams->prompter.answers = { MsgResult::Yes };
    window.cmdClose->click();
    QVERIFY(!window.isVisible());
    const QString rubberSoul = QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Title='Rubber Soul'");
    QCOMPARE(mCollection->Value(rubberSoul).toInt(), 1);
    QCOMPARE(Children(Node(ArtistKey(mBeatles))).count(QStringLiteral("Rubber Soul")), 1);
}

// Clearing and typing the sort name marks the artist as changed without a flag set by hand. After
// the save "aardvark" comes before The Beatles, so Lonely's node must have moved to the top when
// the window closes.
void tst_frmDetails::sortNameEditSortsTheArtistsAtClosing()
{
    CatalogNode root = Tree().Tree().Root();
    Tree().Tree().SetSorted(root);
    QCOMPARE(root.Child(0), Node(ArtistKey(mBeatles)));
    Tree().SelectNode(Node(ArtistKey(mLonely)));
    DetailsRequest request;
    request.detailsTable = QStringLiteral("tblArtists");
    frmDetails& window = Show(request);
    window.txtArtistSortName->clear();
    QTest::keyClicks(window.txtArtistSortName, QStringLiteral("aardvark"));
    mSeams->prompter.answers = { MsgResult::Yes };
    window.cmdClose->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(root.Child(0), Node(ArtistKey(mLonely)));
}

// With the root selected cmdAddAlbum_Click() refuses for want of an artist; adding an artist needs
// none and must open without a message.
void tst_frmDetails::addArtistWorksWithAnySelection()
{
    Tree().SelectNode(Tree().Tree().Root());
    QString caption;
    WhenModal([&](QWidget* modal) { caption = modal->windowTitle(); });
    Tree().cmdAddArtist_Click();
    QCOMPARE(caption, QStringLiteral("Add a new Artist"));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

// A page that needs more room grows the window about its centre, not to the right.
void tst_frmDetails::everyPageStaysCentredOverTheOwner()
{
    Select(AlbumKey(mHelp));
    Tree().tvwDB_NodeClick(Node(AlbumKey(mHelp)));
    QStringList offCentre;
    WhenModal([&](QWidget* modal) {
        auto* window = qobject_cast<frmDetails*>(modal);
        // Inside a lambda QVERIFY leaves only the lambda. The failure is still recorded, and the
        // test goes on after the modal window.
        QVERIFY(window);
        const QString folder = qEnvironmentVariable("ALV_GRAB_DIR");
        for (int i = 0; i < window->TabStrip->count(); ++i) {
            window->TabStrip->setCurrentIndex(i);
            QCoreApplication::processEvents();
            // ALV_GRAB_DIR=<folder> keeps a picture of each page to look at.
            if (!folder.isEmpty())
                window->grab().save(QDir(folder).filePath(QStringLiteral("frmDetails-%1.png").arg(i)));
            const QPoint off = window->geometry().center() - Tree().geometry().center();
            // Two pixels are allowed because center() rounds to whole pixels: a width of 100
            // starting at 0 gives 49 and a width of 101 gives 50, so two well-centred windows can
            // differ slightly.
            if (qAbs(off.x()) > 2 || qAbs(off.y()) > 2)
                offCentre.append(window->TabStrip->tabText(i));
        }
    });
    Tree().cmdViewEdit_Click();
    QCOMPARE(offCentre, QStringList());
}

// SetSorted() must sort again on a root that was sorted before. The new label puts Lonely ahead of
// The Beatles, and the second call has to bring it to the top.
void tst_frmDetails::rootSortedAgainAfterRelabel()
{
    CatalogTree& tree = Tree().Tree();
    CatalogNode root = tree.Root();
    tree.SetSorted(root);
    tree.SetText(Node(ArtistKey(mLonely)), QStringLiteral("A:    Aardvark"));
    tree.SetSorted(root);
    QCOMPARE(root.Child(0), Node(ArtistKey(mLonely)));
}

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_frmDetails)
#include "tst_frmDetails.moc"
