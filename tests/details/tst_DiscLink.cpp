/*
 * Drives the details window and the main window over a test collection, with fakes for the message
 * boxes, the clipboard, CDDB and, in nearly every test, the drive. A test stores an album, opens
 * the window on it, queues answers, presses a button or key, then compares the boxes shown, the
 * stored columns and the window's fields. Albums must be stored before the window opens, because
 * it is opened through the album's tree node. Disc positions are in frames, 75 to the second; the
 * last number is the disc's end, so neighbours' differences give track lengths.
 */
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "common/Options.h"
#include "details/DetailsMessages.h"
#include "details/DiscLink.h"
#include "details/frmDetails.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "platform/ui/Hourglass.h"
#include "playback/frmCDPlay.h"
#include "shared/DiscImageMessages.h"
#include "shared/NodeKeys.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdImage.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

namespace {

const QString kLinkTip = QStringLiteral("Insert the CD containing this album, then press this button.  This "
                                        "lets the CD player display song titles "
                                        "for this disc.");
const QString kUnlinkTip = QStringLiteral(
    "Pressing this button means the CD Player will no longer display track titles for this album.");

// Gives the form in which the album row stores a disc: { 150, 18000, 36000 } becomes "150 18000
// 36000", with single blanks and none at the ends.
QString TocText(const QList<qint32>& numbers)
{
    QStringList parts;
    for (qint32 number : numbers)
        parts.append(QString::number(number));
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The Album page's disc link, its Ctrl keys and the Music Browser page.
class tst_DiscLink : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once but init and cleanup around each data row, so no row sees
    // the fakes, collection or windows of the row before.
    void initTestCase();
    void init();
    void cleanup();

    void messages_data();
    void messages();

    void link_data();
    void link();
    void countQuestionAnsweredNo_data();
    void countQuestionAnsweredNo();
    void linkingIsNoEditOfThePage();
    void alreadyLinked_data();
    void alreadyLinked();
    void driveNotReady_data();
    void driveNotReady();
    void databaseFailureWritesNothing();
    void linksTheDiscImageInTheDrive();
    void refusedDiscImageSaysWhy_data();
    void refusedDiscImageSaysWhy();
    void linkLeavesThePlayersDiscLength();
    void unlinkByButtonKeepsMediaId();

    void ctrlU_data();
    void ctrlU();
    void ctrlT_data();
    void ctrlT();
    void ctrlD();
    void keysThatDoNothing_data();
    void keysThatDoNothing();
    void enterInABoxDoesNotLink();

    void browserRegistration_data();
    void browserRegistration();
    void browserWithoutMediaId_data();
    void browserWithoutMediaId();
    void browserLookupFails();
    void browserNotOpened_data();
    void browserNotOpened();
    void musicBrowserPageShowsWhole();

private:
    // Main() is evaluated first, so the main window exists before the details window that works
    // with its roles.
    frmDetails& W() { return frmDetails::Instance(Main().Roles()); }
    MainWindow& Main() { return MainWindow::Instance(); }
    // An album whose tracks are inserted in the order of `trackIds`, each 3:00.
    int MakeAlbum(const QList<int>& trackIds);
    // Opens the window on the album's page as the main window's command would.
    void Open(int albumId, DetailsMode mode = DetailsMode::View);
    void ShowTab(const QString& caption);
    QStringList Durations(int albumId);
    QVariant Stored(int albumId, const QString& column);
    void SetStored(int albumId, const QString& assignments, const QVariantList& values);

    // Created in this order by init and released in the opposite order by cleanup, after the
    // windows that use them are gone.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeCdDevice> mDevice;
    std::unique_ptr<FakeCddbControl> mCddb;
    // Not owned. It points to mDevice unless a test puts its own local drive here; such a test
    // must unload the main window before it returns, since the window was given a reference to
    // that drive.
    ICdDevice* mDrive = nullptr; // the main window's drive
    int mArtist = 0;
};

void tst_DiscLink::initTestCase()
{
    UseTestEnvironment();
    // Each text measures the same, so nothing that uses this measure depends on the fonts of the
    // machine.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_DiscLink::init()
{
    // The default locale belongs to the whole process, and ctrlD reads it through QLocale(), so it
    // is set anew for each row.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mDevice = std::make_unique<FakeCdDevice>();
    mCddb = std::make_unique<FakeCddbControl>();
    mArtist = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    // A global that the disc image tests set to a file path. It is cleared before and after each
    // test so that the path does not reach the next one.
    gCDDrive.clear();
    // Also replaces the pointer to a local drive that an image test may have left here.
    mDrive = mDevice.get();
}

// The windows go first, player and details before the main window whose roles they use. Only then
// are the fakes released, because the main window still refers to the drive until it is unloaded.
void tst_DiscLink::cleanup()
{
    frmCDPlay::sRun.discAdded = false; // no tree rebuild on the way out
    frmCDPlay::UnloadInstance();
    frmCDPlay::SetDeviceFactory({});
    frmDetails::UnloadInstance();
    MainWindow::UnloadInstance();
    gCDDrive.clear();
    mCddb.reset();
    mDevice.reset();
    mCollection.reset();
    mSeams.reset();
}

// The order of trackIds is the order of insertion, not of the numbers: { 3, 1, 2 } adds track 3
// first. That lets a test tell TrackID order from row order.
int tst_DiscLink::MakeAlbum(const QList<int>& trackIds)
{
    const int album = mCollection->AddAlbum(mArtist, QStringLiteral("Help!"));
    for (int trackId : trackIds)
        mCollection->Run(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title, ArtistID, Duration) "
                                        "VALUES (?, ?, ?, ?, '3:00')"),
            { album, trackId, QStringLiteral("Track %1").arg(trackId), mArtist });
    // The album row is made to agree with its tracks: three tracks give NumTracks 3 and a total of
    // "9:00".
    SetStored(album, QStringLiteral("NumTracks = ?, Total_Playing_Time = ?"),
        { int(trackIds.size()), QStringLiteral("%1:00").arg(3 * trackIds.size()) });
    return album;
}

