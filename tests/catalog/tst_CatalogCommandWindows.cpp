/*
 * Runs the catalog window's find, copy, delete, duplicate and move commands through their click
 * handlers, then checks the tree selection, the messages shown and the rows in the database. A
 * test queues typed texts and dialog answers in the fake prompter before it calls a command, and
 * registers a WhenModal callback before a command that opens a modal form, since the call returns
 * after the form has closed. Nodes are looked up by keys built from the row ids that init stores.
 * Seams, collection and window are made anew for each test, in that order, and taken down in
 * reverse.
 */
#include "catalog/CatalogCommands.h"
#include "catalog/frmChooseSong.h"
#include "catalog/MainWindow.h"
#include "catalog/frmMoveAlbum.h"
#include "collection/Database.h"
#include "shared/Finds.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

using namespace alv;
using namespace alv::test;

// Qt Test calls init before and cleanup after each test slot, so a test may leave rows deleted, a
// trigger in the database or a filter active.
class tst_CatalogCommandWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsAreWired();
    void albumAndArtistFinds();
    void f3RepeatsTheFind();
    void songFoundOnce();
    void songChosenAmongSeveral();
    void songChooserCancelled();
    void songOutsideTheTree();
    void copyTrackList();
    void deleteTrack();
    void deleteAlbum();
    void deleteArtistsToTheRoot();
    void failedDeleteKeepsTheTree();
    void duplicateAlbum();
    void moveAlbum();
    void moveNeedsAnAlbum();

private:
    // Looked up on each call instead of being kept, because cleanup unloads the window and a
    // stored reference would dangle in the next test.
    MainWindow& Window() { return MainWindow::Instance(); }
    // A key that is not in the tree gives a node that tests false; the delete tests rely on this
    // to show that a node is gone.
    CatalogNode Node(const QString& key) { return Window().Tree().FindByKey(key); }
    // A click reaches only a node in view.
    void Click(CatalogNode node)
    {
        // Climbs until Parent() gives an invalid node. For a track this opens the album, then the
        // artist, then the root.
        for (CatalogNode parent = node.Parent(); parent; parent = parent.Parent())
            parent.SetExpanded(true);
        // Making the node current counts as a click: an album's tracks are loaded and the selected
        // tag follows. MainWindow::SelectNode moves the selection without loading tracks, so tests
        // that need track nodes click the album first.
        Window().Tree().SetCurrent(node);
    }
    QString Current() { return Window().Tree().Current().Key(); }
    QAction* Action(const char* name) { return Child<QAction>(Window(), QString::fromLatin1(name)); }
    QTreeView* View() { return Child<QTreeView>(Window(), QStringLiteral("tvwDB")); }
    // The list grows until init makes new seams, so comparing it whole also proves that no extra
    // message was shown earlier in the test.
    QList<Message> Messages() { return mSeams->prompter.messages; }
    QString Picture(const QString& name) { return QDir(gPicturesPath).filePath(name); }

    std::unique_ptr<test::FakeSeams> mSeams;
    std::unique_ptr<test::TestCollection> mCollection;
    // Row ids returned by the collection in init. ArtistKey, AlbumKey and TrackKey turn them into
    // tree keys, so no test depends on particular id values.
    int mBeatles = 0, mAbba = 0, mZed = 0;
    int mAbbey = 0, mHelp = 0, mGold = 0;
};

void tst_CatalogCommandWindows::initTestCase()
{
    test::UseTestEnvironment();
    SetLetterPrefixMeasure([](const QString&) { return 90.0; }); // "B:    " on every machine
}

