/*
 * Checks how CDDB traffic is turned into values and back, without a network: a table of contents
 * becomes a disc id and a query command, server replies become match lists or disc records, and a
 * disc becomes an xmcd submission. Replies are built in memory and handed to the parsers, which
 * return an outcome with either a value or an error number. The submission tests close the circle,
 * feeding the writer's lines to the reader, so a change to escaping, line splitting or the " / "
 * separator has to be made on both sides.
 */
#include "platform/cddb/CddbProtocol.h"

#include <QRegularExpression>
#include <QTest>

using namespace alv;

Q_DECLARE_METATYPE(alv::ICddbDisc)

namespace {

// A disc of 18 tracks with a lead-out at 3299 seconds.
const QString kRealToc = QStringLiteral(
    "150 16732 27750 43075 58800 71690 86442 101030 111812 128367 136967 152115 164812 180337 194072 "
    "201690 211652 230517 247425");

// Ends each line with CRLF, the last one included, and encodes the whole as UTF-8. The terminating
// "." is not added here: a row for a list or record must bring its own, and leaving it out is how
// the rows for a reply cut short are made.
QByteArray Reply(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data runs first and fills a table,
// then the slot of the same name without the suffix runs once per row, so the column names and
// types in the pair must agree exactly.
class tst_CddbProtocol : public QObject {
    Q_OBJECT

private slots:
    void discIdOfRealDisc();
    void tocChecks_data();
    void tocChecks();
    void queryReplies_data();
    void queryReplies();
    void nearMatchesKeepTheFirstHundred();
    void readReplyParsesFullRecord();
    void recordRules_data();
    void recordRules();
    void readReplyRefusesHostileRecords_data();
    void readReplyRefusesHostileRecords();
    void escapesRoundTrip();
    void longValuesSplitIntoShortLines_data();
    void longValuesSplitIntoShortLines();
    void submissionRecord();
    void separatorSurvivesRoundTrip_data();
    void separatorSurvivesRoundTrip();
    void submissionNeedsCategoryArtistAndTitle();
};

// The id fd0ce112 has three parts. The start seconds of the 18 tracks (frames / 75, rounded down)
// have digits that add up to 253, and 253 mod 255 is fd. The playing time is 3299 - 2 = 3297
// seconds, or 0ce1, since the first track starts at 150 / 75 = 2. The track count 18 is 12 in hex.
void tst_CddbProtocol::discIdOfRealDisc()
{
    const std::optional<CddbToc> toc = ParseCddbToc(kRealToc);
    QVERIFY(toc);
    QCOMPARE(toc->TrackCount(), 18);
    QCOMPARE(toc->LengthSeconds(), 3299);
    QCOMPARE(CddbDiscId(*toc), QStringLiteral("fd0ce112"));
    // The query lists the 18 starts in frames but ends with the lead-out in whole seconds: 247425
    // / 75 = 3299. This is not the 3297 used in the id, which leaves out the 2 seconds before the
    // first track.
    QCOMPARE(CddbQueryCommand(*toc),
             QStringLiteral("cddb query fd0ce112 18 150 16732 27750 43075 58800 71690 86442 101030 111812 128367 "
                            "136967 152115 164812 180337 194072 201690 211652 230517 3299"));
}

void tst_CddbProtocol::tocChecks_data()
{
    QTest::addColumn<QString>("toc");
    QTest::addColumn<bool>("valid");
    QString ninetyNine, hundred;
    // The last number of a TOC is the lead-out, so 100 numbers make 99 tracks. The second string
    // gets one number more below, which makes its 100th number a track start and takes it over the
    // limit of 99.
    for (int i = 0; i < 100; ++i) {
        ninetyNine += QString::number(150 + i * 1000) + QLatin1Char(' ');
        hundred += QString::number(150 + i * 1000) + QLatin1Char(' ');
    }
    hundred += QStringLiteral("200000");
    QTest::newRow("one track") << QStringLiteral("150 1050") << true;
    QTest::newRow("99 tracks") << ninetyNine.trimmed() << true;
    QTest::newRow("100 tracks") << hundred << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("lead-out only") << QStringLiteral("150") << false;
    QTest::newRow("not rising") << QStringLiteral("150 900 450 1200") << false;
    // Starts must rise strictly: an equal start would mean a track without length.
    QTest::newRow("equal starts") << QStringLiteral("150 450 450 1200") << false;
    QTest::newRow("lead-out before last start") << QStringLiteral("150 900 800") << false;
    QTest::newRow("not a number") << QStringLiteral("150 abc 900") << false;
    QTest::newRow("negative") << QStringLiteral("-150 900") << false;
    // Twenty nines do not fit in 64 bits, so this row covers a failed number conversion, not just
    // a value out of range.
    QTest::newRow("huge") << QStringLiteral("150 99999999999999999999") << false;
    // The limit is inclusive and applies to the lead-out: 450,000 frames / 75 / 60 is 100 minutes,
    // and one frame more is refused.
    QTest::newRow("at 450,000 frames") << QStringLiteral("150 450000") << true;
    QTest::newRow("beyond 450,000 frames") << QStringLiteral("150 450001") << false;
}

void tst_CddbProtocol::tocChecks()
{
    QFETCH(QString, toc);
    QFETCH(bool, valid);
    QCOMPARE(ParseCddbToc(toc).has_value(), valid);
}

// Each row gives either a result with its media ids or an error number. The status code alone does
// not settle the result: the number of list entries and the wording of a refusal count too.
void tst_CddbProtocol::queryReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");      // 0 when an error is expected
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("mediaIds");
    // Left empty where the description does not matter; the test then compares the error number
    // only.
    QTest::addColumn<QString>("errorText");

    QTest::newRow("200 exact") << Reply({QStringLiteral("200 rock fd0ce112 The Lantern Choir / Night Songs")})
                               << kCddbExact << 0 << QStringList{QStringLiteral("rock fd0ce112")} << QString();
    // Code 210 announces a list, yet a list of one leaves nothing to choose, so it counts as an
    // exact match just like a 200 reply. With two entries, as in the next row, the same code gives
    // kCddbFuzzy.
    QTest::newRow("210 one exact") << Reply({QStringLiteral("210 Found exact matches, list follows (until terminating `.')"),
                                             QStringLiteral("jazz fd0ce112 A / B"), QStringLiteral(".")})
                                   << kCddbExact << 0 << QStringList{QStringLiteral("jazz fd0ce112")} << QString();
    QTest::newRow("210 several exact") << Reply({QStringLiteral("210 Found exact matches, list follows (until terminating `.')"),
                                                 QStringLiteral("rock fd0ce112 A / B"), QStringLiteral("misc fd0ce112 A / B (live)"),
                                                 QStringLiteral(".")})
                                       << kCddbFuzzy << 0
                                       << QStringList{QStringLiteral("rock fd0ce112"), QStringLiteral("misc fd0ce112")} << QString();
    QTest::newRow("211 inexact keeps order") << Reply({QStringLiteral("211 Found inexact matches, list follows (until terminating `.')"),
                                                       QStringLiteral("soundtrack 0a0b0c02 C / D"), QStringLiteral("blues 0a0b0c03 E / F"),
                                                       QStringLiteral(".")})
                                             << kCddbFuzzy << 0
                                             << QStringList{QStringLiteral("soundtrack 0a0b0c02"), QStringLiteral("blues 0a0b0c03")} << QString();
    // Unlike 210, a single entry under 211 stays fuzzy: the server says it is only close, so it
    // must not be taken as the disc without asking.
    QTest::newRow("211 single stays a choice") << Reply({QStringLiteral("211 Found inexact matches"), QStringLiteral("rock 0a0b0c02 C / D"), QStringLiteral(".")})
                                               << kCddbFuzzy << 0 << QStringList{QStringLiteral("rock 0a0b0c02")} << QString();
    QTest::newRow("202 no match") << Reply({QStringLiteral("202 No match found.")}) << kCddbNoMatch << 0 << QStringList() << QString();
    // The same code 500 gives kCddbErrInvalidToc here and kCddbErrServer in the three rows that
    // follow. The parser therefore has to read the text: a complaint about the number of arguments
    // points at the TOC, while the others are refusals whose words are passed on without the code.
    QTest::newRow("syntax error") << Reply({QStringLiteral("500 Command syntax error: incorrect number of arguments.")})
                                  << 0 << kCddbErrInvalidToc << QStringList() << QString();
    QTest::newRow("refused greeting")
        << Reply({ QStringLiteral("500 Command syntax error: invalid hello arguments.") }) << 0
        << kCddbErrServer << QStringList()
        << QStringLiteral("Command syntax error: invalid hello arguments.");
    QTest::newRow("refused handshake")
        << Reply({ QStringLiteral("500 Handshake syntax error") }) << 0 << kCddbErrServer << QStringList()
        << QStringLiteral("Handshake syntax error");
    QTest::newRow("refusal in its own words") << Reply({QStringLiteral("500 Unknown developer email")})
                                              << 0 << kCddbErrServer << QStringList() << QStringLiteral("Unknown developer email");
    QTest::newRow("no handshake") << Reply({QStringLiteral("409 No handshake.")})
                                  << 0 << kCddbErrServer << QStringList() << QStringLiteral("No handshake.");
    // Without the closing "." the list may have lost entries, so the whole reply is refused and
    // the match already read is not returned.
    QTest::newRow("list cut short") << Reply({QStringLiteral("211 Found inexact matches"), QStringLiteral("rock 0a0b0c02 C / D")})
                                    << 0 << kCddbErrBadReply << QStringList() << QString();
    QTest::newRow("empty list") << Reply({QStringLiteral("211 Found inexact matches"), QStringLiteral(".")})
                                << 0 << kCddbErrBadReply << QStringList() << QString();
    // The category becomes part of the media id, so a word that is not a known category makes the
    // reply bad even though the rest of the line is well formed.
    QTest::newRow("unknown category") << Reply({QStringLiteral("200 ../../etc fd0ce112 A / B")})
                                      << 0 << kCddbErrBadReply << QStringList() << QString();
    QTest::newRow("not the protocol") << QByteArray("<html>hello</html>") << 0 << kCddbErrBadReply << QStringList() << QString();
    QTest::newRow("nothing") << QByteArray() << 0 << kCddbErrBadReply << QStringList() << QString();
}

void tst_CddbProtocol::queryReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(int, error);
    QFETCH(QStringList, mediaIds);
    QFETCH(QString, errorText);

