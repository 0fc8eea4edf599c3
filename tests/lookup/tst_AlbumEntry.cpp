/*
 * Checks how an album typed by hand or taken from CD text reaches the collection, from the text
 * helpers up to the saved rows. Tracks travel in two steps: StageCdTextTracks() fills
 * tblTracksTemp, then SaveAlbumEntry() combines the staged rows with an AlbumEntry and writes the
 * artist, the album and its tracks. A test that saves therefore stages first, even if the list is
 * empty. Results are read back with SQL, so the tables themselves are compared. Each test and each
 * data row starts with new seams and a new, empty collection from init().
 */
#include "collection/Database.h"
#include "lookup/AlbumEntry.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace alv;
using alv::test::FakeSeams;
using alv::test::RowTexts;
using alv::test::TestCollection;

namespace {

// The length is split at its first colon into the minutes and seconds that MakeCdTextTrack()
// takes: "12:40" is passed as 12 and 40. A text without a colon would give 0 seconds, because the
// absent section is empty and toInt() turns that into 0.
CdTextAlbumTrack Track(int number, const QString& title, const QString& length = QStringLiteral("3:00"))
{
    return MakeCdTextTrack(number, false, title, {}, {}, length.section(':', 0, 0).toInt(),
        length.section(':', 1).toInt(), {}, {});
}

// Gives an entry that can be saved as it stands. The sort name is worked out from the artist
// passed in, so a test that changes entry.artist afterwards keeps the old sort name unless it sets
// sortBy too.
AlbumEntry Entry(
    const QString& artist = QStringLiteral("Mira Holt"), const QString& title = QStringLiteral("Tides"))
{
    AlbumEntry entry;
    entry.artist = artist;
    entry.sortBy = DefaultSortName(artist);
    entry.title = title;
    entry.numberInSet = QStringLiteral("1");
    entry.totalInSet = QStringLiteral("1");
    return entry;
}

} // namespace

class tst_AlbumEntry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void defaultSortName_data();
    void defaultSortName();
    void cleanedArtistName_data();
    void cleanedArtistName();
    void trackFieldsKeepBarsAndQuotesRule();
    void stagingCutsAndReplaces();
    void savedRows();
    void existingArtistKeepsSortName_data();
    void existingArtistKeepsSortName();
    void refusalAndFailureLeaveNothing_data();
    void refusalAndFailureLeaveNothing();

private:
    // Outlives mCollection: init() creates it first and cleanup() drops it last, so the seams are
    // in place for as long as the collection exists.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
};

void tst_AlbumEntry::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
}

void tst_AlbumEntry::cleanup()
{
    mCollection.reset();
    mSeams.reset();
}

// Two words swap places only when no leading "the" was dropped: "Mira Holt" becomes "holt mira",
// but "THE GLASS ORCHARD" becomes "glass orchard". The "the" needs a blank after it, so "Theodora"
// stays whole. A second blank between the words also prevents the swap, and both blanks survive.
void tst_AlbumEntry::defaultSortName_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("sort");
    QTest::newRow("the dropped") << "The Copper Lanterns"
                                 << "copper lanterns";
    QTest::newRow("THE upper case") << "THE GLASS ORCHARD"
                                    << "glass orchard";
    QTest::newRow("no blank after the") << "Theodora"
                                        << "theodora";
    QTest::newRow("two words swapped") << "Mira Holt"
                                       << "holt mira";
    QTest::newRow("two blanks in a row") << "Mira  Holt"
                                         << "mira  holt";
    QTest::newRow("three words") << "Sun Moon Tide"
                                 << "sun moon tide";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_AlbumEntry::defaultSortName()
{
    QFETCH(QString, artist);
    QFETCH(QString, sort);
    QCOMPARE(DefaultSortName(artist), sort);
}

void tst_AlbumEntry::cleanedArtistName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cleaned");
    QTest::newRow("blank runs") << "  Mira    Holt  "
                                << "Mira Holt";
    QTest::newRow("quotes and bars") << "A \"B\" | C"
                                     << "A 'B' / C";
    // Blanks are not squeezed until a single one is left: a run of four ends as one, a run of five
    // as two. The row pins that down, so a loop that repeats until nothing changes would fail
    // here.
    QTest::newRow("five blanks, one pass each") << "A     B"
                                                << "A  B";
}

void tst_AlbumEntry::cleanedArtistName()
{
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    QCOMPARE(CleanEnteredArtistName(typed), cleaned);
}

