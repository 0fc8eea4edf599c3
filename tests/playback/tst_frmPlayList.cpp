/*
 * Runs the play lists window against a new database for each test and compares three things: what
 * the widgets show, which list name is remembered, and which rows are stored. A test adds its
 * lists, sets the remembered name and the selected track, and then calls Window(), whose first
 * call creates the window and loads that state. Prompts are recorded by the fakes, which also
 * supply the answers, so no real message box appears. The remembered name is static and outlives
 * the window, which is why it is cleared around every test.
 */
#include "playback/frmPlayList.h"

#include "common/frmHelp.h"
#include "playback/PlayLists.h"
#include "shared/DragListBox.h"
#include "shared/NodeKeys.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace alv;
using namespace alv::test;

// The play lists window over a collection of two albums, opened the way the
// main window opens it.
class tst_frmPlayList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadStates_data();
    void loadStates();
    void addSongFromTheTree();
    void deleteSongs();
    void deleteList();
    void failedListDeletionShowsTheError();
    void dragIsKeptWhenClosing();
    void failedOrderWriteClosesTheWindow();
    void blankItemSelectsTheLastSong();
    void untitledSongIsASong();
    void missingSelections();
    void songListPopupOffersSongItems();
    void dialogsOpenInTheirModes();
    void help();

private:
    // The first call builds the window from the fake main window, later calls return the same one.
    // Whatever the window should see while loading must be set up before that first call.
    frmPlayList& Window() { return frmPlayList::Instance(mMain->Roles()); }
    void SelectTrack(int trackId, int albumId);
    int AddList(const QString& name, const QStringList& songs = {});
    QStringList Stored(int listId);
    static QStringList Shown(const DragListBox* list);

    // init() builds these three in the order shown and cleanup() releases them in reverse, after
    // the windows that use them.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeMainWindow> mMain;
    // IDs from the current collection, set again by each init(). Arthur holds track 1, Victoria,
    // and track 2, Shangri-La. Quotes holds the single track with double quotes in its title.
    int mKinks = 0, mArthur = 0, mQuoted = 0;
};

void tst_frmPlayList::initTestCase()
{
    UseTestEnvironment();
}

void tst_frmPlayList::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    // The second argument is the word put in front of the name, so a song added from the tree is
    // stored under "The Kinks".
    mKinks = mCollection->AddArtist(QStringLiteral("Kinks"), QStringLiteral("The"));
    mArthur = mCollection->AddAlbum(
        mKinks, QStringLiteral("Arthur"), { QStringLiteral("Victoria"), QStringLiteral("Shangri-La") });
    mQuoted = mCollection->AddAlbum(mKinks, QStringLiteral("Quotes"), { QStringLiteral("Say \"Hi\"") });
    mCollection->Run(QStringLiteral("Update tblTracks Set FileName='/m/v.mp3' Where AlbumID=? and TrackID=1"),
        { mArthur });
    // Static, so it must be emptied here or the first window would open on a list name that this
    // database doesn't have.
    frmPlayList::sPlayListName.clear();
    mMain = std::make_unique<FakeMainWindow>();
}

void tst_frmPlayList::cleanup()
{
    // The windows go first because they work with the fake main window and the database, and those
    // two go before the fakes that catch prompts.
    frmHelp::UnloadInstance();
    frmPlayList::UnloadInstance();
    mMain.reset();
    mCollection.reset();
    mSeams.reset();
    frmPlayList::sPlayListName.clear();
}

// The track's node selected by a click, showing the track as the tree does.
void tst_frmPlayList::SelectTrack(int trackId, int albumId)
{
    const QString key = TrackKey(trackId, albumId);
    // The title is read from the database, not passed in, so a Null title reaches the node text as
    // Null. A test that changes a title must do so before calling this.
    const QVariant title = mCollection->Value(
        QStringLiteral("Select Title from tblTracks Where AlbumID=? and TrackID=?"), { albumId, trackId });
    // Changes the state of the fake tree and nothing else. A window that is already open isn't
    // told, so this belongs before the first Window() call.
    mMain->tree.selected = key;
    mMain->tree.selectedTag = QString::fromLatin1(kTrackTag);
    mMain->tree.texts.insert(key, TrackNodeText(trackId, title));
}

