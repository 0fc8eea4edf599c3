// The layouts of the report list, laid out over the report collection and
// read back from their PDF files: each prints its title, headings and the
// right rows in the order and groups its description promises.
#include "reports/ReportDefinition.h"
#include "reports/ReportEngine.h"
#include "reports/ReportNames.h"
#include "reports/ReportSources.h"
#include "support/PdfTools.h"
#include "support/ReportCollection.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

namespace {

// The one source of the expected title: Prepare() hands it to the report, the PDF gets it as its
// title, and the tests look for it in TitleLbl and as the first line of each page.
QString Title(const QString& report)
{
    return QStringLiteral("Anne's ") + report;
}

// Returns an empty optional on success, otherwise the error whose description the callers print.
// The source is a parameter because the first test runs one layout over several sources, while gDB
// and gPicturesPath are globals that must be ready before the call.
std::optional<Error> Prepare(const QString& name, const ReportSource& source, PreparedReport& prepared)
{
    return PrepareReport(gDB, name, source, Title(name), gPicturesPath, prepared);
}

} // namespace

// Qt Test calls initTestCase() once, then the test slots in the order declared. The first test
// stops after preparing, which is enough to check that layouts, sources and fields fit together.
// The second runs once per row of its _data slot and goes all the way to a PDF and back. Both
// share the collection filled at the start, and nothing refills it between rows, so a test that
// changed it would shift the expected rows of the tests after it.
class tst_ReportLayouts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyLayoutPreparesOverEverySourceItCanReceive();
    void printsTheRightRowsInOrder_data();
    void printsTheRightRowsInOrder();

private:
    // Held by pointer because it may be built only after initTestCase() has set up the
    // environment, not when the test object is constructed.
    std::unique_ptr<test::TestCollection> mCollection;
    // Receives one PDF per row and is deleted with its contents when the test object is destroyed.
    QTemporaryDir mDir;
};

// The order matters: the environment comes first, then the definition path, then the collection. A
// failed check here makes Qt Test skip the tests, since none could give a meaningful result.
void tst_ReportLayouts::initTestCase()
{
    test::UseTestEnvironment();
    QVERIFY(mDir.isValid());
    // This setting outlasts the call: the first test reads it back through ReportDefinitionPath()
    // to open the same file.
    SetReportDefinitionPath(test::DataPath(QStringLiteral("AlvReports.xml")));
    mCollection = std::make_unique<test::TestCollection>();
    test::FillReportCollection(*mCollection);
}

