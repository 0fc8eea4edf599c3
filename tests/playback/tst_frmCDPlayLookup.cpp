/*
 * Exercises the CD player's online lookup, and the saving of a looked-up disc to the catalogue,
 * against a fake drive, a fake lookup service and a recording prompter. Fresh fakes and a fresh
 * collection are set up before each test or data row. A test scripts the service's answer, opens a
 * player through OpenPlayer(), drives its buttons, then checks widgets, recorded messages,
 * database rows and frmCDPlay::sRun. That static state outlives a player, so it is reset between
 * tests; the last two tests close a player while one of its own calls is still running.
 */
#include "catalog/CatalogTree.h"
#include "catalog/MainWindow.h"
#include "lookup/DiscInfo.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/NestedWait.h"
#include "playback/PlayTracks.h"
#include "playback/PlayerDiscLookup.h"
#include "playback/frmCDPlay.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace alv;
using alv::test::FakeCddbControl;
using alv::test::FakeCdDevice;
using alv::test::FakeSeams;
using alv::test::TestCollection;

namespace {

// Twelve tracks of 3:18 and more.
const QList<qint32> kTocNumbers { 150, 15000, 30000, 45000, 60000, 75000, 90000, 105000, 120000, 135000,
    150000, 165000, 180000 };

// Two titles fewer than the drive's twelve tracks, so a match also shows what happens to rows the
// service has no title for.
ICddbDisc TenTitles()
{
    ICddbDisc disc;
    disc.Artist = QStringLiteral("Lantern Choir");
    disc.Title = QStringLiteral("Night Songs");
    disc.ArtistNameInfo.Text = disc.Artist;
    disc.NumTracks = 10;
    for (int i = 1; i <= 10; ++i) {
        ICddbTrack track;
        track.Title = QStringLiteral("Song %1").arg(i);
        disc.Tracks.append(track);
    }
    return disc;
}

} // namespace

class tst_frmCDPlayLookup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void lookupShowsTitlesAndOffersAdd();
    void lookupWithoutDiscKeepsPlaceholders_data();
    void lookupWithoutDiscKeepsPlaceholders();
    void addSavesOnce_data();
    void addSavesOnce();
    void playerClosedDuringItsLookupLeavesTheNextOneItsDisc();
    void playerClosedUnderDiscAddedRebuildsTheTree();

private:
    frmCDPlay& OpenPlayer();
    QStringList GridTitles() const;
    QStringList Texts() const;

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeCddbControl> mCddb;
};

void tst_frmCDPlayLookup::init()
{
    // QTest calls this before each data row too, so addSavesOnce starts all three of its rows with
    // a new collection.
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mCddb = std::make_unique<FakeCddbControl>();
    frmCDPlay::SetDeviceFactory([] {
        auto* device = new FakeCdDevice;
        device->disc = FakeCdDevice::AudioDisc(kTocNumbers);
        return device;
    });
    // A disc left here by an earlier test would look like a finished lookup to the next player.
    frmCDPlay::sRun.disc.reset();
    frmCDPlay::sRun.discAdded = false;
}

void tst_frmCDPlayLookup::cleanup()
{
    frmCDPlay::sRun.discAdded = false; // no tree rebuild on the way out
    // The windows go while the fakes still exist, because closing them may still reach the seams,
    // the collection or the service.
    frmCDPlay::UnloadInstance();
    MainWindow::UnloadInstance();
    frmCDPlay::SetDeviceFactory({});
    mCddb.reset();
    mCollection.reset();
    mSeams.reset();
    // A failed QCOMPARE returns from its test at once, so a wait cursor could otherwise carry over
    // into the next test.
    Hourglass::SetNormal();
}

// Asks for the main window's instance, so a test that wants it closed must unload it after this
// call.
frmCDPlay& tst_frmCDPlayLookup::OpenPlayer()
{
    frmCDPlay& player = frmCDPlay::Open(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive);
    player.GetAlbum();
    return player;
}

// Reads column 2 in row order from the player for the same tree and drive as OpenPlayer() uses.
QStringList tst_frmCDPlayLookup::GridTitles() const
{
    const PlayTracksSource& source
        = *frmCDPlay::Instance(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive).DataTracks;
    QStringList titles;
    for (int row = 0; row < source.rowCount(); ++row)
        titles.append(source.index(row, 2).data().toString());
    return titles;
}

