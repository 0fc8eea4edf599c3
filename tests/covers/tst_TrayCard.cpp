/*
 * Draws tray cards, slim spines and back previews on a FakeCanvas and checks the operations it
 * recorded: their kind, text, position and font. Because the canvas measures text by a fixed rule,
 * positions that depend on a text's width can be worked out by hand. Card supplies the standard
 * input, which the tests then alter, while TextOp and TextsAt pick recorded text by its wording or
 * its left edge. Positions on the page are in twips, except for PixelText, which is placed in
 * pixels.
 */
#include "covers/TrayCard.h"

#include "support/FakeCanvas.h"

#include <QTest>

using namespace alv;
using alv::test::FakeCanvas;
using Kind = FakeCanvas::Op::Kind;

// The tray card, slim spine and back preview drawn on a recording canvas
// whose measures are exact: a character is half the point size wide.
class tst_TrayCard : public QObject {
    Q_OBJECT

private slots:
    void cardOutlineAndSpines();
    void emptySpineTextDrawsNoSpines();
    void slotAndHeader();
    void hiddenSongTitlesEndAfterTheAlbum();
    void trackListFontsAndColumns_data();
    void trackListFontsAndColumns();
    void trackLines();
    void slimSpine();
    void preview();
};

namespace {

// The card's top left corner for TrayCardOrigin(0, 0), in twips. At 2.4 twips a pixel, 680 is the
// 283 px used for the spines.
constexpr double kX0 = 680;
constexpr double kY0 = 680;

TrayCardText Card(int trackCount = 0)
{
    TrayCardText card;
    card.artist = QStringLiteral("The Band");
    card.album = QStringLiteral("First Light");
    // The spaces at both ends matter: the tray card trims them, leaving 22 characters, while the
    // preview measures all 25.
    card.spineText = QStringLiteral("  The Band - First Light ");
    card.total = QStringLiteral("45:00");
    for (int i = 1; i <= trackCount; ++i)
        card.tracks.append({ i, QStringLiteral("Song %1").arg(i), QString(), QStringLiteral("3:30") });
    return card;
}

// The text ops drawn with their top left at x.
QList<FakeCanvas::Op> TextsAt(const FakeCanvas& page, double x)
{
    QList<FakeCanvas::Op> found;
    // qFuzzyCompare is relative and unsuited to comparing with zero; every x passed here is well
    // above it.
    for (const FakeCanvas::Op& op : page.OfKind(Kind::Text))
        if (qFuzzyCompare(op.from.x(), x))
            found.append(op);
    return found;
}

const FakeCanvas::Op* TextOp(const FakeCanvas& page, const QString& text)
{
    // The whole text must match, and the first match wins. The pointer leads into page.ops, so it
    // holds only while that canvas exists and nothing more is drawn on it.
    for (const FakeCanvas::Op& op : page.ops)
        if (op.kind == Kind::Text && op.text == text)
            return &op;
    return nullptr;
}

} // namespace

