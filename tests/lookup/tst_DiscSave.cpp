/*
 * Checks how AddDiscToDB() turns a looked-up disc into artist, album and track rows, and what it
 * reports to the tree through DiscNodes. Tests start from a sample disc, change the fields under
 * test, call Save() and read the tables back. Some first put in an artist, an album or a pending
 * row from AddTOC(), because the save fills existing rows instead of adding new ones. Failure
 * cases call AddDiscToDB() directly and check that the pending row is as it was. Options held in
 * globals are set again in init() for each test.
 */
#include "collection/Database.h"
#include "common/Options.h"
#include "lookup/DiscSave.h"
#include "lookup/PendingDisc.h"
#include "shared/NodeKeys.h"
#include "support/DiscNodeLines.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace alv;
using namespace alv::test;
using alv::test::FakeCddbControl;
using alv::test::FakeSeams;
using alv::test::TestCollection;

namespace {

const QString kToc = kSampleToc;
const QString kLength = QStringLiteral("12:00");

// The two names play different parts: the first is what gets stored and shown, the second is what
// the artist search key is built from.
ICddbDisc Disc(const QString& artist = QStringLiteral("The Lantern Choir"),
    const QString& fullName = QStringLiteral("The Lantern Choir"))
{
    return SampleDisc(artist, fullName);
}

// One row as column name -> value.
QVariantMap Row(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    // Exec() gives back an error that tests true on failure. A failed query and an empty result
    // both return an empty map, whose missing columns read as Null, 0 or "", so a test that
    // expects such values should also check one that a missing row could not give.
    QSqlQuery query(db);
    QVariantMap row;
    if (Exec(query, sql, values) || !query.next())
        return row;
    for (int i = 0; i < query.record().count(); ++i)
        row.insert(query.record().fieldName(i), query.value(i));
    return row;
}

} // namespace

// Fixture for the save alone: discs are handed over directly and the fake control supplies the
// genre list. init() and cleanup() surround each data row, so ids and counts start afresh.
class tst_DiscSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newArtistAlbumAndTracks();
    void artistFoundOrAdded_data();
    void artistFoundOrAdded();
    void newArtistNames_data();
    void newArtistNames();
    void artistKeyAndName();
    void pendingRowFilledInPlaceThenRewritten();
    void userValuesKept_data();
    void userValuesKept();
    void cutsAndPictureKeys_data();
    void cutsAndPictureKeys();
    void lineBreaks_data();
    void lineBreaks();
    void failureLeavesNothingHalfSaved_data();
    void failureLeavesNothingHalfSaved();

private:
    bool Save(const ICddbDisc& disc, const QString& toc = kToc, const QString& length = kLength);

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    std::unique_ptr<FakeCddbControl> mCddb;
    // Filled by the save with the nodes to add to the tree. A test that saves twice must reset it
    // in between to see what the second save reported.
    DiscNodes mNodes;
};

void tst_DiscSave::initTestCase()
{
    test::UseTestEnvironment();
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_DiscSave::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mCddb = std::make_unique<FakeCddbControl>();
    // The save looks up genre texts by id in this list; the sample disc comes out as Rock with the
    // subgenre Chamber Pop.
    mCddb->genres.Genres = { { QStringLiteral("rock"), QStringLiteral("Rock"), QStringLiteral("rock") },
        { QStringLiteral("rock/Chamber Pop"), QStringLiteral("Chamber Pop"), QStringLiteral("rock") } };
    mNodes = DiscNodes();
    // These are globals that outlive a test, so both are set here to known values; Shelf is
    // expected again in the album row.
    gUserField1Desc = QStringLiteral("Shelf");
    gUserField2Desc.clear();
}

void tst_DiscSave::cleanup()
{
    mCddb.reset();
    mCollection.reset();
    mSeams.reset();
}

// True only if the save succeeded and also emptied the caller's disc. It works on a copy, so the
// test can go on using its own disc.
bool tst_DiscSave::Save(const ICddbDisc& disc, const QString& toc, const QString& length)
{
    std::optional<ICddbDisc> current = disc;
    // A saved disc is also emptied for the caller.
    return AddDiscToDB(current, toc, length, {}, mNodes) && !current;
}

