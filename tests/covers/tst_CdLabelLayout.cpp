#include "covers/CdLabelLayout.h"

#include <QTest>

using namespace alv;

// The CD label rules, with a measure of 100 twips a character.
class tst_CdLabelLayout : public QObject {
    Q_OBJECT

private slots:
    void offsetsFromBoxes_data();
    void offsetsFromBoxes();
    void brandColumns();
    void breaksLines_data();
    void breaksLines();
    void songText_data();
    void songText();
    void columnsByTrackNumber_data();
    void columnsByTrackNumber();
    void totalLine();
};

// Makes the enum known to Qt's meta-type system, which carries the values of a data column. The
// macro specialises a Qt template, so it stands outside any namespace and spells the type out in
// full.
Q_DECLARE_METATYPE(alv::MoveDirection)

namespace {

// With equal widths for all characters, a limit of 1000 simply means ten characters, and no
// installed font can change the results.
double FixedWidth(const QString& text)
{
    return 100.0 * text.size();
}

} // namespace

void tst_CdLabelLayout::offsetsFromBoxes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<MoveDirection>("direction");
    QTest::addColumn<int>("twips");

    // Millimetres times 56.69, rounded: 5 gives 283.45, so 283, and 2.5 gives 141.7, so 142. The
    // direction supplies the sign, and None counts as Plus.
    QTest::newRow("5 right") << "5" << MoveDirection::Plus << 283;
    QTest::newRow("5 left") << "5" << MoveDirection::Minus << -283;
    QTest::newRow("5 without direction") << "5" << MoveDirection::None << 283;
    QTest::newRow("2.5 right") << "2.5" << MoveDirection::Plus << 142;
    QTest::newRow("0.5 right, leading zero counts") << "0.5" << MoveDirection::Plus << 28;
    QTest::newRow("12 up") << "12" << MoveDirection::Minus << -680;
    QTest::newRow("0") << "0" << MoveDirection::Plus << 0;
    QTest::newRow("empty") << "" << MoveDirection::Plus << 0;
    // The text has to begin with a digit. A blank, a sign or a bare decimal point in front makes
    // the offset 0, although a general number parser would accept several of these; the spine
    // offsets of the tray card are more lenient about blanks.
    QTest::newRow("leading blank") << " 5" << MoveDirection::Plus << 0;
    QTest::newRow("plus sign") << "+5" << MoveDirection::Plus << 0;
    QTest::newRow("minus sign") << "-5" << MoveDirection::Minus << 0;
    QTest::newRow("leading point") << ".5" << MoveDirection::Plus << 0;
    QTest::newRow("not a number") << "5a" << MoveDirection::Plus << 0;
}

void tst_CdLabelLayout::offsetsFromBoxes()
{
    QFETCH(QString, text);
    QFETCH(MoveDirection, direction);
    QFETCH(int, twips);

    QCOMPARE(CdLabelOffsetTwips({ text, direction }), twips);
}

void tst_CdLabelLayout::brandColumns()
{
    // Unchosen prints as Neato; Avery is Neato a little lower; CD Stomper is Memorex.
    const CdLabelColumn neato = CdLabelColumnFor(LabelBrand::Neato);
    QCOMPARE(CdLabelColumnFor(LabelBrand::None), neato);
    QCOMPARE(CdLabelColumnFor(LabelBrand::CdStomper), CdLabelColumnFor(LabelBrand::Memorex));
    // Avery starts as a copy of Neato with two fields changed, so comparing the whole struct also
    // proves that the remaining fields are equal. A new field that differs between the two brands
    // has to be set here as well.
    CdLabelColumn avery = neato;
    avery.artistTop = 1743;
    avery.songsTop = 3243;
    QCOMPARE(CdLabelColumnFor(LabelBrand::Avery), avery);

    QCOMPARE(CdLabelPictureCorner(CdLabelColumnFor(LabelBrand::Ace), 0, 0), QPoint(2420, 1180));
    // The picture follows the brand's vertical shift too: 683 is 43 twips below Neato's 640.
    QCOMPARE(CdLabelPictureCorner(CdLabelColumnFor(LabelBrand::Avery), 0, 0), QPoint(2220, 683));
    // The offsets are twips that are already converted and signed, and they are simply added to
    // the brand's corner.
    QCOMPARE(CdLabelPictureCorner(neato, 283, -142), QPoint(2220 + 283, 640 - 142));
    QCOMPARE(CdLabelPictureCorner(CdLabelColumnFor(LabelBrand::Memorex), 0, 0), QPoint(190, 640));
    QCOMPARE(CdLabelColumnFor(LabelBrand::Ace).columnShift, -250);
}

void tst_CdLabelLayout::breaksLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("limit");
    QTest::addColumn<double>("indent");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // A beginning as wide as the limit does not fit: "The quick " is 1000.
    QTest::newRow("breaks after the last blank that fits") << "The quick brown fox" << 1000.0 << 0.0 << "The "
                                                           << "quick brown fox";
    // 1300 - 300 leaves 1000, the same room as in the row above, hence the same break.
    QTest::newRow("indent counts against the limit") << "The quick brown fox" << 1300.0 << 300.0 << "The "
                                                     << "quick brown fox";
    // Four characters are 400 and five are 500, so 450 cuts after "Abcd". The rest is not broken
    // again, however long it is.
    QTest::newRow("no blank: the characters that fit, the rest whole")
        << "Abcdefghijklmnopqrstuvwxyz" << 450.0 << 0.0 << "Abcd"
        << "efghijklmnopqrstuvwxyz";
    // Six characters, 600, stay under 700, which puts the break behind the third of the inner
    // blanks. The first line keeps its blanks at both ends, while the second loses the one at its
    // end.
    QTest::newRow("second line trimmed, first kept") << " Ab   cd  ef " << 700.0 << 0.0 << " Ab   "
                                                     << "cd  ef";
}

