/*
 * Checks what an export of a collection writes, byte by byte, and what it leaves alone when it
 * finds no row or fails. Before each test function, and again for each data row, init builds the
 * same small collection and the lines expected for the album, track and song layouts. The
 * data-driven tests name the lines they want by index; Lines joins those, and the result is
 * compared with the bytes that the Export helper reads back. A change to the rows in init
 * therefore has to be matched in the expected lines and in the index lists.
 */
#include "catalog/Export.h"

#include "collection/Database.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <utility>

#include <sys/resource.h>

using namespace alv;
using namespace alv::test;

namespace {

// Items go in as they are, so the caller quotes texts and leaves numbers and markers bare: Line({
// Quoted("abba"), "0" }) gives "abba",0 and CR LF.
QByteArray Line(const QStringList& items)
{
    return items.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

// The separator carries the inner quotes and the two ends add the outer ones, so A and B become
// "A","B" and CR LF. Names holding a quote would need doubling first.
QByteArray Header(const QStringList& names)
{
    return "\"" + names.join(QStringLiteral("\",\"")).toUtf8() + "\"\r\n";
}

// Joins in the order of the indexes, not of the list, and an empty pick gives empty bytes. Each
// index has to lie within the list, as at() does not allow for one outside it.
QByteArray Lines(const QList<QByteArray>& all, const QList<int>& picked)
{
    QByteArray text;
    for (int index : picked)
        text += all.at(index);
    return text;
}

// The marker stands without quotes. That tells a Null from a text that happens to read #NULL#,
// which is expected in quotes; the third track of the copied album covers this.
const QString kNull = QStringLiteral("#NULL#");
const QString kEmpty = QStringLiteral("\"\"");

// Adds the outer quotes and does not double those inside, which is why the title with "Hi" in it
// is spelled out by hand in init.
QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The rows of a CSV file as a spreadsheet reads them: quoted items may hold
// commas, line breaks and doubled quotes; rows end with CR LF.
QList<QStringList> CsvRows(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString item;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a quote is either the first of a doubled pair, which adds one quote
            // and skips the second, or the end of the quoted part: "a""b" reads as a"b. At the end
            // of the text mid() gives an empty string, so the last quote closes.
            if (c != QLatin1Char('"'))
                item += c;
            else if (text.mid(i + 1, 1) == QLatin1String("\""))
                item += text.at(++i);
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            // The exchange hands the item over and empties it in one step, so the next item starts
            // blank. Two commas in a row thus give an empty item and the columns keep their
            // places.
            row.append(std::exchange(item, {}));
        } else if (text.mid(i, 2) == QLatin1String("\r\n")) {
            row.append(std::exchange(item, {}));
            rows.append(std::exchange(row, {}));
            // Steps over the LF, as the CR and LF were taken together; otherwise it would open the
            // next row's first item.
            ++i;
        } else {
            item += c;
        }
    }
    // Text after the last CR LF is not returned as a row, so a file that ends without a line end
    // shows up as a row too few.
    return rows;
}

} // namespace

// The collection is new for each test, but the folder lives as long as the object. Files from one
// test are still there in the next, so tests use names of their own or remove the file first.
class tst_Export : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutWritesItsLines_data();
    void layoutWritesItsLines();
    void filterPicksTheLines_data();
    void filterPicksTheLines();
    void noRowWritesNoFile();
    void failedStatementWritesNoFile();
    void failurePartWayKeepsTheOldFile();
    void csvKeepsFormulasText_data();
    void csvKeepsFormulasText();
    void fileNameTakesTheLayoutsExtension_data();
    void fileNameTakesTheLayoutsExtension();

