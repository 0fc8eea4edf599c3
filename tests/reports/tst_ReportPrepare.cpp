/*
 * Exercises report preparation from the definition XML to the rows a layout prints, along with the
 * value formatting and expression evaluation it relies on. Most tests point
 * SetReportDefinitionPath at a fixture or at XML written to a temporary folder, fill a
 * TestCollection, call PrepareReport, and then inspect the PreparedReport or read its stream. The
 * definition path is state shared by the whole process, so cleanup() resets it after every test.
 * Calls such as PrepareReport, Open and ReadRow return an optional Error, so `!call` in a check
 * means success. Streams are read by opening a ReportRowReader on a Snapshot and calling ReadRow
 * until its flag turns false.
 */
#include "reports/ReportDefinition.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExpression.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

// Qt Test runs each private slot as a test, except the special names: initTestCase runs once at
// the start, cleanup runs after each test and after each data row, and a slot ending in _data
// supplies the rows for the slot it is named after. A new test has to be a private slot to be run.
class tst_ReportPrepare : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    // The empty path brings back the default location, which definitionPathIsBesideTheProgram()
    // expects to find in force. Without the reset, a test could read a definition file from a
    // temporary folder that an earlier test has already deleted.
    void cleanup() { SetReportDefinitionPath(QString()); }
    void definitionPathIsBesideTheProgram();
    void failures_data();
    void failures();
    void namedFieldsAreSet();
    void streamReadsTheLayoutsColumns();
    void streamRunsOneStatement_data();
    void streamRunsOneStatement();
    void searchReadsItsRowsOnce_data();
    void searchReadsItsRowsOnce();
    void statisticsCountTheWholeCollection();
    void formats_data();
    void formats();
    void iifChoosesByTheTest_data();
    void iifChoosesByTheTest();
    void installedLayoutsRead();
};

