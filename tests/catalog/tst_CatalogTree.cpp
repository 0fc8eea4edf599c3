#include "app/Database.h"
#include "app/Procedures.h"
#include "app/globals.h"
#include "catalog/CatalogNodes.h"
#include "catalog/frmDataTree.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace alv;
using namespace alv::test;

namespace {

// Zero-fills a leaf page in the middle of one table or index of the open
// collection, as a failing disk would, and opens the file again into gDB.
void DamageMiddlePage(test::TestCollection& collection, const QString& btree)
{
    const int pageSize = collection.Value(QStringLiteral("PRAGMA page_size")).toInt();
    QList<qint64> pages;
    QSqlQuery query(gDB);
    QVERIFY(!Exec(query,
        QStringLiteral("SELECT pageno FROM dbstat WHERE name=? AND pagetype='leaf' ORDER BY pageno"),
        { btree }));
    while (query.next())
        pages.append(query.value(0).toLongLong());
    query = QSqlQuery();
    QVERIFY2(pages.size() >= 3, qPrintable(btree));
    CloseCollection(gDB);
    QFile file(collection.Path());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek((pages.at(pages.size() / 2) - 1) * pageSize));
    QCOMPARE(file.write(QByteArray(pageSize, '\0')), pageSize);
    file.close();
    QVERIFY(!OpenCollection(collection.Path(), gDB));
}

} // namespace

class tst_CatalogTree : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nodeKeys();
    void rebuildShowsArtistsAndAlbums();
    void tracksLoadOnDemand();
    void keysChangeWithTheIndex();
    void artistClicks();
    void nullNamesShowBlank();
    void thumbnailBySize_data();
    void thumbnailBySize();
    void addNodeMessages();
    void expandedArtistKeepsTitleOrder();
    void keyboardSelectionActsLikeClick();
    void detailsOnRootShowsStatistics();
    void rebuildClearsFilter();
    void popupEnabling_data();
    void popupEnabling();
    void sortingKeepsTheSelection();
    void failedReadIsReported_data();
    void failedReadIsReported();
    void albumsAreMadeWhenFirstNeeded_data();
    void albumsAreMadeWhenFirstNeeded();
    void rebuildsSwapTheTreeInOneReset_data();
    void rebuildsSwapTheTreeInOneReset();
    void laterNodesBesideAlbumsNotYetMade();

private:
    frmDataTree& Window() { return frmDataTree::Instance(); }
    QTreeWidgetItem* Node(const QString& key) { return Window().Tree().FindByKey(key); }
    void Click(QTreeWidgetItem* node) { Window().tvwDB->setCurrentItem(node); }

    std::unique_ptr<test::FakeSeams> mSeams;
    std::unique_ptr<test::TestCollection> mCollection;
    int mBeatles = 0, mAbba = 0, mZed = 0;
    int mAbbey = 0, mHelp = 0, mGold = 0;
};

void tst_CatalogTree::initTestCase()
{
    test::UseTestEnvironment();
    // Letter prefixes measured the same on every machine.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_CatalogTree::init()
{
    mSeams = std::make_unique<test::FakeSeams>();
    mCollection = std::make_unique<test::TestCollection>();
    mBeatles = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"), QStringLiteral("beatles"));
    mAbba = mCollection->AddArtist(QStringLiteral("ABBA"), QString(), QStringLiteral("abba"));
    mZed = mCollection->AddArtist(QStringLiteral("Zed"), QString(), QStringLiteral("zed"));
    mHelp = mCollection->AddAlbum(mBeatles, QStringLiteral("Help!"), {QStringLiteral("Help!")});
    mAbbey = mCollection->AddAlbum(mBeatles, QStringLiteral("Abbey Road"), {QStringLiteral("Come Together")},
                                   QStringLiteral("ABC123"));
    mGold = mCollection->AddAlbum(mAbba, QStringLiteral("Gold"), {}, QStringLiteral("GOLD1"));
    for (int track : {7, 42, 100, 1000})
        mCollection->Run(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title) VALUES (?, ?, ?)"),
                         {mGold, track, QStringLiteral("Song %1").arg(track)});
    // The main window reads the collection when it loads.
    Window();
}