private:
    // Returns the bytes of the file written, or a short text telling what went wrong, so that one
    // comparison in the test covers both.
    QByteArray Export(ExportLayout layout, const QString& where = {}, const QVariantList& values = {},
        qint64* lines = nullptr);

    std::unique_ptr<TestCollection> mCollection;
    QTemporaryDir mDir;
    // Album ids, set by init once the rows are in; the expected track lines print them as numbers.
    int mAbbey = 0, mCopy = 0, mSayHi = 0;
    // Every line of the unfiltered file of each layout, the header first.
    QList<QByteArray> mAlbumLines, mTrackLines, mSongLines;
};

void tst_Export::initTestCase()
{
    UseTestEnvironment();
    // Pins the default locale, since the track lines expect the stored date 1999-03-15 in its
    // short US form, 3/15/99, whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Two artists: the Beatles ("The" set) with an album of every value kind and a
// copy of it under the same title, and abba with an album without tracks.
void tst_Export::init()
{
    mCollection = std::make_unique<TestCollection>(false);
    TestCollection& c = *mCollection;
    const int beatles
        = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"), QStringLiteral("beatles"));
    const int abba = c.AddArtist(QStringLiteral("abba"), QString(), QStringLiteral("abba"));
    // The values are picked for how they come out: -1 is Yes in the album lines and #TRUE# in the
    // track lines, 1.0 is written as 1, and 12.5 keeps its fraction. A Null comes out as the
    // marker in SubGenre but as an empty text in CatalogNumber, so both kinds of column are
    // covered.
    c.Run(QStringLiteral(
              "INSERT INTO tblAlbums (ArtistID, Title, MediaType, Trade, NumTracks, Total_Playing_Time, "
              "Genre, SubGenre, SpineText, Label, Year, CatalogNumber, Composer, Jukebox_Slot, Rating, "
              "Location, Price, Quantity, Condition, UserField1, UserField2, "
              "Current_Physical_Location_date, TotalInSet, NumberInSet, Owned, Borrowed, Custom, "
              "Compilation, TOC_Memo, MediaId, MuiId, TitleUId, Conductor, UserField1Desc, UserField2Desc, "
              "LookupSessionID, DateAdded) "
              "VALUES (?, 'Abbey Road', 'CD', -1, 2, '47:03', "
              "'Rock', NULL, 'Spine', 'Apple', '1969', NULL, '', '12', '*****', "
              "'Home', 12.5, 1.0, NULL, 'U1', NULL, "
              "'1999-03-15 00:00:00', 1.0, NULL, -1, 0, 0, "
              "-1, '150 300', NULL, 'mui', 'T1', NULL, 'D1', NULL, "
              "7, '2026-01-02 03:04:05')"),
        { beatles });
    // Has to be read before the next insert, which would replace the value with its own row id.
    mAbbey = c.Value(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    // The second track has no duration, rating or composer but an artist of its own; the first has
    // no artist, so the song layout is expected to fall back on the album's.
    c.Run(QStringLiteral(
              "INSERT INTO tblTracks (AlbumID, TrackID, Title, Duration, Rating, ArtistFullName, Composer) "
              "VALUES (?, 1, 'Come Together', '4:20', '*', NULL, 'Lennon'), "
              "(?, 2, 'Something', NULL, NULL, 'abba guest', NULL)"),
        { mAbbey, mAbbey });
    // The third title is the marker's own text, stored as a real string. The second, "x", is a
    // placeholder that the next statement turns into Null.
    mCopy = c.AddAlbum(beatles, QStringLiteral("Abbey Road"),
        { QStringLiteral("Because"), QStringLiteral("x"), QStringLiteral("#NULL#") });
    c.Run(QStringLiteral("UPDATE tblTracks SET Title = NULL WHERE AlbumID = ? AND TrackID = 2"), { mCopy });
    mSayHi = c.AddAlbum(abba, QStringLiteral("Säy \"Hi\""));
    // Puts this album before the range that the "recently added" rows of filterPicksTheLines ask
    // for, while those rows expect the other two inside it.
    c.Run(QStringLiteral("UPDATE tblAlbums SET DateAdded = '2025-06-01 00:00:00' WHERE AlbumID = ?"),
        { mSayHi });

    const QString abbey = Quoted(QStringLiteral("Abbey Road"));
    const QString sayHi = QStringLiteral("\"Säy \"\"Hi\"\"\"");
    const QString beatlesName = Quoted(QStringLiteral("The Beatles"));
    // Index 0 is the header, 1 the abba album, 2 Abbey Road with its values and 3 the copy. The
    // two Abbey Roads share artist and title, so their other items tell them apart. A playing time
    // has a blank in front, and an absent one leaves just that blank.
    mAlbumLines = {
        Header(
            { "Artist Name", "Album Title", "Media Type", "Trade", "Number of Tracks", "Total Playing Time",
                "Genre", "SubGenre", "SpineText", "Label", "Year", "Catalog Number", "Composer", "Slot",
                "Rating", "Location", "Price", "Quantity", "Condition", "User Field 1", "User Field 2" }),
        Line({ Quoted("abba"), sayHi, kNull, Quoted("No"), "0", Quoted(" "), kNull, kNull, kNull, kNull,
            kNull, kEmpty, kEmpty, kEmpty, kEmpty, kNull, kNull, kNull, kEmpty, kEmpty, kEmpty }),
        Line({ beatlesName, abbey, Quoted("CD"), Quoted("Yes"), "2", Quoted(" 47:03"), Quoted("Rock"), kNull,
            Quoted("Spine"), Quoted("Apple"), Quoted("1969"), kEmpty, kEmpty, Quoted("12"), Quoted("*****"),
            Quoted("Home"), "12.5", "1", kEmpty, Quoted("U1"), kEmpty }),
        Line({ beatlesName, abbey, kNull, Quoted("No"), "3", Quoted(" "), kNull, kNull, kNull, kNull, kNull,
            kEmpty, kEmpty, kEmpty, kEmpty, kNull, kNull, kNull, kEmpty, kEmpty, kEmpty }),
    };

    // The album's items repeat on each of its track lines, so number and title are the parameters.
    // The title comes in ready to write, quoted or as the bare marker.
    auto copyTrack = [&](const QString& number, const QString& title) {
        return Line({ beatlesName, Quoted("beatles"), QString::number(mCopy), abbey, kNull, kNull, kNull,
            kNull, kEmpty, kNull, kNull, "3", "#FALSE#", "#FALSE#", "#FALSE#", kNull, kNull, kNull, "#FALSE#",
            "#FALSE#", Quoted(" "), kNull, kNull, kNull, number, title, Quoted(" 3:00"), kEmpty, kEmpty,
            kEmpty, kEmpty, kEmpty, kEmpty, kNull, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
            kEmpty, "0" });
    };
    // Parameters are the items in which the two tracks differ, each already quoted. The Null and
    // empty items follow the columns, not the values: SubGenre gives the marker, Conductor an
    // empty text.
    auto abbeyTrack = [&](const QString& number, const QString& title, const QString& duration,
                          const QString& rating, const QString& artist, const QString& composer) {
        return Line({ beatlesName, Quoted("beatles"), QString::number(mAbbey), abbey, Quoted("Apple"),
            Quoted("1969"), Quoted("Rock"), kNull, Quoted("3/15/99"), "1", kNull, "2", "#TRUE#", "#TRUE#",
            "#FALSE#", "12.5", "1", Quoted("Home"), "#FALSE#", "#TRUE#", Quoted(" 47:03"), Quoted("CD"),
            Quoted("12"), Quoted("*****"), number, title, duration, rating, artist, composer,
            Quoted("150 300"), kEmpty, Quoted("mui"), Quoted("T1"), kEmpty, kEmpty, kEmpty, kEmpty,
            Quoted("U1"), Quoted("D1"), kEmpty, kEmpty, "7" });
    };
    // Index 0 is the header, 1 the album without tracks, 2 and 3 the tracks of Abbey Road, 4 to 6
    // those of the copy. The index lists of the tests rely on this order.
    mTrackLines = {
        Header({ "Artist Name", "Sort Name", "AlbumID", "Album Title", "Album Label", "Year Released",
            "Genre", "SubGenre", "Date", "Total In Set", "Number In Set", "Tracks", "Owned", "Trade",
            "Borrowed", "Price", "Quantity", "Location", "Custom", "Compilation", "Total Playing Time",
            "Media Type", "Slot", "Rating", "TrackID", "Track Title", "Track Duration", "Track Rating",
            "Track Artist", "Track Composer", "TOC", "MediaId", "MuiId", "TitleUId", "Composer", "Conductor",
            "Catalog Number", "Condition", "User Field1", "User Field1 Desc", "User Field2",
            "User Field2 Desc", "Lookup Session ID" }),
        // An album without tracks: its track items Null and blank.
        Line({ Quoted("abba"), Quoted("abba"), QString::number(mSayHi), sayHi, kNull, kNull, kNull, kNull,
            kEmpty, kNull, kNull, "0", "#FALSE#", "#FALSE#", "#FALSE#", kNull, kNull, kNull, "#FALSE#",
            "#FALSE#", Quoted(" "), kNull, kNull, kNull, kNull, kNull, Quoted(" "), kEmpty, kEmpty, kEmpty,
            kEmpty, kEmpty, kEmpty, kNull, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
            "0" }),
        abbeyTrack("1", Quoted("Come Together"), Quoted(" 4:20"), Quoted("*"), kEmpty, Quoted("Lennon")),
        abbeyTrack("2", Quoted("Something"), Quoted(" "), kEmpty, Quoted("abba guest"), kEmpty),
        copyTrack("1", Quoted("Because")),
        copyTrack("2", kNull),
        copyTrack("3", Quoted("#NULL#")),
    };
    // Ordered by the song's artist without regard to case; tracks without a title
    // (Null or the Null marker's text) left out.
    mSongLines = {
        Line({ Quoted("abba guest"), Quoted("Something"), Quoted("Rock"), abbey }),
        Line({ beatlesName, Quoted("Because"), kNull, abbey }),
        Line({ beatlesName, Quoted("Come Together"), Quoted("Rock"), abbey }),
    };
}

void tst_Export::cleanup()
{
    mCollection.reset();
}

QByteArray tst_Export::Export(
    ExportLayout layout, const QString& where, const QVariantList& values, qint64* lines)
{
    const QString path = mDir.filePath(QStringLiteral("out.txt"));
    // Clears what an earlier data row wrote, so that a file found below was written by this call.
    QFile::remove(path);
    ExportResult result;
    const std::optional<Error> error
        = ExportCollection(mCollection->Db(), layout, where, values, path, result);
    // No expected line begins like this, so the comparison in the test fails and shows the
    // description.
    if (error)
        return "error: " + error->description.toUtf8();
    if (lines)
        *lines = result.lines;
    // The result's flag has to agree with the disk. If it does not, the text returned matches no
    // expected file, and the test fails.
    if (result.written != QFile::exists(path))
        return "written: " + QByteArray::number(result.written);
    return Bytes(path);
}

void tst_Export::layoutWritesItsLines_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QList<int>>("picked");
    QTest::addColumn<QString>("which");
    // The text and CSV layouts of a kind share their expected lines: none of the texts in this
    // collection starts with a character that CSV treats differently.
    QTest::newRow("albums as text") << 1 << QList<int> { 0, 1, 2, 3 } << "albums";
    QTest::newRow("albums as csv") << 2 << QList<int> { 0, 1, 2, 3 } << "albums";
    QTest::newRow("tracks as text") << 3 << QList<int> { 0, 1, 2, 3, 4, 5, 6 } << "tracks";
    QTest::newRow("tracks as csv") << 4 << QList<int> { 0, 1, 2, 3, 4, 5, 6 } << "tracks";
    QTest::newRow("songs") << 5 << QList<int> { 0, 1, 2 } << "songs";
}

void tst_Export::layoutWritesItsLines()
{
    QFETCH(int, layout);
    QFETCH(QList<int>, picked);
    QFETCH(QString, which);
    const QList<QByteArray>& all = which == "albums" ? mAlbumLines
        : which == "tracks"                          ? mTrackLines
                                                     : mSongLines;

    qint64 lines = -1;
    const QByteArray written = Export(static_cast<ExportLayout>(layout), {}, {}, &lines);

    QCOMPARE(written, Lines(all, picked));
    // Four album lines picked mean 3 counted; the three song lines have no header and count as 3.
    QCOMPARE(lines, which == "songs" ? picked.size() : picked.size() - 1); // the header is not counted
}

void tst_Export::filterPicksTheLines_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<int>>("picked");

    // Each filter is a whole clause with a blank in front and placeholders for its values, which
    // travel separately.
    const QString genre = QStringLiteral(" Where tblAlbums.Genre = ?");
    const QString song = QStringLiteral(" Where jetlike(tblTracks.Title, ?)");
    const QString session = QStringLiteral(" Where tblAlbums.LookupSessionID = ?");
    const QString added = QStringLiteral(" Where tblAlbums.DateAdded between ? And ?");
    const QString artist = QStringLiteral(" Where jetlike(tblArtists.Artist, ?)");
    // The upper end equals Abbey Road's DateAdded to the second, so the test also shows that the
    // range includes its ends.
    const QVariantList recent { QStringLiteral("2026-01-01 03:04:05"),
        QStringLiteral("2026-01-02 03:04:05") };

    QTest::newRow("albums, genre") << 1 << genre << QVariantList { "Rock" } << QList<int> { 0, 2 };
    // Were the value taken for the column, Genre = Genre would hold for the Rock album and a file
    // would be written.
    QTest::newRow("albums, a value that names a column")
        << 1 << genre << QVariantList { "Genre" } << QList<int> {};
    QTest::newRow("albums, artist") << 1 << artist << QVariantList { "*bba*" } << QList<int> { 0, 1 };
    // The album layouts have no track rows: a song search exports every album.
    QTest::newRow("albums, song") << 1 << song << QVariantList { "*some*" } << QList<int> { 0, 1, 2, 3 };
    QTest::newRow("albums, session") << 1 << session << QVariantList { 7 } << QList<int> { 0, 2 };
    QTest::newRow("albums, recently added") << 1 << added << recent << QList<int> { 0, 2, 3 };
    QTest::newRow("tracks, genre") << 4 << genre << QVariantList { "Rock" } << QList<int> { 0, 2, 3 };
    QTest::newRow("tracks, song") << 4 << song << QVariantList { "*some*" } << QList<int> { 0, 3 };
    QTest::newRow("tracks, session") << 4 << session << QVariantList { 7 } << QList<int> { 0, 2, 3 };
    QTest::newRow("tracks, recently added") << 4 << added << recent << QList<int> { 0, 2, 3, 4, 5, 6 };
    QTest::newRow("songs, song") << 5 << song << QVariantList { "*o*" } << QList<int> { 0, 2 };
}

