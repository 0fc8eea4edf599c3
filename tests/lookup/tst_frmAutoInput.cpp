/*
 * Runs the disc insertion window against a fake drive, or libcdio over image files, with a fake
 * lookup service and a new database for each test, and checks the log, the stored rows and the
 * buttons left enabled. The insert loop runs inside cmdBatch_Click, which returns only when the
 * loop ends. A test therefore arranges the user's side first, mostly as a step passed to Whenever,
 * and then makes the call; the step runs on a timer while the loop lets events through. Moving the
 * focus to another control is the usual way out. TestDrive stands between window and device and
 * keeps the disc last read, so reading has to come before storing or looking up.
 */
#include "common/Options.h"
#include "common/frmHelp.h"
#include "lookup/AutoInputTexts.h"
#include "lookup/DiscLookup.h"
#include "lookup/DiscSave.h"
#include "lookup/GetToc.h"
#include "lookup/PendingDisc.h"
#include "lookup/frmAutoInput.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "platform/ui/Hourglass.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdImage.h"
#include "support/FakeCddbControl.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace alv;
using namespace alv::test;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Positions in CD frames, 75 to the second: the start of each track, then the end of the disc. The
// first track starts at 150, so this disc plays (40000 - 150) / 75 = 531 seconds, or 8:51.
const QList<qint32> kNewDisc { 150, 20000, 40000 };
// insertSessionLogsEachDisc gives these numbers to an album already in the collection, so that the
// loop recognizes the disc.
const QList<qint32> kKnownDisc { 150, 30000, 60000 };
// Closes the log after each disc that was dealt with. Several steps wait for this ending before
// they act, so a change of wording in the window would leave them waiting.
const QString kWaiting
    = QStringLiteral("Insert the next disc that you want to catalog, or press another button.") + kCrLf
    + QStringLiteral("I'm waiting...");

// Gives the form in which the TOC column stores a disc: the numbers with one blank between them,
// as in "150 20000 40000".
QString TocText(const QList<qint32>& numbers)
{
    QStringList texts;
    for (qint32 n : numbers)
        texts.append(QString::number(n));
    return texts.join(u' ');
}

// The real device, counting the looks that find the drive empty.
class WatchedCdioDevice : public CdioDevice {
public:
    using CdioDevice::CdioDevice;
    // Lets a test put in the next disc only after the loop has really waited on an empty drive.
    int emptyLooks = 0;
    CdMode Mode() override
    {
        const CdMode mode = CdioDevice::Mode();
        // The comparison adds 1 when the drive is empty and 0 otherwise.
        emptyLooks += mode == CdMode::NoDisc;
        return mode;
    }
};

// The fake device, counting its mode readings: each wait of the loop reads it.
class CountingCdDevice : public FakeCdDevice {
public:
    // Tells a test how many times the loop has come round, without relying on elapsed time.
    int looks = 0;
    CdMode Mode() override
    {
        ++looks;
        return FakeCdDevice::Mode();
    }
};

// The main window's drive as this window uses it: the disc in the test's
// device read, stored and looked up as the main window does, adding no nodes.
class TestDrive final : public IDiscDrive {
public:
    // Not owned, and null until init sets it. CdDevice and GetTOC dereference it unchecked, so a
    // test that uses another device must set it before the window is made.
    ICdDevice* device = nullptr;

    bool IsLoaded() const override { return true; }
    ICdDevice& CdDevice() override { return *device; }
    QString TOC() const override { return mToc; }
    void SetTOC(const QString& toc, const QString& length) override
    {
        mToc = toc;
        mLength = length;
    }
    // The alv:: is needed: inside the class the plain name finds this member and hides the free
    // function. The call leaves the disc's numbers and playing length in mToc and mLength.
    int GetTOC() override { return alv::GetTOC(*device, mToc, mLength); }
    int AddTOC(qint32 insertionOrder, QString& loadedAlbum) override
    {
        // Takes no disc numbers from the caller: it stores whatever GetTOC or SetTOC left last.
        return alv::AddTOC(mToc, mLength, insertionOrder, loadedAlbum);
    }
    int GetDiscInfoCDDB(
        qint32 batch, const BatchSlot& slot, LookupFailure* failure, QString* addedAlbum) override
    {
        // Collects the tree nodes a lookup would add. They are dropped on return, and only the
        // text goes back, if the caller passed a place for it.
        DiscNodes added;
        const int result = alv::GetDiscInfoCDDB(mToc, mLength, batch, slot, mDisc, added, failure);
        if (addedAlbum)
            *addedAlbum = added.addedText;
        return result;
    }
    bool AddDiscToDB(std::optional<ICddbDisc>&) override { return false; } // not the batch window's

private:
    // Shared by the methods above: GetTOC and SetTOC fill it together with mLength, and AddTOC and
    // GetDiscInfoCDDB read both.
    QString mToc;
    QString mLength;
    std::optional<ICddbDisc> mDisc;
};

} // namespace

