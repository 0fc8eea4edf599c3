/*
 * Tests the writers that turn laid-out report pages into PDF and into the three HTML forms. Pages
 * come from one of two sources: a small track collection run through preparation and layout, or
 * page objects built by hand so that the expected bytes can be fixed. They then go to a writer,
 * and the tests read back the files, the folder listing, the log or the error. The collection and
 * one temporary folder are shared by the whole run, while tests that count the files in a folder
 * or change them make a folder of their own. Other tests limit the process's resources or stop a
 * save part-way, to show that a failed save leaves the earlier files as they were.
 */
#include "reports/ReportEngine.h"
#include "reports/ReportPage.h"
#include "reports/ReportPageFiles.h"
#include "reports/ReportText.h"
#include "support/PdfTools.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace alv;

// Qt Test runs the private slots in the order declared, initTestCase first and cleanupTestCase
// last. A slot whose name ends in _data fills the table for the slot of the same name without the
// ending, which then runs once for each row.
class tst_ReportWriters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { SetReportDefinitionPath(QString()); }
    void oneFile();
    void filePerPage();
    void drillDown();
    void pagesKeptForPaintingWriteAlike_data();
    void pagesKeptForPaintingWriteAlike();
    void largeReportKeepsItsBytes_data();
    void largeReportKeepsItsBytes();
    void smallPagesAsWritten_data();
    void smallPagesAsWritten();
    void textsPaintAsDrawTextShowsThem();
    void picturesAreEmbedded();
    void damagedPicturesAreLeftOut_data();
    void damagedPicturesAreLeftOut();
    void unwritableTargetFails();
    void failedWriteKeepsTheTarget();
    void filePerPageReplacesAllOrNothing();
    void filePerPageOfAnyLength();
    void filePerPageRemovesOnlyItsEarlierPages_data();
    void filePerPageRemovesOnlyItsEarlierPages();
    void filePerPageLeavesOtherFilesAlone_data();
    void filePerPageLeavesOtherFilesAlone();
    void stoppedWriteLeavesTheEarlierFiles_data();
    void stoppedWriteLeavesTheEarlierFiles();

private:
    ReportPages Pages(const QString& name, const QString& sql, ReportPagesFor use = ReportPagesFor::Anything);
    // Looks in the shared mDir only, so tests that make their own QTemporaryDir read their files
    // with test::Bytes. The bytes are decoded as UTF-8, the charset the HTML declares.
    QString Html(const QString& file) const { return QString::fromUtf8(test::Bytes(mDir.filePath(file))); }

    // Filled by initTestCase once the test environment is set up, and kept until the test object
    // goes, as the tests run their queries against it.
    std::unique_ptr<test::TestCollection> mCollection;
    QTemporaryDir mDir;
    // Markup characters on purpose: a title written unescaped would show up as "<b>&x" in the
    // HTML, where "&lt;b&gt;&amp;x" is wanted.
    const QString mTitle = QStringLiteral("<b>&x");
    // So short a sheet breaks the 18 tracks of the "Groups" report over three pages. Several tests
    // rely on that count, so a change of this size or of the tracks in initTestCase changes what
    // they must expect.
    const PaperSetup mSmall { QPageSize(QSizeF(6, 4), QPageSize::Inch), QPageLayout::Portrait };
};