void tst_Export::filterPicksTheLines()
{
    QFETCH(int, layout);
    QFETCH(QString, where);
    QFETCH(QVariantList, values);
    QFETCH(QList<int>, picked);
    const ExportLayout exported = static_cast<ExportLayout>(layout);
    const QList<QByteArray>& all = layout <= 2 ? mAlbumLines : layout <= 4 ? mTrackLines : mSongLines;

    const QByteArray written = Export(exported, where, values);

    // With no row there is no file at all.
    QCOMPARE(written, picked.isEmpty() ? QByteArray("<missing>") : Lines(all, picked));
    // The filter counts as dropped when an album layout meets a clause on tblTracks, as in
    // "albums, song"; the same clause with layout 4 or 5 is applied.
    QCOMPARE(ExportDropsFilter(exported, where), layout <= 2 && where.contains("tblTracks"));
}

void tst_Export::noRowWritesNoFile()
{
    const QString path = mDir.filePath(QStringLiteral("kept.csv"));
    WriteBytes(path, "kept");
    for (ExportLayout layout : { ExportLayout::AlbumsCsv, ExportLayout::TracksCsv, ExportLayout::Songs }) {
        // Starts with values that a run without rows must not leave behind, so the checks below
        // prove that the export resets them.
        ExportResult result { true, 5 };
        QCOMPARE(ExportCollection(mCollection->Db(), layout, QStringLiteral(" Where tblAlbums.Genre = ?"),
                     { QStringLiteral("Jazz") }, path, result),
            std::nullopt);
        QVERIFY(!result.written);
        QCOMPARE(result.lines, 0);
        QCOMPARE(Bytes(path), QByteArray("kept"));
    }
}

