/*
 * Tests the main window's catalogue tree: how it is built from a collection, how clicks, keys and
 * commands change it, and what the view is told of each change. For each test and data row, init()
 * makes fakes, a small collection and then the window, which reads that collection as it loads;
 * cleanup() takes them down in reverse. Tests change rows by SQL, call the window's handlers and
 * look at the tree through CatalogNode handles, while the fake prompter collects the messages. The
 * tree starts with seven nodes: the root, three artists and three albums.
 */
#include "catalog/CatalogReads.h"
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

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
    // SQLite's dbstat table lists the pages of each b-tree. Leaf pages hold the entries, so losing
    // one makes a read fail partway through and not at its start.
    QVERIFY(!Exec(query,
        QStringLiteral("SELECT pageno FROM dbstat WHERE name=? AND pagetype='leaf' ORDER BY pageno"),
        { btree }));
    while (query.next())
        pages.append(query.value(0).toLongLong());
    // The finished query is replaced by an empty one before the collection is closed, so that it
    // no longer holds on to the connection.
    query = QSqlQuery();
    // With at least three leaves the middle one has sound pages on both sides. For three pages,
    // index 3 / 2 = 1 picks the second.
    QVERIFY2(pages.size() >= 3, qPrintable(btree));
    // Closing first makes the later reads come from the damaged file and not from pages the
    // connection still has in memory.
    CloseCollection(gDB);
    QFile file(collection.Path());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // SQLite counts pages from 1, so page 5 of a file with 4096-byte pages starts at 4 * 4096 =
    // 16384.
    QVERIFY(file.seek((pages.at(pages.size() / 2) - 1) * pageSize));
    QCOMPARE(file.write(QByteArray(pageSize, '\0')), pageSize);
    file.close();
    QVERIFY(!OpenCollection(collection.Path(), gDB));
}

} // namespace

// The helpers ask for the window, the tree and nodes anew on each call, because the window is
// replaced between tests and a rebuild replaces the nodes. Only handles that a test itself keeps
// can outlive their node, and several tests check exactly that.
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
    void longTitlesKeepTheirTexts();
    void textsBeyondAsciiKeepTheirPlaces_data();
    void textsBeyondAsciiKeepTheirPlaces();
    void textPoolPlaces_data();
    void textPoolPlaces();
    void textPoolStopsAtItsLastBlock();
    void textsPastThePoolAreRefused();
    void artistIdsFarApart();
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
    void everyAlbumIsANodeFromTheBuild_data();
    void everyAlbumIsANodeFromTheBuild();
    void rebuildsSwapTheTreeInOneReset_data();
    void rebuildsSwapTheTreeInOneReset();
    void laterNodesBesideTheBuildsAlbums();
    void everyCommandKeepsTheViewInStep();
    void indexesOfOtherModelsNameNothing();
    void removedNodesStayGone();

private:
    MainWindow& Window() { return MainWindow::Instance(); }
    // Gives a handle that tests false when no node has the key, so tests use it for absence as
    // well as for lookup.
    CatalogNode Node(const QString& key) { return Window().Tree().FindByKey(key); }
    // Making a node current is what sets off the window's click handling, such as loading tracks
    // and setting the picture key. No mouse event is needed.
    void Click(CatalogNode node) { Window().Tree().SetCurrent(node); }
    template <class T = QAction>
    T* Control(const QString& name) { return Child<T>(Window(), name); }
    QTreeView* View() { return Control<QTreeView>(QStringLiteral("tvwDB")); }

    // Holds the prompter, whose messages list records what the window reports and whose typed list
    // supplies the answers to its questions.
    std::unique_ptr<test::FakeSeams> mSeams;
    std::unique_ptr<test::TestCollection> mCollection;
    // Row ids of the base collection, set again by init() for each test; the keys of nodes are
    // made from them.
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
    // The fakes come before the window, so that a message raised while the window loads is already
    // caught by them.
    mSeams = std::make_unique<test::FakeSeams>();
    mCollection = std::make_unique<test::TestCollection>();
    mBeatles = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"), QStringLiteral("beatles"));
    mAbba = mCollection->AddArtist(QStringLiteral("ABBA"), QString(), QStringLiteral("abba"));
    mZed = mCollection->AddArtist(QStringLiteral("Zed"), QString(), QStringLiteral("zed"));
    // Help! is entered before Abbey Road, so a tree in title order cannot be mistaken for one in
    // the order of entry. It has no picture id, unlike the other two albums.
    mHelp = mCollection->AddAlbum(mBeatles, QStringLiteral("Help!"), {QStringLiteral("Help!")});
    mAbbey = mCollection->AddAlbum(mBeatles, QStringLiteral("Abbey Road"), {QStringLiteral("Come Together")},
                                   QStringLiteral("ABC123"));
    mGold = mCollection->AddAlbum(mAbba, QStringLiteral("Gold"), {}, QStringLiteral("GOLD1"));
    // Track numbers of one to four digits show both the padding of the node texts and that the
    // order is by number. With one track on each of the other two albums the collection has six.
    for (int track : {7, 42, 100, 1000})
        mCollection->Run(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title) VALUES (?, ?, ?)"),
                         {mGold, track, QStringLiteral("Song %1").arg(track)});
    // The main window reads the collection when it loads.
    Window();
}

