/*
 * Checks the example drawings of the report layouts, first as lists of drawing steps and then as
 * pixels. The layout tests call Draw, which runs a sketch on a recording fake canvas, and pick
 * texts, lines or boxes out of the result with OfKind and FindText to compare their places in
 * twips. Two other tests use a real painter: one looks at the pixels along the edges of the box,
 * the other keeps the rectangle of each text and looks for overlaps. No state passes from one test
 * to the next, since each drawing starts on a canvas of its own.
 */
#include "reports/ReportSketches.h"

#include "common/DesignUnits.h"
#include "drawing/PainterCanvas.h"
#include "support/FakeCanvas.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

using namespace alv;
using Op = test::FakeCanvas::Op;

namespace {

// Points of the font set before a sketch is drawn. Draw and textsStayApart must set the same size,
// and the line heights expected of the fake canvas are worked out from it too.
const double kSmall = 6.75;
// The sketches that draw no line at all. headingRowAndRule demands exactly one line of the other
// numbers, so a new sketch without a rule has to be added here.
const QList<int> kWithoutHeading { 3, 19, 21, 27, 28 };

// The steps of sketch `number` on a canvas set up as the Reports window does.
QList<Op> Draw(int number)
{
    test::FakeCanvas canvas;
    canvas.Clear();
    canvas.SetFont(QStringLiteral("Small Fonts"), kSmall);
    DrawReportSketch(canvas, number);
    // The setup's one recorded step is cut off, so the list starts with what the sketch itself
    // drew. If the setup recorded more, Draw(0) would not be empty and the tests of a sketch's
    // first steps would look at the wrong ones.
    return canvas.ops.mid(1);
}

// Gives the first step in drawing order whose text is exactly this one, spaces included, or null.
// The pointer leads into the caller's list, which must outlive it and stay unchanged; a temporary
// from Draw will do only where the result is tested within the same expression.
const Op* FindText(const QList<Op>& ops, const QString& text)
{
    const auto found = std::find_if(ops.begin(), ops.end(), [&](const Op& op) { return op.text == text; });
    return found == ops.end() ? nullptr : &*found;
}

// Copies the matching steps, in drawing order, into a list of its own, so a caller may pass a
// temporary such as Draw(number) and keep the result.
QList<Op> OfKind(const QList<Op>& ops, Op::Kind kind)
{
    QList<Op> found;
    std::copy_if(
        ops.begin(), ops.end(), std::back_inserter(found), [kind](const Op& op) { return op.kind == kind; });
    return found;
}

bool IsDark(QRgb pixel)
{
    // White has a gray of 255 and black of 0, so an edge smoothed to half black on white, about
    // 127, still counts as dark, while a faint fringe does not.
    return qGray(pixel) < 160;
}

// A canvas of the window's kind that also notes where each text shows: from
// its x over its advance, and from the top to the bottom of its ink.
class TextBoxes : public PainterCanvas {
public:
    // The painter goes to the base and is kept here as well, because DrawText measures with the
    // painter's current font. It must outlive the canvas.
    TextBoxes(QPainter& painter, QSizeF box) : PainterCanvas(painter, box), mPainter(painter) { }
    QList<std::pair<QString, QRectF>> texts;

protected:
    void DrawText(QPointF topLeft, const QString& text) override
    {
        const QFontMetricsF metrics(mPainter.font());
        // This rectangle is measured from the baseline, so its top is negative for letters above
        // it. With a text placed at 200, an ascent of 100 and an ink top of -80, the ink starts at
        // 220. The font's full height would instead report closely set lines whose letters stay
        // apart.
        const QRectF ink = metrics.tightBoundingRect(text);
        // The width is the advance and not the ink's, so spaces at the ends of a text take up room
        // too.
        texts.append({ text,
            QRectF(
                topLeft.x(), topLeft.y() + metrics.ascent() + ink.top(), MeasureWidth(text), ink.height()) });
        PainterCanvas::DrawText(topLeft, text);
    }

private:
    QPainter& mPainter;
};

} // namespace

