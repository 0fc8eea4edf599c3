/*
 * Exercises the editable album grid on a test collection: cell checks, sort orders, display and
 * edit texts, and the life of a row's edits. The grid gets its rows from Requery(), so the tests
 * add their albums before that call. Edits made with setData() stay pending for one row until
 * SubmitPending(), an edit in another row or the closing of the collection writes them. A row
 * joins tblAlbums and tblArtists, so results are read both through the grid and by SQL. Requery()
 * and SubmitPending() return an error or nothing, which is why success is tested with a negated
 * QVERIFY.
 */
#include "catalog/AlbumGrid.h"
#include "catalog/AlbumMaintTexts.h"
#include "collection/Database.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

using namespace alv;
using alv::test::TestCollection;
namespace Col = alv::AlbumGridColumn;

namespace {

// Reads a cell the way a view does, so the tests see the formatted text and not the stored value;
// Qt::EditRole gives the text an editor starts with.
QString Text(const AlbumGrid& grid, int row, int column, int role = Qt::DisplayRole)
{
    return grid.data(grid.index(row, column), role).toString();
}

// Titles from the top row to the bottom one, which identify the sequence of albums after a sort.
QStringList Titles(const AlbumGrid& grid)
{
    QStringList titles;
    for (int row = 0; row < grid.rowCount(); ++row)
        titles.append(Text(grid, row, Col::Title));
    return titles;
}

} // namespace

class tst_AlbumGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::UseTestEnvironment();
        // Expected texts such as "1,234.50" and "3/5/24" follow US English rules; without this
        // line they would depend on the settings of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void cellChecks_data();
    void cellChecks();
    void orders_data();
    void orders();
    void displayAndEditTexts_data();
    void displayAndEditTexts();
    void rowChangesGoToBothTables();
    void leavingTheRowWritesIt();
    void failedRowWriteChangesNeitherTable();
    void namesChanged_data();
    void namesChanged();
    void valuesAcrossBlocks();
    void collectionClosingReleasesTheGrid();
};

// Each row expects either an accepted text or a refusal. Since an accepted text may itself be
// empty, as for the rating, the refusal column alone tells the two apart.
void tst_AlbumGrid::cellChecks_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // the accepted text, or empty when refused
    QTest::addColumn<QString>("refusal"); // Describe() of the message, or empty

    const auto no = [](const Message& m) { return Describe(m); }; // the refusal expected
    // Twenty characters is the longest slot accepted; the next row appends one more to reach the
    // first refused length.
    const QString slot20(20, QLatin1Char('9'));
    QTest::newRow("slot of 20") << int(Col::Slot) << slot20 << slot20 << QString();
    QTest::newRow("slot of 21") << int(Col::Slot) << slot20 + QLatin1Char('9') << QString()
                                << no(SlotTooLong());
    QTest::newRow("location in the list") << int(Col::Location) << "Home"
                                          << "Home" << QString();
    // The list is matched without regard to case, and the text stays as typed instead of taking
    // the spelling of the list.
    QTest::newRow("location in another case") << int(Col::Location) << "hOME"
                                              << "hOME" << QString();
    QTest::newRow("location unknown") << int(Col::Location) << "Attic" << QString() << no(InvalidLocation());
    QTest::newRow("location blank") << int(Col::Location) << "" << QString() << no(InvalidLocation());
    // cellChecks() adds this location to the list. Its quotes would end the text early in a query
    // that pasted it between double quotes.
    QTest::newRow("location with a quote") << int(Col::Location) << "Shelf \"A\""
                                           << "Shelf \"A\"" << QString();
    // Read as SQL text a double-quoted word names a column: "Location" would match every row.
    QTest::newRow("location named like a column")
        << int(Col::Location) << "Location" << QString() << no(InvalidLocation());
    QTest::newRow("media type in the list") << int(Col::MediaType) << "cd"
                                            << "cd" << QString();
    QTest::newRow("media type unknown")
        << int(Col::MediaType) << "Tape" << QString() << no(InvalidMediaType());
    QTest::newRow("rating empty") << int(Col::Rating) << ""
                                  << "" << QString();
    QTest::newRow("rating five stars") << int(Col::Rating) << "*****"
                                       << "*****" << QString();
    // Empty is an accepted rating, but a single blank is not treated as empty.
    QTest::newRow("rating one blank") << int(Col::Rating) << " " << QString() << no(InvalidRating());
    QTest::newRow("rating six stars") << int(Col::Rating) << "******" << QString() << no(InvalidRating());
    // The check may change the text as well as judge it: here the capitals of "THE" come back in
    // lower case.
    QTest::newRow("sort name lower-cased") << int(Col::SortName) << "Beatles, THE"
                                           << "beatles, the" << QString();
    QTest::newRow("price abc") << int(Col::Price) << "abc" << QString() << no(InvalidNumberInColumn("Price"));
    // The currency sign and the grouping comma pass the check and stay in the text; it is not
    // reduced to 1234.50 here.
    QTest::newRow("price amount") << int(Col::Price) << "$1,234.50"
                                  << "$1,234.50" << QString();
    QTest::newRow("quantity empty") << int(Col::Quantity) << ""
                                    << "" << QString();
    QTest::newRow("set position words")
        << int(Col::NumberInSet) << "two" << QString() << no(InvalidNumberInColumn("Position in Set"));
    QTest::newRow("date") << int(Col::Date) << "3/5/2024"
                          << "3/5/2024" << QString();
    QTest::newRow("date abc") << int(Col::Date) << "abc" << QString() << no(InvalidDateInColumn("Date"));
    QTest::newRow("label of 101") << int(Col::Label) << QString(101, QLatin1Char('x')) << QString()
                                  << no(ColumnTooLong("Label", 100));
    // The limits belong to the columns: 25 characters are too many for a slot but fit a catalog
    // number.
    QTest::newRow("catalog number of 25") << int(Col::CatalogNumber) << QString(25, QLatin1Char('x'))
                                          << QString(25, QLatin1Char('x')) << QString();
}