void tst_CatalogTree::cleanup()
{
    // Takes back the limit that one test sets. Qt Test calls cleanup() after a failed test as
    // well, so the limit cannot leak into the next one.
    TextPool::SetBlockLimit(0);
    // The window goes first because it reads from the collection and reports through the fakes.
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

void tst_CatalogTree::nodeKeys()
{
    // The two blanks before "and" belong to the key; the same text with a single blank is refused
    // further down.
    QCOMPARE(TrackKey(7, 40), QStringLiteral("TrackID=7  and AlbumID=40"));
    // Numbers are padded with blanks to three places, so 7, 42 and 100 line up. A longer number
    // such as 1000 is kept whole, and a null title leaves the text empty after the colon and
    // blank.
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
    // An album whose artist is gone, or whose artist id is no whole number,
    // is not shown, and takes no one's place.
    for (const QVariant& artistId : {QVariant(mZed + 100), QVariant(mZed + 0.5), QVariant(QString::number(mZed) + "x")}) {
        const int orphan = mCollection->AddAlbum(mZed, QStringLiteral("Orphan"));
        mCollection->Run(QStringLiteral("UPDATE tblAlbums SET ArtistID=? WHERE AlbumID=?"), {artistId, orphan});
    }
    Window().cmdReloadTree_Click();

    CatalogNode root = Window().Tree().Root();
    QVERIFY(root);
    QCOMPARE(root.Text(), QStringLiteral(" Database=") + gDBPath);
    QCOMPARE(root.Tag(), gDBPath);
    QCOMPARE(root.Image(), QStringLiteral("harddisk"));
    // Positions count from 1 in the order of NodesInOrder, so the root has 1.
    QCOMPARE(root.Position(), 1);
    QVERIFY(root.IsExpanded());
    QCOMPARE(Window().Tree().Current(), root);
    QCOMPARE(Window().SelectedTag(), QStringLiteral("Database"));
    // The root is expanded, yet the button is disabled: it depends on expanded artists, and there
    // are none after a build.
    QVERIFY(!Control<QPushButton>(QStringLiteral("cmdCollapse"))->isEnabled());

    // The letter comes from the sort name and not from the name shown, so "The Beatles" stands
    // under B.
    QCOMPARE(Children(root), (QStringList{QStringLiteral("A:    ABBA"), QStringLiteral("B:    The Beatles"),
                                          QStringLiteral("Z:    Zed")}));
    CatalogNode beatles = Node(ArtistKey(mBeatles));
    QCOMPARE(beatles.Tag(), QStringLiteral("tblArtists"));
    QCOMPARE(beatles.Image(), QStringLiteral("artist"));
    QCOMPARE(Children(beatles), (QStringList{QStringLiteral("Abbey Road"), QStringLiteral("Help!")}));
    QCOMPARE(Node(AlbumKey(mAbbey)).Tag(), QStringLiteral("tblAlbums ABC123"));
    // An album without a picture id keeps the blank after the table name in its tag, with nothing
    // behind it.
    QCOMPARE(Node(AlbumKey(mHelp)).Tag(), QStringLiteral("tblAlbums "));
    QCOMPARE(Node(AlbumKey(mHelp)).Image(), QStringLiteral("CD"));
    QCOMPARE(Node(ArtistKey(mZed)).ChildCount(), 0);
    QCOMPARE(Node(AlbumKey(mGold)).ChildCount(), 0); // tracks wait for a click

    // Collection order: the root, then each artist followed by its albums.
    QStringList order;
    for (CatalogNode node : Window().Tree().NodesInOrder())
        order.append(node.Key());
    QCOMPARE(order, (QStringList{QString(), ArtistKey(mAbba), AlbumKey(mGold), ArtistKey(mBeatles),
                                 AlbumKey(mAbbey), AlbumKey(mHelp), ArtistKey(mZed)}));
}

void tst_CatalogTree::tracksLoadOnDemand()
{
    CatalogNode gold = Node(AlbumKey(mGold));
    // Gold's tracks are read at this first click, as a build stops at the albums.
    Click(gold);
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblAlbums GOLD1"));
    QCOMPARE(Window().PictureKey(), QStringLiteral("GOLD1"));
    QCOMPARE(Children(gold), (QStringList{QStringLiteral("  7: Song 7"), QStringLiteral(" 42: Song 42"),
                                          QStringLiteral("100: Song 100"), QStringLiteral("1000: Song 1000")}));
    CatalogNode seven = gold.Child(0);
    QCOMPARE(seven.Key(), TrackKey(7, mGold));
    QCOMPARE(seven.Tag(), QStringLiteral("tblTracks"));
    QCOMPARE(seven.Image(), QStringLiteral("song"));
    // Loaded once: another click adds nothing.
    Click(Window().Tree().Root());
    Click(gold);
    QCOMPARE(gold.ChildCount(), 4);
    Click(seven);
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblTracks"));
    QCOMPARE(Window().PictureKey(), QStringLiteral("GOLD1")); // a track click keeps the album's key
}

void tst_CatalogTree::keysChangeWithTheIndex()
{
    CatalogTree& tree = Window().Tree();
    CatalogNode gold = Node(AlbumKey(mGold));
    Click(gold);
    CatalogNode seven = Node(TrackKey(7, mGold));
    // SetKey answers whether the key was taken. A node keeps its identity under the new key, so
    // the handle held here stays good, and the old key finds nothing.
    QVERIFY(tree.SetKey(seven, TrackKey(8, mGold)));
    QCOMPARE(seven.Key(), TrackKey(8, mGold));
    QCOMPARE(Node(TrackKey(8, mGold)), seven);
    QVERIFY(!Node(TrackKey(7, mGold)));
    // A key another node has is refused, and both keep theirs.
    QVERIFY(!tree.SetKey(seven, TrackKey(42, mGold)));
    QCOMPARE(Node(TrackKey(42, mGold)), gold.Child(1));
    QCOMPARE(Node(TrackKey(8, mGold)), seven);

    // Straight after a full build, before the index is first made.
    Window().cmdReloadTree_Click();
    // The handle was made before the rebuild and now tests false, although Gold is in the new tree
    // under the same key. Nodes have to be looked up again after a rebuild.
    QVERIFY(!gold); // a node of the tree before names nothing, not a node of the new one
    CatalogNode abbey = Node(AlbumKey(mAbbey));
    QCOMPARE(abbey.Key(), AlbumKey(mAbbey));
    const int count = tree.Count();
    // The rename must reach a later lookup even if no lookup by key has been made in this tree
    // before, and it must not add a node, so the count is compared too.
    QVERIFY(tree.SetKey(abbey, AlbumKey(999)));
    QCOMPARE(Node(AlbumKey(999)), abbey);
    QVERIFY(!Node(AlbumKey(mAbbey)));
    QCOMPARE(tree.Count(), count);
    // Only a key in its exact form names a node.
    QVERIFY(!Node(QStringLiteral("ArtistID=0%1").arg(mBeatles)));
    QVERIFY(!Node(QStringLiteral("AlbumID=0%1").arg(mHelp)));
    QVERIFY(Node(AlbumKey(mHelp)));
}

void tst_CatalogTree::artistClicks()
{
    Click(Node(AlbumKey(mGold))); // the key an artist click may keep
    // The Beatles have two albums, so no cover can stand for the artist and the key of the last
    // album clicked stays.
    Click(Node(ArtistKey(mBeatles))); // two albums: none is taken
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblArtists"));
    QCOMPARE(Window().PictureKey(), QStringLiteral("GOLD1"));
    // Abbey Road changes the picture key to ABC123 first, so the GOLD1 seen next can only come
    // from the click on ABBA.
    Click(Node(AlbumKey(mAbbey)));
    Click(Node(ArtistKey(mAbba))); // one album: its picture key
    QCOMPARE(Window().PictureKey(), QStringLiteral("GOLD1"));

    // An artist added since the build loads its albums when clicked.
    Click(Window().Tree().Root());
    // Zed had no albums when the tree was built, so his node has no children, and clicking it
    // reads the table again.
    CatalogNode zed = Node(ArtistKey(mZed));
    mCollection->AddAlbum(mZed, QStringLiteral("Zed Live"));
    Click(zed);
    QCOMPARE(Children(zed), QStringList{QStringLiteral("Zed Live")});
    // The new album has no thumbnail file, so no cover may be left showing.
    QVERIFY(Control<QLabel>(QStringLiteral("imgAlbumCover"))->isHidden());
}

void tst_CatalogTree::nullNamesShowBlank()
{
    const int nameless = mCollection->AddArtist(QStringLiteral("x"), QString(), QStringLiteral("mmm"));
    // The names are set to NULL by SQL after the rows exist. The sort name "mmm" stays and still
    // supplies the letter M.
    mCollection->Run(QStringLiteral("UPDATE tblArtists SET Artist=NULL, The=NULL WHERE ArtistID=?"), {nameless});
    const int untitled = mCollection->AddAlbum(nameless, QStringLiteral("y"));
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Title=NULL WHERE AlbumID=?"), {untitled});
    Window().cmdReloadTree_Click();
    QCOMPARE(Node(ArtistKey(nameless)).Text(), QStringLiteral("M:    "));
    QCOMPARE(Node(AlbumKey(untitled)).Text(), QString());
    QVERIFY(Node(ArtistKey(mZed))); // the build went on past them
}

void tst_CatalogTree::longTitlesKeepTheirTexts()
{
    // Titles about and beyond the size of the blocks the texts are kept in,
    // one not in ASCII, with short texts after them.
    const QStringList titles { QString(40000, u'a'), QString(40000, u'b'), QStringLiteral("c"),
        QString(70000, u'\u00e9') };
    for (const QString& title : titles)
        mCollection->AddAlbum(mZed, title);
    // This artist sorts after Zed, so its texts are stored after the long ones and would show any
    // shift in their places.
    const int late = mCollection->AddArtist(QStringLiteral("Zz"), QString(), QStringLiteral("zz"));
    mCollection->AddAlbum(late, QStringLiteral("Last"));
    Window().cmdReloadTree_Click();
    QCOMPARE(Children(Node(ArtistKey(mZed))), titles);
    QCOMPARE(Node(ArtistKey(late)).Text(), QStringLiteral("Z:    Zz"));
    QCOMPARE(Children(Node(ArtistKey(late))), QStringList { QStringLiteral("Last") });
}

void tst_CatalogTree::textsBeyondAsciiKeepTheirPlaces_data()
{
    // Texts are copied as their UTF-8 bytes and, where those are not ASCII,
    // written again from UTF-16 in fewer places: each text keeps its own and
    // the next starts right after it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("the");
    QTest::addColumn<QString>("sortName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("titleUId");
    QTest::addColumn<QString>("shown");
    // "Björk" is 6 bytes in UTF-8 but 5 units in UTF-16, so room measured by bytes is one too
    // many.
    QTest::newRow("a name beyond ASCII") << QStringLiteral("Bj\u00f6rk") << QString() << QStringLiteral("bj\u00f6rk")
                                         << QStringLiteral("Homog\u00e9nic") << QStringLiteral("H1")
                                         << QStringLiteral("B:    Bj\u00f6rk");
    // The article's own wording is not shown: "É" makes the node say "The", as any article other
    // than none or a single blank does in these rows.
    QTest::newRow("an article beyond ASCII, all beyond") << QStringLiteral("Sigur R\u00f3s") << QStringLiteral("\u00c9")
                                                         << QStringLiteral("sigur r\u00f3s")
                                                         << QStringLiteral("\u00c1g\u00e6tis byrjun")
                                                         << QStringLiteral("\u00c1\u00c1")
                                                         << QStringLiteral("S:    The Sigur R\u00f3s");
    // The picture key takes 2 + 3 + 4 = 9 bytes in UTF-8 but 1 + 1 + 2 = 4 units in UTF-16, the
    // last character being a surrogate pair.
    QTest::newRow("a single blank article, a picture key beyond ASCII")
        << QStringLiteral("Mot\u00f6rhead") << QStringLiteral(" ") << QStringLiteral("motorhead")
        << QStringLiteral("Ace of Spades") << QStringLiteral("\u0100\u20ac\U0001F3B5") << QStringLiteral("M:    Mot\u00f6rhead");
    // Two blanks are not the single blank that counts as no article, so "The" appears.
    QTest::newRow("two blanks for an article, a pair beyond the first plane")
        << QStringLiteral("\U0001F3B5 Band") << QStringLiteral("  ") << QStringLiteral("band")
        << QStringLiteral("\U0001F3B5") << QString() << QStringLiteral("B:    The \U0001F3B5 Band");
}

void tst_CatalogTree::textsBeyondAsciiKeepTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, the);
    QFETCH(QString, sortName);
    QFETCH(QString, title);
    QFETCH(QString, titleUId);
    QFETCH(QString, shown);
    const int artist = mCollection->AddArtist(name, the, sortName);
    const int album = mCollection->AddAlbum(artist, title, {}, titleUId);
    // Sorts right after the album under test, so its text and tag are the first to suffer if the
    // space given back was counted wrongly.
    const int after = mCollection->AddAlbum(artist, QStringLiteral("zz after"), {}, QStringLiteral("AFTER"));
    Window().cmdReloadTree_Click();
    QCOMPARE(Node(ArtistKey(artist)).Text(), shown);
    QCOMPARE(Node(AlbumKey(album)).Text(), title);
    QCOMPARE(Node(AlbumKey(album)).Tag(), AlbumTagOf(titleUId));
    QCOMPARE(Node(AlbumKey(after)).Text(), QStringLiteral("zz after"));
    QCOMPARE(Node(AlbumKey(after)).Tag(), AlbumTagOf(QStringLiteral("AFTER")));
    // Nodes of the base collection stand before and after the new artist and must be unharmed as
    // well.
    QCOMPARE(Node(ArtistKey(mZed)).Text(), QStringLiteral("Z:    Zed"));
    QCOMPARE(Node(AlbumKey(mGold)).Tag(), AlbumTagOf(QStringLiteral("GOLD1")));
}