// Selects the album in the tree and hands the node's tag to the details window as its request,
// then lets it draw. A failed check in here returns only from this helper, so the caller's next
// lines still run, with the test already marked as failed.
void tst_DiscLink::Open(int albumId, DetailsMode mode)
{
    // The main window is made here, so its tree holds the rows made so far.
    Main().UseCdDevice(*mDrive);
    // A test may open the window twice; the main window is shown and waited for only the first
    // time.
    if (!Main().isVisible()) {
        Main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
    }
    // The tree finds only albums it has loaded, so MakeAlbum must come before the first Open of a
    // test.
    CatalogNode node = Main().Tree().FindByKey(AlbumKey(albumId));
    QVERIFY(node);
    Main().SelectNode(node);
    DetailsRequest request;
    request.mode = mode;
    request.detailsTable = node.Tag();
    // The request is set before show(), so the window has its album when it appears.
    W().mRequest = request;
    W().resize(640, 461);
    W().show();
    QCoreApplication::processEvents();
    // The second round handles events that were queued while the first one ran.
    QCoreApplication::processEvents();
    QVERIFY(W().frameAlbum->isVisible());
    // Drops boxes shown while opening, so that tests compare just those caused by their own
    // actions.
    mSeams->prompter.messages.clear();
}

// Finds the page by its caption, as the pages' positions are no concern of the tests. An unknown
// caption leaves the current page in place, and the comparison after the loop then fails.
void tst_DiscLink::ShowTab(const QString& caption)
{
    for (int i = 0; i < W().TabStrip->count(); ++i)
        if (W().TabStrip->tabText(i) == caption)
            W().TabStrip->setCurrentIndex(i);
    QCOMPARE(W().TabStrip->tabText(W().TabStrip->currentIndex()), caption);
    QCoreApplication::processEvents();
}

// Sorted by TrackID, so the expected lists do not depend on the order of insertion. A query that
// fails gives an empty list, which matches none of the expected ones.
QStringList tst_DiscLink::Durations(int albumId)
{
    QStringList durations;
    QSqlQuery query(gDB);
    query.prepare(QStringLiteral("SELECT Duration FROM tblTracks WHERE AlbumID = ? ORDER BY TrackID"));
    query.addBindValue(albumId);
    query.exec();
    while (query.next())
        durations.append(query.value(0).toString());
    return durations;
}

// The column is put into the SQL as text because a name cannot be bound; the album id is bound.
QVariant tst_DiscLink::Stored(int albumId, const QString& column)
{
    return mCollection->Value(
        QStringLiteral("SELECT %1 FROM tblAlbums WHERE AlbumID = ?").arg(column), { albumId });
}

// The values fill the question marks of the assignments in order and the album id the last one, in
// the WHERE part. With { toc, toc } and album 7 the bound list is toc, toc, 7.
void tst_DiscLink::SetStored(int albumId, const QString& assignments, const QVariantList& values)
{
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET %1 WHERE AlbumID = ?").arg(assignments),
        QVariantList(values) << albumId);
}

// ---- Link ----------------------------------------------------------------------------

void tst_DiscLink::link_data()
{
    QTest::addColumn<QList<qint32>>("disc");
    QTest::addColumn<QList<int>>("trackIds"); // in the order the rows were added
    QTest::addColumn<bool>("countAsked");
    QTest::addColumn<QStringList>("durations"); // in TrackID order, after linking
    QTest::addColumn<QString>("total");

    // Track 1 runs 18000 - 150 = 17850 frames, or 238 seconds, and track 2 18000 frames, or 240
    // seconds. The third row has no disc track and keeps its 3:00, which still counts in the
    // total: 3:58 + 4:00 + 3:00 = 10:58.
    QTest::newRow("two disc tracks on three rows, in TrackID order")
        << QList<qint32> { 150, 18000, 36000 } << QList<int> { 3, 1, 2 } << true
        << QStringList { "3:58", "4:00", "3:00" } << "10:58";
    // Three disc tracks meet two rows. The third length is dropped, no row is added, and the total
    // covers the two rows only.
    QTest::newRow("more disc tracks than rows")
        << QList<qint32> { 150, 18000, 36000, 54000 } << QList<int> { 1, 2 } << true
        << QStringList { "3:58", "4:00" } << "7:58";
    // 4550 / 75 is 60.67 seconds, which rounds up to 1:01; cutting off the fraction would give
    // 1:00.
    QTest::newRow("4550 frames") << QList<qint32> { 150, 4700 } << QList<int> { 1 } << false
                                 << QStringList { "1:01" } << "1:01";
    // This row and the next lie on either side of the half second: 9037 / 75 is 120.49 and gives
    // 2:00, 9038 / 75 is 120.51 and gives 2:01.
    QTest::newRow("9037 frames") << QList<qint32> { 150, 9187 } << QList<int> { 1 } << false
                                 << QStringList { "2:00" } << "2:00";
    QTest::newRow("9038 frames") << QList<qint32> { 150, 9188 } << QList<int> { 1 } << false
                                 << QStringList { "2:01" } << "2:01";
    // Fifty-one numbers make fifty tracks of 4500 frames, exactly one minute each.
    QList<qint32> fifty;
    for (int i = 0; i <= 50; ++i) // 329 characters
        fifty.append(150 + 4500 * i);
    QTest::newRow("TOC over 253 characters")
        << fifty << QList<int> { 1, 2 } << true << QStringList { "1:00", "1:00" } << "2:00";
}

// Follows one link from the press to the end: the boxes in order, the track and album rows, the
// fields of the open window, and the button, which must change to its unlink form.
void tst_DiscLink::link()
{
    QFETCH(QList<qint32>, disc);
    QFETCH(QList<int>, trackIds);
    QFETCH(bool, countAsked);
    QFETCH(QStringList, durations);
    QFETCH(QString, total);
    const QString toc = TocText(disc);
    mDevice->disc = FakeCdDevice::AudioDisc(disc);
    const int album = MakeAlbum(trackIds);
    Open(album);
    QCOMPARE(W().cmdLinkDisc->text(), QStringLiteral("Link album to disc"));
    QVERIFY(W().cmdLinkDisc->isVisible() && W().cmdLinkDisc->isEnabled());
    QCOMPARE(W().cmdLinkDisc->toolTip(), kLinkTip);

    // Answers the track count question in the rows that ask it; in the others the same answer is
    // queued but no question comes.
    mSeams->prompter.answers = { MsgResult::Yes };
    QTest::mouseClick(W().cmdLinkDisc, Qt::LeftButton);

    QList<Message> expected;
    // One less than the numbers on the disc, since the last is the end and not a track: { 150,
    // 18000, 36000 } holds two tracks.
    if (countAsked)
        expected.append(TrackCountQuestion(disc.size() - 1, QString::number(trackIds.size())));
    expected.append(LinkChanged());
    QCOMPARE(mSeams->prompter.messages, expected);
    QCOMPARE(Durations(album), durations);
    // The count stays that of the album's own rows, even when the disc has another number of
    // tracks.
    QCOMPARE(Stored(album, QStringLiteral("NumTracks")).toInt(), trackIds.size());
    // TOC takes the first 253 characters and TOC_Memo the whole text. In the fifty-track row the
    // two differ, so code that needs the full disc must read the memo.
    QCOMPARE(Stored(album, QStringLiteral("TOC")).toString(), toc.left(253));
    QCOMPARE(Stored(album, QStringLiteral("TOC_Memo")).toString(), toc);
    QVERIFY(IsTrue(Stored(album, QStringLiteral("LinkedManually"))));
    QCOMPARE(Stored(album, QStringLiteral("Total_Playing_Time")).toString(), total);
    QCOMPARE(W().txtPlayingTime->text(), total);
    QCOMPARE(W().mAlbumToc, toc);
    // Linking fills the playing time box itself, and that must not count as an edit by the user.
    QVERIFY(!W().mAlbumChanged);
    QCOMPARE(W().cmdLinkDisc->text(), QStringLiteral("Unlink album from disc"));
    QCOMPARE(W().cmdLinkDisc->toolTip(), kUnlinkTip);
}