void tst_CatalogTree::cleanup()
{
    frmDataTree::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

void tst_CatalogTree::nodeKeys()
{
    QCOMPARE(TrackKey(7, 40), QStringLiteral("TrackID=7  and AlbumID=40"));
    QCOMPARE(TrackNodeText(7, QStringLiteral("a")), QStringLiteral("  7: a"));
    QCOMPARE(TrackNodeText(42, QStringLiteral("a")), QStringLiteral(" 42: a"));
    QCOMPARE(TrackNodeText(100, QStringLiteral("a")), QStringLiteral("100: a"));
    QCOMPARE(TrackNodeText(1000, QVariant()), QStringLiteral("1000: "));
    QCOMPARE(IdOfKey(QStringLiteral("AlbumID=40")), std::optional<qint64>(40));
    QCOMPARE(AlbumIdOfTrackKey(QStringLiteral("TrackID=7  and AlbumID=40")), std::optional<qint64>(40));
    // A key read back from elsewhere is used only in its exact form.
    for (const char* bad : {"AlbumID=4 or 1=1", "TrackID=7 and AlbumID=40", "AlbumID=", "ArtistID=1;"})
        QVERIFY2(!IdOfKey(QString::fromLatin1(bad)), bad);
    QCOMPARE(PictureKeyOfTag(QStringLiteral("tblAlbums ABC")), QStringLiteral("ABC"));
    QCOMPARE(PictureKeyOfTag(AlbumTag(QVariant())), QString());
}

void tst_CatalogTree::rebuildShowsArtistsAndAlbums()
{
    QTreeWidgetItem* root = Window().Tree().Root();
    QVERIFY(root);
    QCOMPARE(root->text(0), QStringLiteral(" Database=") + gDBPath);
    QCOMPARE(CatalogTree::Tag(root), gDBPath);
    QCOMPARE(CatalogTree::Image(root), QStringLiteral("harddisk"));
    QCOMPARE(CatalogTree::Position(root), 1);
    QVERIFY(root->isExpanded());
    QCOMPARE(Window().tvwDB->currentItem(), root);
    QCOMPARE(gSelectedTable, QStringLiteral("Database"));
    QVERIFY(!Window().cmdCollapse->isEnabled());

    QCOMPARE(Children(root), (QStringList{QStringLiteral("A:    ABBA"), QStringLiteral("B:    The Beatles"),
                                          QStringLiteral("Z:    Zed")}));
    QTreeWidgetItem* beatles = Node(ArtistKey(mBeatles));
    QCOMPARE(CatalogTree::Tag(beatles), QStringLiteral("tblArtists"));
    QCOMPARE(CatalogTree::Image(beatles), QStringLiteral("artist"));
    QCOMPARE(Children(beatles), (QStringList{QStringLiteral("Abbey Road"), QStringLiteral("Help!")}));
    QCOMPARE(CatalogTree::Tag(Node(AlbumKey(mAbbey))), QStringLiteral("tblAlbums ABC123"));
    QCOMPARE(CatalogTree::Tag(Node(AlbumKey(mHelp))), QStringLiteral("tblAlbums "));
    QCOMPARE(CatalogTree::Image(Node(AlbumKey(mHelp))), QStringLiteral("CD"));
    QCOMPARE(Node(ArtistKey(mZed))->childCount(), 0);
    QCOMPARE(Node(AlbumKey(mGold))->childCount(), 0); // tracks wait for a click

    // Collection order: the root, then each artist followed by its albums.
    QStringList order;
    for (QTreeWidgetItem* node : Window().Tree().NodesInOrder())
        order.append(CatalogTree::Key(node));
    QCOMPARE(order, (QStringList{QString(), ArtistKey(mAbba), AlbumKey(mGold), ArtistKey(mBeatles),
                                 AlbumKey(mAbbey), AlbumKey(mHelp), ArtistKey(mZed)}));
}

void tst_CatalogTree::tracksLoadOnDemand()
{
    QTreeWidgetItem* gold = Node(AlbumKey(mGold));
    Click(gold);
    QCOMPARE(gSelectedTable, QStringLiteral("tblAlbums GOLD1"));
    QCOMPARE(gPictureKey, QStringLiteral("GOLD1"));
    QCOMPARE(Children(gold), (QStringList{QStringLiteral("  7: Song 7"), QStringLiteral(" 42: Song 42"),
                                          QStringLiteral("100: Song 100"), QStringLiteral("1000: Song 1000")}));
    QTreeWidgetItem* seven = gold->child(0);
    QCOMPARE(CatalogTree::Key(seven), TrackKey(7, mGold));
    QCOMPARE(CatalogTree::Tag(seven), QStringLiteral("tblTracks"));
    QCOMPARE(CatalogTree::Image(seven), QStringLiteral("song"));
    // Loaded once: another click adds nothing.
    Click(Window().Tree().Root());
    Click(gold);
    QCOMPARE(gold->childCount(), 4);
    Click(seven);
    QCOMPARE(gSelectedTable, QStringLiteral("tblTracks"));
    QCOMPARE(gPictureKey, QStringLiteral("GOLD1")); // a track click keeps the album's key
}

void tst_CatalogTree::keysChangeWithTheIndex()
{
    CatalogTree& tree = Window().Tree();
    QTreeWidgetItem* gold = Node(AlbumKey(mGold));
    Click(gold);
    QTreeWidgetItem* seven = Node(TrackKey(7, mGold));
    QVERIFY(tree.SetKey(seven, TrackKey(8, mGold)));
    QCOMPARE(CatalogTree::Key(seven), TrackKey(8, mGold));
    QCOMPARE(Node(TrackKey(8, mGold)), seven);
    QVERIFY(!Node(TrackKey(7, mGold)));
    // A key another node has is refused, and both keep theirs.
    QVERIFY(!tree.SetKey(seven, TrackKey(42, mGold)));
    QCOMPARE(Node(TrackKey(42, mGold)), gold->child(1));
    QCOMPARE(Node(TrackKey(8, mGold)), seven);

    // Straight after a full build, before the index is first made.
    Window().cmdReloadTree_Click();
    QTreeWidgetItem* abbey = Node(AlbumKey(mAbbey));
    QCOMPARE(CatalogTree::Key(abbey), AlbumKey(mAbbey));
    const int count = tree.Count();
    QVERIFY(tree.SetKey(abbey, AlbumKey(999)));
    QCOMPARE(Node(AlbumKey(999)), abbey);
    QVERIFY(!Node(AlbumKey(mAbbey)));
    QCOMPARE(tree.Count(), count);
}

void tst_CatalogTree::artistClicks()
{
    gPictureKey = QStringLiteral("before");
    Click(Node(ArtistKey(mBeatles))); // two albums: none is taken
    QCOMPARE(gSelectedTable, QStringLiteral("tblArtists"));
    QCOMPARE(gPictureKey, QStringLiteral("before"));
    Click(Node(ArtistKey(mAbba))); // one album: its picture key
    QCOMPARE(gPictureKey, QStringLiteral("GOLD1"));

    // An artist added since the build loads its albums when clicked.
    Click(Window().Tree().Root());
    QTreeWidgetItem* zed = Node(ArtistKey(mZed));
    mCollection->AddAlbum(mZed, QStringLiteral("Zed Live"));
    Click(zed);
    QCOMPARE(Children(zed), QStringList{QStringLiteral("Zed Live")});
    QVERIFY(Window().imgAlbumCover->isHidden());
}

void tst_CatalogTree::nullNamesShowBlank()
{
    const int nameless = mCollection->AddArtist(QStringLiteral("x"), QString(), QStringLiteral("mmm"));
    mCollection->Run(QStringLiteral("UPDATE tblArtists SET Artist=NULL, The=NULL WHERE ArtistID=?"), {nameless});
    const int untitled = mCollection->AddAlbum(nameless, QStringLiteral("y"));
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Title=NULL WHERE AlbumID=?"), {untitled});
    Window().cmdReloadTree_Click();
    QCOMPARE(Node(ArtistKey(nameless))->text(0), QStringLiteral("M:    "));
    QCOMPARE(Node(AlbumKey(untitled))->text(0), QString());
    QVERIFY(Node(ArtistKey(mZed))); // the build went on past them
}

void tst_CatalogTree::thumbnailBySize_data()
{
    QTest::addColumn<int>("size"); // 0: no file
    QTest::addColumn<bool>("shown");
    QTest::newRow("no file") << 0 << false;
    QTest::newRow("199999 bytes") << 199999 << true;
    QTest::newRow("200000 bytes") << 200000 << false;
}

void tst_CatalogTree::thumbnailBySize()
{
    QFETCH(int, size);
    QFETCH(bool, shown);
    if (size > 0) {
        const QString path = QDir(gPicturesPath).filePath(QStringLiteral("GOLD1T.jpg"));
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "JPG"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray(size - static_cast<int>(file.size()), '\0'));
        file.close();
        QCOMPARE(QFileInfo(path).size(), size);
    }
    Click(Node(AlbumKey(mGold)));
    QCOMPARE(Window().imgAlbumCover->isVisible() || !Window().imgAlbumCover->isHidden(), shown);
    Click(Window().Tree().Root());
    QVERIFY(Window().imgAlbumCover->isHidden());
}