int tst_frmPlayList::AddList(const QString& name, const QStringList& songs)
{
    // The new ID is looked up by name below, so list names must differ within a test.
    mCollection->Run(QStringLiteral("Insert into tblPlayListHeader (ListName) Values (?)"), { name });
    const int listId
        = mCollection->Value(
                         QStringLiteral("Select ListID from tblPlayListHeader Where ListName=?"), { name })
              .toInt();
    // Positions start at 1, so songs.at(0) is stored with ListTrackID 1. Artist and node key are
    // left unset, as these rows don't come from the tree.
    for (qsizetype i = 0; i < songs.size(); ++i)
        mCollection->Run(
            QStringLiteral("Insert into tblPlayListDetail (ListID, ListTrackID, TrackTitle) Values (?,?,?)"),
            { listId, static_cast<int>(i + 1), songs.at(i) });
    return listId;
}

// Gives the rows as "position|title" straight from the table. Comparing them with Shown()
// separates a wrong write from a wrong display.
QStringList tst_frmPlayList::Stored(int listId)
{
    return RowTexts(mCollection->Db(),
        QStringLiteral(
            "Select ListTrackID, TrackTitle from tblPlayListDetail Where ListID=%1 Order by ListTrackID")
            .arg(listId));
}

// Gives each item as "text|data", where the data is the song's position. The blank item has
// position 0 and reads "|0", while an untitled song in first place reads "|1".
QStringList tst_frmPlayList::Shown(const DragListBox* list)
{
    QStringList shown;
    for (const DragListItem& item : list->Items())
        shown.append(item.text + QLatin1Char('|') + item.data.toString());
    return shown;
}

void tst_frmPlayList::loadStates_data()
{
    // The first three columns set up the case, the others are what the window must then show.
    QTest::addColumn<bool>("lists");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("track");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("addSong");
    QTest::addColumn<bool>("instructions");

    const QString noLists = QStringLiteral(
        "There are no play lists.  You must create a new one before you can add songs to it.");
    QTest::newRow("no lists") << false << "" << false << "Play Lists" << noLists << "" << false << false;
    QTest::newRow("lists, none remembered, a track")
        << true << "" << true << "Add song title: \"Shangri-La\" to play list."
        << "Select a play list."
        << "" << false << true;
    QTest::newRow("remembered list, no track") << true << "Mix" << false << "Play Lists"
                                               << ""
                                               << "Mix" << false << false;
    // The one case that enables Add Song, since it takes both a chosen list and a selected track.
    QTest::newRow("remembered list and a track")
        << true << "Mix" << true << "Add song title: \"Shangri-La\" to play list."
        << "Press the Add Song button to add this song, or choose another play list."
        << "Mix" << true << false;
    // A name without a list behind it must act as if none were remembered, and the name itself
    // must be cleared: loadStates compares it with the empty chosen column.
    QTest::newRow("remembered name of no list") << true << "Gone" << false << "Play Lists"
                                                << "Select a play list."
                                                << "" << false << true;
}

