/*
 * Checks what the player's disc lookup shows, sends and gives back for each kind of answer from
 * the CDDB service, and how looked-up titles reach the play tracks. A table row carries a Script
 * that prepares the fake control and the fake prompter; LookUpPlayerDisc then runs, and the boxes
 * and calls the fakes recorded are compared with the row. Closing the player is imitated by
 * calling AddGoing from a callback that fires in the middle of the lookup. One test replaces the
 * fake with HttpCddbControl and a loopback server to count real requests. The control in use and
 * the Hourglass are shared by the whole process, so they are put back after use.
 */
#include "common/ProgramInfo.h"
#include "lookup/DiscInfo.h"
#include "lookup/DiscLookup.h"
#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/HttpCddbControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/NestedWait.h"
#include "playback/PlayerDiscLookup.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/LoopbackCddbServer.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <functional>

using namespace alv;
using alv::test::FakeCddbControl;
using alv::test::FakePrompter;
using alv::test::FakeSeams;
using alv::test::TestCollection;

namespace {

// Twelve tracks.
const QString kToc
    = QStringLiteral("150 15000 30000 45000 60000 75000 90000 105000 120000 135000 150000 165000 180000");

using Script = std::function<void(FakeCddbControl&, FakePrompter&)>;

// The tracks are named "<title> song 1" and so on. With tracks = 0 the disc has no titles, as a
// near match does below; mediaId is the key under which its full record is found.
ICddbDisc Disc(const QString& title, int tracks, const QString& mediaId = {})
{
    ICddbDisc disc;
    disc.Artist = QStringLiteral("Lantern Choir");
    disc.Title = title;
    disc.MediaId = mediaId;
    for (int i = 1; i <= tracks; ++i) {
        ICddbTrack track;
        track.Title = QStringLiteral("%1 song %2").arg(title).arg(i);
        disc.Tracks.append(track);
    }
    return disc;
}

// One line per box, so a failure shows which box differs; an untitled box
// shows the product name.
QStringList Lines(const QList<Message>& messages)
{
    QStringList lines;
    for (const Message& m : messages)
        lines.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(m.title.isEmpty() ? gAppName : m.title, m.text)
                         .arg(static_cast<int>(m.icon))
                         .arg(static_cast<int>(m.buttons)));
    return lines;
}

} // namespace

// Lets a std::function pass through a column of a data table. The macro specialises a Qt template,
// so it has to stand outside the namespace above.
Q_DECLARE_METATYPE(Script)

class tst_PlayerDiscLookup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void lookUp_data();
    void lookUp();
    void playerClosedDuringTheLookup_data();
    void playerClosedDuringTheLookup();
    void nothingSentForAClosedPlayer_data();
    void nothingSentForAClosedPlayer();
    void titlesFillRowsInTrackOrder_data();
    void titlesFillRowsInTrackOrder();

private:
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<FakeCddbControl> mCddb;
};

void tst_PlayerDiscLookup::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCddb = std::make_unique<FakeCddbControl>();
    // A lookup that finds a disc leaves the pointer busy. Without this reset, here and in cleanup,
    // one row's pointer could decide the next row's IsBusy check.
    Hourglass::SetNormal();
}

void tst_PlayerDiscLookup::cleanup()
{
    // The fakes go in the reverse order of their creation in init.
    mCddb.reset();
    mSeams.reset();
    Hourglass::SetNormal();
}

