/*
 * Checks three kinds of search code: the scan of a node tree for an artist or album, the texts
 * shown around a search, and the lookup of songs by title in a database. The tree tests work on
 * plain tag and text pairs and need no collection. The song tests first add artists and albums to
 * a test collection, then query it through gDB and sort what comes back, so the order of the
 * results is not checked. Where a test has a table, its _data function declares the columns and Qt
 * Test runs the test once per row.
 */
#include "collection/Database.h"
#include "shared/Finds.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace alv;

namespace {

// One tree in collection order: the build's nodes, then a track loaded and an
// album added afterwards.
const QList<FindCandidate> kTree = {
    {QStringLiteral("/tmp/Albumvault.mdb"), QStringLiteral(" Database=/tmp/Albumvault.mdb")}, // 0
    {QStringLiteral("tblArtists"), QStringLiteral("B:  The Beatles")},                       // 1
    {QStringLiteral("tblAlbums A1"), QStringLiteral("Abbey Road")},                           // 2
    {QStringLiteral("tblAlbums "), QStringLiteral("Let It Be")},                              // 3
    {QStringLiteral("tblArtists"), QStringLiteral("S:  Rolling Stones")},                     // 4
    {QStringLiteral("tblAlbums R1"), QStringLiteral("Let It Bleed")},                         // 5
    {QStringLiteral("tblTracks"), QStringLiteral("  1: Let It Be")},                          // 6
    {QStringLiteral("tblAlbums M9"), QStringLiteral("Road Songs")},                           // 7
    {QStringLiteral("tblArtists"), QStringLiteral("M:  Mötley Crüe")},                        // 8
};

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data is not run as a test but
// supplies the rows for the slot it is named after, so the two must be renamed together.
class tst_Finds : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so the environment is in place before a collection is
    // opened.
    void initTestCase() { test::UseTestEnvironment(); }
    void scanOrder_data();
    void scanOrder();
    void nodeTest_data();
    void nodeTest();
    void texts();
    void songSearch_data();
    void songSearch();
    void songSearchUnderFilter_data();
    void songSearchUnderFilter();
    void chooserArtist();
};

// The scan starts at the node after the selection, wraps at the end and tries the selected node
// last. For "let it" with node 5 selected, nodes 6 to 8 and 0 to 2 do not qualify, so node 3 is
// found.
void tst_Finds::scanOrder_data()
{
    QTest::addColumn<int>("kind"); // 0 artist, 1 album
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("found"); // -1 none
    // With -1 the node after the selection is node 0, so no selection means a scan from the top.
    QTest::newRow("no selection") << 1 << "let it" << -1 << 3;
    QTest::newRow("next after the selection") << 1 << "let it" << 3 << 5;
    QTest::newRow("wraps to the first") << 1 << "let it" << 5 << 3;
    // Only node 2 qualifies, so the scan goes right round and returns the selection itself instead
    // of none.
    QTest::newRow("lone match selected again") << 1 << "ABBEY" << 2 << 2;
    QTest::newRow("last node selected") << 1 << "road" << 8 << 2;
    QTest::newRow("added later comes last") << 1 << "road" << 2 << 7;
    // Node 6 does contain this text; its tblTracks tag is what keeps it out.
    QTest::newRow("tracks are not albums") << 1 << "1: let" << 0 << -1;
    QTest::newRow("no album matches") << 1 << "zzz" << 3 << -1;
    QTest::newRow("blank text") << 1 << "  " << 0 << -1;
    QTest::newRow("artist by The") << 0 << "the" << 0 << 1;
    QTest::newRow("artist by letter prefix") << 0 << "s:" << 1 << 4;
    QTest::newRow("artist in other case beyond ASCII") << 0 << "MÖTLEY CRÜE" << 0 << 8;
    QTest::newRow("albums are not artists") << 0 << "bleed" << 0 << -1;
    // The root's text contains the word, so only its tag can rule it out.
    QTest::newRow("root is not an artist") << 0 << "Database" << 0 << -1;
}

void tst_Finds::scanOrder()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(int, selected);
    QFETCH(int, found);
    const std::optional<qsizetype> match
        = FindNextNode(kTree, selected, text, kind == 0 ? FindKind::Artist : FindKind::Album);
    // No match becomes -1, which is no valid index, so one int column can hold both outcomes.
    QCOMPARE(match ? static_cast<int>(*match) : -1, found);
}