namespace {

using test::kTracks;
using test::Numbered;

// Pages built by hand, so their HTML does not hang on the fonts at hand:
// 30 pages of a header, 40 grouped rows of escaped and non-Latin texts, a
// line, and a page number footer; far more text than one write block.
ReportPages HandMadePages()
{
    auto fonts = std::make_shared<ReportFonts>();
    ReportFonts::Font font;
    font.family = QStringLiteral("Arial");
    font.lineHeight = 207;
    font.ascent = 166;
    fonts->fonts.append(font);
    // The list took a copy of the plain font, so the same struct can serve again: index 0 is the
    // regular face and index 1 its bold twin. The ops below name their font by these indexes.
    font.bold = true;
    fonts->fonts.append(font);
    auto texts = std::make_shared<ReportTexts>();
    ReportPages pages;
    for (int p = 0; p < 30; ++p) {
        auto page = std::make_shared<ReportPage>();
        page->fonts = fonts;
        page->texts = texts;
        page->width = 12240;
        page->height = 15840;
        // Opens a band that owns the ops appended after it: firstOp is the number of ops so far,
        // and each op added must then raise opCount by one. A band must therefore be opened before
        // its first op, as the count is kept on bands.last().
        auto band = [&](ReportBandMark::Kind kind, int topGroup, float y, float h) {
            ReportBandMark mark;
            mark.kind = kind;
            mark.topGroup = topGroup;
            mark.x = 720;
            mark.y = y;
            mark.w = 10800;
            mark.h = h;
            mark.firstOp = int(page->ops.size());
            page->bands.append(mark);
        };
        // The string goes into the pool shared by all 30 pages, and the op keeps only what Add
        // returned for it. Align 0 is left, 1 right and 2 centred, as the expected HTML of the
        // small pages shows for 1 and 2.
        auto text = [&](const QString& value, float x, float y, quint8 align, quint16 fontIndex) {
            ReportOp op;
            op.align = align;
            op.font = fontIndex;
            op.x = x;
            op.y = y;
            op.w = 2000;
            op.h = 207;
            op.width = 900.5f;
            op.text = texts->Add(value);
            page->ops.append(op);
            ++page->bands.last().opCount;
        };
        band(ReportBandMark::Kind::PageHeader, -1, 720, 400);
        text(QStringLiteral("Tracks <&> \u00e9t\u00e9 \u4e2d\u6587"), 720, 720, 2, 1);
        // For a line, w and h are the end point and not a size: this one runs level from (720,
        // 1100) to (11520, 1100), and width is its thickness. It is appended without the text
        // helper, so the band's opCount is raised by hand.
        ReportOp line;
        line.kind = ReportOp::Kind::Line;
        line.x = 720;
        line.y = 1100;
        line.w = 11520;
        line.h = 1100;
        line.width = 15;
        page->ops.append(line);
        ++page->bands.last().opCount;
        for (int r = 0; r < 40; ++r) {
            // Rows are numbered through all the pages, 0 to 1199, so groups of seven run over page
            // breaks. Page 0 ends with row 39 in group 39 / 7 = 5, and page 1 starts with rows 40
            // and 41 of that same group, with no header before them. Row 42 is the next header.
            const int row = p * 40 + r;
            const bool header = row % 7 == 0;
            band(header ? ReportBandMark::Kind::GroupHeader : ReportBandMark::Kind::Detail, row / 7,
                1120 + r * 207.3f, 207.3f);
            // Quotes, an ampersand and tags need escaping, and the last character lies outside the
            // 16-bit range, so it is two units in a QString and four bytes in UTF-8. A writer that
            // splits its output into blocks must not break such a character.
            text(QStringLiteral("Row %1 \"caf\u00e9\" & <b>%2</b> \U0001F3B5").arg(row).arg(row % 13),
                header ? 820 : 1320, 1120 + r * 207.3f, 0, header ? 1 : 0);
            // A made-up playing time with the seconds padded to two digits: row 65 gives 65 % 9 =
            // 2 and 65 % 60 = 5, so "2:05".
            text(QStringLiteral("%1:%2").arg(row % 9).arg(row % 60, 2, 10, QLatin1Char('0')), 9000,
                1120 + r * 207.3f, 1, 0);
        }
        band(ReportBandMark::Kind::PageFooter, -1, 14820, 300);
        ReportPageText number;
        // The two lists go together by index. A piece of kind 0 is fixed text, and the empty
        // pieces hold the places of the page number (kind 1) and the number of pages (kind 2).
        number.pieces = { QStringLiteral("Page "), QString(), QStringLiteral(" of "), QString() };
        number.kinds = { 0, 1, 0, 2 };
        page->pageTexts.append(number);
        ReportOp footer;
        footer.kind = ReportOp::Kind::PageText;
        footer.align = 1;
        footer.x = 720;
        footer.y = 14900;
        footer.w = 10800;
        footer.h = 207;
        // For an op of kind PageText this is an index into the page's own pageTexts, where the one
        // entry was just added, and not into the shared text pool.
        footer.text = 0;
        page->ops.append(footer);
        ++page->bands.last().opCount;
        pages.append(page);
    }
    return pages;
}

// Three small pages with what the large ones lack: a box and a rule on each
// page, a text placed left of its band, a page whose width is not a whole
// number of twips, and texts of Latin-1 and wider characters.
ReportPages SmallPages()
{
    // The sizes come back in the expected CSS: 10.5 points are 10.5 * 96 / 72 = 14 pixels, and a
    // line height of 230 twips is 230 / 15 = 15.3 pixels. A twip is 1/1440 inch, so 15 twips make
    // one CSS pixel.
    auto fonts = std::make_shared<ReportFonts>();
    ReportFonts::Font font;
    font.family = QStringLiteral("Times New Roman");
    font.points = 10.5;
    font.lineHeight = 230;
    font.italic = true;
    fonts->fonts.append(font);
    auto texts = std::make_shared<ReportTexts>();
    ReportPages pages;
    for (int p = 0; p < 3; ++p) {
        auto page = std::make_shared<ReportPage>();
        page->fonts = fonts;
        page->texts = texts;
        // Half a twip too many for a whole number: 11906.5 / 15 = 793.77, which the page's own
        // file must show as 793.8px.
        page->width = 11906.5;
        page->height = 16838;
        auto band = [&](ReportBandMark::Kind kind, int topGroup, double x, double y, double h) {
            ReportBandMark mark;
            mark.kind = kind;
            mark.topGroup = topGroup;
            mark.x = x;
            mark.y = y;
            mark.w = 10000;
            mark.h = h;
            mark.firstOp = int(page->ops.size());
            page->bands.append(mark);
        };
        // Returns a pointer to the op just added so that the caller can set its text and
        // alignment. The pointer holds only until the next op is appended, as the list may then
        // move its items, so each op is finished before another is added.
        auto op = [&](ReportOp::Kind kind, double x, double y, double w, double h, double width) {
            ReportOp added;
            added.kind = kind;
            added.x = x;
            added.y = y;
            added.w = w;
            added.h = h;
            added.width = width;
            page->ops.append(added);
            ++page->bands.last().opCount;
            return &page->ops.last();
        };
        band(ReportBandMark::Kind::PageHeader, -1, 720, 700, 500);
        // A thickness of 0 still has to give a visible frame: the expected HTML has a border of
        // 1px. The odd sizes test the rounding: 10001 / 15 = 666.73 becomes 666.7px and 433 / 15 =
        // 28.87 becomes 28.9px.
        op(ReportOp::Kind::Box, 710, 700, 10001, 433, 0);
        // Again an end point, (10720, 1190), so the length is 10720 - 720 = 10000 twips or 666.667
        // pixels. The thickness of 22 twips becomes a stroke of 1.46667.
        op(ReportOp::Kind::Line, 720, 1190, 10720, 1190, 22);
        // Starts at 700 in a band that starts at 720, so its place within the band is negative:
        // -20 / 15 gives -1.3px.
        op(ReportOp::Kind::Text, 700, 751, 9000, 230, 0)->text
            = texts->Add(QStringLiteral("Caf\u00e9 <list>"));
        band(ReportBandMark::Kind::GroupHeader, p, 720, 1300, 230);
        ReportOp* heading = op(ReportOp::Kind::Text, 1000, 1300, 3001, 230, 0);
        heading->align = 1;
        heading->text = texts->Add(QStringLiteral("\u00c5se & \u4e2d \"%1\"").arg(p));
        band(ReportBandMark::Kind::Detail, p, 720, 1530, 230);
        // One twip off the heading's left edge and the band's top. Within the band the left edge
        // still rounds to 18.7px, (1001 - 720) / 15 = 18.73, while the top shows as 0.1px.
        ReportOp* row = op(ReportOp::Kind::Text, 1001, 1531, 2999, 230, 0);
        row->align = 2;
        row->text = texts->Add(QStringLiteral("Row %1").arg(p));
        pages.append(page);
    }
    return pages;
}

} // namespace

// The order counts: the environment is prepared before anything else, and the layouts and the
// collection are in place before a test asks for pages. The tests depend on these very titles and
// counts: 2 + 8 + 8 = 18 tracks by three artists.
void tst_ReportWriters::initTestCase()
{
    test::UseTestEnvironment();
    SetReportDefinitionPath(test::FixturePath(QStringLiteral("ReportLayouts.xml")));
    mCollection = std::make_unique<test::TestCollection>();
    test::TestCollection& c = *mCollection;
    // The one album with a picture name, so one picture at most can turn up in the saved reports.
    // The picture tests put the file itself in place as "pic1F.jpg". The second track carries
    // markup, to show that texts from the database are escaped too.
    c.AddAlbum(c.AddArtist(QStringLiteral("Amy")), QStringLiteral("Blue Train"),
        { QStringLiteral("So What"), QStringLiteral("<i>x</i> & y") }, QStringLiteral("pic1"));
    c.AddAlbum(
        c.AddArtist(QStringLiteral("Bob")), QStringLiteral("Loud"), Numbered(QStringLiteral("Loud "), 8));
    c.AddAlbum(
        c.AddArtist(QStringLiteral("Cid")), QStringLiteral("Quiet"), Numbered(QStringLiteral("Quiet "), 8));
    // Gives two genres, Jazz with the 2 tracks of "Blue Train" and Rock with the other 16. The
    // Jazz group is short enough for a page of its own, and a query for Jazz alone gives a report
    // of one page.
    c.Run(QStringLiteral(
        "UPDATE tblAlbums SET Genre = CASE WHEN Title = 'Blue Train' THEN 'Jazz' ELSE 'Rock' END"));
}