class tst_ReportSketches : public QObject {
    Q_OBJECT

private slots:
    void canvasMovesLikeAPrintHead();
    void everySketchDrawsAndRepeats();
    void headingRowAndRule();
    void headingTexts_data();
    void headingTexts();
    void bodyTexts_data();
    void bodyTexts();
    void closingMarkBelowTheLastEntry();
    void boxesOfTheTwoColumnAndFullAlbumSketches();
    void paintingCutsOffAtTheBoxEdges();
    void textsStayApart_data();
    void textsStayApart();
    void mediaTypesFromTheDefaultList_data();
    void mediaTypesFromTheDefaultList();
};

// Pins down how the position moves when a text is printed without a new x or y, on the fake
// canvas, whose text widths and line heights can be computed.
void tst_ReportSketches::canvasMovesLikeAPrintHead()
{
    test::FakeCanvas canvas;
    canvas.SetFont(QStringLiteral("Small Fonts"), kSmall);
    const double line = test::FakeCanvas::LineHeightOf(kSmall);

    canvas.SetPosition(300, 100);
    canvas.Print(QStringLiteral("abc"));
    QCOMPARE(canvas.Position(), QPointF(300 + test::FakeCanvas::WidthOf(QStringLiteral("abc"), kSmall), 100));
    canvas.PrintLine(QStringLiteral("d"));
    QCOMPARE(canvas.Position(), QPointF(0, 100 + line));
    canvas.SetX(50);
    // A new line goes back to x 0 whatever SetX left, which is why a text printed without a new
    // SetX starts at the left edge.
    canvas.NewLine();
    QCOMPARE(canvas.Position(), QPointF(0, 100 + 2 * line));

    // Line heights follow the font; bold stays off after a font switch.
    canvas.SetBold(true);
    canvas.SetFont(QStringLiteral("Arial"), 8);
    QVERIFY(!canvas.Bold());
    canvas.NewLine();
    // The step down takes the height of the font in force at that moment: two lines of the small
    // font so far, then one of 8 points.
    QCOMPARE(canvas.Position().y(), 100 + 2 * line + test::FakeCanvas::LineHeightOf(8));

    canvas.Line(QPointF(10, 20), QPointF(30, 40));
    QCOMPARE(canvas.Position(), QPointF(30, 40));
    // The position ends at the second corner even though it is the upper left one here, and the
    // corners are recorded as given, not put in order.
    canvas.Box(QPointF(500, 600), QPointF(100, 200));
    QCOMPARE(canvas.Position(), QPointF(100, 200));
    QCOMPARE(canvas.ops.last().from, QPointF(500, 600));

    canvas.Clear();
    QCOMPARE(canvas.Position(), QPointF(0, 0));
    // Clearing resets the position but leaves the font, so it cannot stand in for SetFont in a
    // setup.
    QCOMPARE(canvas.Face(), QStringLiteral("Arial"));
}

void tst_ReportSketches::everySketchDrawsAndRepeats()
{
    for (int number = 1; number <= kReportSketchCount; ++number) {
        const QList<Op> ops = Draw(number);
        QVERIFY2(!OfKind(ops, Op::Kind::Text).isEmpty(), qPrintable(QString::number(number)));
        // A second drawing on a fresh canvas has to match step by step, so a sketch must not
        // depend on what an earlier one left behind.
        QCOMPARE(Draw(number), ops);
        const Op first = OfKind(ops, Op::Kind::Text).first();
        // The first text still has the caller's font and size: a sketch prints before it switches
        // to a font of its own.
        QCOMPARE(first.face, QStringLiteral("Small Fonts"));
        QCOMPARE(first.points, kSmall);
    }
    // The numbers just outside 1 to kReportSketchCount are accepted and draw nothing.
    QVERIFY(Draw(0).isEmpty());
    QVERIFY(Draw(kReportSketchCount + 1).isEmpty());
}

