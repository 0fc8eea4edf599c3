/*
 * Runs the statements behind the reports on a filled SQLite collection and checks their columns,
 * their computed values and the albums they choose. A test calls Fill for a fresh collection,
 * turns filter entries into conditions, and hands the same conditions to the album list, the album
 * check and the report's own source, which have to agree. A source is a statement with its values;
 * Read runs it into a Snapshot, from which Column, Texts and ValueWhere take what is compared. The
 * collection and the ids of its albums are members shared by the tests, so neither Db() nor mIds
 * may be used before Fill has run.
 */
#include "collection/Snapshot.h"
#include "reports/ReportNames.h"
#include "reports/ReportSources.h"
#include "support/ReportCollection.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>

using namespace alv;

// Lets the type travel in a QVariant, which the albumFilter rows need for addColumn and QFETCH.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(alv::AlbumFilterChoice)

namespace {

// Splits a list of names at its spaces. The lists below are joined from several literals, so each
// piece but the last must end in a space, or two names would run together into one; a doubled
// space does no harm, as empty parts are dropped.
QStringList Words(const char* names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The columns each report's layout binds, in order.
const char* const kAlbumComposerColumns
    = "ArtistName Artist SortName ArtistID Composer AlbumID Title Label ReleaseYear SubGenre Genre "
      "GenreText TotalInSet "
      "NumberInSet NumTracks Owned Trade Borrowed Price Quantity Owner Lent_to Lent_to_date Lent_to_email "
      "Lent_to_phone Lent_to_address Location LocationText Custom Compilation Total_Playing_Time MediaType "
      "Current_Physical_Location Current_Physical_Location_date Jukebox_Slot Rating BorrowedLent Notes";
// The same as the composer list above, but without Composer and with Condition after Quantity. The
// order matters in all these lists, since columnsOfEverySource compares them position by position.
const char* const kAlbumConditionColumns
    = "ArtistName Artist SortName ArtistID AlbumID Title Label ReleaseYear SubGenre Genre GenreText "
      "TotalInSet NumberInSet NumTracks Owned Trade Borrowed Price Quantity Condition Owner Lent_to "
      "Lent_to_date Lent_to_email Lent_to_phone Lent_to_address Location LocationText Custom Compilation "
      "Total_Playing_Time "
      "MediaType Current_Physical_Location Current_Physical_Location_date Jukebox_Slot Rating BorrowedLent "
      "Notes";
// Shorter than the album lists: no genre, price or location, and Notes1 in place of Notes.
const char* const kLoanColumns
    = "ArtistName Artist SortName ArtistID AlbumID Title Label ReleaseYear TotalInSet NumberInSet "
      "NumTracks Owned Trade "
      "Borrowed Lent_to Total_Playing_Time MediaType Jukebox_Slot Rating BorrowedLent Notes1";
// Genre comes before SubGenre here, the other way round than in the album lists above.
// TrackDurationSort is in this list alone.
const char* const kTrackColumns
    = "ArtistName Artist SortName ArtistID AlbumID Title Label ReleaseYear Genre SubGenre TotalInSet "
      "NumberInSet NumTracks "
      "Owned Trade Borrowed Price Quantity Owner Lent_to Lent_to_date Lent_to_email Lent_to_phone "
      "Lent_to_address "
      "Location Custom Compilation Total_Playing_Time MediaType Current_Physical_Location "
      "Current_Physical_Location_date Jukebox_Slot Rating TrackID TrackTitle TrackDuration TrackDurationSort "
      "TrackRating TrackArtist TrackComposer Notes TitleUid UserField1 UserField1Desc UserField2 "
      "UserField2Desc";
// Starts like the track list but has no TrackDurationSort, and adds the composer, conductor,
// condition and catalog number towards the end.
const char* const kFullAlbumColumns
    = "ArtistName Artist SortName ArtistID AlbumID Title Label ReleaseYear Genre SubGenre TotalInSet "
      "NumberInSet NumTracks "
      "Owned Trade Borrowed Price Quantity Owner Lent_to Lent_to_date Lent_to_email Lent_to_phone "
      "Lent_to_address "
      "Location Custom Compilation Total_Playing_Time MediaType Current_Physical_Location "
      "Current_Physical_Location_date Jukebox_Slot Rating TrackID TrackTitle TrackDuration TrackRating "
      "TrackArtist "
      "Notes TitleUid TrackComposer Composer Conductor Condition UserField1 UserField1Desc UserField2 "
      "UserField2Desc CatalogNumber";
// Both AlbumTitle and Title are bound: the first is a text put together for printing, as the
// AlbumTitle rows of computedColumns show.
const char* const kSongColumns = "ArtistName SortArtist TrackTitle AlbumTitle TrackID Jukebox_Slot MediaType "
                                 "ArtistNameOrig Artist SortName "
                                 "Compilation TrackDuration TrackArtist Title BPM Rating";
// The song columns without SortArtist and with SortComposer and Conductor at the end.
const char* const kComposerSongColumns = "ArtistName TrackTitle AlbumTitle TrackID Jukebox_Slot MediaType "
                                         "ArtistNameOrig Artist SortName Compilation "
                                         "TrackDuration TrackArtist Title BPM Rating SortComposer Conductor";
// Shared by the report of automatically added albums and the batch log, which both have to give
// these columns.
const char* const kAutoAddedColumns
    = "ArtistName Artist SortName AlbumID Title LookupSessionID FileName DateAdded Location Jukebox_Slot "
      "LocationText";

// Every column of both play-list tables, a name they share qualified by its table.
QStringList PlayListColumns(QSqlDatabase& db)
{
    const auto columnsOf = [&db](const char* table) {
        QStringList names;
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)));
        while (query.next())
            names.append(query.value(1).toString());
        return names;
    };
    const QStringList header = columnsOf("tblPlayListHeader");
    const QStringList detail = columnsOf("tblPlayListDetail");
    QStringList columns;
    // Header columns come first, then those of the detail table. A shared name such as FileName is
    // qualified on both sides, giving tblPlayListHeader.FileName and tblPlayListDetail.FileName,
    // while TrackTitle stays bare.
    for (const QString& name : header)
        columns.append(detail.contains(name) ? QStringLiteral("tblPlayListHeader.") + name : name);
    for (const QString& name : detail)
        columns.append(header.contains(name) ? QStringLiteral("tblPlayListDetail.") + name : name);
    return columns;
}

