/*
 * Tests report layout from a report definition and an SQL statement to laid-out pages and, where
 * the printed result matters, to a PDF read back as lines of text. One collection, filled before
 * the first test, serves the whole class, and the tests pick their rows from it in SQL or make
 * rows up with a recursive query. Definitions come from the fixture file or from XML written by a
 * test, and PrepareOwn puts the fixture path back once it has prepared the latter. Tests that look
 * at places, shared texts or progress skip the PDF and compare the pages' ops, some stepping a
 * ReportLayouter by hand. Qt Test runs the slots in declaration order, and
 * formatsBlanksAndPictures adds an artist and albums that the later slots also find in the
 * database.
 */
#include "reports/ReportEngine.h"
#include "reports/ReportPage.h"
#include "reports/ReportText.h"
#include "support/PdfTools.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

class tst_ReportLayout : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so what it adds is the common starting state
    // of all of them.
    void initTestCase();
    void cleanupTestCase() { SetReportDefinitionPath(QString()); }
    void groupsBreakKeepAndRepeat();
    void headerRepeatsOncePerPage();
    // For a slot with a _data function of the same name, Qt Test calls that function first and
    // then runs the slot once for each row it added. Renaming one means renaming the other.
    void columnsSideBySide_data();
    void columnsSideBySide();
    void downColumnsFillThePageFirst();
    void unbalancedColumnsFillToThePageEnd();
    void formatsBlanksAndPictures();
    void sortsTextNumbersAndNull();
    void slicesAndRepeatsLayOutAlike();
    void packedMarksKeepEveryField();
    void cancelKeepsThePagesSoFar();
    void pageOneBeforeTheSourceIsReadThrough();
    void disorderedSourceStillPrintsSorted_data();
    void disorderedSourceStillPrintsSorted();
    void pagesShareTheirTexts();
    void textsPastWhatAReportHolds();
    void plainTextsFitAndKeepAsAnyOther();
    void unpreparedReportFails();
    void bandsTallerThanThePage_data();
    void bandsTallerThanThePage();
    void pageNumbersClippedToTheirBox();
    void columnTextsPrintAsWrittenOnes_data();
    void columnTextsPrintAsWrittenOnes();
    void placesAPageCannotHold_data();
    void placesAPageCannotHold();

private:
    // Prepares `name` on `sql`, lays it out and writes it as a PDF; the path.
    QString Pdf(const QString& name, const QString& sql, const PaperSetup& paper = {}, int* pages = nullptr);
    // The lines of page `page` (from 1), blanks squeezed.
    QStringList PageLines(const QString& pdf, int page);
    // Prepares the one report of `reportXml` over `sql`.
    bool PrepareOwn(
        const QString& reportXml, const QString& sql, PreparedReport& prepared, bool search = false);

    // Made in initTestCase, after the test environment is set up, rather than with the class; it
    // then lives as long as the test object.
    std::unique_ptr<test::TestCollection> mCollection;
    // Takes the PDFs, the HTML and own.xml, and is deleted with the test object. Files are named
    // after the report, so a second PDF of the same report replaces the first.
    QTemporaryDir mDir;
};

namespace {

using test::kTracks;
using test::Numbered;

// Whether `expected` appear in `lines` in this order (each a whole line).
bool InOrder(const QStringList& lines, const QStringList& expected)
{
    // Where the next search starts. Lines between two matches are passed over, so a match shows
    // order and presence, not that nothing else was printed.
    qsizetype from = 0;
    for (const QString& line : expected) {
        const qsizetype at = lines.indexOf(line, from);
        if (at < 0) {
            qWarning() << "missing or out of order:" << line << "in" << lines;
            return false;
        }
        // One past the match, so a line expected twice must also be there twice.
        from = at + 1;
    }
    return true;
}

// A page's drawing as text, to compare two layouts.
QString Dump(const ReportPages& pages)
{
    // Each op ends in a bar and each page in a line break, so an op that moves to another page
    // changes the dump even if its place on the page stays the same. The text stands right before
    // the bar, which lets a test count "S1|" without also counting a longer text that begins with
    // S1.
    QString dump;
    for (const auto& page : pages) {
        // The text is the last argument put in: if it held something like %1 itself, an argument
        // after it would land inside the text.
        for (const ReportOp& op : page->ops)
            dump += QStringLiteral("%1 %2 %3 %4 %5 %6|")
                        .arg(int(op.kind))
                        .arg(op.x)
                        .arg(op.y)
                        .arg(op.w)
                        .arg(op.h)
                        .arg(page->Text(op));
        dump += QStringLiteral("\n");
    }
    return dump;
}

// Every field of the marks of the pages' bands, whole or packed.
QString DumpMarks(const ReportPages& pages)
{
    QString dump;
    QVector<ReportBandMark> marks;
    for (const auto& page : pages) {
        // Read through Marks and not from bands, because bands is empty on a page whose marks are
        // packed. That way one dump serves both forms and they can be compared.
        page->Marks(marks);
        for (const ReportBandMark& mark : std::as_const(marks))
            dump += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10|")
                        .arg(int(mark.kind))
                        .arg(mark.level)
                        .arg(mark.repeated)
                        .arg(mark.topGroup)
                        .arg(mark.x)
                        .arg(mark.y)
                        .arg(mark.w)
                        .arg(mark.h)
                        .arg(mark.firstOp)
                        .arg(mark.opCount);
        dump += QStringLiteral("\n");
    }
    return dump;
}

} // namespace

void tst_ReportLayout::initTestCase()
{
    test::UseTestEnvironment();
    SetReportDefinitionPath(test::FixturePath(QStringLiteral("ReportLayouts.xml")));
    mCollection = std::make_unique<test::TestCollection>();
    test::TestCollection& c = *mCollection;
    const int amy = c.AddArtist(QStringLiteral("Amy"));
    const int bob = c.AddArtist(QStringLiteral("Bob"));
    const int cid = c.AddArtist(QStringLiteral("Cid"));
    // These three albums have 2 + 8 + 8 = 18 tracks, the numbers groupsBreakKeepAndRepeat expects
    // in its totals: 2 in Jazz, 16 in Rock, 18 in all.
    c.AddAlbum(amy, QStringLiteral("Blue Train"), { QStringLiteral("So What"), QStringLiteral("Naima") });
    c.AddAlbum(bob, QStringLiteral("Loud"), Numbered(QStringLiteral("Loud "), 8));
    c.AddAlbum(cid, QStringLiteral("Quiet"), Numbered(QStringLiteral("Quiet "), 8));
    // Has to run before the albums below are added: they get no genre from it, so the condition
    // "Genre IS NOT NULL" picks out just the first three albums.
    c.Run(QStringLiteral(
        "UPDATE tblAlbums SET Genre = CASE WHEN Title = 'Blue Train' THEN 'Jazz' ELSE 'Rock' END"));
    // Seven tracks do not divide evenly over three columns, and the two of the next album leave a
    // column empty, which are the cases the column tests need.
    c.AddAlbum(amy, QStringLiteral("Seven"), Numbered(QStringLiteral("S"), 7));
    c.AddAlbum(amy, QStringLiteral("Two"), Numbered(QStringLiteral("T"), 2));
    c.AddAlbum(amy, QStringLiteral("Gaps"), Numbered(QStringLiteral("G"), 6));
    // Leaves G2, G3, G5 and G6 with a title. The rows of G1 and G4 print nothing, and the column
    // tests check that they take up no cell either.
    c.Run(QStringLiteral("UPDATE tblTracks SET Title = NULL WHERE Title IN ('G1', 'G4')"));
    const int longAlbum = c.AddAlbum(amy, QStringLiteral("Long"));
    // One statement makes all 300 tracks. The titles are padded to three digits, L001 to L300, so
    // the tests can read a track's number back from its printed title.
    c.Run(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title) "
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                         "SELECT ?, i, printf('L%03d', i) FROM n"),
        { longAlbum });
}

