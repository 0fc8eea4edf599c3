/*
 * Checks how the main window keeps its selected node, tag and picture key in step when branches
 * collapse, and what the popup, song playing and the play list window do with a selected track.
 * init shows the window over two artists with their albums; a test reaches a track by clicking its
 * album first, which loads the track nodes. The popup is asked for by calling tvwDB_MouseUp
 * directly, and its actions are triggered afterwards. Message boxes and opened files are recorded
 * by the fakes in mSeams, where the tests read them.
 */
#include "catalog/CatalogCommands.h"
#include "catalog/MainWindow.h"
#include "playback/frmPlayList.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

// What the window does with the selected node when the tree changes under it
// or the popup is asked for.
class tst_MainWindowSelection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void collapseMovesSelectionToShownNode_data();
    void collapseMovesSelectionToShownNode();
    void popupNotShownWhenTrackReadFails();
    void playSongOpensOnlyAMusicFileThatIsThere_data();
    void playSongOpensOnlyAMusicFileThatIsThere();
    void playListsOpenWithTheSelectedSong();

private:
    MainWindow& Window() { return MainWindow::Instance(); }
    CatalogNode Node(const QString& key) { return Window().Tree().FindByKey(key); }
    // Sets the current node without a mouse event. The window still answers as to a click, which
    // is why an album's tracks can be read through Child() right afterwards.
    void Click(CatalogNode node) { Window().Tree().SetCurrent(node); }
    template <class T> T* Control(const char* name) { return Child<T>(Window(), QString::fromLatin1(name)); }
    QMenu* Popup() { return Control<QMenu>("mnuDataTreePopup"); }

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    int mAbba = 0, mBeatles = 0, mGold = 0, mHelp = 0;
};

void tst_MainWindowSelection::initTestCase()
{
    test::UseTestEnvironment();
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_MainWindowSelection::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mAbba = mCollection->AddArtist(QStringLiteral("ABBA"));
    mBeatles = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    // ABBA has a single album, with a picture key, while the two albums of the Beatles are given
    // none, so GOLD1 can come from Gold alone.
    mGold = mCollection->AddAlbum(
        mAbba, QStringLiteral("Gold"), { QStringLiteral("Dancing Queen") }, QStringLiteral("GOLD1"));
    mHelp = mCollection->AddAlbum(mBeatles, QStringLiteral("Help!"), { QStringLiteral("Help!") });
    mCollection->AddAlbum(mBeatles, QStringLiteral("Abbey Road"));
    Window().show();
    // Mouse clicks and visual rectangles need a window that is on screen. When this check fails in
    // init, Qt Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowExposed(&Window()));
}

void tst_MainWindowSelection::cleanup()
{
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

void tst_MainWindowSelection::collapseMovesSelectionToShownNode_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("selected"); // "track", "album" or "artist" of ABBA; "root"
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("table");

    // The button closes the artists too, so a selected track or album gives way to its artist,
    // while an album's arrow hides just the tracks and the selection stops at the album. A node
    // that stays visible keeps the selection, as the root and the artist do in their rows.
    QTest::newRow("button, track selected") << "button"
                                            << "track"
                                            << "artist"
                                            << "tblArtists";
    QTest::newRow("button, album selected") << "button"
                                            << "album"
                                            << "artist"
                                            << "tblArtists";
    QTest::newRow("button, root selected") << "button"
                                           << "root"
                                           << "root"
                                           << "Database";
    QTest::newRow("arrow of the album, track selected") << "album arrow"
                                                        << "track"
                                                        << "album"
                                                        << "tblAlbums GOLD1";
    QTest::newRow("arrow of the artist, track selected") << "artist arrow"
                                                         << "track"
                                                         << "artist"
                                                         << "tblArtists";
    QTest::newRow("arrow of the artist, its album selected") << "artist arrow"
                                                             << "album"
                                                             << "artist"
                                                             << "tblArtists";
    QTest::newRow("arrow of the album, artist selected") << "album arrow"
                                                         << "artist"
                                                         << "artist"
                                                         << "tblArtists";
    QTest::newRow("keyboard, track selected") << "keys"
                                              << "track"
                                              << "album"
                                              << "tblAlbums GOLD1";
}