void tst_ReportSketches::headingRowAndRule()
{
    for (int number = 1; number <= kReportSketchCount; ++number) {
        const QList<Op> ops = Draw(number);
        const QList<Op> lines = OfKind(ops, Op::Kind::Line);
        if (kWithoutHeading.contains(number)) {
            QVERIFY2(lines.isEmpty(), qPrintable(QString::number(number)));
            continue;
        }
        // The heading texts on the top line, then the rule, then the entries.
        const auto rule
            = std::find_if(ops.begin(), ops.end(), [](const Op& op) { return op.kind == Op::Kind::Line; });
        // The order of the steps counts as well as their places: a rule drawn first would have no
        // heading before it.
        QVERIFY(rule != ops.begin());
        QCOMPARE(rule->from, QPointF(0, 200));
        QCOMPARE(rule->to, QPointF(5265, 200));
        QCOMPARE(lines.size(), 1);
        for (auto op = ops.begin(); op != rule; ++op)
            QVERIFY2(op->kind == Op::Kind::Text && op->from.y() == 0, qPrintable(QString::number(number)));
        // An entry may start right at the rule, at 200. Steps that are not texts, such as boxes,
        // are passed over.
        for (auto op = rule + 1; op != ops.end(); ++op)
            if (op->kind == Op::Kind::Text)
                QVERIFY2(op->from.y() >= 200, qPrintable(QString::number(number)));
    }
}

void tst_ReportSketches::headingTexts_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<double>>("xs");
    // The typed parameters let the rows below be written with plain braces, which a row's stream
    // operator could not turn into lists.
    const auto row = [](const char* name, const QList<int>& numbers, const QStringList& texts,
                         const QList<double>& xs) { QTest::newRow(name) << numbers << texts << xs; };
    const QStringList albumColumns { "Media", "Year", "Time", "Rating", "Slot" };
    // Six places for five shared columns: the leading 50 belongs to the first heading, whose words
    // differ from row to row. headingTexts reads a place by the index of its text, so both lists
    // of a row need the same length.
    const QList<double> albumXs { 50, 2650, 3200, 3670, 4150, 4700 };
    row("album lists by artist", { 1, 2 }, QStringList { "Artist Name / Album Title" } + albumColumns,
        albumXs);
    row("album track list", { 4 }, { "Artist - Album Title/Track Titles" }, { 50 });
    row("by composer", { 5 }, QStringList { "Composer Name / Album Title" } + albumColumns, albumXs);
    row("grouped albums and full data", { 6, 7, 8, 16 }, QStringList { "Artist/Title" } + albumColumns,
        albumXs);
    row("by rating", { 9 }, QStringList { "Artist Name/Album Title" } + albumColumns, albumXs);
    // The slot comes second here and the rating is left out, so neither the shared columns nor
    // their places fit.
    row("by slot", { 10 }, { "Artist/Title", "Slot", "Media", "Year", "Time" },
        { 50, 2680, 3150, 3700, 4170 });
    row("by title", { 11 }, QStringList { "Album Title - Artist Name" } + albumColumns, albumXs);
    row("by year", { 12 }, { "Year / Album Title", "Media", "Time", "Rating", "Slot" },
        { 50, 3200, 3670, 4150, 4700 });
    row("price and trade lists", { 13 }, { "Artist/Title", "Media", "Year", "Price", "Qty.", "Condition" },
        { 50, 2650, 3200, 3670, 4150, 4500 });
    row("added albums", { 14 }, { "Album Title - Artist Name", "Date & Time Added", "Location", "Slot" },
        { 50, 2800, 4200, 4900 });
    row("borrowed or loaned", { 15 }, { "Artist/Title", "Media" }, { 50, 2650 });
    row("songs in one line", { 17, 23 }, { "Track Title, Artist & Album", "Track", "Time", "Slot" },
        { 50, 3350, 4000, 4550 });
    row("songs by artist", { 18 }, { "Artist/Track Title - Album", "Track", "Time", "Slot" },
        { 50, 3700, 4200, 4800 });
    row("songs by composer", { 20 }, { "Composer/Track Title - Album - Artist", "Track", "Time", "Slot" },
        { 50, 3700, 4200, 4800 });
    row("songs by rating", { 22 }, { "Track Title / Artist & Album", "Track #", "Slot", "Rating" },
        { 50, 3200, 4000, 4650 });
    row("songs by beats per minute", { 24 }, { "Track Title / Artist & Album", "Track #", "Slot", "BPM" },
        { 50, 3200, 4000, 4650 });
    row("play lists", { 25, 26 }, { "Play List Name / Song Titles", "Time", "Notes" }, { 50, 3200, 4000 });
}