// Prepares the named report from the test layouts with the given query, then lays it out on the
// small sheet. By default the pages keep their band marks; ReportPagesFor::Painting asks for the
// packed kind that the preview uses. An error from either step fails the running test with its
// description.
ReportPages tst_ReportWriters::Pages(const QString& name, const QString& sql, ReportPagesFor use)
{
    PreparedReport prepared;
    // qFail is called directly because the QFAIL macro also returns without a value, which cannot
    // compile here. It notes the failure but does not leave the function, so a test may see
    // further failures after the first.
    if (auto error = PrepareReport(gDB, name, { sql, {} }, mTitle, gPicturesPath, prepared))
        QTest::qFail(qPrintable(error->description), __FILE__, __LINE__);
    ReportPages pages;
    if (auto error = LayoutReport(prepared, mSmall, pages, use))
        QTest::qFail(qPrintable(error->description), __FILE__, __LINE__);
    return pages;
}

// One continuous document: escaping, what is left out and the order of the rows.
void tst_ReportWriters::oneFile()
{
    const ReportPages pages = Pages(QStringLiteral("Groups"), kTracks);
    QCOMPARE(pages.size(), 3);
    // The writers return an optional error, so an empty result means the file was saved and the
    // "!" reads as success, here and in the other tests.
    QVERIFY(!WriteReportHtml(pages, mTitle, HtmlForm::OneFile, mDir.filePath(QStringLiteral("one.htm"))));
    const QString html = Html(QStringLiteral("one.htm"));
    QVERIFY(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    QVERIFY(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
    QVERIFY(html.contains(QLatin1String("<title>&lt;b&gt;&amp;x</title>")));
    QVERIFY(!html.contains(QLatin1String("<b>&x")));
    QVERIFY(html.contains(QLatin1String("&lt;i&gt;x&lt;/i&gt; &amp; y")));
    QVERIFY(!html.contains(QLatin1String("<i>")));
    QVERIFY(!html.contains(QLatin1String("<script"), Qt::CaseInsensitive));
    // The title heads it once; the rows follow in order, the header repeated
    // on a page of its own and the page footers left out.
    QCOMPARE(html.count(QLatin1String("&lt;b&gt;&amp;x")), 2); // <title> and the page header
    QCOMPARE(html.count(QLatin1String("Genre: Rock")), 1);
    QVERIFY(!html.contains(QLatin1String("Page 1 of")));
    qsizetype at = 0;
    for (const QString& text :
        { QStringLiteral("Genre: Jazz"), QStringLiteral("So What"), QStringLiteral("Genre: Rock"),
            QStringLiteral("Loud 8"), QStringLiteral("Quiet 1"), QStringLiteral("All tracks: 18") }) {
        const qsizetype next = html.indexOf(text, at);
        // The search starts at the text found before, so this holds only if each text comes after
        // the last. A missing text gives -1 and fails as well. The first one cannot be at 0, where
        // the doctype stands.
        QVERIFY2(next > at, qPrintable(text));
        at = next;
    }
}

void tst_ReportWriters::filePerPage()
{
    const ReportPages pages = Pages(QStringLiteral("Groups"), kTracks);
    QVERIFY(
        !WriteReportHtml(pages, mTitle, HtmlForm::FilePerPage, mDir.filePath(QStringLiteral("paged.htm"))));
    // The first page takes the given name and the later ones get "-2" and "-3" before the
    // extension. The listing is sorted by name, and "-" comes before ".", so the first page is
    // last here.
    QCOMPARE(QDir(mDir.path()).entryList({ QStringLiteral("paged*") }),
        QStringList({ "paged-2.htm", "paged-3.htm", "paged.htm" }));
    const QString first = Html(QStringLiteral("paged.htm"));
    const QString second = Html(QStringLiteral("paged-2.htm"));
    const QString last = Html(QStringLiteral("paged-3.htm"));
    QVERIFY(first.contains(QLatin1String("<title>&lt;b&gt;&amp;x</title>")));
    QVERIFY(first.contains(QLatin1String("Page 1 of 3")));
    // On the first page "First" and "Previous" lead nowhere, so they are plain spans in place of
    // links. The middle page below has all four links, and the last page has spans for "Next" and
    // "Last".
    QVERIFY(
        first.contains(QLatin1String("<span class=\"n\">First</span><span class=\"n\">Previous</span>"
                                     "<a href=\"paged-2.htm\">Next</a><a href=\"paged-3.htm\">Last</a>")));
    QVERIFY(
        second.contains(QLatin1String("<a href=\"paged.htm\">First</a><a href=\"paged.htm\">Previous</a>"
                                      "<a href=\"paged-3.htm\">Next</a><a href=\"paged-3.htm\">Last</a>")));
    QVERIFY(second.contains(QLatin1String("Page 2 of 3")));
    QVERIFY(second.contains(QLatin1String("Loud 8")));
    // Shows where the break falls: all the "Loud" tracks are on page 2 and the "Quiet" ones start
    // on page 3, though both belong to the Rock group.
    QVERIFY(!second.contains(QLatin1String("Quiet 1")));
    QVERIFY(last.contains(QLatin1String("<span class=\"n\">Next</span><span class=\"n\">Last</span>")));
    QVERIFY(last.contains(QLatin1String("Quiet 8")));
}

void tst_ReportWriters::drillDown()
{
    const ReportPages pages = Pages(QStringLiteral("Groups"), kTracks);
    QVERIFY(!WriteReportHtml(pages, mTitle, HtmlForm::DrillDown, mDir.filePath(QStringLiteral("drill.htm"))));
    const QString html = Html(QStringLiteral("drill.htm"));
    // One fold for each genre, its header the summary, all its rows inside.
    QCOMPARE(html.count(QLatin1String("<details>")), 2);
    QCOMPARE(html.count(QLatin1String("</details>")), 2);
    const qsizetype jazz = html.indexOf(QLatin1String("<details><summary>Genre: Jazz</summary>"));
    const qsizetype rock = html.indexOf(QLatin1String("<details><summary>Genre: Rock</summary>"));
    // indexOf gives -1 for a missing fold, so both must be there, and in the order of the groups.
    // These two places then bound the checks on the rows below.
    QVERIFY(jazz > 0 && rock > jazz);
    QVERIFY(html.indexOf(QLatin1String("So What")) > jazz && html.indexOf(QLatin1String("So What")) < rock);
    const qsizetype close = html.lastIndexOf(QLatin1String("</details>"));
    QVERIFY(html.indexOf(QLatin1String("Quiet 8")) > rock && html.indexOf(QLatin1String("Quiet 8")) < close);
    // The report's total belongs to no genre, so it must come after the last fold has closed.
    // Inside one, it would vanish when the reader folds that genre.
    QVERIFY(html.indexOf(QLatin1String("All tracks: 18")) > close);
    QVERIFY(!html.contains(QLatin1String("<script"), Qt::CaseInsensitive));
}

void tst_ReportWriters::pagesKeptForPaintingWriteAlike_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("form"); // -1 PDF, else the HtmlForm
    // The HTML forms are passed as their enum values and -1 stands for PDF, so one int column
    // covers all the writers. With four reports this makes 16 rows.
    const QList<std::pair<int, const char*>> forms { { -1, "PDF" }, { int(HtmlForm::OneFile), "one file" },
        { int(HtmlForm::FilePerPage), "file per page" }, { int(HtmlForm::DrillDown), "drill-down" } };
    for (const char* report : { "Groups", "Repeated Header", "Columns Down", "Album Blocks" })
        for (const auto& [form, caption] : forms)
            QTest::addRow("%s, %s", report, caption) << QString::fromLatin1(report) << form;
}

// The preview's pages, whose bands' marks are packed, save in every form
// byte for byte as pages laid out afresh with their marks whole.
void tst_ReportWriters::pagesKeptForPaintingWriteAlike()
{
    QFETCH(QString, report);
    QFETCH(int, form);
    // Every track four times: pages enough to break groups and columns.
    const QString tracks = kTracks + QStringLiteral(" CROSS JOIN (VALUES (1), (2), (3), (4))");
    const ReportPages whole = Pages(report, tracks);
    const ReportPages packed = Pages(report, tracks, ReportPagesFor::Painting);
    QVERIFY(whole.size() > 1);
    // Makes sure that these pages really are the packed kind. If they kept their marks, the test
    // would compare two equal inputs and prove nothing.
    QVERIFY(packed.first()->bands.isEmpty());
    // Each in a folder of its own, as a file for each page names the others.
    QDir dir(mDir.path());
    QVERIFY(dir.mkpath(QStringLiteral("afresh")) && dir.mkpath(QStringLiteral("kept")));
    const QString file = form < 0 ? QStringLiteral("saved.pdf") : QStringLiteral("saved.htm");
    const QString afresh = mDir.filePath(QStringLiteral("afresh/") + file);
    const QString kept = mDir.filePath(QStringLiteral("kept/") + file);
    const auto save = [&](const ReportPages& pages, const QString& path) {
        return form < 0 ? WriteReportPdf(pages, mSmall, mTitle, path)
                        : WriteReportHtml(pages, mTitle, HtmlForm(form), path);
    };
    QVERIFY(!save(whole, afresh));
    QVERIFY(!save(packed, kept));
    // A PDF tells when it was made and names itself anew each time.
    const auto contents = [form](const QString& path) {
        QByteArray bytes = test::Bytes(path);
        // Blanks out what differs between two saves of one PDF: dates in two notations, a UUID and
        // ids of 32 hex digits. The bytes pass through a string as Latin-1, which maps each byte
        // to one character and back, so the binary parts come through unchanged.
        if (form < 0)
            for (const char* varying : { R"(D:\d{14}[^)]*)", R"(\d{4}-\d\d-\d\dT[0-9:.+-]*Z?)",
                     R"([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})",
                     R"(<[0-9a-fA-F]{32}>)" })
                bytes = QString::fromLatin1(bytes)
                            .replace(QRegularExpression(QLatin1String(varying)), QStringLiteral("-"))
                            .toLatin1();
        return bytes;
    };
    // PageFileName gives the path itself for page 1, so the loop below also serves the forms that
    // write a single file.
    const int files = form == int(HtmlForm::FilePerPage) ? int(whole.size()) : 1;
    QByteArray written;
    for (int number = 1; number <= files; ++number) {
        // Collected so that the end of the test can look for a known track. Two files that lacked
        // the rows alike would otherwise pass as equal.
        written += contents(PageFileName(afresh, number));
        QCOMPARE(contents(PageFileName(kept, number)), contents(PageFileName(afresh, number)));
    }
    if (form < 0)
        QCOMPARE(test::PdfPageCount(kept), int(whole.size()));
    else
        QVERIFY(written.contains("Quiet 8"));
}

void tst_ReportWriters::largeReportKeepsItsBytes_data()
{
    // The digests of what the writers gave when each built its document
    // whole in memory; written a block at a time, it must not change. (The
    // pages' places are whole twips: a page's own file shows them so.)
    QTest::addColumn<int>("form");
    QTest::addColumn<QByteArray>("sha256");
    // Each digest covers the file names as well as the contents, so a change to HandMadePages, to
    // the title or to the name "large.htm" alters it just as a change in the writer does.
    QTest::newRow("one file") << int(
        HtmlForm::OneFile) << QByteArray("39416c91b2cdbb6a786c418365dd81a101801623470394c0af68941d518ec571");
    QTest::newRow("file per page") << int(HtmlForm::FilePerPage)
                                   << QByteArray(
                                          "6e5d5dc04e1f1816574afc6c681ec4ce0a32b0ea0c2cb639d6a0c166064e950f");
    QTest::newRow("drill-down") << int(HtmlForm::DrillDown)
                                << QByteArray(
                                       "ee5d265e345d6bdd968b0b9cb2b4c7e39e01d28eb90731f44c1b9c6b9577f22e");
}

void tst_ReportWriters::largeReportKeepsItsBytes()
{
    QFETCH(int, form);
    QFETCH(QByteArray, sha256);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.htm"));
    const ReportPages pages = HandMadePages();
    QVERIFY(!WriteReportHtml(pages, QStringLiteral("Large \u00e9"), HtmlForm(form), path));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Sorted by name, as the digest depends on the order in which the files are added. Page 10
    // thus comes before page 2, which does no harm as long as the order stays the same.
    QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), form == int(HtmlForm::FilePerPage) ? 30 : 1);
    qint64 size = 0;
    for (const QString& file : files) {
        const QByteArray bytes = test::Bytes(dir.filePath(file));
        size += bytes.size();
        hash.addData(file.toUtf8());
        hash.addData(bytes);
    }
    // Guards the purpose of the test: with little output, everything might fit in one block and
    // the writing in blocks would go untested.
    QVERIFY(size > 200000);
    QCOMPARE(hash.result().toHex(), sha256);
}

