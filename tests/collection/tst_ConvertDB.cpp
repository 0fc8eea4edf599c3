/*
 * Checks the upgrade of a base collection file to the full set of tables, fields, indexes and
 * saved queries. Each test gets a new base file in its own temporary directory and runs Convert(),
 * which opens the file into the shared connection gDB and upgrades it. Results are mostly read
 * over a second connection, which sees what really reached the file, or from a hash of the closed
 * file when not a single byte may differ. Upgrade errors are expected as recorded messages, not as
 * return values.
 */
#include "collection/ConvertDB.h"
#include "collection/Database.h"
#include "support/FakeSeams.h"
#include "support/TestEnv.h"

#include "support/TestCollection.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

namespace {

// Every object and column of the file, to compare before and after.
QStringList SchemaOf(const QSqlDatabase& db)
{
    // Names starting with "sqlite_" are SQLite's own objects and are left out. Each column line
    // carries its table name, type, default and NOT NULL flag, so a line makes sense by itself and
    // two schemas can be compared as sets of lines.
    QStringList schema = test::RowTexts(db,
        QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master "
                       "WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    for (const QString& table : test::RowTexts(db,
             QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                            "AND name NOT LIKE 'sqlite_%' ORDER BY name")))
        for (const QString& column : test::RowTexts(db,
                 QStringLiteral("SELECT name, type, dflt_value, \"notnull\" FROM pragma_table_info('%1')")
                     .arg(table)))
            schema.append(table + QLatin1Char('.') + column);
    return schema;
}

// Covers the whole file, so callers close their connections first to have everything written out.
QByteArray Hash(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Opens the file into gDB and upgrades it there, as opening a collection does.
void Convert(const QString& path)
{
    // gDB may still hold the file from an earlier run in the same test, so it is closed before
    // being opened again.
    CloseCollection(gDB);
    // OpenCollection returns an error if there is one, so the negation means success. On failure
    // the check leaves this helper before the upgrade is tried.
    QVERIFY(!OpenCollection(path, gDB));
    ConvertDB(gDB);
}

} // namespace

class tst_ConvertDB : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void upgradesBaseFileWithEverything();
    void secondRunChangesNothing();
    void recreatesMissingScratchTableOnly();
    void keepsFieldFromInterruptedUpgrade();
    void failureRollsBackAndLeavesNoMark();
    void defaultsOfNewRows();

private:
    std::unique_ptr<QTemporaryDir> mDir;
    QString mPath;
    std::unique_ptr<test::FakeSeams> mSeams;
};

void tst_ConvertDB::init()
{
    mDir = std::make_unique<QTemporaryDir>();
    mPath = mDir->filePath(QStringLiteral("Albumvault.mdb"));
    QVERIFY(!CreateCollection(mPath));
    gDBPath = mPath;
    mSeams = std::make_unique<test::FakeSeams>();
}

// The connection is closed before the directory is removed, since some platforms refuse to delete
// a file that is open.
void tst_ConvertDB::cleanup()
{
    CloseCollection(gDB);
    mSeams.reset();
    mDir.reset();
}

