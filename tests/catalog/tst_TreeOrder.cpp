// The catalog tree and the Reports window's album list list artists and
// albums in the order the reports list them: accented letters and ligatures
// beside their plain letters, marks before digits, digits before letters;
// and the letter bar finds them there.
#include "catalog/Filter.h"
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPage.h"
#include "reports/ReportSources.h"
#include "reports/frmReportSelection.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

namespace {

// Sort keys in the order expected; a null QVariant is a Null key.
QVariantList KeysInOrder()
{
    return { QVariant(), QStringLiteral(""), QStringLiteral("_under"), QStringLiteral("!bang"),
        QStringLiteral("\"little\" bob"), QStringLiteral("(paren"), QStringLiteral("10cc"),
        QStringLiteral("2pac"), QStringLiteral("9 lives"), QStringLiteral("abba"), QStringLiteral("adams"),
        QStringLiteral("\u00e6on"), QStringLiteral("afro"), QStringLiteral("\u00e9b\u00e8ne"),
        QStringLiteral("\u00c9dith piaf"), QStringLiteral("eels"), QStringLiteral("elan"),
        QStringLiteral("\u00e9lan"), QStringLiteral("\u00c9milie simon"), QStringLiteral("nada"),
        QStringLiteral("\u00f1andu"), QStringLiteral("nirvana"), QStringLiteral("oasis"),
        QStringLiteral("\u00f3lafur arnalds"), QStringLiteral("Opeth"), QStringLiteral("zappa"),
        QStringLiteral("zo\u00eb keating") };
}

QString Show(const QVariantList& keys)
{
    QStringList shown;
    for (const QVariant& key : keys)
        shown.append(
            key.isNull() ? QStringLiteral("(Null)") : QLatin1Char('"') + key.toString() + QLatin1Char('"'));
    return shown.join(QLatin1String(", "));
}

} // namespace

class tst_TreeOrder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsInTheReportsOrder_data();
    void listsInTheReportsOrder();
    void reportListsTheArtistsAlike();
    void letterFindsWhatSortsUnderIt_data();
    void letterFindsWhatSortsUnderIt();

private:
    MainWindow& Window() { return MainWindow::Instance(); }
    CatalogTree& Tree() { return Window().Tree(); }
    // The keys behind a node's children: artists by their sort key, the
    // albums of the album holder by their title.
    QVariantList KeysOf(CatalogNode parent) const;

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    QHash<QString, QVariant> mKeyOfNode; // node key: sort key or title
    QHash<qint64, QVariant> mArtistKeyOf; // AlbumID: its artist's sort key
    QList<int> mAlbums; // the album holder's albums, in the order stored
    int mHolder = 0; // the artist holding an album for every key
};

void tst_TreeOrder::initTestCase()
{
    test::UseTestEnvironment();
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
    SetReportDefinitionPath(test::DataPath(QStringLiteral("AlvReports.xml")));
}

void tst_TreeOrder::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mKeyOfNode.clear();
    mArtistKeyOf.clear();
    mAlbums.clear();
    const QVariantList keys = KeysInOrder();
    const qsizetype count = keys.size();
    mCollection->Run(QStringLiteral("BEGIN")); // one write to the disk, not one per row
    mHolder = mCollection->AddArtist(QStringLiteral("Various"), QString(), QStringLiteral("zzz various"));
    // Stored out of order, so the order read owes nothing to the ids.
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype k = (i * 7) % count;
        const QVariant key = keys.at(k);
        const int artist = mCollection->AddArtist(QStringLiteral("n%1").arg(k, 2, 10, QLatin1Char('0')));
        mCollection->Run(
            QStringLiteral("UPDATE tblArtists SET SortName=? WHERE ArtistID=?"), { key, artist });
        mArtistKeyOf.insert(mCollection->AddAlbum(artist, QStringLiteral("Album")), key);
        mKeyOfNode.insert(ArtistKey(artist), key);
        const int album = mCollection->AddAlbum(mHolder, key.toString());
        mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Title=? WHERE AlbumID=?"), { key, album });
        mKeyOfNode.insert(AlbumKey(album), key);
        mAlbums.append(album);
    }
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Genre='Rock'"));
    mCollection->Run(QStringLiteral("COMMIT"));
}

void tst_TreeOrder::cleanup()
{
    frmReportSelection::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

QVariantList tst_TreeOrder::KeysOf(CatalogNode parent) const
{
    QVariantList keys;
    for (int row = 0; row < parent.ChildCount(); ++row) {
        const QString key = parent.Child(row).Key();
        if (key != ArtistKey(mHolder))
            keys.append(mKeyOfNode.value(key, QStringLiteral("?") + key));
    }
    return keys;
}

void tst_TreeOrder::listsInTheReportsOrder_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("artists of the whole tree") << "artists";
    QTest::newRow("artists of a filtered tree") << "filtered artists";
    QTest::newRow("albums of an artist") << "albums";
    QTest::newRow("albums of a filtered artist, expanded") << "filtered albums";
    QTest::newRow("albums added one by one to an expanded artist") << "added albums";
    QTest::newRow("artists of the Reports window's album list") << "listed artists";
    QTest::newRow("albums of an artist in the Reports window's album list") << "listed albums";
}

