/*
 * Checks the collection's database layer with Qt Test: making, opening and closing a collection
 * file, the rules for values going in and out, and the functions and collation that its
 * connections offer to SQL. Tests either work on files in a temporary folder or fill a fresh
 * TestCollection and query it. Matching, case folding, ordering and text replacement are run both
 * as C++ calls and inside SQL, and the two results must agree. For patterns there is also a
 * separate reference matcher, which supplies the expected answer where SQLite itself has altered
 * the text.
 */
#include "collection/Database.h"

#include "base/TextOrder.h"
#include "collection/JetPattern.h"
#include "collection/SqliteStatement.h"
#include "support/JetLikeReference.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills a
// table, and the slot without that ending then runs once per row. The class has no fields, so what
// one test sets up in its locals isn't seen by the next.
class tst_Database : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the first test, so the environment is in place before a
    // collection is made.
    void initTestCase() { test::UseTestEnvironment(); }
    void newCollectionHasInstalledRows();
    void createRefusesExistingFile();
    void openRefusesWhatIsNotACollection_data();
    void openRefusesWhatIsNotACollection();
    void openSetsUpTheConnection();
    void closeTellsModelsFirst();
    void namesMatchWithoutRegardToCase();
    void valueRules();
    void concatReadsNullAsEmpty();
    void transactionRollsBackOnError();
    void jetLike_data();
    void jetLike();
    void jetLikeInSql();
    void jetPatternReadsEveryForm_data();
    void jetPatternReadsEveryForm();
    void jetLikeReadsDamagedTextAsSqliteDoes();
    void jetLikeKeepsEachStatementsPattern();
    void caseFoldInSql();
    void sortsApartInSql();
    void textOrderInSqlIsTheTrees();
    void jetLiteralMatchesOnlyItself();
    void numberFunctionsInSql_data();
    void numberFunctionsInSql();
    void replacedText_data();
    void replacedText();
};

void tst_Database::newCollectionHasInstalledRows()
{
    test::TestCollection c(false);
    // The inner SELECT does the sorting, because group_concat joins rows as it receives them.
    // Without it the expected "Home|On Loan" would depend on the order of storage.
    QCOMPARE(c.Value(QStringLiteral("SELECT group_concat(Location, '|') FROM "
                                    "(SELECT Location FROM tblLocation ORDER BY ListOrder)")),
        QVariant(QStringLiteral("Home|On Loan")));
    QCOMPARE(c.Value(QStringLiteral("SELECT MediaType FROM tblMediaType")), QVariant(QStringLiteral("CD")));
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblOptions")).toInt(), 0);
}

void tst_Database::createRefusesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.mdb"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    // Closing writes the bytes out before CreateCollection looks at the path, and lets the same
    // QFile be opened again for reading below.
    file.close();
    // The result is an optional error, empty on success, so has_value() here means that the call
    // refused.
    QVERIFY(CreateCollection(path).has_value());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

void tst_Database::openRefusesWhatIsNotACollection_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<int>("number");
    QTest::newRow("missing") << QByteArray() << DbError::FileNotFound;
    QTest::newRow("text file") << QByteArray("this is not a database at all, just some text\n")
                               << DbError::NotACollection;
    // QByteArray("") is empty but not null, unlike the QByteArray() of the "missing" row. The test
    // below tells the two apart with isNull(): this row gets a file of zero bytes, "missing" gets
    // none.
    QTest::newRow("empty file") << QByteArray("") << DbError::NotACollection;
}

void tst_Database::openRefusesWhatIsNotACollection()
{
    QFETCH(QByteArray, content);
    QFETCH(int, number);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.mdb"));
    const bool makeFile = !content.isNull();
    if (makeFile) {
        // The QFile lives only in this block, so its destructor closes and flushes it before
        // OpenCollection reads the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QSqlDatabase db;
    const std::optional<Error> error = OpenCollection(path, db);
    // QVERIFY returns from the test when it fails, so the lines below dereference the optional
    // only when it holds an error.
    QVERIFY(error);
    QCOMPARE(error->number, number);
    QVERIFY(error->description.contains(path));
    // A refused open must leave the caller's handle without a connection, not with a half-opened
    // one.
    QVERIFY(!db.isValid());
    QCOMPARE(QFile::exists(path), makeFile); // never created by opening
    if (makeFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content); // never modified
    }
}