void tst_AlbumGrid::cellChecks()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    TestCollection c;
    // The value is bound, so its quotes reach the table unchanged.
    c.Run(QStringLiteral("INSERT INTO tblLocation (ListOrder, Location) VALUES (3, ?)"),
        { QStringLiteral("Shelf \"A\"") });

    // A copy, because the check rewrites its argument in place; after an acceptance it holds the
    // text to compare with the stored column.
    QString text = typed;
    const std::optional<Message> message = CheckAlbumGridCell(gDB, column, text);
    QCOMPARE(message ? Describe(*message) : QString(), refusal);
    if (!message)
        QCOMPARE(text, stored);
}

// No two orders expect the same sequence for the albums in orders(), so sorting by the wrong
// column cannot pass. By location, for example, Attic, Home, Loft and On Loan give A1, B2, A2, B1.
void tst_AlbumGrid::orders_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("slot") << int(AlbumGridOrder::Slot) << QStringList { "B1", "A2", "A1", "B2" };
    QTest::newRow("location") << int(AlbumGridOrder::Location) << QStringList { "A1", "B2", "A2", "B1" };
    QTest::newRow("year") << int(AlbumGridOrder::Year) << QStringList { "B2", "A1", "B1", "A2" };
    QTest::newRow("label") << int(AlbumGridOrder::Label) << QStringList { "A2", "B2", "B1", "A1" };
    QTest::newRow("media type") << int(AlbumGridOrder::MediaType) << QStringList { "B1", "B2", "A1", "A2" };
    // The one descending order: five, four and three stars, then B2, which has no rating.
    QTest::newRow("rating, best first")
        << int(AlbumGridOrder::Rating) << QStringList { "A2", "B1", "A1", "B2" };
    QTest::newRow("artist") << int(AlbumGridOrder::Artist) << QStringList { "A1", "A2", "B1", "B2" };
    QTest::newRow("catalog number") << int(AlbumGridOrder::CatalogNumber)
                                    << QStringList { "B2", "A2", "B1", "A1" };
}

