/*
 * Pins down the edge cases of the text and number helpers: which texts count as blank or numeric,
 * how halves round, when a text becomes a 32-bit whole number, what trimming removes and what null
 * turns into. Each _data() function fills a table, and the test of the same name runs once per row
 * and reads it with QFETCH. The last two tests need no table.
 */
#include "base/Procedures.h"

#include <QDate>
#include <QTest>

using namespace alv;

class tst_Procedures : public QObject {
    Q_OBJECT

private slots:
    void isBlank_data();
    void isBlank();
    void isNumericText_data();
    void isNumericText();
    void roundHalfEven_data();
    void roundHalfEven();
    void textToWhole_data();
    void textToWhole();
    void trimBlanksKeepsOtherWhitespace();
    void nullToBlank();
};

// Blank here means sorting no later than a single blank, not lacking visible characters. A tab (9)
// and a line break (10) come before the blank (32) and pass; two blanks fail, because a longer
// text sorts after its own beginning.
void tst_Procedures::isBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("one blank") << " " << true;
    QTest::newRow("two blanks") << "  " << false;
    QTest::newRow("tab sorts before blank") << "\t" << true;
    QTest::newRow("line break") << "\n" << true;
    QTest::newRow("letter") << "a" << false;
    QTest::newRow("blank then letter") << " a" << false;
}

void tst_Procedures::isBlank()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(IsBlank(text), blank);
}

// A number is an optional sign and digits with at most one point and at least one digit. Blanks
// may surround it, but a tab may not.
void tst_Procedures::isNumericText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("digits") << "12" << true;
    QTest::newRow("blanks around") << "  -3.5 " << true;
    QTest::newRow("plus") << "+7" << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("trailing point") << "7." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("sign alone") << "-" << false;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("exponent") << "1e3" << false;
    QTest::newRow("thousands") << "1,000" << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("inner blank") << "1 2" << false;
    QTest::newRow("tab around") << "\t5" << false;
}

void tst_Procedures::isNumericText()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(IsNumericText(text), numeric);
}

// An exact half goes to the even neighbour, so 1.5 and 2.5 both give 2; other values go to the
// nearest, so 2.51 gives 3.
void tst_Procedures::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("0.5") << 0.5 << qint64(0);
    QTest::newRow("1.5") << 1.5 << qint64(2);
    QTest::newRow("2.5") << 2.5 << qint64(2);
    QTest::newRow("3.5") << 3.5 << qint64(4);
    QTest::newRow("2.51") << 2.51 << qint64(3);
    QTest::newRow("2.49") << 2.49 << qint64(2);
    QTest::newRow("-0.5") << -0.5 << qint64(0);
    QTest::newRow("-1.5") << -1.5 << qint64(-2);
    QTest::newRow("-2.5") << -2.5 << qint64(-2);
    QTest::newRow("-2.6") << -2.6 << qint64(-3);
}

void tst_Procedures::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(qint64, rounded);
    QCOMPARE(RoundHalfEven(value), rounded);
}

void tst_Procedures::textToWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << true << 42;
    QTest::newRow("half to even") << " 2.5 " << true << 2;
    QTest::newRow("negative half") << "-3.5" << true << -4;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // One past the largest qint32: the result is empty, not wrapped round to a negative number.
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("not a number") << "12a" << false << 0;
}

void tst_Procedures::textToWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<qint32> whole = TextToWhole(text);
    QCOMPARE(whole.has_value(), valid);
    // A refused text has no value to dereference, so the 0 in those rows is never compared.
    if (valid)
        QCOMPARE(*whole, value);
}

// Only the blank character is trimmed. QString::trimmed() would also take the line break and the
// tab, and fail the second comparison.
void tst_Procedures::trimBlanksKeepsOtherWhitespace()
{
    QCOMPARE(TrimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    QCOMPARE(TrimBlanks(QStringLiteral(" \r\nline\t ")), QStringLiteral("\r\nline\t"));
    QCOMPARE(LTrimBlanks(QStringLiteral("  x  ")), QStringLiteral("x  "));
    QCOMPARE(RTrimBlanks(QStringLiteral("  x  ")), QStringLiteral("  x"));
    QCOMPARE(TrimBlanks(QStringLiteral("   ")), QString());
}

// An invalid variant and a typed null both become an empty text, while 0 is a value and keeps its
// type.
void tst_Procedures::nullToBlank()
{
    QCOMPARE(NullToBlank(QVariant()), QVariant(QString()));
    QCOMPARE(NullToBlank(QVariant(QMetaType::fromType<QString>())), QVariant(QString()));
    QCOMPARE(NullToBlank(QVariant(0)), QVariant(0));
    QCOMPARE(NullToBlank(QVariant(QString())), QVariant(QString()));
    const QDate date(2001, 2, 3);
    QCOMPARE(NullToBlank(QVariant(date)), QVariant(date));
    QCOMPARE(NullToBlankText(QVariant(7)), QStringLiteral("7"));
}

QTEST_GUILESS_MAIN(tst_Procedures)
#include "tst_Procedures.moc"