void tst_CatalogTree::textPoolPlaces_data()
{
    QTest::addColumn<QList<qsizetype>>("lengths");
    // The first block holds 8,192 characters, each later one 1,048,576; a
    // text after a full block, even an empty one, starts the next.
    QTest::newRow("an empty text after a full first block") << QList<qsizetype> { 8192, 0, 3 };
    // 8000 + 192 is exactly 8192, so the first block is full without any single text filling it.
    QTest::newRow("an empty text after a filling one") << QList<qsizetype> { 8000, 192, 0, 0 };
    QTest::newRow("an empty text after one longer than the first block") << QList<qsizetype> { 9000, 0, 1 };
    QTest::newRow("an empty text after a full large block") << QList<qsizetype> { 1, 1048576, 0, 2 };
    QTest::newRow("an empty text after one longer than a large block") << QList<qsizetype> { 1, 1048577, 0, 1 };
    // A text lies whole in one block. 5000 + 5000 passes 8,192, so the second text opens a large
    // block; 5000 + 1048000 passes 1,048,576 and opens another; 1048000 + 600 = 1048600 is 24 too
    // many and opens a third, which the last text joins.
    QTest::newRow("texts across blocks") << QList<qsizetype> { 5000, 5000, 0, 1048000, 600, 1 };
}

