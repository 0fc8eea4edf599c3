/*
 * Runs the two CDDB commands for the disc in the drive, ShowDiscInfoCommand and SubmitDiscCommand,
 * and checks the messages, service calls and discs that come of them. A test first scripts the
 * fakes with answers, lookup results and hooks, then runs a command, then reads what the fakes
 * recorded. The command context refers to the fixture's own members, so a change made before or
 * during a run reaches the command. Refused disc images go through the real CdioDevice, and the
 * last test sends its submission through the real HttpCddbControl to a loopback server.
 */
#include "collection/Database.h"
#include "common/Options.h"
#include "common/ProgramInfo.h"
#include "lookup/DiscInfo.h"
#include "lookup/DiscLookup.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/HttpCddbControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/NestedWait.h"
#include "shared/DiscImageMessages.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdImage.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/LoopbackCddbServer.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;
using alv::test::FakeCddbControl;
using alv::test::FakeCdDevice;
using alv::test::FakeSeams;
using alv::test::TestCollection;

namespace {

// Start offsets of three tracks followed by the end of the disc, hence four numbers for three
// tracks. init() puts the same numbers into the fake drive, so the two must change together.
const QString kToc = QStringLiteral("150 13650 27263 45263");

// Records its calls in order, so a test can tell that the wait window was put up once and taken
// down again, also when the lookup fails.
class FakeWait : public IWaitWindow {
public:
    QStringList events;
    void Show() override { events.append(QStringLiteral("show")); }
    void Unload() override { events.append(QStringLiteral("unload")); }
};

// Builds a match as the service would return it. The media id decides how a chosen near match is
// handled: with one, the command fetches the full entry under that id.
ICddbDisc Named(const QString& title, const QString& mediaId = {})
{
    ICddbDisc disc;
    disc.Title = title;
    disc.MediaId = mediaId;
    return disc;
}

// An album for the disc: artist, album fields and numbered tracks.
int AddAlbumForDisc(TestCollection& c, int trackRows)
{
    const int artist = c.AddArtist(QStringLiteral("Lantern Choir"), QStringLiteral("The"));
    // There is no WHERE, so the names go to all rows of tblArtists. An artist added earlier in the
    // same test would be changed too.
    c.Run(QStringLiteral("UPDATE tblArtists SET FirstName = 'Ann', LastName = 'Lantern'"));
    QStringList titles;
    for (int i = 1; i <= trackRows; ++i)
        titles.append(QStringLiteral("Row %1").arg(i));
    const int album = c.AddAlbum(artist, QStringLiteral("Night Songs"), titles, QStringLiteral("M1"));
    // The TOC is what ties the album to the disc in the drive. NumberInSet is 0 while TotalInSet
    // is 2, so that submitFilledFromCollection can see a zero being left out and a real number
    // being carried over.
    c.Run(QStringLiteral(
              "UPDATE tblAlbums SET TOC = ?, Notes = 'Live', Compilation = -1, Label = 'Quiet', "
              "NumberInSet = 0, TotalInSet = 2, Year = '1999', Genre = 'Rock', SubGenre = 'Chamber Pop'"),
        { kToc });
    return album;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each data row of those
// that have rows, so no row sees the messages or calls of another.
class tst_DiscInfo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void commonSteps_data();
    void commonSteps();
    void refusedDiscImageSaysWhy_data();
    void refusedDiscImageSaysWhy();
    void discInfoShowsMatch();
    void discInfoNoMatch_data();
    void discInfoNoMatch();
    void discInfoFailure();
    void windowClosedDuringTheCommand_data();
    void windowClosedDuringTheCommand();
    void keepsTheTocItRead();
    void submitFilledFromCollection();
    void submitDiscNotInCollection();
    void fillGenreAndTracks_data();
    void fillGenreAndTracks();
    void submissionCheckedByTheServer_data();
    void submissionCheckedByTheServer();

private:
    void RunInfo() { ShowDiscInfoCommand(*mContext); }
    void RunSubmit() { SubmitDiscCommand(*mContext); }
    QStringList Texts() const;

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeCddbControl> mCddb;
    std::unique_ptr<FakeCdDevice> mDevice;
    FakeWait mWait;
    QString mToc;
    QString mLength;
    std::optional<ICddbDisc> mCddbDisc;
    QObject mWindow;
    // Refers to the device, the wait window and the members above instead of copying them. It
    // therefore has to be released before the device, and a test may still alter mToc or the
    // device after init() has built it.
    std::unique_ptr<DiscCommandContext> mContext;
};

// Also called by hand in discInfoShowsMatch, after cleanup(), to start a new case within one
// function.
void tst_DiscInfo::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mCddb = std::make_unique<FakeCddbControl>();
    mDevice = std::make_unique<FakeCdDevice>();
    mDevice->disc = FakeCdDevice::AudioDisc({ 150, 13650, 27263, 45263 });
    mWait.events.clear();
    // Emptied so that finding kToc here later proves that the command read it from the drive.
    mToc.clear();
    mCddbDisc.reset();
    mContext = std::make_unique<DiscCommandContext>(
        DiscCommandContext { *mDevice, mToc, mLength, mCddbDisc, mWait, mWindow });
    // The name appears in message texts, such as the question before a submission and the advice
    // after a refused one, so the expected strings depend on it.
    gAppName = QStringLiteral("Albumvault");
}