void tst_ReportPrepare::definitionPathIsBesideTheProgram()
{
    // The default has to be checked before the path is set, since the override stays in force
    // until cleanup().
    QCOMPARE(
        ReportDefinitionPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/AlvReports.xml"));
    SetReportDefinitionPath(QStringLiteral("/elsewhere/r.xml"));
    QCOMPARE(ReportDefinitionPath(), QStringLiteral("/elsewhere/r.xml"));
}

namespace {

// A definition with one report "Bad" whose detail band holds `item` on line 5.
QByteArray OneItem(const QByteArray& item)
{
    return "<?xml version=\"1.0\"?>\n<reports version=\"1\">\n<report name=\"Bad\">\n<field "
           "name=\"TitleLbl\"/>\n"
           "<detail><band>"
        + item + "</band></detail>\n</report>\n</reports>\n";
}

// This has a Title column and no Artist, which streamRunsOneStatement_data() relies on to provoke
// a missing sort column.
const QString kTitles = QStringLiteral("SELECT Title FROM tblAlbums");

// The rows a prepared report's layout will read.
int RowsOf(const PreparedReport& prepared)
{
    // Returns -1 when there is no stream or any step fails, so a failure can't be mistaken for an
    // empty report, which gives 0. ReadAside comes before Open, the same order
    // searchReadsItsRowsOnce() uses.
    Snapshot rows;
    ReportRowReader reader;
    if (!prepared.stream || prepared.stream->ReadAside() || prepared.stream->Open(reader, rows))
        return -1;
    // ReadRow reports a failure through its return value and the end of the rows by clearing
    // `read`. Rows stay in the snapshot as they are read, so its final count is the total.
    for (bool read = true; read;)
        if (reader.ReadRow(rows, read))
            return -1;
    return rows.RowCount();
}

} // namespace

void tst_ReportPrepare::failures_data()
{
    QTest::addColumn<QByteArray>("definition"); // empty: the fixture file; "-": no file
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("number");
    // failures() fills in %1 with the definition path and %2 with a line number found in the
    // fixture. A message ending in a period must equal the whole description; one without a period
    // need only occur in it.
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file")
        << QByteArray("-") << "Bad" << kTitles << ReportError::Definition
        << "The report definition file \"%1\" cannot be read: No such file or directory.";
    QTest::newRow("unknown name") << QByteArray() << "Nonesuch" << kTitles << ReportError::Definition
                                  << "The report definition file holds no report named \"Nonesuch\".";
    QTest::newRow("unknown element") << OneItem("<frob/>") << "Bad" << kTitles << ReportError::Definition
                                     << "Report \"Bad\", line 5: unknown element <frob>.";
    QTest::newRow("unknown attribute")
        << OneItem("<text value=\"x\" colour=\"red\"/>") << "Bad" << kTitles << ReportError::Definition
        << "Report \"Bad\", line 5, <text>: unknown attribute \"colour\".";
    // Filled in three steps, because arg() replaces the lowest-numbered markers left: first the
    // line, then element, value and attribute together, then the lowest length allowed. No marker
    // remains, so failures() leaves the text alone. At 1440 twips to the inch, 65535 twips is
    // about 45.5 inches.
    const QString length = QStringLiteral("Report \"Bad\", line %1, <%2>: \"%3\" is not a valid %4 (a length "
                                          "from %5 to 65535 twips, the 45.5 inches a report page holds).");
    QTest::newRow("bad number") << OneItem("<text x=\"left\"/>") << "Bad" << kTitles
                                << ReportError::Definition << length.arg(5).arg("text", "left", "x").arg(0);
    // Comparisons with a NaN are false, so a check for "below the minimum or above the maximum"
    // would not catch it. It must be refused with the same message as a word.
    QTest::newRow("nan") << OneItem("<text x=\"nan\"/>") << "Bad" << kTitles << ReportError::Definition
                         << length.arg(5).arg("text", "nan", "x").arg(0);
    // One twip past the limit, which pins 65535 as the largest length accepted.
    QTest::newRow("length past a page")
        << OneItem("<text x=\"65536\"/>") << "Bad" << kTitles << ReportError::Definition
        << length.arg(5).arg("text", "65536", "x").arg(0);
    QTest::newRow("line past a page")
        << OneItem("<line x1=\"0\" y1=\"0\" x2=\"100\" y2=\"100000\"/>") << "Bad" << kTitles
        << ReportError::Definition << length.arg(5).arg("line", "100000", "y2").arg(0);
    QTest::newRow("column width past a page")
        << QByteArray("<reports version=\"1\">\n<report name=\"Bad\"><group by=\"Title\" "
                      "columns=\"2\" columnWidth=\"70000\"/></report></reports>")
        << "Bad" << kTitles << ReportError::Definition
        << length.arg(2).arg("group", "70000", "columnWidth").arg(1);
    // Three of the four margins are valid; one bad value refuses the attribute, and the message
    // quotes all of it.
    QTest::newRow("margins past a page")
        << QByteArray("<reports version=\"1\">\n<report name=\"Bad\" margins=\"720 720 720 99999\"/>"
                      "</reports>")
        << "Bad" << kTitles << ReportError::Definition
        << "Report \"Bad\", line 2, <report>: \"720 720 720 99999\" is not a valid margins (one length, or "
           "four: left top right bottom, each from 0 to 65535 twips).";
    QTest::newRow("nan margins")
        << QByteArray("<reports version=\"1\">\n<report name=\"Bad\" margins=\"nan\"/></reports>") << "Bad"
        << kTitles << ReportError::Definition
        << "Report \"Bad\", line 2, <report>: \"nan\" is not a valid margins (one length, or four: left top "
           "right bottom, each from 0 to 65535 twips).";
    // A hostile file cannot build a tree deep enough to exhaust the stack.
    QTest::newRow("too many parts") << OneItem(
        "<text value=\"{1" + QByteArray(200000 / 2, 0).replace('\0', "+1") + "}\"/>")
                                    << "Bad" << kTitles << ReportError::Definition
                                    << "the expression has more than 1000 parts";
    // Depth is limited separately from size: this is a single number inside 50 pairs of
    // parentheses, nowhere near 1000 parts. The expected text is a fragment without a final
    // period, so it is searched for in the description.
    QTest::newRow("too deep") << OneItem(
        "<text value=\"{" + QByteArray(50, '(') + "1" + QByteArray(50, ')') + "}\"/>")
                              << "Bad" << kTitles << ReportError::Definition << "nested too deeply";
    // The folder comes from PrepareReport's argument, as namedFieldsAreSet() shows, so a value in
    // the file is an error rather than a default.
    QTest::newRow("pictures folder in the file")
        << QByteArray("<reports version=\"1\">\n<report name=\"Bad\"><field name=\"PicturePath\" "
                      "value=\"/etc\"/></report></reports>")
        << "Bad" << kTitles << ReportError::Definition
        << "Report \"Bad\", line 2, <field>: the field \"PicturePath\" takes no value (the program sets it).";
    QTest::newRow("open placeholder")
        << OneItem("<text value=\"{Title\"/>") << "Bad" << kTitles << ReportError::Definition
        << "Report \"Bad\", line 5, <text>: value \"{Title\": a \"{\" without its \"}\" (write \"{{\" for "
           "the brace itself).";
    QTest::newRow("unknown function")
        << OneItem("<text value=\"{upper(Title)}\"/>") << "Bad" << kTitles << ReportError::Definition
        << "Report \"Bad\", line 5, <text>: value \"{upper(Title)}\": {upper(Title)}: "
           "there is no function upper().";
    QTest::newRow("sum in a sort")
        << QByteArray("<reports version=\"1\"><report name=\"Bad\">\n<sort by=\"sum(Price)\"/>"
                      "</report></reports>")
        << "Bad" << kTitles << ReportError::Definition
        << "Report \"Bad\", line 2, <sort>: by \"sum(Price)\": sum() cannot be used here.";
    QTest::newRow("not XML")
        << QByteArray("<reports version=\"1\">\n<report name=\"Bad\">\n</reports>\n") << "Bad" << kTitles
        << ReportError::Definition
        << "The report definition file is not well-formed XML: Opening and ending tag mismatch. (line 3).";
    QTest::newRow("other version")
        << QByteArray("<reports version=\"2\"/>") << "Bad" << kTitles << ReportError::Definition
        << "The report definition file is in format version \"2\"; this program reads version 1.";
    // The fixture itself reads without error; the fault appears only when the layout's names are
    // matched with the columns of the SQL, so the number is Prepare and not Definition.
    QTest::newRow("unbound column")
        << QByteArray() << "Unbound Column" << kTitles << ReportError::Prepare
        << "Report \"Unbound Column\", line %2, <text>: the record source has no column \"Nonesuch\".";
    QTest::newRow("missing named field")
        << QByteArray() << "Database Statistics by Media Type"
        << "SELECT MediaType, Count(AlbumID) AS AlbumCount FROM tblAlbums GROUP BY MediaType"
        << ReportError::Prepare
        << "Report \"Database Statistics by Media Type\" has no field \"LabelTrackCount\".";
    // The report exists and the SQL fails in the database. The expected text is the database's
    // message, with no report name or line in front of it.
    QTest::newRow("rejected SQL") << QByteArray() << "Full Album Data"
                                  << "SELECT Title FROM tblNope" << 1 << "no such table: tblNope";
}

void tst_ReportPrepare::failures()
{
    QFETCH(QByteArray, definition);
    QFETCH(QString, name);
    QFETCH(QString, sql);
    QFETCH(int, number);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString path = test::FixturePath(QStringLiteral("ReportLayouts.xml"));
    // An empty definition keeps the fixture path. For "-" the path moves into the temporary folder
    // but nothing is written there, so opening the file fails; any other value is written out as
    // the definition file.
    if (!definition.isEmpty()) {
        path = dir.filePath(QStringLiteral("AlvReports.xml"));
        if (definition != "-")
            test::WriteBytes(path, definition);
    }
    SetReportDefinitionPath(path);
    test::TestCollection c;
    c.AddAlbum(c.AddArtist(QStringLiteral("Low")), QStringLiteral("Things"));

    PreparedReport prepared;
    const std::optional<Error> error
        = PrepareReport(c.Db(), name, { sql, {} }, QStringLiteral("T"), QStringLiteral("/p"), prepared);
    QVERIFY(error);
    if (message.contains(QLatin1String("%1")))
        message = message.arg(path);
    // The line is counted from the fixture, so editing the fixture does not break the row: the
    // newlines before the first "{Nonesuch}" plus one. With 7 newlines before it, the expected
    // line is 8.
    if (message.contains(QLatin1String("%2"))) // the line of the fixture that names the column
        message = message.arg(
            QString(test::Bytes(path)).left(test::Bytes(path).indexOf("{Nonesuch}")).count(QLatin1Char('\n'))
            + 1);
    // The description of the oversized expression can quote some 200,000 characters, so a failed
    // check prints just the last 200.
    if (message.endsWith(QLatin1Char('.')))
        QCOMPARE(error->description, message);
    else // a long value quoted in it
        QVERIFY2(error->description.contains(message), qPrintable(error->description.right(200)));
    QCOMPARE(error->number, number);
    // A failed preparation must not hand out a layout that a caller could go on to print.
    QVERIFY(!prepared.layout);
}

void tst_ReportPrepare::namedFieldsAreSet()
{
    SetReportDefinitionPath(test::FixturePath(QStringLiteral("ReportLayouts.xml")));
    test::TestCollection c;
    c.AddAlbum(c.AddArtist(QStringLiteral("Low")), QStringLiteral("Things"));
    PreparedReport prepared;
    // The SQL has one placeholder and its value travels beside it, so a count of 1 also shows that
    // the value was bound when the rows were read.
    QVERIFY(!PrepareReport(c.Db(), QStringLiteral("Full Album Data"),
        { kTitles + QStringLiteral(" WHERE Title = ?"), { QStringLiteral("Things") } }, QString(),
        QStringLiteral("/pictures"), prepared));
    QCOMPARE(prepared.name, QStringLiteral("Full Album Data"));
    QCOMPARE(RowsOf(prepared), 1);
    // The default "unset" tells a missing field from an empty one: the report was given no title,
    // yet TitleLbl must be present and empty.
    QCOMPARE(prepared.fields.value(QStringLiteral("TitleLbl"), QStringLiteral("unset")), QString());
    QCOMPARE(prepared.fields.value(QStringLiteral("PicturePath")), QStringLiteral("/pictures"));
    QCOMPARE(prepared.fields.size(), 2);

    // Any other report gets the title alone.
    QVERIFY(!PrepareReport(c.Db(), QStringLiteral("Sorting"),
        { QStringLiteral("SELECT 'x' AS ArtistName, 1 AS Price"), {} }, QStringLiteral("My list"),
        QStringLiteral("/pictures"), prepared));
    // `prepared` is the object filled by the previous call, so this also shows that its fields are
    // replaced, not added to: a PicturePath left over from the first report would fail the
    // comparison. The pictures folder was passed this time too, but does not become a field here.
    QCOMPARE(prepared.fields,
        (QHash<QString, QString> { { QStringLiteral("TitleLbl"), QStringLiteral("My list") } }));
}

namespace {

// The definitions in `dir` hold one report, "Two": the title column of rows
// sorted by artist.
void UseReportTwo(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("AlvReports.xml"));
    test::WriteBytes(path,
        "<reports version=\"1\"><report name=\"Two\"><field name=\"TitleLbl\"/>"
        "<sort by=\"artist\"/><detail><band><text value=\"{TITLE}\"/></band></detail>"
        "</report></reports>");
    SetReportDefinitionPath(path);
}

} // namespace