void tst_DiscLink::countQuestionAnsweredNo_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("asked");
    QTest::newRow("more rows than disc tracks") << "3" << true;
    // Text that is no number cannot equal the disc's count, so the question comes, quoting the box
    // just as it stands.
    QTest::newRow("empty box") << "" << true;
    QTest::newRow("not a number") << "two" << true;
    // The album has three rows while the box says 2, like the disc. No question comes, which shows
    // that the box is compared and not the stored rows.
    QTest::newRow("same count") << "2" << false;
}

void tst_DiscLink::countQuestionAnsweredNo()
{
    QFETCH(QString, box);
    QFETCH(bool, asked);
    mDevice->disc = FakeCdDevice::AudioDisc({ 150, 18000, 36000 });
    const int album = MakeAlbum({ 1, 2, 3 });
    Open(album);
    // Set after Open, so the box differs from the stored NumTracks of 3.
    W().txtNumTracks->setText(box);
    mSeams->prompter.answers = { MsgResult::No };
    W().cmdLinkDisc_Click();

    if (asked) {
        QCOMPARE(mSeams->prompter.messages, QList<Message> { TrackCountQuestion(2, box) });
        QCOMPARE(Durations(album), QStringList({ "3:00", "3:00", "3:00" }));
        // Answering No comes before any writing: neither the lengths nor the disc are stored.
        QVERIFY(Stored(album, QStringLiteral("TOC")).isNull());
        QCOMPARE(W().cmdLinkDisc->text(), QStringLiteral("Link album to disc"));
    } else {
        QCOMPARE(mSeams->prompter.messages, QList<Message> { LinkChanged() });
        QCOMPARE(Durations(album), QStringList({ "3:58", "4:00", "3:00" }));
    }
}

// Checks both directions: linking does not make the page count as changed, and it does not clear a
// change that was there already.
void tst_DiscLink::linkingIsNoEditOfThePage()
{
    mDevice->disc = FakeCdDevice::AudioDisc({ 150, 4700 });
    const int album = MakeAlbum({ 1 });
    Open(album);
    W().cmdLinkDisc_Click();
    QVERIFY(W().close());
    QCOMPARE(mSeams->prompter.messages, QList<Message> { LinkChanged() });
    // The second half needs a newly made window, without the state left by the first link.
    frmDetails::UnloadInstance();

    // Edits made before the link are still asked about.
    SetStored(album, QStringLiteral("TOC = NULL, LinkedManually = 0"), {});
    Open(album);
    W().txtYear->setFocus();
    QTest::keyClicks(W().txtYear, QStringLiteral("1965"));
    W().cmdLinkDisc_Click();
    // Queued only now because this link asks nothing; the answer is meant for the save question
    // that close() brings. Cancel keeps the window open, so close() returns false.
    mSeams->prompter.answers = { MsgResult::Cancel };
    QVERIFY(!W().close());
    QCOMPARE(mSeams->prompter.messages, (QList<Message> { LinkChanged(), SaveChangesQuestion() }));
}

void tst_DiscLink::alreadyLinked_data()
{
    QTest::addColumn<MsgResult>("answer");
    QTest::newRow("No") << MsgResult::No;
    QTest::newRow("Yes") << MsgResult::Yes;
}

void tst_DiscLink::alreadyLinked()
{
    QFETCH(MsgResult, answer);
    mDevice->disc = FakeCdDevice::AudioDisc({ 150, 4700 });
    const int album = MakeAlbum({ 1 });
    // A disc is stored but LinkedManually is not set here, so the press goes the way of linking
    // and asks first. With LinkedManually set, as in unlinkByButtonKeepsMediaId, it offers to
    // unlink instead.
    SetStored(album, QStringLiteral("TOC = '150 900', TOC_Memo = '150 900'"), {});
    Open(album);
    mSeams->prompter.answers = { answer };
    W().cmdLinkDisc_Click();

    if (answer == MsgResult::No) {
        QCOMPARE(mSeams->prompter.messages, QList<Message> { AlreadyLinkedQuestion() });
        QVERIFY(mDevice->commands.isEmpty()); // the drive is not even read
        QCOMPARE(Stored(album, QStringLiteral("TOC")).toString(), QStringLiteral("150 900"));
        QCOMPARE(Durations(album), QStringList { "3:00" });
    } else {
        QCOMPARE(mSeams->prompter.messages, (QList<Message> { AlreadyLinkedQuestion(), LinkChanged() }));
        // After Yes the old disc is replaced, and the length follows the new one: (4700 - 150) /
        // 75 rounds to 61 seconds.
        QCOMPARE(Stored(album, QStringLiteral("TOC")).toString(), QStringLiteral("150 4700"));
        QCOMPARE(Durations(album), QStringList { "1:01" });
    }
}

void tst_DiscLink::driveNotReady_data()
{
    QTest::addColumn<bool>("openFails");
    QTest::newRow("no disc") << false;
    QTest::newRow("drive does not open") << true;
}

// Neither row puts a disc into the fake, and one also makes opening fail. Both must end in the
// same box, without the device's own error text, and with the album as it was.
void tst_DiscLink::driveNotReady()
{
    QFETCH(bool, openFails);
    if (openFails)
        mDevice->failing.insert(
            QStringLiteral("open"), Error { 263, QStringLiteral("The device is not ready.") });
    const int album = MakeAlbum({ 1, 2 });
    Open(album);
    W().cmdLinkDisc_Click();

    QCOMPARE(mSeams->prompter.messages, QList<Message> { DiscNotReadable() });
    QVERIFY(Stored(album, QStringLiteral("TOC")).isNull());
    QVERIFY(!IsTrue(Stored(album, QStringLiteral("LinkedManually"))));
    QCOMPARE(Durations(album), QStringList({ "3:00", "3:00" }));
    QCOMPARE(W().cmdLinkDisc->text(), QStringLiteral("Link album to disc"));
}