// An album tag only has to begin with tblAlbums, because a picture key may follow it. An artist
// tag must be exactly tblArtists, so one extra blank is enough to reject it.
void tst_Finds::nodeTest_data()
{
    // A tag may come in two parts; the text is compared in place, ASCII
    // apart from the rest.
    QTest::addColumn<int>("kind"); // 0 artist, 1 album
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("tagRest");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("album tag and picture key") << 1 << "tblAlbums " << "A1" << "Let It Be" << "IT b" << true;
    QTest::newRow("album tag split early") << 1 << "tblAl" << "bums" << "Let It Be" << "be" << true;
    QTest::newRow("album tag too short") << 1 << "tblAl" << "bum" << "Let It Be" << "be" << false;
    QTest::newRow("artist tag split") << 0 << "tblArt" << "ists" << "B:  The Beatles" << "beat" << true;
    QTest::newRow("artist tag longer") << 0 << "tblArtists" << " " << "B:  The Beatles" << "beat" << false;
    QTest::newRow("ASCII at the end") << 0 << "tblArtists" << "" << "B:  The Beatles" << "LES" << true;
    // Eight characters are sought in a text of seven, so the comparison must give up before
    // running past the end.
    QTest::newRow("ASCII longer than the text") << 0 << "tblArtists" << "" << "B:  Yes" << "B:  Yes!" << false;
    // The characters [ and { are 0x5B and 0x7B, apart by the same single bit as A and a. Folding
    // by that bit without checking for a letter would match them.
    QTest::newRow("ASCII only A to Z fold") << 0 << "tblArtists" << "" << "[:  @" << "{" << false;
    QTest::newRow("ASCII find in a text beyond ASCII")
        << 0 << "tblArtists" << "" << "M:  Mötley Crüe" << "TLEY c" << true;
    // U+212A folds to a plain k, so an ASCII search text can still match a character outside
    // ASCII.
    QTest::newRow("kelvin sign takes k") << 0 << "tblArtists" << "" << QStringView(u"K:  \u212Aings").toString()
                                        << "kings" << true;
}

void tst_Finds::nodeTest()
{
    QFETCH(int, kind);
    QFETCH(QString, tag);
    QFETCH(QString, tagRest);
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(bool, accepted);
    const NodeFind test(kind == 0 ? FindKind::Artist : FindKind::Album, find);
    // The second part of the tag is handed over as a callable that returns a view, so tagRest has
    // to outlive the call.
    QCOMPARE(test.Accepts(tag, [&] { return QStringView(tagRest); }, text), accepted);
    const QString whole = tag + tagRest;
    // The same tag in one piece with an empty rest must give the same answer: where the tag is
    // split cannot matter.
    QCOMPARE(test.Accepts(whole, [] { return QStringView(); }, text), accepted);
}

void tst_Finds::texts()
{
    QCOMPARE(FindNotFound(FindKind::Album, QStringLiteral("x y")),
             (Message{QStringLiteral("Not found"), QStringLiteral("Text \"x y\" not found in an album title.")}));
    QCOMPARE(FindNotFound(FindKind::Artist, QStringLiteral("x")),
             (Message{QStringLiteral("Not found"), QStringLiteral("Text \"x\" not found in an artist name.")}));
    QCOMPARE(FindPrompt(FindKind::Artist),
             QStringLiteral("Type any part of an artist name, then press the OK button...\r\n\r\n...then press the "
                            "F3 key to find additional matches."));
    QCOMPARE(SongNotFound(QStringLiteral("abc")),
             (Message{QStringLiteral("Not found"), QStringLiteral("The text \"abc\" was not found in any songs.")}));
    QCOMPARE(NotFoundInFilteredList(),
             (Message{QStringLiteral("Not found in filtered list"),
                      QStringLiteral("The text was not found in the currently displayed list.  Press the \"Re-sort\" "
                                     "button to display all albums, then repeat your search."),
                      MsgIcon::Information}));
    QCOMPARE(SongChooserHeading(QStringLiteral("love"), 3),
             QStringLiteral("The text \"love\" was found in the title of 3 album tracks.  Choose the album and track "
                            "you would like to go to."));
    SongMatch match;
    match.songTitle = QStringLiteral("Something");
    match.trackId = 2;
    match.albumTitle = QStringLiteral("Abbey Road");
    QCOMPARE(SongChooserLine(match), QStringLiteral("Something ...on track 2 of... Abbey Road"));
    // All three double quotes are dropped, the unpaired one at the end included.
    QCOMPARE(SongSearchText(QStringLiteral("\"Sin\" City\"")), QStringLiteral("Sin City"));
    // The leading Where turns into And, so the filter can follow a condition that is already
    // there. The ? stays in place for its value.
    QCOMPARE(SongFilterPart(QStringLiteral(" Where tblAlbums.Genre=? ")),
        QStringLiteral("And  tblAlbums.Genre=? "));
    // Without a filter the part stays empty, with no And left over.
    QCOMPARE(SongFilterPart(QString()), QString());
}