// Releases things in the reverse order of init(): the context goes before the device it refers to,
// and the seams with the recorded messages go last.
void tst_DiscInfo::cleanup()
{
    mContext.reset();
    mDevice.reset();
    mCddb.reset();
    mCollection.reset();
    mSeams.reset();
}

// Keeps the order in which the messages were shown, so last() is the final one. Calling last()
// needs at least one message, which the command's opening question provides.
QStringList tst_DiscInfo::Texts() const
{
    QStringList texts;
    for (const Message& message : mSeams->prompter.messages)
        texts.append(message.text);
    return texts;
}

void tst_DiscInfo::commonSteps_data()
{
    QTest::addColumn<bool>("submit");
    QTest::addColumn<bool>("proceed");
    QTest::addColumn<bool>("disc");
    QTest::addColumn<bool>("image"); // without a disc: a disc image that cannot be read
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("registersInDialog");
    QTest::addColumn<QString>("lastTitle"); // of the last message; "" = only the question
    QTest::addColumn<QString>("firstServiceCall");

    // The steps up to the first service request are shared, so each case runs once for either
    // command. What differs is that request: Get Disc Info looks the TOC up, while a submission
    // creates a disc from it.
    for (const bool submit : { false, true }) {
        const char* name = submit ? "submit: " : "info: ";
        const QString serviceCall = submit ? QStringLiteral("CreateDiscFromToc(") + kToc + QLatin1Char(')')
                                           : QStringLiteral("LookupMediaByToc(") + kToc + QLatin1Char(')');
        // The disc is there and the user is registered, so the answer No is the one thing that can
        // stop the command.
        QTest::addRow("%sanswered No", name) << submit << false << true << false << true << false << ""
                                             << "";
        QTest::addRow("%sempty tray", name)
            << submit << true << false << false << true << false << "Disc not available"
            << "";
        // As with an empty tray there is no disc, but the device also reports a problem, and that
        // must win over the "Disc not available" message.
        QTest::addRow("%sdisc image that cannot be read", name)
            << submit << true << false << true << true << false << "Disc image cannot be read"
            << "";
        QTest::addRow("%sregistration declined", name)
            << submit << true << true << false << false << false << "Not registered with CDDB"
            << "";
        // Starts unregistered and registers when the dialog comes up. The command must then go on
        // to the service without a further message, which the empty title stands for.
        QTest::addRow("%sregistered in the dialog", name)
            << submit << true << true << false << false << true << "" << serviceCall;
    }
}