void tst_MainWindowSelection::collapseMovesSelectionToShownNode()
{
    QFETCH(QString, how);
    QFETCH(QString, selected);
    QFETCH(QString, expected);
    QFETCH(QString, table);

    CatalogNode root = Window().Tree().Root();
    CatalogNode abba = Node(ArtistKey(mAbba));
    CatalogNode gold = Node(AlbumKey(mGold));
    Node(ArtistKey(mBeatles)).SetExpanded(true);
    abba.SetExpanded(true);
    Click(gold); // loads its track
    gold.SetExpanded(true);
    CatalogNode track = gold.Child(0);
    QVERIFY(track);
    // The table's words are resolved here, once the track node exists.
    const QHash<QString, CatalogNode> nodes { { "root", root }, { "artist", abba }, { "album", gold },
        { "track", track } };
    Click(nodes.value(selected));
    // A find selects without a click: the picture key stays that of the album clicked before.
    const QString tag = Window().SelectedTag();
    Click(Node(AlbumKey(mHelp)));
    Window().SelectNode(nodes.value(selected));
    Window().SetSelectedTag(tag);

    QTreeView* view = Control<QTreeView>("tvwDB");
    // visualRect starts to the right of the branch area, so the arrow lies in the indentation
    // before it. With an indentation of 20 px, the click lands 10 px left of the row's rectangle,
    // at mid height.
    auto clickArrow = [&](CatalogNode node) {
        const QRect row = view->visualRect(Window().Tree().IndexOf(node));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
            QPoint(row.left() - view->indentation() / 2, row.center().y()));
    };
    if (how == QLatin1String("button")) {
        Control<QPushButton>("cmdCollapse")->click();
    } else if (how == QLatin1String("album arrow")) {
        clickArrow(gold);
    } else if (how == QLatin1String("artist arrow")) {
        clickArrow(abba);
    } else {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Left); // to the album
        QTest::keyClick(view, Qt::Key_Left); // collapses it
    }
    // The album's arrow and the keys are checked on Gold, the button and the artist's arrow on
    // ABBA.
    const bool albumOnly = how == QLatin1String("album arrow") || how == QLatin1String("keys");
    QVERIFY(!(albumOnly ? gold : abba).IsExpanded());

    CatalogNode shown = nodes.value(expected);
    // The current node, the highlighted row and the tag are compared one by one and must name the
    // same node. The list comparison also rules out a second selected row.
    QCOMPARE(Window().Tree().Current(), shown);
    QVERIFY(view->selectionModel()->selectedIndexes() == QModelIndexList { Window().Tree().IndexOf(shown) });
    QCOMPARE(Window().SelectedTag(), table);
    // The click behaviour: the only album of the artist gives its picture key.
    const bool moved = shown != nodes.value(selected);
    if (moved)
        QCOMPARE(Window().PictureKey(), QStringLiteral("GOLD1"));
    QVERIFY(Control<QLabel>("imgAlbumCover")->isHidden()); // no thumbnail file

    // The commands act on the node the user sees.
    Control<QMenu>("mnuEdit")->popup(QPoint());
    // The action is read with its menu open, as the user would see it. Duplicating is offered for
    // an album and for no other kind of node.
    QCOMPARE(Control<QAction>("mnuEditDuplicateAlbum")->isEnabled(), expected == QLatin1String("album"));
    Control<QMenu>("mnuEdit")->hide();
    // The answer No declines the deletion; the title of the question is enough to tell which node
    // the command took. With the root selected there is no node to ask about, and the one message
    // says so.
    mSeams->prompter.answers.append(MsgResult::No);
    Control<QPushButton>("cmdDelete")->click();
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const QString title = mSeams->prompter.messages.first().title;
    if (expected == QLatin1String("artist"))
        QCOMPARE(title, ConfirmArtistDeletion(QStringLiteral("ABBA")).title);
    else if (expected == QLatin1String("album"))
        QCOMPARE(title, ConfirmAlbumDeletion(QStringLiteral("Gold")).title);
    else
        QCOMPARE(title, QStringLiteral("Nothing selected to delete"));
}

void tst_MainWindowSelection::popupNotShownWhenTrackReadFails()
{
    CatalogNode help = Node(AlbumKey(mHelp));
    Click(help);
    Click(help.Child(0));
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblTracks"));
    // Renaming the column makes a query for FileName fail. It is done after the clicks, so that
    // selecting the track still works on an intact table and the popup request is what meets the
    // error.
    mCollection->Run(QStringLiteral("ALTER TABLE tblTracks RENAME COLUMN FileName TO Elsewhere"));

    Window().tvwDB_MouseUp(2);

    QVERIFY(!Popup()->isVisible());
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message box = mSeams->prompter.messages.first();
    QCOMPARE(box.title, QStringLiteral("Albumvault")); // no title of its own: the product name
    QCOMPARE(box.buttons, MsgButtons::OkOnly);
    QCOMPARE(box.icon, MsgIcon::None);
    // The text must name the column, so the reason given by the database reaches the user.
    QVERIFY2(box.text.contains(QStringLiteral("FileName")), qPrintable(box.text));

    // A file name that names no file is no error: the popup shows.
    mCollection->Run(QStringLiteral("ALTER TABLE tblTracks RENAME COLUMN Elsewhere TO FileName"));
    // The statement has no WHERE, so it covers the selected track whichever ID it has.
    mCollection->Run(QStringLiteral("UPDATE tblTracks SET FileName='/no/such/dir/x.mp3'"));
    Window().tvwDB_MouseUp(2);
    QVERIFY(Popup()->isVisible());
    Popup()->hide();
    // Still the one message from the failed read: the second request added none.
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QVERIFY(!Control<QAction>("mnuPopupPlaySong")->isEnabled());
}

