/*
 * Drives the artist page of frmDetails through QtTest, against a small test collection and the
 * real main window with its tree. A test loads an artist or sets add mode, changes the page's
 * widgets, then calls GetArtist, SaveArtist or cmdHelp_Click directly. It checks the outcome in up
 * to four places: the tblArtists row, the tree node, the page's flags and the messages recorded by
 * the fake prompter. Both windows are single instances shared through Details() and Main(), so
 * init builds the data before it shows the main window, and cleanup unloads both before the data
 * goes.
 */
#include "base/Procedures.h"
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/ProgramInfo.h"
#include "common/frmHelp.h"
#include "details/ArtistRecord.h"
#include "details/DetailsHelp.h"
#include "details/frmDetails.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

// The artist page of the details window: loading, the change flags, saving
// with its sort key, insert and node, and the help button.
class tst_ArtistPage : public QObject {
    Q_OBJECT

private slots:
    // QtTest finds these slots by name: a slot ending in _data supplies the rows for the slot
    // without that ending. init and cleanup run around each row, not just around each function, so
    // a row can delete records or add triggers without disturbing the next one.
    void initTestCase();
    void init();
    void cleanup();
    void loadFillsPage_data();
    void loadFillsPage();
    void loadOfMissingRowKeepsBoxes();
    void loadTakesChoosersArtist();
    void onlyUserEditsMarkPageChanged();
    void saveWritesSortNameAndNode_data();
    void saveWritesSortNameAndNode();
    void saveRelabelsOwnNode_data();
    void saveRelabelsOwnNode();
    void addArtistInsertsOnceAndAddsNode();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void helpShowsPageText_data();
    void helpShowsPageText();
    void pageShowsWholeAtDefaultSize();

private:
    // Asks for the main window first, because the details window is given that window's roles.
    frmDetails& Details() { return frmDetails::Instance(Main().Roles()); }
    MainWindow& Main() { return MainWindow::Instance(); }
    // The result tests as false when no node has the key; saveRelabelsOwnNode relies on this for a
    // removed node.
    CatalogNode Node(const QString& key) { return Main().Tree().FindByKey(key); }
    // Opens the page on an existing artist as the window does.
    void Load(int artistId)
    {
        // GetArtist takes the artist from mArtistKey, so the key must be set first. Its false
        // result does not mean that the row was found: loadOfMissingRowKeepsBoxes passes through
        // here as well, and only the recorded message tells the two cases apart.
        Details().mArtistKey = ArtistKey(artistId);
        QVERIFY(!Details().GetArtist());
    }
    int Artists() { return mCollection->Value(QStringLiteral("SELECT count(*) FROM tblArtists")).toInt(); }

    // Made anew by init for each test row. The collection is created after the seams and released
    // before them.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    // Ids of the artists Ada Quill and Zed and of Ada's album Lines, set again by each init.
    int mAda = 0, mZed = 0, mLines = 0;
};

void tst_ArtistPage::initTestCase()
{
    test::UseTestEnvironment();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Every letter prefix then has four blanks.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
    // Has to be set before helpShowsPageText_data runs, since that function passes it to the help
    // text builders to get the expected bodies.
    gAppName = QStringLiteral("Albumvault");
}

// Sets up two artists and one album with two tracks. Ada is the artist most tests edit; Zed is the
// bystander whose row or node shows whether a change reached too far.
void tst_ArtistPage::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mAda = mCollection->AddArtist(QStringLiteral("Ada Quill"), {}, QStringLiteral("quill ada"));
    // Fills the columns that AddArtist was not given, so that loadFillsPage has a distinct value
    // to look for in each box. The line break in the notes checks that they stay on two lines.
    mCollection->Run(QStringLiteral("UPDATE tblArtists SET FirstName='Ada', LastName='Quill', Notes=? WHERE "
                                    "ArtistID=?"),
        { QStringLiteral("Sings.\nPlays."), mAda });
    mZed = mCollection->AddArtist(QStringLiteral("Zed"));
    mLines = mCollection->AddAlbum(
        mAda, QStringLiteral("Lines"), { QStringLiteral("One"), QStringLiteral("Two") });
    // Comes after the data, so the tree has these artists and the album to show. Waiting for
    // exposure keeps the tests from starting on a window that is not yet on screen.
    Main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Main()));
}