void tst_AlbumGrid::orders()
{
    QFETCH(int, order);
    QFETCH(QStringList, titles);
    TestCollection c;
    const int a = c.AddArtist(QStringLiteral("Abba"));
    const int b = c.AddArtist(QStringLiteral("Blur"));
    struct Values {
        int artist;
        const char* title;
        const char* slot;
        const char* location;
        const char* year;
        const char* label;
        const char* media;
        const char* rating;
        const char* catalog;
    };
    // The artists alternate, so the order by artist cannot come out right just because the albums
    // were added that way.
    const Values albums[] = {
        { b, "B2", "9", "Home", "1950", "L2", "CD", "", "C1" },
        { a, "A1", "3", "Attic", "1960", "L4", "DVD", "***", "C4" },
        { b, "B1", "1", "On Loan", "1970", "L3", "Box", "****", "C3" },
        { a, "A2", "2", "Loft", "1980", "L1", "LP", "*****", "C2" },
    };
    for (const Values& v : albums) {
        const int id = c.AddAlbum(v.artist, QString::fromLatin1(v.title));
        c.Run(QStringLiteral("UPDATE tblAlbums SET Jukebox_Slot=?, Location=?, Year=?, Label=?, MediaType=?, "
                             "Rating=?, CatalogNumber=? WHERE AlbumID=?"),
            { v.slot, v.location, v.year, v.label, v.media, v.rating, v.catalog, id });
    }
    AlbumGrid grid(gDB);
    QVERIFY(!grid.Requery(static_cast<AlbumGridOrder>(order)));
    QCOMPARE(Titles(grid), titles);
}

// The display text follows the locale and the column's format, while the edit text is plain:
// 1234.5 shows as 1,234.50 but is edited as 1234.5.
void tst_AlbumGrid::displayAndEditTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("edit");
    const QVariant null;
    QTest::newRow("price") << int(Col::Price) << QVariant(1234.5) << "1,234.50"
                           << "1234.5";
    QTest::newRow("price null") << int(Col::Price) << null << ""
                                << "";
    QTest::newRow("quantity") << int(Col::Quantity) << QVariant(3.0) << "3"
                              << "3";
    // A stored zero shows as an empty cell, yet the editor starts with 0, so an empty display
    // alone does not mean that the field is null.
    QTest::newRow("quantity zero shows empty") << int(Col::Quantity) << QVariant(0.0) << ""
                                               << "0";
    QTest::newRow("set position") << int(Col::NumberInSet) << QVariant(2.0) << "2"
                                  << "2";
    // The locale would group this number as 12,345; positions and totals in a set are shown
    // without the comma.
    QTest::newRow("set total, no grouping") << int(Col::TotalInSet) << QVariant(12345.0) << "12345"
                                            << "12345";
    // The editor gets the year with four digits, so the century is not lost when the text is read
    // back.
    QTest::newRow("date") << int(Col::Date) << QVariant("2024-03-05 00:00:00") << "3/5/24"
                          << "3/5/2024";
    QTest::newRow("date null") << int(Col::Date) << null << ""
                               << "";
}

void tst_AlbumGrid::displayAndEditTexts()
{
    QFETCH(int, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, display);
    QFETCH(QString, edit);
    TestCollection c;
    const int album = c.AddAlbum(c.AddArtist(QStringLiteral("Abba")), QStringLiteral("Gold"));
    // Turns the grid column into its field in tblAlbums. Whatever is not named falls through to
    // the date, so a new column in the data needs a branch here too.
    const QString field = column == Col::Price ? QStringLiteral("Price")
        : column == Col::Quantity              ? QStringLiteral("Quantity")
        : column == Col::NumberInSet           ? QStringLiteral("NumberInSet")
        : column == Col::TotalInSet            ? QStringLiteral("TotalInSet")
                                               : QStringLiteral("Current_Physical_Location_date");
    // SQL can bind values but not field names, so the name goes in with arg() and the value as a
    // parameter.
    c.Run(QStringLiteral("UPDATE tblAlbums SET %1=? WHERE AlbumID=?").arg(field), { stored, album });
    AlbumGrid grid(gDB);
    QVERIFY(!grid.Requery(AlbumGridOrder::Artist));
    QCOMPARE(Text(grid, 0, column), display);
    QCOMPARE(Text(grid, 0, column, Qt::EditRole), edit);
}