// Saves into an empty collection with untidy input in many fields, to check the trimming and
// conversion of each column at once.
void tst_DiscSave::newArtistAlbumAndTracks()
{
    // The extra blanks are only in the full name, so they test the key in CDDBName and not the
    // stored name.
    ICddbDisc disc = Disc(QStringLiteral("The Lantern Choir"), QStringLiteral("The  Lantern   Choir"));
    disc.ArtistNameInfo.The = QStringLiteral("The");
    disc.Title = QStringLiteral(" Night Songs ");
    disc.Label = QStringLiteral(" Quiet Records ");
    disc.Compilation = 1;
    disc.Notes = QStringLiteral("line one\nline two");
    // The set number is trimmed and read as 2. The total is no number and falls back to 1.
    disc.NumberInSet = QStringLiteral(" 2 ");
    disc.TotalInSet = QStringLiteral("two");
    // Of two credits with role 3 the later one wins, so Composer becomes Ann Composer. Role 12
    // sets the conductor, with its blanks trimmed.
    disc.Credits = { { QStringLiteral("3"), QStringLiteral("Early Composer") },
        { QStringLiteral("12"), QStringLiteral(" Bo Conductor ") },
        { QStringLiteral("3"), QStringLiteral("Ann Composer") } };
    disc.Tracks[1].Artist = QStringLiteral("Guest Singer");
    disc.Tracks[1].Lyrics = QStringLiteral("la\rla");
    QVERIFY(Save(disc));

    QSqlDatabase& db = mCollection->Db();
    const QVariantMap artist = Row(db, QStringLiteral("SELECT * FROM tblArtists"));
    QCOMPARE(artist.value("Artist").toString(), QStringLiteral("Lantern Choir"));
    QCOMPARE(artist.value("The").toString(), QStringLiteral("The"));
    QCOMPARE(artist.value("SortName").toString(), QStringLiteral("lantern choir"));
    QCOMPARE(artist.value("CDDBName").toString(), QStringLiteral("the lantern choir"));
    const int artistId = artist.value("ArtistID").toInt();

    const QVariantMap album = Row(db, QStringLiteral("SELECT * FROM tblAlbums"));
    const int albumId = album.value("AlbumID").toInt();
    // Some columns differ in form from the disc: Compilation 1 is stored as -1, and the artist
    // column drops the article while the spine text keeps it. DateAdded can be compared with a
    // fixed text only because the test setup holds the clock still.
    const QVariantMap expected { { "TOC", kToc }, { "TOC_Memo", kToc }, { "LookupSessionID", 0 },
        { "Title", "Night Songs" }, { "Artist", "Lantern Choir" },
        { "SpineText", "The Lantern Choir - Night Songs" }, { "Year", "1999" }, { "Label", "Quiet Records" },
        { "Compilation", -1 }, { "Jukebox_Slot", "" }, { "Location", "Home" }, { "UserField1Desc", "Shelf" },
        { "NumTracks", 3 }, { "MediaId", "rock 0a0b0c03" }, { "MuiId", "0a0b0c03" },
        { "TitleUId", QStringLiteral("M%1").arg(albumId) }, { "DateAdded", "2026-01-02 03:04:05" },
        { "Quantity", 1 }, { "MediaType", "CD" }, { "NumberInSet", 2 }, { "TotalInSet", 1 },
        { "ArtistID", artistId }, { "Total_Playing_Time", "12:00" }, { "Revision", "2" },
        { "Composer", "Ann Composer" }, { "Conductor", "Bo Conductor" }, { "Notes", "line one\r\nline two" },
        { "TryLookup", 0 }, { "Genre", "Rock" }, { "SubGenre", "Chamber Pop" } };
    // Values are compared as text, so a number matches its digits whatever type the column
    // returns. Null and "" look the same this way; cutsAndPictureKeys() tells them apart for
    // Jukebox_Slot.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QVERIFY2(album.value(it.key()).toString() == it.value().toString(),
            qPrintable(it.key() + QStringLiteral(": ") + album.value(it.key()).toString()));

    QSqlQuery tracks(db);
    QVERIFY(!Exec(tracks,
        QStringLiteral("SELECT AlbumID, TrackID, Title, Duration, ArtistID, ArtistFullName, Lyrics "
                       "FROM tblTracks ORDER BY TrackID")));
    QStringList rows;
    while (tracks.next()) {
        QStringList values;
        for (int i = 0; i < 7; ++i)
            values.append(tracks.value(i).toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    const QString a = QString::number(albumId), r = QString::number(artistId);
    // A guest does not get an artist row: track 2 keeps the album's ArtistID and holds the guest's
    // name in ArtistFullName. The lone carriage return in the lyrics becomes a full pair.
    QCOMPARE(rows,
        (QStringList { a + "|1|Opening|3:00|" + r + "||",
            a + "|2|Lanterns|3:02|" + r + "|Guest Singer|la\r\nla", a + "|3|Closing|4:00|" + r + "||" }));

    // Parents come before children, so a tree filled in this order finds the artist before the
    // album and the album before its tracks.
    QCOMPARE(Lines(mNodes),
        (QStringList { QStringLiteral("artist %1 L:    The Lantern Choir").arg(artistId),
            QStringLiteral("album %1 under %2 Night Songs").arg(albumId).arg(artistId),
            QStringLiteral("track 1 of %1 Opening").arg(albumId),
            QStringLiteral("track 2 of %1 Lanterns").arg(albumId),
            QStringLiteral("track 3 of %1 Closing").arg(albumId) }));
    QCOMPARE(mNodes.addedText, QStringLiteral("Added album: Night Songs by Lantern Choir"));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

// Each row sets up one existing artist and says whether the disc's artist must be taken for it.
void tst_DiscSave::artistFoundOrAdded_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("existingThe");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<bool>("found");

    // The key "the lantern choir" minus its article matches the stored name, and the stored row
    // has the same article, so the artist is found.
    QTest::newRow("by the key without its article") << "Lantern Choir"
                                                    << "The"
                                                    << "The Lantern Choir"
                                                    << "The Lantern Choir" << true;
    // The full name decides the search. Without its article it does not match an artist stored
    // with one, even though the display name looks the same.
    QTest::newRow("full name without the article adds another") << "Lantern Choir"
                                                                << "The"
                                                                << "The Lantern Choir"
                                                                << "Lantern Choir" << false;
    // The new row is the album's artist even though an older one has its stored name.
    QTest::newRow("new artist named like an older one") << "Lantern Choir"
                                                        << ""
                                                        << "The Lantern Choir"
                                                        << "The Lantern Choir" << false;
    QTest::newRow("by name in other letter case") << "Lantern Choir"
                                                  << ""
                                                  << "lantern CHOIR"
                                                  << "lantern choir" << true;
    // Case is ignored beyond ASCII too, so an accented name is never added twice.
    QTest::newRow("by name in other case beyond ASCII") << "Mötley Crüe"
                                                        << ""
                                                        << "MÖTLEY CRÜE"
                                                        << "MÖTLEY CRÜE" << true;
    QTest::newRow("by the key in other case beyond ASCII") << "Émigrés"
                                                           << "The"
                                                           << "THE ÉMIGRÉS"
                                                           << "THE ÉMIGRÉS" << true;
    // Incoming double quotes become single ones before the search; otherwise the same band would
    // be added at each save.
    QTest::newRow("double quotes stored as single") << "Rock 'n' Roll Band"
                                                    << ""
                                                    << "Rock \"n\" Roll Band"
                                                    << "Rock \"n\" Roll Band" << true;
    // Placed in the SQL as a bare word, Artist would be read as the column, and a column equals
    // itself in each row with a name. Zed would then be taken for this artist.
    QTest::newRow("a name like a column matches nothing else") << "Zed"
                                                               << ""
                                                               << "Artist"
                                                               << "Artist" << false;
}

void tst_DiscSave::artistFoundOrAdded()
{
    QFETCH(QString, existing);
    QFETCH(QString, existingThe);
    QFETCH(QString, artist);
    QFETCH(QString, fullName);
    QFETCH(bool, found);
    const int existingId = mCollection->AddArtist(existing, existingThe);

    QVERIFY(Save(Disc(artist, fullName)));
    const int albumArtist = mCollection->Value(QStringLiteral("SELECT ArtistID FROM tblAlbums")).toInt();
    const int artists = mCollection->Value(QStringLiteral("SELECT count(*) FROM tblArtists")).toInt();
    // When the artist is already in the tree, the first node reported is the album.
    const bool artistNode = Lines(mNodes).first().startsWith(QStringLiteral("artist "));
    if (found) {
        QCOMPARE(albumArtist, existingId);
        QCOMPARE(artists, 1);
        QVERIFY(!artistNode);
    } else {
        // The highest ArtistID belongs to the row added last, which separates it from an older row
        // with the same name.
        const int added = mCollection->Value(QStringLiteral("SELECT max(ArtistID) FROM tblArtists")).toInt();
        QCOMPARE(artists, 2);
        QCOMPARE(albumArtist, added);
        QVERIFY(Lines(mNodes).first().startsWith(QStringLiteral("artist %1 ").arg(added)));
        QVERIFY(Lines(mNodes).at(1).contains(QStringLiteral(" under %1 ").arg(added)));
    }
}

void tst_DiscSave::newArtistNames_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("the");
    QTest::addColumn<QString>("storedArtist");
    QTest::addColumn<QString>("storedThe");
    QTest::addColumn<QString>("sortName");

    // With a first and last name and no article, the sort name puts the last name first: Mira Holt
    // sorts as "holt mira".
    QTest::newRow("last name first") << "Mira Holt"
                                     << "Mira"
                                     << "Holt"
                                     << ""
                                     << "Mira Holt"
                                     << ""
                                     << "holt mira";
    // An article marks a group name rather than a person's, so the name parts stay in reading
    // order.
    QTest::newRow("with the article first name first") << "The Copper Lanterns"
                                                       << "Copper"
                                                       << "Lanterns"
                                                       << "The"
                                                       << "Copper Lanterns"
                                                       << "The"
                                                       << "copper lanterns";
    QTest::newRow("no names: the artist") << "Sun Moon Tide"
                                          << ""
                                          << ""
                                          << ""
                                          << "Sun Moon Tide"
                                          << ""
                                          << "sun moon tide";
    // The article is recognised from the artist text alone, in any of the letter cases tried here,
    // and is stored as "The" whatever its case was.
    QTest::newRow("article in capitals") << "THE GLASS ORCHARD"
                                         << ""
                                         << ""
                                         << ""
                                         << "GLASS ORCHARD"
                                         << "The"
                                         << "glass orchard";
    // Pipes become slashes and double quotes become single ones. The sort name is built from the
    // changed text, so both columns agree.
    QTest::newRow("pipe and quotes") << " AC|DC \"Live\" "
                                     << ""
                                     << ""
                                     << ""
                                     << "AC/DC 'Live'"
                                     << ""
                                     << "ac/dc 'live'";
}