void tst_TrayCard::cardOutlineAndSpines()
{
    FakeCanvas page;
    SpineOffsets spine;
    spine.leftX = 5; // sValue
    spine.rightY = -2; // svalue2
    DrawTrayCard(page, Card(), TrayCardOrigin(0, 0), spine);

    const QList<FakeCanvas::Op> boxes = page.OfKind(Kind::Box);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].from, QPointF(680, 680));
    // That makes the card 8500 x 6660 twips, about 15 x 11.7 cm at 567 twips a centimetre.
    QCOMPARE(boxes[0].to, QPointF(9180, 7340));
    const QList<FakeCanvas::Op> lines = page.OfKind(Kind::Line);
    QCOMPARE(lines.size(), 2);
    // The two upright lines stand 360 twips inside the left and right edges: 680 + 360 = 1040 and
    // 9180 - 360 = 8820.
    QCOMPARE(lines[0].from, QPointF(1040, 680));
    QCOMPARE(lines[0].to, QPointF(1040, 7340));
    QCOMPARE(lines[1].from, QPointF(8820, 680));

    // Trimmed "The Band - First Light" measured at 10.06 points: 22 x 100.6 =
    // 2213.2 twips, 461.08 px for half of it at 2.4 twips a pixel. The card's
    // corner is 283 px in; 5 mm is 118 px, -2 mm -47 px.
    const QList<FakeCanvas::Op> spines = page.OfKind(Kind::PixelText);
    QCOMPARE(spines.size(), 2);
    QCOMPARE(spines[0].text, QStringLiteral("The Band - First Light"));
    QCOMPARE(spines[0].rotated, (RotatedFont { 900, 100, 0 }));
    // Comes to (411, 2284). leftX moves only this spine, and only sideways; half the text's length
    // is added to y so that the text is centred.
    QCOMPARE(spines[0].from, QPointF(283 + 118 + 10, 283 + 1540 + 461));
    QCOMPARE(spines[1].rotated, (RotatedFont { 2700, 100, 0 }));
    // Comes to (3803, 1015). This spine is turned the other way, so half the length is subtracted,
    // and rightY moves it only up or down.
    QCOMPARE(spines[1].from, QPointF(3520 + 283, 1240 - 461 + 283 - 47));
}

void tst_TrayCard::emptySpineTextDrawsNoSpines()
{
    FakeCanvas page;
    TrayCardText card = Card();
    // Nothing is left after trimming, so both spines are dropped while the rest of the card is
    // still drawn.
    card.spineText = QStringLiteral("   ");
    DrawTrayCard(page, card, TrayCardOrigin(0, 0), {});
    QVERIFY(page.OfKind(Kind::PixelText).isEmpty());
    QCOMPARE(page.OfKind(Kind::Box).size(), 1);
}

void tst_TrayCard::slotAndHeader()
{
    // A slot of nothing but a space counts as empty, just like a missing one.
    for (const QString& blank : { QString(), QStringLiteral(" ") }) {
        FakeCanvas page;
        TrayCardText card = Card();
        card.slot = blank;
        DrawTrayCard(page, card, TrayCardOrigin(0, 0), {});
        QVERIFY(TextsAt(page, kX0 + 6350).isEmpty());
    }

    FakeCanvas page;
    TrayCardText card = Card();
    card.slot = QStringLiteral("A12");
    DrawTrayCard(page, card, TrayCardOrigin(0, 0), {});
    const FakeCanvas::Op* slot = TextOp(page, QStringLiteral("A12"));
    QVERIFY(slot);
    QCOMPARE(slot->from, QPointF(kX0 + 6350, kY0 + 10));
    QCOMPARE(slot->points, 8.0);
    QVERIFY(!slot->bold);

    const FakeCanvas::Op* artist = TextOp(page, QStringLiteral("The Band"));
    const FakeCanvas::Op* album = TextOp(page, QStringLiteral("First Light"));
    QVERIFY(artist && album);
    QCOMPARE(artist->from, QPointF(kX0 + 720, kY0 + 150));
    QCOMPARE(album->from, QPointF(kX0 + 720, kY0 + 150 + FakeCanvas::LineHeightOf(14)));
    QCOMPARE(artist->face, QStringLiteral("Arial"));
    QCOMPARE(artist->points, 14.0);
    QVERIFY(artist->bold && album->bold);

    // An album without tracks: one empty 10-point line, then the total.
    const FakeCanvas::Op* total = TextOp(page, QStringLiteral("Total time: 45:00"));
    QVERIFY(total);
    QCOMPARE(total->from,
        QPointF(kX0 + 6000, album->from.y() + FakeCanvas::LineHeightOf(14) + FakeCanvas::LineHeightOf(10)));
    QVERIFY(total->bold);
    QCOMPARE(page.ops.last().kind, Kind::Document);
}