// Scripts one row, runs the command it names, then checks the question, the message that stopped
// it if there was one, and the first request to the service.
void tst_DiscInfo::commonSteps()
{
    QFETCH(bool, submit);
    QFETCH(bool, proceed);
    QFETCH(bool, disc);
    QFETCH(bool, image);
    QFETCH(bool, registered);
    QFETCH(bool, registersInDialog);
    QFETCH(QString, lastTitle);
    QFETCH(QString, firstServiceCall);
    mSeams->prompter.answers = { proceed ? MsgResult::Yes : MsgResult::No };
    if (!disc)
        mDevice->disc = {};
    const Error problem = ImageUnreadableError(QStringLiteral("/home/me/Music/rip.cue"),
        QStringLiteral("it has more than 99 tracks, the most a CD can have"));
    if (image)
        mDevice->imageProblem = problem;
    mCddb->registered = registered;
    mCddb->registersInDialog = registersInDialog;
    mCddb->lookupResult = 0; // a result that leads to nothing more

    submit ? RunSubmit() : RunInfo();

    // The question comes first on all paths, even with an empty tray or no registration, since
    // nothing is checked before the user agrees.
    const Message question = mSeams->prompter.messages.first();
    QCOMPARE(
        question, WithTitle(submit ? SubmitDiscQuestion(QStringLiteral("Albumvault")) : DiscInfoQuestion()));
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    // The default is the second button of the Yes/No pair, so pressing Enter does not start the
    // command.
    QCOMPARE(question.defaultButton, 2);
    if (lastTitle.isEmpty()) {
        QCOMPARE(mSeams->prompter.messages.size(), 1);
    } else {
        // Exactly one message follows the question: the first obstacle ends the command, and no
        // second one is reported.
        QCOMPARE(mSeams->prompter.messages.size(), 2);
        QCOMPARE(mSeams->prompter.messages.last().title, lastTitle);
        QCOMPARE(mSeams->prompter.messages.last().icon, MsgIcon::Exclamation);
    }
    if (image)
        QCOMPARE(mSeams->prompter.messages.last().text,
            QStringLiteral("The disc image \"/home/me/Music/rip.cue\" cannot be read: it has more than 99 "
                           "tracks, the most a CD can have."));
    if (lastTitle == QLatin1String("Not registered with CDDB"))
        QCOMPARE(mSeams->prompter.messages.last(),
            submit ? SubmitNotRegisteredMessage() : DiscInfoNotRegisteredMessage());
    // After a No the drive must not have been touched at all, not even to read the TOC.
    if (!proceed)
        QVERIFY(mDevice->commands.isEmpty());
    // Other calls to the control, such as those for registration, are filtered out, leaving just
    // the requests that begin with Lookup or Create.
    const QStringList serviceCalls
        = mCddb->calls.filter(QRegularExpression(QStringLiteral("^(Lookup|Create)")));
    // value(0) yields an empty string for an empty list, so rows that stop early match their ""
    // without a special case.
    QCOMPARE(serviceCalls.value(0), firstServiceCall);
    if (!firstServiceCall.isEmpty())
        QCOMPARE(mToc, kToc);
    QVERIFY(!Hourglass::IsBusy());
}

// The disc image chosen as the drive, as libcdio gets it: both commands say
// why it is refused, in place of asking for a disc.
void tst_DiscInfo::refusedDiscImageSaysWhy_data()
{
    // The shared helper makes the rows, among them the "kind" column that picks which broken sheet
    // is written.
    test::BrokenSheetRows();
}

void tst_DiscInfo::refusedDiscImageSaysWhy()
{
    QFETCH(int, kind);

    QTemporaryDir folder;
    const std::optional<test::BrokenImage> image
        = test::WriteBrokenImage(folder.path(), test::BrokenSheet(kind));
    // No image comes back when the case depends on a file that may not be read, which cannot be
    // set up for root.
    if (!image)
        QSKIP("root reads every file");
    gCDDrive = image->path;
    // The drive choice is global. The guard also resets it when a failed QCOMPARE returns early,
    // so later tests do not open the image in the temporary folder.
    const auto noDrive = qScopeGuard([] { gCDDrive.clear(); });
    CdioDevice drive;
    // A context of its own, because mContext is bound to the fake device. The other members are
    // shared with it.
    DiscCommandContext context { drive, mToc, mLength, mCddbDisc, mWait, mWindow };
    // Has to be registered before the commands run. Qt Test fails the test if the expected warning
    // never arrives, so this also checks that the reason is logged.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(image->logged));
    for (const bool submit : { false, true }) {
        // Cleared for each command, so that the count of two below means its own question and its
        // own refusal.
        mSeams->prompter.messages.clear();
        mSeams->prompter.answers = { MsgResult::Yes };

        submit ? SubmitDiscCommand(context) : ShowDiscInfoCommand(context);

        QCOMPARE(mSeams->prompter.messages.size(), 2);
        QCOMPARE(mSeams->prompter.messages.last(), ImageUnreadableMessage(image->refusal));
    }
    QVERIFY(mCddb->calls.filter(QRegularExpression(QStringLiteral("^(Lookup|Create)"))).isEmpty());
}

