/*
 * Checks the wording and fitting rules shared by the printed covers: breaking a line to a width,
 * numbering tracks, adding a track's own artist, picking font and column offsets by track count,
 * and building the detail lines. FitText receives its measure as a function, so the tests supply a
 * fixed-width one and the breaks can be counted in characters. The other rules take plain values
 * and return text or twips.
 */
#include "covers/CoverText.h"

#include <QTest>

using namespace alv;

// The text rules of the printed covers, with a measure of 100 twips a character.
class tst_CoverText : public QObject {
    Q_OBJECT

private slots:
    void fitsToWidth_data();
    void fitsToWidth();
    void numbersTracks_data();
    void numbersTracks();
    void addsTrackArtist_data();
    void addsTrackArtist();
    void choosesListFontAndColumns_data();
    void choosesListFontAndColumns();
    void skipsBlankDetailLines();
};

namespace {

// Any function from text to twips will do as a measure; this one makes a width of 1200 mean twelve
// characters.
double FixedWidth(const QString& text)
{
    return 100.0 * text.size();
}

} // namespace

void tst_CoverText::fitsToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<bool>("broken");

    // The whole text is exactly as wide as the limit and still fits, unlike on the CD label, where
    // a line as wide as the limit is broken. An unbroken text comes back trimmed with an empty
    // rest.
    QTest::newRow("fits exactly, trimmed") << " Abc " << 500.0 << "Abc"
                                           << "" << false;
    // Twelve characters fit, "The quick br", and the break moves back to the last blank among
    // them.
    QTest::newRow("breaks after the last blank that fits") << "The quick brown fox" << 1200.0 << "The quick "
                                                           << "brown fox" << true;
    QTest::newRow("blank just inside the width") << "Abc defgh" << 400.0 << "Abc "
                                                 << "defgh" << true;
    QTest::newRow("first part kept as it stands") << " Abc defgh" << 500.0 << " Abc "
                                                  << "defgh" << true;
    // 400 fits into 450 and 500 does not, so without a blank the word is cut after four
    // characters.
    QTest::newRow("no blank: inside the word") << "Abcdefghij" << 450.0 << "Abcd"
                                               << "efghij" << true;
    // The rest is 1600 wide against a limit of 600 and is still returned whole; a caller that
    // needs more lines has to fit it again.
    QTest::newRow("rest not measured again") << "aaaa bbbbbbbbbbbbbbbb" << 600.0 << "aaaa "
                                             << "bbbbbbbbbbbbbbbb" << true;
    // Three characters are 300, more than 299.5 but less than 300.5, so they are accepted. The
    // blank after them lies outside the part that fits, so the cut falls behind "Abc" and the rest
    // loses its leading blank.
    QTest::newRow("a beginning under width + 1 fits") << "Abc de" << 299.5 << "Abc"
                                                      << "de" << true;
}

void tst_CoverText::fitsToWidth()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(QString, first);
    QFETCH(QString, rest);
    QFETCH(bool, broken);
    QCOMPARE(FitText(text, width, FixedWidth), (FittedText { first, rest, broken }));
}

void tst_CoverText::numbersTracks_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("text");

    // Numbers are padded on the left to three places so that the colons line up; from 100 on no
    // padding is left.
    QTest::newRow("7") << qint64(7) << "  7:";
    QTest::newRow("9") << qint64(9) << "  9:";
    QTest::newRow("10") << qint64(10) << " 10:";
    QTest::newRow("12") << qint64(12) << " 12:";
    QTest::newRow("99") << qint64(99) << " 99:";
    QTest::newRow("100") << qint64(100) << "100:";
    QTest::newRow("105") << qint64(105) << "105:";
}

void tst_CoverText::numbersTracks()
{
    QFETCH(qint64, number);
    QFETCH(QString, text);
    QCOMPARE(TrackNumberText(number), text);
}

