/*
 * Runs the batch lookup window from queued discs to saved albums and checks the log, the messages,
 * the table rows and the state of the controls. Open() queues discs with AddTOC() and shows the
 * window, Answer() decides what the fake service replies, and a click on cmdInternetLookup carries
 * out the whole run before it returns. Queued discs are rows of tblAlbums with TryLookup 1; a
 * saved one becomes an album with TryLookup 0. Windows, the player's run state and the service
 * control are shared statics, so cleanup() has to reset them between tests.
 */
#include "catalog/CatalogTree.h"
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "lookup/AutoInputTexts.h"
#include "lookup/BatchLookup.h"
#include "lookup/DiscLookup.h"
#include "lookup/DiscSave.h"
#include "lookup/PendingDisc.h"
#include "lookup/frmAutoInput.h"
#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/HttpCddbControl.h"
#include "platform/ui/Hourglass.h"
#include "playback/frmCDPlay.h"
#include "reports/ReportSources.h"
#include "reports/frmReportSelection.h"
#include "shared/NodeKeys.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCddbControl.h"
#include "support/FakeReportEngine.h"
#include "support/FakeSeams.h"
#include "support/LoopbackCddbServer.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace alv;
using namespace alv::test;

namespace {

// Three discs of three tracks, inserted in this order.
const QStringList kTocs { QStringLiteral("150 13650 27263 45263"), QStringLiteral("150 14000 28000 46000"),
    QStringLiteral("150 15000 29000 47000") };
// Runs parallel to kTocs: the same index names the same disc in both lists.
const QStringList kTitles { QStringLiteral("Night Songs"), QStringLiteral("Day Songs"),
    QStringLiteral("Dusk Songs") };

// Title, ids and TOC all depend on the index, so no two discs look like the same one; the rest
// comes from SampleDisc(). The index must be 0 to 2, the range of kTitles and kTocs.
ICddbDisc DiscFor(int index)
{
    ICddbDisc disc = SampleDisc();
    disc.Title = kTitles.at(index);
    disc.MediaId = QStringLiteral("rock 0a0b0c0") + QString::number(index);
    disc.MuiId = QStringLiteral("0a0b0c0") + QString::number(index);
    disc.Toc = kTocs.at(index);
    return disc;
}

// The artist is written without "The", also in runOverTheService(), where the server sends "The
// Lantern Choir".
QString Added(int index)
{
    return QStringLiteral("Added album: ") + kTitles.at(index) + QStringLiteral(" by Lantern Choir");
}

// An empty entry in the list becomes an empty line, and no line break follows the last entry.
QString Log(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// The controls that are enabled, by name.
QStringList Enabled(frmAutoInput& w)
{
    // The names come out in the order of this list, not in tab or layout order, and the tests
    // compare them in that order. The casts give the pointers one common type, which the braced
    // list needs.
    QStringList names;
    for (QWidget* control : { static_cast<QWidget*>(w.cmdBatch), static_cast<QWidget*>(w.cmdInternetLookup),
             static_cast<QWidget*>(w.cmdReport), static_cast<QWidget*>(w.cmdHelpAutoInput),
             static_cast<QWidget*>(w.cmdClose), static_cast<QWidget*>(w.cmdDeletePendingLookups),
             static_cast<QWidget*>(w.txtSlot), static_cast<QWidget*>(w.cmbLocation) })
        if (control->isEnabled())
            names.append(control->objectName());
    return names;
}

// Makes each delete from tblAlbums fail with "disk is busy", so that discarding pending discs
// cannot succeed while the trigger exists. errors() drops it by the name refuse_delete, which has
// to stay the same in both places.
const QString kDiscardPending = QStringLiteral(
    "CREATE TRIGGER refuse_delete BEFORE DELETE ON tblAlbums BEGIN SELECT RAISE(ABORT, 'disk is busy'); END");

} // namespace

class tst_BatchLookupRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void discsLookedUpInOneSession_data();
    void discsLookedUpInOneSession();
    void failureStopsTheRun_data();
    void failureStopsTheRun();
    void laterRunGoesOnFromTheSlotBox_data();
    void laterRunGoesOnFromTheSlotBox();
    void closingIsRefusedWhileTheRunWorks();
    void registration_data();
    void registration();
    void noPendingDisc();
    void errors_data();
    void errors();
    void sessionEndsWithTheRun_data();
    void sessionEndsWithTheRun();
    void runOverTheService();
    void reportOfAutomaticallyAddedAlbums();

private:
    // Queues the first `count` discs, then opens the batch window.
    frmAutoInput& Open(int count);
    // Answers a lookup of disc `index` with not found, a failure (of kind
    // `failure`) or the disc.
    void Answer(const QList<int>& notFound, const QList<int>& failing = {}, int failure = kCddbErrNetwork);