void tst_frmPlayList::loadStates()
{
    QFETCH(bool, lists);
    QFETCH(QString, remembered);
    QFETCH(bool, track);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(QString, chosen);
    QFETCH(bool, addSong);
    QFETCH(bool, instructions);
    // Mix holds two songs and Another holds none, so choosing between them shows which controls
    // depend on a list and which on its songs.
    if (lists) {
        AddList(QStringLiteral("Mix"), { QStringLiteral("a"), QStringLiteral("b") });
        AddList(QStringLiteral("Another"));
    }
    if (track)
        SelectTrack(2, mArthur);
    frmPlayList::sPlayListName = remembered;

    frmPlayList& w = Window();
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.lblMsg->text(), message);
    QCOMPARE(w.cmbHeader->currentText(), chosen);
    // Compared with the chosen column and not the remembered one, which is how "Gone" is seen to
    // be dropped.
    QCOMPARE(frmPlayList::sPlayListName, chosen);
    QCOMPARE(w.cmdOK->isEnabled(), addSong);
    // The window isn't shown here, so isVisible() would be false for any child. isVisibleTo()
    // tells whether the label would appear along with the window.
    QCOMPARE(w.lblInstructions->isVisibleTo(&w), instructions);
    // One flag can serve both meanings here, because the only list chosen on loading is Mix, which
    // has songs.
    const bool songs = !chosen.isEmpty();
    QCOMPARE(Shown(w.lbDetail), songs ? QStringList({ "a|1", "b|2", "|0" }) : QStringList());
    for (QAction* action : { w.mnuEditAddSong, w.mnuEditDelete, w.mnuEditPlayList, w.mnuEditDeleteSong })
        QCOMPARE(action->isEnabled(), songs);
    QCOMPARE(w.cmdPlay->isEnabled(), songs);
    QCOMPARE(w.mnuFileMakePlayListFile->isEnabled(), songs);

    // True for one row, the one with lists and a track but no remembered list.
    if (track && chosen.isEmpty() && lists) {
        // Add Song waits for a list to be chosen.
        w.cmbHeader->setCurrentIndex(w.cmbHeader->findText(QStringLiteral("Another")));
        // Called by hand because QComboBox emits activated() for a user's choice, not for
        // setCurrentIndex().
        w.cmbHeader_Click();
        QVERIFY(w.cmdOK->isEnabled());
        QCOMPARE(frmPlayList::sPlayListName, QStringLiteral("Another"));
        QCOMPARE(Shown(w.lbDetail), QStringList({ "|0" }));
        // Another has no songs, so there is nothing to play, but songs can be added to it.
        QVERIFY(!w.cmdPlay->isEnabled());
        QVERIFY(w.mnuEditAddSong->isEnabled());
    }
}