// Runs a source with its values bound. An error is printed with its statement and the snapshot is
// still returned, so the reason for a mismatch that follows stands in the test's output.
Snapshot Read(QSqlDatabase& db, const ReportSource& source)
{
    Snapshot rows;
    if (auto error = Snapshot::Read(db, source.sql, source.values, rows))
        qWarning("%s\n%s", qPrintable(error->description), qPrintable(source.sql));
    return rows;
}

// Looks up the source by the report's name, with the conditions built in, and reads it. A name
// without a source gives a warning and an empty snapshot.
Snapshot ReadReport(QSqlDatabase& db, const QString& report, const QList<SqlCondition>& conditions = {})
{
    const std::optional<ReportSource> source = ReportRecordSource(report, conditions);
    if (!source)
        qWarning("no source for %s", qPrintable(report));
    return source ? Read(db, *source) : Snapshot();
}

// The values of one column in the order of the rows, so that a comparison can check the report's
// order too.
QVariantList Column(const Snapshot& rows, const QString& column)
{
    QVariantList values;
    for (int row = 0; row < rows.RowCount(); ++row)
        values.append(rows.Value(row, column));
    return values;
}

// As Column, but as texts. A Null becomes an empty string here, so tests that must tell the two
// apart read the value itself.
QStringList Texts(const Snapshot& rows, const QString& column)
{
    QStringList texts;
    for (const QVariant& value : Column(rows, column))
        texts.append(value.toString());
    return texts;
}

// Builds the expected side for a sorted AlbumID column, so the ids have to be given in ascending
// order. They are held as int; QVariant compares integers of different widths by value.
QVariantList Ids(std::initializer_list<int> ids)
{
    QVariantList values;
    for (int id : ids)
        values.append(id);
    return values;
}

// For tests that care which rows come and not in what order. The sort goes by character code, and
// expected lists have to be written in that order.
QStringList SortedTexts(const Snapshot& rows, const QString& column)
{
    QStringList texts = Texts(rows, column);
    texts.sort();
    return texts;
}

// The value of `column` in the row whose `key` column reads `keyValue`.
QVariant ValueWhere(const Snapshot& rows, const QString& key, const QString& keyValue, const QString& column)
{
    // The first row that matches is taken, so the key should be unique in the rows read.
    const qsizetype row = Texts(rows, key).indexOf(keyValue);
    // A missing row gives a text and not a null value, because a check for Null would otherwise
    // pass when the row is not there at all.
    return row < 0 ? QVariant(QStringLiteral("<no row>")) : rows.Value(int(row), column);
}

// Compares as numbers, so that 10 comes after 9, which a sort of the texts would turn round.
QVariantList Sorted(QVariantList values)
{
    std::sort(values.begin(), values.end(),
        [](const QVariant& a, const QVariant& b) { return a.toInt() < b.toInt(); });
    return values;
}

} // namespace

class tst_ReportSources : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void columnsOfEverySource_data();
    void columnsOfEverySource();
    void computedColumns_data();
    void computedColumns();
    void albumFilter_data();
    void albumFilter();
    void includeOrExcludeCheckedAlbums();
    void songsByRatingFollowTheSongsRating();
    void songsByComposerKeepTheFilter();
    void beatsPerMinuteOnlyFromNumbers();
    void playListsNarrowedToOneList();
    void automaticallyAddedAlbumsOfEverySession();

private:
    // Null until the first Fill, so Db() must not be called before it, nor from the functions that
    // set up the rows.
    std::unique_ptr<test::TestCollection> mCollection;
    // The ids belong to the collection of the latest Fill and are replaced together with it.
    test::ReportCollectionIds mIds;
    QSqlDatabase& Db() { return mCollection->Db(); }
    void Fill()
    {
        // One collection open into the program's globals at a time.
        mCollection.reset();
        // The reset above has to come first: an assignment alone would build the new collection
        // while the old one is still open, and destroy the old one only afterwards.
        mCollection = std::make_unique<test::TestCollection>();
        mIds = test::FillReportCollection(*mCollection);
    }
};