    // The three are created in this order and released in reverse, after the windows that may
    // still use them are gone.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeCddbControl> mCddb;
};

void tst_BatchLookupRun::initTestCase()
{
    UseTestEnvironment();
    // Returns 90 whatever the text is, so nothing that depends on this measure varies between
    // runs.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_BatchLookupRun::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mCddb = std::make_unique<FakeCddbControl>();
}

void tst_BatchLookupRun::cleanup()
{
    frmCDPlay::sRun.discAdded = false; // no tree rebuild on the way out
    // The main window goes last because the player and the batch window were handed its tree and
    // drive controls. The device factory is cleared as well, since sessionEndsWithTheRun()
    // installs one that would otherwise stay for the next test.
    frmCDPlay::UnloadInstance();
    frmCDPlay::SetDeviceFactory({});
    frmAutoInput::UnloadInstance();
    frmReportSelection::UnloadInstance();
    MainWindow::UnloadInstance();
    mCddb.reset();
    mCollection.reset();
    mSeams.reset();
}

frmAutoInput& tst_BatchLookupRun::Open(int count)
{
    // QCOMPARE leaves its function with a plain return, which does not compile in a function that
    // returns a reference, hence the lambda. A failed comparison ends that one lambda call, not
    // the loop. The insertion number is i + 1, so disc index 1 is number 2 in messages and in
    // FileName.
    for (int i = 0; i < count; ++i)
        [&] {
            QString loaded;
            QCOMPARE(AddTOC(kTocs.at(i), QStringLiteral("10:05"), i + 1, loaded), 0);
        }();
    const MainWindowRoles roles = MainWindow::Instance().Roles();
    // Opened after the discs are queued, so that its pending count includes them.
    frmAutoInput& w = frmAutoInput::Instance(roles.tree, roles.drive);
    w.show();
    return w;
}

void tst_BatchLookupRun::Answer(const QList<int>& notFound, const QList<int>& failing, int failure)
{
    // The lists are captured by value because the handler runs later, during the click. It finds
    // the disc by its TOC, so a TOC that is not in kTocs gives index -1 and is out of range for
    // DiscFor().
    mCddb->onLookup = [this, notFound, failing, failure](const QString& toc) {
        const int index = static_cast<int>(kTocs.indexOf(toc));
        // The fake keeps its last error, so it is cleared on each lookup; otherwise the discs
        // after a failing one would fail too.
        mCddb->lookupError.reset();
        mCddb->lookupResult = notFound.contains(index) ? kCddbNoMatch : kCddbExact;
        mCddb->matches = { DiscFor(index) };
        if (failing.contains(index))
            mCddb->lookupError = Error { failure, QStringLiteral("Connection refused") };
    };
}

void tst_BatchLookupRun::discsLookedUpInOneSession_data()
{
    QTest::addColumn<bool>("blankEntry"); // else none chosen
    QTest::addColumn<QString>("location");
    QTest::newRow("blank entry") << true << " ";
    // With index -1 the box has no selection at all, and the album is stored under "Home".
    // Choosing the blank entry is a real choice and is stored as a blank.
    QTest::newRow("none chosen") << false << "Home";
}