// Everything runs on one thread. The user's steps and the window's handlers run inside the insert
// loop whenever it lets events through, never beside it.
class tst_frmAutoInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTestEnvironment(); }
    void init();
    void cleanup();
    void opensWithThePendingCount();
    void insertionNumbersGoOnAfterThoseLeftPending();
    void insertSessionLogsEachDisc();
    void insertSessionOverADiscImage();
    void unreadableDiscIsTriedOnceUntilItChanges();
    void errorsWhileReadingADisc_data();
    void errorsWhileReadingADisc();
    void closingWhileWaitingEndsTheLoop();
    void deletingTheWindowWhileADiscIsReadEndsTheLoop();
    void clickingAnotherButtonEndsTheLoopAfterItsHandler();
    void waitsForTheDeviceAndSaysWhyItCannotOpen_data();
    void waitsForTheDeviceAndSaysWhyItCannotOpen();
    void imageThatBreaksWhileWaitingIsNamedOnce();
    void refusedDiscImageSaysWhy_data();
    void refusedDiscImageSaysWhy();
    void deletingPendingDiscs_data();
    void deletingPendingDiscs();
    void slotCheck_data();
    void slotCheck();
    void helpLeavesTheButtonsOffered();
    void captionsShowWholeAtTheDefaultSize();

private:
    // Pending rows and the drive have to be in place before the first call in a test, because the
    // window counts the rows and tries the drive as it opens.
    frmAutoInput& Window() { return frmAutoInput::Instance(mTree, mDrive); }
    frmAutoInput& Shown();
    void AddPending(const QString& toc, int insertion);
    // Every text the log showed before it was emptied or replaced, and its last.
    QStringList Pages() { return mPages + QStringList { Window().StatusText() }; }
    // Runs `step` whenever the event loop turns, until it returns true: the
    // user's side of the insert loop, which waits inside its click handler.
    void Whenever(std::function<bool()> step);
    // The user clicks `to`: true once the focus is there. A control disabled
    // for the moment takes none, and the step must come round again.
    static bool FocusMovesTo(QWidget* to)
    {
        to->setFocus();
        // Asks the window for its own focus widget, not the application, so the answer holds even
        // if the window has stopped being the active one.
        return to->window()->focusWidget() == to;
    }
    int Count(const QString& sql) { return mCollection->Value(sql).toInt(); }

    // The prompter records messages instead of showing them, and the clock records sleeps, so a
    // test can check a retry delay without sitting through it.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeCddbControl> mCddb;
    std::unique_ptr<FakeCdDevice> mDevice;
    FakeCatalogTree mTree;
    TestDrive mDrive;
    // Filled by the handler that Shown connects. Without Shown it stays empty, and Pages gives
    // only the present text.
    QStringList mPages;
    // The log as the handler last saw it, kept because the old text is already gone when
    // textChanged arrives.
    QString mLast;
    // Only one step can be armed at a time: a second call of Whenever replaces the timer and the
    // step with it.
    std::unique_ptr<QTimer> mUser;
};

void tst_frmAutoInput::Whenever(std::function<bool()> step)
{
    mUser = std::make_unique<QTimer>();
    mUser->setInterval(1);
    // The step is copied into the handler because it runs long after this method has returned.
    // What it captures by reference must live until the loop ends, which holds for locals of a
    // test that then calls cmdBatch_Click.
    connect(mUser.get(), &QTimer::timeout, this, [this, step] {
        // A step that returns true isn't run again, so a click it made isn't repeated.
        if (step())
            mUser->stop();
    });
    mUser->start();
}

void tst_frmAutoInput::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mCddb = std::make_unique<FakeCddbControl>();
    mDevice = std::make_unique<FakeCdDevice>();
    // Set again for each test, because the device is new each time and a test may have pointed the
    // drive at one of its own.
    mDrive.device = mDevice.get();
    mPages.clear();
}

void tst_frmAutoInput::cleanup()
{
    // The timer goes first: its step refers to locals of the test, which no longer exist here.
    mUser.reset();
    frmAutoInput::UnloadInstance();
    frmHelp::UnloadInstance();
    // Windows released with deleteLater are destroyed only when this event is delivered. Sending
    // it now lets them go while the database and the fakes are still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mDevice.reset();
    mCddb.reset();
    mCollection.reset();
    mSeams.reset();
    // A global: an image path left here would reach the window of the next test.
    gCDDrive.clear();
}

frmAutoInput& tst_frmAutoInput::Shown()
{
    frmAutoInput& window = Window();
    window.show();
    window.activateWindow();
    // Only a warning, because QVERIFY expands to a plain return and can't be used in a function
    // that returns a reference.
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the window did not become active");
    // A page ends where the log is emptied or replaced, not where it grows.
    mLast = window.StatusText();
    connect(window.txtAutoStatus, &QPlainTextEdit::textChanged, this, [this, &window] {
        const QString now = window.StatusText();
        // Growth keeps the old text as its beginning: "A" becoming "A, B" records nothing, while
        // "A, B" replaced by "C" records "A, B" as a page. An empty log is never recorded as a
        // page.
        if (!mLast.isEmpty() && !now.startsWith(mLast))
            mPages.append(mLast);
        mLast = now;
    });
    return window;
}

void tst_frmAutoInput::AddPending(const QString& toc, int insertion)
{
    // TryLookup = 1 marks a disc as pending, and FileName holds its insertion number as text. The
    // window reads both when it opens.
    mCollection->Run(
        QStringLiteral("INSERT INTO tblAlbums (TOC, TOC_Memo, TryLookup, FileName) VALUES (?, ?, 1, ?)"),
        { toc, toc, QString::number(insertion) });
}