void tst_CatalogTree::textPoolPlaces()
{
    QFETCH(QList<qsizetype>, lengths);
    TextPool pool;
    QStringList texts;
    QList<PooledText> added;
    for (qsizetype length : lengths) {
        // Each text is made of a letter of its own, a for the first, b for the second, so a wrong
        // place shows in the content and not just in the length.
        texts.append(QString(length, QChar(char16_t(u'a' + texts.size()))));
        added.append(pool.Add(texts.last()));
    }
    // Reading starts after the last Add, so a later text that moved or overwrote an earlier one
    // would be noticed.
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(pool.View(added.at(i)).toString(), texts.at(i));
}

void tst_CatalogTree::textPoolStopsAtItsLastBlock()
{
    // Texts a block long, each in a block of its own and left unwritten but
    // for the first and the last: the pool's whole reach, 8 GiB, is taken
    // from the system as addresses only.
    TextPool pool;
    // Append hands out the room and leaves the writing to the caller. Writing one character at
    // each end is enough to tell the blocks apart.
    PooledText first, last;
    *pool.Append(TextPool::kBlockChars, first) = u'F';
    // The loop adds kMaxBlocks - 2 texts, which with the first and the last makes kMaxBlocks, the
    // most the pool can name.
    for (qsizetype block = 1; block < TextPool::kMaxBlocks - 1; ++block) {
        PooledText unwritten;
        pool.Append(TextPool::kBlockChars, unwritten);
    }
    *pool.Append(TextPool::kBlockChars, last) = u'L';
    QVERIFY(!pool.Full());
    QCOMPARE(pool.View(last).front(), QChar(u'L'));

    // A place cannot name one more block: the text is not kept as another's.
    const PooledText past = pool.Add(u"past");
    // The text that found no room can still be read back through Text(), while Full() turns true.
    // The first block is looked at again, since a block number that wrapped around would have
    // overwritten it.
    QCOMPARE(pool.Text(past), QStringLiteral("past"));
    QVERIFY(pool.Full());
    QCOMPARE(pool.View(first).front(), QChar(u'F'));
}