void tst_AlbumEntry::trackFieldsKeepBarsAndQuotesRule()
{
    // Title and artist lose their double quotes while a bar stays in the title. A blank arranger
    // counts as none, and 65 minutes are not turned into hours.
    const CdTextAlbumTrack track = MakeCdTextTrack(3, true, QStringLiteral("First|\"Song\""),
        QStringLiteral("A\"rt"), {}, 65, 0, QStringLiteral(" "), QStringLiteral("say \"hi\""));
    QCOMPARE(track.title, QStringLiteral("First|Song"));
    QCOMPARE(track.artist, QStringLiteral("Art"));
    QCOMPARE(track.length, QStringLiteral("65:00"));
    QCOMPARE(track.arranger, QString());
    // The bar inside the title is not escaped, so splitting this line at its bars gives one field
    // more than the track has.
    QCOMPARE(CdTextTrackLine(track), QStringLiteral("3|Data|First|Song|Art||65:00||say \"hi\"|"));
    // The blank after the name is part of the stored text; it separates the arranger from the
    // notes when both go into one column.
    QCOMPARE(MakeCdTextTrack(1, false, {}, {}, {}, 3, 5, QStringLiteral("Ann"), {}).arranger,
        QStringLiteral("Arranger:Ann "));
}

void tst_AlbumEntry::stagingCutsAndReplaces()
{
    QSqlDatabase& db = mCollection->Db();
    // Track 9 must be gone after the second call, which shows that staging replaces the earlier
    // rows instead of adding to them.
    QVERIFY(!StageCdTextTracks(db, { Track(9, QStringLiteral("Old")) }));
    // Each text is longer than its column takes: 300 characters of title are cut to 255, 120 of
    // artist to 100 and 200 of composer to 150. The notes lose their trailing blanks but keep the
    // two leading ones, which together with the arranger's own blank make three before "live".
    CdTextAlbumTrack longOne = MakeCdTextTrack(1, false, QString(300, 'T'), QString(120, 'A'), QString(200, 'C'),
        3, 5, QStringLiteral("Ann"), QStringLiteral("  live  "));
    CdTextAlbumTrack barred = Track(2, QStringLiteral("First|Song"), QStringLiteral("12:40"));
    QVERIFY(!StageCdTextTracks(db, { longOne, barred }));
    QCOMPARE(RowTexts(db,
                 QStringLiteral("SELECT TrackID, length(Title), length(ArtistFullName), "
                                "length(Composer), Duration, Notes, AlbumID, ArtistID FROM tblTracksTemp "
                                "ORDER BY TrackID")),
        (QStringList { QStringLiteral("1|255|100|150|3:05|Arranger:Ann   live|0|0"),
            QStringLiteral("2|10|0|0|12:40||0|0") }));
    // Read on its own because RowTexts() also puts bars between columns, where a bar from the
    // title could not be told apart.
    QCOMPARE(
        mCollection->Value(QStringLiteral("SELECT Title FROM tblTracksTemp WHERE TrackID = 2")).toString(),
        QStringLiteral("First|Song"));
}

void tst_AlbumEntry::savedRows()
{
    QSqlDatabase& db = mCollection->Db();
    QVERIFY(!StageCdTextTracks(db,
        { Track(1, QStringLiteral("One"), QStringLiteral("3:30")),
            Track(2, QStringLiteral("Two"), QStringLiteral("4:45")) }));
    // The doubled blank shows which columns keep the typed name. CDDBName holds it unchanged,
    // while Artist and LastName hold the name without "The" and the blanks after it.
    AlbumEntry entry = Entry(QStringLiteral("The  Copper Lanterns"), QString(100, 'x'));
    entry.catalogNumber = QStringLiteral("  ") + QString(30, '7');
    entry.numberInSet.clear();
    entry.totalInSet = QStringLiteral("x");
    entry.location = QStringLiteral(" ");
    entry.label = QString(120, 'L');
    EntrySaved saved;
    QCOMPARE(SaveAlbumEntry(db, entry, saved), std::nullopt);
    QVERIFY(saved.newArtist);
    QCOMPARE(RowTexts(db, QStringLiteral("SELECT Artist, The, CDDBName, LastName, SortName FROM tblArtists")),
        QStringList {
            QStringLiteral("Copper Lanterns|The|The  Copper Lanterns|Copper Lanterns|copper lanterns") });
    // The 100 character title gives a SpineText of 80, the catalog number is cut to 25 and the
    // label to 100. An empty or non-numeric set number is stored as 1, a location of one blank
    // stays a blank, and the playing time is the sum 3:30 + 4:45 = 8:15.
    QCOMPARE(RowTexts(db,
                 QStringLiteral("SELECT TitleUId = 'M' || AlbumID, length(SpineText), length(CatalogNumber), "
                                "NumberInSet, TotalInSet, NumTracks, Total_Playing_Time, Location, "
                                "length(Label), Quantity, TOC IS NULL AND TOC_Memo IS NULL FROM tblAlbums")),
        QStringList { QStringLiteral("1|80|25|1|1|2|8:15| |100|1|1") });
    QCOMPARE(RowTexts(db,
                 QStringLiteral("SELECT AlbumID = ?, TrackID, Title, Duration FROM tblTracks "
                                "ORDER BY TrackID")
                     .replace("?", QString::number(saved.albumId))),
        (QStringList { QStringLiteral("1|1|One|3:30"), QStringLiteral("1|2|Two|4:45") }));
    QCOMPARE(AlbumAdded(entry.title, entry.artist, true).text,
        QStringLiteral("Added album: ") + entry.title
            + QStringLiteral("\r\nAdded NEW artist: The  Copper Lanterns"));

    // No tracks and no location: 0 tracks, "0" long, at Home. A disc's TOC
    // longer than the key is kept whole beside it.
    QVERIFY(!StageCdTextTracks(db, {}));
    entry.location.clear();
    QStringList numbers;
    // Gives 61 numbers from 150 to 420150, 408 characters with the blanks between them, which is
    // well over the 253 that the TOC column receives.
    for (int track = 0; track <= 60; ++track)
        numbers.append(QString::number(150 + track * 7000));
    entry.toc = numbers.join(QLatin1Char(' '));
    QCOMPARE(SaveAlbumEntry(db, entry, saved), std::nullopt);
    // The same EntrySaved is passed again, so newArtist has to be set back to false when the
    // artist is found.
    QVERIFY(!saved.newArtist);
    QCOMPARE(
        RowTexts(db,
            QStringLiteral("SELECT NumTracks, Total_Playing_Time, Location, TOC, TOC_Memo FROM tblAlbums "
                           "WHERE AlbumID = %1")
                .arg(saved.albumId)),
        QStringList { QStringLiteral("0|0|Home|%1|%2").arg(entry.toc.left(253), entry.toc) });
}