// Undoes init in reverse: the details window, which was given the main window's roles, goes before
// the main window, and both go before the collection and the seams.
void tst_ArtistPage::cleanup()
{
    frmDetails::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

// Only a stored "The" ticks the box; a null or an empty value leaves it clear.
void tst_ArtistPage::loadFillsPage_data()
{
    QTest::addColumn<QVariant>("the");
    QTest::addColumn<bool>("checked");
    QTest::newRow("The Null") << QVariant(QMetaType::fromType<QString>()) << false;
    QTest::newRow("The empty") << QVariant(QString()) << false;
    QTest::newRow("The set") << QVariant(QStringLiteral("The")) << true;
}

void tst_ArtistPage::loadFillsPage()
{
    QFETCH(QVariant, the);
    QFETCH(bool, checked);
    mCollection->Run(QStringLiteral("UPDATE tblArtists SET The=? WHERE ArtistID=?"), { the, mAda });
    // Puts the box and both flags in the opposite of the expected state, so the checks below can
    // pass only if the load itself sets them.
    Details().cbArtistThe->setChecked(!checked);
    Details().mArtistChanged = true;
    Details().mArtistJustAdded = true;

    Load(mAda);

    frmDetails& d = Details();
    QCOMPARE(d.txtArtistID->text(), QString::number(mAda));
    QCOMPARE(d.txtFullName->text(), QStringLiteral("Ada Quill"));
    QCOMPARE(d.txtFirstName->text(), QStringLiteral("Ada"));
    QCOMPARE(d.txtLastName->text(), QStringLiteral("Quill"));
    QCOMPARE(d.txtArtistSortName->text(), QStringLiteral("quill ada"));
    QCOMPARE(d.txtArtistNotes->toPlainText(), QStringLiteral("Sings.\nPlays."));
    QCOMPARE(d.cbArtistThe->isChecked(), checked);
    QVERIFY(!d.mArtistChanged);
    QVERIFY(!d.mArtistJustAdded);
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

// Deletes the row behind the window's back, then loads it. The load must report the missing id in
// one message and leave the boxes alone.
void tst_ArtistPage::loadOfMissingRowKeepsBoxes()
{
    mCollection->Run(QStringLiteral("DELETE FROM tblArtists WHERE ArtistID=?"), { mZed });
    Load(mZed);

    const Message notFound { {}, QStringLiteral("GetArtist procedure: ArtistID=%1 not found.").arg(mZed) };
    const QList<Message> expected { WithTitle(notFound) };
    QCOMPARE(mSeams->prompter.messages, expected);
    // Nothing in this test writes to the box, so this is the text it has in a fresh window. A load
    // that cleared or filled the boxes would change it.
    QCOMPARE(Details().txtFullName->text(), QStringLiteral("FullName"));
    QVERIFY(Details().txtArtistID->text().isEmpty());
}

// An artist picked in the chooser wins over the key already on the page: Load sets Ada's key, but
// GetArtist loads Zed and changes mArtistKey to match.
void tst_ArtistPage::loadTakesChoosersArtist()
{
    Details().mRequest.chooserArtistId = mZed;
    Load(mAda);
    QCOMPARE(Details().mArtistKey, ArtistKey(mZed));
    QCOMPARE(Details().txtFullName->text(), QStringLiteral("Zed"));
}

// Types into one widget at a time and checks which flags that sets. Each round begins with a fresh
// load, which must clear both flags; otherwise an earlier edit would hide a widget that fails to
// mark the page.
void tst_ArtistPage::onlyUserEditsMarkPageChanged()
{
    frmDetails& d = Details();
    Load(mAda);
    struct Edit {
        const char* what;
        std::function<void()> edit;
        // The value expected in mArtistJustAdded after the edit. Only typing in the sort box sets
        // that flag along with mArtistChanged.
        bool justAdded;
    };
    const QList<Edit> edits {
        { "name", [&] { QTest::keyClicks(d.txtFullName, QStringLiteral("x")); }, false },
        { "first name", [&] { QTest::keyClicks(d.txtFirstName, QStringLiteral("x")); }, false },
        { "last name", [&] { QTest::keyClicks(d.txtLastName, QStringLiteral("x")); }, false },
        { "notes", [&] { QTest::keyClicks(d.txtArtistNotes, QStringLiteral("x")); }, false },
        { "The box", [&] { QTest::keyClick(d.cbArtistThe, Qt::Key_Space); }, false },
        { "sort box", [&] { QTest::keyClicks(d.txtArtistSortName, QStringLiteral("x")); }, true },
    };
    for (const Edit& e : edits) {
        QVERIFY(!d.GetArtist()); // loading leaves the page unchanged
        // Passing e.what makes a failure name the widget concerned, as all rounds share these
        // lines.
        QVERIFY2(!d.mArtistChanged && !d.mArtistJustAdded, e.what);
        e.edit();
        QVERIFY2(d.mArtistChanged, e.what);
        QVERIFY2(d.mArtistJustAdded == e.justAdded, e.what);
    }
}

// With a blank sort box the key is derived: last name then first name, or first name then last
// name when The is ticked, or the artist name if both are empty. The node's letter is the first
// character of that key in upper case, so ticking The moves Ada Quill from Q to A. The word The
// appears in the node text but not in the key.
void tst_ArtistPage::saveWritesSortNameAndNode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("the");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("sortBox");
    QTest::addColumn<QString>("sortName");
    QTest::addColumn<QString>("nodeText");

    const QString sixtyF(60, QLatin1Char('F'));
    const QString sixtyL(60, QLatin1Char('L'));
    QTest::newRow("last name first") << "Ada Quill" << false << "Ada"
                                     << "Quill"
                                     << ""
                                     << "quill ada"
                                     << "Q:    Ada Quill";
    QTest::newRow("with The, first name first") << "Ada Quill" << true << "Ada"
                                                << "Quill"
                                                << ""
                                                << "ada quill"
                                                << "A:    The Ada Quill";
    // The sort box holds a single blank here, which counts as empty, so the key is still derived.
    QTest::newRow("names trimmed before joining") << "Ada Quill" << false << " Ada "
                                                  << " Quill"
                                                  << " "
                                                  << "quill ada"
                                                  << "Q:    Ada Quill";
    QTest::newRow("name only, with The") << " Quillmores " << true << ""
                                         << ""
                                         << ""
                                         << "quillmores"
                                         << "Q:    The Quillmores";
    // A typed key keeps its leading blanks, so its first character is a blank and the node text
    // starts with " :" instead of a letter.
    QTest::newRow("typed sort key kept as typed, in lower case") << "Ada Quill" << false << "Ada"
                                                                 << "Quill"
                                                                 << "  Zed X"
                                                                 << "  zed x"
                                                                 << " :    Ada Quill";
    // The joined key would be 60 + 1 + 60 = 121 characters. Cut to 100 it keeps all 60 of the last
    // name, the blank and 39 of the first name.
    QTest::newRow("derived key cut to 100")
        << "Ada Quill" << false << sixtyF << sixtyL << ""
        << (sixtyL + QLatin1Char(' ') + sixtyF).toLower().left(100) << "L:    Ada Quill";
}

void tst_ArtistPage::saveWritesSortNameAndNode()
{
    QFETCH(QString, name);
    QFETCH(bool, the);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, sortBox);
    QFETCH(QString, sortName);
    QFETCH(QString, nodeText);
    frmDetails& d = Details();
    Load(mAda);
    d.txtFullName->setText(name);
    d.cbArtistThe->setChecked(the);
    d.txtFirstName->setText(first);
    d.txtLastName->setText(last);
    d.txtArtistSortName->setText(sortBox);
    d.txtArtistNotes->setPlainText(QStringLiteral("  Sings.  "));
    // Set by hand, so the test does not depend on whether setting the widgets from code marks the
    // page.
    d.mArtistChanged = true;

    QVERIFY(d.SaveArtist());

    QSqlQuery row(gDB);
    // Reads the row straight from the database, so the checks see what was stored and not what the
    // page still shows.
    QVERIFY(
        row.exec(QStringLiteral("SELECT Artist, The, FirstName, LastName, SortName, Notes, LastUpdateByUser "
                                "FROM tblArtists WHERE ArtistID=%1")
                     .arg(mAda)));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), TrimBlanks(name));
    // An unticked box may be stored as null or as empty text; both read back here as an empty
    // string.
    QCOMPARE(row.value(1).toString(), the ? QStringLiteral("The") : QString());
    QCOMPARE(row.value(2).toString(), TrimBlanks(first));
    QCOMPARE(row.value(3).toString(), TrimBlanks(last));
    // Compared with the row's own expected text and not with a trimmed sort box, because a typed
    // key keeps its blanks.
    QCOMPARE(row.value(4).toString(), sortName);
    QCOMPARE(row.value(5).toString(), QStringLiteral("Sings."));
    // A fixed time can be expected only because the test set-up controls the clock that the save
    // reads.
    QCOMPARE(row.value(6).toString(), QStringLiteral("2026-01-02 03:04:05"));
    QCOMPARE(Node(ArtistKey(mAda)).Text(), nodeText);
    QVERIFY(!d.mArtistChanged);
    QVERIFY(!d.mArtistJustAdded);
    // Still the two artists from init: the save updated Ada's row and inserted none.
    QCOMPARE(Artists(), 2);
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