// Runs the whole path: prepare, lay out, write. A failure is recorded with qFail, which does not
// leave the calling test, so the caller goes on with whatever path it gets and its own checks may
// fail as well.
QString tst_ReportLayout::Pdf(const QString& name, const QString& sql, const PaperSetup& paper, int* pages)
{
    PreparedReport prepared;
    if (auto error
        = PrepareReport(gDB, name, { sql, {} }, QStringLiteral("Title"), gPicturesPath, prepared)) {
        // Nothing can be laid out without a prepared report, so this failure returns at once with
        // an empty path; the two below are recorded and the path is still returned.
        QTest::qFail(qPrintable(error->description), __FILE__, __LINE__);
        return {};
    }
    ReportPages laid;
    if (auto error = LayoutReport(prepared, paper, laid))
        QTest::qFail(qPrintable(error->description), __FILE__, __LINE__);
    const QString path = mDir.filePath(name + QStringLiteral(".pdf"));
    if (auto error = WriteReportPdf(laid, paper, QStringLiteral("Title of %1").arg(name), path))
        QTest::qFail(qPrintable(error->description), __FILE__, __LINE__);
    // Callers that do not care about the number of pages leave the pointer null.
    if (pages)
        *pages = int(laid.size());
    return path;
}

// Writes the definition to a file, since reports are read from the definition path, and prepares
// from there. The XML passed in must name its report "Own", the name asked for below. A failure is
// printed as a warning and returned as false, for the caller's QVERIFY.
bool tst_ReportLayout::PrepareOwn(
    const QString& reportXml, const QString& sql, PreparedReport& prepared, bool search)
{
    const QString path = mDir.filePath(QStringLiteral("own.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(
        (QStringLiteral("<reports version=\"1\">") + reportXml + QStringLiteral("</reports>")).toUtf8());
    // Closed before it is read: until then part of the XML may still sit in the file's buffer.
    file.close();
    SetReportDefinitionPath(path);
    const std::optional<Error> error = PrepareReport(
        gDB, QStringLiteral("Own"), { sql, {}, search }, QStringLiteral("T"), QString(), prepared);
    // Put back before the error is looked at, so that a definition that fails to prepare does not
    // leave the following tests reading own.xml.
    SetReportDefinitionPath(test::FixturePath(QStringLiteral("ReportLayouts.xml")));
    if (error)
        qWarning() << error->description;
    return !error;
}

QStringList tst_ReportLayout::PageLines(const QString& pdf, int page)
{
    // First and last page are the same, so one page is asked for. If none comes back, value(0)
    // gives an empty string and the caller's comparison fails instead of an index running out of
    // range.
    return test::TextLines(test::PdfPages(pdf, page, page).value(0));
}

void tst_ReportLayout::groupsBreakKeepAndRepeat()
{
    // 6 by 4 inches: eighteen bands of 250 twips between header and footer.
    const PaperSetup small { QPageSize(QSizeF(6, 4), QPageSize::Inch), QPageLayout::Portrait };
    int pages = 0;
    // On page 2 the Rock heading and Bob's group, which is as long as Cid's eleven lines, take 12
    // of the 18 bands. Six are left, too few for Cid's group, so it starts page 3 under a repeated
    // heading.
    const QString pdf = Pdf(QStringLiteral("Groups"),
        kTracks + QStringLiteral(" WHERE tblAlbums.Genre IS NOT NULL"), small, &pages);
    QCOMPARE(pages, 3);
    QCOMPARE(test::PdfPageCount(pdf), 3);
    QCOMPARE(test::PdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Title of Groups"));

    QVERIFY(InOrder(PageLines(pdf, 1),
        { "Title", "Genre: Jazz", "Artist Amy", "Album Blue Train", "1: So What", "2: Naima",
            "Tracks in Jazz: 2", "Page 1 of 3" }));
    // Each genre starts a page; Cid's eleven lines do not fit under Bob's and move whole.
    const QStringList second = PageLines(pdf, 2);
    QVERIFY(InOrder(second,
        { "Title", "Genre: Rock", "Artist Bob", "Album Loud", "1: Loud 1", "8: Loud 8", "Page 2 of 3" }));
    // InOrder passes over lines it was not asked for, so it would not notice the start of Cid's
    // group at the foot of this page. Searching the joined page does.
    QVERIFY(!second.join(QLatin1Char('\n')).contains(QLatin1String("Cid")));
    QVERIFY(InOrder(PageLines(pdf, 3),
        { "Title", "Genre: Rock", "Artist Cid", "Album Quiet", "1: Quiet 1", "8: Quiet 8",
            "Tracks in Rock: 16", "All tracks: 18", "Page 3 of 3" }));
}

void tst_ReportLayout::headerRepeatsOncePerPage()
{
    // Twenty bands a page: Jazz takes nineteen, so Rock's header would be
    // the last band of the first page; it goes over with its first track.
    const PaperSetup small { QPageSize(QSizeF(6, 4), QPageSize::Inch), QPageLayout::Portrait };
    int pages = 0;
    // 18 Jazz rows and 25 Rock rows. Page 1 holds the Jazz heading and tracks 1 to 18, with its
    // twentieth band left blank; page 2 the Rock heading and 19 to 37, twenty bands; page 3 the
    // heading again and 38 to 43.
    const QString pdf = Pdf(QStringLiteral("Repeated Header"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 43) "
                       "SELECT CASE WHEN i <= 18 THEN 'Jazz' ELSE 'Rock' END AS Genre, i AS TrackID, "
                       "'Track ' || i AS TrackTitle FROM n"),
        small, &pages);
    QCOMPARE(pages, 3);
    QCOMPARE(PageLines(pdf, 1).last(), QStringLiteral("Track 18"));
    const QStringList second = PageLines(pdf, 2);
    // Taking the first two lines together shows that the heading is printed once: had it come over
    // with the track and also been repeated for the new page, it would stand here twice.
    QCOMPARE(second.mid(0, 2), QStringList({ "Genre: Rock", "Track 19" }));
    QCOMPARE(second.last(), QStringLiteral("Track 37"));
    QCOMPARE(PageLines(pdf, 3).mid(0, 2), QStringList({ "Genre: Rock", "Track 38" }));
}

void tst_ReportLayout::columnsSideBySide_data()
{
    QTest::addColumn<QString>("name");
    // A list of quoted SQL texts, put as it stands between the brackets of an IN condition.
    QTest::addColumn<QString>("albums");
    QTest::addColumn<QStringList>("lines");
    // Balanced columns: seven tracks over three columns need three rows, since 7 / 3 is rounded
    // up. The columns hold S1 to S3, S4 to S6 and S7, and read across they give the lines expected
    // here. Two tracks need only one row.
    QTest::newRow("down") << "Columns Down"
                          << "'Seven', 'Two'"
                          << QStringList { "Album Seven", "S1 S4 S7", "S2 S5", "S3 S6", "Album Two",
                                 "T1 T2" };
    // Without balancing, the first column is used down to the end of the page before the second
    // begins. Seven tracks do not reach that far, so each stands on a line of its own.
    QTest::newRow("down, unbalanced")
        << "Columns Filled"
        << "'Seven', 'Two'"
        << QStringList { "Album Seven", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "Album Two", "T1", "T2" };
    // Filled row by row, so only the last row of a group can be short, and the next album starts
    // on a new line below it.
    QTest::newRow("across") << "Columns Across"
                            << "'Seven', 'Two'"
                            << QStringList { "Album Seven", "S1 S2 S3", "S4 S5 S6", "S7", "Album Two",
                                   "T1 T2" };
    // Four tracks are left once the hidden ones are dropped, which makes two rows: G2 and G3 in
    // the first column, G5 and G6 in the second. Counting the hidden rows would give other
    // columns.
    QTest::newRow("down, hidden rows left out") << "Columns Down"
                                                << "'Gaps'" << QStringList { "Album Gaps", "G2 G5", "G3 G6" };
    QTest::newRow("across, hidden rows left out")
        << "Columns Across"
        << "'Gaps'" << QStringList { "Album Gaps", "G2 G3 G5", "G6" };
    // Blue Train and Loud fill the first column; Quiet would not fit under
    // them, so it heads the second.
    QTest::newRow("whole groups") << "Album Blocks"
                                  << "'Blue Train', 'Loud', 'Quiet', 'Seven'"
                                  << QStringList { "Album Blue Train Album Quiet", "So What Quiet 1",
                                         "Naima Quiet 2" };
}

void tst_ReportLayout::columnsSideBySide()
{
    QFETCH(QString, name);
    QFETCH(QString, albums);
    QFETCH(QStringList, lines);
    const PaperSetup small { QPageSize(QSizeF(6, 4), QPageSize::Inch), QPageLayout::Portrait };
    const QString pdf
        = Pdf(name, kTracks + QStringLiteral(" WHERE tblAlbums.Title IN (%1)").arg(albums), small);
    // Only the first page is read; the albums chosen are small enough for what is expected to
    // stand there.
    QVERIFY(InOrder(PageLines(pdf, 1), lines));
}

void tst_ReportLayout::downColumnsFillThePageFirst()
{
    int pages = 0;
    const QString pdf = Pdf(QStringLiteral("Columns Down"),
        kTracks + QStringLiteral(" WHERE tblAlbums.Title = 'Long'"), {}, &pages);
    // Fixes the shape the sums below rely on: one full page, and a second one that takes all the
    // rest.
    QCOMPARE(pages, 2);
    // Row i of a full page holds tracks i, i + R and i + 2R, R its rows.
    const QStringList first = PageLines(pdf, 1);
    QCOMPARE(first.value(0), QStringLiteral("Album Long"));
    const QStringList cells = first.value(1).split(QLatin1Char(' '));
    QCOMPARE(cells.size(), 3);
    QCOMPARE(cells.at(0), QStringLiteral("L001"));
    // The number of rows depends on the font and paper, so it is read from the page: the second
    // column starts with track R + 1. If its first cell reads L058, a column holds 57 rows.
    const int rows = cells.at(1).mid(1).toInt() - 1;
    // Also catches a cell that is not a track: toInt would give 0 for it and rows would be -1.
    QVERIFY(rows > 20);
    QCOMPARE(cells.at(2).mid(1).toInt(), 2 * rows + 1);
    QCOMPARE(first.value(rows),
        QStringLiteral("L%1 L%2 L%3")
            .arg(rows, 3, 10, QLatin1Char('0'))
            .arg(2 * rows, 3, 10, QLatin1Char('0'))
            .arg(3 * rows, 3, 10, QLatin1Char('0')));
    QCOMPARE(first.value(rows + 1), QStringLiteral("Page 1 of 2"));
    // The rest is balanced on the second page.
    const int rest = 300 - 3 * rows;
    // Rounds up, as balancing does. With 57 rows on the first page, 300 - 171 = 129 tracks are
    // left, 43 to a column, and the second page starts with L172 L215 L258.
    const int balanced = (rest + 2) / 3;
    const QStringList second = PageLines(pdf, 2);
    QCOMPARE(second.value(0),
        QStringLiteral("L%1 L%2 L%3")
            .arg(3 * rows + 1, 3, 10, QLatin1Char('0'))
            .arg(3 * rows + 1 + balanced, 3, 10, QLatin1Char('0'))
            .arg(3 * rows + 1 + 2 * balanced, 3, 10, QLatin1Char('0')));
}

void tst_ReportLayout::unbalancedColumnsFillToThePageEnd()
{
    int pages = 0;
    const QString pdf = Pdf(QStringLiteral("Columns Filled"),
        kTracks + QStringLiteral(" WHERE tblAlbums.Title = 'Long'"), {}, &pages);
    QCOMPARE(pages, 2);
    const QStringList firstRow = PageLines(pdf, 1).value(1).split(QLatin1Char(' '));
    QCOMPARE(firstRow.size(), 3);
    // As in the balanced test, the second column's first track gives the length of the first
    // column on page 1.
    const int pageRows = firstRow.at(1).mid(1).toInt() - 1;
    const QStringList last = PageLines(pdf, 2);
    const auto track = [](int i) { return QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')); };
    // The second page (no album header) holds a row more; its first column
    // runs to the page's end and the second takes the rest.
    const int done = 3 * pageRows;
    // Counts every line of the page as a row of tracks, so it holds only while this report prints
    // neither heading nor footer on its second page.
    const int rows = last.size();
    // The sums below need the rest to be longer than one column, so that some of it spills into
    // the second.
    QVERIFY(rows > pageRows && 300 - done > rows);
    QCOMPARE(last.value(0), track(done + 1) + QLatin1Char(' ') + track(done + rows + 1));
    QCOMPARE(last.value(300 - done - rows - 1), track(300 - rows) + QStringLiteral(" L300"));
    QCOMPARE(last.value(300 - done - rows), track(301 - rows));
}

void tst_ReportLayout::formatsBlanksAndPictures()
{
    test::TestCollection& c = *mCollection;
    const int low = c.AddArtist(QStringLiteral("Low"));
    // The last argument is the album's picture key; its picture file is the key with F.jpg added,
    // written further down.
    c.AddAlbum(
        low, QStringLiteral("Short"), { QStringLiteral("a"), QStringLiteral("b") }, QStringLiteral("pic1"));
    c.AddAlbum(low, QStringLiteral("A very long album title that will never fit in its column at all"), {},
        QStringLiteral("nofile"));
    c.AddAlbum(low, QStringLiteral("Third"), {}, QStringLiteral("../Outside"));
    // Thirteen different words, so that a word lost or doubled where a line wraps shows up when
    // the lines are joined again.
    const QString notes
        = QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen");
    c.Run(QStringLiteral("UPDATE tblAlbums SET Price = 12.5, Quantity = 2, Trade = -1, Jukebox_Slot = '007', "
                         "Lent_to = 'Ann', Notes = ? WHERE Title = 'Short'"),
        { notes });
    c.Run(QStringLiteral(
        "UPDATE tblAlbums SET Price = 1000, Quantity = 1, Jukebox_Slot = '' WHERE Title LIKE 'A very%'"));
    QImage cover(40, 40, QImage::Format_RGB32);
    cover.fill(Qt::darkBlue);
    QVERIFY(cover.save(QDir(gPicturesPath).filePath(QStringLiteral("pic1F.jpg"))));
    // Where the unsafe key would reach, were it used.
    QVERIFY(cover.save(QDir(c.Folder()).filePath(QStringLiteral("OutsideF.jpg"))));

    // A report of this name is given the pictures folder.
    const QString pdf = Pdf(QStringLiteral("Album List (2 columns)"),
        QStringLiteral(
            "SELECT AlbumID, Title, Price, Quantity, DateAdded, Trade, NumTracks, Jukebox_Slot, Lent_to, "
            "Notes, TitleUId, Artist AS ArtistName FROM tblAlbums WHERE ArtistID = ")
            + QString::number(low));
    // Only the cover of "Short" is drawn. The second album's key has no file, and the third's must
    // not be drawn although its file exists, which is why that file is written above.
    QCOMPARE(test::PdfImageCount(pdf), 1);
    const QStringList lines = PageLines(pdf, 1);
    // The fields of one band come out as one line. Trade = -1 prints as Yes, the album below
    // without it prints No, and the track count 2 is padded to two places.
    QCOMPARE(lines.value(1), QStringLiteral("Short $12.50 1/2/2026 1/2/2026 3:04:05 AM Yes [ 2] Slot 007"));
    QCOMPARE(lines.value(2), QStringLiteral("Lent to Ann"));
    // The notes wrap onto lines of their own, every word kept.
    QStringList wrapped;
    for (int i = 3; i < lines.size() && !lines.at(i).startsWith(QLatin1String("Low")); ++i)
        wrapped.append(lines.at(i));
    QVERIFY(wrapped.size() >= 2);
    QCOMPARE(wrapped.join(QLatin1Char(' ')), notes);
    const QString text = lines.join(QLatin1Char('\n'));
    // The multiline option lets ^ and $ match at each line of the joined page, so the name and its
    // dots must make up a whole line.
    QVERIFY(text.contains(
        QRegularExpression(QStringLiteral("^Low \\.{20,}$"), QRegularExpression::MultilineOption)));
    // Cut at its box, no slot, no lending line.
    const QString longLine = lines.filter(QStringLiteral("A very long")).value(0);
    QVERIFY(longLine.startsWith(QLatin1String("A very long album")));
    QVERIFY(!longLine.contains(QLatin1String("at all")));
    QVERIFY(longLine.contains(QLatin1String("$1,000.00")));
    QVERIFY(longLine.contains(QLatin1String(" No ")));
    QVERIFY(!longLine.contains(QLatin1String("Slot")));
    // Only "Short" is lent to someone; for the other two albums the line must be left out
    // altogether, not printed without a name.
    QCOMPARE(text.count(QLatin1String("Lent to")), 1);
    // 12.50 x 2 + 1,000.00 x 1 = 1,025.00. "Third" was given no price and adds nothing to the sum,
    // but it still counts as an album.
    QVERIFY(lines.contains(QStringLiteral("Total: $1,025.00 in 3 albums")));
}

void tst_ReportLayout::sortsTextNumbersAndNull()
{
    // SQLite names the columns of VALUES column1 and column2, hence the renaming. The rows are
    // given out of order so that the sorting has to come from the report.
    const QString pdf = Pdf(QStringLiteral("Sorting"),
        QStringLiteral(
            "SELECT column1 AS ArtistName, column2 AS Price FROM (VALUES ('Zoë', 1), ('The Beatles', 2), "
            "('eagle', 3), ('Émile', 4), (NULL, 5), ('apple', 6), ('Banana', 7), ('eagle', 9), ('Eagle', "
            "10))"));
    // The null name comes first and prints as nothing. "The Beatles" sorts under B, letter case is
    // ignored, so the three eagles form one group, and É sorts as E. Within a group prices go down
    // as numbers: 10, 9, 3. Compared as texts, 10 would come last.
    QCOMPARE(PageLines(pdf, 1),
        QStringList({ "[] 5", "n=1", "[apple] 6", "n=1", "[Banana] 7", "n=1", "[The Beatles] 2", "n=1",
            "[Eagle] 10", "[eagle] 9", "[eagle] 3", "n=3", "[Émile] 4", "n=1", "[Zoë] 1", "n=1" }));
}

void tst_ReportLayout::slicesAndRepeatsLayOutAlike()
{
    const PaperSetup small { QPageSize(QSizeF(6, 4), QPageSize::Inch), QPageLayout::Portrait };
    for (const QString& name : { QStringLiteral("Groups"), QStringLiteral("Columns Down"),
             QStringLiteral("Album Blocks"), QStringLiteral("Repeated Header") }) {
        PreparedReport prepared;
        // Here and elsewhere a returned error means failure and an empty optional success, hence
        // the negation.
        QVERIFY(!PrepareReport(gDB, name, { kTracks, {} }, QStringLiteral("T"), QString(), prepared));
        ReportPages whole;
        QVERIFY(!LayoutReport(prepared, small, whole));
        // Pages laid out to be painted draw the same, the marks of their bands packed.
        ReportLayouter layouter(prepared, small, ReportPagesFor::Painting);
        // Steps of 1 interrupt the layout as often as can be, so anything it failed to carry over
        // from one step to the next would make the pages differ from those laid out in one go.
        while (layouter.Step(1)) { }
        QVERIFY(!layouter.WasCancelled());
        QCOMPARE(Dump(layouter.Pages()), Dump(whole));
        // With a single page neither page breaks nor repeated headings would be compared.
        QVERIFY(whole.size() > 1);
        // The pages laid out in one go keep their marks unpacked and the painted ones do not, so
        // the last comparison really sets one form against the other.
        QVERIFY(!whole.first()->bands.isEmpty());
        for (const auto& page : layouter.Pages())
            QVERIFY(page->bands.isEmpty());
        QCOMPARE(DumpMarks(layouter.Pages()), DumpMarks(whole));
    }
}

void tst_ReportLayout::packedMarksKeepEveryField()
{
    // What the layout seldom makes: places at the pages' edges, groups that
    // go back, levels on other bands than a group's, a shape seen at
    // another level, a band under the one before but to its side.
    using Kind = ReportBandMark::Kind;
    // Leaves firstOp alone; it depends on the marks before it on the page and is set in the loop
    // below.
    const auto mark = [](Kind kind, int level, bool repeated, int topGroup, double x, double y, double w,
                          double h, int opCount) {
        ReportBandMark m;
        m.kind = kind;
        m.level = quint8(level);
        m.repeated = repeated;
        m.topGroup = topGroup;
        m.x = x;
        m.y = y;
        m.w = w;
        m.h = h;
        m.opCount = opCount;
        return m;
    };
    const QVector<ReportBandMark> marks {
        mark(Kind::PageHeader, 0, false, -1, 720, 0, 10000, 400, 3),
        mark(Kind::GroupHeader, 0, true, 7, 720, 400, 10000, 250, 1),
        mark(Kind::GroupHeader, 2, true, 7, 720, 650, 10000, 250, 1),
        mark(Kind::GroupHeader, 2, false, 8, 720, 900, 10000, 250, 1),
        mark(Kind::Detail, 3, false, 8, 720, 1150, 10000, 250, 0),
        mark(Kind::Detail, 3, false, 8, 5720, 1400, 10000, 250, 0),
        mark(Kind::Detail, 0, false, 3, 720, 1650, 65535, 65535, 100000),
        mark(Kind::Detail, 0, false, 3, 720, 65535, 65535, 65535, 100000),
        mark(Kind::GroupFooter, 255, false, 1000000, 0, 65535, 0, 0, 2),
        mark(Kind::ReportFooter, 0, false, -1, 0, 0, 0, 0, 1),
        mark(Kind::PageFooter, 0, false, -1, 720, 14000, 10000, 300, 2),
    };
    // Two pages of them, the second in reverse, and more shapes than fit in
    // a mark's first byte.
    auto packed = std::make_shared<ReportBandMarks>();
    // Both pages put their marks into the one packed store. Each calls StartPage, adds its marks
    // and keeps what FinishPage returns as its place there, while the page in the second list
    // keeps the same marks unpacked.
    ReportPages kept;
    ReportPages whole;
    for (int p = 0; p < 2; ++p) {
        auto page = std::make_shared<ReportPage>();
        auto expected = std::make_shared<ReportPage>();
        page->packedBands = packed;
        packed->StartPage();
        int nextOp = 0;
        for (int i = 0; i < 40; ++i) {
            // The first page takes the eleven marks from the front and over again, the second from
            // the back: its mark 0 is the page footer and its mark 10 the page header. The order
            // of kinds and the jumps between places therefore differ.
            ReportBandMark m = marks.at(p == 0 ? i % marks.size() : marks.size() - 1 - i % marks.size());
            // Integer division: marks 0 to 10 keep their height, 11 to 21 get 1 more, 22 to 32 get
            // 2 more and the rest 3. Each round over the list thus brings new shapes instead of
            // repeating known ones.
            m.h = double(m.h) + i / marks.size();
            // The ops of a page's marks follow one another, so a mark starts where the counts
            // before it add up to: with 3, 1 and 1 ops the first three start at 0, 3 and 4.
            m.firstOp = nextOp;
            nextOp += m.opCount;
            packed->Add(m);
            expected->bands.append(m);
        }
        page->packedPlace = packed->FinishPage();
        kept.append(page);
        whole.append(expected);
    }
    QVERIFY(kept.first()->bands.isEmpty());
    QCOMPARE(DumpMarks(kept), DumpMarks(whole));
}

void tst_ReportLayout::cancelKeepsThePagesSoFar()
{
    // 300 tracks three to a line, about twenty lines a page.
    PreparedReport prepared;
    QVERIFY(!PrepareReport(gDB, QStringLiteral("Columns Across"),
        { kTracks + QStringLiteral(" WHERE tblAlbums.Title = 'Long'"), {} }, QStringLiteral("T"), QString(),
        prepared));
    const PaperSetup small { QPageSize(QSizeF(6, 4), QPageSize::Inch), QPageLayout::Portrait };
    ReportLayouter layouter(prepared, small);
    QVERIFY(layouter.IsBusy());
    QVERIFY(layouter.Step(1)); // sorts
    // One track a step: 33 full lines, L001 to L099, and L100 alone on a line not yet finished. At
    // about twenty lines a page, the 33 lines reach into the second page.
    for (int i = 0; i < 100; ++i)
        QVERIFY(layouter.Step(1));
    layouter.Cancel();
    QVERIFY(!layouter.IsBusy());
    QVERIFY(layouter.WasCancelled());
    // After Cancel a further step does nothing and reports no work left. Cancelling is not an
    // error, so there is no failure either.
    QVERIFY(!layouter.Step());
    QVERIFY(!layouter.Failure());
    // The first full page and the one under way, up to the last full line.
    QCOMPARE(layouter.Pages().size(), 2);
    const QString dump = Dump(layouter.Pages());
    QVERIFY(dump.contains(QLatin1String("L099")));
    QVERIFY(!dump.contains(QLatin1String("L100")));

    ReportPages whole;
    QVERIFY(!LayoutReport(prepared, small, whole));
    // Shows that the two pages above were a layout cut short, not the whole report.
    QVERIFY(whole.size() > 2);
}

void tst_ReportLayout::pageOneBeforeTheSourceIsReadThrough()
{
    // Row 500 fails as it is read: the first pages are laid out before it,
    // and the failure still ends the layout.
    PreparedReport prepared;
    // json() raises its error only when row 500 itself is worked out, so SQLite hands over the 499
    // rows before it without complaint.
    QVERIFY(PrepareOwn(QStringLiteral("<report name=\"Own\"><field name=\"TitleLbl\"/>"
                                      "<detail><band><text value=\"{Name}\"/></band></detail></report>"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                       "SELECT CASE WHEN i = 500 THEN json('not json') ELSE printf('R%03d', i) END AS Name "
                       "FROM n"),
        prepared));
    const PaperSetup small { QPageSize(QSizeF(6, 4), QPageSize::Inch), QPageLayout::Portrait };
    ReportLayouter layouter(prepared, small);
    // 60 rows are about three pages and well short of row 500, so a page must be there by now; had
    // the source been read to its end first, the layout would have failed instead.
    for (int i = 0; i < 60; ++i)
        QVERIFY(layouter.Step(1));
    QVERIFY(!layouter.Pages().isEmpty());
    QVERIFY(Dump(layouter.Pages()).contains(QLatin1String("R001")));
    // Runs to the end. Step returns false both when the report is done and when it has failed, so
    // Failure has to be asked afterwards.
    while (layouter.Step()) { }
    QVERIFY(layouter.Failure());
    QVERIFY2(layouter.Failure()->description.contains(QLatin1String("JSON"), Qt::CaseInsensitive),
        qPrintable(layouter.Failure()->description));
}

void tst_ReportLayout::disorderedSourceStillPrintsSorted_data()
{
    // In these lists "E 001" stands for the whole run of 120 numbered keys. A list without it has
    // its keys after the run. The order given is ascending also for the descending rows, and the
    // test turns it round.
    QTest::addColumn<QStringList>("after"); // keys besides "E 001" to "E 120", in the layout's order
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("search"); // the source's rows are a search's, read in one statement
    QTest::addColumn<bool>("laidOutAgain");
    // The database orders texts by their bytes: "Éa" after "F", "_z" and "@b"
    // after the digits. Such keys are read apart after page 1 and merged in;
    // when one belongs among rows already laid out, the layout starts again.
    // A search's come first from its one statement and are merged in from
    // the start.
    const QStringList accents { "E 001", "Éa", "F" };
    const QStringList marks { "_z", "@b", "E 001", "Éa", "F" };
    const QStringList descending { "_z", "@b", "E 001" };
    QTest::newRow("accents after page 1") << accents << false << false << false;
    QTest::newRow("marks before page 1") << marks << false << false << true;
    QTest::newRow("descending") << descending << true << false << false;
    QTest::newRow("search, accents") << accents << false << true << false;
    QTest::newRow("search, marks first") << marks << false << true << false;
    QTest::newRow("search, descending") << descending << true << true << false;
    // "&" and "," come before the digits in both orders, but not in the same
    // order: the layout meets "E,a" only after several pages, and lays the
    // report out again from sorted rows.
    QTest::newRow("marks among themselves") << QStringList { "E,a", "E&a", "F" } << false << false << true;
    QTest::newRow("search, marks among themselves")
        << QStringList { "E,a", "E&a", "F" } << false << true << true;
}

void tst_ReportLayout::disorderedSourceStillPrintsSorted()
{
    QFETCH(QStringList, after);
    QFETCH(bool, descending);
    QFETCH(bool, search);
    QFETCH(bool, laidOutAgain);
    QString sql
        = QStringLiteral("SELECT * FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 120) SELECT printf('E %03d', i) AS Name FROM n)");
    for (const QString& key : after)
        if (key != QLatin1String("E 001"))
            sql += QStringLiteral(" UNION ALL SELECT '%1'").arg(key);
    PreparedReport prepared;
    QVERIFY(PrepareOwn(QStringLiteral("<report name=\"Own\"><field name=\"TitleLbl\"/><sort by=\"Name\"%1/>"
                                      "<detail><band><text value=\"{Name}\"/></band></detail></report>")
                           .arg(descending ? QStringLiteral(" order=\"descending\"") : QString()),
        sql, prepared, search));
    // A search is read in one statement; other sources have a second one for the keys that the
    // database orders differently.
    QCOMPARE(prepared.stream->Statements().size(), search ? 1 : 2);
    const PaperSetup small { QPageSize(QSizeF(6, 4), QPageSize::Inch), QPageLayout::Portrait };
    ReportLayouter layouter(prepared, small);
    prepared = PreparedReport(); // the layouter lays out again from its own copy
    qsizetype most = 0;
    bool again = false;
    while (layouter.Step(1)) {
        // Pages are only added while a layout goes on, so fewer pages than the most seen so far
        // means that it was started again.
        again = again || layouter.Pages().size() < most;
        most = std::max(most, layouter.Pages().size());
    }
    QVERIFY(!layouter.Failure());
    // With only a page or two, a new start could hardly be told apart from an ordinary run.
    QVERIFY(most > 2);
    QCOMPARE(again, laidOutAgain);
    // The detail text is all this report prints, so the ops, taken page by page, are the keys in
    // printed order. Comparing the full list catches rows lost or printed twice as well as rows
    // out of order.
    QStringList texts;
    for (const auto& page : layouter.Pages())
        for (const ReportOp& op : page->ops)
            texts.append(page->Text(op));
    QStringList numbered;
    for (int i = 1; i <= 120; ++i)
        numbered.append(QStringLiteral("E %1").arg(i, 3, 10, QLatin1Char('0')));
    QStringList expected;
    for (const QString& key : after)
        if (key == QLatin1String("E 001"))
            expected += numbered;
        else
            expected.append(key);
    // For the keys "E,a", "E&a" and "F" this gives E 001 to E 120 followed by those three.
    if (!after.contains(QLatin1String("E 001")))
        expected = numbered + expected;
    if (descending)
        std::reverse(expected.begin(), expected.end());
    QCOMPARE(texts, expected);
}

void tst_ReportLayout::pagesShareTheirTexts()
{
    // An op is a few numbers; its text lives once in the report's texts, so
    // the group heading repeated on every page is held once for all of them.
    static_assert(sizeof(ReportOp) <= 32 && sizeof(ReportBandMark) <= 32);
    const PaperSetup small { QPageSize(QSizeF(6, 4), QPageSize::Inch), QPageLayout::Portrait };
    PreparedReport prepared;
    QVERIFY(!PrepareReport(
        gDB, QStringLiteral("Repeated Header"), { kTracks, {} }, QStringLiteral("T"), QString(), prepared));
    ReportPages pages;
    QVERIFY(!LayoutReport(prepared, small, pages));
    // Keyed by the printed heading. A heading stored anew for each page would collect several
    // places here.
    QHash<QString, QSet<quint32>> places; // each heading's places in the texts
    int shown = 0;
    for (const auto& page : pages) {
        // Places are only comparable between pages that read from the same texts.
        QCOMPARE(page->texts, pages.first()->texts);
        for (const ReportOp& op : page->ops)
            if (page->Text(op).startsWith(QLatin1String("Genre:"))) {
                places[page->Text(op)].insert(op.text);
                ++shown;
            }
    }
    // Makes sure that headings really are repeated; if each were shown once, the check below would
    // pass without testing anything.
    QVERIFY(shown > places.size() + 2);
    for (const QSet<quint32>& at : std::as_const(places))
        QCOMPARE(at.size(), 1);

    // Texts far apart, long ones, ones beyond Latin-1 and ones that run past
    // a block all read back whole.
    ReportTexts texts;
    std::vector<std::pair<quint32, QString>> added;
    // Lengths run from 1 to 900 characters before the accent and number are added, about 2.6
    // million characters in all. That is more than one block of 2 MiB even at one byte each, and
    // every third text is made of letters past Latin-1.
    for (int i = 0; i < 6000; ++i) {
        const QChar letter = i % 3 == 0 ? QChar(0x0100 + i % 200) : QChar(u'a' + i % 26);
        const QString text = QString(i % 900 + 1, letter) + QStringLiteral("\u00e9") + QString::number(i);
        // All texts are added before any is read back, so a later one that wrote over an earlier
        // one would be noticed.
        added.emplace_back(texts.Add(text), text);
    }
    // A text is kept up to 65,535 characters and cut there. The limit counts characters, not
    // bytes, so it is the same for the text beyond Latin-1.
    const quint32 cut = texts.Add(QString(70000, QLatin1Char('x')));
    const quint32 wideCut = texts.Add(QString(70000, QChar(0x263A)));
    for (const auto& [at, text] : added)
        QCOMPARE(texts.Text(at), text);
    QCOMPARE(texts.Text(cut), QString(65535, QLatin1Char('x')));
    QCOMPARE(texts.Text(wideCut), QString(65535, QChar(0x263A)));
}

void tst_ReportLayout::plainTextsFitAndKeepAsAnyOther()
{
    // The one pass over a plain text cuts it where FitLength does, to the
    // same width, and finds it among the texts kept as Add does; it leaves
    // alone a text it cannot measure that way.
    const std::shared_ptr<const ReportFonts> fonts = MakeReportFonts({ { QStringLiteral("Arial"), 9, false, false } });
    ReportTextMeasure measure(*fonts);
    ReportTexts texts;
    struct Case {
        QString text;
        double width;
        bool plain;
    };
    // The flag says whether the quick pass may handle the text. It must refuse when cutting
    // character by character could go wrong, as with a combining accent, even if that stands
    // beyond the place of the cut.
    const QList<Case> cases {
        { QStringLiteral("Abbey Road"), 5000, true },
        { QStringLiteral("Abbey Road"), 400, true }, // cut
        { QStringLiteral("Caf\u00e9 \u0150rs\u00f6k"), 5000, true }, // past Latin-1, below U+0300
        { QStringLiteral("Abbey Road"), 0, true }, // nothing fits
        { QString(), 5000, true },
        { QStringLiteral("Tab\there"), 5000, false }, // prints a blank
        { QStringLiteral("Abbey Road e\u0301"), 400, false }, // shaped past the cut
        { QStringLiteral("\u4e2d\u6587"), 5000, false },
    };
    for (const Case& c : cases) {
        double width = 0;
        const qsizetype fit = measure.FitLength(0, c.text, c.width, width);
        // Values that no measurement gives, so a refusing call that still wrote a result would
        // show.
        qsizetype plainFit = -1;
        double plainWidth = -1;
        ReportTextKey key;
        QCOMPARE(measure.FitPlainLength(0, c.text, c.width, plainFit, plainWidth, key), c.plain);
        if (!c.plain) {
            QCOMPARE(plainFit, -1);
            continue;
        }
        QCOMPARE(plainFit, fit);
        QCOMPARE(plainWidth, width);
        // The key describes the text as cut, not the whole one, so it may only be handed to Add
        // together with the same first characters.
        const QStringView kept = QStringView(c.text).left(fit);
        const quint32 at = texts.Add(kept, key);
        QCOMPARE(texts.Text(at), kept.toString());
        // Added again without the key, the text must be found at the same place: the quick pass
        // has to work out the same key as Add does by itself.
        QCOMPARE(texts.Add(kept), at);
    }
}

void tst_ReportLayout::textsPastWhatAReportHolds()
{
    // Two blocks of 2 MiB hold 68 texts of 60,000 characters, 34 each; no
    // place names a third block.
    ReportTexts::SetBlockLimit(2);
    // The limit is static and holds for all ReportTexts, so it is put back by a guard: a failing
    // check returns from the middle of the test, and later tests must not run with two blocks.
    const auto restore = qScopeGuard([] { ReportTexts::SetBlockLimit(0); });
    ReportTexts texts;
    QStringList kept;
    QList<quint32> places;
    // A block has 2,097,152 bytes and these texts take one byte a character: 34 of them need about
    // 2,040,000, and a 35th would not fit. The number in front makes each text different, so none
    // is shared with another.
    for (int i = 0; i < 68; ++i) {
        kept.append(QString::number(i) + QString(60000, QChar(u'a' + i % 26)));
        places.append(texts.Add(kept.last()));
    }
    QVERIFY(!texts.Full());
    const quint32 refused = texts.Add(QString(60000, QLatin1Char('z')));
    QVERIFY(texts.Full());
    QCOMPARE(texts.Text(refused), kept.first()); // a place that holds a text
    // The refused text must not have damaged those already kept.
    for (qsizetype i = 0; i < kept.size(); ++i)
        QCOMPARE(texts.Text(places.at(i)), kept.at(i));

    // A report whose texts fill them fails, and keeps no page.
    PreparedReport prepared;
    // Each row prints its number and 2,000 zeros, so no two texts are shared, and 3,000 rows come
    // to over 6 million characters against the 4,194,304 bytes of two blocks. The wide box and the
    // small size keep the texts from being cut short first.
    QVERIFY(PrepareOwn(
        QStringLiteral("<report name=\"Own\" margins=\"0\"><field name=\"TitleLbl\"/><detail>"
                       "<band><text w=\"60000\" size=\"1\" value=\"{t}\"/></band></detail></report>"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "SELECT printf('%d %.2000d', i, 0) AS t FROM n"),
        prepared));
    ReportPages pages;
    const std::optional<Error> error = LayoutReport(prepared, PaperSetup(), pages);
    QVERIFY(error);
    // The 4 MiB in the message are the two blocks set above, so the text follows the limit in
    // force.
    QCOMPARE(error->description,
        QStringLiteral("Report \"Own\" has more text than a report holds (4 MiB). Limit the report to fewer "
                       "albums."));
    QVERIFY(pages.isEmpty());
}

void tst_ReportLayout::unpreparedReportFails()
{
    ReportPages pages;
    // A PreparedReport that never went through PrepareReport must give an error with a number, not
    // a crash or an empty report taken for a success.
    const std::optional<Error> error = LayoutReport(PreparedReport(), PaperSetup(), pages);
    QVERIFY(error);
    QCOMPARE(error->number, ReportError::Layout);
    QVERIFY(pages.isEmpty());
}

void tst_ReportLayout::bandsTallerThanThePage_data()
{
    // On a 4-inch page (5,760 twips) a band of 8,000 cannot fit anywhere.
    QTest::addColumn<QString>("report");
    // The three column layouts share this definition and differ only in the attributes put in for
    // %1. The tall band is the album heading, so it comes up once for each of the three albums.
    const QString columns = QStringLiteral(
        "<report name=\"Own\"><field name=\"TitleLbl\"/><sort by=\"AlbumID\"/><sort by=\"TrackID\"/>"
        "<group by=\"AlbumID\"><header><band height=\"8000\"><text value=\"Album "
        "{Title}\"/></band></header></group>"
        "<detail columns=\"3\" %1><band><text value=\"{TrackTitle}\"/></band></detail></report>");
    QTest::newRow("columns down") << columns.arg(QStringLiteral("flow=\"down\""));
    QTest::newRow("columns down, unbalanced") << columns.arg(QStringLiteral("flow=\"down\" balance=\"0\""));
    QTest::newRow("columns across") << columns.arg(QStringLiteral("flow=\"across\""));
    QTest::newRow("repeated group header") << QStringLiteral(
        "<report name=\"Own\"><field name=\"TitleLbl\"/><sort by=\"AlbumID\"/><sort by=\"TrackID\"/>"
        "<group by=\"AlbumID\"><header repeat=\"1\"><band height=\"8000\">"
        "<text value=\"Album {Title}\"/></band></header></group>"
        "<detail><band><text value=\"{TrackTitle}\"/></band></detail></report>");
    // Here the header's height is not written down but comes from its text: a box 300 twips wide
    // breaks the titles over several lines, on each page anew.
    QTest::newRow("growing page header") << QStringLiteral(
        "<report name=\"Own\"><field name=\"TitleLbl\"/><sort by=\"AlbumID\"/><sort by=\"TrackID\"/>"
        "<pageHeader><band><text w=\"300\" canGrow=\"1\" value=\"{Title} {Title} {Title}\"/>"
        "</band></pageHeader>"
        "<detail><band><text value=\"{TrackTitle}\"/></band></detail></report>");
}

void tst_ReportLayout::bandsTallerThanThePage()
{
    QFETCH(QString, report);
    PreparedReport prepared;
    QVERIFY(PrepareOwn(
        report, kTracks + QStringLiteral(" WHERE tblAlbums.Title IN ('Seven', 'Two', 'Long')"), prepared));
    const PaperSetup small { QPageSize(QSizeF(6, 4), QPageSize::Inch), QPageLayout::Portrait };
    ReportLayouter layouter(prepared, small);
    int steps = 0;
    // There are only 309 tracks, so 5,000 steps are ample. The bound turns a layout that keeps
    // starting pages without placing a row into a failed check instead of a test that never ends.
    while (layouter.Step(1) && steps < 5000)
        ++steps;
    QVERIFY(!layouter.IsBusy());
    // Refusing such a report and laying it out are both accepted, but a refusal must be reported
    // as a layout error.
    if (const std::optional<Error> failure = layouter.Failure()) {
        QCOMPARE(failure->number, ReportError::Layout); // refused, with its reason
        return;
    }
    // Every track once, on a sound number of pages.
    const QString dump = Dump(layouter.Pages());
    // The first track of one album, the last of another and the last of the longest. The bar that
    // Dump puts after each text keeps S1 from matching a longer title.
    for (const QString& track : { QStringLiteral("S1|"), QStringLiteral("T2|"), QStringLiteral("L300|") })
        QCOMPARE(dump.count(track), 1);
    // About twenty rows a page: a band repeated on every page would leave room for one.
    QVERIFY2(layouter.Pages().size() <= 40, qPrintable(QString::number(layouter.Pages().size())));
    for (const auto& page : layouter.Pages())
        for (const ReportOp& op : page->ops)
            QVERIFY2(op.y >= 0 && op.y < 2 * page->height, qPrintable(page->Text(op)));
}

void tst_ReportLayout::pageNumbersClippedToTheirBox()
{
    PreparedReport prepared;
    // Both boxes are 700 twips wide, enough for "Page 1 " but not for "of 1". The second text
    // begins with {Pages}, which is known only when the last page is laid out, so it cannot be
    // measured in its final form before that.
    QVERIFY(PrepareOwn(QStringLiteral("<report name=\"Own\"><field name=\"TitleLbl\"/><detail><band><text "
                                      "value=\"{Title}\"/></band></detail>"
                                      "<pageFooter><band><text w=\"700\" value=\"Page {Page} of {Pages}\"/>"
                                      "<text x=\"3000\" w=\"700\" value=\"Page {Pages} of {Pages}\" "
                                      "align=\"right\"/></band></pageFooter></report>"),
        kTracks + QStringLiteral(" WHERE tblAlbums.Title = 'Two'"), prepared));
    ReportPages pages;
    QVERIFY(!LayoutReport(prepared, PaperSetup(), pages));
    const QString pdf = mDir.filePath(QStringLiteral("clipped.pdf"));
    QVERIFY(!WriteReportPdf(pages, PaperSetup(), QStringLiteral("T"), pdf));
    const QStringList lines = PageLines(pdf, 1);
    // The two boxes stand side by side and are read as one line. Blanks are squeezed here, so the
    // blank after the number shows only in the HTML below.
    QCOMPARE(lines.last(), QStringLiteral("Page 1 Page 1"));
    const QString html = mDir.filePath(QStringLiteral("clipped.htm"));
    QVERIFY(!WriteReportHtml(pages, QStringLiteral("T"), HtmlForm::FilePerPage, html));
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QCOMPARE(text.count(QLatin1String(">Page 1 </span>")), 2);
    QVERIFY(!text.contains(QLatin1String("of 1</span>")));
}

// A text that is one column's value is printed from where the rows hold
// it; it prints as the same value written out with others does.
void tst_ReportLayout::columnTextsPrintAsWrittenOnes_data()
{
    QTest::addColumn<QString>("value"); // SQL
    QTest::addColumn<QString>("expected"); // empty: cut at its box
    QTest::newRow("plain") << "'Blue'" << "Blue";
    // The tab and each of the two characters of the line end become one blank, so there is one
    // blank between a and b and two between b and c.
    QTest::newRow("line ends and tabs") << "'a' || char(9) || 'b' || char(13, 10) || 'c'" << "a b  c";
    QTest::newRow("accented") << "'Édith Ø'" << "Édith Ø";
    QTest::newRow("number") << "42" << "42";
    QTest::newRow("cut at its box") << "'" + QString(80, QLatin1Char('W')) + "'" << "";
}

void tst_ReportLayout::columnTextsPrintAsWrittenOnes()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    PreparedReport prepared;
    // The first text is a single column's value; the second joins two columns, so it has to be put
    // together. Both boxes are equally wide, so the two must also be cut at the same place.
    QVERIFY(PrepareOwn(QStringLiteral("<report name=\"Own\"><field name=\"TitleLbl\"/><detail><band>"
                                      "<text w=\"1500\" value=\"{t}\"/>"
                                      "<text y=\"300\" w=\"1500\" value=\"{t}{e}\"/></band></detail></report>"),
        QStringLiteral("SELECT %1 AS t, '' AS e").arg(value), prepared));
    ReportPages pages;
    QVERIFY(!LayoutReport(prepared, PaperSetup(), pages));
    QCOMPARE(pages.size(), 1);
    QStringList texts;
    for (const ReportOp& op : pages.front()->ops)
        texts.append(pages.front()->Text(op));
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0), texts.at(1));
    if (expected.isEmpty()) {
        // How many letters fit depends on the font, so only the bounds are checked: some were
        // kept, some were cut, and nothing but the original letters is there.
        QVERIFY(texts.at(0).size() > 1 && texts.at(0).size() < 80);
        QVERIFY(texts.at(0).count(QLatin1Char('W')) == texts.at(0).size());
    } else {
        QCOMPARE(texts.at(0), expected);
    }
}