void tst_TrayCard::hiddenSongTitlesEndAfterTheAlbum()
{
    FakeCanvas page;
    TrayCardText card = Card(3);
    card.hideSongTitles = true;
    DrawTrayCard(page, card, TrayCardOrigin(0, 0), {});
    QCOMPARE(page.ops.last().kind, Kind::Document);
    // The album line comes directly before the closing operation, so nothing at all is drawn for
    // the tracks or the total.
    QCOMPARE(page.ops[page.ops.size() - 2].text, QStringLiteral("First Light"));
    QCOMPARE(page.OfKind(Kind::Document).size(), 1);
    QVERIFY(!TextOp(page, QStringLiteral("Song 1")));
    QVERIFY(!TextOp(page, QStringLiteral("Total time: 45:00")));
}

void tst_TrayCard::trackListFontsAndColumns_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("points");
    // Where a five-character duration starts, measured from the card's left edge. It lies left of
    // the 7200 used for four characters: by 110 twips at 10 points, 80 at 8 and 63 at 6.
    QTest::addColumn<double>("longDurationX");
    QTest::addColumn<double>("totalX");
    // 22 tracks still get 10-point Arial; one more brings the list down to 8 points.
    QTest::newRow("22") << 22 << false << "123:45"
                        << "Arial" << 10.0 << 7090.0 << 6000.0;
    QTest::newRow("23") << 23 << false << "123:45"
                        << "Arial" << 8.0 << 7120.0 << 6270.0;
    QTest::newRow("31") << 31 << false << "123:45"
                        << "Small Fonts" << 6.0 << 7137.0 << 6485.0;
    // smallPrint forces the smallest font on a short list too, but the total then starts at 6415
    // instead of 6485.
    QTest::newRow("5, small font") << 5 << true << "123:45"
                                   << "Small Fonts" << 6.0 << 7137.0 << 6415.0;
}

void tst_TrayCard::trackListFontsAndColumns()
{
    QFETCH(int, tracks);
    QFETCH(bool, small);
    QFETCH(QString, total);
    QFETCH(double, longDurationX);
    TrayCardText card = Card(tracks);
    card.smallPrint = small;
    card.total = total;
    // Only the first track gets the longer duration. The others keep "3:30", so tracks - 1 texts
    // are expected at 7200, which is 21 for the first row.
    card.tracks[0].duration = QStringLiteral("10:05");
    FakeCanvas page;
    DrawTrayCard(page, card, TrayCardOrigin(0, 0), {});

    const FakeCanvas::Op* title = TextOp(page, QStringLiteral("Song 2"));
    QVERIFY(title);
    // QTEST fetches the named column itself, so face and points need no QFETCH above.
    QTEST(title->face, "face");
    QTEST(title->points, "points");
    QCOMPARE(title->from.x(), kX0 + 1100);
    const FakeCanvas::Op* longDuration = TextOp(page, QStringLiteral("10:05"));
    QVERIFY(longDuration);
    QCOMPARE(longDuration->from.x() - kX0, longDurationX);
    QCOMPARE(TextsAt(page, kX0 + 7200).size(), tracks - 1);
    const FakeCanvas::Op* totalLine = TextOp(page, QStringLiteral("Total time: ") + total);
    QVERIFY(totalLine);
    QTEST(totalLine->from.x() - kX0, "totalX");
}

