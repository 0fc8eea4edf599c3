/*
 * Drives GetDiscInfoCDDB() from a TOC text to the rows, tree nodes and messages it leaves behind.
 * init() builds a fresh collection, a loopback CDDB server and an HTTP control pointed at that
 * server through QSettings; a test then scripts the replies, calls LookUp() and inspects requests,
 * tables, nodes and prompts. Two tests use a fake control instead of protocol replies. The result
 * codes checked are 0 for a disc handed to saving, 9 for no match, 10 for a cancelled choice, 90
 * for a refused TOC and 99 for an empty TOC or a failed request.
 */
#include "collection/Database.h"
#include "lookup/DiscLookup.h"
#include "lookup/DiscSave.h"
#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/HttpCddbControl.h"
#include "platform/ui/Hourglass.h"
#include "shared/NodeKeys.h"
#include "support/DiscNodeLines.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/LoopbackCddbServer.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace alv;
using alv::test::FakeSeams;
using alv::test::Lines;
using alv::test::LoopbackCddbServer;
using alv::test::TestCollection;

namespace {

// Three tracks of 3:00, 3:02 and 4:00.
const QString kToc = QStringLiteral("150 13650 27263 45263");
// The three tracks add up to 10:02, so finding 10:05 in Total_Playing_Time shows that the length
// comes from the caller and is not worked out from the TOC.
const QString kLength = QStringLiteral("10:05");

// Derives the id from kToc, so that the replies and the expected rows stay in step if the TOC is
// changed. The parse result is dereferenced directly, so kToc must remain a text that
// ParseCddbToc() accepts.
QString DiscId()
{
    return CddbDiscId(*ParseCddbToc(kToc));
}

// Builds the reply to a "cddb read". The category stands only in the status line, and the saved
// Genre and MediaId are expected to come from there, while DGENRE ends up as SubGenre. TTITLE1
// names its own artist before the slash. EXTD holds a backslash followed by an n, the xmcd escape
// for a line break, which the saved notes must show as a real one.
QStringList Record(const QString& category, const QString& title)
{
    return {
        QStringLiteral("210 %1 %2 CD database entry follows (until terminating `.')").arg(category, DiscId()),
        QStringLiteral("# xmcd"),
        QStringLiteral("# Revision: 3"),
        QStringLiteral("DISCID=") + DiscId(),
        QStringLiteral("DTITLE=The Lantern Choir / ") + title,
        QStringLiteral("DYEAR=1999"),
        QStringLiteral("DGENRE=Chamber Pop"),
        QStringLiteral("TTITLE0=Opening"),
        QStringLiteral("TTITLE1=Guest Singer / Lanterns"),
        QStringLiteral("TTITLE2=Closing"),
        QStringLiteral("EXTD=Recorded live\\nin one night"),
        QStringLiteral("."),
    };
}

// Both candidates carry the same disc id, so only the category can tell which one a following read
// asks for.
QStringList Candidates()
{
    return { QStringLiteral("211 Found inexact matches, list follows (until terminating `.')"),
        QStringLiteral("rock %1 The Lantern Choir / Night Songs").arg(DiscId()),
        QStringLiteral("folk %1 The Lantern Choir / Night Songs (Live)").arg(DiscId()), QStringLiteral(".") };
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each data row,
// so no row sees the collection or server of another. Slots ending in _data only supply rows.
class tst_DiscLookup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ordinalSuffix();
    void exactMatchSaved();
    void exactMatchForAlbumAlreadyThere();
    void fuzzyChoiceTaken();
    void fuzzyChoiceCancelled();
    void fuzzyChoiceWithoutIdsSavedAsChosen();
    void exactWithoutRecordSavesNothingStale();
    void noMatch_data();
    void noMatch();
    void invalidToc_data();
    void invalidToc();
    void networkFailure();
    void emptyTocAsksNothing();
    void tocChangedWhileTheServiceAnswers_data();
    void tocChangedWhileTheServiceAnswers();

private:
    int LookUp(qint32 batch = 0, const QString& toc = kToc);

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<LoopbackCddbServer> mServer;
    std::unique_ptr<MemorySecretStore> mSecrets;
    std::unique_ptr<HttpCddbControl> mControl;
    std::unique_ptr<test::FakeCddbDialogs> mDialogs;
    DiscNodes mNodes;
    // In-out argument of the lookup. A test may fill it first to check that an earlier disc is not
    // saved in place of the current one.
    std::optional<ICddbDisc> mCddbDisc;
};

void tst_DiscLookup::initTestCase()
{
    test::UseTestEnvironment();
    // The measure ignores its text and returns a constant, so the padding after the letter in
    // artist nodes ("L:    The Lantern Choir") does not depend on fonts.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

// Order matters here: the control keeps to the secret store it is given, so the store is made
// first, and the server must exist before its address can be written to the settings.
void tst_DiscLookup::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mServer = std::make_unique<LoopbackCddbServer>();
    mSecrets = std::make_unique<MemorySecretStore>();
    mControl = std::make_unique<HttpCddbControl>(*mSecrets);
    SetControl(mControl.get());
    mDialogs = std::make_unique<test::FakeCddbDialogs>();
    QSettings settings;
    // The address is written again for each test because each one starts its own server.
    settings.setValue(QStringLiteral("CDDB/Server"), mServer->QueryUrl());
    settings.setValue(QStringLiteral("CDDB/Email"), QStringLiteral("me@example.org"));
    settings.setValue(QStringLiteral("CDDB/Timeout"), 5);
    mNodes = DiscNodes();
    mCddbDisc.reset();
}

// The global control pointer is cleared before the control it points to is destroyed. The rest
// goes in reverse order of creation; mSecrets stays until the next init() replaces it, when no
// control is left that could use it.
void tst_DiscLookup::cleanup()
{
    SetControl(nullptr);
    mDialogs.reset();
    mControl.reset();
    mServer.reset();
    mCollection.reset();
    mSeams.reset();
}

// Runs one lookup and folds two exit conditions into its result: -1 means the disc was left filled
// or the hourglass was left on. A test that compares with a real code such as 0 or 99 therefore
// checks the clean-up on that path too.
int tst_DiscLookup::LookUp(qint32 batch, const QString& toc)
{
    const int result = GetDiscInfoCDDB(toc, kLength, batch, {}, mCddbDisc, mNodes);
    if (mCddbDisc || Hourglass::IsBusy())
        return -1; // the disc is emptied and the pointer normal on every way out
    return result;
}

void tst_DiscLookup::ordinalSuffix()
{
    // The last digit decides except for 11 to 13, which take "th" in each hundred: 111 gives "th"
    // although 101 gives "st". Zero also takes "th".
    const QList<QPair<int, QString>> cases { { 1, "st" }, { 2, "nd" }, { 3, "rd" }, { 4, "th" }, { 11, "th" },
        { 12, "th" }, { 13, "th" }, { 21, "st" }, { 22, "nd" }, { 23, "rd" }, { 111, "th" }, { 112, "th" },
        { 113, "th" }, { 101, "st" }, { 0, "th" } };
    for (const auto& [number, suffix] : cases)
        QVERIFY2(OrdinalSuffix(number) == suffix, qPrintable(QString::number(number)));
}

// Follows the plain path: the query finds one entry, a second request reads its record, and the
// record is saved into an empty collection.
void tst_DiscLookup::exactMatchSaved()
{
    mServer->Answer({ QStringLiteral("200 rock %1 The Lantern Choir / Night Songs").arg(DiscId()) });
    mServer->Answer(Record(QStringLiteral("rock"), QStringLiteral("Night Songs")));

    QCOMPARE(LookUp(), 0);
    // One query and one read; a third request would mean that something was asked twice.
    QCOMPARE(mServer->requests.size(), 2);
    QSqlDatabase& db = mCollection->Db();
    QCOMPARE(test::RowTexts(db, QStringLiteral("SELECT ArtistID, Artist, The FROM tblArtists")),
        QStringList { QStringLiteral("1|Lantern Choir|The") });
    const QStringList album = test::RowTexts(db,
        QStringLiteral("SELECT AlbumID, ArtistID, Title, Genre, SubGenre, MediaId, "
                       "TitleUId, Total_Playing_Time, Notes, TOC_Memo FROM tblAlbums"));
    // The new album has AlbumID 1 and its TitleUId is built from that as M1. The escaped break in
    // EXTD arrives as a carriage return and line feed.
    QCOMPARE(album,
        QStringList { QStringLiteral("1|1|Night Songs|Rock|Chamber Pop|rock %1|M1|10:05|"
                                     "Recorded live\r\nin one night|%2")
                          .arg(DiscId(), kToc) });
    // Durations are differences of TOC offsets at 75 frames a second: 27263 - 13650 = 13613
    // frames, or 181.5 seconds, stored as 3:02. Only the track with an artist of its own gets an
    // ArtistFullName.
    QCOMPARE(test::RowTexts(db,
                 QStringLiteral(
                     "SELECT TrackID, Title, ArtistFullName, Duration FROM tblTracks ORDER BY TrackID")),
        (QStringList { QStringLiteral("1|Opening||3:00"), QStringLiteral("2|Lanterns|Guest Singer|3:02"),
            QStringLiteral("3|Closing||4:00") }));
    QCOMPARE(Lines(mNodes),
        (QStringList { QStringLiteral("artist 1 L:    The Lantern Choir"),
            QStringLiteral("album 1 under 1 Night Songs"), QStringLiteral("track 1 of 1 Opening"),
            QStringLiteral("track 2 of 1 Lanterns"), QStringLiteral("track 3 of 1 Closing") }));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

// An album with the same TOC is updated in place. It takes the new title but keeps its id, its
// TitleUId and its own track titles, and since the tree already shows it, no nodes are reported.
void tst_DiscLookup::exactMatchForAlbumAlreadyThere()
{
    const int artist = mCollection->AddArtist(QStringLiteral("Lantern Choir"), QStringLiteral("The"));
    const int album = mCollection->AddAlbum(artist, QStringLiteral("Old Title"),
        { QStringLiteral("Mine 1"), QStringLiteral("Mine 2"), QStringLiteral("Mine 3") },
        QStringLiteral("OLD1"));
    // The lookup finds the album by this column. No WHERE is needed, as the collection holds a
    // single album.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET TOC = ?"), { kToc });
    mServer->Answer({ QStringLiteral("200 rock %1 The Lantern Choir / Night Songs").arg(DiscId()) });
    mServer->Answer(Record(QStringLiteral("rock"), QStringLiteral("Night Songs")));

    QCOMPARE(LookUp(), 0);
    QSqlDatabase& db = mCollection->Db();
    QCOMPARE(test::RowTexts(db, QStringLiteral("SELECT AlbumID, ArtistID, Title, TitleUId FROM tblAlbums")),
        QStringList { QStringLiteral("%1|%2|Night Songs|OLD1").arg(album).arg(artist) });
    QCOMPARE(test::RowTexts(db, QStringLiteral("SELECT Title FROM tblTracks ORDER BY TrackID")),
        (QStringList { QStringLiteral("Mine 1"), QStringLiteral("Mine 2"), QStringLiteral("Mine 3") }));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblArtists")).toInt(), 1);
    QVERIFY(Lines(mNodes).isEmpty());
}

void tst_DiscLookup::fuzzyChoiceTaken()
{
    mServer->Answer(Candidates());
    mServer->Answer(Record(QStringLiteral("folk"), QStringLiteral("Night Songs (Live)")));
    // The choice counts from zero, so 1 picks the second candidate, the one in folk.
    mDialogs->choice = 1;

    QCOMPARE(LookUp(4), 0);
    QCOMPARE(mDialogs->offered.size(), 1);
    QCOMPARE(mDialogs->offered.first().size(), 2);
    // The read must use the category of the chosen candidate; the disc id alone would fit both.
    QCOMPARE(
        mServer->requests.at(1).Item(QStringLiteral("cmd")), QStringLiteral("cddb read folk ") + DiscId());
    QCOMPARE(test::RowTexts(mCollection->Db(), QStringLiteral("SELECT Title, Genre, MediaId FROM tblAlbums")),
        QStringList { QStringLiteral("Night Songs (Live)|Folk|folk ") + DiscId() });
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblTracks")).toInt(), 3);
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

// No choice is set, and the fake dialogs then answer as if cancelled. The lookup must stop there,
// so no read follows the query.
void tst_DiscLookup::fuzzyChoiceCancelled()
{
    mServer->Answer(Candidates());
    QCOMPARE(LookUp(4), 10);
    QCOMPARE(mServer->requests.size(), 1);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(mSeams->prompter.messages.first().text, QStringLiteral("Fuzzy match dialog cancelled."));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 0);
}

// A chosen candidate without ids cannot be read in full, so it is saved just as the match list
// gave it. It has one track against three in the TOC, which the save accepts; the reverse case is
// refused.
void tst_DiscLookup::fuzzyChoiceWithoutIdsSavedAsChosen()
{
    test::FakeCddbControl fake;
    ICddbDisc candidate;
    candidate.Artist = QStringLiteral("Unknown Band");
    candidate.Title = QStringLiteral("Tape");
    candidate.NumTracks = 1;
    candidate.Tracks = { ICddbTrack { QStringLiteral("Side A"), {}, {}, {}, {} } };
    fake.lookupResult = kCddbFuzzy;
    fake.matches = { candidate };
    fake.fuzzyChoice = 0;

    QCOMPARE(LookUp(), 0);
    QVERIFY(!fake.calls.join(QLatin1Char(' ')).contains(QStringLiteral("GetFullDiscInfo")));
    QCOMPARE(test::RowTexts(mCollection->Db(), QStringLiteral("SELECT Title, Artist, MediaId FROM tblAlbums")),
        QStringList { QStringLiteral("Tape|Unknown Band|") });
}

void tst_DiscLookup::exactWithoutRecordSavesNothingStale()
{
    test::FakeCddbControl fake;
    fake.lookupResult = kCddbExact; // and no record to read
    ICddbDisc stale;
    stale.Artist = QStringLiteral("Earlier Band");
    stale.Title = QStringLiteral("Earlier Disc");
    stale.NumTracks = 1;
    stale.Tracks = { ICddbTrack { QStringLiteral("Old"), {}, {}, {}, {} } };
    // Left over from an earlier lookup: if the lookup did not drop it, "Earlier Disc" would be
    // saved under the current TOC.
    mCddbDisc = stale;

    // The result is 0 although nothing is stored, because the code tells only that the lookup got
    // as far as saving. The prompt is what reports the failure.
    QCOMPARE(LookUp(), 0);
    QCOMPARE(test::RowTexts(mCollection->Db(), QStringLiteral("SELECT Title FROM tblAlbums")), QStringList());
    QCOMPARE(mSeams->prompter.messages.size(), 1); // the save's own error

    // A record the save refuses (more tracks than the TOC) is still "handed to saving": 0.
    mSeams->prompter.messages.clear();
    ICddbDisc tooLong = stale;
    tooLong.NumTracks = 5;
    tooLong.Tracks.resize(5);
    fake.matches = { tooLong };
    QCOMPARE(LookUp(), 0);
    QCOMPARE(test::RowTexts(mCollection->Db(), QStringLiteral("SELECT Title FROM tblAlbums")), QStringList());
    QCOMPARE(mSeams->prompter.messages.size(), 1);
}

void tst_DiscLookup::noMatch_data()
{
    QTest::addColumn<int>("batch");
    QTest::addColumn<QString>("message");
    // Batch number 0 means a single lookup, which reports no match by its result alone; from 1 up
    // the message names the disc by its ordinal.
    QTest::newRow("outside a batch") << 0 << "";
    QTest::newRow("1st") << 1 << "No match found for the 1st disc you inserted.";
    QTest::newRow("12th") << 12 << "No match found for the 12th disc you inserted.";
    QTest::newRow("23rd") << 23 << "No match found for the 23rd disc you inserted.";
    QTest::newRow("111th") << 111 << "No match found for the 111th disc you inserted.";
}

void tst_DiscLookup::noMatch()
{
    QFETCH(int, batch);
    QFETCH(QString, message);
    mServer->Answer({ QStringLiteral("202 No match found.") });
    QCOMPARE(LookUp(batch), 9);
    if (message.isEmpty()) {
        QVERIFY(mSeams->prompter.messages.isEmpty());
    } else {
        QCOMPARE(mSeams->prompter.messages.size(), 1);
        // The expected message has no title of its own, so it goes through WithTitle() to get the
        // one that the prompter recorded.
        QCOMPARE(mSeams->prompter.messages.first(), WithTitle(Message { QString(), message }));
    }
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 0);
}

void tst_DiscLookup::invalidToc_data()
{
    QTest::addColumn<int>("batch");
    QTest::addColumn<QString>("start");
    QTest::newRow("outside a batch") << 0 << "CDDB says the disc has an invalid TOC.  ";
    QTest::newRow("13th") << 13 << "CDDB says the 13th disc you inserted has an invalid TOC.  ";
}

// A 500 reply to the query is reported as a fault of the disc, with a code and message apart from
// those of a failed connection.
void tst_DiscLookup::invalidToc()
{
    QFETCH(int, batch);
    QFETCH(QString, start);
    mServer->Answer({ QStringLiteral("500 Command syntax error") });
    QCOMPARE(LookUp(batch), 90);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message shown = mSeams->prompter.messages.first();
    QCOMPARE(shown, InvalidTocMessage(batch));
    QCOMPARE(shown.title, QStringLiteral("Invalid TOC on disc"));
    QCOMPARE(shown.icon, MsgIcon::Exclamation);
    QVERIFY(shown.text.startsWith(start));
    QVERIFY(shown.text.endsWith(QStringLiteral("You will have to enter this one disc manually.")));
}

void tst_DiscLookup::networkFailure()
{
    // The fallback answers whatever is asked, so the test does not depend on how many requests the
    // lookup makes before giving up.
    mServer->fallback = { 503, "busy", 0, {} };
    QCOMPARE(LookUp(2), 99);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message shown = mSeams->prompter.messages.first();
    QCOMPARE(shown.title, QStringLiteral("Error"));
    QVERIFY2(
        shown.text.endsWith(QStringLiteral(
            ".\r\nSome general advice: Make sure you are connected to the Internet.  If your Internet access "
            "uses a proxy server, you must set the proxy information by choosing SET PROXY SERVER from the "
            "Options menu in Albumvault.")),
        qPrintable(shown.text));
    QVERIFY(shown.text.size() > 200); // the error's own words come first
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 0);
}