// The tests count on these totals: three artists, of whom Zed has no album, three albums, and 3 +
// 2 + 2 = 7 tracks.
void tst_CatalogCommandWindows::init()
{
    mSeams = std::make_unique<test::FakeSeams>();
    mCollection = std::make_unique<test::TestCollection>();
    mBeatles = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"), QStringLiteral("beatles"));
    mAbba = mCollection->AddArtist(QStringLiteral("ABBA"), QString(), QStringLiteral("abba"));
    mZed = mCollection->AddArtist(QStringLiteral("Zed"), QString(), QStringLiteral("zed"));
    // ABC123 and GOLD1 begin the picture file names in deleteAlbum; Help! has no such text.
    // "Something" here and "Something Else" on Gold share a beginning, which gives the song
    // chooser two hits for "someth".
    mAbbey = mCollection->AddAlbum(mBeatles, QStringLiteral("Abbey Road"),
                                   {QStringLiteral("Come Together"), QStringLiteral("Something"),
                                    QStringLiteral("Her Majesty")},
                                   QStringLiteral("ABC123"));
    mHelp = mCollection->AddAlbum(mBeatles, QStringLiteral("Help!"), {QStringLiteral("Help!"), QStringLiteral("Yesterday")});
    mGold = mCollection->AddAlbum(mAbba, QStringLiteral("Gold"), {QStringLiteral("Dancing Queen"),
                                                                  QStringLiteral("Something Else")},
                                  QStringLiteral("GOLD1"));
    // The window is first created here, after the rows exist, because the tests look up nodes
    // straight away without reloading the tree.
    Window();
}