void tst_ReportLayout::placesAPageCannotHold_data()
{
    // A page holds its places in whole twips up to 65,535 (45.5 inches).
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("paper"); // a QPageSize::PageSizeId
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("failure"); // empty: laid out
    // Items lie 720 twips in from the paper's edge where a report does not set its margins, so a
    // line drawn to 64,000 reaches 64,720.
    QTest::addColumn<double>("farthest"); // when laid out: the farthest place of any item
    const QString line = QStringLiteral(
        "<report name=\"Own\"><field name=\"TitleLbl\"/><detail><band><text w=\"2000\" value=\"{Name}\"/>"
        "<line x1=\"0\" y1=\"0\" x2=\"%1\" y2=\"0\"/></band></detail></report>");
    // %1 is the farthest place reached: 65,000 + 720 for the long line, 2 x 33,000 for the start
    // of the third column without margins, and 65,535 + 1,000 for the two bands of one row.
    const QString tooFar = QStringLiteral(
        "Report \"Own\" reaches %1 twips from the paper's top or left edge; a report page holds "
        "places up to 65535 twips (45.5 inches) from them. Its layout in the report definition file "
        "needs smaller lengths, margins or column widths.");
    const QString paper = QStringLiteral(
        "Report \"Own\" cannot be laid out on the paper A0 (%1 in): a report page can be at most 45.5 inches "
        "(115.6 cm) each way. Choose a smaller paper with File > Printer Setup.");
    QTest::newRow("A1, a line to 45 inches")
        << line.arg(64000) << int(QPageSize::A1) << false << QString() << 64720.0;
    QTest::newRow("A0") << line.arg(100) << int(QPageSize::A0) << false << paper.arg("33.1 x 46.8") << 0.0;
    QTest::newRow("A0 landscape") << line.arg(100) << int(QPageSize::A0) << true << paper.arg("46.8 x 33.1")
                                  << 0.0;
    QTest::newRow("a line past 45.5 inches")
        << line.arg(65000) << int(QPageSize::Letter) << false << tooFar.arg(65720) << 0.0;
    QTest::newRow("columns past 45.5 inches")
        << QStringLiteral("<report name=\"Own\" margins=\"0\"><field name=\"TitleLbl\"/>"
                          "<detail columns=\"3\" flow=\"across\" columnWidth=\"33000\">"
                          "<band><text w=\"2000\" value=\"{Name}\"/></band></detail></report>")
        << int(QPageSize::Letter) << false << tooFar.arg(66000) << 0.0;
    QTest::newRow("bands of a row past 45.5 inches")
        << QStringLiteral("<report name=\"Own\" margins=\"0\"><field name=\"TitleLbl\"/><detail>"
                          "<band height=\"65535\"><text value=\"{Name}\"/></band>"
                          "<band height=\"1000\"><text y=\"500\" value=\"{Name}\"/></band></detail></report>")
        << int(QPageSize::Letter) << false << tooFar.arg(66535) << 0.0; // the row's height
    // A band as tall as a page can be, below the top margin: it ends past
    // the limit, but what it draws lies within it.
    QTest::newRow("a tall band below a margin")
        << QStringLiteral("<report name=\"Own\"><field name=\"TitleLbl\"/><detail><band height=\"65535\">"
                          "<text value=\"{Name}\"/><text y=\"64000\" value=\"{Name}\"/></band></detail>"
                          "</report>")
        << int(QPageSize::Letter) << false << QString() << 64720.0;
    // The lines a text grows to, in a row that a page holds, below the top
    // margin: the last lines lie past the limit.
    QTest::newRow("a growing text past 45.5 inches")
        << QStringLiteral("<report name=\"Own\"><field name=\"TitleLbl\"/><detail><band height=\"64000\"/>"
                          "<band><text w=\"300\" canGrow=\"1\" value=\"{Name} {Name} {Name} {Name} {Name} "
                          "{Name}\"/></band></detail></report>")
        << int(QPageSize::Letter) << false << tooFar << 0.0; // how far: by the font's line height
}