    const CddbOutcome<CddbQueryAnswer> answer = ParseCddbQueryReply(reply);
    // The error column chooses the branch. A failed row ends here, because value holds no answer
    // to compare.
    if (error != 0) {
        QVERIFY(answer.Failed());
        QCOMPARE(answer.error->number, error);
        if (!errorText.isEmpty())
            QCOMPARE(answer.error->description, errorText);
        return;
    }
    // The message looks at error before using it, since on success there is none to read a
    // description from.
    QVERIFY2(!answer.Failed(), qPrintable(answer.error ? answer.error->description : QString()));
    QCOMPARE(answer.value.Result, result);
    QStringList ids;
    for (const ICddbDisc& disc : answer.value.Discs)
        ids.append(disc.MediaId);
    QCOMPARE(ids, mediaIds);
    // Only the 200 row carries these names; the other rows use short placeholders and are judged
    // by their media ids alone.
    if (!answer.value.Discs.isEmpty() && reply.startsWith("200")) {
        const ICddbDisc& disc = answer.value.Discs.constFirst();
        QCOMPARE(disc.Artist, QStringLiteral("The Lantern Choir"));
        QCOMPARE(disc.Title, QStringLiteral("Night Songs"));
        QCOMPARE(disc.MuiId, QStringLiteral("fd0ce112"));
        QCOMPARE(disc.GenreId, QStringLiteral("rock"));
    }
}