// Covers three outcomes of a lookup in turn: an exact match, a near match that the user picks, and
// a near match dialog that is cancelled.
void tst_DiscInfo::discInfoShowsMatch()
{
    mSeams->prompter.answers = { MsgResult::Yes };
    mCddb->lookupResult = kCddbExact;
    mCddb->matches = { Named(QStringLiteral("Exact")) };
    RunInfo();
    QCOMPARE(mCddb->shownModes, QList<int> { kCddbDialogView });
    QCOMPARE(mCddb->shownDiscs.first().Title, QStringLiteral("Exact"));
    // The match also stays in the window's own disc after the dialog has closed, not just in what
    // the dialog was given.
    QCOMPARE(mCddbDisc->Title, QStringLiteral("Exact"));
    QCOMPARE(mWait.events, (QStringList { QStringLiteral("show"), QStringLiteral("unload") }));

    // Near matches: a chosen candidate with ids is read in full; Cancel ends with a message.
    cleanup();
    init();
    mSeams->prompter.answers = { MsgResult::Yes };
    mCddb->lookupResult = kCddbFuzzy;
    // The choice counts from 0, so 1 picks "Second". Its id "jazz 00000002" is the key of the full
    // entry, and the title "Second in full" shows that the dialog got that entry and not the short
    // candidate.
    mCddb->matches = { Named(QStringLiteral("First"), QStringLiteral("rock 00000001")),
        Named(QStringLiteral("Second"), QStringLiteral("jazz 00000002")) };
    mCddb->fullDiscs.insert(QStringLiteral("jazz 00000002"), Named(QStringLiteral("Second in full")));
    mCddb->fuzzyChoice = 1;
    RunInfo();
    QVERIFY(mCddb->calls.contains(QStringLiteral("GetFullDiscInfo(jazz 00000002)")));
    QCOMPARE(mCddb->shownDiscs.first().Title, QStringLiteral("Second in full"));
    QCOMPARE(mSeams->prompter.messages.size(), 1);

    // Fresh fakes again, so that the messages and shown discs checked below belong to this case
    // alone.
    cleanup();
    init();
    mSeams->prompter.answers = { MsgResult::Yes };
    mCddb->lookupResult = kCddbFuzzy;
    // No fuzzyChoice is set after init(), which the fake treats as Cancel. Nothing may be shown
    // then except the message.
    mCddb->matches = { Named(QStringLiteral("First")) };
    RunInfo();
    QCOMPARE(Texts().last(), QStringLiteral("Fuzzy match dialog cancelled."));
    QVERIFY(mCddb->shownDiscs.isEmpty());
    QVERIFY(!Hourglass::IsBusy());
}

void tst_DiscInfo::discInfoNoMatch_data()
{
    QTest::addColumn<MsgResult>("submitAnswer");
    // A set of bits. The submit request is one of them and may come together with others, as in
    // the "submitted" row, so it has to be tested with & and not with ==.
    QTest::addColumn<int>("dialogResult");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("lastText");

    QTest::newRow("declined") << MsgResult::No << 0 << false
                              << "No match found for this disc.  Would you like to submit?";
    QTest::newRow("dialog closed without Submit")
        << MsgResult::Yes << 1 << false << "No match found for this disc.  Would you like to submit?";
    QTest::newRow("submitted") << MsgResult::Yes << (kCddbSubmitRequested | 1) << false
                               << "Disc was submitted.";
    // The service's text gets a full stop and then the general advice, which ends in the
    // application name set by init().
    QTest::newRow("refused by the service")
        << MsgResult::Yes << kCddbSubmitRequested << true
        << "Missing required header information.\r\nSome general advice: Make sure "
           "you are connected to the Internet.  If your Internet access uses a proxy "
           "server, you must set the proxy information by choosing SET PROXY SERVER "
           "from the Options menu in Albumvault.";
}

// Follows Get Disc Info when the service does not know the disc: a second question offers a
// submission, a Yes opens the dialog in edit mode, and its result decides whether the disc is
// sent.
void tst_DiscInfo::discInfoNoMatch()
{
    QFETCH(MsgResult, submitAnswer);
    QFETCH(int, dialogResult);
    QFETCH(bool, refused);
    QFETCH(QString, lastText);
    // Answers are used in the order of the questions: the first starts the command, the second
    // replies to the offer to submit.
    mSeams->prompter.answers = { MsgResult::Yes, submitAnswer };
    mCddb->lookupResult = kCddbNoMatch;
    mCddb->discInfoResult = dialogResult;
    // Changes the disc while the dialog has it, as typing would. Finding "Typed" in the submitted
    // disc shows that the edited disc is sent and not an earlier copy.
    mCddb->editDisc = [](ICddbDisc& disc) { disc.Title = QStringLiteral("Typed"); };
    if (refused)
        mCddb->submitError = Error { kCddbErrServer, QStringLiteral("Missing required header information") };
    RunInfo();

    QCOMPARE(mSeams->prompter.messages.at(1), WithTitle(SubmitNoMatchQuestion()));
    QCOMPARE(Texts().last(), lastText);
    if (submitAnswer == MsgResult::No) {
        QVERIFY(mCddb->shownDiscs.isEmpty());
        QVERIFY(!mCddb->calls.join(QLatin1Char(' ')).contains(QStringLiteral("CreateDiscFromToc")));
    } else {
        QCOMPARE(mCddb->shownModes, QList<int> { kCddbDialogEdit });
        // Three tracks although the collection holds no such album: they come from the TOC.
        QCOMPARE(mCddb->shownDiscs.first().Tracks.size(), 3);
    }
    // Dialog result 1 lacks the submit bit and sends nothing. A refused disc had the bit set, but
    // the fake does not count it as submitted.
    const bool submitted = (dialogResult & kCddbSubmitRequested) && !refused;
    QCOMPARE(mCddb->submitted.size(), submitted ? 1 : 0);
    if (submitted)
        QCOMPARE(mCddb->submitted.first().Title, QStringLiteral("Typed"));
    // Reads as "if the success text was shown, the disc was submitted", so a refusal can never be
    // reported as a success.
    QVERIFY(!Texts().contains(QStringLiteral("Disc was submitted.")) || submitted);
    QVERIFY(!Hourglass::IsBusy());
}