// Pairs each report with the columns its source must give. The rows are built before a collection
// is open, so nothing here may read the database.
void tst_ReportSources::columnsOfEverySource_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("columns");
    // An empty column list marks the two play list reports, whose columns columnsOfEverySource
    // reads from the tables once a collection is open.
    const auto families = QList<std::pair<const char*, QStringList>> {
        { "Artist/Album List", Words(kAlbumComposerColumns) },
        { "Artist/Album List by Year", Words(kAlbumComposerColumns) },
        { "Artist/Album/Track List", Words(kTrackColumns) },
        { "Album List (2 columns)", Words(kFullAlbumColumns) },
        { "Album List (2 columns) by Slot", Words(kFullAlbumColumns) },
        { "Album Track List", Words(kTrackColumns) },
        { "Albums by Composer", Words(kAlbumComposerColumns) },
        { "Albums by Genre", Words(kAlbumConditionColumns) },
        { "Albums by Label", Words(kAlbumConditionColumns) },
        { "Albums by Location", Words(kAlbumConditionColumns) },
        { "Albums by Rating", Words(kAlbumConditionColumns) },
        { "Albums by Slot", Words(kAlbumConditionColumns) },
        { "Albums by Title", Words(kAlbumComposerColumns) },
        { "Albums by Year", Words(kAlbumComposerColumns) },
        { "Album Price List", Words(kAlbumConditionColumns) },
        { "Album Trade List", Words(kAlbumConditionColumns) },
        { "Automatically Added Albums", Words(kAutoAddedColumns) },
        { "Borrowed or Loaned Albums", Words(kLoanColumns) },
        { "Full Album Data", Words(kFullAlbumColumns) },
        { "Tracks by Track Title", Words(kTrackColumns) },
        { "Songs by Artist", Words(kSongColumns) },
        { "Songs by Artist (3 columns)", Words(kSongColumns) },
        { "Songs by Composer", Words(kComposerSongColumns) },
        { "Song List", Words(kSongColumns) },
        { "Songs by Rating", Words(kSongColumns) },
        { "Songs by Length", Words(kTrackColumns) },
        { "Songs by beats per minute", Words(kSongColumns) },
        { "Play List Details", {} },
        { "Play List Detail w/filenames", {} },
        { "Database Statistics by Genre", Words("Genre SubGenre AlbumCount") },
        { "Database Statistics by Media Type", Words("MediaType AlbumCount") },
    };
    QStringList listed;
    for (const auto& [name, columns] : families) {
        QTest::newRow(name) << QString::fromLatin1(name) << columns;
        listed.append(QString::fromLatin1(name));
    }
    // Names and order must match the program's own list, so a report added there without a row
    // here fails at once.
    QCOMPARE(listed, ReportNames());
    // The sources the other windows and the album list read.
    QTest::newRow("batch log") << QStringLiteral("batch log") << Words(kAutoAddedColumns);
    // These names are not in the report list; columnsOfEverySource uses them to choose the
    // function that gives the source. The empty list again stands for the play list columns.
    QTest::newRow("one play list") << QStringLiteral("one play list") << QStringList();
    QTest::newRow("album list") << QStringLiteral("album list")
                                << Words("AlbumID ArtistAlbumName ArtistID SortName Title");
    QTest::newRow("album check") << QStringLiteral("album check") << Words("AlbumID");
}

void tst_ReportSources::columnsOfEverySource()
{
    QFETCH(QString, report);
    QFETCH(QStringList, columns);
    Fill();
    // Has to come after Fill, because the names are read from the open collection.
    if (columns.isEmpty())
        columns = PlayListColumns(Db());
    // Every filter set, so each condition is read too.
    const QList<SqlCondition> conditions
        = AlbumFilterConditions({ QStringLiteral("Rock"), QStringLiteral("British"), QStringLiteral("CD"),
                                    QStringLiteral("Home"), QStringLiteral("*****") },
              report)
        + QList<SqlCondition> { *AlbumChoiceCondition(AlbumChoice::Include, { mIds.abbeyRoad }) };

    // The names that are not reports are picked out first, and the rest go to ReportRecordSource.
    // Its value() throws for a report without a source, where an empty statement would only give a
    // confusing error later.
    ReportSource source;
    if (report == QLatin1String("batch log"))
        source = AutoAddedAlbumsSource();
    else if (report == QLatin1String("one play list"))
        source = PlayListDetailSource(QStringLiteral("Road Trip"));
    else if (report == QLatin1String("album list"))
        source = AlbumPickerSource(conditions);
    else if (report == QLatin1String("album check"))
        source = AlbumCheckSource(conditions);
    else
        source = ReportRecordSource(report, conditions).value();
    Snapshot rows;
    // Reads directly and not through the helper, so that an error in the statement fails the test
    // here instead of just being printed.
    const std::optional<Error> error = Snapshot::Read(Db(), source.sql, source.values, rows);
    QVERIFY2(!error, qPrintable(error ? error->description + QLatin1Char('\n') + source.sql : QString()));
    // Names and positions both have to match; whether the conditions leave a row does not matter.
    QCOMPARE(rows.Columns(), columns);
}

