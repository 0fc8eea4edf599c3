/*
 * Checks how BatchSlots turns a first slot name into a run of names: digits at the end count up by
 * one per entry, while a static slot repeats unchanged. Each row asks for three names and compares
 * them with its list, then asks for none, which must give an empty list.
 */
#include "lookup/BatchSlots.h"

#include <QTest>

using namespace alv;

class tst_BatchSlots : public QObject {
    Q_OBJECT

private slots:
    void sequence_data();
    void sequence();
};

void tst_BatchSlots::sequence_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<QStringList>("expected");
    const QString none;
    QTest::newRow("prefix and four digits") << "A0005" << false << QStringList { "A0005", "A0006", "A0007" };
    QTest::newRow("width is a minimum") << "A999" << false << QStringList { "A999", "A1000", "A1001" };
    QTest::newRow("wholly a number keeps its zeros")
        << "0042" << false << QStringList { "0042", "0043", "0044" };
    // The dot ends the number: "00" is counted at its width of two, and the 5 before it stays put.
    QTest::newRow("only trailing digits count")
        << "A5.00" << false << QStringList { "A5.00", "A5.01", "A5.02" };
    QTest::newRow("digits inside the prefix stay")
        << "Shelf 2-009" << false << QStringList { "Shelf 2-009", "Shelf 2-010", "Shelf 2-011" };
    QTest::newRow("static") << "Box A" << true << QStringList { "Box A", "Box A", "Box A" };
    QTest::newRow("static with a number") << "A0005" << true << QStringList { "A0005", "A0005", "A0005" };
    // A blank first slot gives blank entries, still one for each requested. QString compares null
    // and empty as equal, so either passes.
    QTest::newRow("empty") << "" << false << QStringList { none, none, none };
    QTest::newRow("single blank") << " " << false << QStringList { none, none, none };
    QTest::newRow("empty and static") << "" << true << QStringList { none, none, none };
    QTest::newRow("no number part") << "Box" << false << QStringList { "Box", "Box", "Box" };
    // 99999999999 exceeds 4294967295, the largest unsigned 32-bit value, so the name repeats as if
    // it had no number.
    QTest::newRow("number part past 32 bits")
        << "A99999999999" << false << QStringList { "A99999999999", "A99999999999", "A99999999999" };
}

void tst_BatchSlots::sequence()
{
    QFETCH(QString, first);
    QFETCH(bool, isStatic);
    QFETCH(QStringList, expected);
    QCOMPARE(BatchSlots(first, isStatic, 3), expected);
    QCOMPARE(BatchSlots(first, isStatic, 0), QStringList());
}

QTEST_GUILESS_MAIN(tst_BatchSlots)
#include "tst_BatchSlots.moc"