void tst_CatalogTree::addNodeMessages()
{
    const int other = mCollection->AddArtist(QStringLiteral("Other"));
    const int album = mCollection->AddAlbum(other, QStringLiteral("New"), {}, QStringLiteral("NEW1"));
    Window().AddAlbumNode(QStringLiteral("New"), album, other); // artist not in the tree
    Window().AddAlbumNode(QStringLiteral("Gold again"), mGold, mAbba); // key already there
    Window().AddTrackNode(QStringLiteral("x"), 999, 1);
    QCOMPARE(mSeams->prompter.messages,
             (QList<Message>{Message{QStringLiteral("AddAlbumNode routine"),
                                     QStringLiteral("Element not found   (AddAlbumNode routine)")},
                             Message{QStringLiteral("AddAlbumNode routine"),
                                     QStringLiteral("Key is not unique in collection   (AddAlbumNode routine)")},
                             Message{QStringLiteral("AddTrackNode routine"),
                                     QStringLiteral("Element not found   (AddTrackNode routine)")}}));

    // Added nodes carry what a rebuild would give them.
    const int more = mCollection->AddAlbum(mAbba, QStringLiteral("Arrival"), {}, QStringLiteral("ARR9"));
    Window().AddAlbumNode(QStringLiteral("Arrival"), more, mAbba);
    QCOMPARE(CatalogTree::Tag(Node(AlbumKey(more))), QStringLiteral("tblAlbums ARR9"));
    Window().AddTrackNode(QStringLiteral("Money"), more, 3);
    QCOMPARE(Node(TrackKey(3, more))->text(0), QStringLiteral("  3: Money"));
    QCOMPARE(Node(TrackKey(3, more))->parent(), Node(AlbumKey(more)));
}

