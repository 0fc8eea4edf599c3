/*
 * Runs search-and-replace over text columns of a scratch collection and compares the rows, counts
 * and errors with what SQLite then holds. One test goes through the offered choices and their
 * widths; the others fill a collection, call CountReplaced or ReplaceInFields, and read the tables
 * back. Temporary triggers serve as probes: one kind logs the rows an UPDATE reaches, another
 * makes an UPDATE fail. They have to be created after the test data is in place and before the
 * replacement runs.
 */
#include "catalog/TextReplace.h"
#include "collection/Database.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace alv;
using alv::test::RowTexts;
using alv::test::TestCollection;

namespace {

// Records every row an UPDATE of `table` touches, changed or not, in temp.touched.
void LogUpdates(TestCollection& c, const QString& table)
{
    // IF NOT EXISTS lets one test log two tables into the same list, as tooLongChangesNothing
    // does.
    c.Run(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS touched (tbl TEXT, id INTEGER)"));
    // SQLite fires this for a matched row even when the new value equals the old one, so the log
    // shows which rows the WHERE clause let through. arg() fills in every %1: the trigger's name,
    // its table and the logged text.
    c.Run(QStringLiteral("CREATE TEMP TRIGGER log%1 AFTER UPDATE ON %1 BEGIN "
                         "INSERT INTO touched VALUES ('%1', old.rowid); END")
              .arg(table));
}

// Needs an earlier LogUpdates on the same collection, which creates the table read here. A row
// comes out as "tblTracks|1".
QStringList Touched(TestCollection& c)
{
    return RowTexts(c.Db(), QStringLiteral("SELECT tbl, id FROM touched ORDER BY tbl, id"));
}

// Songs go into list 1, so listTrackId alone tells them apart.
void AddSong(TestCollection& c, int listTrackId, const QString& fileName)
{
    c.Run(QStringLiteral("INSERT INTO tblPlayListDetail (ListID, ListTrackID, FileName) VALUES (1, ?, ?)"),
        { listTrackId, fileName });
}

} // namespace

class tst_TextReplace : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void everyChoiceIsATextField();
    void onlyChangedRowsAreCountedAndWritten();
    void tooLongChangesNothing();
    void failureRollsBackEveryField();
};

// The expected widths stand in the order of ReplaceChoices(), with "-" for a column that has no
// width. Adding, dropping or moving a choice changes the string.
void tst_TextReplace::everyChoiceIsATextField()
{
    TestCollection c(false);
    QStringList widths;
    for (const ReplaceChoice& choice : ReplaceChoices()) {
        const TextField field { QString::fromUtf8(choice.table), QString::fromUtf8(choice.column) };
        QVERIFY2(HasField(c.Db(), field.table, field.column), choice.option);
        const std::optional<int> width = FieldWidth(c.Db(), field);
        widths.append(width ? QString::number(*width) : QStringLiteral("-"));
    }
    QCOMPARE(widths.join(QLatin1Char(' ')),
        QStringLiteral("255 100 255 - 150 100 50 - 150 100 100 - 50 20 80 80"));
    QCOMPARE(FieldWidth(c.Db(), TrackFileNames()), 255);
    QCOMPARE(FieldWidth(c.Db(), PlayListFileNames()), 255);
}

void tst_TextReplace::onlyChangedRowsAreCountedAndWritten()
{
    TestCollection c(false);
    // The five titles get TrackID 1 to 5. Replacing "rock" by "Rock" changes 1 ("rock on") and 3
    // ("ROCK and rock"), since case is ignored in the search; 2 and 5 match but already read
    // "Rock".
    const int artist = c.AddArtist(QStringLiteral("Band"));
    c.AddAlbum(artist, QStringLiteral("A"),
        { QStringLiteral("rock on"), QStringLiteral("Rock"), QStringLiteral("ROCK and rock"),
            QStringLiteral("Stone"), QStringLiteral("Rock*Star") });
    // Has to come before LogUpdates, or this UPDATE would itself be logged. The Null title must be
    // neither counted nor written, and RowTexts shows it as an empty text.
    c.Run(QStringLiteral("UPDATE tblTracks SET Title = NULL WHERE TrackID = 4"));
    LogUpdates(c, QStringLiteral("tblTracks"));
    const TextField titles { QStringLiteral("tblTracks"), QStringLiteral("Title") };

    qint64 rows = -1;
    QCOMPARE(
        CountReplaced(c.Db(), titles, QStringLiteral("rock"), QStringLiteral("Rock"), rows), std::nullopt);
    QCOMPARE(rows, 2);
    QList<qint64> changed;
    QCOMPARE(ReplaceInFields(c.Db(), { titles }, QStringLiteral("rock"), QStringLiteral("Rock"), &changed),
        std::nullopt);
    // One number for each field passed, here the 2 rows changed in Title.
    QCOMPARE(changed, QList<qint64> { 2 });
    QCOMPARE(Touched(c), (QStringList { "tblTracks|1", "tblTracks|3" }));
    QCOMPARE(RowTexts(c.Db(), QStringLiteral("SELECT Title FROM tblTracks ORDER BY TrackID")),
        (QStringList { "Rock on", "Rock", "Rock and Rock", "", "Rock*Star" }));

    // A search text with "*" is found only where it stands.
    QCOMPARE(CountReplaced(c.Db(), titles, QStringLiteral("k*s"), QStringLiteral("k S"), rows), std::nullopt);
    // "k*s" matches the "k*S" of "Rock*Star", again without regard to case.
    QCOMPARE(rows, 1);
}

