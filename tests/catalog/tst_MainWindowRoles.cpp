/*
 * Exercises the tree interface that the main window gives to other windows, and checks the calls
 * against the window's own CatalogTree or through the interface's reading calls. Nodes are
 * addressed by key, and an empty key stands for the root, which can be read and added under but
 * not selected, relabelled or removed. The fixture stores ABBA with the albums Gold, which has two
 * tracks, and Arrival, which has none; the window is first asked for in the test itself, after
 * those rows are written. Tables name nodes by words, which Key() turns into keys when the test
 * runs.
 */
#include "catalog/MainWindow.h"
#include "common/MainWindowRoles.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

namespace {

// Fetched through the instance on each call, so no reference is held across cleanup, which unloads
// the window.
ICatalogTree& TreeRole()
{
    return MainWindow::Instance().Roles().tree;
}

} // namespace

// The other windows' way into the tree, as the main window hands it to them:
// node keys in, the same nodes as the main window's own commands make.
class tst_MainWindowRoles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selectedKeyIsTheSelectedNodes();
    void addNode_data();
    void addNode();
    void relabelNode_data();
    void relabelNode();
    void rootIsReadAndAddedUnderButNeverChanged();
    void reloadTracksMakesTheAlbumsTrackNodesAgain();
    void selectedNodeComesIntoView_data();
    void selectedNodeComesIntoView();

private:
    // The same tree through the window's own accessor, used for the tags, images and counts that
    // the tests compare.
    static CatalogTree& Tree() { return MainWindow::Instance().Tree(); }
    // The key of a node named in a table; "root" and "" have none.
    QString Key(const QString& node) const;

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    // Database IDs, set by init. Qt Test runs a data function before init, so the tables cannot
    // hold keys built from these and use names instead.
    int mAbba = 0, mGold = 0, mArrival = 0;
};

void tst_MainWindowRoles::initTestCase()
{
    test::UseTestEnvironment();
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_MainWindowRoles::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mAbba = mCollection->AddArtist(QStringLiteral("ABBA"));
    mGold = mCollection->AddAlbum(mAbba, QStringLiteral("Gold"),
        { QStringLiteral("Dancing Queen"), QStringLiteral("Waterloo") }, QStringLiteral("GOLD1"));
    mArrival = mCollection->AddAlbum(mAbba, QStringLiteral("Arrival"));
}

void tst_MainWindowRoles::cleanup()
{
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

QString tst_MainWindowRoles::Key(const QString& node) const
{
    // The IDs 900 and 901 belong to no row of the fixture, and Gold has tracks 1 and 2, so track 3
    // is free. A name that is not listed, such as "root" or "", yields the hash's default, an
    // empty string, which the tests pass on as the root or as "no key".
    const QHash<QString, QString> keys = {
        { QStringLiteral("abba"), ArtistKey(mAbba) },
        { QStringLiteral("gold"), AlbumKey(mGold) },
        { QStringLiteral("arrival"), AlbumKey(mArrival) },
        { QStringLiteral("new artist"), ArtistKey(900) },
        { QStringLiteral("missing artist"), ArtistKey(901) },
        { QStringLiteral("new album"), AlbumKey(900) },
        { QStringLiteral("missing album"), AlbumKey(901) },
        { QStringLiteral("new track"), TrackKey(3, mGold) },
    };
    return keys.value(node);
}

void tst_MainWindowRoles::selectedKeyIsTheSelectedNodes()
{
    QVERIFY(TreeRole().IsLoaded());
    QVERIFY(TreeRole().SelectNode(AlbumKey(mGold), ICatalogTree::Reveal::No));
    QCOMPARE(TreeRole().SelectedKey(), AlbumKey(mGold));
}

void tst_MainWindowRoles::addNode_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("pictureKey");
    QTest::addColumn<QString>("tag"); // empty: refused
    QTest::addColumn<QString>("image");

    // The picture key becomes the second part of an album's tag: "P9" gives "tblAlbums P9", and
    // without one the space stays at the end. Artists and tracks carry the bare table name.
    QTest::newRow("artist under the root") << "root" << "new artist" << "" << "tblArtists" << "artist";
    QTest::newRow("album with its picture key") << "abba" << "new album" << "P9" << "tblAlbums P9" << "CD";
    QTest::newRow("album without one") << "abba" << "new album" << "" << "tblAlbums " << "CD";
    QTest::newRow("track") << "gold" << "new track" << "" << "tblTracks" << "song";
    QTest::newRow("no such parent") << "missing artist" << "new album" << "" << "" << "";
    QTest::newRow("key already there") << "abba" << "arrival" << "" << "" << "";
    // "root" has no key, so this row passes an empty key for the new node, which must be refused.
    QTest::newRow("no key") << "abba" << "root" << "" << "" << "";
}