void tst_Database::openSetsUpTheConnection()
{
    // An SQLite file of another program: refused, and left as it was.
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.db"));
    {
        // The handle is confined to this block because removeDatabase() must be called when no
        // QSqlDatabase or QSqlQuery uses the connection any more. Qt otherwise warns and leaves
        // their queries unusable.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(other);
        QVERIFY(db.open());
        // Creating a table makes SQLite write a real database file. The refusal below therefore
        // rests on what the file contains, not on its being unreadable as in the text file case.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (x)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    QSqlDatabase db;
    QCOMPARE(OpenCollection(other, db)->number, DbError::NotACollection);

    test::TestCollection c(false);
    // SQLite keeps this setting with the connection and not in the file, so it has to be set at
    // each opening. At 0, views, triggers and other parts of the schema can't call application
    // functions unless these are marked innocuous.
    QCOMPARE(c.Value(QStringLiteral("PRAGMA trusted_schema")).toInt(), 0);
    QVERIFY(HasTable(c.Db(), QStringLiteral("TBLALBUMS")));
    QVERIFY(!HasTable(c.Db(), QStringLiteral("tblNothing")));
}

void tst_Database::closeTellsModelsFirst()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.mdb"));
    QVERIFY(!CreateCollection(path));
    QSqlDatabase db;
    QVERIFY(!OpenCollection(path, db));
    // Taken now because the handle is no longer valid after closing, and the name is needed to
    // check both the signal and the removal.
    const QString name = db.connectionName();
    // Held by pointer so that the handler below can destroy it in the middle of CloseCollection.
    // Having run a SELECT, it keeps hold of the connection as a model showing the table would.
    auto query = std::make_unique<QSqlQuery>(db);
    QVERIFY(query->exec(QStringLiteral("SELECT * FROM tblLocation")));
    QString told;
    // Sender and receiver share a thread, so the lambda runs inside CloseCollection, while the
    // connection still exists. Releasing the query there leaves nothing using the connection when
    // it is removed.
    auto connection = connect(
        &CollectionSignals::Instance(), &CollectionSignals::AboutToClose, this, [&](const QString& closing) {
            told = closing;
            query.reset();
        });
    CloseCollection(db);
    // The lambda refers to the locals told and query, so it must be cut off before they go out of
    // scope. This comes ahead of the checks because a failing check returns at once.
    disconnect(connection);
    QCOMPARE(told, name);
    QVERIFY(!db.isValid());
    QVERIFY(!QSqlDatabase::contains(name));
    CloseCollection(db); // closing nothing is harmless
}

void tst_Database::namesMatchWithoutRegardToCase()
{
    test::TestCollection c(false);
    const int artist = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    const int album = c.AddAlbum(artist, QStringLiteral("Abbey Road"), {}, QStringLiteral("ABC123"));
    // The statement spells tblalbums, MUIID and albumid differently from the query below. SQLite
    // ignores ASCII case in table and column names.
    c.Run(QStringLiteral("UPDATE tblalbums SET MediaID=?, MUIID=? WHERE albumid=?"),
        { QStringLiteral("rock 1"), QStringLiteral("m1"), album });
    QSqlQuery query(c.Db());
    QVERIFY(query.exec(QStringLiteral("SELECT TitleUid, MediaId, MuiId FROM TBLALBUMS")));
    QVERIFY(query.next());
    // QSqlRecord also looks fields up without regard to case, so the query's TitleUid is found as
    // TitleUId.
    QCOMPARE(query.record().value(QStringLiteral("TitleUId")).toString(), QStringLiteral("ABC123"));
    QCOMPARE(query.record().value(QStringLiteral("MEDIAID")).toString(), QStringLiteral("rock 1"));
    QCOMPARE(query.record().value(QStringLiteral("muiid")).toString(), QStringLiteral("m1"));
    // Text compares without regard to case, as the option lookups expect.
    c.Run(QStringLiteral("INSERT INTO tblOptions (Option, sValue) VALUES ('CD Drive', '/dev/sr0')"));
    QCOMPARE(c.Value(QStringLiteral("SELECT sValue FROM tblOptions WHERE Option=?"),
                 { QStringLiteral("cd drive") }),
        QVariant(QStringLiteral("/dev/sr0")));
}