// One row's edits are split between two tables: the artist name and sort name go to tblArtists,
// the slot, price and date to tblAlbums. The Artist field that tblAlbums has as well is expected
// to keep "Beatles" after the rename.
void tst_AlbumGrid::rowChangesGoToBothTables()
{
    TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    const int abbey = c.AddAlbum(artist, QStringLiteral("Abbey Road"));
    const int help = c.AddAlbum(artist, QStringLiteral("Help"));
    AlbumGrid grid(gDB);
    QVERIFY(!grid.Requery(AlbumGridOrder::Artist));
    // The combined column is built from three fields: "The", "Beatles" and "Abbey Road", with a
    // slash before the title.
    QCOMPARE(Text(grid, 0, Col::ArtistAlbum), QStringLiteral("The Beatles/Abbey Road"));

    QVERIFY(grid.setData(grid.index(0, Col::ArtistName), QStringLiteral("Fab Four")));
    QVERIFY(grid.setData(grid.index(0, Col::SortName), QStringLiteral("fab four")));
    QVERIFY(grid.setData(grid.index(0, Col::Slot), QStringLiteral("A-12")));
    QVERIFY(grid.setData(grid.index(0, Col::Price), QStringLiteral("9.99")));
    QVERIFY(grid.setData(grid.index(0, Col::Date), QString()));
    // Nothing is written while the cursor stays on the row.
    QCOMPARE(c.Value(QStringLiteral("SELECT Artist FROM tblArtists")).toString(), QStringLiteral("Beatles"));
    QVERIFY(grid.HasPending());

    QVERIFY(!grid.SubmitPending());
    QVERIFY(!grid.HasPending());
    QCOMPARE(test::RowTexts(gDB, QStringLiteral("SELECT Artist, The, SortName FROM tblArtists")),
        QStringList { "Fab Four|The|fab four" });
    // The second album shares the artist but must keep its empty slot and price, which shows that
    // the album fields were written for one AlbumID only.
    QCOMPARE(test::RowTexts(gDB,
                 QStringLiteral("SELECT AlbumID, Artist, Jukebox_Slot, Price FROM tblAlbums "
                                "ORDER BY AlbumID")),
        (QStringList {
            QStringLiteral("%1|Beatles|A-12|9.99").arg(abbey), QStringLiteral("%1|Beatles||").arg(help) }));

    // The written row shows its new values at once; the artist's other row after a re-query.
    QCOMPARE(Text(grid, 0, Col::ArtistName), QStringLiteral("Fab Four"));
    QCOMPARE(Text(grid, 0, Col::ArtistAlbum), QStringLiteral("The Fab Four/Abbey Road"));
    QCOMPARE(Text(grid, 1, Col::ArtistName), QStringLiteral("Beatles"));
    QVERIFY(!grid.Requery(AlbumGridOrder::Artist));
    QCOMPARE(Text(grid, 1, Col::ArtistName), QStringLiteral("Fab Four"));
}

// Only one row holds pending edits at a time, so the first edit in row 1 writes row 0. At that
// point A is stored with two stars and no year, while the star typed for B is still pending and is
// then taken back.
void tst_AlbumGrid::leavingTheRowWritesIt()
{
    TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Abba"));
    c.AddAlbum(artist, QStringLiteral("A"));
    c.AddAlbum(artist, QStringLiteral("B"));
    AlbumGrid grid(gDB);
    QVERIFY(!grid.Requery(AlbumGridOrder::Artist));

    QVERIFY(grid.setData(grid.index(0, Col::Rating), QStringLiteral("**")));
    QVERIFY(grid.setData(grid.index(0, Col::Year), QStringLiteral("1999")));
    // Takes back this cell alone; the rating typed in the same row stays pending and is written
    // later.
    grid.RevertCell(grid.index(0, Col::Year));
    QCOMPARE(Text(grid, 0, Col::Year), QString());
    QVERIFY(grid.setData(grid.index(1, Col::Rating), QStringLiteral("*")));
    QCOMPARE(test::RowTexts(gDB, QStringLiteral("SELECT Title, Rating, Year FROM tblAlbums ORDER BY Title")),
        (QStringList { "A|**|", "B||" }));
    QCOMPARE(grid.PendingRow(), 1);
    grid.RevertPending();
    QCOMPARE(Text(grid, 1, Col::Rating), QString());
    // With nothing pending, submitting succeeds and leaves the table as it is.
    QVERIFY(!grid.SubmitPending());
    QCOMPARE(c.Value(QStringLiteral("SELECT Rating FROM tblAlbums WHERE Title='B'")).toString(), QString());
}