// The expected text is spelled out in full, with places and sizes in pixels: twips / 15, rounded
// to one decimal, except in the SVG line. Each row shares the style sheet's start and the page
// header and differs in what the places are measured from.
void tst_ReportWriters::smallPagesAsWritten_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("file"); // the one compared
    QTest::addColumn<QString>("expected");
    const QString head = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Small &amp; "
        "\u00e9</title>\n<style>\n"
        "body{margin:16px;color:#000;background:#fff}\n.b{position:relative}\n"
        ".page{position:relative;margin:0 0 16px;border:1px solid #bbb;overflow:hidden}\n"
        "span,img,div.x,svg{position:absolute}\nspan{white-space:pre}\n"
        "div.x{box-sizing:border-box;border-style:solid;border-color:#000}\nnav{margin:0 0 8px}\n"
        ".f0{font-family:\"Times New Roman\",serif;font-size:14px;line-height:15.3px;font-weight:normal;"
        "font-style:italic}\n");
    // The six gaps are the left and top of the box, the line and the text. The same ops are
    // measured from their band in the continuous file and from the page's corner in a page's own
    // file.
    const QString header = QStringLiteral(
        "<div class=\"x\" style=\"left:%1;top:%2;width:666.7px;height:28.9px;border-width:1px\"></div>\n"
        "<svg style=\"left:%3;top:%4;overflow:visible\" width=\"1\" height=\"1\"><line x1=\"0\" y1=\"0\" "
        "x2=\"666.667\" y2=\"0\" stroke=\"#000\" stroke-width=\"1.46667\"/></svg>\n"
        "<span class=\"f0\" style=\"left:%5;top:%6\">Caf\u00e9 &lt;list&gt;</span>\n");
    // The group heading and detail row of page p in the continuous file. Both places marked %1
    // take the same number. The widths come from 3001 / 15 = 200.07 and 2999 / 15 = 199.93.
    const auto rows = [](int p) {
        return QStringLiteral(
            "<div class=\"b\" style=\"height:15.3px\">\n<span class=\"f0\" style=\"left:18.7px;top:0px;"
            "width:200.1px;text-align:right\">\u00c5se &amp; \u4e2d &quot;%1&quot;</span>\n</div>\n"
            "<div class=\"b\" style=\"height:15.3px\">\n<span class=\"f0\" style=\"left:18.7px;top:0.1px;"
            "width:199.9px;text-align:center\">Row %1</span>\n</div>\n")
            .arg(p);
    };
    // Measured from the band at (720, 700): the box is at (710 - 720) / 15 = -0.7px, the line at
    // (1190 - 700) / 15 = 32.7px and the text at (751 - 700) / 15 = 3.4px. All three pages have a
    // page header, but the continuous file shows only one, before the rows of all the pages.
    QTest::newRow("one file") << int(HtmlForm::OneFile) << QStringLiteral("small.htm")
                              << head
            + QStringLiteral("details{margin:0}\nsummary{cursor:pointer}\n</style>\n</head>\n<body>\n")
            + QStringLiteral("<div class=\"b\" style=\"height:33.3px\">\n")
            + header.arg(QStringLiteral("-0.7px"), QStringLiteral("0px"), QStringLiteral("0px"),
                QStringLiteral("32.7px"), QStringLiteral("-1.3px"), QStringLiteral("3.4px"))
            + QStringLiteral("</div>\n") + rows(0) + rows(1) + rows(2) + QStringLiteral("</body>\n</html>\n");
    // Measured from the page: the box is at 710 / 15 = 47.3px and 700 / 15 = 46.7px. The name has
    // a space and a percent sign, which the links must write as %20 and %25. The arg() call fills
    // in the header alone, so the percent signs in the links are not taken for gaps.
    QTest::newRow("page 2 of a file for each page")
        << int(HtmlForm::FilePerPage) << QStringLiteral("small 2%-2.htm")
        << head
            + QStringLiteral(
                "nav a,nav span.n{margin-right:12px}\nnav span.n{position:static;color:#888}\n"
                "</style>\n</head>\n<body>\n"
                "<nav><a href=\"small%202%25.htm\">First</a><a href=\"small%202%25.htm\">Previous</a>"
                "<a href=\"small%202%25-3.htm\">Next</a><a href=\"small%202%25-3.htm\">Last</a>"
                " Page 2 of 3</nav>\n<div class=\"page\" style=\"width:793.8px;height:1122.5px\">\n")
            + header.arg(QStringLiteral("47.3px"), QStringLiteral("46.7px"), QStringLiteral("48px"),
                QStringLiteral("79.3px"), QStringLiteral("46.7px"), QStringLiteral("50.1px"))
            + QStringLiteral(
                "<span class=\"f0\" style=\"left:66.7px;top:86.7px;width:200.1px;text-align:right\">"
                "\u00c5se &amp; \u4e2d &quot;1&quot;</span>\n"
                "<span class=\"f0\" style=\"left:66.7px;top:102.1px;width:199.9px;text-align:center\">Row "
                "1</span>\n"
                "</div>\n</body>\n</html>\n");
}