void tst_frmAutoInput::opensWithThePendingCount()
{
    // The middle number differs from row to row, 1000, 2000 and 3000, so the three count as
    // different discs.
    for (int i = 1; i <= 3; ++i)
        AddPending(QStringLiteral("150 %1 99000").arg(i * 1000), i);
    mDevice->disc = FakeCdDevice::AudioDisc(kNewDisc);
    // Set beforehand, so that the check below proves the window ends the busy state itself while
    // opening.
    Hourglass::SetBusy();
    frmAutoInput& window = Window();

    // Opening the window closes and opens the drive once but doesn't read the disc inside: the log
    // offers the buttons, and nothing has been ejected.
    QCOMPARE(mDevice->commands, (QStringList { "Close", "Open" }));
    QVERIFY(!Hourglass::IsBusy());
    QCOMPARE(window.StatusText(), QStringLiteral("Click one of the buttons below...\r\n"));
    QCOMPARE(window.mPendingCount, 3);
    QCOMPARE(window.mInsertionOrder, 3);
    QCOMPARE(window.lblNumberNotLookedUp->text(),
        QStringLiteral("Total number of CDs waiting to be looked-up on the Internet: 3"));
    QVERIFY(window.cmdInternetLookup->isEnabled());
    QVERIFY(window.cmdDeletePendingLookups->isEnabled());
    // The list ends with a blank entry so that a disc can go without a location, and Home is
    // chosen from the start.
    QCOMPARE(Items(window.cmbLocation), (QStringList { "Home", "On Loan", " " }));
    QCOMPARE(window.cmbLocation->currentText(), QStringLiteral("Home"));
    QVERIFY(!window.cmbLocation->isEditable());
}

void tst_frmAutoInput::insertionNumbersGoOnAfterThoseLeftPending()
{
    // The 4th and 5th discs stayed pending after the service could not be reached.
    AddPending(QStringLiteral("150 4000 99000"), 4);
    AddPending(QStringLiteral("150 5000 99000"), 5);
    mDevice->disc = FakeCdDevice::AudioDisc(kNewDisc);
    frmAutoInput& window = Window();
    QCOMPARE(window.mPendingCount, 2);
    // Follows the highest number still pending, not the count. Numbering from the count of 2 would
    // give new discs the numbers 4 and 5 a second time.
    QCOMPARE(window.mInsertionOrder, 5);
}

// One session over a queue of discs: new, the same again, one already in the
// collection, and one without audio that cannot be read; then the user
// clicks elsewhere.
void tst_frmAutoInput::insertSessionLogsEachDisc()
{
    for (int i = 1; i <= 3; ++i)
        AddPending(QStringLiteral("150 %1 99000").arg(i * 1000), i);
    const int artist = mCollection->AddArtist(QStringLiteral("Abba"));
    const int known = mCollection->AddAlbum(artist, QStringLiteral("Arrival"), {}, QStringLiteral("uid"));
    // Gives the finished album the numbers of the known disc, so the loop must find it by them and
    // report it instead of adding a row.
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET TOC = ? WHERE AlbumID = ?"), { TocText(kKnownDisc), known });
    mDevice->disc = FakeCdDevice::AudioDisc(kNewDisc);
    // Each eject puts the next disc of this list into the drive, which plays the part of a user
    // swapping discs.
    mDevice->discsAfterEject = { FakeCdDevice::AudioDisc(kNewDisc), FakeCdDevice::AudioDisc(kKnownDisc),
        FakeCdDevice::DataDisc({ 150, 50000 }) };
    frmAutoInput& window = Shown();
    Whenever([&] {
        // The first message is the read error for the data disc, the last in the queue, so all the
        // discs have been through the loop by then.
        if (mSeams->prompter.messages.isEmpty())
            return false;
        return FocusMovesTo(window.cmdClose); // the user clicks elsewhere
    });

    window.cmdBatch_Click();

    const QString read
        = QStringLiteral("Retrieving the unique ID off the disc...\r\n...Retrieved the unique ID.\r\n");
    // One page per disc, since the log is emptied when reading starts. The last page ends with the
    // button prompt because the loop stops there.
    QCOMPARE(Pages(),
        (QStringList { QStringLiteral("Click one of the buttons below...\r\n"),
            QStringLiteral("Waiting for you to insert a disc for lookup..."),
            read + QStringLiteral("Added this disc's ID to your database.\r\n\r\n") + kWaiting,
            read
                + QStringLiteral(
                    "This disc's ID is already in your database, and is pending to be looked-up on "
                    "the Internet.\r\n\r\n")
                + kWaiting,
            read
                + QStringLiteral(
                    "The information for this disc (Arrival by Abba) has already been loaded into "
                    "your database.  If you want to look it up again, delete this album first.\r\n\r\n")
                + kWaiting,
            QStringLiteral("Retrieving the unique ID off the disc...\r\nCould not retrieve the disc's unique "
                           "ID.\r\nClick one of the buttons below...") }));
    // One eject each for the new disc, its repeat and the known one. The disc that couldn't be
    // read isn't ejected.
    QCOMPARE(mDevice->commands.count(QStringLiteral("Eject")), 3);
    QCOMPARE(mDevice->disc, FakeCdDevice::DataDisc({ 150, 50000 })); // the unreadable disc stays in
    QCOMPARE(mSeams->prompter.messages,
        (QList<Message> { { QStringLiteral("Could not read CD"),
            QStringLiteral("Error number:1.  Application-defined or object-defined error"),
            MsgIcon::Exclamation } }));

    // The new disc got number 4 and kept it when it came again as 5.
    QSqlQuery row(mCollection->Db());
    row.prepare(QStringLiteral("SELECT TOC, TOC_Memo, FileName, Total_Playing_Time, TryLookup FROM tblAlbums "
                               "WHERE AlbumID > ? ORDER BY AlbumID"));
    row.addBindValue(known);
    QVERIFY(row.exec());
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), TocText(kNewDisc));
    QCOMPARE(row.value(1).toString(), TocText(kNewDisc));
    // The repeat moves the one row from number 4 to 5. The known disc uses up 6 without a row of
    // its own, and the unreadable disc takes none, so the counter ends at 6.
    QCOMPARE(row.value(2).toString(), QStringLiteral("5"));
    QCOMPARE(row.value(3).toString(), QStringLiteral("8:51"));
    QCOMPARE(row.value(4).toInt(), 1);
    // The repeat updated the existing row, so there is no second one for the same disc.
    QVERIFY(!row.next());
    QCOMPARE(window.mInsertionOrder, 6);

    // Three discs were pending before, and only the new one adds to them: 3 + 1 = 4.
    QCOMPARE(window.mPendingCount, 4);
    QCOMPARE(window.lblNumberNotLookedUp->text(),
        QStringLiteral("Total number of CDs that need to be looked-up on the Internet: 4"));
    // The casts give the list one element type; the compiler can't deduce one from pointers to
    // different widget classes.
    for (QWidget* on : { static_cast<QWidget*>(window.cmdBatch), static_cast<QWidget*>(window.cmdReport),
             static_cast<QWidget*>(window.txtSlot), static_cast<QWidget*>(window.cmbLocation),
             static_cast<QWidget*>(window.cmdClose), static_cast<QWidget*>(window.cmdInternetLookup) })
        QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    QVERIFY(!window.InsertLoopRunning());
}