void tst_MainWindowRoles::addNode()
{
    QFETCH(QString, parent);
    QFETCH(QString, node);
    QFETCH(QString, pictureKey);
    QFETCH(QString, tag);
    QFETCH(QString, image);
    const QString key = Key(node);
    // Counted ahead of the call, so that a refused add can be shown to leave the number of nodes
    // as it was.
    const int before = Tree().Count();

    QCOMPARE(TreeRole().AddNode(Key(parent), key, QStringLiteral("New"), pictureKey), !tag.isEmpty());

    if (tag.isEmpty()) {
        QCOMPARE(Tree().Count(), before);
        return;
    }
    const CatalogNode added = Tree().FindByKey(key);
    QVERIFY(added);
    QCOMPARE(added.Tag(), tag);
    QCOMPARE(added.Image(), image);
    // For the artist under the root both sides are empty, as ParentKey reports the root by an
    // empty key.
    QCOMPARE(TreeRole().ParentKey(key), Key(parent));
    QCOMPARE(TreeRole().NodeText(key), QStringLiteral("New"));
}

void tst_MainWindowRoles::relabelNode_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("newKey"); // a node of the table, or "" for none
    QTest::addColumn<bool>("changed");

    QTest::newRow("text only") << "gold" << "" << true;
    QTest::newRow("text and a free key") << "gold" << "new album" << true;
    QTest::newRow("another node's key") << "gold" << "arrival" << false;
    QTest::newRow("no such node") << "missing album" << "" << false;
}

void tst_MainWindowRoles::relabelNode()
{
    QFETCH(QString, node);
    QFETCH(QString, newKey);
    QFETCH(bool, changed);
    const QString key = Key(node);
    // The key the node should answer to afterwards. Gold relabelled with "new album" moves to
    // AlbumKey(900); with no new key, or after a refusal, it stays at its old one.
    const QString keyAfter = changed && !newKey.isEmpty() ? Key(newKey) : key;
    // For a missing node this is whatever NodeText gives for an unknown key, and the refused call
    // must leave that answer unchanged.
    const QString textBefore = TreeRole().NodeText(key);

    QCOMPARE(TreeRole().RelabelNode(key, QStringLiteral("Relabelled"), Key(newKey)), changed);

    QCOMPARE(TreeRole().NodeText(keyAfter), changed ? QStringLiteral("Relabelled") : textBefore);
    // The old key is gone after a move to a free key, and still there after a change of text alone
    // or a refused key. The missing album had no node to begin with, so it is excluded by name.
    QCOMPARE(TreeRole().HasNode(key), keyAfter == key && node != "missing album");
    // The refused key belongs to Arrival, which must keep its own text.
    if (newKey == "arrival")
        QCOMPARE(TreeRole().NodeText(Key(newKey)), QStringLiteral("Arrival"));
}

void tst_MainWindowRoles::rootIsReadAndAddedUnderButNeverChanged()
{
    const QString rootText = TreeRole().NodeText(QString());
    QVERIFY(rootText.startsWith(QStringLiteral(" Database=")));
    QCOMPARE(TreeRole().FirstChildKey(QString()), ArtistKey(mAbba));
    QCOMPARE(TreeRole().ParentKey(ArtistKey(mAbba)), QString());

    QVERIFY(!TreeRole().SelectNode(QString(), ICatalogTree::Reveal::No));
    QVERIFY(!TreeRole().RelabelNode(QString(), QStringLiteral("x"), QString()));
    // No result is looked at here; the unchanged root text on the next line shows that the call
    // did nothing.
    TreeRole().RemoveNode(QString());
    QCOMPARE(TreeRole().NodeText(QString()), rootText);
    // HasNode says no to the empty key although NodeText can read the root by it.
    QVERIFY(!TreeRole().HasNode(QString()));

    // An artist added under a sorted root goes to its place in text order.
    TreeRole().SortChildren(QString());
    QVERIFY(TreeRole().AddNode(QString(), ArtistKey(900), QStringLiteral("A  AAA"), QString()));
    // ABBA was the first child above. The artist added last takes that place, which plain
    // appending would not give.
    QCOMPARE(TreeRole().FirstChildKey(QString()), ArtistKey(900));
}