void tst_MainWindowSelection::playSongOpensOnlyAMusicFileThatIsThere_data()
{
    QTest::addColumn<QString>("name"); // in a temporary folder; empty: no file name
    QTest::addColumn<bool>("removed"); // after the popup offered it
    QTest::addColumn<QString>("title"); // of the message; empty: none
    QTest::addColumn<QString>("text"); // "%1" is the file
    QTest::newRow("music file") << "Help!.mp3" << false << ""
                                << "";
    QTest::newRow("removed after the popup") << "Help!.ogg" << true << "File not found"
                                             << "File %1 cannot be found to play.";
    QTest::newRow("a script is not opened") << "help.sh" << false << "File cannot be played"
                                            << "File %1 cannot be played.";
    QTest::newRow("no file name") << "" << false << ""
                                  << "";
}

void tst_MainWindowSelection::playSongOpensOnlyAMusicFileThatIsThere()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QTemporaryDir folder;
    const QString file = name.isEmpty() ? QString() : folder.filePath(name);
    // The same few bytes are written under each name, so the rows differ by file name and not by
    // content.
    if (!file.isEmpty())
        test::WriteBytes(file, "ID3");
    // Stored before the clicks and the popup request, so the window meets this file name from the
    // start. The values are bound in the order of the question marks.
    mCollection->Run(QStringLiteral("UPDATE tblTracks SET FileName = ? WHERE AlbumID = ?"), { file, mHelp });
    CatalogNode help = Node(AlbumKey(mHelp));
    Click(help);
    Click(help.Child(0));

    Window().tvwDB_MouseUp(2);
    Popup()->hide();
    // The item is offered for an existing file whatever its type, help.sh included; the type is
    // judged when the action is triggered.
    QCOMPARE(Control<QAction>("mnuPopupPlaySong")->isEnabled(), !file.isEmpty());
    // Removed between the popup and the trigger, so what the popup found is out of date and the
    // command has to look again.
    if (removed)
        QVERIFY(QFile::remove(file));
    Control<QAction>("mnuPopupPlaySong")->trigger();

    // An empty title alone does not mean that a file was opened: the row without a file name has
    // no title either, and expects neither an opened file nor a message.
    const bool opened = title.isEmpty() && !file.isEmpty();
    QCOMPARE(mSeams->desktop.opened, opened ? QList<QUrl> { QUrl::fromLocalFile(file) } : QList<QUrl> {});
    QCOMPARE(test::Described(mSeams->prompter.messages),
        title.isEmpty() ? QStringList()
                        : test::Described({ Message { title, text.arg(file), MsgIcon::Critical } }));
}

// From the menu and from the popup, the play lists offer to add the selected song.
void tst_MainWindowSelection::playListsOpenWithTheSelectedSong()
{
    // One play list exists before the popup is asked for, and both actions are then expected to be
    // enabled.
    mCollection->Run(QStringLiteral("Insert into tblPlayListHeader (ListName) Values ('Mix')"));
    CatalogNode help = Node(AlbumKey(mHelp));
    Click(help);
    Click(help.Child(0));
    Window().tvwDB_MouseUp(2);
    Popup()->hide();
    QAction* addToList = Control<QAction>("mnuPopupAddToPlaylist");
    QAction* playLists = Control<QAction>("mnuPlayLists");
    QVERIFY(addToList->isEnabled());
    QVERIFY(playLists->isEnabled());

    // Both ways must lead to the same window with the same title. The check at the end of each
    // turn makes sure that the second action does not find the window of the first.
    for (QAction* opener : { playLists, addToList }) {
        QString title;
        // The title is copied out because the window is no longer loaded after trigger().
        WhenModal([&](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("frmPlayList"));
            QCOMPARE(modal->parentWidget(), &Window());
            title = modal->windowTitle();
        });
        opener->trigger();
        QCOMPARE(title, QStringLiteral("Add song title: \"Help!\" to play list."));
        QVERIFY(!frmPlayList::IsLoaded());
    }
}

QTEST_MAIN(tst_MainWindowSelection)
#include "tst_MainWindowSelection.moc"