void tst_CatalogTree::expandedArtistKeepsTitleOrder()
{
    QTreeWidgetItem* abba = Node(ArtistKey(mAbba));
    abba->setExpanded(true);
    QVERIFY(Window().cmdCollapse->isEnabled());
    const int album = mCollection->AddAlbum(mAbba, QStringLiteral("Arrival"));
    Window().AddAlbumNode(QStringLiteral("Arrival"), album, mAbba);
    QCOMPARE(Children(abba), (QStringList{QStringLiteral("Arrival"), QStringLiteral("Gold")}));
    // The root is never sorted: a new artist stays last until the next rebuild.
    Window().cmdCollapse_Click();
    QVERIFY(!abba->isExpanded());
    QVERIFY(!Window().cmdCollapse->isEnabled());
}

void tst_CatalogTree::keyboardSelectionActsLikeClick()
{
    Window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window()));
    Window().tvwDB->setFocus();
    QTest::keyClick(Window().tvwDB, Qt::Key_Down);
    QCOMPARE(Window().tvwDB->currentItem(), Node(ArtistKey(mAbba)));
    QCOMPARE(gSelectedTable, QStringLiteral("tblArtists"));
    QCOMPARE(gPictureKey, QStringLiteral("GOLD1"));
}

void tst_CatalogTree::detailsOnRootShowsStatistics()
{
    Window().cmdViewEdit_Click();
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message& box = mSeams->prompter.messages.first();
    QCOMPARE(box.title, gDBPath);
    QCOMPARE(box.icon, MsgIcon::Information);
    QCOMPARE(box.text, QStringLiteral("Click on an artist or album first, to see those details.\r\n\r\n"
                                      "Total number of Artists:   3\r\nTotal number of Albums: 3\r\n"
                                      "Total number of Tracks: 6\r\n\r\n"
                                      "You can also view or print the Database Statistics report for more detailed "
                                      "statistics.  Access this report by clicking on the Reports menu and then "
                                      "choose it from the list of reports."));
    Window().mnuEditArtistAlbum_Click();
    QCOMPARE(mSeams->prompter.messages.last(),
             (Message{QStringLiteral("No artist or album selected"), QStringLiteral("Click on an artist or album first."),
                      MsgIcon::Exclamation}));
}