void tst_AlbumEntry::existingArtistKeepsSortName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("other case") << "MIRA HOLT";
    QTest::newRow("name called like a column") << "Notes";
    QTest::newRow("the in front, stored without") << "the mira holt";
}

void tst_AlbumEntry::existingArtistKeepsSortName()
{
    QFETCH(QString, typed);
    // The stored sort name "mh" differs from what DefaultSortName() would give. The second artist
    // makes a wrong match visible, since the saved id is then the other one.
    const int mira
        = mCollection->AddArtist(QStringLiteral("Mira Holt"), QStringLiteral("The"), QStringLiteral("mh"));
    const int notes = mCollection->AddArtist(QStringLiteral("Notes"), {}, QStringLiteral("notes"));
    QVERIFY(!StageCdTextTracks(mCollection->Db(), {}));
    EntrySaved saved;
    QCOMPARE(SaveAlbumEntry(mCollection->Db(), Entry(typed), saved), std::nullopt);
    QVERIFY(!saved.newArtist);
    QCOMPARE(saved.artistId, typed == QStringLiteral("Notes") ? notes : mira);
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM tblArtists")).toInt(), 2);
}

// An empty trigger marks the row that is refused because of its title. The other two let SQLite
// abort an insert, the last one at the tracks, by which time the album has to be taken back as
// well.
void tst_AlbumEntry::refusalAndFailureLeaveNothing_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("boxTitle");
    QTest::newRow("blank title") << " "
                                 << ""
                                 << "No album title";
    QTest::newRow("album refused") << "Tides"
                                   << "BEFORE INSERT ON tblAlbums BEGIN SELECT RAISE(ABORT, 'no albums'); END"
                                   << "AddAlbum routine";
    QTest::newRow("tracks refused")
        << "Tides"
        << "BEFORE INSERT ON tblTracks BEGIN SELECT RAISE(ABORT, 'no tracks'); END"
        << "AddTracks routine";
}

void tst_AlbumEntry::refusalAndFailureLeaveNothing()
{
    QFETCH(QString, title);
    QFETCH(QString, trigger);
    QFETCH(QString, boxTitle);
    QSqlDatabase& db = mCollection->Db();
    QVERIFY(!StageCdTextTracks(db, { Track(1, QStringLiteral("One")) }));
    if (!trigger.isEmpty())
        mCollection->Run(QStringLiteral("CREATE TEMP TRIGGER refuse ") + trigger);
    EntrySaved saved;
    const auto box = SaveAlbumEntry(db, Entry(QStringLiteral("Mira Holt"), title), saved);
    QVERIFY(box);
    QCOMPARE(box->title, boxTitle);
    // This box has a fixed text and can be compared whole; for the failing inserts the title alone
    // is checked.
    if (trigger.isEmpty())
        QCOMPARE(*box, NoAlbumTitle());
    for (const char* table : { "tblArtists", "tblAlbums", "tblTracks" })
        QCOMPARE(mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0);
}

// No window is created here, so the variant without a GUI application is enough.
QTEST_GUILESS_MAIN(tst_AlbumEntry)
#include "tst_AlbumEntry.moc"