void tst_ReportWriters::smallPagesAsWritten()
{
    // Every byte of a whole file, as the writer has always given it.
    QFETCH(int, form);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // The writer is given the first page's name even when the file compared is the second page,
    // whose name the writer makes itself.
    const QString first = form == int(HtmlForm::FilePerPage) ? QStringLiteral("small 2%.htm") : file;
    QVERIFY(!WriteReportHtml(
        SmallPages(), QStringLiteral("Small & \u00e9"), HtmlForm(form), dir.filePath(first)));
    QCOMPARE(QString::fromUtf8(test::Bytes(dir.filePath(file))), expected);
}

void tst_ReportWriters::textsPaintAsDrawTextShowsThem()
{
    // Plain texts are drawn as their glyphs; ones that need shaping, or a
    // character the font lacks, as drawText draws them. Either way the page
    // shows what drawText shows, in a plain and a bold face, for texts one
    // after another in one face.
    const QStringList texts { QStringLiteral("Row 12 \"caf\u00e9\" & <b>5</b>"),
        QStringLiteral("Tracks 0:45 WAVy"), QStringLiteral("e\u0301te\u0301"),
        QStringLiteral("\u4e2d\u6587 \u00e9t\u00e9"), QStringLiteral("Na\u00efve \u2013 \U0001F3B5"),
        QString() };
    // The order sets the font indexes used below: 0 is plain and 1 bold.
    const std::shared_ptr<const ReportFonts> fonts = MakeReportFonts(
        { { QStringLiteral("Arial"), 10, false, false }, { QStringLiteral("Arial"), 10, true, false } });
    auto page = std::make_shared<ReportPage>();
    page->fonts = fonts;
    auto pool = std::make_shared<ReportTexts>();
    page->texts = pool;
    page->width = 6000;
    page->height = 4000;
    // Twelve ops, 300 units apart: the first six use font 0 and the rest font 1. The last one
    // starts at 100 + 11 * 300 = 3400 and is 250 high, so it still fits the page height of 4000.
    for (qsizetype i = 0; i < texts.size() * 2; ++i) {
        ReportOp op;
        op.font = quint16(i / texts.size());
        op.x = 100;
        op.y = 100 + double(i) * 300;
        op.w = 5000;
        op.h = 250;
        op.text = pool->Add(texts.at(i / 2));
        page->ops.append(op);
    }
    // Paints the same page in two ways, through PaintReportPage or with drawText as the model.
    // Image size, background and scale are shared, so the results can be compared pixel by pixel.
    const auto paint = [&](bool glyphs) {
        QImage image(600, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Ten page units to a pixel, so the page of 6000 by 4000 just fills the image of 600 by
        // 400.
        painter.scale(0.1, 0.1);
        if (glyphs) {
            PaintReportPage(painter, *page, 0, 1);
            return image;
        }
        for (const ReportOp& op : std::as_const(page->ops)) {
            painter.setFont(fonts->fonts.at(op.font).font);
            // drawText with a point takes the baseline, while op.y is the top of the text, so the
            // font's ascent is added.
            painter.drawText(QPointF(op.x, op.y + fonts->fonts.at(op.font).ascent), page->Text(op));
        }
        return image;
    };
    const QImage painted = paint(true);
    QCOMPARE(painted, paint(false));
    // Two empty images would be equal too, so the painted one must also differ from a blank one.
    QImage blank(painted.size(), painted.format());
    blank.fill(Qt::white);
    QVERIFY(painted != blank);
}

void tst_ReportWriters::picturesAreEmbedded()
{
    // Twice as wide as high, so that the size check at the end can tell a picture that kept its
    // shape from one stretched to a square.
    QImage cover(200, 100, QImage::Format_RGB32);
    cover.fill(Qt::darkRed);
    QVERIFY(cover.save(QDir(gPicturesPath).filePath(QStringLiteral("pic1F.jpg"))));
    const ReportPages pages = Pages(QStringLiteral("Album List (2 columns)"),
        QStringLiteral(
            "SELECT AlbumID, Title, Price, Quantity, DateAdded, Trade, NumTracks, Jukebox_Slot, Lent_to, "
            "Notes, TitleUId, Artist AS ArtistName FROM tblAlbums"));
    QVERIFY(
        !WriteReportHtml(pages, mTitle, HtmlForm::OneFile, mDir.filePath(QStringLiteral("pictures.htm"))));
    const QString html = Html(QStringLiteral("pictures.htm"));
    // Three albums are listed, but only "Blue Train" has a picture.
    QCOMPARE(html.count(QLatin1String("<img alt=\"\" src=\"data:image/jpeg;base64,")), 1);
    // At twice the box's size on the screen (600 twips, 40 pixels), its shape kept.
    const qsizetype start = html.indexOf(QLatin1String("base64,")) + 7;
    // Takes the data from behind "base64," (7 characters) up to the closing quote of the attribute
    // and decodes it, so the size checked is that of the picture in the file and not of an
    // attribute beside it.
    const QImage embedded = QImage::fromData(
        QByteArray::fromBase64(html.mid(start, html.indexOf(QLatin1Char('"'), start) - start).toLatin1()),
        "JPEG");
    // The 200 by 100 cover is reduced to fit a square of 2 * 40 = 80 pixels: a factor of 0.4 gives
    // 80 by 40.
    QCOMPARE(embedded.size(), QSize(80, 40));
}

void tst_ReportWriters::damagedPicturesAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal"); // how the log names it after the file; "" drawn

    const QByteArray jpeg = test::DetailedJpeg(QSize(200, 100));
    const QString cut = QStringLiteral("is damaged or incomplete: only part of the picture could be read.");
    QTest::newRow("whole") << jpeg << "";
    QTest::newRow("cut short") << jpeg.left(jpeg.size() / 3) << cut;
    // Qt's reader takes these two without a word.
    QTest::newRow("cut short and closed") << jpeg.left(jpeg.size() / 3) + QByteArray("\xFF\xD9", 2) << cut;
    // A quarter of the file is overwritten from the middle on, so the start and the end stay whole
    // and only the picture data between them is bad.
    QTest::newRow("noise in the middle") << test::Overwritten(jpeg, jpeg.size() / 2, jpeg.size() / 4) << cut;
    QTest::newRow("12-bit") << test::As12BitJpeg(jpeg)
                            << "cannot be read: Unsupported JPEG data precision 12.";
    // Not a picture at all, despite the .jpg name the test gives it, so the refusal comes from the
    // format and not from damage.
    QTest::newRow("text") << QByteArray("not a picture\n") << "cannot be read: Unsupported image format.";
}