// A collection whose texts do not fit shows no tree and says why, and not
// that its file is damaged.
void tst_CatalogTree::textsPastThePoolAreRefused()
{
    // Two blocks: the first of 8,192 characters, a title longer than a large
    // block in the second, and no place for the title's picture key.
    TextPool::SetBlockLimit(2);
    mCollection->AddAlbum(mZed, QString(1100000, u'x'));
    Window().cmdReloadTree_Click();
    // Nothing is shown rather than the artists that did fit, so a partial tree cannot be taken for
    // the whole collection.
    QCOMPARE(Window().Tree().Root().ChildCount(), 0);
    // A large block of 1,048,576 UTF-16 characters takes 2 MiB, so two blocks give the 4 MiB named
    // in the message.
    const Message expected { QStringLiteral("LoadTree routine"),
        QStringLiteral("The artist names and album titles read take more than the 4 MiB of text the tree "
                       "holds.   (LoadTree routine)\r\n\r\nThe tree shows none of them. "
                       "Filter the records (Edit menu, \"Filter Records or Search...\") to show part of the "
                       "collection."),
        MsgIcon::Critical };
    QCOMPARE(mSeams->prompter.messages, QList<Message> { expected });

    // Where they fit, the same collection is shown whole.
    mSeams->prompter.messages.clear();
    // One block more leaves room for the picture key after the long title, so the same rows now
    // build without a message.
    TextPool::SetBlockLimit(3);
    Window().cmdReloadTree_Click();
    QCOMPARE(Window().Tree().Root().ChildCount(), 3);
    QCOMPARE(Children(Node(ArtistKey(mZed))), QStringList { QString(1100000, u'x') });
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_CatalogTree::artistIdsFarApart()
{
    // Ids far beyond the number of artists, one past 32 bits; an album of an
    // id between them that no artist has is not shown.
    const qint64 far = 5000000000;
    const int zedAlbum = mCollection->AddAlbum(mZed, QStringLiteral("Far"));
    const int orphan = mCollection->AddAlbum(mZed, QStringLiteral("Orphan"));
    // TestCollection hands out int ids, so the rows are added as usual and the large ids are put
    // in by SQL afterwards, in the artist and the album alike.
    mCollection->Run(QStringLiteral("UPDATE tblArtists SET ArtistID=? WHERE ArtistID=?"), { far, mZed });
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET ArtistID=? WHERE AlbumID=?"), { far, zedAlbum });
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET ArtistID=? WHERE AlbumID=?"), { far - 1, orphan });
    Window().cmdReloadTree_Click();
    QCOMPARE(Children(Node(ArtistKey(far))), QStringList { QStringLiteral("Far") });
    QCOMPARE(Children(Node(ArtistKey(mAbba))), QStringList { QStringLiteral("Gold") });
    QCOMPARE(Children(Window().Tree().Root()).size(), 3);
}

void tst_CatalogTree::thumbnailBySize_data()
{
    QTest::addColumn<int>("size"); // 0: no file
    QTest::addColumn<bool>("shown");
    QTest::newRow("no file") << 0 << false;
    // The limit is exclusive: a file one byte under 200,000 is shown, and one of exactly that size
    // is not.
    QTest::newRow("199999 bytes") << 199999 << true;
    QTest::newRow("200000 bytes") << 200000 << false;
}

void tst_CatalogTree::thumbnailBySize()
{
    QFETCH(int, size);
    QFETCH(bool, shown);
    if (size > 0) {
        // The thumbnail is the album's picture key followed by T, here GOLD1T.jpg.
        const QString path = QDir(gPicturesPath).filePath(QStringLiteral("GOLD1T.jpg"));
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "JPG"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        // Zero bytes after the end of the JPEG bring the file to the wanted size. The decoder
        // stops at the end of the picture, so the image still loads and its size alone decides.
        file.write(QByteArray(size - static_cast<int>(file.size()), '\0'));
        file.close();
        QCOMPARE(QFileInfo(path).size(), size);
    }
    Click(Node(AlbumKey(mGold)));
    QLabel* cover = Control<QLabel>(QStringLiteral("imgAlbumCover"));
    // The window is not shown in this test, so isVisible() is false even for a cover that is
    // switched on. isHidden() tells whether the label itself was hidden.
    QCOMPARE(cover->isVisible() || !cover->isHidden(), shown);
    Click(Window().Tree().Root());
    QVERIFY(cover->isHidden());
}

void tst_CatalogTree::addNodeMessages()
{
    const int other = mCollection->AddArtist(QStringLiteral("Other"));
    const int album = mCollection->AddAlbum(other, QStringLiteral("New"), {}, QStringLiteral("NEW1"));
    // Each failing call reports one message and leaves the tree as it was: first no node for the
    // artist, then a key already in use, then no node for album 999.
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
    // The call passes no picture key, yet the node's tag has it, so AddAlbumNode reads it from the
    // collection by the album's id.
    Window().AddAlbumNode(QStringLiteral("Arrival"), more, mAbba);
    QCOMPARE(Node(AlbumKey(more)).Tag(), QStringLiteral("tblAlbums ARR9"));
    Window().AddTrackNode(QStringLiteral("Money"), more, 3);
    QCOMPARE(Node(TrackKey(3, more)).Text(), QStringLiteral("  3: Money"));
    QCOMPARE(Node(TrackKey(3, more)).Parent(), Node(AlbumKey(more)));
}

void tst_CatalogTree::expandedArtistKeepsTitleOrder()
{
    CatalogNode abba = Node(ArtistKey(mAbba));
    // Expanding sorts the artist's albums and keeps them sorted, so Arrival, added next, goes
    // before Gold. An artist not yet expanded gets a new album at the end.
    abba.SetExpanded(true);
    QVERIFY(Control<QPushButton>(QStringLiteral("cmdCollapse"))->isEnabled());
    const int album = mCollection->AddAlbum(mAbba, QStringLiteral("Arrival"));
    Window().AddAlbumNode(QStringLiteral("Arrival"), album, mAbba);
    QCOMPARE(Children(abba), (QStringList{QStringLiteral("Arrival"), QStringLiteral("Gold")}));
    // The root is never sorted: a new artist stays last until the next rebuild.
    Window().cmdCollapse_Click();
    QVERIFY(!abba.IsExpanded());
    QVERIFY(!Control<QPushButton>(QStringLiteral("cmdCollapse"))->isEnabled());
}

void tst_CatalogTree::keyboardSelectionActsLikeClick()
{
    Window().show();
    // A key press goes to the widget with the focus, so the window must be on screen before the
    // key is sent.
    QVERIFY(QTest::qWaitForWindowExposed(&Window()));
    View()->setFocus();
    // The expanded root is current after loading, so one step down reaches ABBA, the first artist.
    // Its single album supplies the picture key, just as with a click.
    QTest::keyClick(View(), Qt::Key_Down);
    QCOMPARE(Window().Tree().Current(), Node(ArtistKey(mAbba)));
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblArtists"));
    QCOMPARE(Window().PictureKey(), QStringLiteral("GOLD1"));
}

void tst_CatalogTree::detailsOnRootShowsStatistics()
{
    // The root is current after loading, so the command has no artist or album to open and shows
    // the totals instead: 3 artists, 3 albums and 1 + 1 + 4 = 6 tracks.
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
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Genre='Pop' WHERE AlbumID=?"), { mGold });
    // Leaves the tree showing part of the collection under a filter. The reload has to drop both
    // the condition and the shortened list, so all three artists are back.
    QVERIFY(test::ShowGenre(Window(), QStringLiteral("Pop")));
    Window().cmdReloadTree_Click();
    QVERIFY(Window().Filter().where.isEmpty());
    QCOMPARE(Window().Tree().Root().ChildCount(), 3);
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
    CatalogNode gold = Node(AlbumKey(mGold));
    // Without this click Gold would have no children, and the track row could not take
    // gold.Child(0).
    Click(gold); // loads the tracks
    CatalogNode node = Window().Tree().Root();
    if (key == QLatin1String("artist"))
        node = Node(ArtistKey(mAbba));
    else if (key == QLatin1String("album"))
        node = gold;
    else if (key == QLatin1String("track"))
        node = gold.Child(0);
    Click(node);
    // The first call must leave the popup closed, so that the second one is what opens it and sets
    // the commands for the current node.
    Window().tvwDB_MouseUp(1); // only the right button opens the popup
    QMenu* popup = Control<QMenu>(QStringLiteral("mnuDataTreePopup"));
    QVERIFY(!popup->isVisible());
    Window().tvwDB_MouseUp(2);
    popup->hide();
    QVERIFY(Control(QStringLiteral("mnuPopupEdit"))->isEnabled());
    QVERIFY(Control(QStringLiteral("mnuPopupDelete"))->isEnabled());
    QCOMPARE(Control(QStringLiteral("mnuPopupDuplicateAlbum"))->isEnabled(), albumCommands);
    QCOMPARE(Control(QStringLiteral("mnuPopupMoveAlbum"))->isEnabled(), albumCommands);
    QCOMPARE(Control(QStringLiteral("mnuPopupCopyToClipboard"))->isEnabled(), albumCommands);
    // Playing and play lists come with the playback windows.
    QVERIFY(!Control(QStringLiteral("mnuPopupPlaySong"))->isEnabled());
}

void tst_CatalogTree::sortingKeepsTheSelection()
{
    CatalogNode beatles = Node(ArtistKey(mBeatles));
    CatalogNode help = Node(AlbumKey(mHelp));
    Window().SelectNode(help);
    const QString selected = Window().SelectedTag();
    // Sorting may reorder rows under the selection, yet no other node may become current and the
    // window's tag must not change.
    beatles.SetExpanded(true); // sorts its albums by title
    QCOMPARE(Window().Tree().Current(), help);
    QCOMPARE(Window().SelectedTag(), selected);
}

void tst_CatalogTree::failedReadIsReported_data()
{
    QTest::addColumn<QString>("routine");
    // The test tells the two kinds apart by the leading "DROP ": such a text is run as SQL, and
    // anything else is a b-tree name for DamageMiddlePage.
    QTest::addColumn<QString>("damage"); // a b-tree whose middle page is lost, or a dropped table
    QTest::addColumn<QString>("description");
    // SQLite's own wording when a page does not hold what its b-tree expects.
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
    // 1 + i % 40 runs over the 40 artists in turn, so 400 albums give each of them ten. For i = 39
    // it is 40, and for i = 40 it is 1 again.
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
    CatalogNode zedBefore = Node(ArtistKey(mZed));
    QVERIFY(zedBefore && zedBefore.ChildCount() == 0); // its albums are read when it is clicked
    // The track and artist cases need a sound tree that knows the new rows before the damage is
    // done. The LoadTree case skips this, since its own rebuild has to be the read that fails.
    if (routine != QLatin1String("LoadTree"))
        Window().cmdReloadTree_Click();
    if (damage.startsWith(QLatin1String("DROP ")))
        mCollection->Run(damage);
    else
        DamageMiddlePage(*mCollection, damage);
    // A failed check inside DamageMiddlePage ends that helper and not this test, so the failure
    // has to be asked for here before going on with an undamaged collection.
    if (QTest::currentTestFailed())
        return;

    if (routine == QLatin1String("LoadTree")) {
        Window().cmdReloadTree_Click();
        // Never part of the collection shown as if it were all of it.
        CatalogNode root = Window().Tree().Root(); // the rebuild made a new root
        QCOMPARE(root.ChildCount(), 0);
        QCOMPARE(Window().Tree().Current(), root);
        QVERIFY(!View()->isHidden());
    } else if (routine == QLatin1String("LoadTracks")) {
        CatalogNode album = Node(AlbumKey(big));
        Click(album);
        // Tracks read before the bad page are not kept, so the album looks unread and not complete
        // with part of its tracks.
        QCOMPARE(album.ChildCount(), 0);
    } else {
        // An artist added since the build has no album nodes until it is clicked.
        const int added = mCollection->AddArtist(QStringLiteral("Added"));
        // Added straight to the tree, with no album nodes. The click finds none and goes to the
        // table, which is gone.
        Window().Tree().Add(Window().Tree().Root(), ArtistKey(added), QStringLiteral("A:    Added"),
            QStringLiteral("tblArtists"), QStringLiteral("artist"));
        Click(Node(ArtistKey(added)));
        QCOMPARE(Node(ArtistKey(added)).ChildCount(), 0);
    }
    const QString text = description + QStringLiteral("   (") + routine
        + QStringLiteral(
            " routine)\r\n\r\nThe collection could not be read in full; its file may be damaged.  "
            "Restore your latest backup (File menu, \"Restore Backup File...\") to go on with a "
            "sound copy.");
    const Message expected { routine + QStringLiteral(" routine"), text, MsgIcon::Critical };
    // The whole list is compared, so a second message for the same failure would also fail the
    // test.
    QCOMPARE(mSeams->prompter.messages, QList<Message> { expected });
}

// Starts a QApplication, which the main window's widgets need. The slots defined below still
// belong to this program, as their class is declared above and they are compiled in the same unit.
QTEST_MAIN(tst_CatalogTree)
#include "tst_CatalogTree.moc"

void tst_CatalogTree::everyAlbumIsANodeFromTheBuild_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("expanded") << QStringLiteral("expanded");
    QTest::newRow("made current") << QStringLiteral("current");
    QTest::newRow("album found by key") << QStringLiteral("album key");
    QTest::newRow("artist found by key") << QStringLiteral("artist key");
    QTest::newRow("album find") << QStringLiteral("find");
}