// A long list is shortened instead of refused, in the server's order, and the loss is logged. The
// names also carry control characters, which must be gone from the matches.
void tst_CddbProtocol::nearMatchesKeepTheFirstHundred()
{
    QStringList lines { QStringLiteral("211 Found inexact matches") };
    // The id is the loop counter as eight hex digits, so the id of the last kept match tells where
    // the list was cut. The lone CR inside the title must not be taken for a line end, or the
    // entry would break in two.
    for (int i = 0; i < 150; ++i)
        lines.append(QStringLiteral("rock %1 A\x1b / B\rC").arg(i, 8, 16, QLatin1Char('0')));
    lines.append(QStringLiteral("."));
    // This has to stand before the call. It also makes the warning a requirement: the test fails
    // if no message with 50 of 150 appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("50 of 150 near matches dropped")));
    const CddbOutcome<CddbQueryAnswer> answer = ParseCddbQueryReply(Reply(lines));
    QVERIFY(!answer.Failed());
    QCOMPARE(answer.value.Result, kCddbFuzzy);
    QCOMPARE(answer.value.Discs.size(), 100);
    // Hex 63 is 99, the hundredth entry counted from 0.
    QCOMPARE(answer.value.Discs.constLast().MuiId, QStringLiteral("00000063"));
    QCOMPARE(answer.value.Discs.constFirst().Artist, QStringLiteral("A"));
    QCOMPARE(answer.value.Discs.constFirst().Title, QStringLiteral("B C"));
}