// The second of three discs is not found: it still uses up its slot, and the
// clean-up leaves nothing pending.
void tst_BatchLookupRun::discsLookedUpInOneSession()
{
    QFETCH(bool, blankEntry);
    QFETCH(QString, location);
    const int earlier
        = mCollection->AddAlbum(mCollection->AddArtist(QStringLiteral("Abba")), QStringLiteral("Old"));
    // Session 4 is the highest one in the collection, so this run's albums must get 5, while the
    // older album keeps its 4.
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET LookupSessionID = 4 WHERE AlbumID = ?"), { earlier });
    frmAutoInput& w = Open(3);
    QCOMPARE(w.mPendingCount, 3);
    const int blank = w.cmbLocation->findText(QStringLiteral(" "));
    QVERIFY(blank >= 0);
    w.cmbLocation->setCurrentIndex(blankEntry ? blank : -1);
    // The discs take A0005, A0006 and A0007 in turn. The second is not found and its row
    // disappears, so A0006 is missing from the stored slots.
    w.txtSlot->setText(QStringLiteral("A0005"));
    Answer({ 1 });
    // Set to a value other than 0, so that the check at the end can see the run put it back to 0.
    w.mInsertionOrder = 3;

    w.cmdInternetLookup->click();

    QCOMPARE(w.StatusText(),
        Log({ QStringLiteral("Initiating Internet lookup of 3 CDs..."), Added(0), QString(),
            QStringLiteral("No match found for this disc"), Added(2), QString(),
            QStringLiteral("Total discs not found: 1."), QStringLiteral("Wrapping Up...please wait."),
            QStringLiteral("Finished.") }));
    QCOMPARE(test::RowTexts(gDB, QStringLiteral("SELECT Title, LookupSessionID, Jukebox_Slot, Location, TryLookup FROM "
                                 "tblAlbums ORDER BY AlbumID")),
        (QStringList { QStringLiteral("Old|4|||0"), QStringLiteral("Night Songs|5|A0005|%1|0").arg(location),
            QStringLiteral("Dusk Songs|5|A0007|%1|0").arg(location) }));
    QCOMPARE(mCddb->calls.filter(QStringLiteral("LookupMediaByToc")),
        (QStringList { QStringLiteral("LookupMediaByToc(%1)").arg(kTocs.at(0)),
            QStringLiteral("LookupMediaByToc(%1)").arg(kTocs.at(1)),
            QStringLiteral("LookupMediaByToc(%1)").arg(kTocs.at(2)) }));
    // The lookup names the disc by its insertion number.
    QCOMPARE(mSeams->prompter.messages, QList<Message> { WithTitle(NoMatchForBatchMessage(2)) });
    QCOMPARE(w.lblNumberNotLookedUp->text(), PendingCountText(0));
    // With nothing left pending, the lookup and delete buttons, the slot box and the location box
    // are disabled.
    QCOMPARE(Enabled(w),
        (QStringList { QStringLiteral("cmdBatch"), QStringLiteral("cmdReport"),
            QStringLiteral("cmdHelpAutoInput"), QStringLiteral("cmdClose") }));
    QCOMPARE(QApplication::focusWidget(), w.cmdClose);
    QCOMPARE(w.mInsertionOrder, 0);
    // The tree was rebuilt from the collection.
    QVERIFY(MainWindow::Instance().Tree().FindByKey(QStringLiteral("ArtistID=2")));
}

void tst_BatchLookupRun::failureStopsTheRun_data()
{
    QTest::addColumn<int>("failure"); // 0: the disc's TOC text is empty
    QTest::addColumn<bool>("keptPending");
    QTest::newRow("service not reached") << kCddbErrNetwork << true;
    QTest::newRow("service refused") << kCddbErrServer << true;
    QTest::newRow("corrupt entry on the server") << kCddbErrBadReply << false;
    QTest::newRow("disc without TOC text") << 0 << false;
}