void tst_Export::failedStatementWritesNoFile()
{
    const QString path = mDir.filePath(QStringLiteral("failed.txt"));
    ExportResult result;
    // The unknown column makes the statement itself fail, before any row is there to write.
    const std::optional<Error> error = ExportCollection(mCollection->Db(), ExportLayout::TracksText,
        QStringLiteral(" Where NoSuchField = ?"), { 1 }, path, result);
    QVERIFY(error);
    QVERIFY2(error->description.contains("NoSuchField"), qPrintable(error->description));
    QVERIFY(!result.written);
    QVERIFY(!QFile::exists(path));
}

// The file cannot grow past its first few lines (the disk is full, say): the
// copy's tracks, each a line longer than the write buffer, fail to be
// written once the other albums' lines were. The rows come sorted before the
// first, so the failure part-way is the writing's, not the statement's: the
// file there before keeps its bytes and nothing half-written is left beside it.
void tst_Export::failurePartWayKeepsTheOldFile()
{
    // A folder of its own, so that the listing at the end shows what this export left and nothing
    // from other tests.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    WriteBytes(path, "kept");
    // The memo is an item of each track line of the copy, making each over 65536 bytes, eight
    // times the limit of 8192 set below. The header and the first three lines stay well under it.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET TOC_Memo = ? WHERE AlbumID = ?"),
        { QString(64 * 1024, QLatin1Char('x')), mCopy });
    ExportResult result;
    std::optional<Error> error;
    {
        // Writing past the limit fails with "File too large" rather than ending the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Lowers the soft limit and keeps the hard one, so that the old limit can be set again
        // afterwards.
        const rlimit small { 8 * 1024, limit.rlim_max };
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        error = ExportCollection(mCollection->Db(), ExportLayout::TracksCsv, {}, {}, path, result);
        // Limit and handler go back before the checks, because a failing check returns from the
        // function at once and the limit holds for the whole process.
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);
    }

    QVERIFY(error);
    QVERIFY(!error->description.isEmpty());
    QVERIFY(result.lines > 0); // the failure came part-way
    QVERIFY(!result.written);
    QCOMPARE(Bytes(path), QByteArray("kept"));
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "kept.txt" });
}