void tst_PlayerDiscLookup::lookUp_data()
{
    QTest::addColumn<QString>("toc");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QList<Message>>("messages");
    QTest::addColumn<QString>("disc"); // title of the disc given back; "" = none
    QTest::addColumn<bool>("looked"); // the service was asked

    // The box that offers to submit an unknown disc, the first message of all the "no match" rows.
    const Message question = SubmitNoMatchQuestion();
    // Builds the script for an unknown disc from the reply to the question, the result of the disc
    // dialog and, if given, the error with which the service refuses. The inner lambda copies
    // these values because it runs in lookUp, long after this function's arguments are gone.
    auto noMatch = [](MsgResult answer, int dialogResult, std::optional<Error> refusal = std::nullopt) {
        return Script([=](FakeCddbControl& cddb, FakePrompter& prompter) {
            cddb.lookupResult = kCddbNoMatch;
            prompter.answers = { answer };
            cddb.discInfoResult = dialogResult;
            // Plays the user's typing in the dialog. The title marks the disc, so lookUp can tell
            // that the edited one came back.
            cddb.editDisc = [](ICddbDisc& disc) { disc.Title = QStringLiteral("Typed"); };
            cddb.submitError = refusal;
        });
    };

    QTest::newRow("exact match") << kToc << Script([](FakeCddbControl& cddb, FakePrompter&) {
        cddb.lookupResult = kCddbExact;
        cddb.matches = { Disc(QStringLiteral("Night Songs"), 10) };
    }) << QList<Message>() << QStringLiteral("Night Songs")
                                 << true;
    // The service reports an exact match but the list of matches stays empty, which has to end in
    // an error box and not in a read of the first entry.
    QTest::newRow("exact without a record")
        << kToc << Script([](FakeCddbControl& cddb, FakePrompter&) { cddb.lookupResult = kCddbExact; })
        << QList<Message> { LookupErrorMessage(
               QStringLiteral("The CDDB service sent no information for this disc")) }
        << QString() << true;
    // The dialog is set to ask for submission, yet must have no effect: the No to the question
    // ends the lookup before it.
    QTest::newRow("no match, submission declined") << kToc << noMatch(MsgResult::No, kCddbSubmitRequested)
                                                   << QList<Message> { question } << QString() << true;
    // The user agreed to submit but left the dialog with 0, so nothing is sent and nothing more is
    // said.
    QTest::newRow("no match, dialog closed without submitting")
        << kToc << noMatch(MsgResult::Yes, 0) << QList<Message> { question } << QString() << true;
    QTest::newRow("no match, submitted")
        << kToc << noMatch(MsgResult::Yes, kCddbSubmitRequested)
        << QList<Message> { question, DiscSubmittedMessage() } << QStringLiteral("Typed") << true;
    // After a refusal the error takes the place of the thanks, and the typed disc is not given
    // back either.
    QTest::newRow("no match, submission refused")
        << kToc
        << noMatch(MsgResult::Yes, kCddbSubmitRequested,
               Error { kCddbErrServer, QStringLiteral("Submission refused: bad disc id") })
        << QList<Message> { question, LookupErrorMessage(QStringLiteral("Submission refused: bad disc id")) }
        << QString() << true;
    // No fuzzyChoice is set, which the fake treats as leaving the list without a choice.
    QTest::newRow("near matches, cancelled") << kToc << Script([](FakeCddbControl& cddb, FakePrompter&) {
        cddb.lookupResult = kCddbFuzzy;
        cddb.matches = { Disc(QStringLiteral("A"), 0), Disc(QStringLiteral("B"), 0) };
    }) << QList<Message> { FuzzyMatchCancelledMessage() }
                                             << QString() << true;
    // The choice counts from 0, so 1 is "B". Its MediaId leads to the full record, and the title
    // "B complete" proves that this record is returned and not the short entry from the list.
    QTest::newRow("near matches, one chosen") << kToc << Script([](FakeCddbControl& cddb, FakePrompter&) {
        cddb.lookupResult = kCddbFuzzy;
        cddb.matches
            = { Disc(QStringLiteral("A"), 0), Disc(QStringLiteral("B"), 0, QStringLiteral("rock 1")) };
        cddb.fuzzyChoice = 1;
        cddb.fullDiscs.insert(QStringLiteral("rock 1"), Disc(QStringLiteral("B complete"), 12));
    }) << QList<Message>() << QStringLiteral("B complete")
                                              << true;
    // Registration comes before the query: without it the user is told so and the service is not
    // asked.
    QTest::newRow("not registered") << kToc << Script([](FakeCddbControl& cddb, FakePrompter&) {
        cddb.registered = false;
    }) << QList<Message> { DiscInfoNotRegisteredMessage() }
                                    << QString() << false;
    // Registering in the dialog lets the same lookup carry on, with no box and no second attempt
    // by the user.
    QTest::newRow("registers in the dialog") << kToc << Script([](FakeCddbControl& cddb, FakePrompter&) {
        cddb.registered = false;
        cddb.registersInDialog = true;
        cddb.lookupResult = kCddbExact;
        cddb.matches = { Disc(QStringLiteral("Night Songs"), 10) };
    }) << QList<Message>() << QStringLiteral("Night Songs")
                                             << true;
    QTest::newRow("service unreachable") << kToc << Script([](FakeCddbControl& cddb, FakePrompter&) {
        cddb.lookupError = Error { kCddbErrNetwork, QStringLiteral("No answer from the server") };
    }) << QList<Message> { LookupErrorMessage(QStringLiteral("No answer from the server")) }
                                         << QString() << true;
    // An empty TOC means no disc in the drive; the lookup stops there, before asking the service.
    QTest::newRow("no disc") << QString() << Script([](FakeCddbControl&, FakePrompter&) {})
                             << QList<Message> { Message { QStringLiteral("No disc"),
                                    QStringLiteral("Make sure there is a disc in the drive."),
                                    MsgIcon::Exclamation } }
                             << QString() << false;
}