// A failed lookup stops the run and the next disc stays pending. The failing
// disc stays too when the service could not be reached; a failure of its own
// would stop every later run at it, so it goes.
void tst_BatchLookupRun::failureStopsTheRun()
{
    QFETCH(int, failure);
    QFETCH(bool, keptPending);
    frmAutoInput& w = Open(3);
    // AddTOC() was given insertion number 2 for the second disc, and FileName is where that number
    // is found again.
    if (failure == 0)
        mCollection->Run(QStringLiteral("UPDATE tblAlbums SET TOC_Memo = '' WHERE FileName = '2'"));
    // For the disc without TOC text the kind of failure does not matter, because the run stops
    // before it asks the service. That is why one lookup is expected further down instead of two.
    Answer({}, { 1 }, failure ? failure : kCddbErrNetwork);

    w.cmdInternetLookup->click();

    QCOMPARE(w.StatusText(),
        Log({ QStringLiteral("Initiating Internet lookup of 3 CDs..."), Added(0), QString(),
            QStringLiteral("A critical error interrupted Internet lookup."),
            QStringLiteral("Wrapping Up...please wait."), QStringLiteral("Finished.") }));
    QCOMPARE(mCddb->calls.filter(QStringLiteral("LookupMediaByToc")).size(), failure ? 2 : 1);
    QCOMPARE(mSeams->prompter.messages,
        QList<Message> {
            failure ? LookupErrorMessage(QStringLiteral("Connection refused")) : NoDiscMessage() });
    // Starts with what is the same in each case: the first disc is saved and the third still
    // waits, with no title and TryLookup 1. The failing disc goes between them when it is kept,
    // since the rows are ordered by AlbumID.
    QStringList rows { kTocs.at(0) + QStringLiteral("|Night Songs|0"), kTocs.at(2) + QStringLiteral("||1") };
    if (keptPending)
        rows.insert(1, kTocs.at(1) + QStringLiteral("||1"));
    QCOMPARE(test::RowTexts(
                 gDB, QStringLiteral("SELECT TOC_Memo, Title, TryLookup FROM tblAlbums ORDER BY AlbumID")),
        rows);
    QCOMPARE(w.lblNumberNotLookedUp->text(), PendingCountText(keptPending ? 2 : 1));
    // New discs are numbered after the highest pending one.
    QCOMPARE(w.mInsertionOrder, 3);
    QCOMPARE(Enabled(w),
        (QStringList { QStringLiteral("cmdBatch"), QStringLiteral("cmdInternetLookup"),
            QStringLiteral("cmdReport"), QStringLiteral("cmdHelpAutoInput"), QStringLiteral("cmdClose"),
            QStringLiteral("cmdDeletePendingLookups"), QStringLiteral("txtSlot"),
            QStringLiteral("cmbLocation") }));
}

void tst_BatchLookupRun::laterRunGoesOnFromTheSlotBox_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<QStringList>("boxAfterEachRun");
    QTest::addColumn<QStringList>("stored"); // the three discs' slots
    // The first run saves one disc and moves the box from A0005 to A0006. The failed disc does not
    // use up a slot, unlike one that is not found, so the second run stores A0006 and A0007 and
    // leaves A0008 in the box. A static slot is given to all three discs and the box does not
    // move. An empty box stays empty.
    QTest::newRow("counted") << "A0005" << false << QStringList { "A0005", "A0006", "A0008" }
                             << QStringList { "A0005", "A0006", "A0007" };
    QTest::newRow("static") << "A0005" << true << QStringList { "A0005", "A0005", "A0005" }
                            << QStringList { "A0005", "A0005", "A0005" };
    QTest::newRow("none") << "" << false << QStringList { "", "", "" } << QStringList { "", "", "" };
}