// The places the tree selection can be when the save happens. The save must find the artist's node
// by its key and not relabel whatever is selected.
void tst_ArtistPage::saveRelabelsOwnNode_data()
{
    QTest::addColumn<QString>("selected");
    QTest::newRow("a track of its album") << "track";
    QTest::newRow("the root after a rebuild") << "rebuilt";
    QTest::newRow("another artist") << "other artist";
    QTest::newRow("its node not in the tree") << "removed";
}

void tst_ArtistPage::saveRelabelsOwnNode()
{
    QFETCH(QString, selected);
    CatalogNode album = Node(AlbumKey(mLines));
    Main().Tree().SetCurrent(album); // loads its tracks
    QCOMPARE(album.ChildCount(), 2);
    // Kept from before the save, to show that relabelling the artist leaves the track's text
    // alone.
    const QString trackText = album.Child(0).Text();
    CatalogNode expectedSelection;
    if (selected == QLatin1String("track")) {
        Main().Tree().SetCurrent(album.Child(0));
    } else if (selected == QLatin1String("rebuilt")) {
        Main().cmdReloadTree_Click();
        expectedSelection = Main().Tree().Root();
    } else if (selected == QLatin1String("other artist")) {
        Main().Tree().SetCurrent(Node(ArtistKey(mZed)));
    } else {
        // Takes Ada's node out of the tree while her row stays in the database, so the save has a
        // row to update but no node to relabel. The selection is then expected to stay on Zed.
        Main().Tree().Remove(Node(ArtistKey(mAda)));
        Main().Tree().SetCurrent(Node(ArtistKey(mZed)));
        expectedSelection = Node(ArtistKey(mZed));
    }
    // Taken after the selection is arranged, since a rebuild or a removal may change the tree, and
    // before the save.
    const QString rootText = Main().Tree().Root().Text();
    const QString zedText = Node(ArtistKey(mZed)).Text();

    Load(mAda);
    // The sort box still holds the loaded "quill ada", so the node keeps its letter Q while the
    // name after it changes.
    Details().txtFullName->setText(QStringLiteral("Ada Quillon"));
    QVERIFY(Details().SaveArtist());

    QCOMPARE(mCollection->Value(QStringLiteral("SELECT Artist FROM tblArtists WHERE ArtistID=?"), { mAda }),
        QVariant(QStringLiteral("Ada Quillon")));
    CatalogNode ada = Node(ArtistKey(mAda));
    if (selected == QLatin1String("removed")) {
        QVERIFY(!ada);
    } else {
        QCOMPARE(ada.Text(), QStringLiteral("Q:    Ada Quillon"));
        // When the node exists the save also selects it, so this replaces the selection noted
        // earlier. Only the removed case keeps its earlier value.
        expectedSelection = ada;
    }
    QCOMPARE(Main().Tree().Current(), expectedSelection);
    QCOMPARE(Main().Tree().Root().Text(), rootText);
    QCOMPARE(Node(ArtistKey(mZed)).Text(), zedText);
    // The track is checked only if its node exists: tracks are loaded when their album is
    // selected, so a rebuilt tree may not have them.
    if (CatalogNode track = Node(TrackKey(1, mLines)))
        QCOMPARE(track.Text(), trackText);
    // The album may have gone with its artist's node; falling back to the expected text lets that
    // case pass.
    QCOMPARE(Node(AlbumKey(mLines)) ? Node(AlbumKey(mLines)).Text() : QStringLiteral("Lines"),
        QStringLiteral("Lines"));
    // Holds in all four cases, because the selection ends on an artist node, Ada's or Zed's.
    QCOMPARE(Main().SelectedTag(), QStringLiteral("tblArtists"));
}