void tst_Database::valueRules()
{
    QCOMPARE(JetBool(true), -1);
    QCOMPARE(JetBool(false), 0);
    // Reading is looser than writing: JetBool gives only -1 or 0, while IsTrue takes 1 as true as
    // well. Null counts as false, and text is read as a number, so "0" is false although it isn't
    // empty.
    QVERIFY(IsTrue(-1));
    QVERIFY(IsTrue(1));
    QVERIFY(!IsTrue(0));
    QVERIFY(!IsTrue(QVariant()));
    QVERIFY(IsTrue(QStringLiteral("-1")));
    QVERIFY(!IsTrue(QStringLiteral("0")));

    const QDateTime when(QDate(2026, 12, 14), QTime(9, 5, 7));
    // Each part is padded with zeros, so 9:05:07 becomes "09:05:07" and stored dates sort by time
    // even when compared as text.
    QCOMPARE(DbDate(when), QVariant(QStringLiteral("2026-12-14 09:05:07")));
    // An invalid date is written as Null, and Null is read back as an invalid date, so "no date"
    // survives the round trip.
    QVERIFY(DbDate(QDateTime()).isNull());
    QCOMPARE(FromDbDate(DbDate(when)), when);
    // A date stored without a time is read as midnight of that day.
    QCOMPARE(FromDbDate(QStringLiteral("2026-12-14")), QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    QVERIFY(!FromDbDate(QVariant()).isValid());

    // An empty text is stored as "", and only a null value as Null.
    {
        test::TestCollection texts(false);
        // Row 7 gets a null QString, which has to be stored as "", and row 8 a null QVariant,
        // which has to be stored as Null.
        QVERIFY(!Exec(texts.Db(),
            QStringLiteral("INSERT INTO tblLocation (ListOrder, Location) VALUES (?, ?), (?, ?)"),
            { 7, QString(), 8, QVariant(QMetaType::fromType<QString>()) }));
        // ifnull makes the difference visible: row 7 gives "" and row 8 gives "<null>", joined as
        // "|<null>". The condition ListOrder > 6 keeps the installed locations out.
        QCOMPARE(texts.Value(
                     QStringLiteral("SELECT group_concat(ifnull(Location, '<null>'), '|') FROM tblLocation "
                                    "WHERE ListOrder > 6 ORDER BY ListOrder")),
            QVariant(QStringLiteral("|<null>")));
    }

    // A Yes/No field refuses anything but -1 and 0, so a bool bound as 1 is caught.
    test::TestCollection c(false);
    QVERIFY(
        Exec(c.Db(), QStringLiteral("INSERT INTO tblPlayTracks (Skip) VALUES (?)"), { true }).has_value());
    QVERIFY(!Exec(c.Db(), QStringLiteral("INSERT INTO tblPlayTracks (Skip) VALUES (?)"), { JetBool(true) }));
}

void tst_Database::concatReadsNullAsEmpty()
{
    test::TestCollection c(false);
    // In SQL a || b is Null as soon as one side is Null, so each part is wrapped in ifnull on its
    // own.
    QCOMPARE(JetConcatSql({ QStringLiteral("a"), QStringLiteral("b") }),
        QStringLiteral("ifnull(a,'')||ifnull(b,'')"));
    // The parts are "The ", NULL and "Who". Only two values are bound, because the middle part is
    // written into the SQL as a literal.
    QCOMPARE(c.Value(QStringLiteral("SELECT ")
                     + JetConcatSql({ QStringLiteral("?"), QStringLiteral("NULL"), QStringLiteral("?") }),
                 { QStringLiteral("The "), QStringLiteral("Who") }),
        QVariant(QStringLiteral("The Who")));
}

void tst_Database::transactionRollsBackOnError()
{
    test::TestCollection c(false);
    const std::optional<Error> error = InTransaction(c.Db(), [&]() -> std::optional<Error> {
        if (auto e = Exec(c.Db(), QStringLiteral("INSERT INTO tblLocation (Location) VALUES ('Attic')")))
            return e;
        // The first insert has succeeded by now and this one fails because the table doesn't
        // exist. Returning its error is what makes InTransaction roll back.
        return Exec(c.Db(), QStringLiteral("INSERT INTO tblNowhere VALUES (1)"));
    });
    QVERIFY(error);
    QVERIFY(error->description.contains(QStringLiteral("tblNowhere")));
    // Still the two installed locations, Home and On Loan. A count of 3 would mean that "Attic"
    // had stayed.
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblLocation")).toInt(), 2);
}

void tst_Database::jetLike_data()
{
    // In these patterns * takes any run of characters, even an empty one, ? exactly one, # one
    // digit, [abc] one character of a list or range, and [!abc] one character outside it. The
    // pattern has to cover the whole value, and case is ignored.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("match");
    QTest::newRow("star inside") << "Yellow Submarine"
                                 << "*sub*" << true;
    QTest::newRow("ignores case") << "ABBEY road"
                                  << "abbey R*" << true;
    QTest::newRow("non-ascii case") << "Über Alles"
                                    << "über*" << true;
    QTest::newRow("no star, must be whole") << "Help!"
                                            << "Help" << false;
    QTest::newRow("question one char") << "Hey Jude"
                                       << "Hey ?ude" << true;
    QTest::newRow("question needs a char") << "Hey ude"
                                           << "Hey ?ude" << false;
    QTest::newRow("hash digit") << "Track 7"
                                << "Track #" << true;
    QTest::newRow("hash not letter") << "Track x"
                                     << "Track #" << false;
    QTest::newRow("list") << "Bat"
                          << "[bcr]at" << true;
    QTest::newRow("list miss") << "Hat"
                               << "[bcr]at" << false;
    QTest::newRow("range") << "Mat"
                           << "[a-m]at" << true;
    QTest::newRow("range ignores case") << "mat"
                                        << "[A-M]at" << true;
    QTest::newRow("negated list") << "Hat"
                                  << "[!bcr]at" << true;
    QTest::newRow("negated list miss") << "Cat"
                                       << "[!bcr]at" << false;
    // Inside brackets a wildcard stands for itself, which is the only way to ask for a real star.
    QTest::newRow("bracketed star literal") << "a*b"
                                            << "a[*]b" << true;
    QTest::newRow("bracketed star not wild") << "axxb"
                                             << "a[*]b" << false;
    // A [ that is never closed is an ordinary character, so a title typed with half a bracket
    // still finds itself.
    QTest::newRow("unbalanced bracket literal") << "[Live"
                                                << "[Live" << true;
    QTest::newRow("unbalanced bracket after star") << "Best of [Live"
                                                   << "*[Live*" << true;
    QTest::newRow("quote is plain") << "Rock 'n' Roll"
                                    << "*'n'*" << true;
    QTest::newRow("empty pattern") << ""
                                   << "" << true;
    QTest::newRow("star matches empty") << ""
                                        << "*" << true;
    // The first "ab" after the star is followed by c, and so is the second. The star has to give
    // up both places and take "abcabc" before "abd" fits.
    QTest::newRow("backtracking") << "abcabcabd"
                                  << "*abd" << true;
    // The wildcards of SQL's own LIKE, % and _, have no special meaning here.
    QTest::newRow("percent is plain") << "100% Hits"
                                      << "100%*" << true;
    QTest::newRow("percent not wild") << "100 Hits"
                                      << "100%*" << false;
    QTest::newRow("underscore not wild") << "aXb"
                                         << "a_b" << false;
}

void tst_Database::jetLike()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, match);
    QCOMPARE(JetLike(value, pattern), match);
}