// The stream reads only the columns the layout names, whatever their case
// there, in the order of its first sort key.
void tst_ReportPrepare::streamReadsTheLayoutsColumns()
{
    QTemporaryDir dir;
    UseReportTwo(dir);
    test::TestCollection c;
    // Wire is added before Can, so rows in order of insertion would fail the final comparison.
    c.AddAlbum(c.AddArtist(QStringLiteral("Wire")), QStringLiteral("Pink Flag"));
    c.AddAlbum(c.AddArtist(QStringLiteral("Can")), QStringLiteral("Tago Mago"));
    PreparedReport prepared;
    QVERIFY(!PrepareReport(c.Db(), QStringLiteral("Two"),
        { QStringLiteral("SELECT tblArtists.Artist, tblAlbums.Title, tblAlbums.Notes, 'unread' AS Extra "
                         "FROM tblArtists JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID"),
            {} },
        QString(), QString(), prepared));
    QVERIFY(prepared.stream->IsOrdered());
    // The source offers four columns. Naming the needed ones in the statement keeps Notes and
    // Extra from being fetched.
    QVERIFY(!prepared.stream->Source().sql.contains(QLatin1String("SELECT *")));
    ReportRowReader reader;
    Snapshot rows;
    QVERIFY(!prepared.stream->Open(reader, rows));
    // The sort key comes first and the printed column second, which is why the loop below takes
    // the title from column 1. Lower-casing leaves the case of the names open.
    QCOMPARE(rows.Columns().join(QLatin1Char(',')).toLower(), QStringLiteral("artist,title"));
    QStringList read;
    // The call that finds the end clears `more` and adds no row, so the last row is taken only
    // while `more` is still true; otherwise the final title would be recorded twice.
    for (bool more = true; more;) {
        QVERIFY(!reader.ReadRow(rows, more));
        if (more)
            read.append(rows.Value(rows.RowCount() - 1, 1).toString());
    }
    QCOMPARE(read, (QStringList { QStringLiteral("Tago Mago"), QStringLiteral("Pink Flag") }));
}