// The service fails at the second disc, which stays pending with the third; a
// second run looks them up and numbers them after the first disc's slot.
void tst_BatchLookupRun::laterRunGoesOnFromTheSlotBox()
{
    QFETCH(QString, first);
    QFETCH(bool, isStatic);
    QFETCH(QStringList, boxAfterEachRun);
    QFETCH(QStringList, stored);
    frmAutoInput& w = Open(3);
    w.txtSlot->setText(first);
    w.cbStaticSlot->setChecked(isStatic);
    // Begins with the text before any run, so the list ends up with three entries for two runs.
    QStringList box { w.txtSlot->text() };

    Answer({}, { 1 });
    w.cmdInternetLookup->click();
    box.append(w.txtSlot->text());
    // Replaces the handler that fails at the second disc, so both remaining discs are found this
    // time.
    Answer({});
    w.cmdInternetLookup->click();
    box.append(w.txtSlot->text());

    QCOMPARE(box, boxAfterEachRun);
    QCOMPARE(
        test::RowTexts(gDB, QStringLiteral("SELECT Title, Jukebox_Slot FROM tblAlbums ORDER BY AlbumID")),
        (QStringList { kTitles.at(0) + QLatin1Char('|') + stored.at(0),
            kTitles.at(1) + QLatin1Char('|') + stored.at(1),
            kTitles.at(2) + QLatin1Char('|') + stored.at(2) }));
}

// The close box and Esc do nothing while the run waits for the service: the
// disc being looked up is still saved with the run's slot and location.
void tst_BatchLookupRun::closingIsRefusedWhileTheRunWorks()
{
    frmAutoInput& w = Open(1);
    // Becomes null if the window is deleted, so the check after the run does not touch a dead
    // object.
    const QPointer<frmAutoInput> guard(&w);
    w.txtSlot->setText(QStringLiteral("A0005"));
    w.cmbLocation->setCurrentIndex(w.cmbLocation->findText(QStringLiteral(" ")));
    Answer({});
    // Copied before the handler is replaced, because the new one still has to call it. Both
    // attempts to close come before the answer, at a point where the disc has not been saved yet.
    const auto answer = mCddb->onLookup;
    mCddb->onLookup = [&](const QString& toc) {
        w.close();
        QTest::keyClick(&w, Qt::Key_Escape);
        answer(toc);
    };

    w.cmdInternetLookup->click();

    QVERIFY(guard && guard->isVisible());
    QCOMPARE(test::RowTexts(gDB, QStringLiteral("SELECT Title, Jukebox_Slot, Location FROM tblAlbums")),
        QStringList { QStringLiteral("Night Songs|A0005| ") });
    QVERIFY(w.StatusText().endsWith(QStringLiteral("Finished.")));
    w.close(); // the run is over
    QVERIFY(!w.isVisible());
}

void tst_BatchLookupRun::registration_data()
{
    QTest::addColumn<bool>("registersInDialog");
    QTest::newRow("declined") << false;
    QTest::newRow("registers in the dialog") << true;
}

// Declining must leave everything as it was: log, controls and the pending disc, with no lookup
// sent. Registering in the dialog lets the same click go on with the run, without a second
// message.
void tst_BatchLookupRun::registration()
{
    QFETCH(bool, registersInDialog);
    frmAutoInput& w = Open(1);
    const QString before = w.StatusText();
    const QStringList enabledBefore = Enabled(w);
    mCddb->registered = false;
    mCddb->registersInDialog = registersInDialog;
    Answer({});

    w.cmdInternetLookup->click();

    // The same count is expected either way, so a change in how often the registration is checked
    // shows up in both rows.
    QCOMPARE(mCddb->calls.filter(QStringLiteral("CheckRegistration")).size(), 3);
    if (!registersInDialog) {
        QCOMPARE(mSeams->prompter.messages,
            (QList<Message> { FirstTimeCddbMessage(), BatchNotRegisteredMessage() }));
        QCOMPARE(w.StatusText(), before);
        QCOMPARE(Enabled(w), enabledBefore);
        QCOMPARE(mCddb->calls.filter(QStringLiteral("LookupMediaByToc")).size(), 0);
        QCOMPARE(mCollection->Value(QStringLiteral("SELECT TryLookup FROM tblAlbums")).toInt(), 1);
    } else {
        QCOMPARE(mSeams->prompter.messages, QList<Message> { FirstTimeCddbMessage() });
        QVERIFY(w.StatusText().startsWith(QStringLiteral("Initiating Internet lookup of 1 CD...\r\n")));
        QVERIFY(w.StatusText().endsWith(QStringLiteral("Finished.")));
        QCOMPARE(mCollection->Value(QStringLiteral("SELECT Title FROM tblAlbums")).toString(), kTitles.at(0));
    }
}

