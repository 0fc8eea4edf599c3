/*
 * Pins the pure arithmetic behind the tray card: millimetre offsets become twips, twips become
 * device pixels, and text positions follow from text widths and track counts. No painter is
 * involved, because text widths are passed in as plain numbers. The table-driven tests come in
 * pairs: Qt Test runs the function ending in _data first to build the rows, then the test of the
 * same name once per row. Expected values are literals worked out by hand, so a changed constant
 * or rounding rule shows up as a difference of a pixel or a twip.
 */
#include "covers/BackCoverLayout.h"

#include <QTest>

using namespace alv;

// The tray card's numbers that need no drawing surface: its corner, the spine
// anchors in device pixels, the preview's clamps and the track list columns.
class tst_BackCoverLayout : public QObject {
    Q_OBJECT

private slots:
    void cardOriginRoundsHalfToEven();
    void spineOffsetsFromTheRow();
    void spineAnchors_data();
    void spineAnchors();
    void emHeightsAndSlimAnchor();
    void previewSpineClamps_data();
    void previewSpineClamps();
    void trackListColumns_data();
    void trackListColumns();
};

void tst_BackCoverLayout::cardOriginRoundsHalfToEven()
{
    // The arguments are millimetres added to a fixed 12 mm: 12 x 56.69 = 680.28, so 680 on both
    // axes.
    QCOMPARE(TrayCardOrigin(0, 0), QPoint(680, 680));
    // 50 mm is 2834.5 twips: the half goes to the even 2834, not up.
    QCOMPARE(TrayCardOrigin(38, -12), QPoint(2834, 0));
    // Offsets may push the corner off the sheet: 12 - 20 = -8 mm is -453.52 twips and comes back
    // as -454, not clamped to 0. Downwards, 15 mm is 850.35, so 850.
    QCOMPARE(TrayCardOrigin(-20, 3), QPoint(-454, 850));
}

void tst_BackCoverLayout::spineOffsetsFromTheRow()
{
    // A missing row counts as no movement, so callers need no branch of their own for it.
    const SpineOffsets none = SpineOffsetsFromRow(std::nullopt);
    QCOMPARE(none.leftX, 0.0);
    QCOMPARE(none.rightY, 0.0);

    // Text columns keep what was typed; numbers come as numbers; anything else moves nothing.
    const OptionRow row { QStringLiteral("5"), QVariant(qint64(-3)), QVariant(-2.5), QStringLiteral("abc") };
    // The row is read by position: left x, left y, right x, right y. Reordering the cells would
    // move the wrong spine without any error.
    const SpineOffsets read = SpineOffsetsFromRow(row);
    QCOMPARE(read.leftX, 5.0);
    QCOMPARE(read.leftY, -3.0);
    QCOMPARE(read.rightX, -2.5);
    QCOMPARE(read.rightY, 0.0);

    // A null cell and an empty text give 0, and blanks around a number are ignored. The comma is
    // not accepted as a decimal sign, so "-1,5" gives 0 rather than -1 or -1.5.
    const OptionRow blanks { QVariant(), QStringLiteral(""), QStringLiteral(" 2.5 "),
        QStringLiteral("-1,5") };
    const SpineOffsets odd = SpineOffsetsFromRow(blanks);
    QCOMPARE(odd.leftX, 0.0);
    QCOMPARE(odd.leftY, 0.0);
    QCOMPARE(odd.rightX, 2.5);
    QCOMPARE(odd.rightY, 0.0);
}

void tst_BackCoverLayout::spineAnchors_data()
{
    // The streamed values must match the column types exactly, which is why whole numbers are
    // written as 0.0; Qt Test stops on an int in a double column.
    QTest::addColumn<double>("tpp");
    QTest::addColumn<double>("leftX");
    QTest::addColumn<double>("rightY");
    QTest::addColumn<QPoint>("left");
    QTest::addColumn<QPoint>("right");
    // Card at (680, 680) twips, a spine text 2000 twips wide.
    QTest::newRow("600 dpi") << 2.4 << 0.0 << 0.0 << QPoint(293, 2240) << QPoint(3803, 1106);
    // sValue 5 at 2.4 twips a pixel: 5 x 56.69 / 2.4 = 118.1, so 118 px right.
    QTest::newRow("600 dpi, left moved 5 mm") << 2.4 << 5.0 << 0.0 << QPoint(411, 2240) << QPoint(3803, 1106);
    // 2 x 56.69 / 2.4 = 47.2, so y drops from 1106 to 1059. The left anchor stays put: the two
    // spines move independently.
    QTest::newRow("600 dpi, right moved up 2 mm")
        << 2.4 << 0.0 << -2.0 << QPoint(293, 2240) << QPoint(3803, 1059);
    // The left x is not simply doubled from 600 dpi: 680 / 2.4 + 10 = 293.3 and 680 / 1.2 + 10 =
    // 576.7, so 10 of its pixels do not scale with the resolution. The left y does double, from
    // 2240 to 4480.
    QTest::newRow("1200 dpi") << 1.2 << 0.0 << 0.0 << QPoint(577, 4480) << QPoint(7607, 2214);
    QTest::newRow("1200 dpi, left moved 5 mm")
        << 1.2 << 5.0 << 0.0 << QPoint(813, 4480) << QPoint(7607, 2214);
}