void tst_Export::csvKeepsFormulasText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("formula");
    // The first character decides: equals, plus, minus, at, tab and carriage return mark a
    // formula. A sign further in, or after a blank, does not.
    QTest::newRow("equals") << "=HYPERLINK(\"http://x.invalid\",\"Hi\")" << true;
    QTest::newRow("plus") << "+SUM(A1)" << true;
    QTest::newRow("minus") << "-2+3" << true;
    QTest::newRow("at") << "@SUM(A1:A2)" << true;
    QTest::newRow("tab") << "\t=1+1" << true;
    QTest::newRow("carriage return") << "\r=1+1" << true;
    QTest::newRow("plain") << "Abbey Road" << false;
    QTest::newRow("sign inside") << "a=b+c-d@e" << false;
    QTest::newRow("blank first") << " =1+1" << false;
    QTest::newRow("apostrophe first") << "'74" << false;
}

// The text lands in text items of each kind (album and track titles, blanked
// texts, a track item of an album's line); negative numbers beside it, in a
// number item and in a blanked one, stay numbers.
void tst_Export::csvKeepsFormulasText()
{
    QFETCH(QString, stored);
    QFETCH(bool, formula);
    TestCollection& c = *mCollection;
    // Leaves one album, so rows 1 and 2 of the track layouts are its two tracks and the update
    // below needs no condition.
    c.Run(QStringLiteral("DELETE FROM tblAlbums WHERE AlbumID <> ?"), { mAbbey });
    c.Run(QStringLiteral(
              "UPDATE tblAlbums SET Title = ?, CatalogNumber = ?, Quantity = -5, LookupSessionID = -5"),
        { stored, stored });
    c.Run(QStringLiteral("UPDATE tblTracks SET Title = ?, ArtistFullName = ? WHERE TrackID = 1"),
        { stored, stored });

    // Three items from each album layout and six from each track layout, 18 in all, in the order
    // of the expected list below.
    QStringList read; // the items of each layout in turn
    for (const ExportLayout layout : { ExportLayout::AlbumsText, ExportLayout::AlbumsCsv,
             ExportLayout::TracksText, ExportLayout::TracksCsv }) {
        // value() gives an empty row or item when the index is out of range, so a failed export
        // ends in a failed comparison, not a crash.
        const QList<QStringList> rows = CsvRows(Export(layout));
        const QStringList first = rows.value(1);
        if (layout == ExportLayout::AlbumsText || layout == ExportLayout::AlbumsCsv)
            read << first.value(1) << first.value(11) << first.value(17);
        else
            read << first.value(3) << first.value(16) << first.value(25) << first.value(28) << first.value(42)
                 << rows.value(2).value(3);
    }

    const QString text = stored;
    // In CSV "+SUM(A1)" is expected as "'+SUM(A1)", while "'74" gets no second apostrophe. The
    // text layouts keep the stored text in both cases.
    const QString csv = formula ? QLatin1Char('\'') + stored : stored;
    const QString number = QStringLiteral("-5");
    QCOMPARE(read,
        QStringList({ text, text, number, csv, csv, number, text, number, text, text, number, text, csv,
            number, csv, csv, number, csv }));
}

