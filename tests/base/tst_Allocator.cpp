#include "base/Allocator.h"

#include <QTest>

#include <cstdlib> // defines __GLIBC__ on glibc
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

class tst_Allocator : public QObject {
    Q_OBJECT

private slots:
    void testsRunTheProgramsHeap();
};

void tst_Allocator::testsRunTheProgramsHeap()
{
#if !defined(__GLIBC__)
    QSKIP("the heap's policy is glibc's");
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizer keeps a heap of its own");
#else
    // A test program runs on the heap the program's main sets up: a block of
    // a few MiB is taken from the heap, not mapped apart, and stays there
    // once let go.
    constexpr std::size_t kBlock = 8u << 20;
    const struct mallinfo2 before = mallinfo2();
    char* block = static_cast<char*>(std::malloc(kBlock));
    QVERIFY(block);
    std::memset(block, 1, kBlock);
    const struct mallinfo2 held = mallinfo2();
    std::free(block);
    const struct mallinfo2 after = mallinfo2();
    QCOMPARE(held.hblkhd, before.hblkhd);
    QVERIFY(held.arena >= before.arena + kBlock);
    QCOMPARE(after.arena, held.arena);
#endif
}

QTEST_GUILESS_MAIN(tst_Allocator)
#include "tst_Allocator.moc"