void tst_Finds::songSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("anywhere, any case") << "LOVE" << QStringList{"All You Need Is Love", "Love Me Do"};
    // Read as a wildcard, the percent sign would also bring in "1000 Pure".
    QTest::newRow("percent is literal") << "100%" << QStringList{"100% Pure"};
    QTest::newRow("underscore is literal") << "a_b" << QStringList{"a_b"};
    QTest::newRow("single quote") << "It's" << QStringList{"It's Alright"};
    // A bracket that is never closed counts as an ordinary character, and "Song L" must stay out.
    QTest::newRow("unbalanced bracket") << "[Live" << QStringList{"Song [Live"};
    QTest::newRow("typed wildcard") << "Lo*Do" << QStringList{"Love Me Do"};
    // The # takes one digit, here the first 0 of "100% Pure", and "0% P" then follows literally.
    QTest::newRow("typed digit wildcard") << "#0% P" << QStringList{"100% Pure"};
    QTest::newRow("no match") << "zzz" << QStringList{};
}

void tst_Finds::songSearch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);

    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    c.AddAlbum(artist, QStringLiteral("One"),
               {QStringLiteral("All You Need Is Love"), QStringLiteral("Love Me Do"), QStringLiteral("100% Pure"),
                QStringLiteral("1000 Pure"), QStringLiteral("a_b"), QStringLiteral("axb"),
                QStringLiteral("It's Alright"), QStringLiteral("Song [Live"), QStringLiteral("Song L")});
    QList<SongMatch> matches;
    // The result tests false when the search succeeded, hence the negation; the songs themselves
    // arrive in matches.
    QVERIFY(!FindSongs(gDB, text, QString(), {}, matches));
    QStringList titles;
    for (const SongMatch& match : std::as_const(matches))
        titles.append(match.songTitle);
    titles.sort();
    QCOMPARE(titles, found);
}

void tst_Finds::songSearchUnderFilter_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("albums"); // of the songs found, sorted
    QTest::newRow("one value") << " Where tblAlbums.Genre=? " << QVariantList { "Rock" }
                               << QStringList { "Rock" };
    // Each album has its title as its genre, so a value mistaken for the Title column would make
    // the condition true for all three albums instead of one.
    QTest::newRow("value named like a column")
        << " Where tblAlbums.Genre=? " << QVariantList { "Title" } << QStringList { "Title" };
    // Both values must reach their own placeholders in order, behind the pattern for the song
    // title.
    QTest::newRow("values after the song pattern")
        << " Where tblAlbums.Genre=? And tblAlbums.Rating=? " << QVariantList { "Rock", "****" }
        << QStringList { "Rock" };
    QTest::newRow("numeric value") << " Where tblAlbums.LookupSessionID = ?" << QVariantList { 2 }
                                   << QStringList { "Title" };
    // No artist is called Nobody, so finding all three albums shows that the condition was left
    // out. Its two values have to go with it, or they would have no placeholders.
    QTest::newRow("artist filter dropped with its values")
        << " Where (jetlike(tblArtists.Artist, ?) Or jetlike(tblTracks.ArtistFullName, ?)) "
        << QVariantList { "*Nobody*", "*Nobody*" } << QStringList { "Pop", "Rock", "Title" };
    QTest::newRow("no filter") << QString() << QVariantList {} << QStringList { "Pop", "Rock", "Title" };
}

void tst_Finds::songSearchUnderFilter()
{
    QFETCH(QString, where);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, albums);

    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    // A genre named like a column must compare as text.
    for (const QString& title : { QStringLiteral("Rock"), QStringLiteral("Title"), QStringLiteral("Pop") }) {
        // The track "x" takes the first place and does not contain "song", so each match must
        // report track 2.
        const int album = c.AddAlbum(artist, title, { QStringLiteral("x"), QStringLiteral("Song ") + title });
        c.Run(
            QStringLiteral("UPDATE tblAlbums SET Genre=?, Rating='****', LookupSessionID=? WHERE AlbumID=?"),
            { title, title == QLatin1String("Title") ? 2 : 1, album });
    }

    QList<SongMatch> matches;
    QVERIFY(!FindSongs(gDB, QStringLiteral("song"), where, values, matches));
    QStringList found;
    for (const SongMatch& match : std::as_const(matches)) {
        QCOMPARE(match.trackId, 2);
        QCOMPARE(match.artistId, artist);
        found.append(match.albumTitle);
    }
    found.sort();
    QCOMPARE(found, albums);
}

void tst_Finds::chooserArtist()
{
    test::TestCollection c;
    const int beatles = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    const int abba = c.AddArtist(QStringLiteral("ABBA"), QStringLiteral(" "));
    // The prefix goes in front of the name. A blank prefix, as for ABBA, leaves no extra space,
    // and an unknown id gives an empty text.
    QCOMPARE(ChooserArtistText(gDB, beatles), QStringLiteral("Artist: The Beatles"));
    QCOMPARE(ChooserArtistText(gDB, abba), QStringLiteral("Artist: ABBA"));
    QCOMPARE(ChooserArtistText(gDB, 999), QString());
}

// A QCoreApplication is enough here. The moc include below is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(tst_Finds)
#include "tst_Finds.moc"