void tst_CatalogTree::rebuildClearsFilter()
{
    gFilterWhere = QStringLiteral(" Where tblAlbums.Genre = ?");
    Window().cmdReloadTree_Click();
    QVERIFY(gFilterWhere.isEmpty());
    QCOMPARE(Window().Tree().Root()->childCount(), 3);
}

void tst_CatalogTree::popupEnabling_data()
{
    QTest::addColumn<QString>("key"); // empty: the root
    QTest::addColumn<bool>("albumCommands");
    QTest::newRow("root") << QString() << false;
    QTest::newRow("artist") << QStringLiteral("artist") << false;
    QTest::newRow("album") << QStringLiteral("album") << true;
    QTest::newRow("track") << QStringLiteral("track") << false;
}

void tst_CatalogTree::popupEnabling()
{
    QFETCH(QString, key);
    QFETCH(bool, albumCommands);
    QTreeWidgetItem* gold = Node(AlbumKey(mGold));
    Click(gold); // loads the tracks
    QTreeWidgetItem* node = Window().Tree().Root();
    if (key == QLatin1String("artist"))
        node = Node(ArtistKey(mAbba));
    else if (key == QLatin1String("album"))
        node = gold;
    else if (key == QLatin1String("track"))
        node = gold->child(0);
    Click(node);
    Window().tvwDB_MouseUp(1); // only the right button opens the popup
    QVERIFY(!Window().mnuDataTreePopup->isVisible());
    Window().tvwDB_MouseUp(2);
    Window().mnuDataTreePopup->hide();
    QVERIFY(Window().mnuPopupEdit->isEnabled());
    QVERIFY(Window().mnuPopupDelete->isEnabled());
    QCOMPARE(Window().mnuPopupDuplicateAlbum->isEnabled(), albumCommands);
    QCOMPARE(Window().mnuPopupMoveAlbum->isEnabled(), albumCommands);
    QCOMPARE(Window().mnuPopupCopyToClipboard->isEnabled(), albumCommands);
    // Playing and play lists come with the playback windows.
    QVERIFY(!Window().mnuPopupPlaySong->isEnabled());
}

void tst_CatalogTree::sortingKeepsTheSelection()
{
    QTreeWidgetItem* beatles = Node(ArtistKey(mBeatles));
    QTreeWidgetItem* help = Node(AlbumKey(mHelp));
    Window().SelectNode(help);
    const QString selected = gSelectedTable;
    beatles->setExpanded(true); // sorts its albums by title
    QCOMPARE(Window().tvwDB->currentItem(), help);
    QCOMPARE(gSelectedTable, selected);
}

void tst_CatalogTree::failedReadIsReported_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("damage"); // a b-tree whose middle page is lost, or a dropped table
    QTest::addColumn<QString>("description");
    const QString malformed = QStringLiteral("database disk image is malformed");
    QTest::newRow("tree: a page of the album index") << "LoadTree"
                                                     << "tblAlbums_ArtistID" << malformed;
    QTest::newRow("tracks: a page of the track table") << "LoadTracks"
                                                       << "tblTracks" << malformed;
    QTest::newRow("tracks: no track table") << "LoadTracks"
                                            << "DROP TABLE tblTracks"
                                            << "no such table: tblTracks";
    QTest::newRow("artist's albums: no album table") << "LoadArtistAlbums"
                                                     << "DROP TABLE tblAlbums"
                                                     << "no such table: tblAlbums";
}