void tst_DiscSave::newArtistNames()
{
    QFETCH(QString, artist);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, the);
    QFETCH(QString, storedArtist);
    QFETCH(QString, storedThe);
    QFETCH(QString, sortName);
    // The artist text serves as full name as well, since the collection is empty and the artist is
    // new in each row.
    ICddbDisc disc = Disc(artist, artist);
    disc.ArtistNameInfo.FirstName = first;
    disc.ArtistNameInfo.LastName = last;
    disc.ArtistNameInfo.The = the;
    QVERIFY(Save(disc));

    const QVariantMap row = Row(mCollection->Db(), QStringLiteral("SELECT * FROM tblArtists"));
    QCOMPARE(row.value("Artist").toString(), storedArtist);
    QCOMPARE(row.value("The").toString(), storedThe);
    QCOMPARE(row.value("SortName").toString(), sortName);
    QCOMPARE(row.value("FirstName").toString(), first);
    QCOMPARE(row.value("LastName").toString(), last);
}

// Key and name share the replacement of pipes and quotes and the outer trimming, but only the key
// is lower-cased and has its blanks shortened. The key keeps its article.
void tst_DiscSave::artistKeyAndName()
{
    QCOMPARE(CddbArtistKey(QStringLiteral(" The  Lantern   Choir ")), QStringLiteral("the lantern choir"));
    // Runs of blanks are shortened, not collapsed. The numbers match two passes that each turn a
    // pair into one: 3 goes to 2 and then 1, while 5 goes to 3 and then 2.
    QCOMPARE(CddbArtistKey(QStringLiteral("A     B")), QStringLiteral("a  b")); // five blanks leave two
    QCOMPARE(CddbArtistKey(QStringLiteral("Say \"Hi\"|Bye")), QStringLiteral("say 'hi'/bye"));
    QCOMPARE(CddbArtistName(QStringLiteral(" AC|DC \"Live\" | ")), QStringLiteral("AC/DC 'Live' /"));
}