void tst_frmPlayList::addSongFromTheTree()
{
    const int list = AddList(QStringLiteral("Mix"));
    frmPlayList::sPlayListName = QStringLiteral("Mix");
    SelectTrack(1, mQuoted);
    frmPlayList& w = Window();
    // The caption puts the title between double quotes, so the title's own double quotes become
    // single ones. The list and the stored row use the same changed title.
    QCOMPARE(w.windowTitle(), QStringLiteral("Add song title: \"Say 'Hi'\" to play list."));

    // Clicked twice to show that a song may stand in a list more than once: the button stays
    // enabled, and the copies get positions 1 and 2.
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    QCOMPARE(Shown(w.lbDetail), QStringList({ "Say 'Hi'|1", "Say 'Hi'|2", "|0" }));
    // The song just added is current, not the blank item below it.
    QCOMPARE(w.lbDetail->currentRow(), 1);
    QCOMPARE(w.lblMsg->text(), QStringLiteral("Song was added to Play List."));
    QCOMPARE(w.lblSongTitle->text(), QString());
    QVERIFY(w.cmdPlay->isEnabled());
    // The node key ties the stored song to its track in the tree. The two blanks before "and" are
    // part of the key and must match exactly.
    QCOMPARE(RowTexts(mCollection->Db(),
                 QStringLiteral("Select ListTrackID, TrackTitle, ArtistName, NodeKey from tblPlayListDetail "
                                "Where ListID=%1 Order by ListTrackID")
                     .arg(list)),
        QStringList({ QStringLiteral("1|Say 'Hi'|The Kinks|TrackID=1  and AlbumID=%1").arg(mQuoted),
            QStringLiteral("2|Say 'Hi'|The Kinks|TrackID=1  and AlbumID=%1").arg(mQuoted) }));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_frmPlayList::deleteSongs()
{
    const int list = AddList(QStringLiteral("Mix"), { "a", "b", "c" });
    frmPlayList::sPlayListName = QStringLiteral("Mix");
    frmPlayList& w = Window();

    // Row 1 is b at position 2. After the deletion c moves from position 3 to 2, so the stored
    // positions stay without gaps.
    w.lbDetail->setCurrentRow(1);
    w.mnuEditDeleteSong->trigger();
    QVERIFY(mSeams->prompter.messages.isEmpty()); // no question asked
    QCOMPARE(Stored(list), QStringList({ "1|a", "2|c" }));
    QCOMPARE(Shown(w.lbDetail), QStringList({ "a|1", "c|2", "|0" }));

    w.mnuEditDeleteSong->trigger(); // nothing selected after the reload
    QCOMPARE(mSeams->prompter.messages, QList<Message>({ NoSongToRemove() }));

    // Each deletion reloads the list and drops the selection, so row 0 has to be selected again.
    // The first pass removes a, the second c.
    for (int i = 0; i < 2; ++i) {
        w.lbDetail->setCurrentRow(0);
        w.mnuEditDeleteSong->trigger();
    }
    QCOMPARE(Stored(list), QStringList());
    QCOMPARE(Shown(w.lbDetail), QStringList({ "|0" }));
    // The list is still chosen, but with just the blank item left there is no song for these
    // actions to work on.
    for (QAction* action :
        { w.mnuEditDeleteSong, w.mnuEditEditSong, w.mnuFileCopyMusic, w.mnuFileCreateAlbum })
        QVERIFY(!action->isEnabled());
    QVERIFY(!w.cmdPlay->isEnabled());
}

void tst_frmPlayList::deleteList()
{
    const int list = AddList(QStringLiteral("Mix"), { "a", "b" });
    const int other = AddList(QStringLiteral("Other"), { "x" });
    frmPlayList::sPlayListName = QStringLiteral("Mix");
    frmPlayList& w = Window();

    // No answer was set, so the fake prompter replies No and both songs must remain.
    w.mnuEditDelete->trigger(); // the default answer is No
    QCOMPARE(mSeams->prompter.messages, QList<Message>({ ConfirmPlayListDeletion() }));
    QCOMPARE(Stored(list).size(), 2);

    mSeams->prompter.answers = { MsgResult::Yes };
    w.mnuEditDelete->trigger();
    QCOMPARE(Stored(list), QStringList());
    QCOMPARE(RowTexts(mCollection->Db(), QStringLiteral("Select ListName from tblPlayListHeader")),
        QStringList({ "Other" }));
    QCOMPARE(Stored(other), QStringList({ "1|x" }));
    QCOMPARE(frmPlayList::sPlayListName, QString());
    // One list is left, yet the window doesn't move on to it: nothing is chosen, and what needs a
    // list is disabled.
    QCOMPARE(w.cmbHeader->currentIndex(), -1);
    QCOMPARE(w.cmbHeader->count(), 1);
    for (QAction* action : { w.mnuEditAddSong, w.mnuEditDelete, w.mnuEditPlayList, w.mnuEditDeleteSong })
        QVERIFY(!action->isEnabled());
    QVERIFY(!w.cmdOK->isEnabled());
}

void tst_frmPlayList::failedListDeletionShowsTheError()
{
    const int list = AddList(QStringLiteral("Mix"), { "a" });
    frmPlayList::sPlayListName = QStringLiteral("Mix");
    frmPlayList& w = Window();
    // SQLite keeps a temporary trigger within the connection that created it. The window must
    // therefore delete over the collection's own connection for the refusal to reach it.
    mCollection->Run(
        QStringLiteral("Create Temp Trigger refuse Before Delete On main.tblPlayListHeader Begin "
                       "Select Raise(Abort, 'refused'); End"));
    mSeams->prompter.answers = { MsgResult::Yes };
    w.mnuEditDelete->trigger();
    // The question comes first, then the error at index 1.
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    QCOMPARE(mSeams->prompter.messages.at(1).icon, MsgIcon::None);
    QVERIFY(mSeams->prompter.messages.at(1).text.contains(QStringLiteral("refused")));
    // The song is still stored although its list was to be deleted, so a refused header deletion
    // must leave the details as they were.
    QCOMPARE(Stored(list), QStringList({ "1|a" }));
    QCOMPARE(frmPlayList::sPlayListName, QStringLiteral("Mix"));
}

void tst_frmPlayList::dragIsKeptWhenClosing()
{
    // Equal titles and leading blanks: rows are matched by their old positions.
    const int list = AddList(QStringLiteral("Mix"), { "Intro", "  Lead", "Intro", "End" });
    // Marks each row with its old position. The two songs called Intro can't be told apart by
    // title, so the notes show which row went where.
    mCollection->Run(QStringLiteral("Update tblPlayListDetail Set Notes='row' || ListTrackID"));
    frmPlayList::sPlayListName = QStringLiteral("Mix");
    frmPlayList& w = Window();
    // Turns null once the window is destroyed, where the reference w would be left dangling.
    QPointer<frmPlayList> alive(&w);

    // Takes the second Intro, old position 3, to the top. The old positions then read 3, 1, 2, 4,
    // and the window numbers them 1 to 4 again once ItemMoved is sent.
    w.lbDetail->setCurrentRow(2);
    QVERIFY(w.lbDetail->MoveCurrentTo(0));
    emit w.lbDetail->ItemMoved();
    QCOMPARE(Shown(w.lbDetail), QStringList({ "Intro|1", "Intro|2", "  Lead|3", "End|4", "|0" }));
    w.cmdClose->click();
    // The closed window is deleted through a posted event, and with no event loop running here
    // that event has to be sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!alive);
    // Read after the window is gone, so the order must already have been stored. The notes row3,
    // row1, row2, row4 prove that whole rows moved and not just their titles.
    QCOMPARE(
        RowTexts(mCollection->Db(),
            QStringLiteral("Select ListTrackID, TrackTitle, Notes from tblPlayListDetail Where ListID=%1 "
                           "Order by ListTrackID")
                .arg(list)),
        QStringList({ "1|Intro|row3", "2|Intro|row1", "3|  Lead|row2", "4|End|row4" }));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_frmPlayList::failedOrderWriteClosesTheWindow()
{
    const int list = AddList(QStringLiteral("Mix"), { "a", "b" });
    frmPlayList::sPlayListName = QStringLiteral("Mix");
    frmPlayList& w = Window();
    // Shown first, otherwise isVisible() would be false at the end whether or not the window had
    // closed.
    w.show();
    mCollection->Run(
        QStringLiteral("Create Temp Trigger refuse Before Update On main.tblPlayListDetail Begin "
                       "Select Raise(Abort, 'locked'); End"));
    w.lbDetail->setCurrentRow(1);
    QVERIFY(w.lbDetail->MoveCurrentTo(0));
    // The new order is written while this signal is handled, so the refused update brings up its
    // prompt before emit returns.
    emit w.lbDetail->ItemMoved();

    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message shown = mSeams->prompter.messages.first();
    QCOMPARE(shown.title, QStringLiteral("Error"));
    QCOMPARE(shown.icon, MsgIcon::Critical);
    // The error number itself is left open. The text is checked by its start, the full stop with
    // two blanks, and the database's own words at the end.
    QVERIFY(shown.text.startsWith(QStringLiteral("Error number:")));
    QVERIFY(shown.text.contains(QStringLiteral(".  ")));
    QVERIFY(shown.text.endsWith(QStringLiteral("locked")));
    QVERIFY(!w.isVisible());
    // Neither row has changed, so a failed write leaves the old order whole.
    QCOMPARE(Stored(list), QStringList({ "1|a", "2|b" }));
}

void tst_frmPlayList::blankItemSelectsTheLastSong()
{
    AddList(QStringLiteral("Mix"), { "a", "b" });
    AddList(QStringLiteral("Empty"));
    frmPlayList::sPlayListName = QStringLiteral("Mix");
    frmPlayList& w = Window();
    // The rows are a, b and the blank item, so choosing row 2 makes b current.
    w.lbDetail->setCurrentRow(2);
    QCOMPARE(w.lbDetail->currentRow(), 1);
    QVERIFY(w.mnuEditEditSong->isEnabled());

    w.SelectList(QStringLiteral("Empty"));
    // In an empty list the blank item is the sole row, so it stays current, and editing a song
    // stays disabled.
    w.lbDetail->setCurrentRow(0);
    QCOMPARE(w.lbDetail->currentRow(), 0);
    QVERIFY(!w.mnuEditEditSong->isEnabled());
}

void tst_frmPlayList::untitledSongIsASong()
{
    // Its item shows no text, as the blank item does; only the last row is blank.
    const int list = AddList(QStringLiteral("Mix"));
    // Must come before SelectTrack(), which reads the title from the database.
    mCollection->Run(
        QStringLiteral("Update tblTracks Set Title=Null Where AlbumID=? and TrackID=2"), { mArthur });
    frmPlayList::sPlayListName = QStringLiteral("Mix");
    SelectTrack(2, mArthur);
    Window().cmdOK->click();
    QCOMPARE(Stored(list), QStringList({ "1|" }));
    // Unloading makes the next Window() call read the song back from the database, so the checks
    // below don't rest on what adding it left in the widgets.
    frmPlayList::UnloadInstance();

    frmPlayList& w = Window();
    QCOMPARE(Shown(w.lbDetail), QStringList({ "|1", "|0" }));
    for (QAction* action :
        { w.mnuEditDeleteSong, w.mnuFileCopyMusic, w.mnuFileCreateAlbum, w.mnuFileMakePlayListFile })
        QVERIFY(action->isEnabled());
    QVERIFY(w.cmdPlay->isEnabled());
    // Row 0 shows no text but is a song, so the selection must stay there and editing must be
    // possible.
    w.lbDetail->setCurrentRow(0);
    QCOMPARE(w.lbDetail->currentRow(), 0);
    QVERIFY(w.mnuEditEditSong->isEnabled());
    w.mnuEditDeleteSong->trigger();
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QCOMPARE(Stored(list), QStringList());
    QCOMPARE(Shown(w.lbDetail), QStringList({ "|0" }));
    QVERIFY(!w.mnuEditDeleteSong->isEnabled());
}

void tst_frmPlayList::missingSelections()
{
    AddList(QStringLiteral("Mix"), { "a" });
    frmPlayList& w = Window();
    // The handlers are called directly because trigger() does nothing on a disabled action, and
    // these are disabled while no list is chosen.
    w.mnuEditPlayList_Click();
    w.mnuEditDelete_Click(); // deleting without a list asks nothing
    w.SelectList(QStringLiteral("Mix"));
    // A list is chosen by now but no song in it, which brings the other message.
    w.mnuEditEditSong_Click();
    QCOMPARE(mSeams->prompter.messages, QList<Message>({ NoPlayListSelected(), NoSongToEdit() }));
}

void tst_frmPlayList::songListPopupOffersSongItems()
{
    AddList(QStringLiteral("Mix"), { "a" });
    frmPlayList::sPlayListName = QStringLiteral("Mix");
    frmPlayList& w = Window();
    w.show();
    QStringList offered;
    // Set up before the signal is sent, because the popup runs its own event loop and holds up the
    // emit below. The timer fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a popup the names stay empty, and the comparison after the signal fails.
        if (!popup)
            return;
        for (QAction* action : popup->actions())
            if (action->isVisible())
                offered.append(action->objectName());
        // Ends the popup's event loop. Without it the emit below would not return.
        popup->close();
    });
    emit w.lbDetail->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(offered, QStringList({ "mnuEditAddSong", "mnuEditDeleteSong", "mnuEditEditSong" }));
    // These were missing from the popup, but leaving them out must not outlast it.
    for (QAction* action : { w.mnuEditDelete, w.mnuEditPlayList, w.mnuEditSeparator1 })
        QVERIFY(action->isVisible());
}