void tst_ReportWriters::damagedPicturesAreLeftOut()
{
    // The report is printed (as the preview paints it) and saved without the
    // picture, and the log names its file once.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    const QString path = QDir(gPicturesPath).filePath(QStringLiteral("pic1F.jpg"));
    test::WriteBytes(path, bytes);
    // Removes the picture however the test ends, as a failed check returns at once. The next row
    // or test would otherwise find this file.
    const auto remove = qScopeGuard([&path] { QFile::remove(path); });
    // Announced before the pages are laid out and saved, since the warning can only be matched
    // from then on. The test also fails if the warning never comes. The path is escaped because
    // its dots would match any character.
    if (!refusal.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^The report is printed without a picture: The picture file '")
                + QRegularExpression::escape(path) + QStringLiteral("' ")
                + QRegularExpression::escape(refusal) + QLatin1Char('$')));
    const ReportPages pages = Pages(QStringLiteral("Album List (2 columns)"),
        QStringLiteral(
            "SELECT AlbumID, Title, Price, Quantity, DateAdded, Trade, NumTracks, Jukebox_Slot, Lent_to, "
            "Notes, TitleUId, Artist AS ArtistName FROM tblAlbums"));
    const int drawn = refusal.isEmpty() ? 1 : 0;

    const QString pdf = mDir.filePath(QStringLiteral("pictures.pdf"));
    QVERIFY(!WriteReportPdf(pages, mSmall, mTitle, pdf));
    // The same count is asked of both formats: a refused picture leaves no image behind in the PDF
    // and no img tag in the HTML, while both saves still succeed.
    QCOMPARE(test::PdfImageCount(pdf), drawn);
    QVERIFY(
        !WriteReportHtml(pages, mTitle, HtmlForm::OneFile, mDir.filePath(QStringLiteral("pictures.htm"))));
    QCOMPARE(Html(QStringLiteral("pictures.htm")).count(QLatin1String("<img ")), drawn);
}

void tst_ReportWriters::unwritableTargetFails()
{
    const ReportPages pages = Pages(QStringLiteral("Groups"), kTracks);
    // The folders do not exist, so the test also shows that the writers do not create them. The
    // loop adds the form's number, giving "r-1" for the PDF and "r0" to "r2" for the HTML forms.
    const QString missing = mDir.filePath(QStringLiteral("no/such/folder/r"));
    for (int form = -1; form < 3; ++form) {
        const QString path = missing + QString::number(form);
        const std::optional<Error> error = form < 0 ? WriteReportPdf(pages, mSmall, mTitle, path)
                                                    : WriteReportHtml(pages, mTitle, HtmlForm(form), path);
        QVERIFY(error);
        QCOMPARE(error->number, ReportError::Write);
        // Only the start is compared, as the reason after the colon may differ from one system to
        // another.
        QVERIFY2(
            error->description.startsWith(QStringLiteral("The report cannot be saved as \"%1\": ").arg(path)),
            qPrintable(error->description));
    }
}

void tst_ReportWriters::failedWriteKeepsTheTarget()
{
    const ReportPages pages = Pages(QStringLiteral("Groups"), kTracks);
    // Files may grow to 1,000 bytes only, so every form fails part-way.
    rlimit limit {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary process
    // may raise its soft limit again only as far as the hard one.
    const rlimit small { 1000, limit.rlim_max };
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error that the writer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (int form = -1; form < 3; ++form) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.htm"));
        test::WriteBytes(path, "old");
        // The limit holds just for the one save. It is set after the old file has been written and
        // lifted before the results are checked, so no other file the test program writes is cut
        // off.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const std::optional<Error> error = form < 0 ? WriteReportPdf(pages, mSmall, mTitle, path)
                                                    : WriteReportHtml(pages, mTitle, HtmlForm(form), path);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        QVERIFY2(error, qPrintable(QString::number(form)));
        QCOMPARE(error->number, ReportError::Write);
        QCOMPARE(test::Bytes(path), QByteArray("old"));
        // The old file is alone in the folder, so the part written before the failure has been
        // cleared away as well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({ "kept.htm" }));
    }
    std::signal(SIGXFSZ, oldHandler);
}