// A disc noted by AddTOC() before any lookup leaves an album row without an artist. The first save
// must complete that row, and a second save of the same TOC must update it again without adding
// another.
void tst_DiscSave::pendingRowFilledInPlaceThenRewritten()
{
    QString loaded;
    QCOMPARE(AddTOC(kToc, QStringLiteral("40:00"), 3, loaded), 0);
    const int pending = mCollection->Value(QStringLiteral("SELECT AlbumID FROM tblAlbums")).toInt();

    // The length differs from the 40:00 of the pending row on purpose: a playing time that is
    // already there wins over the one passed in.
    QVERIFY(Save(Disc(), kToc, QStringLiteral("1:00")));
    QSqlDatabase& db = mCollection->Db();
    QVariantMap album = Row(db, QStringLiteral("SELECT * FROM tblAlbums"));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 1);
    QCOMPARE(album.value("AlbumID").toInt(), pending);
    QCOMPARE(album.value("FileName").toString(), QStringLiteral("3"));
    QCOMPARE(album.value("Total_Playing_Time").toString(), QStringLiteral("40:00"));
    // Clearing TryLookup takes the row off the list of discs that still wait for a lookup.
    QCOMPARE(album.value("TryLookup").toInt(), 0);
    QCOMPARE(album.value("MediaId").toString(), QStringLiteral("rock 0a0b0c03"));
    QVERIFY(album.value("ArtistID").toInt() > 0);
    QCOMPARE(Lines(mNodes).size(), 5); // artist, album, three tracks

    // The same disc again: the album is rewritten, its tracks and nodes stay.
    mCollection->Run(QStringLiteral("UPDATE tblTracks SET Title = 'Edited' WHERE TrackID = 1"));
    mNodes = DiscNodes();
    ICddbDisc again = Disc();
    again.Title = QStringLiteral("Night Songs (Remaster)");
    again.Tracks[0].Title = QStringLiteral("New Opening");
    QVERIFY(Save(again));
    album = Row(db, QStringLiteral("SELECT * FROM tblAlbums"));
    QCOMPARE(album.value("Title").toString(), QStringLiteral("Night Songs (Remaster)"));
    QCOMPARE(album.value("TitleUId").toString(), QStringLiteral("M%1").arg(pending));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblTracks")).toInt(), 3);
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT Title FROM tblTracks WHERE TrackID = 1")).toString(),
        QStringLiteral("Edited"));
    QVERIFY(Lines(mNodes).isEmpty());
    // The text about the added album is set for a rewrite too, although there are no nodes to add.
    QCOMPARE(mNodes.addedText, QStringLiteral("Added album: Night Songs (Remaster) by Lantern Choir"));
}