void tst_CdLabelLayout::breaksLines()
{
    QFETCH(QString, text);
    QFETCH(double, limit);
    QFETCH(double, indent);
    QFETCH(QString, first);
    QFETCH(QString, second);

    const LabelLines lines = BreakLabelLine(text, limit, indent, FixedWidth);
    QCOMPARE(lines.first, first);
    QCOMPARE(lines.second, second);
}

void tst_CdLabelLayout::songText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("trackArtist");
    QTest::addColumn<QString>("albumArtist");
    QTest::addColumn<QString>("text");

    // 45 characters whose last five differ from the rest, so a cut at the wrong place shows in the
    // text and not just in its length.
    const QString fortyFive = QStringLiteral("A").repeated(40) + QStringLiteral("BCDEF");
    QTest::newRow("same artist") << "Song"
                                 << "Band"
                                 << "Band"
                                 << "Song";
    // Both artists are trimmed before they are compared; the next row shows that the comparison
    // still respects letter case.
    QTest::newRow("equal but for blanks") << "Song"
                                          << "  Band "
                                          << "Band  "
                                          << "Song";
    QTest::newRow("letter case differs") << "Song"
                                         << "band"
                                         << "Band"
                                         << "Song - band";
    QTest::newRow("own artist cut to 40") << "Song" << fortyFive << "Band"
                                          << "Song - " + QStringLiteral("A").repeated(40);
    QTest::newRow("no track artist") << "Song"
                                     << ""
                                     << "Band"
                                     << "Song";
    QTest::newRow("blank track artist") << "Song"
                                        << " "
                                        << "Band"
                                        << "Song";
    // The separator depends on the artist alone, so an empty title leaves a line that starts with
    // " - ".
    QTest::newRow("Null title, own artist") << ""
                                            << "Guest"
                                            << "Band"
                                            << " - Guest";
}

void tst_CdLabelLayout::songText()
{
    QFETCH(QString, title);
    QFETCH(QString, trackArtist);
    QFETCH(QString, albumArtist);
    QFETCH(QString, text);

    QCOMPARE(LabelSongText(title, trackArtist, albumArtist), text);
}

void tst_CdLabelLayout::columnsByTrackNumber_data()
{
    QTest::addColumn<QList<qint64>>("trackIds");
    QTest::addColumn<QList<int>>("songsPerColumn");

    // Consecutive track numbers, both ends included.
    auto run = [](qint64 from, qint64 to) {
        QList<qint64> ids;
        for (qint64 id = from; id <= to; ++id)
            ids.append(id);
        return ids;
    };
    // Up to 12 tracks use the outer columns and leave the middle one empty: the first ends at
    // track 11 / 2 = 5, rounded down, or 12 / 2 = 6.
    QTest::newRow("11") << run(1, 11) << QList<int> { 5, 0, 6 };
    QTest::newRow("12") << run(1, 12) << QList<int> { 6, 0, 6 };
    // From 13 tracks on there are three columns. A third is rounded to the nearest whole number:
    // 13 / 3 = 4.33 breaks after 4 and 8, 14 / 3 = 4.67 after 5 and 10, and the last column takes
    // what remains.
    QTest::newRow("13") << run(1, 13) << QList<int> { 4, 4, 5 };
    QTest::newRow("14") << run(1, 14) << QList<int> { 5, 5, 4 };
    QTest::newRow("15") << run(1, 15) << QList<int> { 5, 5, 5 };
    QTest::newRow("13 without number 13") << run(1, 12) + QList<qint64> { 14 } << QList<int> { 4, 4, 5 };
    // The break is tied to the track number, not to the position in the list. With 12 tracks it
    // waits for number 6, which does not occur, so all of them stay in the first column.
    QTest::newRow("12 without number 6: one column") << run(1, 5) + run(7, 13) << QList<int> { 12, 0, 0 };
}

void tst_CdLabelLayout::columnsByTrackNumber()
{
    QFETCH(QList<qint64>, trackIds);
    QFETCH(QList<int>, songsPerColumn);

    QList<int> counted { 0, 0, 0 };
    LabelColumn column = LabelColumn::First;
    for (qint64 id : trackIds) {
        // Count before asking for the next column: the track that triggers the break still belongs
        // to the column it ends.
        ++counted[int(column)];
        // An empty result means stay in the current column. The enum value doubles as the index
        // into the three counters, so its order must remain first, middle, last.
        if (const auto next = LabelColumnAfter(id, int(trackIds.size())))
            column = *next;
    }
    QCOMPARE(counted, songsPerColumn);
}

void tst_CdLabelLayout::totalLine()
{
    // The playing time is trimmed before use. If nothing is left there is no line at all, which
    // the caller sees as nullopt rather than as a bare "Total Time".
    QCOMPARE(LabelTotalLine(QStringLiteral(" 45:12 ")), QStringLiteral("Total Time 45:12"));
    QCOMPARE(LabelTotalLine(QString()), std::nullopt);
    QCOMPARE(LabelTotalLine(QStringLiteral(" ")), std::nullopt);
}

// Nothing here draws or measures with a real font, so no GUI application object is needed.
QTEST_GUILESS_MAIN(tst_CdLabelLayout)
#include "tst_CdLabelLayout.moc"