// One row for each rule by which a statement computes a value, with an album or track of the
// filled collection that shows it.
void tst_ReportSources::computedColumns_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("title"); // the album's, or the track's for the track and song lists
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("expected");
    // A row with this value expects Null itself, which computedColumns checks apart from an empty
    // text.
    const QVariant null;
    // The title is read as UTF-8, since albums and tracks may have accents, while reports and
    // columns have plain ASCII names.
    const auto row = [](const char* name, const char* report, const char* title, const char* column,
                         const QVariant& expected) {
        QTest::newRow(name) << QString::fromLatin1(report) << QString::fromUtf8(title)
                            << QString::fromLatin1(column) << expected;
    };
    const auto text = [](const char* value) { return QVariant(QString::fromUtf8(value)); };
    row("ArtistName, The", "Artist/Album List", "Abbey Road", "ArtistName", text("The Beatles"));
    // In SQL, joining a text with Null gives Null, so an artist whose article is Null would lose
    // the whole name if the statement did not allow for it.
    row("ArtistName, The Null", "Albums by Genre", "Secret Name", "ArtistName", text("Low"));
    row("ArtistName, accented", "Artist/Album List", "La Vie en rose", "ArtistName", text("Édith Piaf"));
    row("GenreText, Null", "Albums by Genre", "Let It Be", "GenreText", text("Unspecified"));
    // An empty genre has to read like a missing one, so both give the same word.
    row("GenreText, empty", "Albums by Genre", "La Vie en rose", "GenreText", text("Unspecified"));
    row("GenreText, quoted", "Albums by Genre", "Things We Lost in the Fire", "GenreText",
        text("Say \"Hi\""));
    row("LocationText, Null", "Albums by Location", "Let It Be", "LocationText", text("Unspecified"));
    row("LocationText, apostrophe", "Albums by Location", "La Vie en rose", "LocationText", text("Mom's"));
    row("BorrowedLent, lent to", "Albums by Genre", "La Vie en rose", "BorrowedLent", text("Loaned"));
    row("BorrowedLent, on loan", "Borrowed or Loaned Albums", "Secret Name", "BorrowedLent", text("Loaned"));
    row("BorrowedLent, borrowed", "Borrowed or Loaned Albums", "Things We Lost in the Fire", "BorrowedLent",
        text("Borrowed"));
    row("BorrowedLent, neither", "Artist/Album List", "Abbey Road", "BorrowedLent", null);
    row("Notes1", "Borrowed or Loaned Albums", "La Vie en rose", "Notes1", text("Anne"));
    row("ReleaseYear", "Albums by Year", "Abbey Road", "ReleaseYear", text("1969"));
    // The times are sorted as texts, where 3:59 would come after 12:01. With two digits for the
    // minutes, 03:59 comes first.
    row("TrackDurationSort, m:ss", "Songs by Length", "Two of Us", "TrackDurationSort", text("03:59"));
    row("TrackDurationSort, mm:ss", "Songs by Length", "Dig It", "TrackDurationSort", text("12:01"));
    row("TitleUid", "Full Album Data", "Come Together", "TitleUid", text("abbey1"));
    // The track's own artist takes the place of the album's; the next row shows that an empty one
    // falls back to the album's artist.
    row("ArtistName, track artist", "Songs by Artist", "Sunny Day", "ArtistName", text("Alpha Band"));
    row("ArtistName, empty track artist", "Songs by Artist", "Hometown", "ArtistName",
        text("Various Artists"));
    row("ArtistNameOrig", "Songs by Artist", "Sunny Day", "ArtistNameOrig", text("Various Artists"));
    // Where ArtistName shows the track's own artist, the album's artist is put before the title so
    // that it is not lost. The row for Hometown has no own artist and gets the bare title.
    row("AlbumTitle, own artist", "Songs by Artist", "Sunny Day", "AlbumTitle",
        text("Various Artists - Summer Hits"));
    row("AlbumTitle, album artist", "Songs by Artist", "Hometown", "AlbumTitle", text("Summer Hits"));
    row("AlbumTitle, composer form", "Songs by Composer", "Sunny Day", "AlbumTitle",
        text("Summer Hits - Various Artists"));
    // The article is left out for sorting, so The Beatles stand under B.
    row("SortArtist, The", "Song List", "Come Together", "SortArtist", text("Beatles"));
    row("SortArtist, track artist", "Song List", "Rainy Night", "SortArtist", text("Beta Singers"));
    row("SortArtist, plain", "Song List", "Sunny Day", "SortArtist", text("Alpha Band"));
    row("SortComposer, album's", "Songs by Composer", "Come Together", "SortComposer",
        text("Lennon/McCartney"));
    // Something has a composer of its own, which goes before the album's; Come Together shows the
    // fallback to the album.
    row("SortComposer, track's", "Songs by Composer", "Something", "SortComposer", text("Harrison"));
    row("BPM, whole", "Song List", "Come Together", "BPM", 120);
    // The stored text is 12.5, as the last row shows. Halves go to the even neighbour, so it
    // becomes 12 and not 13.
    row("BPM, halves to even", "Song List", "Something", "BPM", 12);
    row("BPM, article", "Song List", "Octopus's Garden", "BPM", 0);
    row("BPM, exponent", "Song List", "Two of Us", "BPM", 0);
    // A number too large to hold gives Null, unlike a text that is not a number, which gives 0.
    row("BPM, too large", "Song List", "Dig It", "BPM", null);
    row("BPM, none", "Song List", "Starfire", "BPM", 0);
    row("BPM, as stored", "Songs by Composer", "Something", "BPM", text("12.5"));
}