// First matches the layouts in the definition file against the report names in both directions,
// then prepares each report over its own source and over the further sources listed below. Rows
// are not checked here, only that preparing succeeds and that the right fields are filled.
void tst_ReportLayouts::everyLayoutPreparesOverEverySourceItCanReceive()
{
    QFile file(ReportDefinitionPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    std::vector<std::shared_ptr<ReportLayout>> layouts;
    const auto read = ReadReportLayouts(file.readAll(), layouts);
    // The message argument may be evaluated even when the check passes, so the optional is tested
    // before its description is read. The same guard is used at the other error checks.
    QVERIFY2(!read, qPrintable(read ? read->description : QString()));

    const QString findArtist = QStringLiteral("Find All Songs by Artist"); // the Find menu's own
    // Starts as the full set of expected names, and each layout strikes out one. removeOne()
    // returns false for an unknown name and also for a second layout of the same name, because the
    // first has already removed it. Whatever is left at the end is a report without a layout.
    QStringList missing = ReportNames();
    missing.append(findArtist);
    for (const auto& layout : layouts)
        QVERIFY2(missing.removeOne(layout->name), qPrintable(QStringLiteral("a layout no report uses: ") + layout->name));
    QVERIFY2(
        missing.isEmpty(), qPrintable(QStringLiteral("no layout: ") + missing.join(QStringLiteral(", "))));

    // Pairs rather than a map, because several names occur more than once with different sources.
    // The loop relies on each name in ReportNames() having a record source.
    QList<std::pair<QString, ReportSource>> runs;
    for (const QString& name : ReportNames())
        runs.append({ name, *ReportRecordSource(name, {}) });
    // The sources other windows hand the same layouts.
    runs.append({ QStringLiteral("Automatically Added Albums"), AutoAddedAlbumsSource() });
    const QString text = QStringLiteral("river");
    // This layout is not in ReportNames(), so the loop above has not covered it and this is its
    // only run.
    runs.append({ findArtist, ArtistSongsSource(text) });
    runs.append({ QStringLiteral("Songs by Composer"), ComposerSongsSource(text) });
    runs.append({ QStringLiteral("Tracks by Track Title"), TrackTitleSource(text) });
    for (const QString& name :
        { QStringLiteral("Play List Details"), QStringLiteral("Play List Detail w/filenames") })
        runs.append({ name, PlayListDetailSource(QStringLiteral("Road Trip")) });

    const QStringList counts { QStringLiteral("LabelArtistCount"), QStringLiteral("LabelTrackCount") };
    for (const auto& [name, source] : runs) {
        PreparedReport prepared;
        const auto error = Prepare(name, source, prepared);
        QVERIFY2(!error, qPrintable(name + QStringLiteral(": ") + (error ? error->description : QString())));
        QCOMPARE(prepared.fields.value(QStringLiteral("TitleLbl")), Title(name));
        // The prefix takes in both statistics reports, by genre and by media type.
        const bool statistics = name.startsWith(QLatin1String("Database Statistics"));
        // The prefix also matches the "by Slot" variant, so three reports are expected to carry a
        // picture path.
        const bool fullAlbum = name.startsWith(QLatin1String("Album List (2 columns)"))
            || name == QLatin1String("Full Album Data");
        // Comparing with == checks both ways: a statistics report lacking a count fails, and so
        // does any other report that has one.
        for (const QString& field : counts)
            QVERIFY2(
                prepared.fields.contains(field) == statistics, qPrintable(name + QLatin1Char(' ') + field));
        QVERIFY2(prepared.fields.contains(QStringLiteral("PicturePath")) == fullAlbum, qPrintable(name));
    }
}

void tst_ReportLayouts::printsTheRightRowsInOrder_data()
{
    QTest::addColumn<QStringList>("inOrder"); // each found after the one before; "\n" joins whole lines
    // Searched for in the text of all pages together, wherever it might stand.
    QTest::addColumn<QStringList>("absent");
    // Serves both as the number of pages in the PDF and as the total in each "Page x of y" footer.
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("images");

    QStringList names;
    // The row's tag doubles as the report name, which the test reads back with currentDataTag().
    // Names are also collected here so that the end of this function can compare them with
    // ReportNames().
    const auto row = [&names](const char* name, const QStringList& inOrder, const QStringList& absent = {},
                         int pages = 1, int images = 0) {
        QTest::newRow(name) << inOrder << absent << pages << images;
        names.append(QString::fromUtf8(name));
    };
    const QStringList unrated { "Things We Lost in the Fire", "La Vie en rose", "Summer Hits" };

    // Artists do not sort by the printed name: The Beatles come before Low, and Édith Piaf after
    // Low, as if under P. Songs by Artist below differs, with Édith Piaf ahead of Low.
    row("Artist/Album List",
        { "Artist Name / Album Title Media Year Time Rating Slot",
            "The Beatles\nAbbey Road CD 1969 47:03 ***** 0012",
            "Let It Be LP 1970 **** 0007\nLow\nSecret Name CD 1999 *\nThings We Lost in the Fire CD",
            "Édith Piaf\nLa Vie en rose CD 1950\nVarious Artists\nSummer Hits CD 2001" });
    // An album without a year sorts before the dated ones, so Low's two albums swap places
    // compared with the list above.
    row("Artist/Album List by Year",
        { "The Beatles\nAbbey Road",
            "Let It Be LP 1970 **** 0007\nLow\nThings We Lost in the Fire CD\nSecret Name CD 1999",
            "Édith Piaf", "Various Artists" });
    // Things We Lost in the Fire has no tracks, so the next artist must follow its line directly.
    row("Artist/Album/Track List",
        { "The Beatles\nAbbey Road CD 1969 47:03 ***** 0012\n1: Come Together 4:20 ***\n2: Something 3:03 "
          "*****\n"
          "3: Octopus's Garden 2:51\nLet It Be",
            "1: Two of Us 3:59\n2: Dig It 12:01\nLow\nSecret Name", "1: Starfire",
            "Things We Lost in the Fire CD\nÉdith Piaf", "1: Sunny Day", "2: Rainy Night", "3: Hometown" });
    // Whole album blocks run down the first column, then the second.
    row("Album List (2 columns)",
        { "The Beatles Various Artists\nAbbey Road Summer Hits", "1: Come Together", "Year: 1969",
            "Genre: Rock British", "Label: Apple", "Part 1 of 2", "Let It Be", "Secret Name",
            "Things We Lost in the Fire", "La Vie en rose" },
        {}, 1, 2);
    // Text side by side in two columns reads back as one line. Albums without a slot come first,
    // then 0007, then 0012, so Secret Name heads the first column and Abbey Road, last in order,
    // heads the second.
    row("Album List (2 columns) by Slot",
        { "Low The Beatles\nSecret Name Abbey Road", "Things We Lost in the Fire", "La Vie en rose",
            "Summer Hits", "Let It Be" },
        {}, 1, 2);
    // An album without tracks still prints its heading, followed at once by the next album.
    row("Album Track List",
        { "Artist - Album Title/Track Titles",
            "The Beatles - Abbey Road\nCome Together\nSomething\nOctopus's Garden",
            "The Beatles - Let It Be\nTwo of Us\nDig It",
            "Low - Things We Lost in the Fire\nÉdith Piaf - La Vie en rose",
            "Various Artists - Summer Hits\nSunny Day" });
    // La Vie en rose has no composer and is expected ahead of the first named one, not left out.
    row("Albums by Composer",
        { "Composer Name / Album Title", "La Vie en rose", "House Writer\nSummer Hits CD 2001",
            "Lennon/McCartney\nAbbey Road CD 1969" });
    // Albums without a genre are gathered under "Unspecified". The genres named "Genre" and Say
    // "Hi" check that a name equal to the heading word, or holding quotes, prints unchanged.
    row("Albums by Genre",
        { "Artist/Title Media Year Time Rating Slot", "Genre: Genre\nLow\nSecret Name", "Genre: Pop",
            "Genre: Rock\nThe Beatles\nAbbey Road", "Genre: Say \"Hi\"\nLow\nThings We Lost in the Fire",
            "Genre: Unspecified\nThe Beatles\nLet It Be LP 1970 **** 0007\nÉdith Piaf\nLa Vie en rose" });
    // Unlike the genre and location reports, this one drops albums that have no label.
    row("Albums by Label",
        { "Label: Apple\nThe Beatles\nAbbey Road CD 1969 47:03 ***** 0012\nLet It Be",
            "Label: Hits Inc\nVarious Artists\nSummer Hits", "Label: Kranky\nLow\nSecret Name" },
        { "Things We Lost in the Fire", "La Vie en rose" });
    row("Albums by Location",
        { "Location: Home\nThe Beatles\nAbbey Road", "Low\nThings We Lost in the Fire",
            "Various Artists\nSummer Hits", "Location: Mom's\nÉdith Piaf\nLa Vie en rose",
            "Location: On Loan\nLow\nSecret Name", "Location: Unspecified\nThe Beatles\nLet It Be" });
    // Highest rating first, five stars down to one; unrated albums are left out.
    row("Albums by Rating",
        { "Artist Name/Album Title", "Abbey Road CD 1969 47:03 *****", "Let It Be LP 1970 ****",
            "Secret Name CD 1999 *" },
        unrated);
    // Only albums with a slot are printed, whereas the two-column report by slot keeps the others
    // and puts them first.
    row("Albums by Slot",
        { "Artist/Title Slot Media Year Time",
            "The Beatles\nLet It Be 0007 LP 1970\nAbbey Road 0012 CD 1969 47:03" },
        { "Secret Name", "Things We Lost in the Fire", "La Vie en rose", "Summer Hits" });
    row("Albums by Title",
        { "Album Title - Artist Name", "Abbey Road - The Beatles CD 1969 47:03 ***** 0012",
            "La Vie en rose - Édith Piaf CD 1950", "Let It Be - The Beatles LP 1970 **** 0007",
            "Secret Name - Low", "Summer Hits - Various Artists", "Things We Lost in the Fire - Low" });
    // An album without a year is left out here, though Artist/Album List by Year prints it.
    row("Albums by Year",
        { "Year / Album Title Media Time Rating Slot", "Year: 1950\nLa Vie en rose by Édith Piaf",
            "Year: 1969\nAbbey Road by The Beatles CD 47:03 ***** 0012", "Year: 1970\nLet It Be",
            "Year: 1999\nSecret Name", "Year: 2001\nSummer Hits by Various Artists" },
        { "Things We Lost in the Fire" });
    // The total multiplies price by quantity: 2 x 10.50 + 7.25 + 5.00 + 3 x 3.00 = 42.25. Albums
    // without a price are listed but add nothing.
    row("Album Price List",
        { "Artist/Title Media Year Price Qty. Condition", "The Beatles\nAbbey Road CD 1969 $10.50 2 Mint",
            "Let It Be LP 1970 $7.25 1", "Low\nSecret Name CD 1999 $5.00 1", "Things We Lost in the Fire",
            "Édith Piaf\nLa Vie en rose CD 1950 $3.00 3", "Various Artists\nSummer Hits",
            "Total Price: $42.25" });
    // The total covers just the albums printed: 2 x 10.50 + 5.00 = 26.00.
    row("Album Trade List",
        { "The Beatles\nAbbey Road CD 1969 $10.50 2 Mint\nLow\nSecret Name CD 1999 $5.00 1",
            "Total Price: $26.00" },
        { "Let It Be", "Things We Lost in the Fire", "La Vie en rose", "Summer Hits" });
    // The latest session comes first. Within a session the rows do not follow the time: 2:20 PM
    // stands before 2:05 PM, while 3:04 AM stands before 3:10 AM.
    row("Automatically Added Albums",
        { "Album Title - Artist Name Date & Time Added Location Slot",
            "Session: 2\nSecret Name, by Low 2/3/2026 2:20:00 PM On Loan\n"
            "La Vie en rose, by Édith Piaf 2/3/2026 2:05:06 PM Mom's",
            "Session: 1\nAbbey Road, by The Beatles 1/2/2026 3:04:05 AM Home 0012\n"
            "Let It Be, by The Beatles 1/2/2026 3:10:00 AM 0007" },
        { "Things We Lost in the Fire", "Summer Hits" });
    // Its source has no lent date, so no "on" line.
    row("Borrowed or Loaned Albums",
        { "Artist/Title Media", "Borrowed\nLow\nThings We Lost in the Fire CD",
            "Loaned\nLow\nSecret Name CD\nÉdith Piaf\nLa Vie en rose CD Lent to Anne\nPage 1 of 1" },
        { "Abbey Road", "3/1/2026" });
    // One album to a page, and the footers between the snippets pin each album to its page. The
    // snippet that begins with a line break requires the long note to wrap just before "together".
    row("Full Album Data",
        { "The Beatles\nAbbey Road CD 1969 *****\n1: Come Together 4:20 ***\n2: Something 3:03 *****\n"
          "Composer: Harrison",
            "Part 1 of 2 Price: $10.50 Location: Home Label: Apple", "Recorded at the studio",
            "\ntogether, with a long medley", "Composer: Lennon/McCartney\nConductor: George Martin",
            "Catalog Number: PCS 7088\nCondition: Mint", "Colour Blue\nExtra Signed", "Page 1 of 6",
            "Let It Be LP 1970 ****", "Page 2 of 6", "Secret Name", "Page 3 of 6",
            "Things We Lost in the Fire", "Page 4 of 6", "La Vie en rose", "Lent to Anne on 3/1/2026.",
            "Page 5 of 6", "Alpha Band Composer: Carla Bley", "Compilation: Yes\nPage 6 of 6" },
        {}, 6, 2);
    row("Tracks by Track Title",
        { "Track Title, Artist & Album Track Time Slot",
            "Come Together - The Beatles - Abbey Road 1 4:20 0012",
            "Dig It - The Beatles - Let It Be 2 12:01 0007",
            "Hometown - Various Artists - Summer Hits 3 2:45", "La Vie en rose - Édith Piaf - La Vie en rose",
            "Octopus's Garden", "Rainy Night", "Something", "Starfire", "Sunny Day",
            "Two of Us - The Beatles - Let It Be 1 3:59" },
        { "Things We Lost in the Fire" });
    // A track's own artist is a group of its own; a blank one is the album's.
    // An album without tracks is a row of its own, before the songs.
    row("Songs by Artist",
        { "Artist/Track Title - Album Track Time Slot",
            "Alpha Band\nSunny Day - Various Artists - Summer Hits 1 3:30",
            "The Beatles\nCome Together - Abbey Road 1 4:20 0012\nDig It - Let It Be 2 12:01 0007\n"
            "Octopus's Garden - Abbey Road 3 2:51 0012\nSomething - Abbey Road 2 3:03 0012\nTwo of Us - Let "
            "It Be",
            "The Beta Singers\nRainy Night - Various Artists - Summer Hits", "Édith Piaf\nLa Vie en rose",
            "Low\nThings We Lost in the Fire\nStarfire - Secret Name",
            "Various Artists\nHometown - Summer Hits 3 2:45" });
    // Songs fill the three columns across before moving down, so the first three Beatles titles
    // share a line and the other two start the next.
    row("Songs by Artist (3 columns)",
        { "Alpha Band\nSunny Day\nThe Beatles\nCome Together Dig It Octopus's Garden\nSomething Two of Us\n"
          "The Beta Singers\nRainy Night" });
    // The song's composer before the album's; songs without either are left out.
    row("Songs by Composer",
        { "Composer/Track Title - Album - Artist", "Carla Bley\nSunny Day - Summer Hits - Alpha Band 1 3:30",
            "Harrison\nSomething - Abbey Road - The Beatles 2 3:03 0012",
            "House Writer\nHometown - Summer Hits - Various Artists 3 2:45\nRainy Night - Summer Hits - The "
            "Beta Singers",
            "Lennon/McCartney\nCome Together - Abbey Road - The Beatles 1 4:20 0012\nOctopus's Garden" },
        { "Two of Us", "Starfire", "La Vie en rose" });
    // Here the order runs down each column. Ten songs make five lines, so the first title stands
    // beside the sixth, Rainy Night, and the fifth, Octopus's Garden, beside the tenth, Two of Us.
    row("Song List",
        { "Come Together - The Beatles Rainy Night - The Beta Singers\nDig It - The Beatles Something - The "
          "Beatles",
            "Octopus's Garden - The Beatles Two of Us - The Beatles" });
    row("Songs by Rating",
        { "Track Title / Artist & Album Track # Slot Rating",
            "Something 2 0012 *****\nThe Beatles - Abbey Road .....", "Come Together 1 0012 ***",
            "La Vie en rose 1 **\nÉdith Piaf - La Vie en rose ....." },
        { "Octopus's Garden", "Two of Us", "Dig It", "Rainy Night", "Hometown" });
    // Lengths must sort as durations: compared as text, 12:01 would come before 2:45 instead of
    // last.
    row("Songs by Length",
        { "Hometown - Various Artists - Summer Hits 3 2:45", "Octopus's Garden", "Something",
            "La Vie en rose", "Sunny Day", "Two of Us - The Beatles - Let It Be 1 3:59", "Rainy Night",
            "Come Together", "Starfire", "Dig It - The Beatles - Let It Be 2 12:01" },
        { "Things We Lost in the Fire" });
    // A number too large prints empty; an article or an exponent is no beat count.
    row("Songs by beats per minute",
        { "Track Title / Artist & Album Track # Slot BPM", "Dig It 2 0007\nThe Beatles - Let It Be .....",
            "Something 2 0012 12\n", "Come Together 1 0012 120\n" },
        { "Octopus's Garden", "Two of Us", "Starfire" });
    row("Play List Details",
        { "Play List Name / Song Titles Time Notes",
            "Mom's Mix\nLa Vie en rose 3:07\nStarfire 5:02\nRoad Trip\nCome Together 4:20\nSunny Day 3:30" },
        { "/music/", "/lists/" });
    // A path line appears only under songs that have one: the songs of Mom's Mix follow each other
    // without a gap.
    row("Play List Detail w/filenames",
        { "Mom's Mix\nLa Vie en rose 3:07\nStarfire 5:02\nRoad Trip\n"
          "Come Together 4:20\n/music/Come Together.mp3\nSunny Day 3:30\n/music/Sunny Day.mp3" },
        { "/lists/" });
    // Albums counts every album; artists and tracks the whole collection.
    row("Database Statistics by Genre",
        { "Artists: 4\nAlbums: 7\nTracks: 10", "Genre / Sub-Genre Albums",
            "Genre 1\nMeta 1\nPop 1\nUnspecified 1\n"
            "Rock 1\nBritish 1\nSay \"Hi\" 1\nGreeting 1\nUnspecified 3\nUnspecified 3" });
    // The media counts add up to the album total, 5 + 1 + 1 = 7, because albums without a media
    // type are counted as "Unspecified".
    row("Database Statistics by Media Type",
        { "Artists: 4\nAlbums: 7\nTracks: 10", "Media Type Albums\nCD 5\nLP 1\nUnspecified 1" });
    // Compares order as well as content, so a new report needs a row here, at the same position as
    // in ReportNames().
    QCOMPARE(names, ReportNames());
}

// Takes one report through preparing, layout and PDF writing, then judges only what can be read
// back from the file. Each step needs the result of the one before, so the first error ends the
// row.
void tst_ReportLayouts::printsTheRightRowsInOrder()
{
    QFETCH(QStringList, inOrder);
    QFETCH(QStringList, absent);
    QFETCH(int, pages);
    QFETCH(int, images);
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    QVERIFY(ReportNames().contains(name));

    PreparedReport prepared;
    const auto prepare = Prepare(name, *ReportRecordSource(name, {}), prepared);
    QVERIFY2(!prepare, qPrintable(prepare ? prepare->description : QString()));
    ReportPages laidOut;
    const auto layout = LayoutReport(prepared, PaperSetup(), laidOut);
    QVERIFY2(!layout, qPrintable(layout ? layout->description : QString()));
    // Names such as "Artist/Album List" contain a slash, which would otherwise point into a
    // directory that does not exist.
    const QString pdf = mDir.filePath(QString(name).replace(QLatin1Char('/'), QLatin1Char('_')) + ".pdf");
    const auto write = WriteReportPdf(laidOut, PaperSetup(), Title(name), pdf);
    QVERIFY2(!write, qPrintable(write ? write->description : QString()));

    const QStringList texts = test::PdfPages(pdf);
    QCOMPARE(texts.size(), pages);
    QStringList lines;
    for (int page = 0; page < texts.size(); ++page) {
        const QStringList pageLines = test::TextLines(texts[page]);
        // first() and last() below need at least one line, so a blank page has to fail here.
        QVERIFY(!pageLines.isEmpty());
        QCOMPARE(pageLines.first(), Title(name));
        QCOMPARE(pageLines.last(), QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
        lines += pageLines;
    }
    // The closing line break lets a snippet ending in "\n" match the very last line too.
    const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');

    qsizetype from = 0;
    for (const QString& snippet : inOrder) {
        const qsizetype at = text.indexOf(snippet, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("not found in order: \"%1\" in\n%2").arg(snippet, text)));
        // Continuing behind the match enforces the order and keeps two snippets from sharing text,
        // so a heading listed twice must be printed twice.
        from = at + snippet.size();
    }
    for (const QString& snippet : absent)
        QVERIFY2(!text.contains(snippet), qPrintable(QStringLiteral("printed: ") + snippet));
    // Covers present are drawn; a missing file or an unsafe key leaves the box empty.
    QCOMPARE(test::PdfImageCount(pdf), images);
}

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is declared in
// this source file, not in a header.
QTEST_MAIN(tst_ReportLayouts)
#include "tst_ReportLayouts.moc"