void tst_Database::jetLikeInSql()
{
    test::TestCollection c(false);
    const int artist = c.AddArtist(QStringLiteral("Queen"));
    c.AddAlbum(artist, QStringLiteral("A Night at the Opera"),
        { QStringLiteral("Bohemian Rhapsody"), QStringLiteral("Love of My Life") });
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblTracks WHERE jetlike(Title, ?)"),
                  { QStringLiteral("*RHAP*") })
                 .toInt(),
        1);
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblTracks WHERE jetlike(Title, ?)"),
                  { QStringLiteral("*o*") })
                 .toInt(),
        2);
    // Null on either side gives Null rather than 0, as with SQL's comparisons. A WHERE clause then
    // drops the row, with or without a NOT in front.
    QVERIFY(c.Value(QStringLiteral("SELECT jetlike(NULL, '*')")).isNull());
    QVERIFY(c.Value(QStringLiteral("SELECT jetlike('a', NULL)")).isNull());
}

void tst_Database::jetPatternReadsEveryForm_data()
{
    // The compiled matcher's own paths: ASCII passed over to where the token
    // after a run can begin, UTF-8 read in place, UTF-16 with its surrogate
    // pairs, and folding beyond ASCII.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("match");
    QTest::newRow("run passes to the next token") << "xx moon xx Moon River xx"
                                                  << "*moon river*" << true;
    // The star tries each m in turn: at 0 it is followed by m, at 1 "moo" is followed by m, and at
    // 4 "moon" fits and ends the text.
    QTest::newRow("run tries each place") << "mmoomoon"
                                          << "*moon" << true;
    QTest::newRow("run, no place fits") << "mmoomoo"
                                        << "*moon*" << false;
    // The row names speak of eight-byte words, so these values begin with long stretches that
    // can't start the next token. The match, if there is one, comes after them, where passing over
    // a word too many would miss it.
    QTest::newRow("run passes words of eight bytes") << "xxxxxxxxxxxxxxxxxxMoonx"
                                                     << "*moon?" << true;
    QTest::newRow("run passes words, none fits") << "xxxxxxxxxxxxxxxxxxMoo"
                                                 << "*moon" << false;
    // The Kelvin sign U+212A folds to k, so a search for the bytes of k and K alone would run past
    // this match.
    QTest::newRow("run passes words to a character beyond ASCII")
        << QStringView(u"xxxxxxxxxxxxxxxx\u212Aey").toString() << "*key" << true;
    QTest::newRow("run passes words to a list of two") << "aaaaaaaaaaaaaaaaaaab"
                                                       << "*[bc]" << true;
    QTest::newRow("run passes words to a list of three") << "aaaaaaaaaaaaaaaaaaad"
                                                         << "*[bcd]" << true;
    QTest::newRow("run passes words to a digit") << "abcdefghijklmnop7"
                                                 << "*#" << true;
    QTest::newRow("run passes words to an accented letter") << "xxxxxxxxxxxxxxxxxxxÉ"
                                                            << "*é" << true;
    // The length is passed because a view made from the bare literal would end at the nul. The 17
    // characters are six x, the nul, nine x and the q.
    QTest::newRow("run passes words with a nul")
        << QStringView(u"xxxxxx\u0000xxxxxxxxxq", 17).toString() << "*Q" << true;
    QTest::newRow("runs in a row") << "abc"
                                   << "a**c" << true;
    QTest::newRow("run then one") << "abc"
                                  << "*?" << true;
    QTest::newRow("run then a digit") << "abc"
                                      << "*#" << false;
    QTest::newRow("two-byte characters, case") << "Café del Mar"
                                               << "*CAFÉ D*" << true;
    QTest::newRow("three-byte characters") << "東京 Nights"
                                           << "東京 n*" << true;
    QTest::newRow("three-byte characters, miss") << "東京 Nights"
                                                 << "*京都*" << false;
    QTest::newRow("beyond the BMP") << "Song 🎵 Title"
                                    << "*🎵 t*" << true;
    QTest::newRow("beyond the BMP is one character") << "🎵"
                                                     << "?" << true;
    QTest::newRow("beyond the BMP is not two") << "🎵"
                                               << "??" << false;
    // The three characters are U+1F3B5, U+1F3B6 and U+1F3B7, so the middle one is in range only
    // when whole code points are compared, not single UTF-16 units.
    QTest::newRow("beyond the BMP in a range") << "x🎶"
                                               << "x[🎵-🎷]" << true;
    // Capital sigma and the final form ς both fold to σ, so the last letter matches although the
    // pattern spells it as a final sigma.
    QTest::newRow("greek folds, final sigma too") << "ΣΊΣΥΦΟΣ"
                                                  << "*σίσυφος" << true;
    QTest::newRow("kelvin sign folds to k") << QStringView(u"\u212Aey").toString() << "key" << true;
    QTest::newRow("long s folds to s after a run")
        << QStringView(u"cla\u017F\u017F").toString() << "*SS" << true;
    QTest::newRow("plain letter is no accented one") << "Cafe"
                                                     << "*é" << false;
    QTest::newRow("lists beyond ASCII") << "Ångström"
                                        << "[åa]ngstr[öo]m" << true;
    // É is U+00C9, outside the range U+00E0 to U+00FF as written. It matches because its folded
    // form é, U+00E9, lies inside.
    QTest::newRow("range beyond ASCII ignores case") << "ÉLAN"
                                                     << "[à-ÿ]lan" << true;
    QTest::newRow("negated list takes an accented letter") << "é"
                                                           << "[!a-z]" << true;
    // This is the Arabic-Indic digit three. It is a digit in Unicode, but # takes only 0 to 9.
    QTest::newRow("digit is ASCII alone") << "٣"
                                          << "#" << false;
    QTest::newRow("one takes a two-byte character") << "né"
                                                    << "n?" << true;
    QTest::newRow("unbalanced bracket beyond ASCII") << "[Été"
                                                     << "[été" << true;
    // [] takes no character at all, so the pattern reads as "ab". In the next row [!] excludes
    // nothing and so takes any one character.
    QTest::newRow("empty list is nothing") << "ab"
                                           << "a[]b" << true;
    QTest::newRow("negated empty list takes any one") << "aéb"
                                                      << "a[!]b" << true;
    // Half a surrogate pair is no character by itself and is read as U+FFFD. The pattern asks for
    // that character, and its ? takes the x.
    QTest::newRow("lone surrogate reads as a replacement")
        << QString(QChar(0xD800)) + QLatin1Char('x')
        << QString(QChar::ReplacementCharacter) + QLatin1Char('?') << true;
    QTest::newRow("nul inside") << QStringView(u"a\u0000b", 3).toString() << "a?b" << true;
    QTest::newRow("empty pattern takes no text") << "é"
                                                 << "" << false;
}