// One record with the cases that matter together: offsets after a tab or blanks, values spread
// over repeated keys, escapes, an empty value and a letter outside ASCII.
void tst_CddbProtocol::readReplyParsesFullRecord()
{
    const QByteArray reply = Reply({
        QStringLiteral("210 rock fd0ce112 CD database entry follows (until terminating `.')"),
        QStringLiteral("# xmcd"),
        QStringLiteral("#"),
        QStringLiteral("# Track frame offsets:"),
        QStringLiteral("#\t150"),
        QStringLiteral("#       16732"),
        QStringLiteral("#"),
        QStringLiteral("# Disc length: 3299 seconds"),
        QStringLiteral("#"),
        QStringLiteral("# Revision: 7"),
        QStringLiteral("# Submitted via: someone 1.0"),
        QStringLiteral("#"),
        QStringLiteral("DISCID=fd0ce112"),
        QStringLiteral("DTITLE=The Lantern Choir / Night Songs, Part"),
        QStringLiteral("DTITLE= One"),
        QStringLiteral("DYEAR=1999"),
        QStringLiteral("DGENRE=Chamber Pop"),
        QStringLiteral("TTITLE0=Öpening"),
        QStringLiteral("TTITLE1=Mira Holt / Duet"),
        QStringLiteral("EXTD=Line one\\nLine\\ttwo \\\\ back"),
        QStringLiteral("EXTD=slash"),
        QStringLiteral("EXTT0=First note"),
        QStringLiteral("EXTT1="),
        QStringLiteral("PLAYORDER="),
        QStringLiteral("."),
    });
    const CddbOutcome<ICddbDisc> read = ParseCddbReadReply(reply);
    QVERIFY2(!read.Failed(), qPrintable(read.error ? read.error->description : QString()));
    const ICddbDisc& disc = read.value;
    QCOMPARE(disc.Artist, QStringLiteral("The Lantern Choir"));
    // Repeated DTITLE lines are joined with nothing between them, so the blank before "One" has to
    // come from the start of the second value. Trimming each line first would give "PartOne".
    QCOMPARE(disc.Title, QStringLiteral("Night Songs, Part One"));
    // The article is copied to its own field while the name keeps it, so the reader's result shows
    // "The" in both places.
    QCOMPARE(disc.ArtistNameInfo, (ICddbFullName{QStringLiteral("The Lantern Choir"), {}, {}, QStringLiteral("The")}));
    QCOMPARE(disc.Year, QStringLiteral("1999"));
    // The category comes from the status line and the part after the slash from DGENRE. The
    // submission splits the same form again.
    QCOMPARE(disc.GenreId, QStringLiteral("rock/Chamber Pop"));
    QCOMPARE(disc.Revision, QStringLiteral("7"));
    QCOMPARE(disc.MediaId, QStringLiteral("rock fd0ce112"));
    QCOMPARE(disc.MuiId, QStringLiteral("fd0ce112"));
    // The second EXTD line is appended to the first, giving "back" + "slash". The doubled
    // backslash becomes one, and \n and \t become a real line break and tab.
    QCOMPARE(disc.Notes, QStringLiteral("Line one\nLine\ttwo \\ backslash"));
    QCOMPARE(disc.NumTracks, 2);
    QCOMPARE(disc.Tracks.at(0), (ICddbTrack{QStringLiteral("Öpening"), {}, QStringLiteral("First note"), {}, {}}));
    QCOMPARE(disc.Tracks.at(1).Artist, QStringLiteral("Mira Holt"));
    QCOMPARE(disc.Tracks.at(1).Title, QStringLiteral("Duet"));
    // The TOC is put together from the record's comment lines: the two offsets, then the length
    // turned back into frames, 3299 * 75 = 247425.
    QCOMPARE(disc.Toc, QStringLiteral("150 16732 247425"));
    // What the protocol does not carry stays empty.
    QVERIFY(disc.Label.isEmpty() && disc.TitleUId.isEmpty() && disc.NumberInSet.isEmpty() && disc.TitleSort.isEmpty());
    QCOMPARE(disc.CreditCount(), 0);
    // Asking for a credit that is not there gives an empty one.
    QCOMPARE(disc.Credit(1), ICddbCredit{});
}