void tst_ReportPrepare::streamRunsOneStatement_data()
{
    QTest::addColumn<bool>("ownFunctions"); // false: a connection without the program's SQL functions
    QTest::addColumn<QString>("sql");
    // Checked only in rows whose message is empty; in the others it has no effect.
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<QString>("message"); // empty: prepared
    const QString both = QStringLiteral("SELECT tblArtists.Artist, tblAlbums.Title FROM tblArtists "
                                        "JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID");
    QTest::newRow("ordered") << true << both << true << QString();
    QTest::newRow("no sort column")
        << true << kTitles << false
        << "Report \"Two\", line 1, <sort>: the record source has no column \"artist\".";
    // The message repeats the name as the layout spells it, "TITLE", not as a table would.
    QTest::newRow("no printed column")
        << true << QStringLiteral("SELECT Artist FROM tblArtists") << false
        << "Report \"Two\", line 1, <text>: the record source has no column \"TITLE\".";
    // The source is refused by the database before its columns can be compared with the layout, so
    // its error appears and not the one about a missing column.
    QTest::newRow("rejected source") << true << QStringLiteral("SELECT Artist FROM tblNope") << false
                                     << "no such table: tblNope";
    // The ordered statement failing is told, not read again unordered.
    QTest::newRow("ordered statement fails") << false << both << false << "no such function: sortsapart";
}