// frmMoveAlbum is given the window's tree, so the forms go before the window, and the window
// before the database and the seams. A failed check returns from its test early, so this also
// clears away a form that such a test left loaded.
void tst_CatalogCommandWindows::cleanup()
{
    frmChooseSong::UnloadInstance();
    frmMoveAlbum::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

void tst_CatalogCommandWindows::commandsAreWired()
{
    MainWindow& w = Window();
    // A missing "wired" property reads as an invalid QVariant, whose toBool() is false, so an
    // action without it fails here under its own name.
    for (const char* name : {"mnuFindSongGoTo", "mnuFindArtistGoTo", "mnuFindAlbumGoTo", "mnuEditFindSong",
                             "mnuPopupDelete", "mnuEditMoveAlbum", "mnuPopupMoveAlbum", "mnuEditDuplicateAlbum",
                             "mnuPopupDuplicateAlbum", "mnuEditCopyToClipboard", "mnuPopupCopyToClipboard"})
        QVERIFY2(Action(name)->isEnabled() && Action(name)->property("wired").toBool(), name);
    QPushButton* deleteButton = Child<QPushButton>(w, QStringLiteral("cmdDelete"));
    QVERIFY(deleteButton->isEnabled());
    // Found by object name, which says nothing of its key; f3RepeatsTheFind presses the real key.
    QVERIFY(w.findChild<QShortcut*>(QStringLiteral("F3")));

    // The Edit menu offers the album commands only for an album.
    Window().SetSelectedTag(QStringLiteral("tblArtists"));
    w.mnuEdit_Click();
    QVERIFY(!Action("mnuEditDuplicateAlbum")->isEnabled());
    // Just the tag changes between the two menu calls, so the tag alone makes the difference. Text
    // after the table name must not stop it from counting as an album.
    Window().SetSelectedTag(QStringLiteral("tblAlbums ABC123"));
    w.mnuEdit_Click();
    QVERIFY(Action("mnuEditDuplicateAlbum")->isEnabled() && Action("mnuEditMoveAlbum")->isEnabled()
            && Action("mnuEditCopyToClipboard")->isEnabled());

    // The Delete button runs the popup's Delete.
    w.SelectNode(w.Tree().Root());
    deleteButton->click();
    // The root is no record to delete, so one message appears and no confirmation. Getting it from
    // a button click shows that the button reaches the Delete command.
    QCOMPARE(Messages(), QList<Message>{NothingSelectedToDelete()});
}

void tst_CatalogCommandWindows::albumAndArtistFinds()
{
    MainWindow& w = Window();
    auto& prompter = mSeams->prompter;

    // Each input box takes the next queued text, and std::nullopt plays the user pressing Cancel.
    prompter.typed = {QStringLiteral("help")};
    w.mnuFindAlbumGoTo_Click();
    QCOMPARE(prompter.inputs.last().title, QStringLiteral("Find an album and go to it now"));
    QCOMPARE(prompter.inputs.last().prompt, FindPrompt(FindKind::Album));
    // "help" reaches "Help!", so the match ignores case and accepts part of a title.
    QCOMPARE(Current(), AlbumKey(mHelp));
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblAlbums"));
    QVERIFY(w.Finds().kind == FindKind::Album);
    QVERIFY(Child<QLabel>(w, QStringLiteral("imgAlbumCover"))->isHidden());
    QVERIFY(Node(AlbumKey(mHelp)).ChildCount() == 0); // a find loads nothing

    // The same kind again offers the last text; not found still sets the kind.
    prompter.typed = {QStringLiteral("nowhere")};
    w.mnuFindAlbumGoTo_Click();
    QCOMPARE(prompter.inputs.last().defaultText, QStringLiteral("help"));
    QCOMPARE(prompter.messages, QList<Message>{FindNotFound(FindKind::Album, QStringLiteral("nowhere"))});
    QCOMPARE(Current(), AlbumKey(mHelp));

    // An artist find after an album find starts from an empty text; the letter prefix is searched too.
    prompter.typed = {QStringLiteral("a:")};
    w.mnuFindArtistGoTo_Click();
    QCOMPARE(prompter.inputs.last().defaultText, QString());
    QCOMPARE(prompter.inputs.last().title, QStringLiteral("Find an artist and go to it now"));
    QCOMPARE(Current(), ArtistKey(mAbba));
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblArtists"));
    QVERIFY(w.Finds().kind == FindKind::Artist);

    // Cancel empties the text: nothing is scanned and F3 does nothing.
    prompter.typed = {std::nullopt};
    w.mnuFindArtistGoTo_Click();
    QCOMPARE(w.Finds().text, QString());
    w.Form_KeyDown(114);
    QCOMPARE(Current(), ArtistKey(mAbba));
    // The one message is still the "nowhere" one from before: a cancelled find reports nothing.
    QCOMPARE(prompter.messages.size(), 1);
}

void tst_CatalogCommandWindows::f3RepeatsTheFind()
{
    MainWindow& w = Window();
    mSeams->prompter.typed = {QStringLiteral("o")}; // Abbey Road, Gold (Help! has no "o")
    w.mnuFindAlbumGoTo_Click();
    // The find follows tree order, not the order of insertion: ABBA stands above The Beatles, so
    // Gold comes before Abbey Road although it was added last.
    QCOMPARE(Current(), AlbumKey(mGold));
    w.Form_KeyDown(114);
    QCOMPARE(Current(), AlbumKey(mAbbey));
    w.Form_KeyDown(113); // another key does nothing
    QCOMPARE(Current(), AlbumKey(mAbbey));

    // The key itself, pressed in the tree.
    w.show();
    // Qt delivers a window shortcut only while its window is active, so the key press has to wait
    // for that.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_F3);
    // No album after Abbey Road contains "o", so the find wraps round to Gold, and does so without
    // a message.
    QCOMPARE(Current(), AlbumKey(mGold));
    QVERIFY(mSeams->prompter.messages.isEmpty());

    // After the letter bar F3 does nothing.
    w.Alphabet_Click(25);
    // Read after the letter click, which may itself move the selection; what matters is that F3
    // adds no further move.
    const QString afterLetter = Current();
    w.Form_KeyDown(114);
    QCOMPARE(Current(), afterLetter);
}

void tst_CatalogCommandWindows::songFoundOnce()
{
    MainWindow& w = Window();
    // The first text goes to the album find, the second to the song find. The quotes are stripped
    // before the search, as songText shows below.
    mSeams->prompter.typed = {QStringLiteral("help"), QStringLiteral("\"yester\"")};
    w.mnuFindAlbumGoTo_Click(); // a find F3 would repeat
    w.mnuFindSongGoTo_Click();
    QCOMPARE(mSeams->prompter.inputs.last().title, kFindSongTitle);
    // A song find clears the kind left by the album find, so F3 has no album find left to repeat.
    QVERIFY(!w.Finds().kind);
    QCOMPARE(w.Finds().songText, QStringLiteral("yester"));
    // The album find loaded no tracks, so the song find has to load them itself before there is a
    // node for track 2 to select.
    QCOMPARE(Children(Node(AlbumKey(mHelp))), (QStringList{QStringLiteral("  1: Help!"), QStringLiteral("  2: Yesterday")}));
    QCOMPARE(Current(), TrackKey(2, mHelp));
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblTracks"));
    // A single hit is selected directly, without the chooser.
    QVERIFY(!frmChooseSong::IsLoaded());
    QVERIFY(mSeams->prompter.messages.isEmpty());

    // A text of blanks does nothing; a text that is nowhere says so.
    mSeams->prompter.typed = {QStringLiteral("   "), QStringLiteral("zzz")};
    w.mnuFindSongGoTo_Click();
    QCOMPARE(w.Finds().songText, QStringLiteral("yester"));
    w.mnuFindSongGoTo_Click();
    QCOMPARE(Messages(), QList<Message>{WithTitle(SongNotFound(QStringLiteral("zzz")))});
    QCOMPARE(Current(), TrackKey(2, mHelp));
}

void tst_CatalogCommandWindows::songChosenAmongSeveral()
{
    MainWindow& w = Window();
    QString heading, artist;
    QStringList lines;
    // The callback mostly gathers values, and the checks follow the command. A failed QCOMPARE in
    // here would return from the lambda alone and leave the test running.
    WhenModal([&](QWidget*) {
        frmChooseSong& chooser = frmChooseSong::Instance();
        heading = chooser.findChild<QLabel*>(QStringLiteral("lblHeading"))->text();
        lines = Lines(chooser.lbSongs);
        const QList<QListWidgetItem*> found = chooser.lbSongs->findItems(QStringLiteral("Something Else"),
                                                                          Qt::MatchStartsWith);
        if (found.isEmpty())
            return;
        // Choosing a line fills in the artist text, which must be read before OK because the form
        // is unloaded when the command returns.
        chooser.lbSongs->setCurrentItem(found.first());
        artist = chooser.txtArtist->text();
        chooser.OKButton->click();
    });
    mSeams->prompter.typed = {QStringLiteral("someth")};
    w.mnuFindSongGoTo_Click();

    QCOMPARE(heading, SongChooserHeading(QStringLiteral("someth"), 2));
    // Sorting frees the check from the order of the hits. "Something ..." comes first because '.'
    // sorts before 'E'.
    lines.sort();
    QCOMPARE(lines, (QStringList{QStringLiteral("Something ...on track 2 of... Abbey Road"),
                                 QStringLiteral("Something Else ...on track 2 of... Gold")}));
    QCOMPARE(artist, QStringLiteral("Artist: ABBA"));
    // Both hits are track 2 of their albums, so it is the album in the key that proves the chosen
    // line was followed.
    QCOMPARE(Current(), TrackKey(2, mGold));
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblTracks"));
    QVERIFY(!frmChooseSong::IsLoaded());
}

void tst_CatalogCommandWindows::songChooserCancelled()
{
    MainWindow& w = Window();
    // Two ways to leave without a choice: a line picked but then cancelled, and OK with nothing
    // picked. Both must keep the selection and unload the form.
    for (const bool pickThenCancel : {true, false}) {
        // Zed owns neither hit, so a stray jump to a found song would show as a changed key.
        w.SelectNode(Node(ArtistKey(mZed)));
        WhenModal([&](QWidget*) {
            frmChooseSong& chooser = frmChooseSong::Instance();
            if (pickThenCancel) {
                chooser.lbSongs->setCurrentRow(0);
                chooser.CancelButton->click();
            } else {
                // OK without a line closes this form, unlike the move form, which stays open until
                // an artist is chosen.
                chooser.OKButton->click(); // OK with no line chosen
            }
        });
        mSeams->prompter.typed = {QStringLiteral("someth")};
        w.mnuFindSongGoTo_Click();
        QCOMPARE(Current(), ArtistKey(mZed));
        QVERIFY(!frmChooseSong::IsLoaded());
    }
}

void tst_CatalogCommandWindows::songOutsideTheTree()
{
    MainWindow& w = Window();
    // As a filter leaves it: the album is not in the tree.
    w.Tree().Remove(Node(AlbumKey(mGold)));
    w.SelectNode(Node(ArtistKey(mZed)));
    mSeams->prompter.typed = {QStringLiteral("dancing")};
    w.mnuFindSongGoTo_Click();
    QCOMPARE(Messages(), QList<Message>{WithTitle(NotFoundInFilteredList())});
    QCOMPARE(Current(), ArtistKey(mZed));
}

void tst_CatalogCommandWindows::copyTrackList()
{
    MainWindow& w = Window();
    mSeams->clipboard.text = QStringLiteral("old");
    Click(Node(AlbumKey(mAbbey)));
    w.mnuPopupCopyToClipboard_Click();
    // Artist, album, then one line per loaded track, each ended by CR LF, the last one included.
    QCOMPARE(mSeams->clipboard.text, QStringLiteral("The Beatles\r\nAbbey Road\r\n  1: Come Together\r\n"
                                                    "  2: Something\r\n  3: Her Majesty\r\n"));
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblAlbums"));

    // Tracks not loaded: the two heading lines only. Ctrl+C in the tree is the Edit menu's command.
    w.SelectNode(Node(AlbumKey(mHelp)));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
    // Help! has two tracks in the database, so their absence shows that the copy is made from the
    // tree's nodes.
    QCOMPARE(mSeams->clipboard.text, QStringLiteral("The Beatles\r\nHelp!\r\n"));

    // Anything but an album empties the clipboard.
    for (const QString& key : {ArtistKey(mAbba), TrackKey(1, mAbbey), QString()}) {
        // Refilled on each round, so an empty clipboard must be the work of this round's command.
        mSeams->clipboard.text = QStringLiteral("old");
        w.SelectNode(key.isEmpty() ? w.Tree().Root() : Node(key));
        w.mnuPopupCopyToClipboard_Click();
        QCOMPARE(mSeams->clipboard.text, QString());
    }
}

void tst_CatalogCommandWindows::deleteTrack()
{
    MainWindow& w = Window();
    // The click loads the tracks; without it the key of track 2 would find no node to select.
    Click(Node(AlbumKey(mAbbey)));
    w.SelectNode(Node(TrackKey(2, mAbbey)));

    w.mnuPopupDelete_Click(); // the default answer is No
    // The question shows the node's text without its leading blanks, and with no answer queued the
    // row must survive.
    QCOMPARE(Messages(), QList<Message>{ConfirmTrackDeletion(QStringLiteral("2: Something"))});
    QVERIFY(Node(TrackKey(2, mAbbey)));

    mSeams->prompter.answers = {MsgResult::Yes};
    w.mnuPopupDelete_Click();
    QVERIFY(!Node(TrackKey(2, mAbbey)));
    // The remaining tracks keep their numbers 1 and 3; the gap is not closed.
    QCOMPARE(Children(Node(AlbumKey(mAbbey))), (QStringList{QStringLiteral("  1: Come Together"),
                                                           QStringLiteral("  3: Her Majesty")}));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblTracks WHERE AlbumID=?"), {mAbbey}).toInt(), 2);
    // The album row stores its own totals, so deleting a track has to update them too: the count
    // goes from 3 to 2. Joining both columns checks them with one query.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT NumTracks || '|' || Total_Playing_Time FROM tblAlbums "
                                               "WHERE AlbumID=?"), {mAbbey}).toString(),
             QStringLiteral("2|6:00"));
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblAlbums"));
}