// Never drawn at the edge: a report whose places a page cannot hold is refused, naming it.
void tst_ReportLayout::placesAPageCannotHold()
{
    QFETCH(QString, report);
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(QString, failure);
    QFETCH(double, farthest);
    PreparedReport prepared;
    QVERIFY(PrepareOwn(report,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6) "
                       "SELECT printf('R%d', i) AS Name FROM n"),
        prepared));
    const PaperSetup setup { QPageSize(QPageSize::PageSizeId(paper)),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait };
    ReportPages pages;
    const std::optional<Error> error = LayoutReport(prepared, setup, pages);
    if (!failure.isEmpty()) {
        QVERIFY(error);
        QCOMPARE(error->number, ReportError::Layout);
        // A row that leaves %1 unfilled cannot know the exact reach, since it depends on the font.
        // Any number is then accepted that is past the limit, as long as the words around it
        // match.
        if (failure.contains(QLatin1String("%1"))) { // any reach past the limit
            const QStringList around = failure.split(QLatin1String("%1"));
            // The words around the number hold brackets and full stops, which must be escaped to
            // be matched as they stand.
            const QRegularExpressionMatch match
                = QRegularExpression(QRegularExpression::escape(around.first()) + QLatin1String("([0-9]+)")
                    + QRegularExpression::escape(around.last()))
                      .match(error->description);
            QVERIFY2(match.hasMatch(), qPrintable(error->description));
            QVERIFY(match.captured(1).toInt() > 65535);
        } else {
            QCOMPARE(error->description, failure);
        }
        // A refused report keeps no page, not even those that would have fitted.
        QVERIFY(pages.isEmpty());
        return;
    }
    QVERIFY2(!error, qPrintable(error ? error->description : QString()));
    double far = 0;
    // For a line, w and h count as the place of its other end, not as lengths: the line to 45
    // inches gives 64,720 here, while its length would give only 64,000.
    for (const auto& page : pages)
        for (const ReportOp& op : page->ops)
            far = std::max({ far, double(op.x), double(op.y),
                op.kind == ReportOp::Kind::Line ? std::max(double(op.w), double(op.h)) : 0.0 });
    QCOMPARE(far, farthest);
}

// Makes the application object that fonts and text measuring in Qt need, then runs the slots. The
// moc file is included below because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_MAIN(tst_ReportLayout)
#include "tst_ReportLayout.moc"
