#include "reports/ReportSelectionLists.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QTest>

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace alv;

namespace {

#if defined(__GLIBC__)
// The heap's blocks in use, the large ones the allocator maps apart included.
qint64 HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return qint64(heap.uordblks + heap.hblkhd);
}
#endif

} // namespace

class tst_ReportSelectionLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void albumListHeldCompactly();
};

void tst_ReportSelectionLists::albumListHeldCompactly()
{
#if !defined(__GLIBC__)
    QSKIP("the heap in use is read from glibc");
#else
    // The Reports window lists every album while a report's preview is laid
    // out beside it: its entries must cost little more than their characters.
    test::TestCollection collection;
    collection.Run(QStringLiteral(
        "INSERT INTO tblArtists (Artist, The, SortName) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
        "SELECT 'Artist ' || i, CASE WHEN i % 3 = 0 THEN 'The' ELSE '' END, 'artist ' || i FROM n"));
    collection.Run(
        QStringLiteral("INSERT INTO tblAlbums (ArtistID, Artist, Title, NumTracks, TryLookup, DateAdded) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                       "SELECT ar.ArtistID, ar.Artist, 'Album number ' || n.i || ' of a few words', 0, 0, "
                       "'2026-01-02 03:04:05' FROM tblArtists ar, n"));

    AlbumPickerRows rows;
    QVERIFY(!ReadAlbumPicker(collection.Db(), {}, rows)); // the connection's cache filled
    rows = AlbumPickerRows();
    const qint64 before = HeapInUse();
    QVERIFY(!ReadAlbumPicker(collection.Db(), {}, rows));
    const qint64 held = HeapInUse() - before;

    QCOMPARE(rows.Size(), 4000);
    QCOMPARE(rows.Entry(0).toString(), QStringLiteral("Artist 1 - Album number 1 of a few words"));
    QCOMPARE(rows.Entry(rows.Size() - 1).toString(),
        QStringLiteral("The Artist 99 - Album number 9 of a few words"));
    qint64 characters = 0;
    for (qsizetype row = 0; row < rows.Size(); ++row)
        characters += rows.Entry(row).size();
    // Two bytes a character; the id and where the entry ends, 16 bytes more.
    const qint64 budget = 2 * characters + 20 * rows.Size();
    QVERIFY2(held <= budget, qPrintable(QStringLiteral("%1 bytes held, %2 allowed").arg(held).arg(budget)));
#endif
}

QTEST_GUILESS_MAIN(tst_ReportSelectionLists)
#include "tst_ReportSelectionLists.moc"