// These records are odd but usable: the reader skips or cleans what it cannot use and still
// succeeds. Lines are raw bytes so that a row can hold text that is not valid UTF-8.
void tst_CddbProtocol::recordRules_data()
{
    QTest::addColumn<QByteArrayList>("lines"); // the record's lines as sent
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<QString>("notes");

    QByteArrayList full { "DTITLE=A / B" };
    QStringList ninetyNine;
    // Track keys count from 0, so TTITLE0 to TTITLE98 are the full 99 tracks and TTITLE99 would be
    // one too many. That line and its EXTT99 are dropped while the record stays good.
    for (int i = 0; i < 99; ++i) {
        full.append("TTITLE" + QByteArray::number(i) + "=t" + QByteArray::number(i));
        ninetyNine.append(QStringLiteral("t%1").arg(i));
    }
    QTest::newRow("TTITLE99 is no 100th track")
        << (full + QByteArrayList { "TTITLE99=extra", "EXTT99=x" }) << "A"
        << "B" << ninetyNine << "";
    QTest::newRow("leading zero") << QByteArrayList { "DTITLE=A / B", "TTITLE00=one", "TTITLE01=two" } << "A"
                                  << "B" << QStringList { "one", "two" } << "";
    // Keys are case-sensitive, so "ttitle1" is not a track. The number in the last key does not
    // fit in 32 bits; it must be dropped and not wrap round to some valid track.
    QTest::newRow("stray lines skipped")
        << QByteArrayList { "DTITLE=A / B", "<script>", "TTITLE0=x", "ttitle1=y", "TTITLE99999999999=z" }
        << "A"
        << "B" << QStringList { "x" } << "";
    // The encoding is chosen line by line. The bytes f6 and e9 are not valid UTF-8 where they
    // stand, so the first line is read as Latin-1, while c3 a9 in the second is one UTF-8 letter.
    // One choice for the whole record would garble one of the two.
    QTest::newRow("Latin-1 line beside UTF-8")
        << QByteArrayList { "DTITLE=Bj\xf6rk / Hom\xe9", "TTITLE0=Caf\xc3\xa9" }
        << QString::fromUtf8("Bj\xc3\xb6rk") << QString::fromUtf8("Hom\xc3\xa9")
        << QStringList { QString::fromUtf8("Caf\xc3\xa9") } << "";
    // In titles even the escaped tab and line break end up as blanks, so cleaning has to follow
    // unescaping. Byte 85 alone is no valid UTF-8; read as Latin-1 it is a control character and
    // becomes a blank as well.
    QTest::newRow("control characters in titles")
        << QByteArrayList { "DTITLE=A\x1b / Night\rSongs\x01", "TTITLE0=Tab\\tbed\\nline", "TTITLE1=B\x85z" }
        << "A"
        << "Night Songs" << QStringList { "Tab bed line", "B z" } << "";
    // Notes may span lines, so an escaped \n or \t is kept. A raw CR is not an escape and still
    // turns into a blank, and the final control character leaves nothing behind.
    QTest::newRow("extended data keeps its line breaks")
        << QByteArrayList { "DTITLE=A / B", "TTITLE0=x", "EXTD=one\\ntwo\\tthree\rfour\x07" } << "A"
        << "B" << QStringList { "x" } << "one\ntwo\tthree four";
}

void tst_CddbProtocol::recordRules()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QStringList, tracks);
    QFETCH(QString, notes);
    // Built from bytes and not with Reply, which would encode its text as UTF-8 and lose the
    // Latin-1 bytes that some rows need.
    const QByteArray reply
        = "210 rock fd0ce112 CD database entry follows\r\n" + lines.join("\r\n") + "\r\n.\r\n";
    const CddbOutcome<ICddbDisc> read = ParseCddbReadReply(reply);
    QVERIFY2(!read.Failed(), qPrintable(read.error ? read.error->description : QString()));
    QCOMPARE(read.value.Artist, artist);
    QCOMPARE(read.value.Title, title);
    QStringList titles;
    for (const ICddbTrack& track : read.value.Tracks)
        titles.append(track.Title);
    QCOMPARE(titles, tracks);
    QCOMPARE(read.value.NumTracks, tracks.size());
    QCOMPARE(read.value.Notes, notes);
}

// Here the reader must fail as a whole. A refusal by the server gives kCddbErrServer; a reply that
// arrives but is incomplete, has no usable track or names a bad category gives kCddbErrBadReply.
void tst_CddbProtocol::readReplyRefusesHostileRecords_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("error");
    const QString head = QStringLiteral("210 rock fd0ce112 CD database entry follows");
    QTest::newRow("entry not found") << QStringList{QStringLiteral("401 rock fd0ce112 No such CD entry in database.")} << kCddbErrServer;
    QTest::newRow("cut short") << QStringList{head, QStringLiteral("DTITLE=A / B"), QStringLiteral("TTITLE0=x")} << kCddbErrBadReply;
    // The one track is out of range and dropped, which leaves a record without tracks, the same
    // case as the next row.
    QTest::newRow("only a track beyond 99") << QStringList { head, QStringLiteral("DTITLE=A / B"),
        QStringLiteral("TTITLE999=x"), QStringLiteral(".") }
                                            << kCddbErrBadReply;
    QTest::newRow("no tracks") << QStringList{head, QStringLiteral("DTITLE=A / B"), QStringLiteral(".")} << kCddbErrBadReply;
    QTest::newRow("bad category") << QStringList{QStringLiteral("210 ../x fd0ce112 entry"), QStringLiteral("DTITLE=A / B"), QStringLiteral("TTITLE0=x"), QStringLiteral(".")} << kCddbErrBadReply;
}