// A failed lookup must still take down the wait window and end the hourglass, and the error's own
// text has to reach the user.
void tst_DiscInfo::discInfoFailure()
{
    mSeams->prompter.answers = { MsgResult::Yes };
    mCddb->lookupError = Error { kCddbErrNetwork, QStringLiteral("Connection refused") };
    RunInfo();
    QCOMPARE(mSeams->prompter.messages.last(), LookupErrorMessage(QStringLiteral("Connection refused")));
    QCOMPARE(mWait.events.last(), QStringLiteral("unload"));
    QVERIFY(!Hourglass::IsBusy());
}

void tst_DiscInfo::windowClosedDuringTheCommand_data()
{
    // Steps count from 0: the first question, the lookup, the question to submit, the submission
    // dialog, the submission itself.
    QTest::addColumn<int>("during"); // the step in which the window is closed
    QTest::addColumn<bool>("disc"); // in the drive
    QTest::addColumn<bool>("registered");
    // The requests sent and the control's dialogs shown; CreateDiscFromToc asks no one.
    QTest::addColumn<QStringList>("reached");
    QTest::addColumn<QStringList>("texts");

    const QString question = DiscInfoQuestion().text;
    const QString noMatch = SubmitNoMatchQuestion().text;
    QTest::newRow("its question") << 0 << true << true << QStringList() << QStringList { question };
    // With the window closed during the question, neither the empty tray here nor the missing
    // registration in the next row may bring up its message.
    QTest::newRow("its question, an empty tray") << 0 << false << true << QStringList() << QStringList { question };
    QTest::newRow("its question, not registered")
        << 0 << true << false << QStringList() << QStringList { question };
    QTest::newRow("the lookup") << 1 << true << true << QStringList { "LookupMediaByToc" }
                                << QStringList { question };
    QTest::newRow("the question to submit")
        << 2 << true << true << QStringList { "LookupMediaByToc" } << QStringList { question, noMatch };
    QTest::newRow("the submission dialog") << 3 << true << true
                                           << QStringList { "LookupMediaByToc", "ShowDiscInfoDialog" }
                                           << QStringList { question, noMatch };
    // A submission once sent is told.
    QTest::newRow("the submission") << 4 << true << true
                                    << QStringList { "LookupMediaByToc", "ShowDiscInfoDialog", "SubmitDisc" }
                                    << QStringList { question, noMatch, DiscSubmittedMessage().text };
}

// Closed under Get Disc Info, the window is asked or told nothing more, and no
// request is sent for it after that.
void tst_DiscInfo::windowClosedDuringTheCommand()
{
    QFETCH(int, during);
    QFETCH(bool, disc);
    QFETCH(bool, registered);
    QFETCH(QStringList, reached);
    QFETCH(QStringList, texts);

    // mWindow is one object for the whole run, so a mark left by AddGoing would carry over into
    // the next row. The guard runs on an early return as well.
    const auto forget = qScopeGuard([] { TakeGoing(); });
    int step = 0;
    // Each hook below calls a copy of this lambda, but all copies share the one counter. With
    // during = 2 the question takes step 0 and the lookup step 1, so the window closes at the
    // question to submit. The counter is a local, so the hooks must not run after this function
    // returns.
    const auto next = [this, &step, during] {
        if (step++ == during)
            AddGoing(mWindow);
    };
    mSeams->prompter.answers = { MsgResult::Yes, MsgResult::Yes };
    mSeams->prompter.onMessage = [next](const Message& message) {
        if (message.text != DiscSubmittedMessage().text)
            next();
    };
    if (!disc)
        mDevice->disc = {};
    mCddb->registered = registered;
    // No match is the longest path through the command: it passes all five steps, so a row can
    // close the window at whichever it likes.
    mCddb->lookupResult = kCddbNoMatch;
    mCddb->onLookup = [next](const QString&) { next(); };
    mCddb->discInfoResult = kCddbSubmitRequested;
    mCddb->editDisc = [next](ICddbDisc&) { next(); };
    mCddb->onSubmit = next;
    RunInfo();

    QStringList requests;
    for (const QString& call : std::as_const(mCddb->calls)) {
        // Cuts the arguments off, so "LookupMediaByToc(150 13650 27263 45263)" is compared by its
        // name.
        const QString name = call.section(QLatin1Char('('), 0, 0);
        if (name == QLatin1String("LookupMediaByToc") || name == QLatin1String("ShowDiscInfoDialog")
            || name == QLatin1String("SubmitDisc"))
            requests.append(name);
    }
    QCOMPARE(requests, reached);
    // The full list is compared, so a message too many after the closing fails just as a missing
    // one does.
    QCOMPARE(Texts(), texts);
    QVERIFY(!Hourglass::IsBusy());
}