void tst_CatalogTree::failedReadIsReported()
{
    QFETCH(QString, routine);
    QFETCH(QString, damage);
    QFETCH(QString, description);
    // A collection of some size, so its tables and indexes span several pages.
    const QString numbers
        = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    mCollection->Run(numbers.arg(40)
        + QStringLiteral("INSERT INTO tblArtists (Artist, The, SortName) "
                         "SELECT printf('Artist %02d', i), '', printf('artist %02d', i) FROM n"));
    mCollection->Run(numbers.arg(400)
        + QStringLiteral(
            "INSERT INTO tblAlbums (ArtistID, Title, TitleUId, TryLookup) "
            "SELECT (SELECT ArtistID FROM tblArtists WHERE Artist = printf('Artist %02d', 1 + i % 40)), "
            "printf('Album number %03d of a large collection', i), printf('UID%d', i), 0 FROM n"));
    const int big = mCollection->AddAlbum(mZed, QStringLiteral("Long Album"));
    mCollection->Run(numbers.arg(400)
            + QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title) "
                             "SELECT ?, i, printf('Track number %d of a long album', i) FROM n"),
        { big });
    QTreeWidgetItem* zedBefore = Node(ArtistKey(mZed));
    QVERIFY(zedBefore && zedBefore->childCount() == 0); // its albums are read when it is clicked
    if (routine != QLatin1String("LoadTree"))
        Window().cmdReloadTree_Click();
    if (damage.startsWith(QLatin1String("DROP ")))
        mCollection->Run(damage);
    else
        DamageMiddlePage(*mCollection, damage);
    if (QTest::currentTestFailed())
        return;

    if (routine == QLatin1String("LoadTree")) {
        Window().cmdReloadTree_Click();
        // Never part of the collection shown as if it were all of it.
        QTreeWidgetItem* root = Window().Tree().Root(); // the rebuild made a new root
        QCOMPARE(root->childCount(), 0);
        QCOMPARE(Window().tvwDB->currentItem(), root);
        QVERIFY(!Window().tvwDB->isHidden());
    } else if (routine == QLatin1String("LoadTracks")) {
        QTreeWidgetItem* album = Node(AlbumKey(big));
        Click(album);
        QCOMPARE(album->childCount(), 0);
    } else {
        // An artist added since the build has no album nodes until it is clicked.
        const int added = mCollection->AddArtist(QStringLiteral("Added"));
        Window().Tree().Add(Window().Tree().Root(), ArtistKey(added), QStringLiteral("A:    Added"),
            QStringLiteral("tblArtists"), QStringLiteral("artist"));
        Click(Node(ArtistKey(added)));
        QCOMPARE(Node(ArtistKey(added))->childCount(), 0);
    }
    const QString text = description + QStringLiteral("   (") + routine
        + QStringLiteral(
            " routine)\r\n\r\nThe collection could not be read in full; its file may be damaged.  "
            "Restore your latest backup (File menu, \"Restore Backup File...\") to go on with a "
            "sound copy.");
    const Message expected { routine + QStringLiteral(" routine"), text, MsgIcon::Critical };
    QCOMPARE(mSeams->prompter.messages, QList<Message> { expected });
}

QTEST_MAIN(tst_CatalogTree)
#include "tst_CatalogTree.moc"

void tst_CatalogTree::albumsAreMadeWhenFirstNeeded_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("expanded") << QStringLiteral("expanded");
    QTest::newRow("made current") << QStringLiteral("current");
    QTest::newRow("album found by key") << QStringLiteral("album key");
    QTest::newRow("artist found by key") << QStringLiteral("artist key");
    QTest::newRow("album find, F3") << QStringLiteral("find");
}