void tst_ConvertDB::upgradesBaseFileWithEverything()
{
    Convert(mPath);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QVERIFY(gDB.isOpen()); // the collection stays open on its connection

    // A separate connection does not see uncommitted changes on gDB, so finding the new tables
    // here shows that the upgrade was committed.
    QSqlDatabase db;
    QVERIFY(!OpenCollection(mPath, db));
    const QStringList expected = {
        // table: fields in order of creation
        QStringLiteral(
            "tblCDDBAlbumsTemp:IDCD,Name,AlbumTitle,NumTracks,Total_Playing_Time,Year,MuiID,MediaID"),
        QStringLiteral("tblTracksTemp:AlbumID,TrackID,Title,TitleThe,ArtistFullName,ArtistID,Duration,Year,"
                       "Rating,FileName,Skip,BPM,Notes,Lyrics,LastUpdateByUser,Composer,TitleSort,Label,"
                       "Credits,Genre,GenreID"),
        QStringLiteral("tblPlayListHeader:ListID,ListName,FileName,Artist,ArtistID,ExtraLong1,ExtraText1,"
                       "Notes,LastUpdated"),
        QStringLiteral("tblPlayListDetail:ListID,ListTrackID,FileName,TrackTitle,SongByArtist,ArtistName,"
                       "Duration,Year,Rating,ArtistID,AlbumID,AlbumName,TagAlbumName,AlbumTrackID,NodeKey,"
                       "ExtraText1,ExtraLong1,Notes,LastUpdated"),
    };
    // The part before the colon is the table, the rest its fields joined by commas. Comparing the
    // joined names checks their order too, not just their presence.
    for (const QString& line : expected) {
        const QString table = line.section(QLatin1Char(':'), 0, 0);
        QCOMPARE(test::RowTexts(db, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table))
                     .join(QLatin1Char(',')),
            line.section(QLatin1Char(':'), 1));
    }
    for (const char* field : { "Composer", "Conductor", "CatalogNumber", "Condition", "UserField1",
             "UserField1Desc", "UserField2", "UserField2Desc", "LookupSessionID" })
        QVERIFY2(HasField(db, QStringLiteral("tblAlbums"), QString::fromLatin1(field)), field);
    QVERIFY(HasField(db, QStringLiteral("tblTracks"), QStringLiteral("Composer")));
    // Columns the details and album entry grids bind.
    for (const char* field : { "TitleSort", "Genre", "GenreID", "Label", "Credits", "Lyrics", "Skip" })
        QVERIFY2(HasField(db, QStringLiteral("tblTracks"), QString::fromLatin1(field)), field);

    // The inner query pairs each index whose name ends in "Index" with its column, ordered by
    // index name; the outer one joins the columns per table, giving for example
    // "tblTracks(Composer)".
    const QStringList indexes = test::RowTexts(db,
        QStringLiteral("SELECT tbl_name || '(' || group_concat(name) || ')' FROM "
                       "(SELECT p.tbl_name, i.name FROM sqlite_master p, pragma_index_info(p.name) i "
                       "WHERE p.type='index' AND p.name LIKE '%Index' ORDER BY p.name) GROUP BY tbl_name "
                       "ORDER BY tbl_name"));
    QCOMPARE(indexes,
        (QStringList { QStringLiteral("tblAlbums(Composer,Conductor,LookupSessionID,UserField1,UserField2)"),
            QStringLiteral("tblPlayListDetail(AlbumID,ArtistID,LastUpdated,ListID,ListTrackID)"),
            QStringLiteral("tblPlayListHeader(ArtistID,LastUpdated,ListName)"),
            QStringLiteral("tblTracks(Composer)") }));

    // The saved queries answer with the columns the export and the genre lists read.
    QSqlQuery query(db);
    // Executing is enough: SQLite rejects the statement if one of the columns is missing, even
    // when the query has no rows.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT ArtistName, SortName, Title, MediaType, Trade, NumTracks, "
        "Total_Playing_Time, Genre, SubGenre, SpineText, Label, Year, CatalogNumber, Composer, Jukebox_Slot, "
        "Rating, Location, Price, Quantity, Condition, UserField1, UserField2 FROM qryExport")));
    QVERIFY(query.exec(QStringLiteral("SELECT GenreParent FROM qtotGenreParent")));
    // A query keeps using its connection, so it is replaced by an empty one before the connection
    // is closed.
    query = QSqlQuery();
    CloseCollection(db);
}

// Compares bytes instead of the schema. That also catches a second run that writes the same
// contents again, as SQLite normally counts each committed write in the file header.
void tst_ConvertDB::secondRunChangesNothing()
{
    Convert(mPath);
    CloseCollection(gDB);
    const QByteArray before = Hash(mPath);
    Convert(mPath);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    CloseCollection(gDB);
    QCOMPARE(Hash(mPath), before);
}

void tst_ConvertDB::recreatesMissingScratchTableOnly()
{
    Convert(mPath);
    QSqlDatabase db;
    QVERIFY(!OpenCollection(mPath, db));
    QVERIFY(!Exec(db, QStringLiteral("DROP TABLE tblTracksTemp")));
    // Taken after the table is dropped, so the lines found new later are those the second upgrade
    // added.
    QStringList before = SchemaOf(db);
    CloseCollection(db);

    Convert(mPath);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QVERIFY(HasTable(gDB, QStringLiteral("tblTracksTemp")));
    const QStringList after = SchemaOf(gDB);
    QStringList added;
    for (const QString& line : after)
        if (!before.contains(line))
            added.append(line);
    // Guards the loop, which would accept an empty list. One line for the table and 21 for its
    // fields are due at the least.
    QVERIFY(!added.isEmpty());
    for (const QString& line : added)
        QVERIFY2(line.contains(QStringLiteral("tblTracksTemp")), qPrintable(line));
    // With the added lines taken off, the count must equal the old one, so no earlier object or
    // column has vanished or changed.
    QCOMPARE(after.size() - added.size(), before.size());
}