void tst_Database::jetPatternReadsEveryForm()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, match);
    QCOMPARE(test::ReferenceJetLike(value, pattern), match); // the rules as written
    QCOMPARE(JetLike(value, pattern), match);
    const JetPattern compiled(pattern);
    const QByteArray utf8 = value.toUtf8();
    // toUtf8() can't carry a lone surrogate. The compiled pattern is tried on the bytes only when
    // they still mean the same text, and it must then give a definite answer, since an empty
    // optional would fail the comparison.
    if (QString::fromUtf8(utf8) == value)
        QCOMPARE(compiled.MatchesUtf8(utf8), std::optional<bool>(match));
    // In SQL, as SQLite holds the two: in UTF-8, where a lone surrogate
    // does not survive.
    test::TestCollection c(false);
    QSqlQuery query(c.Db());
    // The inner SELECT names the two bound values so that one row returns both texts as SQLite
    // holds them, together with the verdict on those texts.
    QVERIFY(query.prepare(QStringLiteral("SELECT v, p, jetlike(v, p) FROM (SELECT ? AS v, ? AS p)")));
    query.addBindValue(value);
    query.addBindValue(pattern);
    QVERIFY(query.exec() && query.next());
    // When the value came back changed, the table's answer no longer applies, and the reference
    // matcher is asked about the text that SQLite really compared.
    if (query.value(0).toString() == value)
        QCOMPARE(query.value(2).toInt(), int(match));
    else
        QCOMPARE(query.value(2).toInt(),
            int(test::ReferenceJetLike(query.value(0).toString(), query.value(1).toString())));
}

void tst_Database::jetLikeReadsDamagedTextAsSqliteDoes()
{
    // Stored bytes that are not well-formed UTF-8 are read as SQLite reads
    // them into UTF-16, as every value was read before. (A bound pattern too
    // is held as UTF-8, U+FFFE read back as U+FFFD.)
    test::TestCollection c(false);
    // A stray continuation byte, cut short at the end and before an ASCII
    // letter, overlong, an encoded surrogate, U+FFFE, a continuation byte after
    // a whole character, a five-byte form, past U+10FFFF.
    const QList<QByteArray> stored { "80616263", "6162c3", "e38161", "c0af", "eda08078", "61efbfbe", "c3a9a9",
        "f888808080", "f4908080" };
    const QStringList patterns { QStringLiteral("?"), QStringLiteral("??"), QStringLiteral("???"),
        QStringLiteral("?abc"), QStringLiteral("*a*"), QStringLiteral("*é*"), QStringLiteral("[!a]*"),
        QString(QChar::ReplacementCharacter) + QLatin1Char('*'), QStringLiteral("*") + QChar(0xFFFE) };
    for (const QByteArray& bytes : stored) {
        for (const QString& pattern : patterns) {
            QSqlQuery query(c.Db());
            // Casting a blob to TEXT keeps its bytes as they are, so the damaged sequences reach
            // jetlike. Bound as a QString, they would have been turned into well-formed text
            // first.
            QVERIFY(query.prepare(
                QStringLiteral("SELECT v, p, jetlike(v, p) FROM (SELECT CAST(? AS TEXT) AS v, ? AS p)")));
            query.addBindValue(QByteArray::fromHex(bytes));
            query.addBindValue(pattern);
            QVERIFY(query.exec() && query.next());
            // SQLite's own UTF-16 of what it holds.
            const QString value = query.value(0).toString();
            const QString read = query.value(1).toString();
            // These loops have no data rows to name a failure, so the message gives the stored
            // bytes in hex and the pattern.
            QVERIFY2(query.value(2).toInt() == int(test::ReferenceJetLike(value, read)),
                qPrintable(QString::fromLatin1(bytes) + QLatin1Char(' ') + pattern));
        }
    }
}