void tst_ReportWriters::filePerPageReplacesAllOrNothing()
{
    const ReportPages three = Pages(QStringLiteral("Groups"), kTracks);
    // The condition leaves the two Jazz tracks, which fit on one page.
    const ReportPages one
        = Pages(QStringLiteral("Groups"), kTracks + QStringLiteral(" WHERE tblAlbums.Genre = 'Jazz'"));
    QCOMPARE(three.size(), 3);
    QCOMPARE(one.size(), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("swap.htm"));
    // Reads from this test's own folder. Each save below has a title of its own, so the title
    // found in a file tells which save wrote it.
    const auto html = [&dir](const char* name) { return QString::fromUtf8(test::Bytes(dir.filePath(name))); };
    QVERIFY(!WriteReportHtml(three, QStringLiteral("First"), HtmlForm::FilePerPage, path));

    // The third page cannot replace what is there: the first two stay as they were.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("swap-3.htm"))));
    // A folder now has the third page's name, and a file cannot be moved over a folder. The save
    // can thus fail at its last page, after the first two were ready to be replaced.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("swap-3.htm")));
    // No "!" here: this save must return an error.
    QVERIFY(WriteReportHtml(three, QStringLiteral("Second"), HtmlForm::FilePerPage, path));
    QVERIFY(html("swap.htm").contains(QLatin1String("<title>First</title>")));
    QVERIFY(html("swap-2.htm").contains(QLatin1String("<title>First</title>")));
    // Lists folders too, so it shows both that the obstacle is still there and that the failed
    // save left no folder or file of its own.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({ "swap-2.htm", "swap-3.htm", "swap.htm" }));

    // A shorter report under the same name leaves no pages of the longer one.
    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("swap-3.htm")));
    // Writes only "swap.htm" itself. The second page of the save called "First" has to go too, or
    // the folder would mix pages of two reports.
    QVERIFY(!WriteReportHtml(one, QStringLiteral("Third"), HtmlForm::FilePerPage, path));
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({ "swap.htm" }));
    QVERIFY(html("swap.htm").contains(QLatin1String("<title>Third</title>")));
}

void tst_ReportWriters::filePerPageRemovesOnlyItsEarlierPages_data()
{
    QTest::addColumn<bool>("earlierFirst"); // the earlier save's first page is still there
    QTest::addColumn<QByteArray>("second"); // what "swap-2.htm" holds; empty: the earlier save's own
    QTest::addColumn<bool>("removed");
    QTest::newRow("the earlier save's second page") << true << QByteArray() << true;
    QTest::newRow("a user's file, no earlier save") << false << QByteArray("my notes") << false;
    QTest::newRow("a user's file beside an earlier save") << true << QByteArray("my notes") << false;
    // The second page is a genuine one, but without "swap.htm" there is no earlier save for it to
    // belong to, so it is kept.
    QTest::newRow("a page whose first page is gone") << false << QByteArray() << false;
}

// Saved as one page, a report removes "swap-2.htm" only when it is the
// second page of an earlier save of "swap.htm".
void tst_ReportWriters::filePerPageRemovesOnlyItsEarlierPages()
{
    QFETCH(bool, earlierFirst);
    QFETCH(QByteArray, second);
    QFETCH(bool, removed);
    const ReportPages one
        = Pages(QStringLiteral("Groups"), kTracks + QStringLiteral(" WHERE tblAlbums.Genre = 'Jazz'"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("swap.htm"));
    const QString page2 = dir.filePath(QStringLiteral("swap-2.htm"));
    // Every row starts from a real save of three pages, and the lines below change it into the
    // row's case. The third page is removed so that only "swap-2.htm" is in question.
    QVERIFY(!WriteReportHtml(Pages(QStringLiteral("Groups"), kTracks), mTitle, HtmlForm::FilePerPage, path));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("swap-3.htm"))));
    if (!earlierFirst)
        QVERIFY(QFile::remove(path));
    if (!second.isEmpty())
        test::WriteBytes(page2, second);
    // Read after the changes above, so it holds the user's notes or the earlier save's page,
    // whichever the row left there.
    const QByteArray kept = test::Bytes(page2);
    QVERIFY(!WriteReportHtml(one, QStringLiteral("Third"), HtmlForm::FilePerPage, path));
    QCOMPARE(QFileInfo::exists(page2), !removed);
    // It is not enough that the file exists: a save that wrote over it would also leave a file of
    // that name.
    if (!removed)
        QCOMPARE(test::Bytes(page2), kept);
}

// A report of many more pages than the files a process may hold open at once.
void tst_ReportWriters::filePerPageOfAnyLength()
{
    const ReportPages pages = HandMadePages();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.htm"));
    rlimit limit {};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &limit) == 0);
    const rlimit before = limit;
    // Linux lists a process's open files in /proc/self/fd. Pipes and sockets count towards the
    // limit too, and QDir shows them only when System is asked for.
    const auto open = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
    // Leaves room for about 15 more files, half of the 30 pages. A writer that kept each page's
    // file open until the end would run out part-way.
    limit.rlim_cur = rlim_t(open + pages.size() / 2);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &limit) == 0);
    const std::optional<Error> error = WriteReportHtml(pages, mTitle, HtmlForm::FilePerPage, path);
    // Put back before the result is checked, as a failed check leaves the function at once and the
    // tests that follow would run under the low limit.
    setrlimit(RLIMIT_NOFILE, &before);
    QVERIFY2(!error, error ? qPrintable(error->description) : "");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), pages.size());
}

void tst_ReportWriters::filePerPageLeavesOtherFilesAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copyOf"); // a page of the earlier save it holds, if any
    QTest::addColumn<QByteArray>("bytes"); // else what it holds
    QTest::addColumn<bool>("named"); // the log names it as what an earlier writer may have left
    // Files named after a page with six letters or digits added, as the
    // temporary files of an earlier writer of these pages were: they may as
    // well be the user's, so none is removed.
    QTest::newRow("a copy of a page named left.htm.backup")
        << QStringLiteral("left.htm.backup") << QStringLiteral("left.htm") << QByteArray() << true;
    // "before" has six letters, as "backup" has, so an ordinary word fits the pattern just as
    // random letters do.
    QTest::newRow("an empty file named left-2.htm.before")
        << QStringLiteral("left-2.htm.before") << QString() << QByteArray() << true;
    QTest::newRow("a page as an earlier writer left it")
        << QStringLiteral("left-2.htm.AzWFyf") << QStringLiteral("left-2.htm") << QByteArray() << true;
    // The report has only three pages, but any page number counts, since the earlier save may have
    // been longer.
    QTest::newRow("an empty file as an earlier writer left it")
        << QStringLiteral("left-10.htm.q1W2e3") << QString() << QByteArray() << true;
    // The name fits, but the contents are neither empty nor a page, so the log does not mention
    // it.
    QTest::newRow("notes named left.htm.backup")
        << QStringLiteral("left.htm.backup") << QString() << QByteArray("my notes") << false;
    QTest::newRow("seven characters added")
        << QStringLiteral("left.htm.AzWFyfx") << QString() << QByteArray() << false;
    QTest::newRow("another report's name")
        << QStringLiteral("other.htm.AzWFyf") << QString() << QByteArray() << false;
    QTest::newRow("no page number") << QStringLiteral("left-x.htm.AzWFyf") << QString() << QByteArray()
                                    << false;
}

