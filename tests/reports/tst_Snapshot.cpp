#include "app/Snapshot.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace alv;

class tst_Snapshot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void keepsEveryRowWithNullApartFromEmpty();
    void keepsOnlyTheColumnsAskedFor();
    void failingStatementGivesItsError();
};

void tst_Snapshot::keepsEveryRowWithNullApartFromEmpty()
{
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Low"));
    // More rows than one chunk of the snapshot holds; odd albums have a
    // Null label, even ones the empty text.
    c.Run(QStringLiteral("INSERT INTO tblAlbums (ArtistID, Title, Label) "
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4100) "
                         "SELECT ?, 'Album ' || (i % 3), CASE WHEN i % 2 = 0 THEN '' END FROM n"),
        { artist });

    Snapshot rows;
    QVERIFY(!Snapshot::Read(c.Db(),
        QStringLiteral("SELECT AlbumID, Title, Label FROM tblAlbums WHERE AlbumID > ? "
                       "ORDER BY AlbumID"),
        { 0 }, rows));
    QCOMPARE(rows.RowCount(), 4100);
    QCOMPARE(rows.Columns(),
        QStringList({ QStringLiteral("AlbumID"), QStringLiteral("Title"), QStringLiteral("Label") }));
    QCOMPARE(rows.ColumnIndex(QStringLiteral("title")), 1);
    QCOMPARE(rows.ColumnIndex(QStringLiteral("Nonesuch")), -1);
    QCOMPARE(rows.Value(4099, QStringLiteral("AlbumID")).toInt(), 4100);
    QCOMPARE(rows.Value(4099, QStringLiteral("Title")).toString(), QStringLiteral("Album 2"));
    QCOMPARE(rows.Value(4097, 1).toString(), QStringLiteral("Album 0"));
    QVERIFY(rows.Value(0, 2).isNull());
    QVERIFY(!rows.Value(1, 2).isNull());
    QCOMPARE(rows.Value(1, 2).toString(), QString());

    QVERIFY(
        !Snapshot::Read(c.Db(), QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE AlbumID < 0"), {}, rows));
    QCOMPARE(rows.RowCount(), 0);
    QCOMPARE(rows.Columns(), QStringList(QStringLiteral("AlbumID")));
}

void tst_Snapshot::keepsOnlyTheColumnsAskedFor()
{
    test::TestCollection c;
    c.AddAlbum(c.AddArtist(QStringLiteral("Low")), QStringLiteral("Things"));
    Snapshot rows;
    QVERIFY(!Snapshot::Read(c.Db(), QStringLiteral("SELECT AlbumID, Title, Label FROM tblAlbums"), {},
        { QStringLiteral("label"), QStringLiteral("TITLE") }, rows));
    QCOMPARE(rows.Columns(), QStringList({ QStringLiteral("Title"), QStringLiteral("Label") }));
    QCOMPARE(rows.Value(0, QStringLiteral("Title")).toString(), QStringLiteral("Things"));
    QCOMPARE(rows.ColumnIndex(QStringLiteral("AlbumID")), -1);
}

void tst_Snapshot::failingStatementGivesItsError()
{
    test::TestCollection c;
    Snapshot rows;
    const std::optional<Error> error
        = Snapshot::Read(c.Db(), QStringLiteral("SELECT * FROM tblNope"), {}, rows);
    QVERIFY(error);
    QCOMPARE(error->description, QStringLiteral("no such table: tblNope"));
    QCOMPARE(rows.RowCount(), 0);
}

QTEST_GUILESS_MAIN(tst_Snapshot)
#include "tst_Snapshot.moc"