void tst_ReportSketches::headingTexts()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, texts);
    QFETCH(QList<double>, xs);
    for (int number : numbers) {
        // Exactly these texts stand on the top line, regular, in this order.
        QList<Op> heading;
        for (const Op& op : OfKind(Draw(number), Op::Kind::Text))
            if (op.from.y() == 0)
                heading.append(op);
        // Comparing the counts first catches an extra heading and keeps the indexes below within
        // the list.
        QCOMPARE(heading.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(heading[i].text, texts[i]);
            QCOMPARE(heading[i].from, QPointF(xs[i], 0));
            QVERIFY(!heading[i].bold);
        }
    }
}

void tst_ReportSketches::bodyTexts_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    // A value must have exactly its column's type, so whole numbers are written 50.0 in the rows;
    // a plain 50 is an int, which Qt Test does not accept here.
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("bold");
    // Group headings in bold; what follows them regular again.
    QTest::newRow("various artists line") << 4 << "Various Artists - Summer Radio Hits" << 50.0 << true;
    QTest::newRow("first song under it") << 4 << "Song Title 1" << 150.0 << false;
    QTest::newRow("genre") << 6 << "Genre: Jazz" << 50.0 << true;
    QTest::newRow("artist under a genre") << 6 << "Otis Fairweather" << 100.0 << false;
    QTest::newRow("label") << 7 << "Label: Northlight" << 50.0 << true;
    QTest::newRow("location") << 8 << "Location: Living Room Shelf" << 50.0 << true;
    QTest::newRow("artist under a location") << 8 << "Harbor Lights" << 100.0 << false;
    QTest::newRow("session") << 14 << "Session: 12" << 50.0 << true;
    QTest::newRow("entry of a session") << 14 << "Paper Compass, by Mara Quinlan" << 100.0 << false;
    QTest::newRow("date added") << 14 << "3/14/2003 9:41:07 PM" << 2730.0 << false;
    QTest::newRow("location added") << 14 << "Home" << 4250.0 << false;
    QTest::newRow("borrowed") << 15 << "Borrowed" << 50.0 << true;
    QTest::newRow("loaned") << 15 << "Loaned" << 50.0 << true;
    QTest::newRow("lent to") << 15 << "Lent to Dana Whitfield" << 3200.0 << false;
    QTest::newRow("lent on") << 15 << "on 6/12/03" << 3200.0 << false;
    QTest::newRow("first artist of three columns") << 19 << "Harbor Lights" << 50.0 << true;
    // No x is set for the second one: it starts at the left edge.
    QTest::newRow("second artist of three columns") << 19 << "Mara Quinlan" << 0.0 << true;
    QTest::newRow("song of three columns") << 19 << "Song Title 9" << 4000.0 << false;
    // Year labels are regular, unlike group headings.
    QTest::newRow("year label") << 12 << "Year: 1994" << 50.0 << false;
    QTest::newRow("year of a two-column album") << 3 << "Year: 2001" << 2950.0 << false;
    QTest::newRow("album by year") << 12 << "Quiet Engines by Mara Quinlan" << 300.0 << false;
    QTest::newRow("album by title") << 11 << "Glass Meadow - The Tin Orchard" << 50.0 << false;
    QTest::newRow("track time") << 2 << " 4:12" << 3750.0 << false;
    // Track numbers right-aligned by hand.
    QTest::newRow("one-digit track") << 18 << "7" << 3900.0 << false;
    // One digit more starts 50 twips further left, 3850 against 3900, so that the last digits line
    // up.
    QTest::newRow("two-digit track") << 18 << "11" << 3850.0 << false;
    QTest::newRow("total price") << 13 << "Total Price: " << 2900.0 << false;
    QTest::newRow("condition") << 13 << "Near Mint" << 4600.0 << false;
    QTest::newRow("borrowed from") << 16 << "Borrowed from Lena Ruiz on 4/18/02." << 775.0 << false;
    // The two leading spaces belong to the text, as FindText compares whole strings.
    QTest::newRow("play lists go on") << 25 << "  etc..." << 300.0 << false;
    QTest::newRow("statistics") << 28 << "Displays number of albums by Media Type." << 100.0 << false;
}