void tst_Database::jetLikeKeepsEachStatementsPattern()
{
    // A pattern read once is kept for its own statement and argument alone.
    test::TestCollection c(false);
    QStringList titles;
    // The numbers 0 to 299 hold 100 multiples of three, which become "Moon" titles, and the other
    // 200 become "Sun" titles.
    for (int i = 0; i < 300; ++i)
        titles.append((i % 3 == 0 ? QStringLiteral("Moon %1") : QStringLiteral("Sun %1")).arg(i));
    c.AddAlbum(c.AddArtist(QStringLiteral("Queen")), QStringLiteral("Many"), titles);
    const QString count = QStringLiteral("SELECT count(*) FROM tblTracks WHERE jetlike(Title, ?)");
    QCOMPARE(c.Value(count, { QStringLiteral("moon*") }).toInt(), 100);

    // One statement run again with another pattern.
    QSqlQuery again(c.Db());
    QVERIFY(again.prepare(count));
    // Each run must read its new pattern instead of the one kept from the run before. "*1" takes
    // 1, 11, 21 and so on to 291, which is 30 titles of both kinds. The last pattern goes back to
    // the first test's 100.
    for (const auto& [pattern, rows] :
        { std::pair { "sun*", 200 }, std::pair { "*1", 30 }, std::pair { "moon*", 100 } }) {
        again.addBindValue(QString::fromUtf8(pattern));
        QVERIFY(again.exec() && again.next());
        QCOMPARE(again.value(0).toInt(), rows);
    }

    // Two statements stepped in turn, and two patterns in one statement.
    const QString titlesOf
        = QStringLiteral("SELECT Title FROM tblTracks WHERE jetlike(Title, ?) ORDER BY TrackID");
    SqliteStatement moons(c.Db()), suns(c.Db());
    QVERIFY(!moons.Prepare(titlesOf, { QStringLiteral("*MOON*") }));
    QVERIFY(!suns.Prepare(titlesOf, { QStringLiteral("sun*") }));
    int moonRows = 0, sunRows = 0;
    // Each turn takes one row from each statement, so a pattern shared between them would show up
    // as a wrong title. The && stops Next() from being called on a statement that has already run
    // out, which happens to moons long before suns.
    for (bool moon = true, sun = true; moon || sun;) {
        if ((moon = moon && moons.Next())) {
            QVERIFY(moons.Text(0).startsWith(QLatin1String("Moon")));
            ++moonRows;
        }
        if ((sun = sun && suns.Next())) {
            QVERIFY(suns.Text(0).startsWith(QLatin1String("Sun")));
            ++sunRows;
        }
    }
    QCOMPARE(moonRows, 100);
    QCOMPARE(sunRows, 200);
    // Two calls in one statement need a pattern each. "moon 3*" takes 3, 30, 33, 36 and 39, and
    // "sun 4*" takes 4, 40, 41, 43, 44, 46, 47 and 49.
    QCOMPARE(
        c.Value(QStringLiteral("SELECT count(*) FROM tblTracks WHERE jetlike(Title, ?) OR jetlike(Title, ?)"),
             { QStringLiteral("moon 3*"), QStringLiteral("sun 4*") })
            .toInt(),
        5 + 8);

    // A pattern that changes from row to row.
    QCOMPARE(c.Value(QStringLiteral(
                         "SELECT count(*) FROM tblTracks WHERE jetlike(Title, CASE WHEN TrackID % 2 = 0 "
                         "THEN 'moon*' ELSE 'sun*' END)"))
                 .toInt(),
        150);
}

void tst_Database::caseFoldInSql()
{
    test::TestCollection c(false);
    // The SQL fold is the program's own, in its ASCII shortcut and beyond it.
    const QString longAscii = QStringLiteral("AbC").repeated(86); // past the shortcut's 256 bytes
    // The repeated text is 86 times 3, or 258 bytes. The last one is 255 ASCII bytes with a
    // two-byte É at the very end, so the only character beyond ASCII comes late in a text of 257
    // bytes.
    for (const QString& text : { QStringLiteral("Mötley Crüe"), QStringLiteral("MÖTLEY CRÜE"),
             QStringLiteral("AC/DC 1"), QStringLiteral("ΣΊΣΥΦΟΣ"), QStringLiteral("Straße"), QString(""),
             longAscii, longAscii.left(255) + QStringLiteral("É") })
        QCOMPARE(c.Value(QStringLiteral("SELECT casefold(?)"), { text }).toString(), text.toCaseFolded());
    QVERIFY(c.Value(QStringLiteral("SELECT casefold(NULL)")).isNull());
    QCOMPARE(c.Value(QStringLiteral("SELECT casefold(?) = casefold(?)"),
                  { QStringLiteral("Émigrés"), QStringLiteral("éMIGRÉS") })
                 .toInt(),
        1);
}