// The same through libcdio, with a disc image as the drive: each eject
// empties it until the test writes the next disc in its place.
void tst_frmAutoInput::insertSessionOverADiscImage()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The lengths are in frames. Starting at 150, tracks of 4500 and 3000 frames give 150, 4650
    // and 7650 as the disc's numbers.
    gCDDrive = WriteCueImage(folder.path(), QStringLiteral("drive"), { { 4500 }, { 3000 } });
    WatchedCdioDevice drive;
    mDrive.device = &drive;
    frmAutoInput& window = Shown();
    bool inserted = false;
    Whenever([&] {
        if (!window.StatusText().endsWith(QStringLiteral("I'm waiting...")))
            return false;
        // The number stays 1 while the loop waits between the two discs, and becomes 2 once the
        // second is stored. Only then does the step move the focus away.
        if (window.mInsertionOrder == 1) {
            // The next disc goes in once the loop has waited on the empty drive.
            if (drive.emptyLooks >= 2 && !inserted) {
                // Writing under the same name puts the disc into the same drive. The flag keeps
                // later turns of the timer from writing the image again.
                WriteCueImage(folder.path(), QStringLiteral("drive"), { { 2000 }, { 2000 }, { 1000 } });
                inserted = true;
            }
            return false;
        }
        return FocusMovesTo(window.cmdClose);
    });

    window.cmdBatch_Click();

    const QString added
        = QStringLiteral("Retrieving the unique ID off the disc...\r\n...Retrieved the unique "
                         "ID.\r\nAdded this disc's ID to your database.\r\n\r\n")
        + kWaiting;
    // Both discs give the same text, yet there are two pages, because the log was emptied in
    // between. The second also carries the prompt added when the loop ended.
    QCOMPARE(Pages(),
        (QStringList { QStringLiteral("Click one of the buttons below...\r\n"),
            QStringLiteral("Waiting for you to insert a disc for lookup..."), added,
            added + QStringLiteral("\r\nClick one of the buttons below...") }));
    QSqlQuery row(mCollection->Db());
    QVERIFY(row.exec(QStringLiteral("SELECT TOC, TOC_Memo, FileName, Total_Playing_Time FROM tblAlbums "
                                    "WHERE TryLookup = 1 ORDER BY AlbumID")));
    // The times come from the frames: 7500 / 75 = 100 seconds, or 1:40, and 5000 / 75 = 66.7
    // seconds, with the fraction dropped, or 1:06.
    for (const QStringList& expected :
        { QStringList { "150 4650 7650", "1", "1:40" }, QStringList { "150 2150 4150 5150", "2", "1:06" } }) {
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), expected.at(0));
        QCOMPARE(row.value(1).toString(), expected.at(0));
        QCOMPARE(row.value(2).toString(), expected.at(1));
        QCOMPARE(row.value(3).toString(), expected.at(2));
    }
    QVERIFY(!row.next());
    QCOMPARE(window.mPendingCount, 2);
    QCOMPARE(drive.Mode(), CdMode::NoDisc); // the second disc is out too
}