void tst_CddbProtocol::readReplyRefusesHostileRecords()
{
    QFETCH(QStringList, lines);
    QFETCH(int, error);
    const CddbOutcome<ICddbDisc> read = ParseCddbReadReply(Reply(lines));
    QVERIFY(read.Failed());
    QCOMPARE(read.error->number, error);
}

void tst_CddbProtocol::escapesRoundTrip()
{
    // The text has a real line break and also a backslash followed by the letter n. Both must come
    // back as they were, which works only because a backslash is itself doubled.
    const QString text = QStringLiteral("a\\b\tc\nd \\n literal");
    QCOMPARE(EscapeXmcd(text), QStringLiteral("a\\\\b\\tc\\nd \\\\n literal"));
    QCOMPARE(UnescapeXmcd(EscapeXmcd(text)), text);
    // CRLF and a lone CR each become a single \n. Such text is therefore not restored exactly: it
    // comes back with plain line feeds.
    QCOMPARE(EscapeXmcd(QStringLiteral("x\r\ny\rz")), QStringLiteral("x\\ny\\nz"));
}

// The longest line shows that the splitter fills lines as far as whole characters and whole
// escapes allow. A line has 255 bytes without its line end, of which the key and "=" take their
// share.
void tst_CddbProtocol::longValuesSplitIntoShortLines_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("longest"); // bytes of the longest line without its line end

    // "EXTD=" takes 5 bytes, leaving room for 250 letters, so 600 letters make lines of 250, 250
    // and 100.
    QTest::newRow("plain text fills the line") << "EXTD" << QString(600, QLatin1Char('a')) << 255;
    QTest::newRow("two-byte letters") << "EXTT12" << QString(300, QChar(0x00e9)) << 255;
    // "TTITLE5=" takes 8 bytes and leaves 247. That holds 82 signs of three bytes, 246 in all, so
    // the line stops at 254.
    QTest::newRow("three-byte signs") << "TTITLE5" << QString(200, QChar(0x20ac)) << 254;
    // Of the 250 bytes left, 62 signs of four bytes use 248, giving 253. Each sign is also a
    // surrogate pair in the QString, which must stay together.
    QTest::newRow("four-byte signs") << "EXTD" << QString::fromUtf8("\xf0\x9f\x8e\xb5").repeated(150) << 253;
    // Each backslash is written as two, so the length has to be measured after escaping: 5 + 2 +
    // 124 * 2 = 255.
    QTest::newRow("escape at the edge")
        << "EXTD" << QStringLiteral("ab") + QString(300, QLatin1Char('\\')) << 255;
    QTest::newRow("escapes and letters") << "EXTT12" << QStringLiteral("\u00e9\\\n").repeated(300) << 255;
}

void tst_CddbProtocol::longValuesSplitIntoShortLines()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, longest);
    const QStringList lines = XmcdLines(key, value);
    QVERIFY(lines.size() > 1);
    QString joined;
    int most = 0;
    for (const QString& line : lines) {
        // The service counts the line end too: "KEY=value\n" is at most 256 bytes.
        const int bytes = int(line.toUtf8().size());
        QVERIFY2(bytes + 1 <= 256, qPrintable(QString::number(bytes)));
        most = qMax(most, bytes);
        QVERIFY(line.startsWith(key + QLatin1Char('=')));
        const QString part = line.mid(key.size() + 1);
        // Never half a character, never a lone backslash at the end of a line.
        QVERIFY(!part.front().isLowSurrogate() && !part.back().isHighSurrogate());
        // A doubled backslash is a complete escape, so a line may end in an even run of them. An
        // odd run means that the last one has been parted from the character it escapes.
        int trailing = 0;
        for (qsizetype i = part.size() - 1; i >= 0 && part.at(i) == QLatin1Char('\\'); --i)
            ++trailing;
        QVERIFY(trailing % 2 == 0);
        joined += part;
    }
    // The checks in the loop set only an upper bound; this one catches a splitter that breaks
    // lines too early.
    QCOMPARE(most, longest);
    // The parts are joined first and unescaped afterwards, the order in which repeated keys add up
    // to one value.
    QCOMPARE(UnescapeXmcd(joined), value);
    // An empty value still gives one line, so the key is present in the record.
    QCOMPARE(XmcdLines(QStringLiteral("EXTD"), QString()), QStringList{QStringLiteral("EXTD=")});
}