// The pending discs went away behind the window's back.
void tst_BatchLookupRun::noPendingDisc()
{
    frmAutoInput& w = Open(1);
    // The window is not told about this and still counts one disc, which is why the log first
    // announces 1 CD and then finds nothing.
    QVERIFY(!DiscardPendingDiscs());

    w.cmdInternetLookup->click();

    QCOMPARE(w.StatusText(),
        Log({ QStringLiteral("Initiating Internet lookup of 1 CD..."),
            QStringLiteral("No discs to look up.") }));
    QCOMPARE(w.lblNumberNotLookedUp->text(), PendingCountText(0));
    // The report button is off here, in contrast to the runs that saved an album.
    QCOMPARE(Enabled(w),
        (QStringList {
            QStringLiteral("cmdBatch"), QStringLiteral("cmdHelpAutoInput"), QStringLiteral("cmdClose") }));
    QVERIFY(mCddb->calls.filter(QStringLiteral("LookupMediaByToc")).isEmpty());
}

void tst_BatchLookupRun::errors_data()
{
    QTest::addColumn<bool>("lasting");
    QTest::newRow("first error: the step again after 4 s") << false;
    QTest::newRow("second error: the error path") << true;
}

// The clean-up after a disc not found fails once, or for good.
void tst_BatchLookupRun::errors()
{
    QFETCH(bool, lasting);
    frmAutoInput& w = Open(2);
    const QString before = w.StatusText();
    // The second disc is not found, so its row stays pending until the clean-up deletes it, and
    // that delete is what the trigger blocks.
    Answer({ 1 });
    mCollection->Run(kDiscardPending);
    // The trigger is dropped during the wait, so the first attempt fails and the repeated one
    // succeeds. Without this handler the second attempt fails as well and the run takes its error
    // path.
    if (!lasting)
        mSeams->clock.onSleep
            = [this](qint64) { mCollection->Run(QStringLiteral("DROP TRIGGER refuse_delete")); };

    w.cmdInternetLookup->click();

    // One wait is expected in both cases: the first error leads to a pause of 4000 ms and a retry,
    // the second does not lead to another pause.
    QCOMPARE(mSeams->clock.sleeps, QList<qint64> { 4000 });
    const QStringList albums
        = test::RowTexts(gDB, QStringLiteral("SELECT Title, TryLookup FROM tblAlbums ORDER BY AlbumID"));
    if (!lasting) {
        QVERIFY(
            w.StatusText().endsWith(QStringLiteral("Total discs not found: 1.\r\nWrapping Up...please wait."
                                                   "\r\nFinished.")));
        QCOMPARE(albums, QStringList { QStringLiteral("Night Songs|0") });
        // A single message shows that the clean-up alone was repeated and not the lookup before
        // it.
        QCOMPARE(mSeams->prompter.messages, QList<Message> { WithTitle(NoMatchForBatchMessage(2)) });
        return;
    }
    // The saved album stays saved; nothing else of the run's end happens.
    QCOMPARE(albums, (QStringList { QStringLiteral("Night Songs|0"), QStringLiteral("|1") }));
    // The first message is the one for the disc not found; the error box comes after it.
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    const Message error = mSeams->prompter.messages.at(1);
    QCOMPARE(error.title, QStringLiteral("Error"));
    QVERIFY2(error.text.contains(QStringLiteral("disk is busy")), qPrintable(error.text));
    QVERIFY(
        error.text.endsWith(QStringLiteral(".\r\nSome general advice: Make sure you are connected to the "
                                           "Internet.  If your Internet access uses a proxy server, you must "
                                           "set the proxy information by choosing SET PROXY SERVER from the "
                                           "Options menu in Albumvault.")));
    // The error path puts the log back to its text before the click, so the lines of the run are
    // gone although its first album is stored.
    QCOMPARE(w.StatusText(), before);
    QCOMPARE(Enabled(w),
        (QStringList { QStringLiteral("cmdBatch"), QStringLiteral("cmdInternetLookup"),
            QStringLiteral("cmdReport"), QStringLiteral("cmdHelpAutoInput"), QStringLiteral("cmdClose"),
            QStringLiteral("cmdDeletePendingLookups"), QStringLiteral("txtSlot"),
            QStringLiteral("cmbLocation") }));
}