// The two edits go to different tables, so a failure in tblAlbums must also undo the change to
// tblArtists; otherwise the artist would be renamed by a row write that was reported as failed.
void tst_AlbumGrid::failedRowWriteChangesNeitherTable()
{
    TestCollection c;
    c.AddAlbum(c.AddArtist(QStringLiteral("Abba")), QStringLiteral("Gold"));
    // RAISE(ABORT) makes an update of tblAlbums fail with "refused" as the error text. A temporary
    // trigger belongs to the connection and is not stored in the collection, and it can be dropped
    // later to let the write through.
    c.Run(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON tblAlbums "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    AlbumGrid grid(gDB);
    QVERIFY(!grid.Requery(AlbumGridOrder::Artist));
    QVERIFY(grid.setData(grid.index(0, Col::ArtistName), QStringLiteral("ABBA")));
    QVERIFY(grid.setData(grid.index(0, Col::Slot), QStringLiteral("7")));

    const std::optional<Error> error = grid.SubmitPending();
    QVERIFY(error);
    QVERIFY2(error->description.contains(QStringLiteral("refused")), qPrintable(error->description));
    QCOMPARE(c.Value(QStringLiteral("SELECT Artist FROM tblArtists")).toString(), QStringLiteral("Abba"));
    // ifnull turns a null slot into "-", so a slot that was never written is told apart from one
    // written as empty text.
    QCOMPARE(c.Value(QStringLiteral("SELECT ifnull(Jukebox_Slot, '-') FROM tblAlbums")).toString(),
        QStringLiteral("-"));
    // What was typed stays pending and shown.
    QCOMPARE(grid.PendingRow(), 0);
    QCOMPARE(Text(grid, 0, Col::ArtistName), QStringLiteral("ABBA"));
    QCOMPARE(Text(grid, 0, Col::Slot), QStringLiteral("7"));

    // No re-sort while the row cannot be written.
    QVERIFY(grid.Requery(AlbumGridOrder::Slot));
    QCOMPARE(grid.Order(), AlbumGridOrder::Artist);
    QCOMPARE(grid.PendingRow(), 0);
    QCOMPARE(Text(grid, 0, Col::Slot), QStringLiteral("7"));

    // With the cause gone, the same pending edits go through on a second try without being typed
    // again.
    c.Run(QStringLiteral("DROP TRIGGER refuse"));
    QVERIFY(!grid.SubmitPending());
    QVERIFY(!grid.HasPending());
    QCOMPARE(c.Value(QStringLiteral("SELECT Artist FROM tblArtists")).toString(), QStringLiteral("ABBA"));
    QCOMPARE(c.Value(QStringLiteral("SELECT Jukebox_Slot FROM tblAlbums")).toString(), QStringLiteral("7"));
}

// Only a title or an artist name that really differs from the stored one counts: "Gold" typed over
// "Gold" does not. The sort name does not count either, although it is stored with the artist.
void tst_AlbumGrid::namesChanged_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");
    QTest::newRow("title") << int(Col::Title) << "Arrival" << true;
    QTest::newRow("artist name") << int(Col::ArtistName) << "ABBA" << true;
    QTest::newRow("title typed again") << int(Col::Title) << "Gold" << false;
    QTest::newRow("slot") << int(Col::Slot) << "4" << false;
    QTest::newRow("sort name") << int(Col::SortName) << "abba, the" << false;
}

void tst_AlbumGrid::namesChanged()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, changed);
    TestCollection c;
    c.AddAlbum(c.AddArtist(QStringLiteral("Abba")), QStringLiteral("Gold"));
    AlbumGrid grid(gDB);
    QVERIFY(!grid.Requery(AlbumGridOrder::Artist));
    QVERIFY(grid.setData(grid.index(0, column), text));
    QVERIFY(!grid.SubmitPending());
    QCOMPARE(grid.NamesChanged(), changed);
}

