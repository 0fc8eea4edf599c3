/*
 * Checks how the two offset boxes and the brand of a CD label become option rows of four columns,
 * and how such rows are turned back into boxes and a brand. A distance and a direction in the box
 * become one signed value in the row: across is kept as text in sValue, down as a whole number in
 * lValue. The range checks are separate functions that return a result to compare, without showing
 * a message. No database is used; the rows are built by hand.
 */
#include "covers/LabelSettings.h"

#include <QTest>

using namespace alv;

// The data tables pass these types through QVariant, which needs them known to the meta-type
// system. The macro has to stand outside any namespace and use the full type name.
Q_DECLARE_METATYPE(alv::MoveDirection)
Q_DECLARE_METATYPE(alv::LabelOffsetCheck)

// The CD label's stored brand and offsets, and the checks of the offset boxes.
class tst_LabelSettings : public QObject {
    Q_OBJECT

private slots:
    void adjustRowFromBoxes_data();
    void adjustRowFromBoxes();
    void offsetBoxChecks_data();
    void offsetBoxChecks();
    void boxesFromStoredRow();
    void brandRow();
};

namespace {

// Plus means right or down and Minus means left or up, depending on the box.
constexpr auto None = MoveDirection::None;
constexpr auto Plus = MoveDirection::Plus;
constexpr auto Minus = MoveDirection::Minus;

} // namespace

// A move counts only if it has a direction and its distance rounds to more than zero. The across
// text is then kept as typed, with a minus sign for left, so 2.5 stays 2.5, while down is rounded.
// Anything else is stored as 0, so unusable input never reaches the row.
void tst_LabelSettings::adjustRowFromBoxes_data()
{
    QTest::addColumn<QString>("across");
    QTest::addColumn<MoveDirection>("acrossDirection");
    QTest::addColumn<QString>("down");
    QTest::addColumn<MoveDirection>("downDirection");
    QTest::addColumn<QString>("sValue");
    QTest::addColumn<qint64>("lValue");

    QTest::newRow("right 5, as typed") << "5" << Plus << "0" << None << "5" << qint64(0);
    QTest::newRow("left 5") << "5" << Minus << "0" << None << "-5" << qint64(0);
    QTest::newRow("left 2.5 keeps its fraction") << "2.5" << Minus << "0" << None << "-2.5" << qint64(0);
    // Halves round to even, so 0.5 becomes 0 and nothing is stored, although an across value that
    // does count keeps its fraction.
    QTest::newRow("right 0.5 rounds to no move") << "0.5" << Plus << "0" << None << "0" << qint64(0);
    QTest::newRow("down 12") << "0" << None << "12" << Plus << "0" << qint64(12);
    QTest::newRow("up 12") << "0" << None << "12" << Minus << "0" << qint64(-12);
    QTest::newRow("down 12.4 is whole") << "0" << None << "12.4" << Plus << "0" << qint64(12);
    // A minus sign in the box does not reverse the direction; the direction alone decides the
    // sign.
    QTest::newRow("-60 is no move") << "-60" << Minus << "-60" << Plus << "0" << qint64(0);
    QTest::newRow("no direction is no move") << "100" << None << "100" << None << "0" << qint64(0);
    QTest::newRow("down 99999 does not fit: no move") << "0" << None << "99999" << Plus << "0" << qint64(0);
    QTest::newRow("not a number") << "5mm" << Plus << "x" << Plus << "0" << qint64(0);
}

void tst_LabelSettings::adjustRowFromBoxes()
{
    QFETCH(QString, across);
    QFETCH(MoveDirection, acrossDirection);
    QFETCH(QString, down);
    QFETCH(MoveDirection, downDirection);
    QFETCH(QString, sValue);
    QFETCH(qint64, lValue);

    const auto columns
        = CdLabelAdjustColumns({ OffsetBox { across, acrossDirection }, OffsetBox { down, downDirection } });
    // The order matters as well as the names: an OptionRow lists its values in the same order when
    // it is read back.
    QCOMPARE(columns.size(), 4);
    QCOMPARE(columns[0].first, QStringLiteral("sValue"));
    QCOMPARE(columns[0].second.toString(), sValue);
    QCOMPARE(columns[1].first, QStringLiteral("lValue"));
    // Rounded before binding: SQLite would keep 12.4 in a whole-number column.
    QCOMPARE(columns[1].second.typeId(), QMetaType::LongLong);
    QCOMPARE(columns[1].second.toLongLong(), lValue);
    // The last two columns are unused by the offsets but still written, with a zero of the right
    // type.
    QCOMPARE(columns[2], (QPair<QString, QVariant>(QStringLiteral("dvalue"), 0.0)));
    QCOMPARE(columns[3], (QPair<QString, QVariant>(QStringLiteral("svalue2"), QStringLiteral("0"))));
}