void tst_CatalogTree::everyAlbumIsANodeFromTheBuild()
{
    QFETCH(QString, how);
    CatalogTree& tree = Window().Tree();
    // The artists follow their sort names, so child 0 is ABBA, 1 the Beatles and 2 Zed.
    CatalogNode beatles = tree.Root().Child(1);
    QCOMPARE(beatles.Key(), ArtistKey(mBeatles));
    // Straight after the build, before any expand, click or find, its albums
    // are there, whatever order the window's handlers run in.
    QCOMPARE(beatles.ChildCount(), 2);
    // The view asks hasChildren() to decide on the expand arrow, so the model has to answer for an
    // artist that has not been expanded yet.
    QVERIFY(View()->model()->hasChildren(tree.IndexOf(beatles)));
    QCOMPARE(tree.Count(), 7);

    if (how == QLatin1String("expanded")) {
        beatles.SetExpanded(true);
    } else if (how == QLatin1String("current")) {
        Click(beatles);
        QCOMPARE(Window().SelectedTag(), QStringLiteral("tblArtists"));
    } else if (how == QLatin1String("album key")) {
        QCOMPARE(Node(AlbumKey(mHelp)).Parent(), beatles);
    } else if (how == QLatin1String("artist key")) {
        QCOMPARE(Node(ArtistKey(mBeatles)), beatles);
    } else {
        // The fake prompter answers the search question with "help". The album "Help!" is found
        // although case and the mark differ, and its artist is expanded to bring it into view.
        mSeams->prompter.typed = { QStringLiteral("help") };
        Window().mnuFindAlbumGoTo_Click();
        QCOMPARE(Window().Tree().Current(), beatles.Child(1));
        QVERIFY(beatles.IsExpanded());
        // A find leaves the plain table name here, while the node's own tag has a blank after it.
        QCOMPARE(Window().SelectedTag(), QStringLiteral("tblAlbums"));
    }

    QCOMPARE(Children(beatles), (QStringList{QStringLiteral("Abbey Road"), QStringLiteral("Help!")}));
    QVERIFY(View()->model()->hasChildren(tree.IndexOf(beatles)));
    CatalogNode abbey = beatles.Child(0);
    QCOMPARE(abbey.Key(), AlbumKey(mAbbey));
    QCOMPARE(abbey.Tag(), QStringLiteral("tblAlbums ABC123"));
    QCOMPARE(abbey.Image(), QStringLiteral("CD"));
    QCOMPARE(beatles.Child(1).Key(), AlbumKey(mHelp));
    QCOMPARE(beatles.Child(1).Tag(), QStringLiteral("tblAlbums "));
    // Numbered as the build read them: right after their artist.
    QCOMPARE(abbey.Position(), beatles.Position() + 1);
    QCOMPARE(beatles.Child(1).Position(), beatles.Position() + 2);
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
    // A whole tree with expanded albums and tracks, as a user leaves it.
    Click(Node(AlbumKey(mGold)));
    Node(ArtistKey(mBeatles)).SetExpanded(true);
    QAbstractItemModel* model = View()->model();
    // The spies are made after the click that inserts Gold's tracks, so they record the rebuild
    // alone.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    if (filtered) {
        FilterQuery filter;
        // The condition is added to the query as it stands, hence the leading blank, and its
        // values are bound separately in the order of the question marks.
        filter.where = QStringLiteral(" Where tblAlbums.Title = ?");
        filter.values = {QStringLiteral("Help!")};
        bool matched = false;
        QVERIFY(!Window().FilteredTreeRebuild(filter, matched));
        QVERIFY(matched);
    } else {
        Window().cmdReloadTree_Click();
    }
    // The old tree leaves and the new one comes at once, not node by node
    // (a screen reader is told of each row inserted); a rebuild drops the old
    // tree before its read, a filter after.
    QCOMPARE(resets.size(), filtered ? 1 : 2);
    QCOMPARE(removed.size(), 0);
    QCOMPARE(inserted.size(), 0);
    // The filtered tree holds the root, the Beatles and Help!; without a filter all seven nodes
    // are back, while Gold's tracks wait for a click again.
    QCOMPARE(Window().Tree().Count(), filtered ? 3 : 7);
}