// A disc without audio stays in the drive: the loop goes on waiting without
// reading it again, and reads the next disc once the drive holds another.
void tst_frmAutoInput::unreadableDiscIsTriedOnceUntilItChanges()
{
    // mDevice owns the object. The extra pointer keeps its real type, which is needed to read the
    // count.
    auto* device = new CountingCdDevice;
    mDevice.reset(device);
    // The reset above destroyed the device that init had made, so the drive must be pointed at the
    // new one before the window opens.
    mDrive.device = device;
    device->disc = FakeCdDevice::DataDisc({ 150, 50000 });
    frmAutoInput& window = Shown();
    int looksAtBox = -1;
    Whenever([&] {
        if (mSeams->prompter.messages.isEmpty())
            return false;
        // Remembers how often the drive had been looked at when the message came, and so counts
        // the waits that follow from there.
        if (looksAtBox < 0)
            looksAtBox = device->looks;
        // True once the data disc has been swapped: either the new disc is in the drive or it has
        // been read and ejected. The step then waits for the closing line of the log.
        if (device->disc.IsEmpty() || device->disc.HasAudio()) {
            if (!window.StatusText().endsWith(kWaiting))
                return false;
            return FocusMovesTo(window.cmdClose);
        }
        // A few waits later, the user swaps the disc.
        if (device->looks >= looksAtBox + 3)
            device->disc = FakeCdDevice::AudioDisc(kNewDisc);
        return false;
    });

    window.cmdBatch_Click();

    // The loop looked at the data disc at least three more times. A second attempt to read it
    // would have brought a second message.
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(mSeams->prompter.messages.first().title, QStringLiteral("Could not read CD"));
    // Only the audio disc was ejected; the data disc was taken out by the user's step.
    QCOMPARE(device->commands.count(QStringLiteral("Eject")), 1);
    QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM tblAlbums WHERE TryLookup = 1")), 1);
}

void tst_frmAutoInput::errorsWhileReadingADisc_data()
{
    QTest::addColumn<bool>("twice");
    // One refusal is waited out, and the second try succeeds. A second refusal ends the loop
    // without a message box.
    QTest::newRow("first error: retried after 4 s") << false;
    QTest::newRow("second error: silent end") << true;
}

void tst_frmAutoInput::errorsWhileReadingADisc()
{
    QFETCH(bool, twice);
    const Error refused = MakeCdError(CdError::EjectFailed);
    // An entry in failing refuses every eject until it is removed, while one in failingOnce
    // refuses only the first.
    if (twice)
        mDevice->failing.insert(QStringLiteral("eject"), refused);
    else
        mDevice->failingOnce.insert(QStringLiteral("eject"), refused);
    mDevice->disc = FakeCdDevice::AudioDisc(kNewDisc);
    frmAutoInput& window = Shown();
    Whenever([&] {
        // In the row with one error the drive is empty only after the second eject has worked, so
        // the focus doesn't move during the retry.
        if (mDevice->disc.IsEmpty() || !window.InsertLoopRunning()) {
            return FocusMovesTo(window.cmdClose);
        }
        return false;
    });

    window.cmdBatch_Click();

    // One pause of 4000 ms, recorded by the fake clock: the second error isn't followed by
    // another.
    QCOMPARE(mSeams->clock.sleeps, QList<qint64> { 4000 });
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QVERIFY(!window.InsertLoopRunning());
    // Two in both rows: refused and then done, or refused twice.
    QCOMPARE(mDevice->commands.count(QStringLiteral("Eject")), 2);
    QVERIFY(window.cmdReport->isEnabled() && window.txtSlot->isEnabled() && window.cmbLocation->isEnabled());
    // After the second error these two buttons keep the disabled state they had during reading,
    // while the report button, the slot and the location are enabled again.
    QCOMPARE(window.cmdBatch->isEnabled(), !twice);
    QCOMPARE(window.cmdClose->isEnabled(), !twice); // stays as it was while the disc was read
    QCOMPARE(window.StatusText().endsWith(QStringLiteral("Click one of the buttons below...")), !twice);
    // The refusal's reason is logged once, as the last line.
    QCOMPARE(window.StatusText().endsWith(
                 QStringLiteral("Added this disc's ID to your database.\r\n") + refused.description),
        twice);
    // A single refusal leaves no trace in the log, because the retry succeeds. Its reason appears
    // only when the loop gives up.
    QCOMPARE(window.StatusText().count(refused.description), twice ? 1 : 0);
}

void tst_frmAutoInput::closingWhileWaitingEndsTheLoop()
{
    frmAutoInput& window = Shown();
    // Becomes null when the window is destroyed, so the test can see that without touching the
    // window.
    const QPointer<frmAutoInput> guard(&window);
    Whenever([&] {
        if (!window.StatusText().endsWith(QStringLiteral("Waiting for you to insert a disc for lookup...")))
            return false;
        // A real click, made while the loop waits inside cmdBatch_Click, so the window closes
        // underneath its own running handler.
        QTest::mouseClick(window.cmdClose, Qt::LeftButton);
        return true;
    });

    window.cmdBatch_Click(); // returns, touching nothing of the window

    // The closed window is destroyed only when its deferred deletion is delivered, so this has to
    // come before the guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QVERIFY(!frmAutoInput::IsLoaded());
    // These two come from opening the window. The loop asked nothing more of the drive after the
    // close.
    QCOMPARE(mDevice->commands, (QStringList { "Close", "Open" }));
}