void tst_ReportSketches::bodyTexts()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(double, x);
    QFETCH(bool, bold);
    const QList<Op> ops = Draw(number);
    // The first match in drawing order is the one measured, so a row must name a text that is
    // drawn once or whose first use is meant.
    const Op* op = FindText(ops, text);
    QVERIFY(op);
    QCOMPARE(op->from.x(), x);
    QVERIFY(op->from.y() > 0);
    QCOMPARE(op->bold, bold);
}

void tst_ReportSketches::closingMarkBelowTheLastEntry()
{
    // Sketch number -> dots of its closing mark (0: none).
    const QMap<int, int> dots { { 1, 3 }, { 2, 1 }, { 3, 0 }, { 4, 0 }, { 5, 3 }, { 6, 3 }, { 7, 3 },
        { 8, 3 }, { 9, 3 }, { 10, 3 }, { 11, 3 }, { 12, 3 }, { 13, 0 }, { 14, 3 }, { 15, 1 }, { 16, 0 },
        { 17, 3 }, { 18, 0 }, { 19, 0 }, { 20, 0 }, { 21, 0 }, { 22, 3 }, { 23, 3 }, { 24, 3 }, { 25, 0 },
        { 26, 0 }, { 27, 0 }, { 28, 0 } };
    for (int number = 1; number <= kReportSketchCount; ++number) {
        const QList<Op> texts = OfKind(Draw(number), Op::Kind::Text);
        // A number missing from the map reads as 0, so a sketch added without an entry is expected
        // to end without a mark.
        const int count = dots[number];
        const Op& last = texts.last();
        // Both words and face must match: an "etc..." in another font, or one with leading spaces,
        // is not a closing mark.
        const bool marked = last.text == QLatin1String("etc...") && last.face == QLatin1String("Arial");
        QVERIFY2(marked == (count > 0), qPrintable(QString::number(number)));
        if (!marked)
            continue;
        QCOMPARE(last.from.x(), 2300.0);
        // With 20 texts and a count of 3, the mark is indexes 16 to 19, three dots and "etc...",
        // and the entries are indexes 0 to 15.
        const QList<Op> mark = texts.mid(texts.size() - count - 1);
        const QList<Op> entries = texts.mid(0, texts.size() - count - 1);
        // The lowest entry need not be the last one drawn, so the greatest y is looked for. Each
        // text of the mark must then lie below the one before it.
        double above = 0;
        for (const Op& entry : entries)
            above = std::max(above, entry.from.y());
        for (const Op& op : mark) {
            QCOMPARE(op.face, QStringLiteral("Arial"));
            QCOMPARE(op.points, 8.0);
            QVERIFY2(op.from.y() > above, qPrintable(QString::number(number)));
            above = op.from.y();
        }
        for (const Op& dot : mark.mid(0, count)) {
            QCOMPARE(dot.text, QStringLiteral("."));
            QCOMPARE(dot.from.x(), 2400.0);
        }
        // A dot left among the entries would mean that the mark has more dots than the table says.
        QVERIFY2(entries.last().text != QLatin1String("."), qPrintable(QString::number(number)));
    }
}