void tst_BackCoverLayout::spineAnchors()
{
    QFETCH(double, tpp);
    QFETCH(double, leftX);
    QFETCH(double, rightY);
    SpineOffsets offsets;
    offsets.leftX = leftX;
    offsets.rightY = rightY;
    // The corner and the text width go in as twips and the anchors come out in pixels; tpp serves
    // for both axes here.
    const SpineAnchors anchors = TraySpineAnchors(QPoint(680, 680), tpp, tpp, offsets, 2000);
    QTEST(anchors.left, "left");
    QTEST(anchors.right, "right");
}

void tst_BackCoverLayout::emHeightsAndSlimAnchor()
{
    // 100 pixels at 2.4 twips are 240 twips, a 12 point em; half the twips per pixel gives twice
    // the pixels.
    QCOMPARE(TraySpineEmPixels(2.4), 100);
    QCOMPARE(TraySpineEmPixels(1.2), 200);
    // An 8 point em is 160 twips: 160 / 2.4 = 66.7 rounds to 67, and on the preview's 15 twips a
    // pixel 160 / 15 = 10.7 rounds to 11.
    QCOMPARE(SlimSpineEmPixels(2.4), 67);
    QCOMPARE(PreviewSpineEmPixels(15), 11);

    // Strip at 10 and 5 mm (567, 283 twips), a text 1000 twips wide, at 600 dpi.
    QCOMPARE(SlimSpineAnchor(QPoint(567, 283), 2.4, 2.4, 1000), QPoint(366, 1368));
    // With a text of 1000 the anchor lies 3000 twips below the strip's top: 3000 / 1.2 = 2500
    // here, and (283 + 3000) / 2.4 = 1367.9, so 1368, above.
    QCOMPARE(SlimSpineAnchor(QPoint(0, 0), 1.2, 1.2, 1000), QPoint(265, 2500));
}

void tst_BackCoverLayout::previewSpineClamps_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    // The box is 4650 long and the text is centred in it: left is (4650 + width) / 2 and right is
    // (4650 - width) / 2. An empty text puts both at 2325; a width of 1000 gives 2825 and 1825.
    QTest::newRow("empty") << 0.0 << 2325.0 << 2325.0;
    QTest::newRow("fits") << 1000.0 << 2825.0 << 1825.0;
    QTest::newRow("exactly the box") << 4650.0 << 4650.0 << 0.0;
    // Centring would give 4651 and -1, both outside the box. The right value stops at 0, but the
    // left one falls back to 4590, not to the box's edge of 4650.
    QTest::newRow("wider than the box") << 4652.0 << 4590.0 << 0.0;
}

void tst_BackCoverLayout::previewSpineClamps()
{
    QFETCH(double, width);
    QTEST(PreviewLeftSpineY(width), "left");
    QTEST(PreviewRightSpineY(width), "right");
}

void tst_BackCoverLayout::trackListColumns_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("durationX");
    QTest::addColumn<int>("totalX");
    // The font steps down after 22 and after 30 tracks, so the rows sit on both sides of each
    // limit. Durations of ten minutes or more start further left to make room for the extra digit:
    // 7200 - 110 = 7090 here, 80 less at 8 points and 63 less at 6.
    QTest::newRow("22 tracks") << 22 << false << "10:05"
                               << "123:45"
                               << "Arial" << 10.0 << 7090 << 6000;
    QTest::newRow("23 tracks") << 23 << false << "10:05"
                               << "45:00"
                               << "Arial" << 8.0 << 7120 << 6270;
    QTest::newRow("30 tracks") << 30 << false << "9:59"
                               << "45:00"
                               << "Arial" << 8.0 << 7200 << 6270;
    QTest::newRow("31 tracks") << 31 << false << "10:05"
                               << "123:45"
                               << "Small Fonts" << 6.0 << 7137 << 6485;
    // The small flag forces the smallest font whatever the track count. Face and total match the
    // 31-track row, yet the total starts at 6415 instead of 6485: here the long total shifts with
    // the flag, not with the font.
    QTest::newRow("small, long total") << 5 << true << "10:05"
                                       << "123:45"
                                       << "Small Fonts" << 6.0 << 7137 << 6415;
    QTest::newRow("small, short total") << 5 << true << "3:05"
                                        << "45:00"
                                        << "Small Fonts" << 6.0 << 7200 << 6485;
    QTest::newRow("no colon") << 5 << false << "1005"
                              << ""
                              << "Arial" << 10.0 << 7200 << 6000;
    // The second character is a letter O. Minutes that do not parse are treated like a short
    // duration, so the column stays at 7200.
    QTest::newRow("minutes not a number") << 5 << false << "1O:05"
                                          << ""
                                          << "Arial" << 10.0 << 7200 << 6000;
    QTest::newRow("minutes with blanks") << 5 << false << " 12 :05"
                                         << ""
                                         << "Arial" << 10.0 << 7090 << 6000;
}

void tst_BackCoverLayout::trackListColumns()
{
    QFETCH(int, tracks);
    QFETCH(bool, small);
    QFETCH(QString, duration);
    QFETCH(QString, total);
    const CoverFont font = TrayTrackListFont(tracks, small);
    // QTEST fetches the named column of the current row itself, so the expected values need no
    // QFETCH.
    QTEST(font.face, "face");
    QTEST(font.points, "points");
    QTEST(TrayDurationX(tracks, small, duration), "durationX");
    QTEST(TrayTotalX(tracks, small, total), "totalX");
}

// The rules are plain calculations, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(tst_BackCoverLayout)
#include "tst_BackCoverLayout.moc"