void tst_Database::sortsApartInSql()
{
    test::TestCollection c(false);
    // Texts of " " to "9" and ASCII letters are ordered alike by NOCASE and a
    // collation; any other character can put a text elsewhere.
    const QList<std::pair<QVariant, int>> cases { { QStringLiteral("AC/DC 1 (Live!)"), 0 },
        { QStringLiteral("Guns N' Roses & Co., 2-3."), 0 }, { QString(""), 0 }, { QVariant(), 0 }, { 42, 0 },
        { 7.5, 0 }, { QStringLiteral("Björk"), 1 }, { QStringLiteral("Édith Piaf"), 1 },
        { QStringLiteral("_x"), 1 }, { QStringLiteral("a@b"), 1 }, { QStringLiteral("x{y"), 1 },
        { QStringLiteral("tab\there"), 1 } };
    for (const auto& [value, apart] : cases)
        QCOMPARE(c.Value(QStringLiteral("SELECT sortsapart(?)"), { value }).toInt(), apart);
}

void tst_Database::textOrderInSqlIsTheTrees()
{
    // The tree reads texts in NOCASE's order and places them by the program's
    // order of texts, texts it weighs alike kept as read: ORDER BY ... COLLATE
    // TEXTORDER must give the same rows, ties included.
    test::TestCollection c(false);
    // A temporary table leaves the collection's own tables alone. The column carries NOCASE, so a
    // plain ORDER BY reads as the tree does, while COLLATE TEXTORDER overrides it in the last
    // query. The ids follow the order of insertion and settle ties.
    c.Run(QStringLiteral("CREATE TEMP TABLE texts (id INTEGER PRIMARY KEY, text TEXT COLLATE NOCASE)"));
    // Chosen to bring out ties and odd places: pairs differing only in case, é as one character
    // and as e with U+0301, two Nulls beside an empty text, and texts beginning with a mark or a
    // digit.
    const QVariantList texts { QStringLiteral("\u00e9mile"), QStringLiteral("Zebra"), QVariant(),
        QStringLiteral("abba"), QStringLiteral("\u00c9mile"), QStringLiteral("ABBA"),
        QStringLiteral("_underscore"), QStringLiteral("!!!"), QStringLiteral("10cc"),
        QStringLiteral("\u00e6on"), QStringLiteral("\u00e9lan"), QString(""), QStringLiteral("(hed) p.e."),
        QStringLiteral("e\u0301mile"), QStringLiteral("emile"), QStringLiteral("EMILE"), QVariant(),
        QStringLiteral("\u00c9b\u00e8ne") };
    for (const QVariant& text : texts)
        c.Run(QStringLiteral("INSERT INTO texts (text) VALUES (?)"), { text });

    QStringList ids, read;
    QList<bool> nulls;
    QSqlQuery query(c.Db());
    QVERIFY(query.exec(QStringLiteral("SELECT id, text FROM texts ORDER BY text, id")));
    while (query.next()) {
        ids.append(query.value(0).toString());
        read.append(query.value(1).toString());
        // Kept apart because toString() turns both Null and "" into an empty string, and the
        // ordering must still tell them apart.
        nulls.append(query.value(1).isNull());
    }
    // The callbacks give a row's text, whether it is Null, and whether byte order can't be relied
    // on to place it. The result lists positions in read, which the loop below turns back into ids
    // for comparison with the SQL.
    const QList<qsizetype> placed = CollatedOrder(
        read.size(), [&](qsizetype row) { return QStringView(read.at(row)); },
        [&](qsizetype row) { return nulls.at(row); },
        [&](qsizetype row) { return !nulls.at(row) && !SortsAsBytes(read.at(row)); });
    QVERIFY(!placed.isEmpty());
    QStringList asTheTree;
    for (qsizetype row : placed)
        asTheTree.append(ids.at(row));
    QCOMPARE(
        test::RowTexts(c.Db(), QStringLiteral("SELECT id FROM texts ORDER BY text COLLATE TEXTORDER, id")),
        asTheTree);
}

void tst_Database::jetLiteralMatchesOnlyItself()
{
    const QString typed = QStringLiteral("What? [Live] #1 *");
    // The characters ?, [, # and * are each put in brackets. The ] stays bare, because without an
    // opening bracket it is already plain.
    QCOMPARE(JetLiteral(typed), QStringLiteral("What[?] [[]Live] [#]1 [*]"));
    QVERIFY(JetLike(typed, JetLiteral(typed)));
    QVERIFY(JetLike(QStringLiteral("So: what? [live] #1 * now"),
        QLatin1Char('*') + JetLiteral(typed) + QLatin1Char('*')));
    // The x, 1 and x stand where ?, # and * were typed. As wildcards those would have taken them,
    // as literals they must not.
    QVERIFY(!JetLike(QStringLiteral("Whatx [Live] 11 x"), JetLiteral(typed)));
}