void tst_TextReplace::tooLongChangesNothing()
{
    TestCollection c(false);
    const int artist = c.AddArtist(QStringLiteral("Band"));
    c.AddAlbum(artist, QStringLiteral("A"), { QStringLiteral("One") });
    // This path would fit after the replacement, and its field is passed first, so the test also
    // shows that a field which fits is left alone when a later one does not.
    c.Run(QStringLiteral("UPDATE tblTracks SET FileName = 'D:\\Music\\one.mp3'"));
    AddSong(c, 1, QStringLiteral("D:\\Music\\") + QString(240, QLatin1Char('x')) + QStringLiteral(".mp3"));
    AddSong(c, 2, QStringLiteral("D:\\Music\\two.mp3"));
    LogUpdates(c, QStringLiteral("tblTracks"));
    LogUpdates(c, QStringLiteral("tblPlayListDetail"));
    const QStringList before = RowTexts(c.Db(), QStringLiteral("SELECT FileName FROM tblPlayListDetail"));

    // 14 + 240 characters become 19 + 240: past the 255 the field takes.
    const std::optional<Error> error = ReplaceInFields(c.Db(), { TrackFileNames(), PlayListFileNames() },
        QStringLiteral("d:\\music"), QStringLiteral("/home/u/Music"));
    QVERIFY(error);
    QCOMPARE(error->number, kFieldTooSmall);
    QVERIFY2(error->description.contains(QStringLiteral("tblPlayListDetail"))
            && error->description.contains(QStringLiteral("255")),
        qPrintable(error->description));
    // Neither table has a logged row left, so the shorter paths are unchanged as well.
    QCOMPARE(Touched(c), QStringList());
    QCOMPARE(RowTexts(c.Db(), QStringLiteral("SELECT FileName FROM tblTracks")),
        QStringList { "D:\\Music\\one.mp3" });
    QCOMPARE(RowTexts(c.Db(), QStringLiteral("SELECT FileName FROM tblPlayListDetail")), before);

    // Up to the width is taken.
    QVERIFY(!ReplaceInFields(
        c.Db(), { PlayListFileNames() }, QStringLiteral("d:\\music"), QStringLiteral("E:\\Music2")));
}

void tst_TextReplace::failureRollsBackEveryField()
{
    TestCollection c(false);
    const int artist = c.AddArtist(QStringLiteral("Band"));
    c.AddAlbum(artist, QStringLiteral("A"), { QStringLiteral("One"), QStringLiteral("Two") });
    // Gives the tracks the same paths as the two songs below, so both fields have something to
    // replace.
    c.Run(QStringLiteral("UPDATE tblTracks SET FileName = 'D:\\Music\\' || Title || '.mp3'"));
    AddSong(c, 1, QStringLiteral("D:\\Music\\One.mp3"));
    AddSong(c, 2, QStringLiteral("D:\\Music\\Two.mp3"));
    // ABORT undoes just the statement that failed. The tracks, updated by an earlier statement,
    // get their old paths back only if both fields share one transaction.
    c.Run(QStringLiteral(
        "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON tblPlayListDetail WHEN old.ListTrackID = 2 "
        "BEGIN SELECT RAISE(ABORT, 'disk on fire'); END"));

    const std::optional<Error> error = ReplaceInFields(c.Db(), { TrackFileNames(), PlayListFileNames() },
        QStringLiteral("D:\\Music"), QStringLiteral("/music"));
    QVERIFY(error);
    QCOMPARE(error->description, QStringLiteral("disk on fire"));
    // UNION ALL keeps duplicates; a plain UNION would merge the equal paths of tracks and songs
    // into two rows.
    QCOMPARE(RowTexts(c.Db(),
                 QStringLiteral("SELECT FileName FROM tblTracks UNION ALL "
                                "SELECT FileName FROM tblPlayListDetail")),
        (QStringList {
            "D:\\Music\\One.mp3", "D:\\Music\\Two.mp3", "D:\\Music\\One.mp3", "D:\\Music\\Two.mp3" }));
}

QTEST_GUILESS_MAIN(tst_TextReplace)
#include "tst_TextReplace.moc"