// One disc is changed step by step and submitted again after each change, so the later cases
// depend on the fields set or cleared before them.
void tst_CddbProtocol::submissionRecord()
{
    ICddbDisc disc;
    disc.Toc = kRealToc;
    disc.Artist = QStringLiteral("The Lantern Choir");
    disc.Title = QStringLiteral("Night Songs");
    disc.Year = QStringLiteral("2001");
    disc.GenreId = QStringLiteral("folk/Chamber Pop");
    disc.Revision = QStringLiteral("7");
    // This id decides how Revision is used. With it the submission updates an existing entry and
    // raises the revision from 7 to 8; without it the disc counts as new.
    disc.MediaId = QStringLiteral("folk fd0ce112"); // the service's entry for this TOC
    disc.Notes = QStringLiteral("Recorded live.\r\nSecond line");
    disc.Tracks.resize(18);
    disc.Tracks[0].Title = QStringLiteral("Opening");
    disc.Tracks[1].Title = QStringLiteral("Duet");
    disc.Tracks[1].Artist = QStringLiteral("Mira Holt");
    const CddbOutcome<CddbSubmission> submission = BuildCddbSubmission(disc, QStringLiteral("Albumvault"), QStringLiteral("0.1"));
    QVERIFY(!submission.Failed());
    QCOMPARE(submission.value.Category, QStringLiteral("folk"));
    QCOMPARE(submission.value.DiscId, QStringLiteral("fd0ce112"));
    // The body uses plain LF between lines, unlike the CRLF of the replies.
    const QStringList lines = QString::fromUtf8(submission.value.Body).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.constFirst(), QStringLiteral("# xmcd"));
    QVERIFY(lines.contains(QStringLiteral("#\t230517")));
    QVERIFY(lines.contains(QStringLiteral("# Disc length: 3299 seconds")));
    QVERIFY(lines.contains(QStringLiteral("# Revision: 8")));
    QVERIFY(lines.contains(QStringLiteral("DISCID=fd0ce112")));
    QVERIFY(lines.contains(QStringLiteral("DTITLE=The Lantern Choir / Night Songs")));
    QVERIFY(lines.contains(QStringLiteral("DGENRE=Chamber Pop")));
    QVERIFY(lines.contains(QStringLiteral("TTITLE1=Mira Holt / Duet")));
    // Tracks 3 to 18 have no title here, but the last one still gets its line, counted from 0.
    QVERIFY(lines.contains(QStringLiteral("TTITLE17=")));
    QVERIFY(lines.contains(QStringLiteral("EXTD=Recorded live.\\nSecond line")));
    QCOMPARE(lines.constLast(), QStringLiteral("PLAYORDER="));

    // Every line fits, however long the client's name.
    const CddbOutcome<CddbSubmission> longName
        = BuildCddbSubmission(disc, QString(300, QChar(0x00fc)), QStringLiteral("0.1"));
    // The name alone is 300 letters of two bytes, 600 bytes, so it cannot go into the comment line
    // whole.
    for (const QByteArray& line : longName.value.Body.split('\n'))
        QVERIFY2(line.size() + 1 <= 256, line.constData());

    // An entry read without a revision is at revision 0; a disc new to the service starts there.
    disc.Revision.clear();
    const CddbOutcome<CddbSubmission> unrevised
        = BuildCddbSubmission(disc, QStringLiteral("Albumvault"), QStringLiteral("0.1"));
    // The line breaks around the text make it match the whole line; otherwise "Revision: 1" would
    // also be found in "Revision: 10".
    QVERIFY(QString::fromUtf8(unrevised.value.Body).contains(QStringLiteral("\n# Revision: 1\n")));
    // Revision is set to 7 again on purpose: with no media id it must be ignored, and the record
    // starts at 0, not 8.
    disc.MediaId.clear();
    disc.Revision = QStringLiteral("7");
    const CddbOutcome<CddbSubmission> fresh = BuildCddbSubmission(disc, QStringLiteral("Albumvault"), QStringLiteral("0.1"));
    QVERIFY(QString::fromUtf8(fresh.value.Body).contains(QStringLiteral("\n# Revision: 0\n")));

    // An album from the collection keeps its article apart: it goes back in front of the name.
    disc.Artist = QStringLiteral("Lantern Choir");
    disc.ArtistNameInfo.The = QStringLiteral("The");
    const CddbOutcome<CddbSubmission> fromCollection = BuildCddbSubmission(disc, QStringLiteral("Albumvault"), QStringLiteral("0.1"));
    QVERIFY(QString::fromUtf8(fromCollection.value.Body).contains(QStringLiteral("\nDTITLE=The Lantern Choir / Night Songs\n")));
}