void tst_ReportWriters::filePerPageLeavesOtherFilesAlone()
{
    QFETCH(QString, name);
    QFETCH(QString, copyOf);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, named);
    const ReportPages pages = Pages(QStringLiteral("Groups"), kTracks);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("left.htm"));
    QVERIFY(!WriteReportHtml(pages, QStringLiteral("First"), HtmlForm::FilePerPage, path));
    // Can only be filled in now, as the page to copy does not exist before the first save.
    if (!copyOf.isEmpty())
        bytes = test::Bytes(dir.filePath(copyOf));
    const QString file = dir.filePath(name);
    test::WriteBytes(file, bytes);
    // Reading and writing for the owner only, as QTemporaryFile sets it, so the file passes for a
    // temporary one in this respect too.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The name must stand by itself, after a space or quote and before a quote, comma or space. A
    // longer name that merely contains it does not match.
    const QRegularExpression inLog(QStringLiteral("[ \"]%1[\", ]").arg(QRegularExpression::escape(name)));
    // Both calls must come before the second save. The first fails the test if no such warning
    // comes, the second if one does.
    if (named)
        QTest::ignoreMessage(QtWarningMsg, inLog);
    else
        QTest::failOnWarning(inLog);
    QVERIFY(!WriteReportHtml(pages, QStringLiteral("Second"), HtmlForm::FilePerPage, path));
    QCOMPARE(test::Bytes(file), bytes);
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList expected { name, "left.htm", "left-2.htm", "left-3.htm" };
    // The extra file's place in the order changes with its name, so both lists are sorted in the
    // same way before they are compared.
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

void tst_ReportWriters::stoppedWriteLeavesTheEarlierFiles_data()
{
    QTest::addColumn<int>("form"); // -1 PDF, else the HtmlForm
    QTest::addColumn<int>("stopAt"); // the pages written when the user stops
    QTest::addColumn<bool>("earlier"); // a save of the same name was there
    const QList<std::pair<int, const char*>> forms { { -1, "PDF" }, { int(HtmlForm::OneFile), "one file" },
        { int(HtmlForm::FilePerPage), "file per page" }, { int(HtmlForm::DrillDown), "drill-down" } };
    // Five moments for each of the four forms, 20 rows. The report has three pages, so stopping at
    // 3 means that all are written but the earlier files have not yet been replaced.
    for (const auto& [form, name] : forms) {
        QTest::addRow("%s, before the first page", name) << form << 0 << true;
        QTest::addRow("%s, part-way", name) << form << 2 << true;
        QTest::addRow("%s, every page written", name) << form << 3 << true;
        QTest::addRow("%s, as it starts to replace the earlier", name) << form << kWriteFinishing << true;
        // With no earlier save the folder starts empty and must be empty again afterwards.
        QTest::addRow("%s, part-way, no earlier save", name) << form << 1 << false;
    }
}

// Stopped at any page, a save leaves the earlier save's files as they were
// and nothing of its own: no part of a file, no temporary or private folder.
void tst_ReportWriters::stoppedWriteLeavesTheEarlierFiles()
{
    QFETCH(int, form);
    QFETCH(int, stopAt);
    QFETCH(bool, earlier);
    const ReportPages pages = Pages(QStringLiteral("Groups"), kTracks);
    QCOMPARE(pages.size(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.htm"));
    const auto write = [&](const QString& title, const WriteProgress& progress) {
        return form < 0 ? WriteReportPdf(pages, mSmall, title, path, progress)
                        : WriteReportHtml(pages, title, HtmlForm(form), path, progress);
    };
    // An empty progress function is passed, so nothing can stop this first save.
    if (earlier)
        QVERIFY(!write(QStringLiteral("First"), {}));
    const QDir folder(dir.path());
    const auto listing = [&folder] {
        return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    // Hidden and system entries are listed too, so a temporary file or private folder cannot go
    // unseen in the comparison at the end.
    const QStringList before = listing();
    QHash<QString, QByteArray> bytes;
    for (const QString& file : before)
        bytes.insert(file, test::Bytes(folder.filePath(file)));

    QList<int> told;
    // Returning true lets the save go on and false stops it. For stopAt 2 the calls with 0 and 1
    // go on and the call with 2 stops. For kWriteFinishing every page goes on and only the
    // finishing call stops. A wrong total stops the save at once, which the checks below then
    // notice.
    const std::optional<Error> error = write(QStringLiteral("Second"), [&](int done, int total) {
        told.append(done);
        return total == 3 && (stopAt == kWriteFinishing ? done != stopAt : done < stopAt);
    });
    QVERIFY(error);
    QCOMPARE(error->number, ReportError::Stopped);
    // Told of every page as it went, up to the stop (a file for each page
    // goes on telling, to keep the windows answering, while it sets the
    // earlier pages aside); last that it is finishing.
    const qsizetype stop = told.indexOf(stopAt);
    // The finishing call comes right after the last page's, so the page calls end one place
    // earlier. With told as 0, 1, 2, 3, finishing, stop is 4 and lastPage is 3.
    const qsizetype lastPage = stopAt == kWriteFinishing ? stop - 1 : stop;
    // A stop that was never told gives -1 or less here and fails, which also keeps first() from
    // being called on an empty list. A call for each page up to the stop means at least stopAt
    // calls before it.
    QVERIFY2(lastPage >= std::max(stopAt, 0) && told.first() == 0, qPrintable(QString::number(stop)));
    // The same number may be told more than once, but the count must never go back.
    for (qsizetype i = 1; i <= lastPage; ++i)
        QVERIFY(told.at(i) >= told.at(i - 1));
    if (stopAt == kWriteFinishing)
        QCOMPARE(told.at(lastPage), 3);
    // Comes before the listing, so that a folder still being removed is not taken for one left
    // behind.
    QVERIFY(WaitForPageSaveRemovals());
    QCOMPARE(listing(), before);
    for (const QString& file : before)
        QCOMPARE(test::Bytes(folder.filePath(file)), bytes.value(file));
    // Only this form saves through a set of files, so only here must no unfinished save be on
    // record.
    if (form == int(HtmlForm::FilePerPage))
        QVERIFY(UnfinishedPageSaves().isEmpty());
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output is
// included below, after the class.
QTEST_MAIN(tst_ReportWriters)
#include "tst_ReportWriters.moc"