void tst_MainWindowRoles::reloadTracksMakesTheAlbumsTrackNodesAgain()
{
    QVERIFY(!TreeRole().ReloadTracks(AlbumKey(999)));
    QVERIFY(TreeRole().ReloadTracks(AlbumKey(mGold)));
    QCOMPARE(TreeRole().FirstChildKey(AlbumKey(mGold)), TrackKey(1, mGold));

    // A track node dropped and one relabelled: both come back as stored, once.
    TreeRole().RemoveNode(TrackKey(1, mGold));
    QVERIFY(TreeRole().RelabelNode(TrackKey(2, mGold), QStringLiteral("stale"), QString()));
    QVERIFY(TreeRole().SelectNode(TrackKey(2, mGold), ICatalogTree::Reveal::No));
    QVERIFY(TreeRole().ReloadTracks(AlbumKey(mGold)));

    // The selected track node is made anew by the reload, so the selection passes to its album.
    QCOMPARE(TreeRole().SelectedKey(), AlbumKey(mGold));
    // Two children, the number stored, rule out a leftover node beside the reloaded ones.
    QCOMPARE(Tree().FindByKey(AlbumKey(mGold)).ChildCount(), 2);
    QCOMPARE(TreeRole().NodeText(TrackKey(1, mGold)), TrackNodeText(1, QStringLiteral("Dancing Queen")));
    QCOMPARE(TreeRole().NodeText(TrackKey(2, mGold)), TrackNodeText(2, QStringLiteral("Waterloo")));
}

void tst_MainWindowRoles::selectedNodeComesIntoView_data()
{
    // The string picks a branch in the test. "reload tracks" is handled by the final else, so a
    // further command needs a branch of its own there.
    QTest::addColumn<QString>("command");
    QTest::newRow("artist re-sorted after its sort key was saved") << "re-sort";
    QTest::newRow("artist selected by a save") << "select";
    QTest::newRow("album whose tracks were rearranged") << "reload tracks";
}

void tst_MainWindowRoles::selectedNodeComesIntoView()
{
    QFETCH(QString, command);
    // Many more artists than the tree shows at once, the selection near the top.
    QList<int> artists;
    mCollection->Run(QStringLiteral("BEGIN")); // one write to the disk, not one per row
    // Three digits with leading zeros, as in "Band 007", make text order the same as number order,
    // so a higher index lies further down the tree.
    for (int i = 0; i < 300; ++i)
        artists.append(mCollection->AddArtist(QStringLiteral("Band %1").arg(i, 3, 10, QLatin1Char('0'))));
    const int far
        = mCollection->AddAlbum(artists.at(250), QStringLiteral("Far Away"), { QStringLiteral("One") });
    mCollection->Run(QStringLiteral("COMMIT"));
    // The window is first asked for here, after the commit, so the added rows are in place before
    // it exists.
    QWidget& window = MainWindow::Instance();
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTreeView* view = Child<QTreeView>(window, QStringLiteral("tvwDB"));
    QVERIFY(TreeRole().SelectNode(ArtistKey(artists.at(2)), ICatalogTree::Reveal::No));

    if (command == QLatin1String("re-sort")) {
        // As the details window saves a new sort key "zz last" and closes.
        QVERIFY(TreeRole().RelabelNode(ArtistKey(artists.at(2)), QStringLiteral("Z:    zz last"), QString()));
        QVERIFY(TreeRole().SelectNode(ArtistKey(artists.at(2)), ICatalogTree::Reveal::No));
        // Sorting moves the selected artist from near the top to the last place. The selection was
        // made before the move, so the view has to follow the node.
        TreeRole().SortChildren(QString());
        QCOMPARE(
            Tree().Root().Child(Tree().Root().ChildCount() - 1), Tree().FindByKey(ArtistKey(artists.at(2))));
    } else if (command == QLatin1String("select")) {
        QVERIFY(TreeRole().SelectNode(ArtistKey(artists.at(280)), ICatalogTree::Reveal::No));
    } else {
        // Reloading selects the album, as the reload test shows. This one sits under artist 250,
        // far below the starting selection.
        QVERIFY(TreeRole().ReloadTracks(AlbumKey(far)));
    }
    QApplication::processEvents();
    // An index under a collapsed parent has an empty rectangle, hence the isEmpty() test below.
    // Both rectangles are in viewport coordinates, and the row must lie inside from its top pixel
    // to its bottom one.
    const QRect shown = view->visualRect(view->currentIndex());
    const QRect viewport = view->viewport()->rect();
    QVERIFY2(!shown.isEmpty() && shown.top() >= viewport.top() && shown.bottom() <= viewport.bottom(),
        qPrintable(QStringLiteral("row at %1..%2, view %3..%4")
                       .arg(shown.top())
                       .arg(shown.bottom())
                       .arg(viewport.top())
                       .arg(viewport.bottom())));
}

QTEST_MAIN(tst_MainWindowRoles)
#include "tst_MainWindowRoles.moc"