// The window goes away for good (its owner is deleted, say) while a disc is
// being read: the loop ends without touching it.
void tst_frmAutoInput::deletingTheWindowWhileADiscIsReadEndsTheLoop()
{
    mDevice->disc = FakeCdDevice::AudioDisc(kNewDisc);
    frmAutoInput& window = Shown();
    // Deleted at the loop's next yield, which follows this line of the log.
    connect(window.txtAutoStatus, &QPlainTextEdit::textChanged, this, [&window] {
        if (window.StatusText().endsWith(QStringLiteral("...Retrieved the unique ID.\r\n")))
            QMetaObject::invokeMethod(
                &window, [] { frmAutoInput::UnloadInstance(); }, Qt::QueuedConnection);
    });

    window.cmdBatch_Click();

    QVERIFY(!frmAutoInput::IsLoaded());
    // The eject follows the storing of a disc, so none means that the loop stopped before it got
    // there.
    QCOMPARE(mDevice->commands.count(QStringLiteral("Eject")), 0);
}

// A handler clicked while the loop waits runs inside it; the loop ends after it.
void tst_frmAutoInput::clickingAnotherButtonEndsTheLoopAfterItsHandler()
{
    // The lookup button is disabled while nothing is pending, so one disc is needed for the click
    // to do anything.
    AddPending(QStringLiteral("150 1000 99000"), 1);
    mCddb->lookupResult = kCddbNoMatch;
    frmAutoInput& window = Shown();
    bool clicked = false;
    Whenever([&] {
        if (!window.StatusText().endsWith(QStringLiteral("Waiting for you to insert a disc for lookup...")))
            return false;
        clicked = true;
        // The lookup handler runs to its end inside the waiting loop. Only afterwards does the
        // loop find that the user has moved on.
        QTest::mouseClick(window.cmdInternetLookup, Qt::LeftButton);
        return true;
    });

    window.cmdBatch_Click();

    QVERIFY(clicked);
    QVERIFY(!window.InsertLoopRunning());
    for (QWidget* on : { static_cast<QWidget*>(window.cmdBatch), static_cast<QWidget*>(window.cmdReport),
             static_cast<QWidget*>(window.txtSlot), static_cast<QWidget*>(window.cmbLocation) })
        QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    // The loop adds the prompt last, after whatever the lookup wrote to the log.
    QVERIFY(window.StatusText().endsWith(QStringLiteral("\r\nClick one of the buttons below...")));
}

// A drive in use elsewhere is waited for; so is a disc image that cannot be
// read, which no other program holds: the window says why instead.
void tst_frmAutoInput::waitsForTheDeviceAndSaysWhyItCannotOpen_data()
{
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("opens"); // on the third try, else never
    QTest::newRow("opens after two refusals") << false << true;
    QTest::newRow("never opens: the user gives up") << false << false;
    QTest::newRow("disc image mended after two refusals") << true << true;
    QTest::newRow("disc image that cannot be read: the user gives up") << true << false;
}

void tst_frmAutoInput::waitsForTheDeviceAndSaysWhyItCannotOpen()
{
    QFETCH(bool, image);
    QFETCH(bool, opens);
    QTemporaryDir folder;
    // Only the image rows replace this refusal. With it the log blames another program; with an
    // image it gives the reader's own reason.
    Error refused = MakeCdError(CdError::NoPermission);
    if (image) {
        gCDDrive = folder.filePath(QStringLiteral("rip.cue"));
        QFile sheet(gCDDrive);
        // Creates the sheet as an empty file. The refusal itself comes from the fake device, not
        // from reading it.
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        refused = ImageUnreadableError(gCDDrive, QStringLiteral("its CDTEXTFILE line names no file"));
    }
    mDevice->failing.insert(QStringLiteral("open"), refused);
    frmAutoInput& window = Shown(); // its own opening is refused too
    Whenever([&] {
        // The window's own opening makes the first attempt, so at three the loop has been refused
        // twice.
        if (mDevice->commands.count(QStringLiteral("Open")) < 3)
            return false;
        // remove gives true only the first time. That turn mends the drive and keeps waiting;
        // later turns go on to look at the log.
        if (opens && mDevice->failing.remove(QStringLiteral("open")))
            return false;
        if (opens && !window.StatusText().endsWith(QStringLiteral("insert a disc for lookup...")))
            return false;
        return FocusMovesTo(window.cmdHelpAutoInput); // the user moves on
    });

    window.cmdBatch_Click();

    const QString waited = image
        ? QStringLiteral("The disc image \"%1\" cannot be read: its CDTEXTFILE line names no file.\r\n\r\n"
                         "Waiting for the disc image to become readable...")
              .arg(gCDDrive)
        : QStringLiteral(
              "Your CD device is not available for use.  It is probably in use by another program.\r\n\r\n"
              "Waiting for device to become available...\r\n")
            + CdErrorText(static_cast<int>(CdError::NoPermission));
    QCOMPARE(window.StatusText(),
        waited
            + (opens ? QStringLiteral("\r\nCD Device is now available for use.\r\n\r\n"
                                      "Waiting for you to insert a disc for lookup...")
                     : QString())
            + QStringLiteral("\r\nClick one of the buttons below..."));
    // The bool adds one: three refused attempts, and a fourth that succeeds when the drive was
    // mended.
    QCOMPARE(mDevice->commands.count(QStringLiteral("Open")), 3 + opens);
    QVERIFY(window.cmdBatch->isEnabled());
    QVERIFY(!window.InsertLoopRunning());
}