void tst_TreeOrder::listsInTheReportsOrder()
{
    QFETCH(QString, list);
    if (list.startsWith(QLatin1String("listed"))) {
        // One album for each artist, and the holder's albums together.
        QVariantList artists, albums;
        QList<qsizetype> holderRows;
        const QList<qint64> ids = frmReportSelection::Instance().AlbumIDs();
        for (qsizetype row = 0; row < ids.size(); ++row) {
            if (mArtistKeyOf.contains(ids.at(row))) {
                artists.append(mArtistKeyOf.value(ids.at(row)));
            } else {
                albums.append(mKeyOfNode.value(AlbumKey(ids.at(row)), QStringLiteral("?")));
                holderRows.append(row);
            }
        }
        QCOMPARE(holderRows.size(), mAlbums.size());
        QCOMPARE(holderRows.last() - holderRows.first() + 1, holderRows.size());
        const QVariantList shown = list.endsWith(QLatin1String("albums")) ? albums : artists;
        QVERIFY2(shown == KeysInOrder(), qPrintable(Show(shown)));
        return;
    }
    if (list.startsWith(QLatin1String("filtered"))) {
        FilterQuery filter;
        filter.where = QStringLiteral(" Where tblAlbums.Genre = ?");
        filter.values = { QStringLiteral("Rock") };
        bool matched = false;
        QVERIFY(!Window().FilteredTreeRebuild(filter, matched));
        QVERIFY(matched);
    }
    CatalogNode root = Tree().Root();
    CatalogNode holder = Tree().FindByKey(ArtistKey(mHolder));
    QVERIFY(holder);
    if (list == QLatin1String("added albums")) {
        // An artist expanded keeps albums added later in their place; they
        // come in the order they were stored (the Null title before the empty one).
        holder.SetExpanded(true);
        while (holder.ChildCount() > 0)
            Tree().Remove(holder.Child(0));
        for (int album : std::as_const(mAlbums))
            Window().AddAlbumNode(mKeyOfNode.value(AlbumKey(album)).toString(), album, mHolder);
    } else if (list.endsWith(QLatin1String("albums"))) {
        holder.SetExpanded(true);
    }
    const QVariantList shown = KeysOf(list.endsWith(QLatin1String("albums")) ? holder : root);
    QVERIFY2(shown == KeysInOrder(), qPrintable(Show(shown)));
}

void tst_TreeOrder::reportListsTheArtistsAlike()
{
    // The artist list report over the same collection: its artist headings in
    // the order printed.
    const std::optional<ReportSource> source = ReportRecordSource(QStringLiteral("Artist/Album List"), {});
    QVERIFY(source);
    PreparedReport prepared;
    QVERIFY(!PrepareReport(
        gDB, QStringLiteral("Artist/Album List"), *source, QStringLiteral("T"), QString(), prepared));
    ReportPages pages;
    QVERIFY(!LayoutReport(prepared, PaperSetup(), pages));
    const QRegularExpression artistName(QStringLiteral("^n(\\d\\d)$"));
    const QVariantList keys = KeysInOrder();
    QVariantList printed;
    for (const auto& page : std::as_const(pages))
        for (const ReportOp& op : page->ops)
            if (const QRegularExpressionMatch match = artistName.match(page->Text(op)); match.hasMatch())
                printed.append(keys.at(match.captured(1).toInt()));
    QVERIFY2(printed == keys, qPrintable(Show(printed)));
    QCOMPARE(KeysOf(Tree().Root()), printed);
}

void tst_TreeOrder::letterFindsWhatSortsUnderIt_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<bool>("typed"); // typed into the tree, else clicked on the letter bar
    QTest::addColumn<QVariantList>("found"); // the artists found one after another, from the root
    const QVariantList e { QStringLiteral("\u00e9b\u00e8ne"), QStringLiteral("\u00c9dith piaf"),
        QStringLiteral("eels"), QStringLiteral("elan"), QStringLiteral("\u00e9lan"),
        QStringLiteral("\u00c9milie simon") };
    const QVariantList a { QStringLiteral("abba"), QStringLiteral("adams"), QStringLiteral("\u00e6on"),
        QStringLiteral("afro") };
    QTest::newRow("E on the letter bar") << QChar(u'E') << false << e;
    QTest::newRow("E typed") << QChar(u'E') << true << e;
    QTest::newRow("A on the letter bar") << QChar(u'A') << false << a;
    QTest::newRow("A typed") << QChar(u'A') << true << a;
}

void tst_TreeOrder::letterFindsWhatSortsUnderIt()
{
    QFETCH(QChar, letter);
    QFETCH(bool, typed);
    QFETCH(QVariantList, found);
    Window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window()));
    QVariantList seen;
    for (qsizetype i = 0; i <= found.size(); ++i) { // one more: back to the first
        if (typed) {
            QTreeView* view = Child<QTreeView>(Window(), QStringLiteral("tvwDB"));
            view->setFocus();
            QTest::keyClick(view, letter.toLower().toLatin1());
        } else {
            Window().Alphabet_Click(letter.unicode() - u'A');
        }
        seen.append(mKeyOfNode.value(Tree().Current().Key(), QStringLiteral("?")));
    }
    QVERIFY2(seen == found + QVariantList { found.first() }, qPrintable(Show(seen)));
}

QTEST_MAIN(tst_TreeOrder)
#include "tst_TreeOrder.moc"