void tst_frmPlayList::dialogsOpenInTheirModes()
{
    AddList(QStringLiteral("Mix"), { "a" });
    frmPlayList::sPlayListName = QStringLiteral("Mix");
    frmPlayList& w = Window();
    // Editing a song needs a selected one, or the last opening would end in a prompt instead of a
    // dialog.
    w.lbDetail->setCurrentRow(0);
    // Pairs an action with the object name and caption of the dialog it must open. Two actions can
    // share a dialog, and then the caption alone tells adding from editing.
    struct Opening {
        std::function<void()> open;
        const char* dialog;
        const char* caption; // the dialog's mode
    };
    const QList<Opening> openings = {
        { [&] { w.cmdAddHeader->click(); }, "frmPlayListHeader", "Add a new Play List" },
        { [&] { w.mnuEditPlayList->trigger(); }, "frmPlayListHeader", "Edit an existing Play List" },
        { [&] { w.mnuEditAddSong->trigger(); }, "frmPlayListDetail",
            "Add a new song title that is not in database to this Play List" },
        { [&] { w.mnuEditEditSong->trigger(); }, "frmPlayListDetail", "Edit an existing song" },
    };
    for (const Opening& opening : openings) {
        QString shown;
        QString caption;
        // Must be set up before open(), which doesn't return until the modal dialog has closed. If
        // no dialog appears, both strings stay empty and the comparisons after it fail.
        WhenModal([&](QWidget* modal) {
            shown = modal->objectName();
            // A failed check returns from the lambda and not from the test. The caption is
            // assigned after it, so it stays empty and the outer comparison fails as well.
            QCOMPARE(modal->parentWidget(), &w);
            caption = modal->windowTitle();
        });
        opening.open();
        QCOMPARE(shown, QString::fromLatin1(opening.dialog));
        QCOMPARE(caption, QString::fromLatin1(opening.caption));
    }
}