void tst_ReportSketches::boxesOfTheTwoColumnAndFullAlbumSketches()
{
    const double line = test::FakeCanvas::LineHeightOf(kSmall);

    // The two-column list: each box 600 high under its title line (the
    // artist's above it), "Cover" 150 below its top and "Image" under it.
    const QList<Op> columns = Draw(3);
    const QList<Op> boxes = OfKind(columns, Op::Kind::Box);
    QCOMPARE(boxes.size(), 2);
    const QList<Op> covers = OfKind(columns, Op::Kind::Text);
    QList<const Op*> coverTexts, imageTexts;
    for (const Op& op : covers) {
        if (op.text == QLatin1String("Cover"))
            coverTexts.append(&op);
        if (op.text == QLatin1String("Image"))
            imageTexts.append(&op);
    }
    QCOMPARE(coverTexts.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const double left = i == 0 ? 300 : 2950;
        // The top follows the font's line height while the sides are fixed, so the boxes span 300
        // to 900 and 2950 to 3550 whatever the font.
        const double top = 2 * line;
        QCOMPARE(boxes[i].from, QPointF(left, top));
        QCOMPARE(boxes[i].to, QPointF(left + 600, top + 600));
        QCOMPARE(coverTexts[i]->from, QPointF(left + 100, top + 150));
        QCOMPARE(imageTexts[i]->from, QPointF(left + 100, top + 150 + line));
    }

    // Full album data: the box, its texts and the set line at fixed places.
    const QList<Op> full = Draw(16);
    const QList<Op> box = OfKind(full, Op::Kind::Box);
    QCOMPARE(box.size(), 1);
    QCOMPARE(box[0].from, QPointF(100, 2000));
    QCOMPARE(box[0].to, QPointF(700, 2600));
    QCOMPARE(FindText(full, QStringLiteral("Cover"))->from, QPointF(200, 2150));
    // "Image" stands a fixed 150 below "Cover" here, where the two-column list moves it down by
    // the line height.
    QCOMPARE(FindText(full, QStringLiteral("Image"))->from, QPointF(200, 2300));
    const auto set = std::find_if(
        full.begin(), full.end(), [](const Op& op) { return op.text.startsWith(QLatin1String("Part ")); });
    QCOMPARE(set->from, QPointF(300, 1500));
    QCOMPARE(set->face, QStringLiteral("Small Fonts"));
    // The first "etc..." drawn is this one at 4600; the Arial one checked below is a later step at
    // 1500.
    const Op* etc = FindText(full, QStringLiteral("etc..."));
    QCOMPARE(etc->from.x(), 4600.0);
    const auto arial
        = std::find_if(full.begin(), full.end(), [](const Op& op) { return op.face == "Arial"; });
    QCOMPARE(arial->text, QStringLiteral("etc..."));
    QCOMPARE(arial->from.x(), 1500.0);
}