// The player can read its disc into the window's TOC while the service answers
// Get Disc Info: the command submits the disc whose TOC it read.
void tst_DiscInfo::keepsTheTocItRead()
{
    mSeams->prompter.answers = { MsgResult::Yes, MsgResult::Yes };
    mCddb->lookupResult = kCddbNoMatch;
    // The context refers to mToc, so this write lands in the middle of the command. If the command
    // read the member again afterwards, it would create and submit a disc from "150 900".
    mCddb->onLookup = [this](const QString&) { mToc = QStringLiteral("150 900"); };
    mCddb->discInfoResult = kCddbSubmitRequested;
    RunInfo();
    QVERIFY(mCddb->calls.contains(QStringLiteral("CreateDiscFromToc(") + kToc + QLatin1Char(')')));
    QCOMPARE(mCddb->submitted.size(), 1);
    QCOMPARE(mCddb->submitted.first().Toc, kToc);
}

// A disc found in the collection by its TOC reaches the edit dialog with its artist, album fields,
// genre and track titles filled in, and is sent when the dialog asks for it.
void tst_DiscInfo::submitFilledFromCollection()
{
    // Twelve rows for a disc of three tracks: the surplus rows must not add tracks.
    AddAlbumForDisc(*mCollection, 12);
    // Each entry holds an id, a name and the id of its main genre. The album's names "Rock" and
    // "Chamber Pop" lead to the id "rock/Chamber Pop", which is checked below.
    mCddb->genres.Genres = { { QStringLiteral("rock"), QStringLiteral("Rock"), QStringLiteral("rock") },
        { QStringLiteral("rock/Chamber Pop"), QStringLiteral("Chamber Pop"), QStringLiteral("rock") } };
    mCddb->discInfoResult = kCddbSubmitRequested;
    mSeams->prompter.answers = { MsgResult::Yes };
    RunSubmit();

    QCOMPARE(mCddb->shownModes, QList<int> { kCddbDialogEdit });
    const ICddbDisc shown = mCddb->shownDiscs.first();
    QCOMPARE(shown.Artist, QStringLiteral("Lantern Choir"));
    // The article is kept apart from the artist's name, which stays "Lantern Choir".
    QCOMPARE(shown.ArtistNameInfo.The, QStringLiteral("The"));
    QCOMPARE(shown.ArtistNameInfo.FirstName, QStringLiteral("Ann"));
    QCOMPARE(shown.ArtistNameInfo.LastName, QStringLiteral("Lantern"));
    QCOMPARE(shown.Title, QStringLiteral("Night Songs"));
    QCOMPARE(shown.Notes, QStringLiteral("Live"));
    QCOMPARE(shown.Compilation, -1);
    QCOMPARE(shown.Label, QStringLiteral("Quiet"));
    QCOMPARE(shown.NumberInSet, QString()); // 0 leaves it as the control made it
    QCOMPARE(shown.TotalInSet, QStringLiteral("2"));
    QCOMPARE(shown.Year, QStringLiteral("1999"));
    QCOMPARE(shown.GenreId, QStringLiteral("rock/Chamber Pop"));
    QCOMPARE(shown.Tracks.size(), 3);
    QCOMPARE(shown.Tracks.at(2).Title, QStringLiteral("Row 3"));

    QCOMPARE(mCddb->submitted.size(), 1);
    QCOMPARE(Texts().last(), QStringLiteral("Disc was submitted."));
    QCOMPARE(mWait.events, (QStringList { QStringLiteral("show"), QStringLiteral("unload") }));
    QVERIFY(!Hourglass::IsBusy());
}