void tst_CatalogTree::albumsAreMadeWhenFirstNeeded()
{
    QFETCH(QString, how);
    CatalogTree& tree = Window().Tree();
    QTreeWidgetItem* beatles = tree.Root()->child(1);
    QCOMPARE(CatalogTree::Key(beatles), ArtistKey(mBeatles));
    // Straight after the build its albums are rows: no item yet, but the
    // plus sign shows and the tree counts them.
    QCOMPARE(beatles->childCount(), 0);
    QCOMPARE(beatles->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QCOMPARE(tree.Count(), 7);

    if (how == QLatin1String("expanded")) {
        beatles->setExpanded(true);
    } else if (how == QLatin1String("current")) {
        Click(beatles);
        QCOMPARE(gSelectedTable, QStringLiteral("tblArtists"));
    } else if (how == QLatin1String("album key")) {
        QCOMPARE(Node(AlbumKey(mHelp))->parent(), beatles);
    } else if (how == QLatin1String("artist key")) {
        QCOMPARE(Node(ArtistKey(mBeatles)), beatles);
    } else {
        Window().mFindText = QStringLiteral("help");
        Window().mFindKind = QStringLiteral("Album");
        Window().Form_KeyDown(114);
        QCOMPARE(Window().tvwDB->currentItem(), beatles->child(1));
        QVERIFY(beatles->isExpanded());
        QCOMPARE(gSelectedTable, QStringLiteral("tblAlbums"));
    }

    QCOMPARE(Children(beatles), (QStringList{QStringLiteral("Abbey Road"), QStringLiteral("Help!")}));
    QCOMPARE(beatles->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    QTreeWidgetItem* abbey = beatles->child(0);
    QCOMPARE(CatalogTree::Key(abbey), AlbumKey(mAbbey));
    QCOMPARE(CatalogTree::Tag(abbey), QStringLiteral("tblAlbums ABC123"));
    QCOMPARE(CatalogTree::Image(abbey), QStringLiteral("CD"));
    QCOMPARE(CatalogTree::Key(beatles->child(1)), AlbumKey(mHelp));
    QCOMPARE(CatalogTree::Tag(beatles->child(1)), QStringLiteral("tblAlbums "));
    // Made late, numbered as the build read them: right after their artist.
    QCOMPARE(CatalogTree::Position(abbey), CatalogTree::Position(beatles) + 1);
    QCOMPARE(CatalogTree::Position(beatles->child(1)), CatalogTree::Position(beatles) + 2);
    QCOMPARE(tree.Count(), 7);
    QCOMPARE(Node(AlbumKey(mAbbey)), abbey);
}

void tst_CatalogTree::rebuildsSwapTheTreeInOneReset_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::newRow("re-sort") << false;
    QTest::newRow("filter") << true;
}

void tst_CatalogTree::rebuildsSwapTheTreeInOneReset()
{
    QFETCH(bool, filtered);
    // A whole tree with made albums and tracks, as a user leaves it.
    Click(Node(AlbumKey(mGold)));
    Node(ArtistKey(mBeatles))->setExpanded(true);
    QAbstractItemModel* model = Window().tvwDB->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    if (filtered) {
        const FilterQuery filter{QStringLiteral(" Where tblAlbums.Title = ?"), {QStringLiteral("Help!")}};
        bool matched = false;
        QVERIFY(!Window().FilteredTreeRebuild(filter, matched));
        QVERIFY(matched);
    } else {
        Window().cmdReloadTree_Click();
    }
    // The old tree leaves at once, not node by node.
    QCOMPARE(resets.size(), 1);
    QVERIFY(removed.size() <= 1);
    QCOMPARE(Window().Tree().Count(), filtered ? 3 : 7);
}

void tst_CatalogTree::laterNodesBesideAlbumsNotYetMade()
{
    CatalogTree& tree = Window().Tree();
    QTreeWidgetItem* beatles = tree.Root()->child(1);
    QTreeWidgetItem* zed = tree.Root()->child(2);
    // A key still held as a row is taken.
    QVERIFY(!tree.SetKey(zed, AlbumKey(mGold)));
    QCOMPARE(CatalogTree::Key(zed), ArtistKey(mZed));

    // An album added to an artist whose albums are rows comes after them.
    const int yellow = mCollection->AddAlbum(mBeatles, QStringLiteral("Yellow Submarine"), {}, QStringLiteral("YS1"));
    Window().AddAlbumNode(QStringLiteral("Yellow Submarine"), yellow, mBeatles);
    QCOMPARE(Children(beatles), (QStringList{QStringLiteral("Abbey Road"), QStringLiteral("Help!"),
                                             QStringLiteral("Yellow Submarine")}));
    QCOMPARE(CatalogTree::Tag(beatles->child(2)), QStringLiteral("tblAlbums YS1"));
    beatles->child(2)->setText(0, QStringLiteral("All Together Now"));
    QCOMPARE(CatalogTree::Text(Node(AlbumKey(yellow))), QStringLiteral("All Together Now"));

    // An artist removed with its albums still rows takes them along.
    QTreeWidgetItem* abba = tree.Root()->child(0);
    QCOMPARE(CatalogTree::Key(abba), ArtistKey(mAbba));
    tree.Remove(abba);
    QCOMPARE(tree.Count(), 6);
    QVERIFY(!Node(AlbumKey(mGold)));
    QVERIFY(tree.SetKey(zed, AlbumKey(mGold)));
    QVERIFY(tree.SetKey(zed, ArtistKey(mZed)));

    QStringList order;
    for (QTreeWidgetItem* node : tree.NodesInOrder())
        order.append(CatalogTree::Key(node));
    QCOMPARE(order, (QStringList{QString(), ArtistKey(mBeatles), AlbumKey(mAbbey), AlbumKey(mHelp), ArtistKey(mZed),
                                 AlbumKey(yellow)}));
}