void tst_ReportSketches::paintingCutsOffAtTheBoxEdges()
{
    // At 144 dpi a twip is a tenth of a pixel; the image reaches 60 pixels
    // past the box on the right and at the bottom.
    const double dpi = 144;
    const int width = TwipsToPixels(kReportSketchWidth, dpi);
    const int height = TwipsToPixels(kReportSketchHeight, dpi);
    QImage image(width + 60, height + 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has to be gone before the pixels are read, hence the block around it.
        QPainter painter(&image);
        // An inch has 1440 twips, so the scale is 0.1 and the line drawn below runs from pixel
        // (10, 280) to (300, 350).
        painter.scale(dpi / 1440, dpi / 1440);
        PaintReportSketch(painter, 22);
        // Anything else drawn on the box stops at its bottom edge too.
        PainterCanvas canvas(painter, QSizeF(kReportSketchWidth, kReportSketchHeight));
        canvas.Line(QPointF(100, 2800), QPointF(3000, 3500));
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x >= width || y >= height)
                QVERIFY2(!IsDark(image.pixel(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    // The runs of periods reach the right edge, and the line the bottom one.
    int atRightEdge = 0;
    // Two pixel columns are looked at, since the last dark pixel of a period can fall one short of
    // the edge. A row adds 1 at most.
    for (int y = 0; y < height; ++y)
        atRightEdge += IsDark(image.pixel(width - 1, y)) || IsDark(image.pixel(width - 2, y));
    QVERIFY(atRightEdge >= 3);
    bool atBottom = false;
    for (int x = 0; x < width; ++x)
        atBottom = atBottom || IsDark(image.pixel(x, height - 1));
    QVERIFY(atBottom);

    // A box of the window's size; an unknown sketch leaves it white.
    const QImage blank = RenderReportSketch(0, 96);
    QCOMPARE(
        blank.size(), QSize(TwipsToPixels(kReportSketchWidth, 96), TwipsToPixels(kReportSketchHeight, 96)));
    // Images of different formats do not compare equal, so the white one takes over the rendered
    // one's format along with its size.
    QImage white(blank.size(), blank.format());
    white.fill(Qt::white);
    QCOMPARE(blank, white);
    QCOMPARE(RenderReportSketch(22, 96), RenderReportSketch(22, 96));
}

void tst_ReportSketches::textsStayApart_data()
{
    QTest::addColumn<int>("number");
    for (int number = 1; number <= kReportSketchCount; ++number)
        QTest::addRow("sketch %d", number) << number;
}

void tst_ReportSketches::textsStayApart()
{
    QFETCH(int, number);
    // The image only gives the painter a device to measure fonts on. Its pixels are not read, so
    // it need not be large enough for a sketch, and without a scale one unit is one twip.
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    const QRectF box(0, 0, kReportSketchWidth, kReportSketchHeight);
    TextBoxes canvas(painter, box.size());
    canvas.Clear();
    canvas.SetFont(QStringLiteral("Small Fonts"), kSmall);
    DrawReportSketch(canvas, number);
    QVERIFY(!canvas.texts.isEmpty());

    // Only what shows counts: the box cuts off what runs past its edges.
    for (qsizetype i = 0; i < canvas.texts.size(); ++i)
        for (qsizetype j = i + 1; j < canvas.texts.size(); ++j) {
            const auto& [first, firstBox] = canvas.texts[i];
            const auto& [second, secondBox] = canvas.texts[j];
            // Texts that do not meet give an empty rectangle of width 0. An overlap has to reach
            // half a twip in both directions to count, so texts that merely touch pass.
            const QRectF both = firstBox.intersected(secondBox).intersected(box);
            QVERIFY2(both.width() < 0.5 || both.height() < 0.5,
                qPrintable(QStringLiteral("\"%1\" runs into \"%2\"").arg(first, second)));
        }
}

void tst_ReportSketches::mediaTypesFromTheDefaultList_data()
{
    QTest::addColumn<int>("number");
    // The rows are found by drawing, so a sketch that gains or loses the "Media" text is taken in
    // or left out without a change here.
    for (int number = 1; number <= kReportSketchCount; ++number)
        if (FindText(Draw(number), QStringLiteral("Media")))
            QTest::addRow("sketch %d", number) << number;
}

void tst_ReportSketches::mediaTypesFromTheDefaultList()
{
    // A media type that a new collection's pick list does not offer would
    // show the user a value they cannot choose.
    const QStringList list { "CD", "CD-R", "LP", "Cassette", "DVD-Audio" };
    QFETCH(int, number);
    const QList<Op> texts = OfKind(Draw(number), Op::Kind::Text);
    const Op* heading = FindText(texts, QStringLiteral("Media"));
    QVERIFY(heading && heading->from.y() == 0);
    // The entries stand at the heading's x or up to 50 twips right of it.
    int shown = 0;
    // For a heading at 2650 this takes in the texts from 2650 to 2700 below the top line.
    for (const Op& op : texts)
        if (op.from.y() > 0 && op.from.x() >= heading->from.x() && op.from.x() <= heading->from.x() + 50) {
            QVERIFY2(list.contains(op.text), qPrintable(op.text));
            ++shown;
        }
    // Without this the test would pass on a sketch whose entries had moved out of that range.
    QVERIFY(shown > 0);
}

// Fonts and their metrics need a GUI application, so the guiless main would not do.
QTEST_MAIN(tst_ReportSketches)
#include "tst_ReportSketches.moc"