void tst_frmPlayList::help()
{
    frmPlayList& w = Window();
    QString heading, body;
    qreal size = 0;
    // The texts are copied out while the help window is open and compared after trigger() has
    // returned. If the modal isn't a frmHelp, the lambda leaves early and the heading stays empty.
    WhenModal([&](QWidget* modal) {
        auto* help = qobject_cast<frmHelp*>(modal);
        QVERIFY(help);
        QCOMPARE(help->parentWidget(), &w);
        heading = ShownHelp(help).heading;
        body = ShownHelp(help).body;
        size = ShownHelp(help).bodySize;
    });
    w.mnuHelp->trigger();
    QCOMPARE(heading, QStringLiteral("Using Play Lists"));
    const QStringList paragraphs = {
        "This feature has many uses.  It is not just for playing songs.  Read below for details, and view "
        "the menu options.",
        "A Play List is a collection of songs arranged in a specific order. To play these songs, you must "
        "have "
        "a music file (an MP3, WAV, or WMA file) associated with each song and accessible on your computer.  "
        "However, this is not required to simply build a list of songs for other purposes, or to print.",
        "Create Play Lists on this screen by pressing the \"Create New Play List\" button.  Add a song to "
        "any "
        "Play List by selecting that song from the tracks listed below each album on the previous screen "
        "(the "
        "main Albumvault screen).  On that screen, right-click on a song name and a menu will pop-up.  "
        "Choose "
        "\"Add Song to Play List\" from that menu, which will bring you back to this screen, then press the "
        "\"Add Song\" button.  You must select a Play List to add the song to, and this is remembered "
        "throughout the session or until you change it.",
        "You can create an album containing all songs in a Play List.  Simply choose \"Create new album from "
        "Play List\" from the File menu.  This is useful if you are cataloging a custom CD made from songs "
        "already cataloged, and do not want to type the song titles again.",
        "To copy all sound files in this Play List to another folder, choose \"Copy music files to another "
        "folder\" from the File menu.  This is useful if you want to burn these songs to a CD using Windows "
        "XP or separate CD burning software.",
        "You can create Play List files to play outside of this program.  Choose \"Save Play List File as\" "
        "from the File menu.  That menu option is active once you choose a Play List.",
        "Playing sound files on your computer requires a separate player (like Windows Media Player).  The "
        "file types you play (MP3, WAV, and WMA) must be associated with Windows Media Player or with some "
        "other player you may have installed.",
        "To print one Play List, select the Report menu on this screen.  To print ALL Play Lists, choose the "
        "Play List reports from the main Reports screen.",
        "To change song order, drag and drop song names in the list to a new position.",
    };
    // The help text separates paragraphs with an empty line written as two CR LF pairs, so a bare
    // line feed would not match.
    QCOMPARE(body, paragraphs.join(QStringLiteral("\r\n\r\n")));
    QCOMPARE(size, 8.0);
}

QTEST_MAIN(tst_frmPlayList)
#include "tst_frmPlayList.moc"
