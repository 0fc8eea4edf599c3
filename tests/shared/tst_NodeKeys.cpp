/*
 * Pins down the text LetterPrefix makes from a sort name: its first letter in upper case, a colon,
 * then a number of blanks chosen by the measured width. The test passes a stub measure that
 * returns the row's width, so no font is needed, and records what was measured.
 */
#include "shared/NodeKeys.h"

#include <QTest>

using namespace alv;

class tst_NodeKeys : public QObject {
    Q_OBJECT

private slots:
    void letterPrefix_data();
    void letterPrefix();
};

void tst_NodeKeys::letterPrefix_data()
{
    QTest::addColumn<QString>("sortName");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("empty, narrow") << "" << 60.0 << ":    ";
    QTest::newRow("lower-case q") << "queen" << 120.0 << "Q:   ";
    QTest::newRow("digit") << "9 to 5" << 100.0 << "9:    ";
    QTest::newRow("100 twips") << "a" << 100.0 << "A:    ";
    QTest::newRow("101 twips") << "a" << 101.0 << "A:   ";
    QTest::newRow("140 twips") << "a" << 140.0 << "A:   ";
    QTest::newRow("141 twips") << "a" << 141.0 << "A:  ";
    QTest::newRow("200 twips") << "a" << 200.0 << "A:  ";
    QTest::newRow("201 twips") << "a" << 201.0 << "A: ";
    // Whole-number bands, 100 and below, 101 to 140, leave a gap; 100.5 falls into it and gets no
    // blanks.
    QTest::newRow("between bands") << "a" << 100.5 << "A:";
    QTest::newRow("accented") << "élan" << 150.0 << "É:  ";
}

void tst_NodeKeys::letterPrefix()
{
    QFETCH(QString, sortName);
    QFETCH(double, width);
    QFETCH(QString, prefix);
    QString measured;
    const QString result = LetterPrefix(sortName, [&](const QString& text) {
        measured = text;
        return width;
    });
    QCOMPARE(result, prefix);
    // The letter and colon are measured without the blanks, since the width decides how many
    // follow.
    QCOMPARE(measured, prefix.trimmed());
}

QTEST_GUILESS_MAIN(tst_NodeKeys)
#include "tst_NodeKeys.moc"