void tst_CatalogCommandWindows::deleteAlbum()
{
    MainWindow& w = Window();
    // Five pictures for each of two albums; the GOLD1 set is there to show that deletion touches
    // just the files of the deleted album. Empty files will do, as only the names matter.
    for (const QChar letter : QStringLiteral("FBICT")) {
        QFile file(Picture(QStringLiteral("ABC123") + letter + QStringLiteral(".jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QFile other(Picture(QStringLiteral("GOLD1") + letter + QStringLiteral(".jpg")));
        QVERIFY(other.open(QIODevice::WriteOnly));
    }
    Click(Node(AlbumKey(mAbbey)));
    mSeams->prompter.answers = {MsgResult::Yes};
    w.cmdDelete_Click();

    QCOMPARE(Messages(), QList<Message>{ConfirmAlbumDeletion(QStringLiteral("Abbey Road"))});
    QVERIFY(!Node(AlbumKey(mAbbey)));
    QVERIFY(!Node(TrackKey(1, mAbbey)));
    QCOMPARE(Children(Node(ArtistKey(mBeatles))), QStringList{QStringLiteral("Help!")});
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblTracks WHERE AlbumID=?"), {mAbbey}).toInt(), 0);
    QVERIFY(Child<QLabel>(w, QStringLiteral("imgAlbumCover"))->isHidden());
    const QStringList left = QDir(gPicturesPath).entryList(QDir::Files, QDir::Name);
    QCOMPARE(left, (QStringList{"GOLD1B.jpg", "GOLD1C.jpg", "GOLD1F.jpg", "GOLD1I.jpg", "GOLD1T.jpg"}));
    // The selection moved to a neighbour; the kind follows it.
    const QString tag = w.Tree().Current().Tag();
    // A node's tag may carry more text after the table name while the selected tag is the bare
    // name, so the prefix is tested and mapped.
    QCOMPARE(Window().SelectedTag(), tag.startsWith(QLatin1String("tblAlbums")) ? QStringLiteral("tblAlbums")
                                                                        : QStringLiteral("tblArtists"));
}

void tst_CatalogCommandWindows::deleteArtistsToTheRoot()
{
    MainWindow& w = Window();
    Window().SetSelectedTag(QStringLiteral("tblArtists"));
    w.SelectNode(Node(ArtistKey(mBeatles)));
    mSeams->prompter.answers = {MsgResult::Yes};
    w.mnuPopupDelete_Click();
    QCOMPARE(Messages(), QList<Message>{ConfirmArtistDeletion(QStringLiteral("The Beatles"))});
    QVERIFY(!Node(ArtistKey(mBeatles)) && !Node(AlbumKey(mHelp)));
    // Of three albums, two were The Beatles', so one is left; of seven tracks, 3 + 2 went with
    // them, which leaves Gold's two.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 1);
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblTracks")).toInt(), 2);

    // ABBA still has an album and Zed has none, so both kinds of artist are deleted. The answer is
    // queued again for each confirmation.
    for (const int artist : {mAbba, mZed}) {
        w.SelectNode(Node(ArtistKey(artist)));
        mSeams->prompter.answers = {MsgResult::Yes};
        w.mnuPopupDelete_Click();
    }
    // The root is the one node left, and the selected tag falls back to the root's kind.
    QCOMPARE(w.Tree().Count(), 1);
    QCOMPARE(Window().SelectedTag(), QStringLiteral("Database"));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblArtists")).toInt(), 0);
}

void tst_CatalogCommandWindows::failedDeleteKeepsTheTree()
{
    MainWindow& w = Window();
    // Makes the database refuse to delete album rows, so deleting an artist who has albums fails
    // on the way.
    mCollection->Run(QStringLiteral("CREATE TRIGGER fail BEFORE DELETE ON tblAlbums "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    w.SelectNode(Node(ArtistKey(mBeatles)));
    mSeams->prompter.answers = {MsgResult::Yes};
    w.mnuPopupDelete_Click();
    // The confirmation, then the error, which must pass on the database's own text.
    QCOMPARE(Messages().size(), 2);
    QCOMPARE(Messages().last().title, WithTitle(Message{}).title);
    QVERIFY(Messages().last().text.contains(QLatin1String("disk full")));
    QVERIFY(Node(ArtistKey(mBeatles)) && Node(AlbumKey(mAbbey)));
    // ABORT undoes just the statement that failed, so tracks removed by an earlier statement would
    // come back only through a rollback. All 3 + 2 + 2 must still be there.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblTracks")).toInt(), 7);
}

void tst_CatalogCommandWindows::duplicateAlbum()
{
    MainWindow& w = Window();
    Click(Node(AlbumKey(mAbbey)));
    const QString selectedBefore = Window().SelectedTag();
    w.mnuPopupDuplicateAlbum_Click();

    // The copy is the newest album and so has the highest id.
    const int copy = mCollection->Value(QStringLiteral("SELECT max(AlbumID) FROM tblAlbums")).toInt();
    CatalogNode node = Node(AlbumKey(copy));
    QVERIFY(node);
    QCOMPARE(node.Parent(), Node(ArtistKey(mBeatles)));
    QCOMPARE(node.Text(), QStringLiteral("Abbey Road [Duplicate]"));
    // The copy does not take over ABC123: its tag is made from its own id, so an id of 4 would
    // give "tblAlbums M4".
    QCOMPARE(node.Tag(), QStringLiteral("tblAlbums M%1").arg(copy));
    QCOMPARE(Current(), AlbumKey(copy));
    QCOMPARE(Window().SelectedTag(), selectedBefore); // selecting it is no click
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT DateAdded FROM tblAlbums WHERE AlbumID=?"), {copy}).toString(),
             QStringLiteral("2026-01-02 03:04:05"));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblTracks WHERE AlbumID=?"), {copy}).toInt(), 3);

    // A track or an artist selected: nothing happens, whatever the popup showed.
    for (const QString& key : {TrackKey(1, mAbbey), ArtistKey(mAbba)}) {
        w.SelectNode(Node(key));
        w.mnuEditDuplicateAlbum_Click();
    }
    // Three albums plus the one copy; the two calls in the loop added none.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 4);
    QVERIFY(Messages().isEmpty());
}

void tst_CatalogCommandWindows::moveAlbum()
{
    MainWindow& w = Window();
    // A filter is active, as the filter dialog leaves it.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Genre='Rock'"));
    QVERIFY(test::ShowGenre(w, QStringLiteral("Rock")));
    Click(Node(AlbumKey(mHelp)));
    QString caption, label;
    QStringList listed;
    QList<qint32> ids;
    bool stayedOpen = false;
    WhenModal([&](QWidget*) {
        frmMoveAlbum& move = frmMoveAlbum::Instance(Window().Roles().tree);
        caption = move.windowTitle();
        label = move.lblAlbumName->text();
        // The list leaves out The Beatles, who already own the album, so row 0 is ABBA and row 1
        // is Zed.
        listed = Lines(move.lbArtists);
        for (int row = 0; row < move.lbArtists->count(); ++row)
            ids.append(move.lbArtists->item(row)->data(Qt::UserRole).toInt());
        move.OKButton_Click(); // no artist chosen: nothing
        move.lbArtists->setCurrentRow(1);
        // Answering No must leave the form open with Zed still chosen, because the second try
        // below picks no artist again.
        mSeams->prompter.answers = {MsgResult::No};
        move.OKButton->click();
        // Read at this point because the Yes that follows closes the form.
        stayedOpen = move.isVisible();
        mSeams->prompter.answers = {MsgResult::Yes};
        // Return in the list does the same as the OK button.
        QTest::keyClick(move.lbArtists, Qt::Key_Return);
    });
    w.mnuPopupMoveAlbum_Click();

    QCOMPARE(caption, QStringLiteral("Move album \"Help!\" to another artist"));
    QCOMPARE(label, QStringLiteral("\"Help!\" album:"));
    QCOMPARE(listed, (QStringList{QStringLiteral("ABBA"), QStringLiteral("Zed")}));
    QCOMPARE(ids, (QList<qint32>{mAbba, mZed}));
    QVERIFY(stayedOpen);
    // Two tries, each with its question and its outcome. The OK without an artist added no
    // message, or the list would be longer.
    QCOMPARE(Messages(), (QList<Message>{MoveConfirmation(QStringLiteral("Help!"), QStringLiteral("The Beatles"),
                                                          QStringLiteral("Zed")),
                                         MoveCanceled(),
                                         MoveConfirmation(QStringLiteral("Help!"), QStringLiteral("The Beatles"),
                                                          QStringLiteral("Zed")),
                                         MoveCompleted()}));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT ArtistID FROM tblAlbums WHERE AlbumID=?"), {mHelp}).toInt(), mZed);
    // The move rebuilds the tree, so both nodes are looked up afresh by key, and the selection has
    // to be put back on the album.
    QCOMPARE(Node(AlbumKey(mHelp)).Parent(), Node(ArtistKey(mZed)));
    QCOMPARE(Current(), AlbumKey(mHelp));
    QCOMPARE(Window().Filter().where, QString()); // the rebuild shows the whole collection again
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblAlbums"));
    QVERIFY(!frmMoveAlbum::IsLoaded());
    QVERIFY(Action("mnuPopupMoveAlbum")->isEnabled());
}

void tst_CatalogCommandWindows::moveNeedsAnAlbum()
{
    MainWindow& w = Window();
    w.SelectNode(Node(ArtistKey(mAbba)));
    w.mnuEditMoveAlbum_Click();
    QCOMPARE(Messages(), QList<Message>{WithTitle(MustSelectAlbumFirst())});
    // An artist is selected, so the command stops at the message and opens no form; that is why no
    // WhenModal callback is set for it.
    QVERIFY(!frmMoveAlbum::IsLoaded());

    // Cancel changes nothing.
    w.SelectNode(Node(AlbumKey(mGold)));
    WhenModal([this](QWidget*) { frmMoveAlbum::Instance(Window().Roles().tree).CancelButton->click(); });
    w.mnuPopupMoveAlbum_Click();
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT ArtistID FROM tblAlbums WHERE AlbumID=?"), {mGold}).toInt(), mAbba);
    // Still just the earlier message: Cancel is silent, while answering No to the move question
    // reports that the move was canceled.
    QCOMPARE(Messages().size(), 1);
}

// Supplies main() with the QApplication that the widgets need. The moc include has to follow
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_CatalogCommandWindows)
#include "tst_CatalogCommandWindows.moc"