void tst_BatchLookupRun::sessionEndsWithTheRun_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("runSession"); // the run's saved disc, 0 when none
    QTest::newRow("completed") << "completed" << 1;
    QTest::newRow("stopped by a failed lookup") << "failed lookup" << 1;
    // No album is saved in this case, so the later query finds no row and its empty value reads as
    // 0.
    QTest::newRow("nothing to look up") << "nothing pending" << 0;
    QTest::newRow("error path") << "error" << 1;
    QTest::newRow("window closed during the run") << "closed" << 1;
}

// However a run ends, a disc the CD player adds afterwards is no disc of it.
void tst_BatchLookupRun::sessionEndsWithTheRun()
{
    QFETCH(QString, ending);
    QFETCH(int, runSession);
    frmAutoInput& w = Open(2);
    // Disc index 1 is in both lists for the failed lookup. The handler then sets an error as well
    // as the no-match result, and the error is what ends the run.
    Answer({ 1 }, ending == QLatin1String("failed lookup") ? QList<int> { 1 } : QList<int> {});
    if (ending == QLatin1String("nothing pending"))
        QVERIFY(!DiscardPendingDiscs());
    if (ending == QLatin1String("error"))
        mCollection->Run(kDiscardPending);
    if (ending == QLatin1String("closed")) {
        const auto answer = mCddb->onLookup;
        // Closing through the window is refused during a run, so the test calls done() directly.
        // The answer is given first, so the disc being looked up is complete when the window goes,
        // and it is still expected to be saved with session 1.
        mCddb->onLookup = [&w, answer](const QString& toc) {
            answer(toc);
            static_cast<QDialog&>(w).done(QDialog::Rejected); // the window closes under the run
        };
    }

    w.cmdInternetLookup->click();

    QCOMPARE(mCollection
                 ->Value(QStringLiteral("SELECT LookupSessionID FROM tblAlbums WHERE Title = ?"),
                     { kTitles.at(0) })
                 .toInt(),
        runSession);

    // The CD player adds another disc.
    const QList<qint32> numbers { 150, 16000, 30000, 48000 };
    // The factory is kept beyond this block until cleanup() clears it, so it holds its own copy of
    // the numbers. They differ from all of kTocs, which makes this a disc the batch run has not
    // seen.
    frmCDPlay::SetDeviceFactory([numbers] {
        auto* device = new FakeCdDevice;
        device->disc = FakeCdDevice::AudioDisc(numbers);
        return device;
    });
    frmCDPlay& player = frmCDPlay::Open(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive);
    player.GetAlbum();
    // The result of the player's lookup is put in place by hand. A new title and MediaId keep it
    // apart from the album the run has saved. Its Toc is still that of disc 0, but the row below
    // is expected to hold the device's numbers, so the stored TOC has to come from the drive.
    ICddbDisc disc = DiscFor(0);
    disc.Title = QStringLiteral("Played Songs");
    disc.MediaId = QStringLiteral("rock 0a0b0c09");
    frmCDPlay::sRun.disc = disc;
    player.cmdAddCD_Click();

    QCOMPARE(test::RowTexts(gDB,
                 QStringLiteral("SELECT TOC, LookupSessionID FROM tblAlbums WHERE Title = 'Played Songs'")),
        QStringList { QStringLiteral("150 16000 30000 48000|0") });
}