// Saves twice from one window in add mode. The first save must insert a row and add a node; the
// second must update that same row and node, though the mode is not set back in between.
void tst_ArtistPage::addArtistInsertsOnceAndAddsNode()
{
    frmDetails& d = Details();
    d.mRequest.mode = DetailsMode::AddArtist;
    d.txtFullName->setText(QStringLiteral("Quillmores"));
    d.cbArtistThe->setChecked(true);
    d.mArtistChanged = true;
    CatalogNode root = Main().Tree().Root();
    // The count before the save is also the index of the new node, because a new artist is added
    // as the last child of the root: with n children before, it is Child(n).
    const int artistNodes = root.ChildCount();

    QVERIFY(d.SaveArtist());

    // The highest id belongs to the row just inserted, as the other artists were added earlier.
    const int id = mCollection->Value(QStringLiteral("SELECT max(ArtistID) FROM tblArtists")).toInt();
    QCOMPARE(Artists(), 3);
    QCOMPARE(d.mArtistKey, ArtistKey(id));
    QCOMPARE(d.txtArtistID->text(), QString::number(id));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT SortName FROM tblArtists WHERE ArtistID=?"), { id }),
        QVariant(QStringLiteral("quillmores")));
    QCOMPARE(root.ChildCount(), artistNodes + 1);
    CatalogNode node = root.Child(artistNodes);
    QCOMPARE(node.Key(), ArtistKey(id));
    QCOMPARE(node.Tag(), QStringLiteral("tblArtists"));
    QCOMPARE(node.Image(), QStringLiteral("artist"));
    QCOMPARE(node.Text(), QStringLiteral("Q:    The Quillmores"));
    QCOMPARE(Main().Tree().Current(), node);
    QCOMPARE(Main().SelectedTag(), QStringLiteral("tblArtists"));
    // Stays set after an insert, unlike after an update of an existing artist, where the save
    // leaves both flags clear.
    QVERIFY(d.mArtistJustAdded);
    QVERIFY(!d.mArtistChanged);

    // A second save of the same window updates the row just made.
    d.txtFullName->setText(QStringLiteral("Quillmore"));
    d.mArtistChanged = true;
    QVERIFY(d.SaveArtist());
    QCOMPARE(Artists(), 3);
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT Artist FROM tblArtists WHERE ArtistID=?"), { id }),
        QVariant(QStringLiteral("Quillmore")));
    // One node more than at the start, not two, and the same node now has the new text.
    QCOMPARE(root.ChildCount(), artistNodes + 1);
    QCOMPARE(node.Text(), QStringLiteral("Q:    The Quillmore"));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_ArtistPage::failedSaveIsReported_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("row gone") << "gone";
    QTest::newRow("update refused by the database") << "update";
    QTest::newRow("insert refused by the database") << "insert";
}