QStringList tst_frmCDPlayLookup::Texts() const
{
    QStringList texts;
    for (const Message& message : mSeams->prompter.messages)
        texts.append(message.text);
    return texts;
}

void tst_frmCDPlayLookup::lookupShowsTitlesAndOffersAdd()
{
    mCddb->lookupResult = kCddbExact;
    mCddb->matches = { TenTitles() };
    frmCDPlay& player = OpenPlayer();
    // isHidden() reports an explicit hide, so the check holds even if the player's window itself
    // is not on screen.
    QVERIFY(!player.cmdLookupCD->isHidden());

    player.cmdLookupCD->click();

    QCOMPARE(mCddb->calls.filter(QStringLiteral("LookupMediaByToc")).size(), 1);
    QCOMPARE(player.txtAlbumArtist->text(), QStringLiteral("Lantern Choir"));
    QCOMPARE(player.txtAlbum->text(), QStringLiteral("Night Songs"));
    const QStringList titles = GridTitles();
    QCOMPARE(titles.size(), 12);
    QCOMPARE(titles.first(), QStringLiteral("Song 1"));
    // Index 9 is the tenth row: the last service title, then tracks 11 and 12 keeping their
    // placeholders.
    QCOMPARE(titles.mid(9), (QStringList { "Song 10", "Track 11", "Track 12" }));
    QVERIFY(player.cmdLookupCD->isHidden());
    QVERIFY(!player.cmdAddCD->isHidden());
    QVERIFY(!Hourglass::IsBusy());
    QVERIFY(Texts().isEmpty());
}

void tst_frmCDPlayLookup::lookupWithoutDiscKeepsPlaceholders_data()
{
    QTest::addColumn<MsgResult>("submit");
    QTest::addColumn<bool>("refused");
    QTest::newRow("submission declined") << MsgResult::No << false;
    QTest::newRow("submission refused") << MsgResult::Yes << true;
}

void tst_frmCDPlayLookup::lookupWithoutDiscKeepsPlaceholders()
{
    QFETCH(MsgResult, submit);
    QFETCH(bool, refused);
    mCddb->lookupResult = kCddbNoMatch;
    // The single scripted answer is for the offer to submit the unknown disc.
    mSeams->prompter.answers = { submit };
    mCddb->discInfoResult = kCddbSubmitRequested;
    if (refused)
        mCddb->submitError = Error { kCddbErrServer, QStringLiteral("Submission refused") };
    frmCDPlay& player = OpenPlayer();

    player.cmdLookupCD_Click();

    QCOMPARE(GridTitles().first(), QStringLiteral("Track 1"));
    QVERIFY(!player.cmdLookupCD->isHidden());
    QVERIFY(player.cmdAddCD->isHidden());
    QVERIFY(!frmCDPlay::sRun.disc);
    QVERIFY(!Texts().contains(QStringLiteral("Disc was submitted.")));
    // Declining leaves just the offer; accepting adds the refusal's error, making two.
    QCOMPARE(mSeams->prompter.messages.size(), refused ? 2 : 1);
}

void tst_frmCDPlayLookup::addSavesOnce_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<bool>("saveFails");
    QTest::newRow("main window open") << true << false;
    QTest::newRow("main window closed") << false << false;
    QTest::newRow("save fails") << true << true;
}