// The track lengths are written before the album row. When the album row is refused, both must be
// undone and the window must go on showing the unlinked state.
void tst_DiscLink::databaseFailureWritesNothing()
{
    mDevice->disc = FakeCdDevice::AudioDisc({ 150, 18000, 36000 });
    const int album = MakeAlbum({ 1, 2 });
    // The trigger fires only for updates that set TOC, so the lengths can be written first and
    // there is something to take back.
    mCollection->Run(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF TOC ON tblAlbums "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    Open(album);
    W().cmdLinkDisc_Click();

    // Checked before first(), which needs a list that is not empty.
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message shown = mSeams->prompter.messages.first();
    QCOMPARE(shown.title, WithTitle(Message {}).title); // no title of its own
    QVERIFY2(shown.text.contains(QStringLiteral("disk full")), qPrintable(shown.text));
    // The durations written before the album row went back with it.
    QCOMPARE(Durations(album), QStringList({ "3:00", "3:00" }));
    QVERIFY(Stored(album, QStringLiteral("TOC")).isNull());
    QCOMPARE(Stored(album, QStringLiteral("Total_Playing_Time")).toString(), QStringLiteral("6:00"));
    QCOMPARE(W().txtPlayingTime->text(), QStringLiteral("6:00"));
    // The window's own copy of the disc must follow the database, so it stays empty when the
    // writing fails.
    QVERIFY(W().mAlbumToc.isEmpty());
    QCOMPARE(W().cmdLinkDisc->text(), QStringLiteral("Link album to disc"));
}

// Goes through the disc image reader instead of the fake. Tracks of 17850 and 18000 frames behind
// the first start at 150 give 150, 18000 and 36000, the same disc as in the first row of
// link_data.
void tst_DiscLink::linksTheDiscImageInTheDrive()
{
    QTemporaryDir dir;
    CdioDevice drive;
    mDrive = &drive;
    const int album = MakeAlbum({ 1, 2 });
    // Open creates the main window, which reads its options at that point; a path put into
    // gCDDrive earlier could be overwritten.
    Open(album);
    // After the main window has read its options: the image is the drive.
    gCDDrive = WriteCueImage(dir.path(), QStringLiteral("disc"), { { 17850 }, { 18000 } });
    W().cmdLinkDisc_Click();

    QCOMPARE(mSeams->prompter.messages, QList<Message> { LinkChanged() });
    QCOMPARE(Stored(album, QStringLiteral("TOC_Memo")).toString(), QStringLiteral("150 18000 36000"));
    QCOMPARE(Durations(album), QStringList({ "3:58", "4:00" }));
    MainWindow::UnloadInstance(); // before the drive goes
}

// Not a drive without a disc, as libcdio would read an empty sheet beside its .bin.
void tst_DiscLink::refusedDiscImageSaysWhy_data()
{
    BrokenSheetRows();
}

// A sheet that cannot be used must give its own reason in the box, not the general message of
// driveNotReady, and nothing may be stored.
void tst_DiscLink::refusedDiscImageSaysWhy()
{
    QFETCH(int, kind);

    QTemporaryDir dir;
    // No image comes back where the case cannot be set up: a file made unreadable is still
    // readable for root, so the row is skipped.
    const std::optional<BrokenImage> image = WriteBrokenImage(dir.path(), BrokenSheet(kind));
    if (!image)
        QSKIP("root reads every file");
    CdioDevice drive;
    mDrive = &drive;
    const int album = MakeAlbum({ 1, 2 });
    Open(album);
    gCDDrive = image->path; // after the main window has read its options
    // Has to be announced before the press. Qt Test also fails the test if the announced warning
    // never comes, so this checks the log text as well.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(image->logged));
    W().cmdLinkDisc_Click();

    QCOMPARE(mSeams->prompter.messages, QList<Message> { ImageUnreadableMessage(image->refusal) });
    QVERIFY(Stored(album, QStringLiteral("TOC")).isNull());
    MainWindow::UnloadInstance(); // before the drive goes
}

// Two windows work with different discs at the same time. The link is made between the player's
// lookup and its add, so a disc length shared by both windows would show up as a wrong total on
// the added album.
void tst_DiscLink::linkLeavesThePlayersDiscLength()
{
    // The player holds disc A while the drive was switched to another disc,
    // which album B is linked to; the player's add saves A with A's length.
    frmCDPlay::SetDeviceFactory([] {
        auto* device = new FakeCdDevice;
        device->disc = FakeCdDevice::AudioDisc({ 150, 17925, 22425 });
        return device;
    });
    // The linked disc lasts (36000 - 150) / 75 = 478 seconds, or 7:58.
    mDevice->disc = FakeCdDevice::AudioDisc({ 150, 18000, 36000 });
    const int linked = MakeAlbum({ 1, 2 });
    Open(linked);
    ICddbDisc found;
    found.Artist = found.ArtistNameInfo.Text = QStringLiteral("Lantern Choir");
    found.Title = QStringLiteral("Night Songs");
    // One exact match lets the player fill in the album without a choice by the user.
    mCddb->lookupResult = kCddbExact;
    mCddb->matches = { found };
    frmCDPlay& player = frmCDPlay::Open(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive);
    player.GetAlbum();
    player.cmdLookupCD_Click();

    W().cmdLinkDisc_Click();
    // Comes after the link on purpose: the add must still use the player's disc, not the one read
    // last.
    player.cmdAddCD->click();

    QCOMPARE(Stored(linked, QStringLiteral("Total_Playing_Time")).toString(), QStringLiteral("7:58"));
    // The new album is found by the player's disc and must last (22425 - 150) / 75 = 297 seconds,
    // or 4:57; a total of 7:58 would be the linked disc's length.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT Total_Playing_Time FROM tblAlbums WHERE TOC = ?"),
                 { QStringLiteral("150 17925 22425") }),
        QVariant(QStringLiteral("4:57")));
}