// A disc image named as the drive can stop being readable while the loop
// waits for the next disc (its sheet emptied, say): the log says why, once.
void tst_frmAutoInput::imageThatBreaksWhileWaitingIsNamedOnce()
{
    const Error broken = ImageUnreadableError(QStringLiteral("/music/rip.cue"), QStringLiteral("it is empty"));
    frmAutoInput& window = Shown();
    QElapsedTimer broke;
    Whenever([&] {
        if (!mDevice->imageProblem) {
            if (!window.StatusText().endsWith(QStringLiteral("insert a disc for lookup...")))
                return false;
            mDevice->imageProblem = broken;
            // Started in the same turn in which the problem is set, so hasExpired below is never
            // asked of a timer that isn't running.
            broke.start();
        }
        // Looks at the drive come every half second: several go by.
        return broke.hasExpired(2000) && FocusMovesTo(window.cmdClose);
    });

    window.cmdBatch_Click();

    // Two seconds cover about four looks at half a second each, and all of them meet the same
    // problem, yet the reason stands in the log once.
    QCOMPARE(window.StatusText().count(broken.description), 1);
    QVERIFY(window.StatusText().contains(broken.description
        + QStringLiteral("\r\n\r\nWaiting for the disc image to become readable...")));
    QVERIFY(!window.InsertLoopRunning());
}

// Each image the readers refuse, through libcdio: the window says why while
// it waits for the image to become readable, until the user moves on.
void tst_frmAutoInput::refusedDiscImageSaysWhy_data()
{
    // Adds the rows and the kind column that the test fetches.
    BrokenSheetRows();
}

void tst_frmAutoInput::refusedDiscImageSaysWhy()
{
    QFETCH(int, kind);

    QTemporaryDir folder;
    const std::optional<BrokenImage> image = WriteBrokenImage(folder.path(), BrokenSheet(kind));
    // Nothing comes back when the image can't be made unreadable, as when the tests run as root,
    // so the row is skipped instead of failed.
    if (!image)
        QSKIP("root reads every file");
    gCDDrive = image->path;
    CdioDevice drive;
    mDrive.device = &drive;
    // The warning is expected, so it must be announced before the window first tries the image.
    // QTest fails the test if it never comes.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(image->logged));
    const QString waiting = QStringLiteral("\r\n\r\nWaiting for the disc image to become readable...");
    frmAutoInput& window = Shown(); // its own opening is refused too
    Whenever([&] { return window.StatusText().contains(waiting) && FocusMovesTo(window.cmdClose); });

    window.cmdBatch_Click();

    // The whole log is compared, so the refusal met while opening and those met by the loop must
    // leave the reason in it once.
    QCOMPARE(window.StatusText(),
        image->refusal.description + waiting + QStringLiteral("\r\nClick one of the buttons below..."));
    QVERIFY(!window.InsertLoopRunning());
}

void tst_frmAutoInput::deletingPendingDiscs_data()
{
    QTest::addColumn<int>("pending");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("question"); // the part that depends on the count
    QTest::newRow("one, yes")
        << 1 << MsgResult::Yes
        << "The 1 CD that you inserted but have not yet looked up on the Internet will be "
           "discarded.  If you want to identify this CD again, you must re-insert it into";
    QTest::newRow("two, yes")
        << 2 << MsgResult::Yes
        << "The 2 CDs that you inserted but have not yet looked up on the Internet will be "
           "discarded.  If you want to identify these CDs again, you must re-insert them into";
    // A short beginning is enough here, as the row before checks the full wording for two discs.
    QTest::newRow("two, no") << 2 << MsgResult::No << "The 2 CDs";
    QTest::newRow("none") << 0 << MsgResult::Ok << "";
}

void tst_frmAutoInput::deletingPendingDiscs()
{
    QFETCH(int, pending);
    QFETCH(MsgResult, answer);
    QFETCH(QString, question);
    for (int i = 1; i <= pending; ++i)
        AddPending(QStringLiteral("150 %1 99000").arg(i * 1000), i);
    // An identified album still marked: the mark goes, the album stays.
    const int artist = mCollection->AddArtist(QStringLiteral("Abba"));
    // This album is marked for lookup like a pending disc but is already identified. It tells the
    // two apart in every check below.
    const int album = mCollection->AddAlbum(artist, QStringLiteral("Arrival"), {}, QStringLiteral("uid"));
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET TryLookup = 1, MediaID = 'm' WHERE AlbumID = ?"), { album });
    frmAutoInput& window = Shown();
    mSeams->prompter.answers = { answer };

    window.cmdDeletePendingLookups_Click();

    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message asked = mSeams->prompter.messages.first();
    // The identified album alone doesn't count as pending, so the window must say that there is
    // nothing to delete.
    if (pending == 0) {
        QCOMPARE(asked, NoPendingDiscsMessage());
    } else {
        QCOMPARE(asked.title, QStringLiteral("Delete Confirmation"));
        QVERIFY2(asked.text.startsWith(question), qPrintable(asked.text));
        QVERIFY(asked.text.endsWith(
            QStringLiteral(" into the computer.\r\n\r\nAre you SURE you want to discard pending CDs?")));
        QCOMPARE(asked.buttons, MsgButtons::YesNo);
        // The second button, No, is preselected, so a careless Return discards nothing.
        QCOMPARE(asked.defaultButton, 2);
    }
    const bool deleted = answer == MsgResult::Yes;
    // The extra 1 is the identified album. Without a Yes it keeps its mark; after a Yes the mark
    // is gone from every row.
    QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM tblAlbums WHERE TryLookup = 1")),
        deleted ? 0 : pending + 1);
    // After a Yes only the identified album is left. Otherwise all pending rows and that album are
    // still there.
    QCOMPARE(Count(QStringLiteral("SELECT Count(*) FROM tblAlbums")), deleted ? 1 : pending + 1);
    // The label leaves the identified album out, so it shows pending and not pending + 1.
    QCOMPARE(window.lblNumberNotLookedUp->text(), PendingCountText(deleted ? 0 : pending));
    QCOMPARE(window.cmdInternetLookup->isEnabled(), !deleted && pending > 0);
    QCOMPARE(window.cmdDeletePendingLookups->isEnabled(), !deleted && pending > 0);
    if (deleted) {
        // With nothing pending, numbering starts over, and the focus goes to the close button
        // because the delete button is now disabled.
        QCOMPARE(window.mInsertionOrder, 0);
        QCOMPARE(window.focusWidget(), window.cmdClose);
    }
    QCOMPARE(window.StatusText(), QStringLiteral("Click one of the buttons below..."));
    QVERIFY(window.cmdBatch->isEnabled() && window.cmdReport->isEnabled() && window.txtSlot->isEnabled()
        && window.cmbLocation->isEnabled());
}

