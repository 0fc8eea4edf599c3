/*
 * Runs the disc lookup of the data tree window against a fake CD device and a fake CDDB control.
 * One test calls the lookup directly and checks the nodes it adds to the tree; the other triggers
 * two menu commands and checks the dialogs, prompts and submission that follow. The results and
 * answers of the fakes are set before a command starts, since it needs them while it runs.
 */
#include "app/Procedures.h"
#include "app/frmWait.h"
#include "app/globals.h"
#include "catalog/CatalogTree.h"
#include "catalog/frmDataTree.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QTest>
#include <QTreeWidget>

using namespace alv;
using namespace alv::test;

namespace {

// Has to match the disc that init puts in the fake device, because the menu test expects mTOC to
// equal it once that disc has been read.
const QString kToc = kSampleToc;

ICddbDisc LanternDisc()
{
    return SampleDisc();
}

} // namespace

class tst_frmDataTreeLookup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lookupAddsNodesToTheTree();
    void editMenuCommandsRunOnTheWindowsDrive();

private:
    frmDataTree& Window() { return frmDataTree::Instance(); }

    std::unique_ptr<test::FakeSeams> mSeams;
    std::unique_ptr<test::TestCollection> mCollection;
    std::unique_ptr<test::FakeCddbControl> mCddb;
    std::unique_ptr<test::FakeCdDevice> mDevice;
};

void tst_frmDataTreeLookup::initTestCase()
{
    test::UseTestEnvironment();
    // A fixed width keeps the blanks after a letter prefix, as in the expected text of the artist
    // node, independent of the fonts installed.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_frmDataTreeLookup::init()
{
    mSeams = std::make_unique<test::FakeSeams>();
    mCollection = std::make_unique<test::TestCollection>();
    mCddb = std::make_unique<test::FakeCddbControl>();
    mDevice = std::make_unique<test::FakeCdDevice>();
    mDevice->disc = test::FakeCdDevice::AudioDisc({ 150, 13650, 27263, 45263 });
    // Takes the first artist number, so the artist added by a lookup gets ArtistID=2.
    mCollection->AddArtist(QStringLiteral("Abba"));
    Window().MMControl1 = mDevice.get();
}

// The window holds a plain pointer to the device, so it is unloaded before mDevice is reset.
void tst_frmDataTreeLookup::cleanup()
{
    frmDataTree::UnloadInstance();
    frmWait::UnloadInstance();
    mDevice.reset();
    mCddb.reset();
    mCollection.reset();
    mSeams.reset();
}

void tst_frmDataTreeLookup::lookupAddsNodesToTheTree()
{
    mCddb->lookupResult = kCddbExact;
    mCddb->matches = { LanternDisc() };
    Window().mTOC = kToc;
    QCOMPARE(Window().GetDiscInfoCDDB(0), 0);

    CatalogTree& tree = Window().Tree();
    QTreeWidgetItem* artist = tree.FindByKey(QStringLiteral("ArtistID=2"));
    QVERIFY(artist);
    QCOMPARE(artist->parent(), tree.Root());
    QCOMPARE(tree.Root()->child(tree.Root()->childCount() - 1), artist); // last under the root
    // The article is skipped for the letter, so The Lantern Choir is filed under L, after Abba.
    QCOMPARE(artist->text(0), QStringLiteral("L:    The Lantern Choir"));
    QCOMPARE(CatalogTree::Tag(artist), QStringLiteral("tblArtists"));
    QCOMPARE(CatalogTree::Image(artist), QStringLiteral("artist"));
    QTreeWidgetItem* album = tree.FindByKey(QStringLiteral("AlbumID=1"));
    QVERIFY(album);
    QCOMPARE(album->parent(), artist);
    // The picture key is final when the node is added.
    QCOMPARE(CatalogTree::Tag(album), QStringLiteral("tblAlbums M1"));
    QCOMPARE(Children(album),
        (QStringList { QStringLiteral("  1: Opening"), QStringLiteral("  2: Lanterns"),
            QStringLiteral("  3: Closing") }));
    QVERIFY(tree.FindByKey(QStringLiteral("TrackID=3  and AlbumID=1")));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_frmDataTreeLookup::editMenuCommandsRunOnTheWindowsDrive()
{
    QVERIFY(Window().mnuEditDiscInfo->isEnabled());
    QVERIFY(Window().mnuEditSubmitDisc->isEnabled());

    // Get Disc Info: the exact match is shown in the control's dialog, the wait window is gone after the
    // lookup.
    mCddb->lookupResult = kCddbExact;
    mCddb->matches = { LanternDisc() };
    mSeams->prompter.answers = { MsgResult::Yes };
    Window().mnuEditDiscInfo->trigger();
    QCOMPARE(mSeams->prompter.messages.first().title, QStringLiteral("Instructions for Looking-up a disc:"));
    QCOMPARE(Window().mTOC, kToc);
    QCOMPARE(mDevice->openedFiles.size(), 1);
    QCOMPARE(mCddb->shownModes, QList<int> { kCddbDialogView });
    QVERIFY(!frmWait::IsLoaded());

    // Submit Disc: the wait window stays up while the user edits the disc.
    bool waitShown = false;
    // The flag is set from inside the editing step, while the wait window should still be up, and
    // starts out false so that the test also fails if that step is never reached.
    mCddb->editDisc
        = [&waitShown](ICddbDisc&) { waitShown = frmWait::IsLoaded() && frmWait::Instance().isVisible(); };
    mCddb->discInfoResult = kCddbSubmitRequested;
    mSeams->prompter.answers = { MsgResult::Yes };
    Window().mnuEditSubmitDisc->trigger();
    QVERIFY(waitShown);
    QVERIFY(!frmWait::IsLoaded());
    QCOMPARE(mCddb->submitted.size(), 1);
    QCOMPARE(mSeams->prompter.messages.last().text, QStringLiteral("Disc was submitted."));
    // Neither command added an album; the collection had none at the start.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 0);
}

QTEST_MAIN(tst_frmDataTreeLookup)
#include "tst_frmDataTreeLookup.moc"