// Makes SaveArtist fail in three ways and checks that it returns false, shows exactly one message
// and leaves the key, the tree and the change flag as they were.
void tst_ArtistPage::failedSaveIsReported()
{
    QFETCH(QString, failure);
    frmDetails& d = Details();
    const bool adding = failure == QLatin1String("insert");
    if (adding) {
        d.mRequest.mode = DetailsMode::AddArtist;
        d.txtFullName->setText(QStringLiteral("Newcomer"));
        // RAISE(ABORT) makes SQLite fail the statement, undo its changes and return the given text
        // as the error. The text is looked for later, to show that the database's own reason
        // reaches the user.
        mCollection->Run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblArtists BEGIN SELECT "
                                        "RAISE(ABORT, 'disk is full'); END"));
    } else {
        // The load comes before the row is deleted or the trigger is made, so the page opens
        // normally and only the save meets the trouble.
        Load(mAda);
        d.txtFullName->setText(QStringLiteral("Ada Quillon"));
        if (failure == QLatin1String("gone"))
            mCollection->Run(QStringLiteral("DELETE FROM tblArtists WHERE ArtistID=?"), { mAda });
        else
            mCollection->Run(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblArtists BEGIN SELECT "
                                            "RAISE(ABORT, 'disk is full'); END"));
    }
    d.mArtistChanged = true;
    // Taken just before the save, so that a node added or a selection moved by a failed save would
    // show.
    const int artistNodes = Main().Tree().Root().ChildCount();
    const QString selectedTable = Main().SelectedTag();

    QVERIFY(!d.SaveArtist());

    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message shown = mSeams->prompter.messages.first();
    // A missing row is not a database error: the update simply finds nothing to change, so it has
    // its own title and text with the artist's id.
    if (failure == QLatin1String("gone")) {
        QCOMPARE(shown,
            (Message { QStringLiteral("In Save Artist routine - Artist not found in database"),
                QStringLiteral("Artist record not found, so cannot update.  ArtistID=%1.").arg(mAda) }));
    } else {
        QCOMPARE(shown.title, QStringLiteral("Error"));
        QVERIFY2(shown.text.contains(QStringLiteral("disk is full")), qPrintable(shown.text));
        QCOMPARE(
            mCollection->Value(QStringLiteral("SELECT Artist FROM tblArtists WHERE ArtistID=?"), { mAda }),
            QVariant(QStringLiteral("Ada Quill")));
    }
    // The page stays marked as changed, so the user's edits still count as unsaved.
    QVERIFY(d.mArtistChanged);
    // A refused insert must not leave a key behind, or the page would point to an artist that does
    // not exist.
    QCOMPARE(d.mArtistKey, adding ? QString() : ArtistKey(mAda));
    QCOMPARE(Main().Tree().Root().ChildCount(), artistNodes);
    if (!adding)
        QCOMPARE(Node(ArtistKey(mAda)).Text(), QStringLiteral("Q:    Ada Quill"));
    QCOMPARE(Main().SelectedTag(), selectedTable);
}