// Three states of the spine text: filled, Null but marked as edited, and empty without a mark.
// Only the last is filled from artist and title.
void tst_DiscSave::userValuesKept_data()
{
    QTest::addColumn<QVariant>("spineText");
    QTest::addColumn<int>("spineEdit");
    QTest::addColumn<QVariant>("expectedSpine");

    // A Null that is still typed as text, so that it can be bound to the SQL and compared apart
    // from "".
    const QVariant null(QMetaType::fromType<QString>());
    QTest::newRow("spine text filled in") << QVariant("My spine") << 0 << QVariant("My spine");
    QTest::newRow("spine edited by the user") << null << -1 << null;
    QTest::newRow("spine empty") << QVariant("") << 0 << QVariant("Lantern Choir - Night Songs");
}

void tst_DiscSave::userValuesKept()
{
    QFETCH(QVariant, spineText);
    QFETCH(int, spineEdit);
    QFETCH(QVariant, expectedSpine);
    const int artist = mCollection->AddArtist(QStringLiteral("Lantern Choir"));
    const int album = mCollection->AddAlbum(
        artist, QStringLiteral("Old Title"), { QStringLiteral("Old one") }, QStringLiteral("OLD1"));
    // Each value here is a likely victim of an overwrite. The time 9:99 is not a valid one, so
    // finding it again shows that the text is kept without being parsed.
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET TOC = ?, SpineText = ?, SpineEdit = ?, Genre = 'Jazz', "
                       "Conductor = ' ', Total_Playing_Time = '9:99'"),
        { kToc, spineText, spineEdit });

    ICddbDisc disc = Disc(QStringLiteral("Lantern Choir"), QStringLiteral("Lantern Choir"));
    // Two credits with the same role: the first fills the blank conductor, and the second then
    // finds it filled. This is the opposite of role 3, where the later credit wins.
    disc.Credits = { { QStringLiteral("10"), QStringLiteral("First Leader") },
        { QStringLiteral("10"), QStringLiteral("Second Leader") } };
    QVERIFY(Save(disc));

    const QVariantMap row = Row(mCollection->Db(), QStringLiteral("SELECT * FROM tblAlbums"));
    QCOMPARE(row.value("AlbumID").toInt(), album);
    // A Null read as text gives "", so the Null case needs its own check to show that the column
    // was not touched.
    if (expectedSpine.isNull())
        QVERIFY(row.value("SpineText").isNull());
    else
        QCOMPARE(row.value("SpineText").toString(), expectedSpine.toString());
    QCOMPARE(row.value("TitleUId").toString(), QStringLiteral("OLD1"));
    QCOMPARE(row.value("Genre").toString(), QStringLiteral("Jazz"));
    // Genre and SubGenre are decided separately: Jazz stays, while the empty subgenre is filled
    // from the disc.
    QCOMPARE(row.value("SubGenre").toString(), QStringLiteral("Chamber Pop"));
    QCOMPARE(row.value("Total_Playing_Time").toString(), QStringLiteral("9:99"));
    // A role-10 credit fills only a blank conductor.
    QCOMPARE(row.value("Conductor").toString(), QStringLiteral("First Leader"));
    // An album that already has tracks keeps them as they are, here one track against three on the
    // disc.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT Title FROM tblTracks")).toString(),
        QStringLiteral("Old one"));
    QVERIFY(Lines(mNodes).isEmpty());
}