void tst_CoverText::addsTrackArtist_data()
{
    QTest::addColumn<QString>("trackArtist");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("line");

    // The letter changes exactly at the limit, so a cut at 79 or 81 would be visible in the
    // expected text.
    const QString longArtist = QString(80, QLatin1Char('a')) + QString(20, QLatin1Char('b'));
    QTest::newRow("same artist once trimmed") << "  The Band " << false << "Song";
    QTest::newRow("letter case differs") << "the band" << false << "Song - the band";
    // Blanks are ignored when artists are compared, but the artist is printed as stored, with its
    // trailing blanks.
    QTest::newRow("other artist, untrimmed") << "Guest  " << false << "Song - Guest  ";
    QTest::newRow("empty artist") << "" << false << "Song";
    QTest::newRow("single blank") << " " << false << "Song";
    QTest::newRow("cut to 80") << longArtist << false << "Song - " + QString(80, QLatin1Char('a'));
    QTest::newRow("artists hidden") << "Guest" << true << "Song";
}

void tst_CoverText::addsTrackArtist()
{
    QFETCH(QString, trackArtist);
    QFETCH(bool, hide);
    QFETCH(QString, line);
    // The album artist carries a trailing blank on purpose: the first row matches only if both
    // sides are trimmed.
    QCOMPARE(TrackListTitle(QStringLiteral("Song"), trackArtist, QStringLiteral("The Band "), hide), line);
}

void tst_CoverText::choosesListFontAndColumns_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("shortDuration");
    QTest::addColumn<int>("tenMinutes");
    QTest::addColumn<int>("shortTotal");
    QTest::addColumn<int>("longTotal");

    // The font limits lie between 22 and 23 and between 30 and 31 tracks. Ten minutes or more pull
    // the duration left by 110, 80 or 63 twips depending on the font; a total of 105 minutes moves
    // by 100, 100 or 75.
    QTest::newRow("22") << 22 << "Arial" << 10.0 << 6010 << 5900 << 4810 << 4710;
    QTest::newRow("23") << 23 << "Arial" << 8.0 << 6010 << 5930 << 5080 << 4980;
    QTest::newRow("30") << 30 << "Arial" << 8.0 << 6010 << 5930 << 5080 << 4980;
    QTest::newRow("31") << 31 << "Small Fonts" << 6.0 << 6010 << 5947 << 5295 << 5220;
}

void tst_CoverText::choosesListFontAndColumns()
{
    QFETCH(int, tracks);
    QFETCH(QString, face);
    QFETCH(double, points);
    QFETCH(int, shortDuration);
    QFETCH(int, tenMinutes);
    QFETCH(int, shortTotal);
    QFETCH(int, longTotal);

    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(InsideListFont(tracks), (CoverFont { face, points }));
    QCOMPARE(InsideDurationOffset(QStringLiteral("9:59"), tracks), shortDuration);
    QCOMPARE(InsideDurationOffset(QStringLiteral("10:00"), tracks), tenMinutes);
    QCOMPARE(InsideTotalOffset(QStringLiteral("45:30"), tracks), shortTotal);
    QCOMPARE(InsideTotalOffset(QStringLiteral("105:30"), tracks), longTotal);
    // Only a number before the first colon counts as minutes.
    QCOMPARE(InsideDurationOffset(QStringLiteral(" 12 :00"), tracks), tenMinutes);
    // Minutes that do not parse, or a text without a colon, are placed like a short duration. In
    // "9:10:00" the 9 counts, although the whole may be read as hours.
    QCOMPARE(InsideDurationOffset(QStringLiteral("1x:00"), tracks), shortDuration);
    QCOMPARE(InsideDurationOffset(QStringLiteral("12"), tracks), shortDuration);
    QCOMPARE(InsideDurationOffset(QStringLiteral("9:10:00"), tracks), shortDuration);
}

void tst_CoverText::skipsBlankDetailLines()
{
    // The arguments are year, label and catalogue number, and an empty one leaves no gap in the
    // list.
    QCOMPARE(FrontCoverDetailLines(QStringLiteral("2001"), QString(), QStringLiteral("CAT-1")),
        QStringList({ QStringLiteral("Year: 2001"), QStringLiteral("Catalog #: CAT-1") }));
    // A blank year and a catalogue number holding just a tab are dropped, but a label of two
    // blanks still gets its line and is printed as it stands: the expected text has three blanks
    // after the colon, one of them from the caption.
    QCOMPARE(FrontCoverDetailLines(QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("\t")),
        QStringList({ QStringLiteral("Label:   ") }));
}

// Font faces are handled as names and sizes, so no GUI application is required.
QTEST_GUILESS_MAIN(tst_CoverText)
#include "tst_CoverText.moc"