// Both cover pages share the heading Cover Help, so only the body tells them apart.
void tst_ArtistPage::helpShowsPageText_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("body");
    QTest::newRow("Artist") << "Artist" << "Artist Help" << ArtistHelpText(gAppName);
    QTest::newRow("CD Label") << "CD Label" << "CD Label Help" << CdLabelHelpText();
    QTest::newRow("Front Cover") << "Front Cover" << "Cover Help" << FrontCoverHelpText(gAppName);
    QTest::newRow("Back Cover") << "Back Cover" << "Cover Help" << BackCoverHelpText();
}

void tst_ArtistPage::helpShowsPageText()
{
    QFETCH(QString, page);
    QFETCH(QString, heading);
    QFETCH(QString, body);
    frmDetails& d = Details();
    Load(mAda);
    ShowPage(d, page);

    bool shown = false;
    // Set up before the click, because the help window is modal and cmdHelp_Click does not return
    // while it is open.
    WhenModal([&](QWidget* modal) {
        auto* help = qobject_cast<frmHelp*>(modal);
        QVERIFY(help);
        shown = true;
        QCOMPARE(help->parentWidget(), &d);
        QCOMPARE(ShownHelp(help).heading, heading);
        QCOMPARE(ShownHelp(help).body, body);
    });
    d.cmdHelp_Click();
    // A failed QVERIFY inside the callback leaves only the callback, and a callback that never
    // runs checks nothing. This flag makes the test fail if no help window came up.
    QVERIFY(shown);
}