// Without an album for the TOC the dialog still opens, with three untitled tracks and no disc
// title. The fake dialog is not told to request a submission, so nothing is sent and the question
// stays the sole message.
void tst_DiscInfo::submitDiscNotInCollection()
{
    mSeams->prompter.answers = { MsgResult::Yes };
    RunSubmit();
    const ICddbDisc shown = mCddb->shownDiscs.first();
    QCOMPARE(shown.Tracks.size(), 3);
    QCOMPARE(shown.Title, QString());
    QVERIFY(mCddb->submitted.isEmpty());
    QCOMPARE(mSeams->prompter.messages.size(), 1);
}

void tst_DiscInfo::fillGenreAndTracks_data()
{
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("subGenre");
    QTest::addColumn<QString>("genreId");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("titles");

    const QStringList three { "Row 1", "Row 2", "Row 3" };
    QTest::newRow("matching names") << "Rock"
                                    << "Chamber Pop"
                                    << "rock/Chamber Pop" << 12 << three;
    // A main genre alone gives no id, even though "Rock" is in the list.
    QTest::newRow("no sub-genre") << "Rock"
                                  << ""
                                  << "" << 3 << three;
    // The list has "Chamber Pop" under "rock", not under "folk", so the pair does not match
    // although both names exist.
    QTest::newRow("sub-genre under another genre") << "Folk"
                                                   << "Chamber Pop"
                                                   << "" << 3 << three;
    // "rock" is the id, while the name is "Rock". Names are compared with their case, so this
    // finds nothing.
    QTest::newRow("names compare exactly") << "rock"
                                           << "Chamber Pop"
                                           << "" << 3 << three;
    QTest::newRow("fewer rows than tracks")
        << "Rock"
        << "Chamber Pop"
        << "rock/Chamber Pop" << 2 << QStringList { "Row 1", "Row 2", "from the control" };
}

// Calls FillDiscFromCollection directly, without a command or dialog, to see which fields it
// overwrites and which it leaves.
void tst_DiscInfo::fillGenreAndTracks()
{
    QFETCH(QString, genre);
    QFETCH(QString, subGenre);
    QFETCH(QString, genreId);
    QFETCH(int, rows);
    QFETCH(QStringList, titles);
    const int album = AddAlbumForDisc(*mCollection, rows);
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Genre = ?, SubGenre = ?"), { genre, subGenre });
    // A blank field keeps what the control gave the track.
    mCollection->Run(
        QStringLiteral("UPDATE tblTracks SET Title = ' ', Notes = 'n1' WHERE AlbumID = ? AND TrackID = 1"),
        { album });
    // Track 1 has a blank title in each row of the table, so its expected title is replaced here
    // and the "Row 1" given above is never compared.
    titles[0] = QStringLiteral("from the control");
    const ICddbGenreList genres {
        { { QStringLiteral("rock"), QStringLiteral("Rock"), QStringLiteral("rock") },
            { QStringLiteral("folk"), QStringLiteral("Folk"), QStringLiteral("folk") },
            { QStringLiteral("rock/Chamber Pop"), QStringLiteral("Chamber Pop"), QStringLiteral("rock") } }
    };

    ICddbDisc disc;
    // All three tracks start with a title of the control's own, which makes an untouched track
    // visible: with two rows, the third track keeps it.
    disc.Tracks = QList<ICddbTrack>(3, ICddbTrack { QStringLiteral("from the control"), {}, {}, {}, {} });
    // The disc is filled in place, and the result converts to false when that went through.
    QVERIFY(!FillDiscFromCollection(disc, kToc, genres));
    QCOMPARE(disc.GenreId, genreId);
    QStringList filled;
    for (const ICddbTrack& track : disc.Tracks)
        filled.append(track.Title);
    QCOMPARE(filled, titles);
    // Blank fields are skipped one by one: the same row whose title was passed over still delivers
    // its notes.
    QCOMPARE(disc.Tracks.first().Notes, QStringLiteral("n1"));
}