void tst_ConvertDB::keepsFieldFromInterruptedUpgrade()
{
    QSqlDatabase db;
    QVERIFY(!OpenCollection(mPath, db));
    // Leaves the file as if an upgrade had stopped after its first field. SQLite refuses to add a
    // column that exists, so the upgrade has to look before adding it.
    QVERIFY(!Exec(db, QStringLiteral("ALTER TABLE tblAlbums ADD COLUMN Composer VARCHAR(150)")));
    CloseCollection(db);

    Convert(mPath);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QVERIFY(!OpenCollection(mPath, db));
    // A table and a field from other steps show that the upgrade went on past the existing column.
    QVERIFY(HasTable(db, QStringLiteral("tblPlayListHeader")));
    QVERIFY(HasField(db, QStringLiteral("tblAlbums"), QStringLiteral("UserField2Desc")));
    CloseCollection(db);
}

void tst_ConvertDB::failureRollsBackAndLeavesNoMark()
{
    // A file that has an index of the name the last play-list index gets: the
    // upgrade fails after it has made both play-list tables.
    QSqlDatabase db;
    QVERIFY(!OpenCollection(mPath, db));
    // Index names are unique across the whole database, not per table, so this one on tblAlbums
    // blocks the one meant for tblPlayListDetail.
    QVERIFY(!Exec(db, QStringLiteral("CREATE INDEX tblPlayListDetail_LastUpdatedIndex ON tblAlbums(Title)")));
    CloseCollection(db);
    const QByteArray before = Hash(mPath);

    Convert(mPath);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message& box = mSeams->prompter.messages.first();
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.buttons, MsgButtons::OkOnly);
    QVERIFY2(box.text.contains(QStringLiteral("tblPlayListDetail_LastUpdatedIndex")), qPrintable(box.text));
    QVERIFY(gDB.isOpen()); // the collection goes on as it was
    // SQLite can roll back CREATE TABLE, so both play-list tables must be gone again although they
    // had been made before the error.
    QVERIFY(!HasTable(gDB, QStringLiteral("tblPlayListHeader")));
    QVERIFY(!HasTable(gDB, QStringLiteral("tblPlayListDetail")));
    QVERIFY(!HasTable(gDB, QStringLiteral("tblTracksTemp")));
    CloseCollection(gDB);
    QCOMPARE(Hash(mPath), before);

    // Mended, the next opening upgrades the file.
    QVERIFY(!OpenCollection(mPath, db));
    QVERIFY(!Exec(db, QStringLiteral("DROP INDEX tblPlayListDetail_LastUpdatedIndex")));
    CloseCollection(db);
    Convert(mPath);
    // Still the one message from the failed run, so this upgrade passed without an error.
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QVERIFY(!OpenCollection(mPath, db));
    QVERIFY(HasField(db, QStringLiteral("tblTracks"), QStringLiteral("Composer")));
    CloseCollection(db);
}

void tst_ConvertDB::defaultsOfNewRows()
{
    Convert(mPath);
    QSqlDatabase db;
    QVERIFY(!OpenCollection(mPath, db));
    // Each insert leaves out the columns under test, so their values come from the defaults of the
    // table.
    QVERIFY(!Exec(db, QStringLiteral("INSERT INTO tblPlayListHeader (ListName) VALUES ('Party')")));
    QVERIFY(!Exec(db, QStringLiteral("INSERT INTO tblPlayListDetail (ListID, ListTrackID) VALUES (1, 1)")));
    QVERIFY(!Exec(db, QStringLiteral("INSERT INTO tblAlbums (Title) VALUES ('x')")));
    // LastUpdated defaults to the current day at midnight, stored as text.
    const QString today
        = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    // RowTexts joins the fields of a row with "|": the first list gets number 1, both numeric
    // fields default to 0, and the date follows.
    QCOMPARE(test::RowTexts(db,
                 QStringLiteral("SELECT ListID, ArtistID, ExtraLong1, LastUpdated FROM tblPlayListHeader")),
        QStringList { QStringLiteral("1|0|0|") + today });
    QCOMPARE(test::RowTexts(db, QStringLiteral("SELECT ExtraLong1, LastUpdated FROM tblPlayListDetail")),
        QStringList { QStringLiteral("0|") + today });
    QCOMPARE(test::RowTexts(db, QStringLiteral("SELECT LookupSessionID FROM tblAlbums")),
        QStringList { QStringLiteral("0") });
    // The list name is unique, whatever its case.
    QVERIFY(
        Exec(db, QStringLiteral("INSERT INTO tblPlayListHeader (ListName) VALUES ('PARTY')")).has_value());
    CloseCollection(db);
}

// Runs without a GUI application, since nothing here creates a widget and the messages go to the
// fake prompter.
QTEST_GUILESS_MAIN(tst_ConvertDB)
#include "tst_ConvertDB.moc"
