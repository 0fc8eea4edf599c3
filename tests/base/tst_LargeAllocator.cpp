/*
 * Checks large arrays and the allocator functions beneath them: rows must survive growth and
 * reserving, and one big block must be aligned and leave resident memory when freed.
 */
#include "base/Allocator.h"
#include "base/LargeAllocator.h"

#include <QTest>

#include <cstdint>
#include <cstring>

class tst_LargeAllocator : public QObject {
    Q_OBJECT

private slots:
    void arraysKeepTheirRowsAsTheyGrow_data();
    void arraysKeepTheirRowsAsTheyGrow();
    void largeBlocksStartOnLargePagesAndGoBackWhole();
};

void tst_LargeAllocator::arraysKeepTheirRowsAsTheyGrow_data()
{
    QTest::addColumn<qsizetype>("rows");
    QTest::addColumn<bool>("reserved");
    QTest::newRow("a few, from the heap") << qsizetype(100) << false;
    QTest::newRow("grown past 2 MiB") << qsizetype(300000) << false;
    // 262144 rows of 8 bytes are 2097152 bytes, the 2 MiB limit itself; the 300000 rows above come
    // to 2400000, past it.
    QTest::newRow("reserved at exactly 2 MiB") << qsizetype(262144) << true;
    QTest::newRow("reserved at an odd size past 2 MiB") << qsizetype(400001) << true;
}

void tst_LargeAllocator::arraysKeepTheirRowsAsTheyGrow()
{
    QFETCH(qsizetype, rows);
    QFETCH(bool, reserved);
    alv::LargeArray<qint64> array;
    if (reserved)
        array.reserve(std::size_t(rows));
    // Values run 1, 8, 15 and so on, distinct and never zero, so a row lost, shifted or zeroed by
    // a move shows.
    for (qsizetype row = 0; row < rows; ++row)
        array.push_back(row * 7 + 1);
    QCOMPARE(qsizetype(array.size()), rows);
    for (qsizetype row = 0; row < rows; ++row)
        if (array[std::size_t(row)] != row * 7 + 1)
            QFAIL(qPrintable(QStringLiteral("row %1 changed").arg(row)));
}

void tst_LargeAllocator::largeBlocksStartOnLargePagesAndGoBackWhole()
{
    // A block of 2 MiB or more starts on a 2 MiB boundary, so large pages
    // can hold it, and is given back to the system as soon as it is freed.
    constexpr std::size_t kBlock = (64u << 20) + 4096 + 17;
    const long long before = alv::ResidentBytes();
    void* block = alv::AllocateLarge(kBlock);
    QVERIFY(block);
    QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t(2) << 20), std::uintptr_t(0));
    // Pages count as resident only once touched, so without this write the growth check below
    // could fail.
    std::memset(block, 1, kBlock);
    const long long held = alv::ResidentBytes();
    alv::FreeLarge(block, kBlock);
    const long long after = alv::ResidentBytes();
    // Skipping only here leaves the block freed and the alignment already checked.
    if (before <= 0)
        QSKIP("the system does not tell the resident memory");
    // Both bounds leave about 4 MiB of the block's 64 for other changes in the process's memory.
    QVERIFY(held >= before + (60ll << 20));
    QVERIFY(after < held - (60ll << 20));
}

QTEST_GUILESS_MAIN(tst_LargeAllocator)
#include "tst_LargeAllocator.moc"