void tst_DiscInfo::submissionCheckedByTheServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<QString>("mediaId"); // stored with the album
    QTest::addColumn<QString>("revision");
    QTest::addColumn<QByteArray>("category"); // sent
    QTest::addColumn<QByteArray>("revisionLine");

    const QByteArray accepted("200 OK, submission has been sent.\r\n");
    // Worked out from the TOC instead of written down, so the "correction" rows name exactly the
    // disc in the fake drive.
    const QString discId = CddbDiscId(*ParseCddbToc(kToc));
    // With no stored media id the category comes from the album's genre, here "folk", and the
    // entry counts as new, with revision 0.
    QTest::newRow("accepted") << accepted << "Disc was submitted." << QString() << QString()
                              << QByteArray("folk") << QByteArray("# Revision: 0");
    QTest::newRow("refused") << QByteArray("501 Missing required header information.\r\n")
                             << "Missing required header information." << QString() << QString()
                             << QByteArray("folk") << QByteArray("# Revision: 0");
    // A correction updates the service's entry: its category, its revision raised.
    QTest::newRow("correction of the entry")
        << accepted << "Disc was submitted."
        << "rock " + discId << "3" << QByteArray("rock") << QByteArray("# Revision: 4");
    // A missing revision counts as 0, so the correction goes out as 1.
    QTest::newRow("entry read without revision")
        << accepted << "Disc was submitted."
        << "rock " + discId << "" << QByteArray("rock") << QByteArray("# Revision: 1");
    // The category is still taken from the stored id, but the disc id is another one, so no entry
    // is being updated: the stored 5 is ignored and 0 is sent.
    QTest::newRow("identified by another disc id")
        << accepted << "Disc was submitted."
        << "jazz 0badc0de"
        << "5" << QByteArray("jazz") << QByteArray("# Revision: 0");
    // "M12" is not a category followed by a disc id, so both category and revision are chosen as
    // for a new disc.
    QTest::newRow("no entry of the service") << accepted << "Disc was submitted."
                                             << "M12"
                                             << "5" << QByteArray("folk") << QByteArray("# Revision: 0");
}

// Follows a submission from the collection through the dialog to the bytes of the HTTP request,
// and the server's answer back to the message shown.
void tst_DiscInfo::submissionCheckedByTheServer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, lastText);
    QFETCH(QString, mediaId);
    QFETCH(QString, revision);
    QFETCH(QByteArray, category);
    QFETCH(QByteArray, revisionLine);
    test::LoopbackCddbServer server;
    MemorySecretStore secrets;
    HttpCddbControl control(secrets);
    // The commands now use this local control. It must be withdrawn before the function ends, so
    // no check that could return early stands between here and SetControl(nullptr).
    SetControl(&control);
    test::FakeCddbDialogs dialogs;
    dialogs.discInfoResult = kCddbSubmitRequested;
    QSettings settings;
    settings.setValue(QStringLiteral("CDDB/Server"), server.QueryUrl());
    settings.setValue(QStringLiteral("CDDB/Email"), QStringLiteral("me@example.org"));
    settings.setValue(QStringLiteral("CDDB/Timeout"), 5);
    AddAlbumForDisc(*mCollection, 3);
    // A main genre that is also its own sub-genre: the service's categories.
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET Genre = 'Folk', SubGenre = 'Folk', MediaId = ?, Revision = ?"),
        { mediaId.isEmpty() ? QVariant() : QVariant(mediaId), revision });
    // The HTTP status is 200 in all rows. A refusal is told by the code in the body, such as 501,
    // so the control has to read the answer's text and not rely on the transport status.
    server.responses.append({ 200, answer, 0, {} });
    mSeams->prompter.answers = { MsgResult::Yes };

    RunSubmit();
    SetControl(nullptr);

    QCOMPARE(dialogs.discInfoModes, QList<int> { kCddbDialogEdit });
    // One request for the whole command: it is not sent a second time, not even after a refusal.
    QCOMPARE(server.requests.size(), 1);
    const auto& request = server.requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.headers.value("category"), category);
    QCOMPARE(request.headers.value("discid"), CddbDiscId(*ParseCddbToc(kToc)).toLatin1());
    // Lines are split at the line feed and may keep a carriage return, so the check below accepts
    // either ending.
    const QList<QByteArray> lines = request.body.split('\n');
    for (const QByteArray& line :
        { QByteArray("DTITLE=The Lantern Choir / Night Songs"), QByteArray("DYEAR=1999"),
            QByteArray("TTITLE0=Row 1"), QByteArray("TTITLE2=Row 3"), QByteArray("EXTD=Live"), revisionLine })
        QVERIFY2(lines.contains(line) || lines.contains(line + '\r'), line.constData());
    QCOMPARE(Texts().last(), lastText);
    // The success text must appear once after an accepted submission and not at all after a
    // refused one.
    QCOMPARE(Texts().count(QStringLiteral("Disc was submitted.")),
        lastText == QLatin1String("Disc was submitted.") ? 1 : 0);
    QCOMPARE(mWait.events, (QStringList { QStringLiteral("show"), QStringLiteral("unload") }));
}

QTEST_GUILESS_MAIN(tst_DiscInfo)
#include "tst_DiscInfo.moc"