void tst_PlayerDiscLookup::lookUp()
{
    QFETCH(QString, toc);
    QFETCH(Script, script);
    QFETCH(QList<Message>, messages);
    QFETCH(QString, disc);
    QFETCH(bool, looked);
    // Has to come before the lookup, which runs to its end inside one call and finds its answers
    // already waiting.
    script(*mCddb, mSeams->prompter);

    // The lookup needs the player only as an object it can recognise, so a bare QObject will do.
    const QObject player;
    const std::optional<ICddbDisc> found = LookUpPlayerDisc(toc, player);

    QCOMPARE(Lines(mSeams->prompter.messages), Lines(messages));
    QCOMPARE(found ? found->Title : QString(), disc);
    // The fake logs a call with its argument, so this also shows that the TOC reached the service
    // unchanged.
    QCOMPARE(mCddb->calls.contains(QStringLiteral("LookupMediaByToc(%1)").arg(kToc)), looked);
    // Only a disc to show keeps the pointer busy, until the player has shown it.
    QCOMPARE(Hourglass::IsBusy(), found.has_value());
    // Just the row that ends with "Typed" may have sent a disc; for all others, a submission would
    // go out against the user's answer.
    if (!found || found->Title != QStringLiteral("Typed"))
        QVERIFY(mCddb->submitted.isEmpty());
}

void tst_PlayerDiscLookup::playerClosedDuringTheLookup_data()
{
    QTest::addColumn<QString>("during"); // the step in which the player is closed
    // The requests sent and the control's dialogs shown; CreateDiscFromToc asks no one.
    QTest::addColumn<QStringList>("reached");
    QTest::addColumn<QList<Message>>("messages");

    const Message question = SubmitNoMatchQuestion();
    QTest::newRow("the lookup") << "lookup" << QStringList() << QList<Message>();
    // The prompter answers Yes, but the player is gone by then, so the answer opens no dialog.
    QTest::newRow("the question") << "question" << QStringList() << QList<Message> { question };
    // The dialog still returns its request to submit; with the player closed, SubmitDisc must not
    // follow.
    QTest::newRow("the submission dialog")
        << "dialog" << QStringList { "ShowDiscInfoDialog" } << QList<Message> { question };
    // A submission once sent is told.
    QTest::newRow("the submission") << "submission" << QStringList { "ShowDiscInfoDialog", "SubmitDisc" }
                                    << QList<Message> { question, DiscSubmittedMessage() };
}

// Closed under the lookup, the player is asked or told nothing more, and no
// request is sent for it after that.
void tst_PlayerDiscLookup::playerClosedDuringTheLookup()
{
    QFETCH(QString, during);
    QFETCH(QStringList, reached);
    QFETCH(QList<Message>, messages);

    QObject player;
    // Makes the callback for one step. All four steps get one, and the comparison with the row's
    // step lets a single one of them close the player.
    const auto close = [&](const char* step) {
        return [&player, &during, step] {
            if (during == QLatin1String(step))
                AddGoing(player);
        };
    };
    // From here on the answers lead all the way to a submission: no match, Yes, submit requested.
    // Whatever is not reached was therefore stopped by the closing and by nothing else.
    mCddb->lookupResult = kCddbNoMatch;
    mCddb->onLookup = [close](const QString&) { close("lookup")(); };
    mSeams->prompter.answers = { MsgResult::Yes };
    mSeams->prompter.onMessage = [close](const Message&) { close("question")(); };
    mCddb->discInfoResult = kCddbSubmitRequested;
    mCddb->editDisc = [close](ICddbDisc& edited) {
        edited.Title = QStringLiteral("Typed");
        close("dialog")();
    };
    mCddb->onSubmit = close("submission");

    const std::optional<ICddbDisc> found = LookUpPlayerDisc(kToc, player);

    // Picks the dialog and the submission out of the log and cuts the arguments off, so that
    // "ShowDiscInfoDialog(...)" compares as "ShowDiscInfoDialog".
    QStringList requests;
    for (const QString& call : std::as_const(mCddb->calls))
        if (call.startsWith(QLatin1String("ShowDiscInfoDialog")) || call == QLatin1String("SubmitDisc"))
            requests.append(call.section(QLatin1Char('('), 0, 0));
    QCOMPARE(requests, reached);
    QCOMPARE(Lines(mSeams->prompter.messages), Lines(messages));
    // The player, gone, gets no disc.
    QVERIFY(!found);
}

void tst_PlayerDiscLookup::nothingSentForAClosedPlayer_data()
{
    QTest::addColumn<bool>("registered");
    // Registered, the query goes out and the player closes before the reply: one request.
    // Unregistered, it closes before any query: none.
    QTest::newRow("closed while the service answers the query") << true;
    QTest::newRow("closed under the registration dialog") << false;
}