// One statement is run: ordered when the source has the first sort key, and
// its own error when it fails.
void tst_ReportPrepare::streamRunsOneStatement()
{
    QFETCH(bool, ownFunctions);
    QFETCH(QString, sql);
    QFETCH(bool, ordered);
    QFETCH(QString, message);
    QTemporaryDir dir;
    UseReportTwo(dir);
    test::TestCollection c;
    c.AddAlbum(c.AddArtist(QStringLiteral("Wire")), QStringLiteral("Pink Flag"));
    // Connection names are global to the process, and adding one that exists replaces it, so each
    // data row gets its own.
    const QString plainName = QStringLiteral("plain-%1").arg(QTest::currentDataTag());
    {
        // The inner scope destroys `plain` and `prepared` before removeDatabase() runs, since Qt
        // requires that no handle or query still uses a connection being removed. It opens the
        // same file as the collection, so the tables are the same and only the program's SQL
        // functions differ.
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), plainName);
        plain.setDatabaseName(c.Path());
        QVERIFY(plain.open());
        PreparedReport prepared;
        const std::optional<Error> error = PrepareReport(ownFunctions ? c.Db() : plain, QStringLiteral("Two"),
            { sql, {} }, QString(), QString(), prepared);
        if (message.isEmpty()) {
            QVERIFY2(!error, error ? qPrintable(error->description) : "");
            QCOMPARE(prepared.stream->IsOrdered(), ordered);
            // An ordered source that is not a search has two statements: one for the ordered rows
            // and one for the rows set aside.
            QCOMPARE(prepared.stream->Statements().size(), ordered ? 2 : 1);
        } else {
            QVERIFY(error);
            QCOMPARE(error->description, message);
        }
        plain.close();
    }
    QSqlDatabase::removeDatabase(plainName);
}