void tst_LabelSettings::offsetBoxChecks_data()
{
    QTest::addColumn<bool>("acrossBox");
    QTest::addColumn<QString>("text");
    QTest::addColumn<MoveDirection>("direction");
    QTest::addColumn<LabelOffsetCheck>("expected");

    // There are three outcomes: the default result, a refusal for text that is not a number, and a
    // warning that keeps the first flag true and carries a message.
    const LabelOffsetCheck store;
    const LabelOffsetCheck refuse { false, false, OffsetNotNumericMessage() };
    const auto warn = [](const char* text) {
        return LabelOffsetCheck { true, false,
            Message { "Invalid adjustment", QString::fromLatin1(text), MsgIcon::Exclamation } };
    };
    // One text serves both across directions, while up and down have limits of their own.
    const auto across
        = warn("Moving the text left or right more than 50 millimeters will move some of it off the page.");
    const auto up = warn("Moving the text up more than 37 millimeters will move some of it off the page.");
    const auto down
        = warn("Moving the text down more than 240 millimeters will move some of it off the page.");

    QTest::newRow("left 50") << true << "50" << Minus << store;
    QTest::newRow("left 51") << true << "51" << Minus << across;
    // The limit is compared with the unrounded value: 50.5 would round to 50 and pass. Across, it
    // applies even without a direction, whereas the down box accepts 100 when none is chosen.
    QTest::newRow("across 50.5, no direction") << true << "50.5" << None << across;
    // Only values above the limit warn, so a negative one passes; CdLabelAdjustColumns later
    // stores it as no move.
    QTest::newRow("across -60") << true << "-60" << Minus << store;
    QTest::newRow("across blank") << true << "  " << Plus << store;
    QTest::newRow("across not numeric") << true << "5mm" << Plus << refuse;
    QTest::newRow("up 37") << false << "37" << Minus << store;
    QTest::newRow("up 38") << false << "38" << Minus << up;
    QTest::newRow("down 240") << false << "240" << Plus << store;
    QTest::newRow("down 241") << false << "241" << Plus << down;
    // The check still warns about a number that is too large for the column builder, which stores
    // it as 0.
    QTest::newRow("down 99999") << false << "99999" << Plus << down;
    QTest::newRow("100, no direction") << false << "100" << None << store;
    // Exponent notation is not accepted as a number, although many parsers would read it as 1000.
    QTest::newRow("up/down not numeric") << false << "1e3" << Plus << refuse;
}

void tst_LabelSettings::offsetBoxChecks()
{
    QFETCH(bool, acrossBox);
    QFETCH(QString, text);
    QFETCH(MoveDirection, direction);
    QFETCH(LabelOffsetCheck, expected);

    const OffsetBox box { text, direction };
    QCOMPARE(acrossBox ? CheckCdLabelAcross(box) : CheckCdLabelDown(box), expected);
}

void tst_LabelSettings::boxesFromStoredRow()
{
    // These values differ from the expected ones in the rows that hold a move, so boxes wrongly
    // left alone would be noticed.
    const LabelBoxes current { OffsetBox { "7", Plus }, OffsetBox { "3", Minus } };

    // A stored fraction comes back rounded, halves to even.
    QCOMPARE(CdLabelBoxesFromRow(OptionRow { "-2.5", 12, 0, "0" }, current),
        (LabelBoxes { OffsetBox { "2", Minus }, OffsetBox { "12", Plus } }));
    QCOMPARE(CdLabelBoxesFromRow(OptionRow { "5", -7, 0, "0" }, current),
        (LabelBoxes { OffsetBox { "5", Plus }, OffsetBox { "7", Minus } }));
    // No move stored, an unreadable value or no row: the boxes stay as they are.
    QCOMPARE(CdLabelBoxesFromRow(OptionRow { "0", 0, 0, "0" }, current), current);
    // Neither the text nor the NULL gives a move, and they must not blank the boxes either.
    QCOMPARE(CdLabelBoxesFromRow(OptionRow { "abc", QVariant(), 0, "0" }, current), current);
    QCOMPARE(CdLabelBoxesFromRow(std::nullopt, current), current);
}

void tst_LabelSettings::brandRow()
{
    QCOMPARE(CdLabelBrandColumns("CD Stomper")[0].second.toString(), QStringLiteral("CD Stomper"));
    // No brand is written as "0" and not as an empty text, in the same four columns as the
    // offsets.
    const auto none = CdLabelBrandColumns(QString());
    QCOMPARE(none.size(), 4);
    QCOMPARE(none[0].second.toString(), QStringLiteral("0"));
    QCOMPARE(none[1].second.toInt(), 0);
    QCOMPARE(none[3].second.toString(), QStringLiteral("0"));

    QCOMPARE(CdLabelBrandFromRow(OptionRow { "CD Stomper", 0, 0, "0" }), QStringLiteral("CD Stomper"));
    QCOMPARE(CdLabelBrandFromRow(OptionRow { "Memorex", 0, 0, "0" }), QStringLiteral("Memorex"));
    // The "0" written for no brand reads back as an empty string. So do NULL and the two spellings
    // of "ace", which shows that not every stored text is taken as a brand.
    for (const QVariant& other : { QVariant("0"), QVariant("ace"), QVariant(" Ace"), QVariant() })
        QCOMPARE(CdLabelBrandFromRow(OptionRow { other, 0, 0, "0" }), QString());
    QCOMPARE(CdLabelBrandFromRow(std::nullopt), QString());
}

QTEST_GUILESS_MAIN(tst_LabelSettings)
#include "tst_LabelSettings.moc"