void tst_TrayCard::trackLines()
{
    TrayCardText card = Card();
    // The spaces around the first track's artist show how it is trimmed: the leading one is kept
    // and the trailing one dropped, giving "Seven -  the band" with two spaces after the dash.
    card.tracks = {
        { 7, QStringLiteral("Seven"), QStringLiteral(" the band "), QStringLiteral("3:00") },
        { 42, QStringLiteral("Forty-two"), QStringLiteral("The Band"), QStringLiteral("4:00") },
        { 123, QString(58, QLatin1Char('x')), QString(), QStringLiteral("5:00") },
    };
    FakeCanvas page;
    DrawTrayCard(page, card, TrayCardOrigin(0, 0), {});

    const QList<FakeCanvas::Op> numbers = TextsAt(page, kX0 + 720);
    // The artist and album lines sit at the same x; the numbers follow them.
    QCOMPARE(numbers.size(), 5);
    // Numbers are padded on the left to three characters, so the colons line up in a font with
    // equal digits and spaces.
    QCOMPARE(numbers[2].text, QStringLiteral("  7:"));
    QCOMPARE(numbers[3].text, QStringLiteral(" 42:"));
    QCOMPARE(numbers[4].text, QStringLiteral("123:"));

    // A track artist that differs only in case is printed; an equal one is not.
    QVERIFY(TextOp(page, QStringLiteral("Seven -  the band")));
    QVERIFY(TextOp(page, QStringLiteral("Forty-two")));

    // 58 characters at 100 twips are wider than 5740: the longest beginning
    // narrower than 5741 twips (57 characters) ends the line, and the rest and
    // the duration go on the next one.
    const FakeCanvas::Op* first = TextOp(page, QString(57, QLatin1Char('x')));
    const FakeCanvas::Op* rest = TextOp(page, QStringLiteral("x"));
    const FakeCanvas::Op* duration = TextOp(page, QStringLiteral("5:00"));
    QVERIFY(first && rest && duration);
    QCOMPARE(first->from.y(), numbers[4].from.y());
    // The rest starts in the title column, not under the number, one 10-point line further down.
    QCOMPARE(rest->from, QPointF(kX0 + 1100, first->from.y() + FakeCanvas::LineHeightOf(10)));
    QCOMPARE(duration->from, QPointF(kX0 + 7200, rest->from.y()));

    FakeCanvas hidden;
    card.hideTrackArtists = true;
    DrawTrayCard(hidden, card, TrayCardOrigin(0, 0), {});
    // TextOp compares whole texts, so finding "Seven" proves that no artist follows it.
    QVERIFY(TextOp(hidden, QStringLiteral("Seven")));
}

void tst_TrayCard::slimSpine()
{
    FakeCanvas page;
    DrawSlimSpine(page, 10, 5, QStringLiteral(" Spine "));
    // 10 and 5 mm are 567 and 283 twips.
    const QList<FakeCanvas::Op> boxes = page.OfKind(Kind::Box);
    QCOMPARE(boxes.size(), 1);
    // 667 is the 567 twips of the offset plus a fixed 100. Downwards nothing is added to the 283.
    QCOMPARE(boxes[0].from, QPointF(667, 283));
    QCOMPARE(boxes[0].to, QPointF(1667, 7123));
    const QList<FakeCanvas::Op> lines = page.OfKind(Kind::Line);
    QCOMPARE(lines.size(), 3);
    // The cross lines lie 100 twips inside the box's ends, at 283 + 100 = 383 and 7123 - 100 =
    // 7023. The third line runs between them, 210 twips from the left edge.
    QCOMPARE(lines[0].from, QPointF(667, 383));
    QCOMPARE(lines[0].to, QPointF(1667, 383));
    QCOMPARE(lines[1].from, QPointF(667, 7023));
    QCOMPARE(lines[2].from, QPointF(877, 383));
    QCOMPARE(lines[2].to, QPointF(877, 7023));

    // "Spine" at 8 points bold is 400 twips wide: the anchor is
    // (round(891 / 2.4) - 5, round(3500 / 2.4 - 400 / 4.8) + round(283 / 2.4)).
    const QList<FakeCanvas::Op> texts = page.OfKind(Kind::PixelText);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0].text, QStringLiteral("Spine"));
    QCOMPARE(texts[0].rotated, (RotatedFont { 2700, 67, 0 }));
    // In numbers, x is 371 - 5 = 366 and y is 1458.33 - 83.33 = 1375, plus 118 for the offset, so
    // 1493.
    QCOMPARE(texts[0].from, QPointF(366, 1375 + 118));
    // Unlike the tray card, the slim spine records no Document operation. It leaves the canvas in
    // 8-point bold with the rotation taken back.
    QCOMPARE(page.OfKind(Kind::Document).size(), 0);
    QCOMPARE(page.Points(), 8.0);
    QVERIFY(page.Bold());
    QVERIFY(!page.Rotated());
}