// An xmcd line holds artist and title in one value with " / " between them, and the reader splits
// at the first one. The writer therefore has to tighten a separator that would be met too early,
// so some rows read back differently from what was put in.
void tst_CddbProtocol::separatorSurvivesRoundTrip_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("trackArtist");
    QTest::addColumn<QString>("trackTitle");
    QTest::addColumn<QStringList>("readBack"); // artist, title, track artist, track title

    QTest::newRow("separator in the artist") << "AC / DC"
                                             << "Live"
                                             << ""
                                             << "Intro" << QStringList { "AC/DC", "Live", "", "Intro" };
    QTest::newRow("several in the artist") << "A / B / C"
                                           << "T"
                                           << ""
                                           << "x" << QStringList { "A/B/C", "T", "", "x" };
    QTest::newRow("wide blanks in the artist") << "AC  /  DC"
                                               << "T"
                                               << ""
                                               << "x" << QStringList { "AC/DC", "T", "", "x" };
    // Joined as it stands, the value would be "Slash  / / T" and split before the artist's own
    // slash. Removing the blanks before that slash leaves " / T" as the first separator.
    QTest::newRow("artist ending in a slash") << "Slash  /"
                                              << "T"
                                              << ""
                                              << "x" << QStringList { "Slash/", "T", "", "x" };
    // The first separator is the one after the artist, so the title can keep its own unchanged.
    QTest::newRow("title after an artist keeps it")
        << "Mira Holt"
        << "Side A / Side B"
        << ""
        << "x" << QStringList { "Mira Holt", "Side A / Side B", "", "x" };
    // With no track artist nothing stands in front of the title, and "Intro / Outro" would be read
    // as artist and title. Here it is the title that must be tightened.
    QTest::newRow("track title without artist")
        << "A"
        << "T"
        << ""
        << "Intro / Outro" << QStringList { "A", "T", "", "Intro/Outro" };
    QTest::newRow("track artist and title")
        << "A"
        << "T"
        << "Simon / Garfunkel"
        << "Here / There" << QStringList { "A", "T", "Simon/Garfunkel", "Here / There" };
    QTest::newRow("plain slashes stay") << "AC/DC"
                                        << "1/2"
                                        << ""
                                        << "a/b" << QStringList { "AC/DC", "1/2", "", "a/b" };
}

// What we submit must mean the same when our own reader takes it back.
void tst_CddbProtocol::separatorSurvivesRoundTrip()
{
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QString, trackArtist);
    QFETCH(QString, trackTitle);
    QFETCH(QStringList, readBack);
    ICddbDisc disc;
    disc.Toc = QStringLiteral("150 1050");
    disc.GenreId = QStringLiteral("rock");
    disc.Artist = artist;
    disc.Title = title;
    disc.Tracks = { ICddbTrack { trackTitle, trackArtist, {}, {}, {} } };
    const CddbOutcome<CddbSubmission> submission = BuildCddbSubmission(disc, {}, {});
    QVERIFY(!submission.Failed());
    // The record goes straight to the record parser, without a status line or closing ".", so
    // category and disc id are passed separately.
    const QStringList lines
        = QString::fromUtf8(submission.value.Body).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const CddbOutcome<ICddbDisc> read
        = ParseXmcdRecord(lines, submission.value.Category, submission.value.DiscId);
    QVERIFY(!read.Failed());
    // Tracks.value(0) gives an empty track if none was read, so such a failure shows up as a
    // mismatch and not as an access out of range.
    QCOMPARE((QStringList { read.value.Artist, read.value.Title, read.value.Tracks.value(0).Artist,
                 read.value.Tracks.value(0).Title }),
        readBack);
}

// Each step leaves one thing wrong and puts the earlier one right, so the error number can only
// come from the field in question.
void tst_CddbProtocol::submissionNeedsCategoryArtistAndTitle()
{
    ICddbDisc disc;
    disc.Toc = kRealToc;
    disc.Artist = QStringLiteral("A");
    disc.Title = QStringLiteral("B");
    QCOMPARE(BuildCddbSubmission(disc, {}, {}).error->number, kCddbErrBadDisc); // no category
    disc.GenreId = QStringLiteral("rock");
    // A title of blanks counts as missing.
    disc.Title = QStringLiteral(" ");
    QCOMPARE(BuildCddbSubmission(disc, {}, {}).error->number, kCddbErrBadDisc);
    disc.Title = QStringLiteral("B");
    // The lead-out lies before the first start. A bad TOC has its own error number, apart from the
    // one for missing texts.
    disc.Toc = QStringLiteral("150 100");
    QCOMPARE(BuildCddbSubmission(disc, {}, {}).error->number, kCddbErrInvalidToc);
}

// Runs the tests with a QCoreApplication: nothing here needs a window or a display.
QTEST_GUILESS_MAIN(tst_CddbProtocol)
#include "tst_CddbProtocol.moc"