void tst_frmCDPlayLookup::addSavesOnce()
{
    QFETCH(bool, mainWindow);
    QFETCH(bool, saveFails);
    mCddb->lookupResult = kCddbExact;
    mCddb->matches = { TenTitles() };
    // A TOC unlike the drive's, so the later comparison with discTOC cannot pass on a leftover
    // value.
    if (mainWindow)
        MainWindow::Instance().SetTOC(QStringLiteral("150 900"), QString());
    // The trigger aborts the insert inside SQLite, so the save fails in the database itself and
    // leaves no album row.
    if (saveFails)
        mCollection->Run(QStringLiteral("CREATE TRIGGER NoAlbums BEFORE INSERT ON tblAlbums "
                                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    frmCDPlay& player = OpenPlayer();
    if (!mainWindow) // closed under the player, which has no owner and outlives it
        MainWindow::UnloadInstance();
    player.cmdLookupCD_Click();

    player.cmdAddCD->click();

    // The album is searched by at most the first 253 characters of the TOC; a shorter TOC is used
    // whole.
    const QString tocKey = frmCDPlay::sRun.discTOC.left(253);
    const int albums
        = mCollection->Value(QStringLiteral("SELECT count(*) FROM tblAlbums WHERE TOC = ?"), { tocKey })
              .toInt();
    QCOMPARE(albums, saveFails ? 0 : 1);
    QCOMPARE(Texts().contains(QStringLiteral("Disc added.")), !saveFails);
    QCOMPARE(mSeams->prompter.messages.size(), 1); // "Disc added." or the save's own error
    QCOMPARE(player.cmdAddCD->isHidden(), !saveFails);
    QCOMPARE(frmCDPlay::sRun.discAdded, !saveFails);
    QCOMPARE(frmCDPlay::sRun.disc.has_value(), saveFails); // kept for another try
    QCOMPARE(MainWindow::InstanceLoaded(), mainWindow); // a closed main window is not loaded for it
    if (mainWindow) {
        // Expected after a failed save as well, so the main window's TOC does not depend on the
        // album being stored.
        QCOMPARE(MainWindow::Instance().TOC(), frmCDPlay::sRun.discTOC);
        // The collection starts without albums, so the first one saved gets ID 1. Its node must be
        // in the tree while discAdded is still set, before the player closes.
        QCOMPARE(
            static_cast<bool>(MainWindow::Instance().Tree().FindByKey(QStringLiteral("AlbumID=1"))), !saveFails);
    }
}

// Closed while the service answers its lookup, a player leaves what players
// share to the one opened meanwhile: that one's disc is added.
void tst_frmCDPlayLookup::playerClosedDuringItsLookupLeavesTheNextOneItsDisc()
{
    mCddb->lookupResult = kCddbExact;
    mCddb->matches = { TenTitles() };
    // QPointer turns null when its player is deleted, which here can happen inside that player's
    // own click.
    const QPointer<frmCDPlay> first(&OpenPlayer());
    QPointer<frmCDPlay> second;
    mCddb->onLookup = [&](const QString&) {
        // The second player's lookup enters this same callback. Since second is assigned before
        // its click, that call returns here instead of closing and opening players again.
        if (second)
            return;
        // The first player's request waits: its Close, Play CD again, and the
        // new player's own lookup run meanwhile.
        const NestedWait wait;
        first->cmdClose->click();
        // Runs pending deletions now, so the first player is gone before OpenPlayer() asks for the
        // next.
        test::ProcessDeletes();
        second = &OpenPlayer();
        second->cmdLookupCD->click();
    };
    // Returns after the whole nested sequence: first closed, second opened and its lookup
    // answered, then the first lookup's remainder.
    first->cmdLookupCD->click();
    QVERIFY(second && second != first);
    QCOMPARE(second->txtAlbum->text(), QStringLiteral("Night Songs"));

    // Had the first lookup's late return cleared or replaced the shared disc, this add would have
    // nothing, or the wrong thing, to save.
    second->cmdAddCD->click();
    QCOMPARE(Texts(), QStringList { QStringLiteral("Disc added.") });
    // Counts without a TOC filter, so a stray album from the first player would show as well.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 1);
}

// A player closed under "Disc added." rebuilds the main window's tree as it
// goes, and leaves no rebuild to the next player.
void tst_frmCDPlayLookup::playerClosedUnderDiscAddedRebuildsTheTree()
{
    mCddb->lookupResult = kCddbExact;
    mCddb->matches = { TenTitles() };
    frmCDPlay& player = OpenPlayer();
    player.cmdLookupCD->click();
    // Set after the lookup, so it answers the add's message. The close runs while cmdAddCD's click
    // is still on the stack.
    mSeams->prompter.onMessage = [&](const Message&) {
        const NestedWait box;
        player.cmdClose->click();
    };
    player.cmdAddCD->click();
    // From here on the player may be deleted, so the checks read the prompter and the static
    // state, not the player.
    QCOMPARE(Texts(), QStringList { QStringLiteral("Disc added.") });
    // The close found the disc added, and took its rebuild with it.
    QVERIFY(!frmCDPlay::sRun.discAdded);
}

// The class is declared in a .cpp file, so its moc output has to be included here for the slots to
// be found and linked.
QTEST_MAIN(tst_frmCDPlayLookup)
#include "tst_frmCDPlayLookup.moc"