void tst_TrayCard::preview()
{
    TrayCardText card = Card();
    card.tracks = { { 1, QStringLiteral("Song"), QStringLiteral("Guest"), QStringLiteral("12:00") } };
    FakeCanvas box;
    box.twipsPerPixel = 15;
    DrawBackPreview(box, card);

    // Clearing comes first, so a preview drawn again does not pile up on the one before.
    QCOMPARE(box.ops.first().kind, Kind::Clear);
    const QList<FakeCanvas::Op> lines = box.OfKind(Kind::Line);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].from, QPointF(190, 0));
    QCOMPARE(lines[1].to, QPointF(5305, 4650));

    // Untrimmed, 25 characters at 11 px x 15 / 2 twips: 2062.5 wide.
    const QList<FakeCanvas::Op> spines = TextsAt(box, 5) + TextsAt(box, 5515);
    QCOMPARE(spines.size(), 2);
    QCOMPARE(spines[0].text, card.spineText);
    QCOMPARE(spines[0].rotated, (RotatedFont { 900, 11, 800 }));
    // One character is 11 x 15 / 2 = 82.5 twips wide. The text is centred on 2325, half of the
    // 4650 the box is high, so this spine starts half its length below the middle, at 3356.25, and
    // the other above it, at 1293.75.
    QCOMPARE(spines[0].from.y(), 2325 + 1031.25);
    QCOMPARE(spines[1].rotated, (RotatedFont { 2700, 11, 800 }));
    QCOMPARE(spines[1].from.y(), 2325 - 1031.25);

    const FakeCanvas::Op* artist = TextOp(box, QStringLiteral("The Band"));
    QVERIFY(artist);
    QCOMPARE(artist->from, QPointF(400, 20));
    QCOMPARE(artist->points, 9.0);
    // The preview never shows track artists; a long duration moves left.
    const FakeCanvas::Op* title = TextOp(box, QStringLiteral("Song"));
    QVERIFY(title);
    QCOMPARE(title->from.x(), 650.0);
    QCOMPARE(title->face, QStringLiteral("Small Fonts"));
    // 6.75 points are 135 twips, exactly nine pixels at 15 twips each.
    QCOMPARE(title->points, 6.75);
    QCOMPARE(TextOp(box, QStringLiteral("12:00"))->from.x(), 4730.0);
    QCOMPARE(TextOp(box, QStringLiteral("Total time: 45:00"))->from.x(), 3775.0);

    // A spine text longer than the box starts at its far edges.
    card.spineText = QString(60, QLatin1Char('s'));
    card.hideSongTitles = true;
    FakeCanvas clamped;
    clamped.twipsPerPixel = 15;
    DrawBackPreview(clamped, card);
    // 60 characters take 60 x 82.5 = 4950 twips, more than the height of 4650. Centred, the spines
    // would start at 2325 + 2475 = 4800 and 2325 - 2475 = -150; they are held at 4590 and 0
    // instead.
    QCOMPARE(TextsAt(clamped, 5).first().from.y(), 4590.0);
    QCOMPARE(TextsAt(clamped, 5515).first().from.y(), 0.0);
    QVERIFY(!TextOp(clamped, QStringLiteral("Song")));
    QVERIFY(!TextOp(clamped, QStringLiteral("Total time: 45:00")));
}

QTEST_GUILESS_MAIN(tst_TrayCard)
#include "tst_TrayCard.moc"