void tst_ReportPrepare::searchReadsItsRowsOnce_data()
{
    // The text is placed inside a pair of parentheses by the test, so it starts and ends without
    // them: "'b'), ('a'" becomes VALUES ('b'), ('a').
    QTest::addColumn<QString>("keys"); // the sort key's values, as SQL
    QTest::addColumn<bool>("descending");
    QTest::newRow("none") << QString() << false;
    QTest::newRow("none set aside") << "'b'), ('a'), ('a'), ('c'" << false;
    // '_z' appears twice, so equal keys among the rows set aside must each survive.
    QTest::newRow("all set aside") << "'Éa'), ('_z'), ('Øb'), ('_z'" << false;
    QTest::newRow("mixed") << "'b'), ('Éa'), ('a'), ('_z'), ('c'), ('éa'), ('E'" << false;
    QTest::newRow("mixed, descending") << "'b'), ('Éa'), ('a'), ('_z'), ('c'), ('éa'), ('E'" << true;
    // Nulls, an integer, a real number and a blob stand beside texts, because a source can give
    // the sort key any type and both ways of reading must place them alike.
    QTest::newRow("not texts") << "NULL), (5), ('Éa'), ('a'), (NULL), (2.5), (x'ff'" << false;
}

// A search's rows come from one statement, the rows set aside first, and in
// the order the ordered statement and the rows set aside merged in give.
void tst_ReportPrepare::searchReadsItsRowsOnce()
{
    QFETCH(QString, keys);
    QFETCH(bool, descending);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AlvReports.xml"));
    test::WriteBytes(path,
        QStringLiteral("<reports version=\"1\"><report name=\"Keys\"><field name=\"TitleLbl\"/>"
                       "<sort by=\"Key\"%1/><detail><band><text value=\"{Key}\"/></band></detail>"
                       "</report></reports>")
            .arg(descending ? QStringLiteral(" order=\"descending\"") : QString())
            .toUtf8());
    SetReportDefinitionPath(path);
    test::TestCollection c;
    // SQL has no empty VALUES list, so the case without keys selects one row and filters it out
    // with WHERE 0.
    const QString sql = keys.isEmpty() ? QStringLiteral("SELECT 'a' AS Key WHERE 0")
                                       : QStringLiteral("SELECT column1 AS Key FROM (VALUES (%1))").arg(keys);
    // Each read twice, as a layout laid out again reads its rows.
    QList<QVariant> read[2][2];
    // The flag picks both the way of reading and the slot in `read`. The ordinary stream goes
    // first and its first pass is the reference for the other three results.
    for (const bool search : { false, true }) {
        PreparedReport prepared;
        QVERIFY(!PrepareReport(
            c.Db(), QStringLiteral("Keys"), { sql, {}, search }, QString(), QString(), prepared));
        QVERIFY(prepared.stream->IsOrdered());
        QCOMPARE(prepared.stream->Statements().size(), search ? 1 : 2);
        // The stream is kept while the snapshot and reader are new, so the second pass fails if
        // the first used up the rows or left the rows set aside in a half-read state.
        for (int pass = 0; pass < 2; ++pass) {
            Snapshot rows;
            ReportRowReader reader;
            QVERIFY(!prepared.stream->ReadAside());
            QVERIFY(!prepared.stream->Open(reader, rows));
            for (bool more = true; more;) {
                QVERIFY(!reader.ReadRow(rows, more));
                if (more)
                    read[search][pass].append(rows.Value(rows.RowCount() - 1, 0));
            }
        }
    }
    QCOMPARE(read[true][0], read[false][0]);
    QCOMPARE(read[true][1], read[false][0]);
    QCOMPARE(read[false][1], read[false][0]);
    // Equal lists could all be empty, so the size is checked as well. The first key's parenthesis
    // is in the SQL and not in `keys`: "'b'), ('a'), ('a'), ('c'" has three, plus one makes 4
    // rows.
    QCOMPARE(read[true][0].size(), keys.isEmpty() ? 0 : keys.count(QLatin1Char('(')) + 1);
}