void tst_Export::fileNameTakesTheLayoutsExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "/home/u/list" << 2 << "/home/u/list.csv";
    // The name is cut at its first dot, not its last: "a.b.txt" becomes "a" and then "a.csv".
    QTest::newRow("two extensions") << "/home/u/a.b.txt" << 2 << "/home/u/a.csv";
    QTest::newRow("the other extension") << "/home/u/list.csv" << 5 << "/home/u/list.txt";
    QTest::newRow("its own extension") << "/home/u/list.csv" << 4 << "/home/u/list.csv";
    // A dot that opens the name does not start an extension, so the whole of ".x" is kept; in
    // ".x.y" the cut comes at the second dot.
    QTest::newRow("leading dot only") << "/home/u/.x" << 2 << "/home/u/.x.csv";
    QTest::newRow("leading dot and extension") << "/home/u/.x.y" << 1 << "/home/u/.x.txt";
    // Dots in the folder's name do not count, as the search for one starts after the last slash.
    QTest::newRow("folder with a dot") << "/home/u/my.music/list" << 3 << "/home/u/my.music/list.txt";
    QTest::newRow("folder with a dot, name too") << "/home/u/my.music/a.b" << 4 << "/home/u/my.music/a.csv";
}

void tst_Export::fileNameTakesTheLayoutsExtension()
{
    QFETCH(QString, chosen);
    QFETCH(int, layout);
    QFETCH(QString, written);
    QCOMPARE(ExportFileName(chosen, static_cast<ExportLayout>(layout)), written);
}

QTEST_GUILESS_MAIN(tst_Export)
#include "tst_Export.moc"