void tst_Database::numberFunctionsInSql_data()
{
    // The beats per minute column holds typed text; the SQL reads it as the program does.
    QTest::addColumn<QVariant>("value");
    // numeric is the answer expected of isnumerictext, and whole that of texttowhole, where a null
    // QVariant means that SQL returns Null.
    QTest::addColumn<int>("numeric");
    QTest::addColumn<QVariant>("whole");
    QTest::newRow("whole text") << QVariant(QStringLiteral("120")) << 1 << QVariant(120);
    QTest::newRow("blanks around") << QVariant(QStringLiteral(" -3 ")) << 1 << QVariant(-3);
    // A half goes to the even neighbour: 12.5 to 12, 13.5 to 14 and .5 to 0. Rounding halves up
    // would give 13 and 1 instead.
    QTest::newRow("half to even, down") << QVariant(QStringLiteral("12.5")) << 1 << QVariant(12);
    QTest::newRow("half to even, up") << QVariant(QStringLiteral("13.5")) << 1 << QVariant(14);
    QTest::newRow("leading point") << QVariant(QStringLiteral(".5")) << 1 << QVariant(0);
    QTest::newRow("a word") << QVariant(QStringLiteral("The")) << 0 << QVariant();
    QTest::newRow("exponent") << QVariant(QStringLiteral("-9E9")) << 0 << QVariant();
    QTest::newRow("empty") << QVariant(QString("")) << 0 << QVariant();
    QTest::newRow("Null") << QVariant() << 0 << QVariant();
    // One past the largest 32-bit integer, 2147483647. The text still counts as a number, but
    // there is no whole number to return.
    QTest::newRow("past 32 bits") << QVariant(QStringLiteral("2147483648")) << 1 << QVariant();
    // Written as a subtraction because 2147483648 doesn't fit an int, so the literal with a minus
    // sign would have a wider type.
    QTest::newRow("32-bit edge") << QVariant(QStringLiteral("-2147483648")) << 1 << QVariant(-2147483647 - 1);
    QTest::newRow("stored as a number") << QVariant(98) << 1 << QVariant(98);
    QTest::newRow("stored as a real") << QVariant(7.5) << 1 << QVariant(8);
}

void tst_Database::numberFunctionsInSql()
{
    QFETCH(QVariant, value);
    QFETCH(int, numeric);
    QFETCH(QVariant, whole);
    test::TestCollection c(false);
    QCOMPARE(c.Value(QStringLiteral("SELECT isnumerictext(?)"), { value }).toInt(), numeric);
    const QVariant converted = c.Value(QStringLiteral("SELECT texttowhole(?)"), { value });
    // Whether the result is Null has to be compared separately, since toLongLong() makes 0 of Null
    // and that would look like the right answer for ".5".
    QCOMPARE(converted.isNull(), whole.isNull());
    if (!whole.isNull())
        QCOMPARE(converted.toLongLong(), whole.toLongLong());
}

void tst_Database::replacedText_data()
{
    // expected: the replaced value, or a null QVariant where the value stays as it is.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("every occurrence in any case")
        << QVariant(QStringLiteral("rock, ROCK and Rocks")) << "rock"
        << "Rock" << QVariant(QStringLiteral("Rock, Rock and Rocks"));
    // The text is found twice, but putting in "Rock" leaves the value as it was, so this counts as
    // no change, just as when nothing is found.
    QTest::newRow("already so: no change") << QVariant(QStringLiteral("Rock on Rock")) << "rock"
                                           << "Rock" << QVariant();
    QTest::newRow("not there") << QVariant(QStringLiteral("Stone")) << "rock"
                               << "Rock" << QVariant();
    QTest::newRow("pattern characters are text")
        << QVariant(QStringLiteral("[Live] #1? *x*")) << "[live] #1? *"
        << "(Live) No. 1 " << QVariant(QStringLiteral("(Live) No. 1 x*"));
    QTest::newRow("no pattern meaning") << QVariant(QStringLiteral("Lovely")) << "l?v"
                                        << "x" << QVariant();
    QTest::newRow("accented letters fold") << QVariant(QStringLiteral("ÉTÉ and été")) << "été"
                                           << "Summer" << QVariant(QStringLiteral("Summer and Summer"));
    // After a match the search goes on behind it: "aaaa" is read as "aa" and "aa" and gives "bb",
    // though "aa" also occurs in the middle.
    QTest::newRow("left to right, no overlap") << QVariant(QStringLiteral("aaaa")) << "aa"
                                               << "b" << QVariant(QStringLiteral("bb"));
    // The text put in contains the search text twice. It isn't searched again, or the replacement
    // would never end.
    QTest::newRow("replacement holds the text")
        << QVariant(QStringLiteral("C:\\Music")) << "music"
        << "Music\\music" << QVariant(QStringLiteral("C:\\Music\\music"));
    QTest::newRow("empty search text") << QVariant(QStringLiteral("abc")) << ""
                                       << "x" << QVariant();
    QTest::newRow("Null value") << QVariant() << "a"
                                << "b" << QVariant();
}

void tst_Database::replacedText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QVariant, expected);
    // A QString can't say Null, so rows with a Null value go through the SQL function alone.
    if (!value.isNull()) {
        const std::optional<QString> replaced = ReplacedText(value.toString(), find, replacement);
        QCOMPARE(replaced.has_value(), !expected.isNull());
        if (replaced)
            QCOMPARE(*replaced, expected.toString());
    }
    test::TestCollection c(false);
    const QVariant inSql = c.Value(QStringLiteral("SELECT textreplaced(?, ?, ?)"),
        { value.isNull() ? QVariant(QMetaType::fromType<QString>()) : value, find, replacement });
    // The SQL function returns Null where the C++ one returns an empty optional, so "no change"
    // and "changed to an empty text" stay distinct.
    QCOMPARE(inSql.isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(inSql.toString(), expected.toString());
}

// The guiless main creates only a QCoreApplication, so the tests run without a display. The moc
// output is included below because the Q_OBJECT class is defined in a .cpp file, where its
// generated code needs to see the class.
QTEST_GUILESS_MAIN(tst_Database)
#include "tst_Database.moc"