// The disc's title id is stored only if its form is acceptable; in the other cases the album gets
// M followed by its AlbumID.
void tst_DiscSave::cutsAndPictureKeys_data()
{
    QTest::addColumn<QString>("titleUId");
    QTest::addColumn<QString>("stored"); // "M" stands for the album's own key

    QTest::newRow("safe title id kept") << "ab-12_X"
                                        << "ab-12_X";
    QTest::newRow("path in the title id") << "../../x"
                                          << "M";
    QTest::newRow("no title id") << ""
                                 << "M";
    // Ids of the form M and a number are reserved for albums without a title id. Accepting M5 from
    // a disc would clash with the key that album 5 gets later.
    QTest::newRow("another album's own key") << "M5"
                                             << "M";
}

void tst_DiscSave::cutsAndPictureKeys()
{
    QFETCH(QString, titleUId);
    QFETCH(QString, stored);
    // The lengths exceed the limits checked below: 120 is cut to 100 for the artist, 300 to 255
    // for the title and 32001 to 32000 for the notes. The spine text joins artist and title and is
    // cut to 80.
    ICddbDisc disc = Disc(QString(120, QLatin1Char('a')), QString(120, QLatin1Char('a')));
    disc.Title = QString(300, QLatin1Char('t'));
    disc.Notes = QString(32001, QLatin1Char('n'));
    disc.TitleUId = titleUId;
    disc.GenreId.clear();
    QVERIFY(Save(disc));

    const QVariantMap row = Row(mCollection->Db(), QStringLiteral("SELECT * FROM tblAlbums"));
    const QString albumKey = QStringLiteral("M") + row.value("AlbumID").toString();
    // The album's id is known only after the save, so the placeholder M is replaced by the real
    // key here.
    QCOMPARE(row.value("TitleUId").toString(), stored == QLatin1String("M") ? albumKey : stored);
    QCOMPARE(row.value("Title").toString().size(), 255);
    QCOMPARE(row.value("Notes").toString().size(), 32000);
    QCOMPARE(row.value("SpineText").toString().size(), 80);
    // Without a genre id the two columns differ: Genre is an empty text and SubGenre is Null.
    // Comparing the text alone would pass for both, hence the checks for Null.
    QCOMPARE(row.value("Genre").toString(), QString());
    QVERIFY(!row.value("Genre").isNull()); // "", not Null
    QVERIFY(!row.value("Jukebox_Slot").isNull());
    QVERIFY(row.value("SubGenre").isNull());
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT length(Artist) FROM tblArtists")).toInt(), 100);
}