void tst_CatalogTree::laterNodesBesideTheBuildsAlbums()
{
    CatalogTree& tree = Window().Tree();
    CatalogNode beatles = tree.Root().Child(1);
    CatalogNode zed = tree.Root().Child(2);
    // A key of a build's album is taken.
    QVERIFY(!tree.SetKey(zed, AlbumKey(mGold)));
    QCOMPARE(zed.Key(), ArtistKey(mZed));

    // An album added to an artist comes after the albums the build read.
    const int yellow = mCollection->AddAlbum(mBeatles, QStringLiteral("Yellow Submarine"), {}, QStringLiteral("YS1"));
    Window().AddAlbumNode(QStringLiteral("Yellow Submarine"), yellow, mBeatles);
    QCOMPARE(Children(beatles), (QStringList{QStringLiteral("Abbey Road"), QStringLiteral("Help!"),
                                             QStringLiteral("Yellow Submarine")}));
    QCOMPARE(beatles.Child(2).Tag(), QStringLiteral("tblAlbums YS1"));
    // A new text does not move the node: it stays third, where Yellow Submarine was, although it
    // would now sort second.
    tree.SetText(beatles.Child(2), QStringLiteral("All Together Now"));
    QCOMPARE(Node(AlbumKey(yellow)).Text(), QStringLiteral("All Together Now"));

    // An artist removed takes its albums along.
    CatalogNode abba = tree.Root().Child(0);
    QCOMPARE(abba.Key(), ArtistKey(mAbba));
    tree.Remove(abba);
    QVERIFY(!abba);
    // Seven nodes and the added album make eight; ABBA and Gold leave six.
    QCOMPARE(tree.Count(), 6);
    QVERIFY(!Node(AlbumKey(mGold)));
    // Gold's key is free again once its node went with its artist. Zed takes it and gets his own
    // back, which shows that removal cleared the index too.
    QVERIFY(tree.SetKey(zed, AlbumKey(mGold)));
    QVERIFY(tree.SetKey(zed, ArtistKey(mZed)));

    QStringList order;
    for (CatalogNode node : tree.NodesInOrder())
        order.append(node.Key());
    // Yellow Submarine comes last although its artist stands second: a node added after the build
    // takes the next position, whoever its parent is.
    QCOMPARE(order, (QStringList{QString(), ArtistKey(mBeatles), AlbumKey(mAbbey), AlbumKey(mHelp), ArtistKey(mZed),
                                 AlbumKey(yellow)}));
}