// Goes through refusing, confirming and linking again on one open window, so the button must
// follow the state without the window being opened anew.
void tst_DiscLink::unlinkByButtonKeepsMediaId()
{
    mDevice->disc = FakeCdDevice::AudioDisc({ 150, 4700 });
    const int album = MakeAlbum({ 1 });
    // -1 counts as set for LinkedManually, so the button starts out offering to unlink.
    SetStored(album,
        QStringLiteral(
            "TOC = '150 9000', TOC_Memo = '150 9000', MediaId = 'rock 0a0b0c0d', LinkedManually = -1"),
        {});
    // The length that belongs to the stored disc, (9000 - 150) / 75 = 118 seconds. It has to
    // outlast the unlinking, which removes the disc but not what was learned from it.
    mCollection->Run(QStringLiteral("UPDATE tblTracks SET Duration = '1:58' WHERE AlbumID = ?"), { album });
    Open(album);
    QCOMPARE(W().cmdLinkDisc->text(), QStringLiteral("Unlink album from disc"));

    mSeams->prompter.answers = { MsgResult::No };
    QTest::mouseClick(W().cmdLinkDisc, Qt::LeftButton);
    QCOMPARE(mSeams->prompter.messages, QList<Message> { UnlinkQuestion() });
    QCOMPARE(Stored(album, QStringLiteral("TOC")).toString(), QStringLiteral("150 9000"));

    mSeams->prompter.messages.clear();
    mSeams->prompter.answers = { MsgResult::Yes };
    QTest::mouseClick(W().cmdLinkDisc, Qt::LeftButton);
    QCOMPARE(mSeams->prompter.messages, (QList<Message> { UnlinkQuestion(), LinkRemoved() }));
    QCOMPARE(Stored(album, QStringLiteral("TOC")).toString(), QString());
    QCOMPARE(Stored(album, QStringLiteral("TOC_Memo")).toString(), QString());
    QVERIFY(!IsTrue(Stored(album, QStringLiteral("LinkedManually"))));
    // This is the difference from Ctrl+U, which removes the id as well.
    QCOMPARE(Stored(album, QStringLiteral("MediaId")).toString(), QStringLiteral("rock 0a0b0c0d"));
    QCOMPARE(Durations(album), QStringList { "1:58" });
    QVERIFY(W().mAlbumToc.isEmpty());
    QCOMPARE(W().cmdLinkDisc->text(), QStringLiteral("Link album to disc"));
    QCOMPARE(W().cmdLinkDisc->toolTip(), kLinkTip);

    // Pressed again it links, without the already-linked question.
    mSeams->prompter.messages.clear();
    // Shows that the emptied TOC counts as no link, both in the window and in the stored row.
    QTest::mouseClick(W().cmdLinkDisc, Qt::LeftButton);
    QCOMPARE(mSeams->prompter.messages, QList<Message> { LinkChanged() });
    QCOMPARE(Stored(album, QStringLiteral("TOC")).toString(), QStringLiteral("150 4700"));
}

// ---- Ctrl keys -----------------------------------------------------------------------

void tst_DiscLink::messages_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<Message>("expected");
    const QString crLf2 = QStringLiteral("\r\n\r\n");
    // Shared by the four questions with the same icon, buttons and last value. The question about
    // missing disc information is spelled out below because it has the Information icon and leaves
    // that value at its default.
    const auto question = [](const QString& title, const QString& text) {
        return Message { title, text, MsgIcon::Question, MsgButtons::YesNo, 2 };
    };
    QTest::newRow("already linked") << AlreadyLinkedQuestion()
        << question(QStringLiteral("A disc is already linked to this album"),
               QStringLiteral("You already have a CD linked to this album data.  You should ONLY change that link if "
                              "you previously made an ERROR and linked this album to the wrong CD.")
                   + crLf2 + QStringLiteral("Do you STILL want to change this link?"));
    QTest::newRow("drive not ready") << DiscNotReadable()
        << Message { QStringLiteral("Disc drive not ready or not available"),
               QStringLiteral("CD cannot be read.  Make sure the CD you want linked to this album is inserted into "
                              "your drive and not in use by another program (like a CD Player).  In addition, the "
                              "CD needs to spin up to speed before it can be read."),
               MsgIcon::Exclamation };
    // The count is a number for the disc but text for the album, as the album's part comes
    // straight from a box that may hold anything.
    QTest::newRow("track count") << TrackCountQuestion(2, QStringLiteral("3"))
        << question(QStringLiteral("Number of tracks do not match"),
               QStringLiteral("The disc currently in your disc drive has 2 tracks, but this album currently has 3 "
                              "tracks.  Do you STILL want to link this disc to the album?"));
    QTest::newRow("link changed") << LinkChanged()
        << Message { QStringLiteral("Link changed"),
               QStringLiteral("The CD currently in your disc drive is now linked to this album.") };
    QTest::newRow("unlink") << UnlinkQuestion()
        << question(QStringLiteral("Unlink confirmation"),
               QStringLiteral("Unlinking this album from a disc will prevent the CD Player from displaying track "
                              "titles for this album.")
                   + crLf2 + QStringLiteral("Are you SURE you want to unlink this album from a disc?"));
    QTest::newRow("link removed") << LinkRemoved()
        << Message { QStringLiteral("Link removed"),
               QStringLiteral("Removed link.  This album is no longer linked to this disc."), MsgIcon::Information };
    QTest::newRow("no TOC") << NoTocExists()
        << Message { QStringLiteral("No TOC exists"), QStringLiteral("No TOC exists for this manually-added album."),
               MsgIcon::Exclamation };
    QTest::newRow("TOC copied") << TocCopied(QStringLiteral("150 9000"))
        << Message { QStringLiteral("TOC"),
               QStringLiteral("The TOC for this album is:\r\n150 9000") + crLf2
                   + QStringLiteral("This TOC has been copied to the Windows Clipboard."),
               MsgIcon::Information };
    QTest::newRow("Ctrl+U warning") << UnlinkWarningQuestion()
        << question(QStringLiteral("Unlink confirmation"),
               QStringLiteral("Warning!  This feature must be used with caution!  Unlinking this album from a disc "
                              "will prevent the CD Player from displaying track titles for this album.  This album "
                              "will also appear to have been added manually, even if it was added by looking it up "
                              "on the Internet.")
                   + crLf2 + QStringLiteral("Are you SURE you want to unlink this album from a disc?"));
    QTest::newRow("no link") << NoLinkExists()
        << Message { QStringLiteral("No link exists"), QStringLiteral("This album was not linked to this disc."),
               MsgIcon::Exclamation };
    QTest::newRow("not registered") << NotRegisteredWithCddb()
        << Message { QStringLiteral("Not registered with CDDB"),
               QStringLiteral("You must register with the CDDB disc recognition service in order to use this "
                              "feature.  It's FREE, and once registered, you won't be bothered again!"),
               MsgIcon::Exclamation };
    // A question with Yes and No, but with the Information icon, so the helper above does not fit.
    QTest::newRow("no disc information") << NoDiscInformationQuestion()
        << Message { QStringLiteral("No specific disc information"),
               QStringLiteral("This disc was not added to your database automatically via the Internet.  Therefore "
                              "it does not contain the key data needed to find Internet sites related to this "
                              "album.  You can still search manually.")
                   + crLf2 + QStringLiteral("Do you still want to start the Internet Music Browser?"),
               MsgIcon::Information, MsgButtons::YesNo };
}