// Two discs through the real control and a server on this machine: the first
// is found, the second not.
void tst_BatchLookupRun::runOverTheService()
{
    // The fake control is removed before the real one is installed with SetControl().
    mCddb.reset();
    LoopbackCddbServer server;
    MemorySecretStore secrets;
    HttpCddbControl control(secrets);
    SetControl(&control);
    FakeCddbDialogs dialogs;
    // Server, mail address and timeout are written before the lookup starts, so that the real
    // control talks to the loopback server and not to a public one.
    QSettings settings;
    settings.setValue(QStringLiteral("CDDB/Server"), server.QueryUrl());
    settings.setValue(QStringLiteral("CDDB/Email"), QStringLiteral("me@example.org"));
    settings.setValue(QStringLiteral("CDDB/Timeout"), 5);
    // The id is calculated from the first TOC in the same way as the client does it, so that the
    // server's replies name the disc that was asked for.
    const QString id = CddbDiscId(*ParseCddbToc(kTocs.at(0)));
    // Replies are used in the order they are queued. A found disc takes two requests, a query
    // answered with 200 and a read answered with 210 and the entry up to the single dot. The
    // second disc is answered with 202 and needs no read, which makes three requests in all.
    server.Answer({ QStringLiteral("200 rock %1 The Lantern Choir / Night Songs").arg(id) });
    server.Answer({ QStringLiteral("210 rock %1 CD database entry follows (until terminating `.')").arg(id),
        QStringLiteral("DISCID=") + id, QStringLiteral("DTITLE=The Lantern Choir / Night Songs"),
        QStringLiteral("TTITLE0=Opening"), QStringLiteral("TTITLE1=Lanterns"),
        QStringLiteral("TTITLE2=Closing"), QStringLiteral(".") });
    server.Answer({ QStringLiteral("202 No match found.") });
    frmAutoInput& w = Open(2);
    w.txtSlot->setText(QStringLiteral("0042"));

    w.cmdInternetLookup->click();
    // The control is a local object, so the shared pointer to it is cleared before it goes out of
    // scope, and before a failing check can leave the function early.
    SetControl(nullptr);

    QCOMPARE(server.requests.size(), 3);
    QCOMPARE(w.StatusText(),
        Log({ QStringLiteral("Initiating Internet lookup of 2 CDs..."), Added(0), QString(),
            QStringLiteral("No match found for this disc"), QStringLiteral("Total discs not found: 1."),
            QStringLiteral("Wrapping Up...please wait."), QStringLiteral("Finished.") }));
    // The collection was empty, so this is session 1. The slot keeps its leading zeros, and with
    // no location chosen the album goes to "Home".
    QCOMPARE(test::RowTexts(gDB, QStringLiteral(
                 "SELECT Title, LookupSessionID, Jukebox_Slot, Location, TryLookup FROM tblAlbums")),
        QStringList { QStringLiteral("Night Songs|1|0042|Home|0") });
    QCOMPARE(w.lblNumberNotLookedUp->text(), PendingCountText(0));
}

void tst_BatchLookupRun::reportOfAutomaticallyAddedAlbums()
{
    // The report does not depend on pending discs, so none are queued.
    frmAutoInput& w = Open(0);
    FakeReportEngine engine;
    QWidget* owner = nullptr;
    // Arranged before the click, because the preview opens while the click is being handled. It
    // also fills in owner, which shows that the preview belongs to the batch window.
    ClosePreviewWhenDone(owner);

    w.cmdReport->click();

    QCOMPARE(owner, &w);
    QCOMPARE(engine.prepared.size(), 1);
    QCOMPARE(engine.prepared.at(0).name, QStringLiteral("Automatically Added Albums"));
    QCOMPARE(engine.prepared.at(0).source.sql, AutoAddedAlbumsSource().sql);
    // The report is started without the selection window, and the busy cursor has to be released
    // once the preview is closed.
    QVERIFY(!frmReportSelection::IsLoaded());
    QVERIFY(!Hourglass::IsBusy());
}

// These tests create real windows, so a full application object is needed.
QTEST_MAIN(tst_BatchLookupRun)
#include "tst_BatchLookupRun.moc"