// Through the real control: once the player is closed, not one more request
// is sent for it, the read of an exact match included.
void tst_PlayerDiscLookup::nothingSentForAClosedPlayer()
{
    QFETCH(bool, registered);
    test::LoopbackCddbServer server;
    MemorySecretStore secrets;
    HttpCddbControl control(secrets);
    SetControl(&control);
    // Declared after control and so run before control is destroyed, which keeps the shared
    // pointer from outliving the object it points to.
    const auto fake = qScopeGuard([this] { SetControl(mCddb.get()); });
    test::FakeCddbDialogs dialogs;
    QSettings settings;
    settings.setValue(QStringLiteral("CDDB/Server"), server.QueryUrl());
    // The empty address is what brings up the registration dialog in the second row.
    settings.setValue(QStringLiteral("CDDB/Email"), registered ? QStringLiteral("me@example.org") : QString());
    settings.setValue(QStringLiteral("CDDB/Timeout"), 5);

    QObject player;
    // Drops what AddGoing has recorded, also when a check returns early; the record concerns a
    // player that lives only in this test.
    const auto forget = qScopeGuard([] { TakeGoing(); });
    // A complete registration, so that the count of 0 requests comes from the closed player and
    // not from details left blank.
    dialogs.userInfo = CddbUserInfo { QStringLiteral("me@example.org"), QString(), server.QueryUrl() };
    dialogs.onUserInfo = [&player] { AddGoing(player); };
    // Worked out from the same TOC as the lookup, so the server's reply names the disc that was
    // asked for.
    const QString discId = CddbDiscId(*ParseCddbToc(kToc));
    // Closes the player first and then sends a valid reply: 200 is CDDB's code for an exact match,
    // after which a control that carried on would ask for the record in a second request.
    server.handler = [&](const test::LoopbackCddbServer::Request&) {
        AddGoing(player);
        return test::LoopbackCddbServer::Response { 200,
            test::LoopbackCddbServer::Lines({ QStringLiteral("200 rock %1 Lantern Choir / Night Songs").arg(discId) }),
            0, {} };
    };

    QVERIFY(!LookUpPlayerDisc(kToc, player));
    QCOMPARE(server.requests.size(), registered ? 1 : 0);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    // With no disc to show, nobody would turn the busy pointer back later, so it must be normal
    // already.
    QVERIFY(!Hourglass::IsBusy());
}

void tst_PlayerDiscLookup::titlesFillRowsInTrackOrder_data()
{
    QTest::addColumn<int>("titles");
    // Rows 10 to 12 also reveal track numbers sorted as text: 10 would then come second and get "D
    // song 2".
    QTest::addColumn<QStringList>("expected"); // Title of rows 1, 10, 11 and 12

    // The titles run out after row 10, and rows 11 and 12 keep what they had instead of being
    // blanked.
    QTest::newRow("fewer titles than rows")
        << 10 << QStringList { "D song 1", "D song 10", "Track 11", "Track 12" };
    // Titles 13 and 14 have no row to go to and are dropped.
    QTest::newRow("more titles than rows")
        << 14 << QStringList { "D song 1", "D song 10", "D song 11", "D song 12" };
    QTest::newRow("no titles") << 0 << QStringList { "Track 1", "Track 10", "Track 11", "Track 12" };
}

void tst_PlayerDiscLookup::titlesFillRowsInTrackOrder()
{
    QFETCH(int, titles);
    QFETCH(QStringList, expected);
    TestCollection collection;
    // Stored out of order: the titles follow the track numbers, not the storage.
    for (int track = 12; track >= 1; --track)
        collection.Run(QStringLiteral("INSERT INTO tblPlayTracks (AlbumID, TrackID, Title, Duration, Skip) "
                                      "VALUES (1, ?, ?, '3:20', 0)"),
            { track, QStringLiteral("Track %1").arg(track) });

    // The result is an optional error; nullopt means that the titles were written, or that there
    // were none to write.
    QCOMPARE(FillPlayTrackTitles(Disc(QStringLiteral("D"), titles)), std::nullopt);

    QStringList rows;
    for (const int track : { 1, 10, 11, 12 })
        rows.append(
            collection.Value(QStringLiteral("SELECT Title FROM tblPlayTracks WHERE TrackID = ?"), { track })
                .toString());
    QCOMPARE(rows, expected);
    // Surplus titles must not add rows, so the count stays at 12 even for 14 titles.
    QCOMPARE(collection.Value(QStringLiteral("SELECT count(*) FROM tblPlayTracks")).toInt(), 12);
}

QTEST_GUILESS_MAIN(tst_PlayerDiscLookup)
#include "tst_PlayerDiscLookup.moc"