// Compares nine columns of 1000 rows with a plain query in the same order, so a row taken from the
// wrong block or the wrong place within a block shows as a difference.
void tst_AlbumGrid::valuesAcrossBlocks()
{
    TestCollection c;
    // Makes 500 artists, numbered 0 to 499. Every seventh gets "The"; for the others the CASE has
    // no ELSE and gives null.
    c.Run(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499) "
        "INSERT INTO tblArtists (Artist, The, SortName) "
        "SELECT printf('Artist %03d', i), CASE WHEN i % 7 = 0 THEN 'The' END, printf('artist %03d', i) "
        "FROM n"));
    // Since 37 and 500 share no factor, the 1000 albums spread evenly, two to an artist: album 2
    // goes to 1 + 74 = 75, and so does album 502. This counts on ArtistID running from 1 to 500;
    // an album without its artist would drop out of the join and upset the row count.
    c.Run(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
        "INSERT INTO tblAlbums (ArtistID, Title, Jukebox_Slot, Price, Quantity, Rating, Composer) "
        "SELECT 1 + (i * 37) % 500, printf('Album %04d', i), printf('S%d', i), i / 4.0, i % 3, "
        "substr('*****', 1, i % 6), printf('Composer %d', i) FROM n"));
    AlbumGrid grid(gDB);
    // Slots sort as text, so S10 comes before S2 and the rows do not follow the order in which the
    // albums were added.
    QVERIFY(!grid.Requery(AlbumGridOrder::Slot));
    QCOMPARE(grid.rowCount(), 1000);

    QSqlQuery bare(gDB);
    // The reference order. The slots are unique here, so the first key already settles it and the
    // others would matter only for ties.
    QVERIFY(bare.exec(QStringLiteral(
        "SELECT tblArtists.Artist, tblAlbums.Title, Jukebox_Slot, Price, Quantity, Rating, SortName, "
        "Composer, "
        "tblArtists.The FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID "
        "ORDER BY Jukebox_Slot, SortName, Title, NumberInSet, AlbumID")));
    QList<QStringList> expected;
    while (bare.next()) {
        const QString the = bare.value(8).toString();
        // Formats the raw values as the grid should show them. Album 999, for example, has price
        // 249.75, quantity 0, which shows as empty, and three stars.
        expected.append({ bare.value(0).toString(), bare.value(1).toString(), bare.value(2).toString(),
            QLocale().toString(bare.value(3).toDouble(), 'f', 2),
            bare.value(4).toInt() == 0 ? QString() : bare.value(4).toString(), bare.value(5).toString(),
            bare.value(6).toString(), bare.value(7).toString(),
            (the.isEmpty() ? QString() : QStringLiteral("The ")) + bare.value(0).toString() + QLatin1Char('/')
                + bare.value(1).toString() });
    }
    QCOMPARE(expected.size(), 1000);
    // Must keep the order of the texts appended above, because the same i picks the column and the
    // expected text.
    const int columns[] = { Col::ArtistName, Col::Title, Col::Slot, Col::Price, Col::Quantity, Col::Rating,
        Col::SortName, Col::Composer, Col::ArtistAlbum };
    // Backwards from the last row, then the rows on either side of every block edge.
    QList<int> rows;
    for (int row = 999; row >= 0; --row)
        rows.append(row);
    // With blocks of n rows this adds n-1 and n, 2n-1 and 2n, and so on. They come after the full
    // backward pass, so blocks left behind earlier are asked for again, and each pair crosses from
    // one block to the next.
    for (int edge = AlbumGrid::kBlockRows; edge < 1000; edge += AlbumGrid::kBlockRows)
        rows << edge - 1 << edge;
    for (int row : std::as_const(rows))
        for (int i = 0; i < int(std::size(columns)); ++i)
            QCOMPARE(Text(grid, row, columns[i]), expected.at(row).at(i));
}

// Closing must first write the pending slot and then let go of the rows; in the opposite order the
// edit would be lost. The test never calls SubmitPending(), so the stored 12 can only come from
// the signal.
void tst_AlbumGrid::collectionClosingReleasesTheGrid()
{
    TestCollection c;
    c.AddAlbum(c.AddArtist(QStringLiteral("Abba")), QStringLiteral("Gold"));
    AlbumGrid grid(gDB);
    QVERIFY(!grid.Requery(AlbumGridOrder::Artist));
    QVERIFY(grid.setData(grid.index(0, Col::Slot), QStringLiteral("12")));
    // Emitting the signal by hand leaves the database open, so the written slot can still be read
    // by SQL afterwards. The connection name tells receivers which collection is closing.
    emit CollectionSignals::Instance().AboutToClose(gDB.connectionName());
    QCOMPARE(grid.rowCount(), 0);
    QCOMPARE(c.Value(QStringLiteral("SELECT Jukebox_Slot FROM tblAlbums")).toString(), QStringLiteral("12"));
}

QTEST_GUILESS_MAIN(tst_AlbumGrid)
#include "tst_AlbumGrid.moc"