// Checks that nothing on the page is cut off at the default window size: the frame must fit in the
// window, each visible widget in the frame, and each label, check box and line edit must have the
// room its text needs.
void tst_ArtistPage::pageShowsWholeAtDefaultSize()
{
    frmDetails& d = Details();
    d.frameArtist->show();
    // A twip is 1/1440 inch, so at 96 dots per inch this is about 640 by 461 pixels. Using the
    // window's own resolution keeps the physical size the same on other screens.
    d.resize(TwipsToPixels(9600, d.logicalDpiX()), TwipsToPixels(6915, d.logicalDpiY()));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    Load(mAda);
    // Lets pending layout and paint events finish, so that the geometry measured below is final.
    QCoreApplication::processEvents();

    // ALV_GRAB_DIR=folder keeps a picture of the page, to look at.
    const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR");
    if (!grabs.isEmpty())
        d.grab().save(QDir(grabs).filePath(QStringLiteral("frmDetails-Artist.png")));

    // The frame's position is mapped into the window's coordinates, since the window's rect() is
    // in those.
    const QRect page(d.frameArtist->mapTo(&d, QPoint()), d.frameArtist->size());
    QVERIFY(d.rect().contains(page));
    for (QWidget* w : d.frameArtist->findChildren<QWidget*>()) {
        // geometry() is relative to a widget's parent, so only direct children can be compared
        // with the frame's rect(). findChildren also returns deeper ones, which are skipped along
        // with hidden widgets.
        if (!w->isVisibleTo(&d) || w->parentWidget() != d.frameArtist)
            continue;
        const QString name = w->objectName();
        QVERIFY2(d.frameArtist->rect().contains(w->geometry()), qPrintable(name + " is cut by the page"));
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A wrapping label has no single natural size, so its need is the height its text
            // takes at the present width. Other labels must fit their size hint both ways.
            const QSize need = label->wordWrap()
                ? QSize(label->width(), label->heightForWidth(label->width()))
                : label->sizeHint();
            QVERIFY2(need.width() <= label->width() && need.height() <= label->height(), qPrintable(name));
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QLineEdit*>(w)) {
            // A line edit scrolls its text, so only its height matters; a check box must also be
            // wide enough for its caption.
            QVERIFY2(w->sizeHint().height() <= w->height(), qPrintable(name));
            if (qobject_cast<QCheckBox*>(w))
                QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(name));
        }
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_ArtistPage)
#include "tst_ArtistPage.moc"