void tst_ReportPrepare::statisticsCountTheWholeCollection()
{
    SetReportDefinitionPath(test::FixturePath(QStringLiteral("ReportLayouts.xml")));
    test::TestCollection c;
    const int low = c.AddArtist(QStringLiteral("Low"));
    c.AddArtist(QStringLiteral("Yes"));
    c.AddArtist(QStringLiteral("Can"));
    c.AddAlbum(low, QStringLiteral("Rock One"), { QStringLiteral("a"), QStringLiteral("b") });
    c.AddAlbum(
        low, QStringLiteral("Jazz One"), { QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e") });
    // The genre is derived from the title, which gives two genres for the filter below to choose
    // between.
    c.Run(QStringLiteral(
        "UPDATE tblAlbums SET Genre = CASE WHEN Title LIKE 'Rock%' THEN 'Rock' ELSE 'Jazz' END"));
    PreparedReport prepared;
    QVERIFY(!PrepareReport(c.Db(), QStringLiteral("Database Statistics by Genre"),
        { QStringLiteral(
              "SELECT Genre, Count(AlbumID) AS AlbumCount FROM tblAlbums WHERE Genre = ? GROUP BY Genre"),
            { QStringLiteral("Rock") } },
        QStringLiteral("Stats"), QString(), prepared));
    // The filter leaves one genre, with one album of 2 tracks by one artist. The labels must still
    // say 3 artists, two of them without albums, and 2 + 3 = 5 tracks.
    QCOMPARE(RowsOf(prepared), 1);
    QCOMPARE(prepared.fields.value(QStringLiteral("LabelArtistCount")), QStringLiteral("3"));
    QCOMPARE(prepared.fields.value(QStringLiteral("LabelTrackCount")), QStringLiteral("5"));
}

void tst_ReportPrepare::formats_data()
{
    QTest::addColumn<QVariant>("value");
    // The format travels as a plain int and is cast back in formats(), so the enum needs no
    // registration with Qt's meta-type system.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    const int none = int(ReportFormat::None);
    const int currency = int(ReportFormat::Currency);
    const int date = int(ReportFormat::Date);
    const int dateTime = int(ReportFormat::DateTime);
    const int yesNo = int(ReportFormat::YesNo);
    const int right2 = int(ReportFormat::Right2);
    const QVariant null;
    const QVariant when(QStringLiteral("2026-11-02 15:04:05"));
    // A null prints as nothing, even as currency, and not as $0.00.
    QTest::newRow("null") << null << currency << QString();
    QTest::newRow("whole real") << QVariant(2.0) << none << "2";
    QTest::newRow("real") << QVariant(12.25) << none << "12.25";
    QTest::newRow("integer") << QVariant(qint64(-7)) << none << "-7";
    // Markup characters pass through unchanged; formatting does no escaping.
    QTest::newRow("text kept") << QVariant(QStringLiteral("<b>&x")) << none << "<b>&x";
    QTest::newRow("currency") << QVariant(1234.5) << currency << "$1,234.50";
    QTest::newRow("currency millions") << QVariant(1234567.891) << currency << "$1,234,567.89";
    // The minus sign goes before the dollar sign.
    QTest::newRow("currency negative") << QVariant(-3) << currency << "-$3.00";
    QTest::newRow("currency of text") << QVariant(QStringLiteral("12")) << currency << "$12.00";
    QTest::newRow("short date") << when << date << "11/2/2026";
    QTest::newRow("date and time") << when << dateTime << "11/2/2026 3:04:05 PM";
    // Hour 0 is written as 12 AM, just as hour 15 above becomes 3 PM.
    QTest::newRow("morning") << QVariant(QStringLiteral("2026-01-02 00:00:09")) << dateTime
                             << "1/2/2026 12:00:09 AM";
    // Text that can't be read as a date is printed as it stands instead of being dropped.
    QTest::newRow("not a date") << QVariant(QStringLiteral("soon")) << date << "soon";
    QTest::newRow("yes") << QVariant(-1) << yesNo << "Yes";
    QTest::newRow("no") << QVariant(0) << yesNo << "No";
    // Right2 pads to two characters on the left, which lines up one- and two-digit numbers. It is
    // a minimum width: 123 below is not cut.
    QTest::newRow("one digit") << QVariant(3) << right2 << " 3";
    QTest::newRow("two digits") << QVariant(12) << right2 << "12";
    QTest::newRow("three digits") << QVariant(123) << right2 << "123";
}

void tst_ReportPrepare::formats()
{
    QFETCH(QVariant, value);
    QFETCH(int, format);
    QFETCH(QString, text);
    QCOMPARE(ReportValueText(value, ReportFormat(format)), text);
}

void tst_ReportPrepare::iifChoosesByTheTest_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("result");
    // The names in the test column are the columns of the one-row query in iifChoosesByTheTest().
    // A null test takes the second choice and does not make the result null.
    QTest::newRow("Null") << "Missing"
                          << "no";
    QTest::newRow("true as stored") << "Minus1"
                                    << "yes";
    QTest::newRow("false as stored") << "Zero"
                                     << "no";
    QTest::newRow("empty text") << "Empty"
                                << "no";
    // A text of blanks counts as false, just like an empty one.
    QTest::newRow("a blank") << "Blank"
                             << "no";
    QTest::newRow("text") << "Word"
                          << "yes";
    // The type decides: the text '0' is not blank and so is true, while the number 0 is false.
    QTest::newRow("text of a nought") << "'0'"
                                      << "yes";
    // -1 + 1 gives the number 0, so a computed test follows the same rule as a stored one.
    QTest::newRow("arithmetic") << "Minus1 + 1"
                                << "no";
}

void tst_ReportPrepare::iifChoosesByTheTest()
{
    QFETCH(QString, test);
    QFETCH(QString, result);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("iif"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    Snapshot rows;
    const std::optional<Error> read = Snapshot::Read(db,
        QStringLiteral("SELECT NULL AS Missing, -1 AS Minus1, 0 AS Zero, '' AS Empty, ' ' AS Blank, "
                       "'x' AS Word"),
        {}, rows);
    QVERIFY2(!read, read ? qPrintable(read->description) : "");
    ReportExpr expr;
    // The second choice is written 'n' & 'o', so a "no" also shows that & joins texts inside a
    // call's argument.
    const std::optional<QString> error
        = ParseReportExpr(QStringLiteral("iif(%1, 'yes', 'n' & 'o')").arg(test), false, expr);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    // Parsing leaves column names unresolved. This test calls no PrepareReport, so it binds them
    // itself, turning each name into a column index in the snapshot before evaluation. A test made
    // of literals alone, such as '0', has no names and the loop does nothing.
    std::vector<ReportExpr*> names;
    expr.CollectNames(names);
    for (ReportExpr* name : names) {
        name->kind = ReportExpr::Kind::Column;
        name->index = rows.ColumnIndex(name->text);
    }
    ReportEvalContext context;
    // The snapshot has a single row, so evaluation is at row 0 and the scope ends at 1.
    context.rows = &rows;
    context.row = 0;
    context.scopeEnd = 1;
    QCOMPARE(EvalReportExpr(expr, context).toString(), result);
    db.close();
    // Assigning an empty handle releases the connection, which must happen before it is removed.
    // The name "iif" is used again by the next data row.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("iif"));
}

void tst_ReportPrepare::installedLayoutsRead()
{
    // This reads the definition file among the program's data, not the test fixture, so a mistake
    // in an installed layout fails here.
    QFile file(test::DataPath(QStringLiteral("AlvReports.xml")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    std::vector<std::shared_ptr<ReportLayout>> layouts;
    const std::optional<Error> error = ReadReportLayouts(file.readAll(), layouts);
    QVERIFY2(!error, error ? qPrintable(error->description) : "");
    // PrepareReport sets TitleLbl even for reports that get no other field, and a named field the
    // layout lacks is a Prepare error, so an installed layout without it could not be prepared.
    for (const auto& layout : layouts)
        QVERIFY(layout->FieldIndex(QStringLiteral("TitleLbl")) >= 0);
}

// QTEST_MAIN creates the application object that applicationDirPath() needs. The .moc include has
// to follow the class, because a Q_OBJECT class defined in a .cpp file gets its meta-object code
// that way.
QTEST_MAIN(tst_ReportPrepare)
#include "tst_ReportPrepare.moc"