void tst_DiscSave::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("line feeds") << "a\nb\n"
                                << "a\r\nb\r\n";
    QTest::newRow("carriage returns") << "a\rb"
                                      << "a\r\nb";
    // Replacing each line feed by a pair without regard to what stands before it would turn an
    // existing pair into two returns and a feed.
    QTest::newRow("pairs stay pairs") << "a\r\nb\r\n\r\nc"
                                      << "a\r\nb\r\n\r\nc";
    QTest::newRow("mixed") << "a\r\nb\nc\rd"
                           << "a\r\nb\r\nc\r\nd";
}

// The result holds only pairs, so running it again on its own output changes nothing.
void tst_DiscSave::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(UniformLineBreaks(text), stored);
}

void tst_DiscSave::failureLeavesNothingHalfSaved_data()
{
    QTest::addColumn<QString>("toc");
    QTest::addColumn<bool>("dropTracks");
    QTest::addColumn<QString>("description");
    // Three numbers describe two tracks and the end of the disc, while the sample disc has three
    // tracks.
    QTest::newRow("TOC shorter than the tracks")
        << "150 13650 27263" << false
        << "The disc's table of contents has fewer tracks than the disc information";
    // With the track table gone, the save fails on a write and not on a check of its input. The
    // error text then comes from the database, so no description is compared.
    QTest::newRow("tracks cannot be stored") << QString(kToc) << true << "";
}

// Both failures must leave the collection as AddTOC() left it, with one message shown and the disc
// still in the caller's hands so that it is not lost.
void tst_DiscSave::failureLeavesNothingHalfSaved()
{
    QFETCH(QString, toc);
    QFETCH(bool, dropTracks);
    QFETCH(QString, description);
    QString loaded;
    // The pending row must exist before the table is dropped, and it is the row that the failed
    // save would have filled.
    QCOMPARE(AddTOC(toc, kLength, 1, loaded), 0);
    if (dropTracks)
        mCollection->Run(QStringLiteral("DROP TABLE tblTracks"));

    std::optional<ICddbDisc> current = Disc();
    QVERIFY(!AddDiscToDB(current, toc, kLength, {}, mNodes));
    QVERIFY(current.has_value());

    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message shown = mSeams->prompter.messages.first();
    QCOMPARE(shown.title, QStringLiteral("AddDisctoDB routine"));
    QVERIFY2(shown.text.endsWith(QStringLiteral("   (AddDisctoDB routine)")), qPrintable(shown.text));
    if (!description.isEmpty())
        QCOMPARE(shown, AddDiscErrorMessage(description));

    // An artist row left behind here would mean that the artist was stored on its own, outside the
    // transaction that covers album and tracks.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblArtists")).toInt(), 0);
    const QVariantMap album = Row(mCollection->Db(), QStringLiteral("SELECT * FROM tblAlbums"));
    // This also proves that a row was read, since an empty map would give 0; the checks that
    // follow would pass without one.
    QCOMPARE(album.value("TryLookup").toInt(), 1);
    QCOMPARE(album.value("ArtistID").toInt(), 0);
    QVERIFY(album.value("Title").isNull());
    QVERIFY(album.value("TitleUId").isNull());
    // The count can be taken only where the track table still exists.
    if (!dropTracks)
        QCOMPARE(mCollection->Value(QStringLiteral("SELECT count(*) FROM tblTracks")).toInt(), 0);
    // Nodes reported for a save that was undone would show an album in the tree that has no row
    // behind it.
    QVERIFY(Lines(mNodes).isEmpty());
    QCOMPARE(mNodes.addedText, QString());
}

QTEST_GUILESS_MAIN(tst_DiscSave)
#include "tst_DiscSave.moc"