void tst_frmAutoInput::slotCheck_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("staticSlot");
    QTest::addColumn<bool>("accepted");
    // Four digits at the end pass, with a letter before them or without. One or two digits, or
    // none, are refused.
    QTest::newRow("A0005") << "A0005" << false << true;
    QTest::newRow("0042, all digits") << "0042" << false << true;
    QTest::newRow("A05") << "A05" << false << false;
    QTest::newRow("A5") << "A5" << false << false;
    QTest::newRow("no digits") << "Shelf" << false << false;
    // The slot may be left out: an empty box and a single blank both pass.
    QTest::newRow("empty") << "" << false << true;
    QTest::newRow("one blank") << " " << false << true;
    // The same text is refused above. Ticking the static box lifts the demand for four digits.
    QTest::newRow("static A5") << "A5" << true << true;
}

void tst_frmAutoInput::slotCheck()
{
    QFETCH(QString, slot);
    QFETCH(bool, staticSlot);
    QFETCH(bool, accepted);
    frmAutoInput& window = Shown();
    // Ticked before the text is typed, since the check on leaving the box depends on it.
    window.cbStaticSlot->setChecked(staticSlot);
    window.txtSlot->setFocus();
    QTest::keyClicks(window.txtSlot, slot);

    window.cmbLocation->setFocus(); // leaving the box checks it

    QCOMPARE(
        mSeams->prompter.messages, accepted ? QList<Message> {} : QList<Message> { InvalidSlotMessage() });
    // A refused slot pulls the focus back to its box, while an accepted one lets it go on to the
    // location. The cast gives both branches one pointer type.
    QCOMPARE(window.focusWidget(), accepted ? static_cast<QWidget*>(window.cmbLocation) : window.txtSlot);
}

// The log is empty while the help shows, and offers the buttons again after it.
void tst_frmAutoInput::helpLeavesTheButtonsOffered()
{
    frmAutoInput& window = Shown();
    QString heading;
    bool logEmpty = false;
    // Set up before the click, because the handler doesn't return while the help is open. The log
    // is read during that time, as it is filled again afterwards.
    WhenModal([&](QWidget* help) {
        QCOMPARE(help->objectName(), QStringLiteral("frmHelp"));
        heading = ShownHelp(help).heading;
        logEmpty = window.StatusText().isEmpty();
    });
    window.cmdHelpAutoInput_Click();
    QCOMPARE(heading, QStringLiteral("Identifying CDs and Adding To Your Database"));
    QVERIFY(logEmpty);
    QCOMPARE(window.StatusText(), QStringLiteral("Click one of the buttons below..."));
}

// Every caption shows whole at the default size and at the smallest.
void tst_frmAutoInput::captionsShowWholeAtTheDefaultSize()
{
    frmAutoInput& window = Shown();
    // The longer wording, with a count of many digits.
    window.mPendingCount = 123456;
    window.ShowPendingCount(true);
    // With ALV_GRAB set to a file path, the test saves a picture of the window there; otherwise
    // nothing is written.
    if (const QByteArray path = qgetenv("ALV_GRAB"); !path.isEmpty()) // to look at the window
        window.grab().save(QString::fromLocal8Bit(path));
    // Both sizes are taken before the first pass, so resizing inside the loop doesn't change the
    // list.
    for (const QSize size : { window.size(), window.minimumSizeHint() }) {
        window.resize(size);
        // Lets the layout settle at the new size; without it the widths and heights below could
        // still be the old ones.
        QCoreApplication::processEvents();
        // A wrapped label is cut off when it is lower than its text needs at the present width.
        // One that doesn't wrap must also be as wide as its text.
        for (QLabel* label : window.findChildren<QLabel*>()) {
            QVERIFY2(
                label->height() >= label->heightForWidth(label->width()), qPrintable(label->objectName()));
            if (!label->wordWrap())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        }
        // The common base class takes in the check boxes as well as the push buttons.
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
    }
}

// Makes the QApplication and runs the slots. The moc include that follows is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_frmAutoInput)
#include "tst_frmAutoInput.moc"