// Each box exactly as the user reads it.
void tst_DiscLink::messages()
{
    QFETCH(Message, message);
    QFETCH(Message, expected);
    QCOMPARE(message, expected);
}

// The warning comes in each row, even where there turns out to be no link; the TOC is judged only
// after Yes.
void tst_DiscLink::ctrlU_data()
{
    QTest::addColumn<QVariant>("toc");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("outcome"); // "removed", "kept", "no link"
    QTest::newRow("looked up, Yes") << QVariant(QStringLiteral("150 9000")) << MsgResult::Yes << "removed";
    QTest::newRow("looked up, No") << QVariant(QStringLiteral("150 9000")) << MsgResult::No << "kept";
    // A null value of type QString is stored as SQL NULL; the row after it stores an empty text.
    // Both count as no link.
    QTest::newRow("Null TOC") << QVariant(QMetaType::fromType<QString>()) << MsgResult::Yes << "no link";
    QTest::newRow("empty TOC") << QVariant(QStringLiteral("")) << MsgResult::Yes << "no link";
}

// Ctrl+U reaches albums whose link button is hidden. On success it clears the disc and the media
// id, after which the album looks like one added by hand and the button appears.
void tst_DiscLink::ctrlU()
{
    QFETCH(QVariant, toc);
    QFETCH(MsgResult, answer);
    QFETCH(QString, outcome);
    const int album = MakeAlbum({ 1 });
    SetStored(album, QStringLiteral("TOC = ?, TOC_Memo = ?, MediaId = 'rock 0a0b0c0d', LinkedManually = 0"),
        { toc, toc });
    Open(album);
    QVERIFY(W().cmdLinkDisc->isHidden()); // looked up
    // The key is sent to a focused edit box, since that is where the window has to catch it before
    // the box does.
    W().txtTitle->setFocus();
    mSeams->prompter.answers = { answer };
    QTest::keyClick(W().txtTitle, Qt::Key_U, Qt::ControlModifier);

    // The key went to the window, not to the box.
    QCOMPARE(W().txtTitle->text(), QStringLiteral("Help!"));
    QList<Message> expected { UnlinkWarningQuestion() };
    if (outcome == QLatin1String("removed"))
        expected.append(LinkRemoved());
    else if (outcome == QLatin1String("no link"))
        expected.append(NoLinkExists());
    QCOMPARE(mSeams->prompter.messages, expected);
    const bool removed = outcome == QLatin1String("removed");
    QCOMPARE(Stored(album, QStringLiteral("MediaId")).toString(),
        removed ? QString() : QStringLiteral("rock 0a0b0c0d"));
    // Removing leaves an empty text, not NULL, in both columns; the other outcomes leave the
    // stored values alone.
    QCOMPARE(Stored(album, QStringLiteral("TOC")), removed ? QVariant(QStringLiteral("")) : toc);
    QCOMPARE(Stored(album, QStringLiteral("TOC_Memo")), removed ? QVariant(QStringLiteral("")) : toc);
    // The button shows up only after a removal. With "no link" the media id is still there and the
    // button stays hidden.
    QCOMPARE(W().cmdLinkDisc->isHidden(), !removed);
    if (removed) {
        QCOMPARE(W().cmdLinkDisc->text(), QStringLiteral("Link album to disc"));
        QVERIFY(W().mAlbumToc.isEmpty());
        QVERIFY(W().mMediaId.isEmpty()); // the music browser no longer looks the old id up
    }
}

// TOC decides whether there is something to copy, while the text comes from TOC_Memo, because TOC
// may be cut off.
void tst_DiscLink::ctrlT_data()
{
    QTest::addColumn<QVariant>("toc");
    QTest::addColumn<QVariant>("memo");
    QTest::addColumn<bool>("copied");
    const QVariant null(QMetaType::fromType<QString>());
    QTest::newRow("with a TOC") << QVariant(QStringLiteral("150 9000"))
                                << QVariant(QStringLiteral("150 9000 18000")) << true;
    // The disc counts as present, so the box appears and the empty memo replaces "before" on the
    // clipboard.
    QTest::newRow("TOC without its memo") << QVariant(QStringLiteral("150 9000")) << null << true;
    QTest::newRow("Null TOC") << null << null << false;
    // The opposite case: a filled memo does not help when TOC itself is empty, and the clipboard
    // keeps its text.
    QTest::newRow("empty TOC") << QVariant(QStringLiteral("")) << QVariant(QStringLiteral("150 9000"))
                               << false;
}

void tst_DiscLink::ctrlT()
{
    QFETCH(QVariant, toc);
    QFETCH(QVariant, memo);
    QFETCH(bool, copied);
    const int album = MakeAlbum({ 1 });
    SetStored(album, QStringLiteral("TOC = ?, TOC_Memo = ?"), { toc, memo });
    Open(album);
    // A known text makes an untouched clipboard different from one that was given an empty text.
    mSeams->clipboard.text = QStringLiteral("before");
    W().txtTitle->setFocus();
    QTest::keyClick(W().txtTitle, Qt::Key_T, Qt::ControlModifier);

    const QString memoText = memo.toString();
    QCOMPARE(mSeams->prompter.messages, QList<Message> { copied ? TocCopied(memoText) : NoTocExists() });
    QCOMPARE(mSeams->clipboard.text, copied ? memoText : QStringLiteral("before"));
    QCOMPARE(W().txtTitle->text(), QStringLiteral("Help!"));
}

// Tests the wording with a fixed date first, then the key with the date of the running program.
void tst_DiscLink::ctrlD()
{
    const QDate date(2026, 1, 2);
    QCOMPARE(ProgramDate(date, QLocale(QLocale::English, QLocale::UnitedStates)),
        (Message { QString(), QStringLiteral("January 2, 2026") }));
    // Only the month's name follows the locale; the order month, day, year and the comma stay the
    // same.
    QCOMPARE(
        ProgramDate(date, QLocale(QLocale::German, QLocale::Germany)).text, QStringLiteral("Januar 2, 2026"));

    Open(MakeAlbum({ 1 }));
    QTest::keyClick(W().txtTitle, Qt::Key_D, Qt::ControlModifier);
    // The date is that of the program file's last change, so it is worked out here in the same way
    // instead of being written down.
    const QDate programDate = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
    QCOMPARE(mSeams->prompter.messages, QList<Message> { WithTitle(ProgramDate(programDate, QLocale())) });
}