// Shares the code 99 with a failed request; the message and the empty request list tell the two
// apart.
void tst_DiscLookup::emptyTocAsksNothing()
{
    QCOMPARE(LookUp(0, QString()), 99);
    QVERIFY(mServer->requests.isEmpty());
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(mSeams->prompter.messages.first(), WithTitle(NoDiscMessage()));
    QCOMPARE(mSeams->prompter.messages.first().title, QStringLiteral("No disc"));
}

void tst_DiscLookup::tocChangedWhileTheServiceAnswers_data()
{
    QTest::addColumn<bool>("saved"); // the lookup and save; else the control's lookup alone
    QTest::newRow("exact match saved") << true;
    QTest::newRow("near matches offered") << false;
}

// The TOC text a lookup is handed can change while the service answers (the
// player reads another disc into the main window's): the lookup goes on with
// the TOC it was handed.
void tst_DiscLookup::tocChangedWhileTheServiceAnswers()
{
    QFETCH(bool, saved);
    QString toc = kToc;
    const QList<QStringList> answers { saved ? QStringList { QStringLiteral("200 rock %1 The Lantern Choir / Night Songs")
                                                                 .arg(DiscId()) }
                                             : Candidates(),
        Record(QStringLiteral("rock"), QStringLiteral("Night Songs")) };
    // The handler captures locals by reference and runs while the lookup waits. It overwrites the
    // very string that was passed by reference, so code that read the argument again after the
    // reply would see "150 900".
    mServer->handler = [&](const LoopbackCddbServer::Request&) {
        toc = QStringLiteral("150 900");
        return LoopbackCddbServer::Response { 200,
            LoopbackCddbServer::Lines(answers.value(mServer->requests.size() - 1)), 0, {} };
    };
    if (saved) {
        QCOMPARE(LookUp(0, toc), 0);
        QCOMPARE(mCollection->Value(QStringLiteral("SELECT TOC_Memo FROM tblAlbums")).toString(), kToc);
    } else {
        QCOMPARE(mControl->LookupMediaByToc(toc, 0).value, kCddbFuzzy);
        const QList<ICddbDisc> offered = mControl->GetMatchResult();
        QCOMPARE(offered.size(), 2);
        // The candidates must carry the TOC of the query, as a later save relies on it to find the
        // album.
        QCOMPARE(offered.first().Toc, kToc);
    }
}

// Starts the tests under a QCoreApplication, which supplies the event loop for the sockets without
// needing a display. The moc output is included below because the Q_OBJECT class is declared in
// this source file.
QTEST_GUILESS_MAIN(tst_DiscLookup)
#include "tst_DiscLookup.moc"