void tst_ReportSources::computedColumns()
{
    QFETCH(QString, report);
    QFETCH(QString, title);
    QFETCH(QString, column);
    QFETCH(QVariant, expected);
    Fill();
    const Snapshot rows = ReadReport(Db(), report);
    // Track and song lists have one row per song and are searched by the track's title, album
    // lists by the album's. Whether the column TrackTitle exists decides which.
    const bool byTrack = rows.ColumnIndex(QStringLiteral("TrackTitle")) >= 0;
    // Takes the first row with that title, and -1 when there is none, which the check below
    // reports with the title.
    const int row
        = int(Texts(rows, byTrack ? QStringLiteral("TrackTitle") : QStringLiteral("Title")).indexOf(title));
    QVERIFY2(row >= 0, qPrintable(title));
    const QVariant value = rows.Value(row, column);
    // A Null has to be tested first, as it would read as an equal 0 or empty text in the
    // comparisons below. Whole numbers are compared as int whatever integer type the database
    // gives.
    if (expected.isNull())
        QVERIFY2(value.isNull(), qPrintable(value.toString()));
    else if (expected.typeId() == QMetaType::Int)
        QCOMPARE(value.toInt(), expected.toInt());
    else
        QCOMPARE(value.toString(), expected.toString());
}

// Each row pairs filter entries and a report with the albums the picker must list.
void tst_ReportSources::albumFilter_data()
{
    QTest::addColumn<AlbumFilterChoice>("filters");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("printed"); // albums the report prints, -1: those listed
    const QString abbey = QStringLiteral("The Beatles - Abbey Road");
    const QString letItBe = QStringLiteral("The Beatles - Let It Be");
    const QString secret = QStringLiteral("Low - Secret Name");
    const QString things = QStringLiteral("Low - Things We Lost in the Fire");
    const QString vie = QStringLiteral("Édith Piaf - La Vie en rose");
    const QString summer = QStringLiteral("Various Artists - Summer Hits");
    // In the order of the picker's list, which albumFilter compares as well. A row with fewer
    // albums has to keep this order.
    const QStringList all { abbey, letItBe, secret, things, vie, summer };
    // Fills in the genre and leaves the other four entries empty, which means no filter on them.
    const auto genre = [](const QString& g) { return AlbumFilterChoice { g, {}, {}, {}, {} }; };

    QTest::newRow("nothing") << AlbumFilterChoice() << QString() << all << -1;
    QTest::newRow("blank entries") << AlbumFilterChoice { QStringLiteral(" "), QStringLiteral(" "),
        QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ") }
                                   << QString() << all << -1;
    // A quote inside the genre would end a literal early if the value were written into the
    // statement.
    QTest::newRow("genre with a double quote")
        << genre(QStringLiteral("Say \"Hi\"")) << QString() << QStringList { things } << -1;
    // The value equals the name of its own column. Taken for the column, the comparison would hold
    // for every album with a genre, and more than this one would be listed.
    QTest::newRow("genre named Genre")
        << genre(QStringLiteral("Genre")) << QString() << QStringList { secret } << -1;
    QTest::newRow("genre and sub-genre")
        << AlbumFilterChoice { QStringLiteral("Rock"), QStringLiteral("British"), {}, {}, {} } << QString()
        << QStringList { abbey } << -1;
    // Each entry by itself may match albums, but both have to hold for the same one, so the list
    // is empty.
    QTest::newRow("sub-genre of another genre")
        << AlbumFilterChoice { QStringLiteral("Rock"), QStringLiteral("Meta"), {}, {}, {} } << QString()
        << QStringList() << -1;
    QTest::newRow("media type") << AlbumFilterChoice { {}, {}, QStringLiteral("LP"), {}, {} } << QString()
                                << QStringList { letItBe } << -1;
    QTest::newRow("location with an apostrophe") << AlbumFilterChoice { {}, {}, {}, QStringLiteral("Mom's"),
        {} } << QString() << QStringList { vie } << -1;
    // The two conditions narrow together: Let It Be is an LP and La Vie en rose is at Mom's, so
    // neither is listed.
    QTest::newRow("media type and location")
        << AlbumFilterChoice { {}, {}, QStringLiteral("CD"), QStringLiteral("Home"), {} } << QString()
        << QStringList { abbey, things, summer } << -1;
    QTest::newRow("rating") << AlbumFilterChoice { {}, {}, {}, {}, QStringLiteral("*****") } << QString()
                            << QStringList { abbey } << -1;
    // The filter is empty here, so what leaves albums out is the report itself. This is why
    // AlbumFilterConditions takes the report's name.
    QTest::newRow("Albums by Rating") << AlbumFilterChoice() << QStringLiteral("Albums by Rating")
                                      << QStringList { abbey, letItBe, secret } << -1;
    QTest::newRow("Albums by Slot") << AlbumFilterChoice() << QStringLiteral("Albums by Slot")
                                    << QStringList { abbey, letItBe } << -1;
    // The report's own condition and the filter add up: Let It Be has a slot but is not at Home.
    QTest::newRow("Albums by Slot, location")
        << AlbumFilterChoice { {}, {}, {}, QStringLiteral("Home"), {} } << QStringLiteral("Albums by Slot")
        << QStringList { abbey } << -1;
    QTest::newRow("Album Trade List")
        << AlbumFilterChoice() << QStringLiteral("Album Trade List") << QStringList { abbey, secret } << -1;
    QTest::newRow("Borrowed or Loaned Albums")
        << AlbumFilterChoice() << QStringLiteral("Borrowed or Loaned Albums")
        << QStringList { secret, things, vie } << -1;
    QTest::newRow("Borrowed or Loaned Albums, genre")
        << genre(QStringLiteral("Genre")) << QStringLiteral("Borrowed or Loaned Albums")
        << QStringList { secret } << -1;
    QTest::newRow("Album Price List")
        << AlbumFilterChoice() << QStringLiteral("Album Price List") << all << -1;
    // The list shows six albums but the report prints four, and the one by year prints five.
    QTest::newRow("Albums by Label") << AlbumFilterChoice() << QStringLiteral("Albums by Label") << all << 4;
    QTest::newRow("Albums by Year") << AlbumFilterChoice() << QStringLiteral("Albums by Year") << all << 5;
}

void tst_ReportSources::albumFilter()
{
    QFETCH(AlbumFilterChoice, filters);
    QFETCH(QString, report);
    QFETCH(QStringList, entries);
    QFETCH(int, printed);
    Fill();
    const QList<SqlCondition> conditions = AlbumFilterConditions(filters, report);
    const ReportSource picker = AlbumPickerSource(conditions);
    // Values must be bound and not written into the statement, so none may appear after a quote.
    // Empty and one-character entries are passed over, since a quote followed by a blank or by
    // nothing could turn up in the statement by chance.
    for (const QString& value : { filters.genre, filters.subGenre, filters.mediaType, filters.location })
        if (value.size() > 1)
            QVERIFY2(!picker.sql.contains(QLatin1Char('\'') + value)
                    && !picker.sql.contains(QLatin1Char('"') + value),
                qPrintable(picker.sql));
    const Snapshot rows = Read(Db(), picker);
    // Compares the order too, not just which albums are listed.
    QCOMPARE(Texts(rows, QStringLiteral("ArtistAlbumName")), entries);
    // The album check and the report see the same albums.
    QCOMPARE(Read(Db(), AlbumCheckSource(conditions)).RowCount(), int(entries.size()));
    // Without a report name there is no record source to read, so those rows check the picker and
    // the album check only.
    if (!report.isEmpty()) {
        // Albums by Label and by Year leave out more than the list shows.
        const QVariantList listed = Column(rows, QStringLiteral("AlbumID"));
        const QVariantList reported = Column(ReadReport(Db(), report, conditions), QStringLiteral("AlbumID"));
        // A printed value of -1 stands for the number of listed albums. With 4, as for Albums by
        // Label, the report may hold fewer, but the loop below still requires each of them to be
        // in the list.
        QCOMPARE(reported.size(), printed < 0 ? listed.size() : printed);
        for (const QVariant& id : reported)
            QVERIFY(listed.contains(id));
    }
}

void tst_ReportSources::includeOrExcludeCheckedAlbums()
{
    Fill();
    // Three of the six albums, so that including and excluding them gives two different halves.
    const QList<qint64> checked { mIds.abbeyRoad, mIds.vieEnRose, mIds.summerHits };
    const QList<SqlCondition> filter = AlbumFilterConditions({}, QStringLiteral("Albums by Title"));
    QList<int> checkCounts; // of the album check, one for each call below
    // Adds the choice to a filter, reads the report's album ids in ascending order, and notes how
    // many rows the album check gives for the same conditions. The noted counts are compared at
    // the end, so adding, removing or moving a call changes the list expected there.
    const auto albums = [&](AlbumChoice choice, const QList<qint64>& ids, const QList<SqlCondition>& f) {
        const QList<SqlCondition> conditions = f + QList<SqlCondition> { *AlbumChoiceCondition(choice, ids) };
        checkCounts.append(Read(Db(), AlbumCheckSource(conditions)).RowCount());
        return Sorted(Column(
            ReadReport(Db(), QStringLiteral("Albums by Title"), conditions), QStringLiteral("AlbumID")));
    };
    // With all albums chosen there is no condition to add. The lambda takes the value out without
    // a test and so must not be called with this choice.
    QVERIFY(!AlbumChoiceCondition(AlbumChoice::All, checked));
    QCOMPARE(albums(AlbumChoice::Include, checked, filter),
        Ids({ mIds.abbeyRoad, mIds.vieEnRose, mIds.summerHits }));
    QCOMPARE(albums(AlbumChoice::Exclude, checked, filter),
        Ids({ mIds.letItBe, mIds.secretName, mIds.thingsLost }));
    // With a filter: both hold.
    const QList<SqlCondition> home = AlbumFilterConditions(
        { {}, {}, {}, QStringLiteral("Home"), {} }, QStringLiteral("Albums by Title"));
    // Home holds Abbey Road, Things We Lost in the Fire and Summer Hits. Two of them are checked,
    // so including gives two albums and excluding leaves one.
    QCOMPARE(albums(AlbumChoice::Include, checked, home), Ids({ mIds.abbeyRoad, mIds.summerHits }));
    QCOMPARE(albums(AlbumChoice::Exclude, checked, home), Ids({ mIds.thingsLost }));
    // Every listed album excluded leaves none, though a pending disc waits in the table.
    const QList<qint64> every { mIds.abbeyRoad, mIds.letItBe, mIds.secretName, mIds.thingsLost,
        mIds.vieEnRose, mIds.summerHits };
    QCOMPARE(albums(AlbumChoice::Exclude, every, filter), QVariantList());

    // More albums than SQLite binds values one by one.
    QList<qint64> many(40000);
    // The ids start above the pending disc's and match no album, so the one real id appended after
    // them is all that can be found, and it must not get lost at the end of the 40001.
    std::iota(many.begin(), many.end(), qint64(mIds.pending + 1));
    many.append(mIds.letItBe);
    QCOMPARE(albums(AlbumChoice::Include, many, filter), Ids({ mIds.letItBe }));
    // In the order of the calls: three included, three left, two and one with the location, none
    // with everything excluded, and one out of the many ids.
    QCOMPARE(checkCounts, QList<int>({ 3, 3, 2, 1, 0, 1 }));
}

void tst_ReportSources::songsByRatingFollowTheSongsRating()
{
    Fill();
    const QString report = QStringLiteral("Songs by Rating");
    // No album is rated "***": the album list is empty, the songs are not.
    const QList<SqlCondition> stars
        = AlbumFilterConditions({ {}, {}, {}, {}, QStringLiteral("***") }, report);
    // The picker applies the rating to the albums, even though the conditions were built for this
    // report.
    QCOMPARE(Read(Db(), AlbumPickerSource(stars)).RowCount(), 0);
    // The same conditions now apply to the songs' own ratings, so the change is made where the
    // report's source is built and not in the conditions.
    QCOMPARE(SortedTexts(ReadReport(Db(), report, stars), QStringLiteral("TrackTitle")),
        QStringList(
            { QStringLiteral("Come Together"), QStringLiteral("Starfire"), QStringLiteral("Sunny Day") }));
    // Without a rating: every rated song of the albums the filter leaves.
    QCOMPARE(SortedTexts(ReadReport(Db(), report), QStringLiteral("TrackTitle")),
        QStringList({ QStringLiteral("Come Together"), QStringLiteral("La Vie en rose"),
            QStringLiteral("Something"), QStringLiteral("Starfire"), QStringLiteral("Sunny Day") }));
    // The genre is still the album's: of the five rated songs, two are on albums of this genre.
    const QList<SqlCondition> rock
        = AlbumFilterConditions({ QStringLiteral("Rock"), {}, {}, {}, {} }, report);
    QCOMPARE(SortedTexts(ReadReport(Db(), report, rock), QStringLiteral("TrackTitle")),
        QStringList({ QStringLiteral("Come Together"), QStringLiteral("Something") }));
    // Another report keeps the rating on the album.
    QCOMPARE(ReadReport(Db(), QStringLiteral("Song List"), stars).RowCount(), 0);
}

void tst_ReportSources::songsByComposerKeepTheFilter()
{
    Fill();
    const QString report = QStringLiteral("Songs by Composer");
    // A song is listed if it or its album has a composer.
    QCOMPARE(SortedTexts(ReadReport(Db(), report), QStringLiteral("TrackTitle")),
        QStringList(
            { QStringLiteral("Come Together"), QStringLiteral("Hometown"), QStringLiteral("Octopus's Garden"),
                QStringLiteral("Rainy Night"), QStringLiteral("Something"), QStringLiteral("Sunny Day") }));
    const QList<SqlCondition> rock
        = AlbumFilterConditions({ QStringLiteral("Rock"), {}, {}, {}, {} }, report);
    // AND binds tighter than OR in SQL, so the two ways to have a composer must be grouped before
    // the genre is added. Otherwise songs of other genres, such as Hometown, would slip in.
    QCOMPARE(SortedTexts(ReadReport(Db(), report, rock), QStringLiteral("TrackTitle")),
        QStringList({ QStringLiteral("Come Together"), QStringLiteral("Octopus's Garden"),
            QStringLiteral("Something") }));
    // A track composer alone is enough.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Composer = NULL"));
    // With the albums' composers gone, only a song with its own composer is left, which shows that
    // the two columns are tested separately.
    QCOMPARE(Texts(ReadReport(Db(), report, rock), QStringLiteral("TrackTitle")),
        QStringList({ QStringLiteral("Something") }));
}

void tst_ReportSources::beatsPerMinuteOnlyFromNumbers()
{
    Fill();
    // An article or an exponent is no beat count; a number too large prints empty.
    const Snapshot rows = ReadReport(Db(), QStringLiteral("Songs by beats per minute"));
    // Dig It stays in the report although its number cannot be shown: being a number decides
    // whether a song is listed, and its size only what is printed.
    QCOMPARE(SortedTexts(rows, QStringLiteral("TrackTitle")),
        QStringList(
            { QStringLiteral("Come Together"), QStringLiteral("Dig It"), QStringLiteral("Something") }));
    QCOMPARE(ValueWhere(
                 rows, QStringLiteral("TrackTitle"), QStringLiteral("Come Together"), QStringLiteral("BPM")),
        QVariant(120));
    // ValueWhere gives a text for a missing row, so this also shows that the song is listed.
    QVERIFY(ValueWhere(rows, QStringLiteral("TrackTitle"), QStringLiteral("Dig It"), QStringLiteral("BPM"))
                .isNull());
    // The conditions are built without a report name and still work in a report, since the media
    // type is the album's in either case.
    const QList<SqlCondition> lp = AlbumFilterConditions({ {}, {}, QStringLiteral("LP"), {}, {} }, {});
    QCOMPARE(Texts(ReadReport(Db(), QStringLiteral("Songs by beats per minute"), lp),
                 QStringLiteral("TrackTitle")),
        QStringList({ QStringLiteral("Dig It") }));
}

void tst_ReportSources::playListsNarrowedToOneList()
{
    Fill();
    const Snapshot every = ReadReport(Db(), QStringLiteral("Play List Detail w/filenames"));
    // Counts the entries of all play lists together; one list's share is read further down.
    QCOMPARE(every.RowCount(), 4);
    // The song's own file beside the list's.
    const QString song = QStringLiteral("Sunny Day");
    const QString title = QStringLiteral("TrackTitle");
    // Both tables have a FileName, so the column has to be asked for with its table. The song's
    // file and the list's file must not be mixed up.
    QCOMPARE(ValueWhere(every, title, song, QStringLiteral("tblPlayListDetail.FileName")).toString(),
        QStringLiteral("/music/Sunny Day.mp3"));
    QCOMPARE(ValueWhere(every, title, song, QStringLiteral("tblPlayListHeader.FileName")).toString(),
        QStringLiteral("/lists/road trip.m3u"));
    QCOMPARE(ValueWhere(every, title, song, QStringLiteral("tblPlayListHeader.Notes")).toString(),
        QStringLiteral("For the car"));

    // The apostrophe would end a literal early if the name were written into the statement.
    const Snapshot moms = Read(Db(), PlayListDetailSource(QStringLiteral("Mom's Mix")));
    QCOMPARE(SortedTexts(moms, title),
        QStringList({ QStringLiteral("La Vie en rose"), QStringLiteral("Starfire") }));
    // This entry has no file of its own and is still listed, with Null in place of a name.
    QVERIFY(ValueWhere(
        moms, title, QStringLiteral("La Vie en rose"), QStringLiteral("tblPlayListDetail.FileName"))
                .isNull());
    // A blank name means no choice, so the entries of all lists come back, the same four as above.
    QCOMPARE(Read(Db(), PlayListDetailSource(QStringLiteral(" "))).RowCount(), 4);
    // The whole name has to match: the start of "Mom's Mix" finds nothing.
    QCOMPARE(Read(Db(), PlayListDetailSource(QStringLiteral("Mom"))).RowCount(), 0);
}

void tst_ReportSources::automaticallyAddedAlbumsOfEverySession()
{
    Fill();
    const Snapshot rows = Read(Db(), AutoAddedAlbumsSource());
    // Four of the six albums were added automatically; the other two must not appear.
    QCOMPARE(Sorted(Column(rows, QStringLiteral("AlbumID"))),
        Ids({ mIds.abbeyRoad, mIds.letItBe, mIds.secretName, mIds.vieEnRose }));
    QCOMPARE(
        ValueWhere(rows, QStringLiteral("Title"), QStringLiteral("Let It Be"), QStringLiteral("LocationText"))
            .toString(),
        QStringLiteral("Unspecified"));
    // The report of the same name reads it whatever the filter.
    const QList<SqlCondition> lp = AlbumFilterConditions({ {}, {}, QStringLiteral("LP"), {}, {} }, {});
    // The filter alone would leave one album, Let It Be, so four rows show that this report does
    // not apply it.
    QCOMPARE(ReadReport(Db(), QStringLiteral("Automatically Added Albums"), lp).RowCount(), 4);
}

// Needs no fonts or windows: a core application is enough for Qt's database drivers.
QTEST_GUILESS_MAIN(tst_ReportSources)
#include "tst_ReportSources.moc"