void tst_DiscLink::keysThatDoNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("adding");
    const int ctrl = Qt::ControlModifier;
    // The keys count with Ctrl alone; a further modifier makes them a different key.
    QTest::newRow("Ctrl+Shift+T") << int(Qt::Key_T) << int(ctrl | Qt::ShiftModifier) << "Album" << false;
    QTest::newRow("Ctrl+Alt+U") << int(Qt::Key_U) << int(ctrl | Qt::AltModifier) << "Album" << false;
    QTest::newRow("Ctrl+T on Misc.") << int(Qt::Key_T) << ctrl << "Misc." << false;
    QTest::newRow("Ctrl+U on Misc.") << int(Qt::Key_U) << ctrl << "Misc." << false;
    QTest::newRow("Ctrl+D on Misc.") << int(Qt::Key_D) << ctrl << "Misc." << false;
    // In this mode the window is for an album that is not stored yet, although another one is
    // still selected in the tree.
    QTest::newRow("Ctrl+T adding an album") << int(Qt::Key_T) << ctrl << "Album" << true;
    QTest::newRow("Ctrl+U adding an album") << int(Qt::Key_U) << ctrl << "Album" << true;
}

// Each row presses a key that must have no effect, and then checks the boxes, the clipboard, the
// drive and the stored album, so that an effect without a box is noticed too.
void tst_DiscLink::keysThatDoNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, page);
    QFETCH(bool, adding);
    mDevice->disc = FakeCdDevice::AudioDisc({ 150, 4700 });
    // The album the tree shows is looked up: a new album's window must not touch it.
    const int album = MakeAlbum({ 1 });
    SetStored(
        album, QStringLiteral("TOC = '150 9000', TOC_Memo = '150 9000', MediaId = 'rock 0a0b0c0d'"), {});
    Open(album, adding ? DetailsMode::AddAlbum : DetailsMode::View);
    ShowTab(page);
    mSeams->prompter.messages.clear();
    // If a question did come, Yes would let it go through and change the data checked below,
    // rather than stopping it unseen.
    mSeams->prompter.answers = { MsgResult::Yes, MsgResult::Yes };
    mSeams->clipboard.text = QStringLiteral("before");
    // The box must be on the page being shown, so that the key takes the same way through the
    // window as a user's key.
    QLineEdit* box = page == QLatin1String("Album") ? W().txtYear : W().txtComposer;
    box->setFocus();
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QVERIFY2(mSeams->prompter.messages.isEmpty(), qPrintable(Describe(mSeams->prompter.messages.value(0))));
    QCOMPARE(mSeams->clipboard.text, QStringLiteral("before"));
    QVERIFY(mDevice->commands.isEmpty());
    QCOMPARE(Stored(album, QStringLiteral("TOC")).toString(), QStringLiteral("150 9000"));
    QCOMPARE(Stored(album, QStringLiteral("MediaId")).toString(), QStringLiteral("rock 0a0b0c0d"));
}

// A matching disc is in the drive, so if Return pressed the link button, the link would go through
// and leave boxes and drive commands behind.
void tst_DiscLink::enterInABoxDoesNotLink()
{
    mDevice->disc = FakeCdDevice::AudioDisc({ 150, 4700 });
    Open(MakeAlbum({ 1 }));
    QVERIFY(W().cmdLinkDisc->isVisible());
    W().txtYear->setFocus();
    QTest::keyClick(W().txtYear, Qt::Key_Return);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QVERIFY(mDevice->commands.isEmpty());
}

// ---- Music browser -------------------------------------------------------------------

void tst_DiscLink::browserRegistration_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("registersInDialog");
    QTest::addColumn<QStringList>("calls");
    const QString lookup = QStringLiteral("GetDiscByIds(rock 0a0b0c0d,0a0b0c0d)");
    // The lookup comes after the registration check and passes both stored ids; the browser is
    // opened last.
    QTest::newRow("registered") << true << false
                                << QStringList { "CheckRegistration(0)", lookup, "ShowMusicBrowser(2)" };
    // The second call, with 1, stands for the dialog. Its outcome is not taken from that call but
    // from asking again with 0.
    QTest::newRow("registers in the dialog") << false << true
                                             << QStringList { "CheckRegistration(0)", "CheckRegistration(1)",
                                                    "CheckRegistration(0)", lookup, "ShowMusicBrowser(2)" };
    // Without registration it stops after the second check: no lookup and no browser.
    QTest::newRow("does not register")
        << false << false
        << QStringList { "CheckRegistration(0)", "CheckRegistration(1)", "CheckRegistration(0)" };
}

// Compares the calls to CDDB as one ordered list, so a missing, additional or misplaced step
// fails. The disc found must be the one handed to the browser and kept by the window.
void tst_DiscLink::browserRegistration()
{
    QFETCH(bool, registered);
    QFETCH(bool, registersInDialog);
    QFETCH(QStringList, calls);
    ICddbDisc disc = SampleDisc();
    disc.MediaId = QStringLiteral("rock 0a0b0c0d");
    disc.MuiId = QStringLiteral("0a0b0c0d");
    mCddb->fullDiscs.insert(disc.MediaId, disc);
    mCddb->registered = registered;
    mCddb->registersInDialog = registersInDialog;
    const int album = MakeAlbum({ 1 });
    SetStored(album, QStringLiteral("MediaId = ?, MuiId = ?"), { disc.MediaId, disc.MuiId });
    Open(album);
    ShowTab(QStringLiteral("Music Browser"));
    QVERIFY(W().frameMusicBrowser->isVisible());
    // The artist is stored as "Beatles" with the separate prefix "The"; this page shows them
    // joined.
    QCOMPARE(W().txtMiscArtist->text(), QStringLiteral("The Beatles"));
    QCOMPARE(W().txtMiscAlbum->text(), QStringLiteral("Help!"));
    // Drops calls recorded while the window and page were opened, leaving those of the press.
    mCddb->calls.clear();
    QTest::mouseClick(W().cmdMusicBrowser, Qt::LeftButton);

    QCOMPARE(mCddb->calls, calls);
    // The last expected call tells whether the browser opens, so the rows need no column of their
    // own for it.
    const bool opened = calls.last().startsWith(QLatin1String("ShowMusicBrowser"));
    QCOMPARE(
        mSeams->prompter.messages, opened ? QList<Message> {} : QList<Message> { NotRegisteredWithCddb() });
    QCOMPARE(mCddb->browsed,
        opened ? QList<std::optional<ICddbDisc>> { disc } : QList<std::optional<ICddbDisc>> {});
    QCOMPARE(W().mBrowserDisc.has_value(), opened);
    // The hourglass must be taken down on each way out, also when registration is refused.
    QVERIFY(!Hourglass::IsBusy());
}

