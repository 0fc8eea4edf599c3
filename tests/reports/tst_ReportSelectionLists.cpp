#include "reports/ReportSelectionLists.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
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
    void albumListHeldCompactly_data();
    void albumListHeldCompactly();
};

void tst_ReportSelectionLists::albumListHeldCompactly_data()
{
    // Each artist's name (an SQL expression) and each album's title end in a
    // number, so that the list's order is known: artist 1's album 1 first,
    // artist 99's album 9 last.
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("ASCII") << "'Artist'"
                           << "Album number"
                           << "Artist 1 - Album number 1 of a few words"
                           << "The Artist 99 - Album number 9 of a few words";
    QTest::newRow("accented") << "'Sigur Rós'"
                              << "Ágætis byrjun"
                              << "Sigur Rós 1 - Ágætis byrjun 1 of a few words"
                              << "The Sigur Rós 99 - Ágætis byrjun 9 of a few words";
    QTest::newRow("non-Latin") << "'坂本龍一'"
                               << "Песни"
                               << "坂本龍一 1 - Песни 1 of a few words"
                               << "The 坂本龍一 99 - Песни 9 of a few words";
    QTest::newRow("beyond 16 bits") << "'𝄞 Ensemble'"
                                    << "Clef 🎵"
                                    << "𝄞 Ensemble 1 - Clef 🎵 1 of a few words"
                                    << "The 𝄞 Ensemble 99 - Clef 🎵 9 of a few words";
    // Bytes that are not UTF-8, as another program may have stored them.
    QTest::newRow("not UTF-8") << "CAST(X'4AFF6F' AS TEXT)"
                               << "Album"
                               << "J\uFFFDo 1 - Album 1 of a few words"
                               << "The J\uFFFDo 99 - Album 9 of a few words";
}

void tst_ReportSelectionLists::albumListHeldCompactly()
{
#if !defined(__GLIBC__)
    QSKIP("the heap in use is read from glibc");
#else
    // The Reports window lists every album while a report's preview is laid
    // out beside it: its entries must cost little more than their UTF-8, and
    // read as Qt's driver reads them, whatever their script.
    QFETCH(QString, artist);
    QFETCH(QString, title);
    QFETCH(QString, first);
    QFETCH(QString, last);
    test::TestCollection collection;
    collection.Run(QStringLiteral(
        "INSERT INTO tblArtists (Artist, The, SortName) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 110) "
        "SELECT %1 || ' ' || i, CASE WHEN i % 3 = 0 THEN 'The' ELSE '' END, 'artist ' || i FROM n")
                       .arg(artist));
    collection.Run(
        QStringLiteral("INSERT INTO tblAlbums (ArtistID, Artist, Title, NumTracks, TryLookup, DateAdded) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                       "SELECT ar.ArtistID, ar.Artist, ? || ' ' || n.i || ' of a few words', 0, 0, "
                       "'2026-01-02 03:04:05' FROM tblArtists ar, n"),
        { title });

    AlbumPickerRows rows;
    QVERIFY(!ReadAlbumPicker(collection.Db(), {}, rows)); // the connection's cache filled
    rows = AlbumPickerRows();
    const qint64 before = HeapInUse();
    QVERIFY(!ReadAlbumPicker(collection.Db(), {}, rows));
    const qint64 held = HeapInUse() - before;

    QCOMPARE(rows.Size(), 4400);
    QCOMPARE(rows.Entry(0), first);
    QCOMPARE(rows.Entry(rows.Size() - 1), last);
    qint64 bytes = 0;
    for (qsizetype row = 0; row < rows.Size(); ++row)
        bytes += rows.Entry(row).toUtf8().size();
    // The entries' UTF-8; the id and where the entry ends, 12 bytes more.
    const qint64 budget = bytes + 16 * rows.Size();
    QVERIFY2(held <= budget, qPrintable(QStringLiteral("%1 bytes held, %2 allowed").arg(held).arg(budget)));

    // Every entry and id as Qt's driver reads the same statement.
    const ReportSource source = AlbumPickerSource({});
    QSqlQuery query(collection.Db());
    QVERIFY(query.exec(source.sql));
    for (qsizetype row = 0; row < rows.Size(); ++row) {
        QVERIFY(query.next());
        QCOMPARE(rows.Entry(row), query.value(QStringLiteral("ArtistAlbumName")).toString());
        QCOMPARE(rows.AlbumIds().at(row), query.value(QStringLiteral("AlbumID")).toLongLong());
    }
    QVERIFY(!query.next());
#endif
}

QTEST_GUILESS_MAIN(tst_ReportSelectionLists)
#include "tst_ReportSelectionLists.moc"
