/*
 * Reads SQL results into memory from an SQLite test collection and checks the rows, columns,
 * values and errors that come back. Snapshot::Read takes a whole result in one call, while
 * SnapshotReader is opened once and then hands over one row per ReadRow call. Both return an
 * optional Error, so success is asserted by negating the result. Each test builds its own
 * TestCollection, so ids start afresh and no test leans on rows of another.
 */
#include "collection/Snapshot.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

using namespace alv;

class tst_Snapshot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void keepsEveryRowWithNullApartFromEmpty();
    void keepsOnlyTheColumnsAskedFor();
    void failingStatementGivesItsError();
    void valuesAreTheDriversValues_data();
    void valuesAreTheDriversValues();
    void closingTheCollectionEndsTheRows();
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
    // The column is spelled Title in the statement, so this shows that a lookup by name ignores
    // case.
    QCOMPARE(rows.ColumnIndex(QStringLiteral("title")), 1);
    QCOMPARE(rows.ColumnIndex(QStringLiteral("Nonesuch")), -1);
    // In a fresh table AlbumID equals i, and row r holds i = r + 1. Row 4099 is i = 4100, where
    // 4100 % 3 = 2 gives "Album 2"; row 4097 is i = 4098, which 3 divides, giving "Album 0".
    QCOMPARE(rows.Value(4099, QStringLiteral("AlbumID")).toInt(), 4100);
    QCOMPARE(rows.Value(4099, QStringLiteral("Title")).toString(), QStringLiteral("Album 2"));
    QCOMPARE(rows.Value(4097, 1).toString(), QStringLiteral("Album 0"));
    // Row 0 is i = 1, where the CASE without ELSE yields Null; row 1 is i = 2, the empty text.
    // Only isNull() tells them apart, since QString compares a null string equal to an empty one.
    QVERIFY(rows.Value(0, 2).isNull());
    QVERIFY(!rows.Value(1, 2).isNull());
    QCOMPARE(rows.Value(1, 2).toString(), QString());

    // The same object is read into again: the 4100 rows and three columns must be replaced, and a
    // result without rows still knows its column name.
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
    // The names asked for differ from the statement in order and case. The columns kept follow the
    // statement's order and spelling.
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
    // The text is SQLite's own message, passed on without a prefix.
    QCOMPARE(error->description, QStringLiteral("no such table: tblNope"));
    QCOMPARE(rows.RowCount(), 0);
}

void tst_Snapshot::valuesAreTheDriversValues_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("whole number") << QStringLiteral("12");
    // This is 2^53 + 1, which a double cannot hold: a value that went through one would end in
    // 992.
    QTest::newRow("large whole number") << QStringLiteral("9007199254740993");
    QTest::newRow("negative") << QStringLiteral("-7");
    QTest::newRow("real") << QStringLiteral("2.5");
    QTest::newRow("text") << QStringLiteral("'Pink Flag'");
    QTest::newRow("empty text") << QStringLiteral("''");
    QTest::newRow("Null") << QStringLiteral("NULL");
    QTest::newRow("accented") << QStringLiteral("'Sigur R\u00f3s'");
    QTest::newRow("beyond the BMP") << QStringLiteral("'\U0001F3B5 notes'");
    // The leading zero byte would cut the value to nothing if it were read as a terminated string,
    // and ff is not valid UTF-8.
    QTest::newRow("bytes") << QStringLiteral("x'00ff41'");
    QTest::newRow("bound value") << QStringLiteral("?");
}

// Rows read straight from SQLite hold what Qt's driver gives for the same
// statement: its type and value, Null apart from the empty text.
void tst_Snapshot::valuesAreTheDriversValues()
{
    QFETCH(QString, expression);
    test::TestCollection c;
    // The expression stands twice, so "?" makes two placeholders and needs two bound values.
    const QString sql = QStringLiteral("SELECT %1 AS V, %1 AS W").arg(expression);
    const QVariantList values = expression == QLatin1String("?")
        ? QVariantList { QStringLiteral("Can"), QStringLiteral("Can") }
        : QVariantList();
    QSqlQuery query(c.Db());
    QVERIFY(query.prepare(sql));
    for (const QVariant& value : values)
        query.addBindValue(value);
    QVERIFY(query.exec() && query.next());
    const QVariant expected = query.value(0);
    // Ends the driver's statement before the same connection is read again; the expected value is
    // already copied out.
    query.finish();

    Snapshot rows;
    QVERIFY(!Snapshot::Read(c.Db(), sql, values, rows));
    QCOMPARE(rows.RowCount(), 1);
    for (int column = 0; column < 2; ++column) {
        const QVariant& value = rows.Value(0, column);
        QCOMPARE(value.isNull(), expected.isNull());
        // For Null only the nullness is compared, not the type the variant carries.
        if (!expected.isNull()) {
            QCOMPARE(value.typeId(), expected.typeId());
            QCOMPARE(value, expected);
        }
    }
}

// A read under way when the collection closes fails, as a query's does,
// rather than stepping a statement the closed connection finalized or
// passing the rows read so far for all of them.
void tst_Snapshot::closingTheCollectionEndsTheRows()
{
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Low"));
    c.AddAlbum(artist, QStringLiteral("Things"));
    c.AddAlbum(artist, QStringLiteral("Secret Name"));
    SnapshotReader reader;
    Snapshot rows;
    // Open only starts the statement; rows arrive one by one through ReadRow, which sets its flag
    // when it added one.
    QVERIFY(!reader.Open(c.Db(), QStringLiteral("SELECT Title FROM tblAlbums"), {}, {}, rows));
    bool read = false;
    QVERIFY(!reader.ReadRow(rows, read));
    QVERIFY(read);
    c.Db().close();
    const std::optional<Error> error = reader.ReadRow(rows, read);
    QVERIFY(error);
    QVERIFY(!error->description.isEmpty());
    QVERIFY(!read);
    QVERIFY(!reader.IsOpen());
    // The row read before the close stays in the snapshot, so a caller has to look at the error
    // and not at the row count.
    QCOMPARE(rows.RowCount(), 1);
}

QTEST_GUILESS_MAIN(tst_Snapshot)
#include "tst_Snapshot.moc"