void tst_DiscLink::browserWithoutMediaId_data()
{
    QTest::addColumn<QVariant>("mediaId");
    QTest::addColumn<MsgResult>("answer");
    QTest::newRow("Null id, Yes") << QVariant(QMetaType::fromType<QString>()) << MsgResult::Yes;
    // An id of one blank is no id: it leads to the same question as NULL and is not looked up.
    QTest::newRow("single blank, Yes") << QVariant(QStringLiteral(" ")) << MsgResult::Yes;
    QTest::newRow("Null id, No") << QVariant(QMetaType::fromType<QString>()) << MsgResult::No;
}

// Registration is checked before the question, so that call is recorded for both answers. After
// Yes the browser starts without a disc, hence std::nullopt; after No it is not started.
void tst_DiscLink::browserWithoutMediaId()
{
    QFETCH(QVariant, mediaId);
    QFETCH(MsgResult, answer);
    const int album = MakeAlbum({ 1 });
    SetStored(album, QStringLiteral("MediaId = ?"), { mediaId });
    Open(album);
    ShowTab(QStringLiteral("Music Browser"));
    mCddb->calls.clear();
    mSeams->prompter.answers = { answer };
    W().cmdMusicBrowser_Click();

    QCOMPARE(mSeams->prompter.messages, QList<Message> { NoDiscInformationQuestion() });
    if (answer == MsgResult::Yes) {
        QCOMPARE(mCddb->calls, QStringList({ "CheckRegistration(0)", "ShowMusicBrowser(2)" }));
        QCOMPARE(mCddb->browsed, QList<std::optional<ICddbDisc>> { std::nullopt });
    } else {
        QCOMPARE(mCddb->calls, QStringList { "CheckRegistration(0)" });
    }
}

// The album has ids but the fake knows no disc for them, so the lookup itself fails. The error is
// shown, no browser opens, and the window keeps no disc.
void tst_DiscLink::browserLookupFails()
{
    const int album = MakeAlbum({ 1 });
    SetStored(album, QStringLiteral("MediaId = 'rock 0a0b0c0d', MuiId = '0a0b0c0d'"), {});
    Open(album);
    ShowTab(QStringLiteral("Music Browser"));
    W().cmdMusicBrowser_Click();

    QCOMPARE(mSeams->prompter.messages,
        QList<Message> {
            WithTitle(ErrorMessage(Error { kCddbErrServer, QStringLiteral("No such CDDB entry.") })) });
    QVERIFY(mCddb->browsed.isEmpty());
    QVERIFY(!W().mBrowserDisc);
    QVERIFY(!Hourglass::IsBusy());
}

void tst_DiscLink::browserNotOpened_data()
{
    QTest::addColumn<bool>("lookedUp");
    QTest::addColumn<bool>("later"); // the launcher fails after taking the address
    QTest::newRow("looked-up album") << true << false;
    QTest::newRow("album added by hand") << false << false;
    QTest::newRow("looked-up album, failing later") << true << true;
    QTest::newRow("album added by hand, failing later") << false << true;
}

// The browser can fail at once, through the call's own error, or afterwards, through a callback.
// Both must lead to the same error box, for albums with and without disc information.
void tst_DiscLink::browserNotOpened()
{
    QFETCH(bool, lookedUp);
    QFETCH(bool, later);
    ICddbDisc disc = SampleDisc();
    disc.MediaId = QStringLiteral("rock 0a0b0c0d");
    mCddb->fullDiscs.insert(disc.MediaId, disc);
    const Error error { kCddbErrNoBrowser, QStringLiteral("No browser") };
    if (!later)
        mCddb->browserError = error;
    const int album = MakeAlbum({ 1 });
    // Without a media id the album counts as added by hand, and the question about missing disc
    // information comes before the browser is tried.
    if (lookedUp)
        SetStored(album, QStringLiteral("MediaId = ?"), { disc.MediaId });
    Open(album);
    ShowTab(QStringLiteral("Music Browser"));
    mSeams->prompter.answers = { MsgResult::Yes };
    W().cmdMusicBrowser_Click();

    QList<Message> shown;
    if (!lookedUp)
        shown.append(NoDiscInformationQuestion());
    if (later) {
        // Up to here the start looked successful, so no error may be shown yet.
        QCOMPARE(mSeams->prompter.messages, shown);
        QVERIFY(mCddb->browserFailedLater);
        // Plays the launcher's late answer; the error box must come from this call.
        mCddb->browserFailedLater(error);
    }
    shown.append(WithTitle(ErrorMessage(error)));
    QCOMPARE(mSeams->prompter.messages, shown);
    // The browser was asked for exactly once in both cases: the failure is neither tried again nor
    // does it come before the request.
    QCOMPARE(mCddb->browsed.size(), 1);
    QVERIFY(!Hourglass::IsBusy());
}

// Guards the layout against cut-off texts at two window sizes, the smaller one being the size that
// Open uses.
void tst_DiscLink::musicBrowserPageShowsWhole()
{
    Open(MakeAlbum({ 1 }));
    ShowTab(QStringLiteral("Music Browser"));
    QCOMPARE(W().cmdHelp->text(), QStringLiteral("Browser &Help"));
    QCOMPARE(W().cmdMusicBrowser->text(), QStringLiteral("Start Music Browser"));
    for (QSize size : { QSize(640, 461), QSize(1000, 700) }) {
        W().resize(size);
        // The new size reaches the labels only when the layout has run.
        QCoreApplication::processEvents();
        for (QLabel* label : W().frameMusicBrowser->findChildren<QLabel*>()) {
            // A wrapped label needs more height the narrower it is, so its need is worked out for
            // its present width; for the others the size hint is enough.
            const int needed
                = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            QVERIFY2(label->height() >= needed && label->width() >= label->minimumSizeHint().width(),
                qPrintable(label->objectName()));
        }
        QVERIFY(W().cmdMusicBrowser->width() >= W().cmdMusicBrowser->sizeHint().width());
    }
    const QString text = W().lblMusicBrowser->text();
    // The character is a bullet, so the text has to keep its four list entries.
    QCOMPARE(text.count(u'\u2022'), 4);
}

// Creates a full GUI application, which the windows, focus and key events in these tests need.
QTEST_MAIN(tst_DiscLink)
#include "tst_DiscLink.moc"