void tst_CatalogTree::everyCommandKeepsTheViewInStep()
{
    // The view reads the tree only through the model: each change below must
    // be announced so the model's rows, parents and counts agree at every step.
    CatalogTree& tree = Window().Tree();
    QAbstractItemModel* model = View()->model();
    // The tester listens to the model's signals and checks rows, parents and counts at each one. A
    // wrong or absent announcement then fails the test at the step that caused it.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window()));
    // Reads a node as the view does, through its index: its own text, its parent's text and the
    // number of its children.
    const auto shown = [&](CatalogNode node) {
        const QModelIndex index = tree.IndexOf(node);
        return QStringList{index.data().toString(), index.parent().data().toString(),
                           QString::number(model->rowCount(index))};
    };

    CatalogNode beatles = Node(ArtistKey(mBeatles));
    beatles.SetExpanded(true);
    QCOMPARE(shown(beatles), (QStringList{beatles.Text(), tree.Root().Text(), QStringLiteral("2")}));
    Click(Node(AlbumKey(mGold)));
    QCOMPARE(shown(Node(AlbumKey(mGold))), (QStringList{QStringLiteral("Gold"), Node(ArtistKey(mAbba)).Text(),
                                                         QStringLiteral("4")}));

    // Added to a sorted artist, relabelled and sorted again, then removed.
    const int yellow = mCollection->AddAlbum(mBeatles, QStringLiteral("Yellow Submarine"));
    Window().AddAlbumNode(QStringLiteral("Yellow Submarine"), yellow, mBeatles);
    QCOMPARE(Children(beatles), (QStringList{QStringLiteral("Abbey Road"), QStringLiteral("Help!"),
                                             QStringLiteral("Yellow Submarine")}));
    tree.SetText(Node(AlbumKey(yellow)), QStringLiteral("All Together Now"));
    QCOMPARE(shown(Node(AlbumKey(yellow))).first(), QStringLiteral("All Together Now"));
    Click(Node(AlbumKey(yellow)));
    // After the relabelling the order was Abbey Road, Help!, All Together Now. Sorting moves the
    // current node from row 2 to row 1, and both the tree and the view must follow it there.
    tree.SetSorted(beatles);
    QCOMPARE(Children(beatles), (QStringList{QStringLiteral("Abbey Road"), QStringLiteral("All Together Now"),
                                             QStringLiteral("Help!")}));
    QCOMPARE(tree.Current(), Node(AlbumKey(yellow)));
    QCOMPARE(View()->currentIndex(), tree.IndexOf(Node(AlbumKey(yellow))));
    tree.Remove(Node(AlbumKey(yellow)));
    QCOMPARE(model->rowCount(tree.IndexOf(beatles)), 2);
    // The node just removed was the current one, so another node has to take its place.
    QVERIFY(tree.Current());

    // A filter and a re-sort swap the whole tree.
    bool matched = false;
    FilterQuery filter;
    filter.where = QStringLiteral(" Where tblAlbums.Title = ?");
    filter.values = {QStringLiteral("Help!")};
    QVERIFY(!Window().FilteredTreeRebuild(filter, matched));
    QVERIFY(matched);
    QCOMPARE(model->rowCount(tree.IndexOf(tree.Root())), 1);
    Window().cmdReloadTree_Click();
    QCOMPARE(model->rowCount(tree.IndexOf(tree.Root())), 3);
    QCOMPARE(tree.Current(), tree.Root());
}

void tst_CatalogTree::indexesOfOtherModelsNameNothing()
{
#ifndef QT_NO_DEBUG
    // QSKIP returns from the test, so the checks below run in builds with QT_NO_DEBUG defined.
    QSKIP("a debug build stops at the assertion instead");
#endif
    // An index the tree's model did not make, or made for a node since
    // removed or a tree since cleared, is a mistake of the caller: it names
    // nothing and is never read.
    CatalogTree& tree = Window().Tree();
    QAbstractItemModel* model = View()->model();
    // Asks the model each question a view could ask about such an index. A failed check returns
    // from the lambda and not from the test, so callers ask currentTestFailed() where it matters.
    const auto namesNothing = [&](const QModelIndex& index) {
        QVERIFY(!tree.NodeOf(index));
        QVERIFY(!model->data(index, Qt::DisplayRole).isValid());
        QVERIFY(!model->parent(index).isValid());
        QCOMPARE(model->rowCount(index), 0);
        QVERIFY(!model->hasChildren(index));
    };
    // A plain index outlives its node, even once the next node added has
    // taken its slot.
    const QModelIndex removed = tree.IndexOf(Node(AlbumKey(mGold)));
    tree.Remove(Node(AlbumKey(mGold)));
    const int arrival = mCollection->AddAlbum(mBeatles, QStringLiteral("Arrival"));
    Window().AddAlbumNode(QStringLiteral("Arrival"), arrival, mBeatles);
    QVERIFY(Node(AlbumKey(arrival)));
    namesNothing(removed);
    if (QTest::currentTestFailed())
        return;

    QStandardItemModel other;
    for (int row = 0; row < 3; ++row)
        other.appendRow(new QStandardItem(QStringLiteral("other")));
    // Row 2 exists in both models, since the root has three children, so the row and column alone
    // cannot give the foreign index away.
    const QModelIndex foreign = other.index(2, 0);
    const QModelIndex stale = tree.IndexOf(Node(AlbumKey(mHelp))); // a plain index outlives a reset
    QVERIFY(stale.isValid());
    // Clearing drops the whole tree at once, unlike the single removal above, so stale stands for
    // an index whose tree is gone.
    tree.Clear();
    for (const QModelIndex& index : { foreign, stale })
        namesNothing(index);
}

void tst_CatalogTree::removedNodesStayGone()
{
    CatalogTree& tree = Window().Tree();
    CatalogNode beatles = Node(ArtistKey(mBeatles));
    CatalogNode abbey = Node(AlbumKey(mAbbey));
    CatalogNode help = Node(AlbumKey(mHelp));
    tree.Remove(abbey);
    QVERIFY(!abbey);
    // Help! moves up to row 0, and its handle, taken before the removal, still names it.
    QCOMPARE(beatles.Child(0), help);
    QCOMPARE(tree.IndexOf(help).row(), 0);

    // The node added next takes the room the removed one left, and is only itself.
    const int arrival = mCollection->AddAlbum(mAbba, QStringLiteral("Arrival"), {}, QStringLiteral("ARR9"));
    Window().AddAlbumNode(QStringLiteral("Arrival"), arrival, mAbba);
    CatalogNode added = Node(AlbumKey(arrival));
    QVERIFY(added);
    // The old handle is asked again now that its slot is in use. It must not come to life as
    // Arrival, nor compare equal to it.
    QVERIFY(!abbey);
    QVERIFY(!(abbey == added));
    QVERIFY(!Node(AlbumKey(mAbbey)));
    QCOMPARE(added.Text(), QStringLiteral("Arrival"));
    QCOMPARE(added.Tag(), QStringLiteral("tblAlbums ARR9"));
    QCOMPARE(added.Parent(), Node(ArtistKey(mAbba)));
    // ABBA was not expanded, so its albums are not kept sorted and Arrival goes after Gold.
    QCOMPARE(Children(Node(ArtistKey(mAbba))), (QStringList{QStringLiteral("Gold"), QStringLiteral("Arrival")}));
    QCOMPARE(Children(beatles), QStringList{QStringLiteral("Help!")});
    // One node was removed and one added, so the count is back at seven.
    QCOMPARE(tree.Count(), 7);
}
