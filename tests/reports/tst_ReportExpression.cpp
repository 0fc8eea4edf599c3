/*
 * Checks how report expressions are evaluated and printed, and how rows are sorted and grouped.
 * The tests share one in-memory SQLite connection, opened once and fetched by its name, which
 * turns literal SQL into Snapshot rows of known types. Parsing leaves column names unresolved, so
 * a test turns them into column indexes before it evaluates anything. The sorting tests fill a
 * ReportLayout first, make a ReportRowOrder from it and then check that several ways of ordering
 * the same rows agree.
 */
#include "collection/Snapshot.h"
#include "reports/ReportExpression.h"
#include "reports/ReportSort.h"
#include "support/TestEnv.h"

#include <QDate>
#include <QSqlDatabase>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace alv;

class tst_ReportExpression : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void valuesAsTheReportPrintsThem_data();
    void valuesAsTheReportPrintsThem();
    void operatorsBindAndGroupAsWritten_data();
    void operatorsBindAndGroupAsWritten();
    void totalsWorkedOutOncePerScope();
    void numbersAlikeInSumsAndSorts_data();
    void numbersAlikeInSumsAndSorts();
    void placeholdersPrintColumnsAsTheirValues_data();
    void placeholdersPrintColumnsAsTheirValues();
    void sortKeysOfEveryKindInOneColumn();
    void sortsBlocksInRunsKeepingTies_data();
    void sortsBlocksInRunsKeepingTies();
    void groupsChangeOnlyWhereKeysDiffer();

private:
    QVariant Eval(const QString& expression, const ReportEvalContext& context);

    // Four rows: n is 1, 2, 4 and 8, so that a sum tells which rows went into it, and t is text,
    // of which ' 12 ' and '2.5' count as numbers.
    Snapshot mRows;
    // The rows in the source's order; a scope is a range of positions in this list.
    std::vector<int> mOrder { 0, 1, 2, 3 };
};

void tst_ReportExpression::initTestCase()
{
    test::UseTestEnvironment();
    // Later tests fetch the connection by this name, and the memory database lasts as long as it
    // stays open.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("expr"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    // Read hands back an error or nothing, hence the negation.
    QVERIFY(!Snapshot::Read(db,
        QStringLiteral("SELECT 1 AS n, ' 12 ' AS t UNION ALL SELECT 2, '1e3' UNION ALL SELECT 4, 'nan' "
                       "UNION ALL SELECT 8, '2.5'"),
        {}, mRows));
}

void tst_ReportExpression::cleanupTestCase()
{
    QSqlDatabase::database(QStringLiteral("expr")).close();
}

// Parses the text, replaces the names in it, also those inside sum(), by the index of their column
// in mRows, and evaluates the result.
QVariant tst_ReportExpression::Eval(const QString& expression, const ReportEvalContext& context)
{
    ReportExpr expr;
    if (const auto error = ParseReportExpr(expression, true, expr)) {
        // Records the failure without leaving the test function; the Null returned lets the caller
        // run on to its own comparison.
        QTest::qFail(qPrintable(*error), __FILE__, __LINE__);
        return {};
    }
    std::vector<ReportExpr*> names;
    expr.CollectNames(names);
    // Evaluation works from the kind and the index, so the names have to be resolved first.
    for (ReportExpr* name : names) {
        name->kind = ReportExpr::Kind::Column;
        name->index = mRows.ColumnIndex(name->text);
    }
    return EvalReportExpr(expr, context);
}

void tst_ReportExpression::valuesAsTheReportPrintsThem_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expression");
    // Carried as an int and cast back in the test, since the format type is not declared as a
    // metatype here.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    // Text is a number only as the program reads numbers everywhere.
    QTest::newRow("blanks around a number") << 0 << "t + 1" << int(ReportFormat::None) << "13";
    // '1e3' is no number, so the sum prints as nothing rather than as 1 or 1001.
    QTest::newRow("no exponents") << 1 << "t + 1" << int(ReportFormat::None) << "";
    QTest::newRow("no nan") << 2 << "t * 1" << int(ReportFormat::None) << "";
    // 12 + 2.5 = 14.5; '1e3' and 'nan' are left out and do not spoil the total.
    QTest::newRow("sum skips what is no number") << 0 << "sum(t)" << int(ReportFormat::None) << "14.5";
    // Whole numbers round half to even, as every whole-number conversion does.
    QTest::newRow("right2 half down to even") << 3 << "t" << int(ReportFormat::Right2) << " 2";
    // 2.5 + 1 = 3.5 goes up to 4, while the 2.5 above goes down to 2. Right2 then pads the digit
    // to two places.
    QTest::newRow("right2 half up to even") << 3 << "t + 1" << int(ReportFormat::Right2) << " 4";
}

void tst_ReportExpression::valuesAsTheReportPrintsThem()
{
    QFETCH(int, row);
    QFETCH(QString, expression);
    QFETCH(int, format);
    QFETCH(QString, text);
    // The scope runs from position 0 up to but not including 4, which is the whole of mRows, so
    // sum() takes in the four rows whichever row is being printed.
    ReportEvalContext context { &mRows, nullptr, mOrder.data(), row, 0, 4 };
    QCOMPARE(ReportValueText(Eval(expression, context), ReportFormat(format)), text);
}

void tst_ReportExpression::operatorsBindAndGroupAsWritten_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("text");
    // The numbers are chosen so that another grouping gives another result: 10 - 4 - 3 is 3 from
    // the left but 9 from the right, and 20 - 3 * 4 is 8 but would be 68 if the minus came first.
    QTest::newRow("minus from the left") << "10 - 4 - 3" << "3";
    QTest::newRow("division from the left") << "24 / 4 / 2" << "3";
    QTest::newRow("mixed from the left") << "10 - 4 + 3" << "9";
    QTest::newRow("times before plus") << "2 + 3 * 4" << "14";
    QTest::newRow("times before minus") << "20 - 3 * 4" << "8";
    QTest::newRow("brackets first") << "10 - (4 - 3)" << "9";
    QTest::newRow("sign before times") << "-2 * -3" << "6";
    // 1 + 2 is worked out before the joining, so the middle part is 3.
    QTest::newRow("sum before joining") << "'a' & 1 + 2 & 'b'" << "a3b";
    // In row 0, n is 1 and t is 12 once its blanks are ignored: 1 * 2 - 12 = -10.
    QTest::newRow("columns") << "n * 2 - t" << "-10";
}

void tst_ReportExpression::operatorsBindAndGroupAsWritten()
{
    QFETCH(QString, expression);
    QFETCH(QString, text);
    ReportEvalContext context { &mRows, nullptr, mOrder.data(), 0, 0, 4 };
    QCOMPARE(ReportValueText(Eval(expression, context), ReportFormat::None), text);
}

void tst_ReportExpression::totalsWorkedOutOncePerScope()
{
    // One expression object is evaluated several times with the same aggregates. A total is stored
    // for its scope and not for the row order, so code that changes the order has to call Clear,
    // or it gets the old total back.
    ReportExpr sum;
    QVERIFY(!ParseReportExpr(u"sum(n)", true, sum));
    // Resolves the argument by hand, n being column 0; Eval would build a new expression at each
    // call.
    sum.args[0].kind = ReportExpr::Kind::Column;
    sum.args[0].index = 0;
    ReportAggregates aggregates;
    ReportEvalContext context { &mRows, nullptr, mOrder.data(), 0, 0, 2, &aggregates };
    // Positions 0 and 1 hold rows 0 and 1, which give 1 + 2 = 3.
    QCOMPARE(EvalReportExpr(sum, context).toDouble(), 3.0);
    // Read again from what was worked out: rows put in another order are not looked at.
    std::vector<int> other { 3, 2, 1, 0 };
    context.order = other.data();
    QCOMPARE(EvalReportExpr(sum, context).toDouble(), 3.0);
    // Another scope is its own total.
    context.scopeEnd = 3;
    // This scope has no stored total yet, so the new order counts: 8 + 4 + 2 = 14.
    QCOMPARE(EvalReportExpr(sum, context).toDouble(), 14.0);
    // With the stored totals gone, the first scope is added up again in the new order, 8 + 4 = 12.
    aggregates.Clear();
    context.scopeEnd = 2;
    QCOMPARE(EvalReportExpr(sum, context).toDouble(), 12.0);
}

void tst_ReportExpression::numbersAlikeInSumsAndSorts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("number");
    QTest::newRow("int") << QVariant(int(5)) << true;
    QTest::newRow("uint") << QVariant(uint(5)) << true;
    QTest::newRow("long long") << QVariant(qlonglong(5)) << true;
    QTest::newRow("unsigned long long") << QVariant(qulonglong(5)) << true;
    QTest::newRow("double") << QVariant(2.5) << true;
    QTest::newRow("float") << QVariant(2.5f) << true;
    QTest::newRow("Boolean") << QVariant(true) << true;
    // The type decides and not the content: digits held as text or as bytes are no number.
    QTest::newRow("digits in a text") << QVariant(QStringLiteral("12")) << false;
    QTest::newRow("date") << QVariant(QDate(2001, 2, 3)) << false;
    QTest::newRow("bytes") << QVariant(QByteArray("12")) << false;
    QTest::newRow("Null") << QVariant() << false;
}

// What adds up as a number sorts among the numbers: after Null, before every text.
void tst_ReportExpression::numbersAlikeInSumsAndSorts()
{
    QFETCH(QVariant, value);
    QFETCH(bool, number);
    QCOMPARE(IsReportNumber(value), number);
    const QCollator collator = TextCollator();
    const QVariant hundred(qlonglong(100));
    const QVariant text(QStringLiteral("a"));
    // The numbers in the data all lie below 100, so their value puts them before it, whatever type
    // holds them.
    if (number) {
        QVERIFY(CompareReportValues(collator, value, hundred) < 0);
        QVERIFY(CompareReportValues(collator, value, text) < 0);
        QVERIFY(CompareReportValues(collator, QVariant(), value) < 0);
    } else if (!value.isNull()) {
        // The text "12" comes after 100, although its value as a number would be smaller. Null is
        // left out of this check because it sorts first.
        QVERIFY(CompareReportValues(collator, value, hundred) > 0);
    }
}

void tst_ReportExpression::placeholdersPrintColumnsAsTheirValues_data()
{
    // An SQL literal, put into the statement as it stands, so that SQLite decides which type the
    // snapshot holds.
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    const int none = int(ReportFormat::None);
    const int right2 = int(ReportFormat::Right2);
    QTest::newRow("whole number") << "7" << none << "7";
    QTest::newRow("negative") << "-30" << none << "-30";
    // The largest 64-bit whole number could not pass through a double unchanged, so this shows
    // that plain printing does not take that way.
    QTest::newRow("largest whole number") << "9223372036854775807" << none << "9223372036854775807";
    QTest::newRow("smallest whole number") << "-9223372036854775808" << none << "-9223372036854775808";
    QTest::newRow("real") << "2.5" << none << "2.5";
    QTest::newRow("whole real") << "3.0" << none << "3";
    QTest::newRow("Null") << "NULL" << none << "";
    QTest::newRow("text") << "'Low'" << none << "Low";
    QTest::newRow("empty text") << "''" << none << "";
    QTest::newRow("accented text") << "'Sigur R\u00f3s'" << none << "Sigur R\u00f3s";
    QTest::newRow("bytes") << "x'41'" << none << "A";
    QTest::newRow("right2 one digit") << "7" << right2 << " 7";
    QTest::newRow("right2 zero") << "0" << right2 << " 0";
    QTest::newRow("right2 two digits") << "12" << right2 << "12";
    QTest::newRow("right2 negative") << "-3" << right2 << "-3";
    // Plain printing keeps whole numbers digit for digit, but right2 brings these 16 digits down
    // to 15 significant ones in exponent form.
    QTest::newRow("right2 past exact doubles") << "1234567890123456" << right2 << "1.23456789012346e+15";
    QTest::newRow("right2 real") << "2.5" << right2 << " 2";
    // Read as 3.5 without its blanks, rounded to the even 4, then padded.
    QTest::newRow("right2 numeric text") << "' 3.5 '" << right2 << " 4";
    QTest::newRow("right2 text") << "'A'" << right2 << " A";
    // Null stays empty and is not padded to two places.
    QTest::newRow("right2 Null") << "NULL" << right2 << "";
}

// A column's placeholder prints what the value prints, however the rows hold it.
void tst_ReportExpression::placeholdersPrintColumnsAsTheirValues()
{
    QFETCH(QString, value);
    QFETCH(int, format);
    QFETCH(QString, text);
    Snapshot rows;
    QVERIFY(!Snapshot::Read(QSqlDatabase::database(QStringLiteral("expr")),
        QStringLiteral("SELECT %1 AS v").arg(value), {}, rows));
    // A placeholder standing alone and one inside other text are both tried, and both must agree
    // with ReportValueText.
    ReportTemplate alone;
    QVERIFY(!ParseReportTemplate(format == int(ReportFormat::None) ? u"{v}" : u"{v|right2}", alone));
    ReportTemplate within;
    QVERIFY(!ParseReportTemplate(format == int(ReportFormat::None) ? u"<{v}>" : u"<{v|right2}>", within));
    for (ReportTemplate* made : { &alone, &within })
        for (ReportTemplatePart& part : made->parts)
            if (part.kind == ReportTemplatePart::Kind::Value) {
                // Points the value at column 0 by hand, as parsing a template knows nothing of the
                // rows.
                part.expr.kind = ReportExpr::Kind::Column;
                part.expr.index = 0;
            }
    // No row order is passed: the templates hold no totals that would need one.
    ReportEvalContext context { &rows, nullptr, nullptr, 0, 0, 1 };
    QCOMPARE(ReportValueText(rows.Value(0, 0), ReportFormat(format)), text);
    QCOMPARE(EvalReportTemplate(alone, context), text);
    QCOMPARE(EvalReportTemplate(within, context), QLatin1Char('<') + text + QLatin1Char('>'));
    // Appending must keep what the string already holds, here the x.
    QString appended = QStringLiteral("x");
    AppendReportTemplate(within, context, appended);
    QCOMPARE(appended, QStringLiteral("x<") + text + QLatin1Char('>'));
}

// Null first, then numbers by their value whether whole or not, then texts
// in the program's order: sorted in runs, ranked whole, or compared two at
// a time, the rows come out alike.
void tst_ReportExpression::sortKeysOfEveryKindInOneColumn()
{
    Snapshot rows;
    QVERIFY(!Snapshot::Read(QSqlDatabase::database(QStringLiteral("expr")),
        QStringLiteral("SELECT column1 AS v, column2 AS n FROM (VALUES ('b', 0), (10, 1), (NULL, 2), "
                       "(2.5, 3), ('A', 4), (3, 5), ('', 6), (NULL, 7), ('10', 8), (x'61', 9), ('b', 10))"),
        {}, rows));
    ReportLayout layout;
    ReportSort sort;
    sort.by.kind = ReportExpr::Kind::Column;
    sort.by.index = 0;
    sort.byText = QStringLiteral("v");
    layout.sorts.push_back(sort);
    // Rows 2 and 7 are Null; rows 3, 5 and 1 hold 2.5, 3 and 10. Then come the texts: empty, '10',
    // 'A', the bytes of "a" and the two b's. The text '10' stays among the texts, and rows that
    // tie, such as 0 and 10, keep the source's order.
    const std::vector<int> expected { 2, 7, 3, 5, 1, 6, 8, 4, 9, 0, 10 };

    const std::vector<QString> fields;
    const ReportRowOrder order(layout, fields);
    std::vector<int> sorted { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    order.Sort(rows, sorted.begin(), sorted.end());
    QCOMPARE(sorted, expected);

    std::vector<int> whole;
    std::vector<quint8> breaks;
    // Fills `whole` with the order of all the rows, starting from an empty list. `breaks` is
    // filled for callers that need it and is not looked at here.
    SortReportRows(layout, rows, fields, whole, breaks);
    QCOMPARE(whole, expected);

    const QCollator collator = TextCollator();
    // A comparison is held to its sign and not to a particular size, so just the signs are
    // compared.
    const auto sign = [](int compared) { return compared < 0 ? -1 : compared > 0 ? 1 : 0; };
    // Takes each pair of neighbours in the expected order. Swapping the two must flip the sign,
    // and the comparisons of values, of cells and of rows must agree on it; a tie gives 0 in all
    // of them.
    for (std::size_t i = 1; i < expected.size(); ++i) {
        const int a = expected[i - 1];
        const int b = expected[i];
        const int same = sign(CompareReportValues(collator, rows.Value(a, 0), rows.Value(b, 0)));
        QVERIFY(same <= 0);
        QCOMPARE(sign(CompareReportValues(collator, rows.Value(b, 0), rows.Value(a, 0))), -same);
        QCOMPARE(sign(CompareReportCells(collator, rows.Cell(a, 0), rows.Cell(b, 0))), same);
        QCOMPARE(sign(order.Compare(rows, a, b)), same);
    }
}

namespace {

// Builds a key that is already resolved, so no name has to be looked up.
ReportExpr ColumnKey(int index)
{
    ReportExpr key;
    key.kind = ReportExpr::Kind::Column;
    key.index = index;
    return key;
}

} // namespace

// A block's rows come mostly in runs already in order; however they come,
// the sort gives the order of the keys, rows alike keeping the source's order.
void tst_ReportExpression::sortsBlocksInRunsKeepingTies_data()
{
    QTest::addColumn<QString>("values"); // (key, second key) rows in the source's order
    QTest::addColumn<bool>("descending"); // the second key
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("in order already") << "('a', 1), ('a', 2), ('b', 1)" << false << QList<int> { 0, 1, 2 };
    // There are two runs, rows 0 to 1 and rows 2 to 5, and the second goes in front as a whole.
    QTest::newRow("runs merged") << "('c', 1), ('c', 2), ('a', 1), ('a', 2), ('b', 1), ('b', 2)" << false
                                 << QList<int> { 2, 3, 4, 5, 0, 1 };
    // Case is ignored, so 'B' ties with 'b' and stays last as row 4.
    QTest::newRow("ties keep their order") << "('b', 1), ('a', 1), ('b', 1), ('a', 1), ('B', 1)" << false
                                           << QList<int> { 1, 3, 0, 2, 4 };
    // Among the a's the second key runs 3, 2, 1, which are rows 1, 3 and 0. The first key still
    // ascends, so the b comes last.
    QTest::newRow("descending") << "('a', 1), ('a', 3), ('b', 2), ('a', 2)" << true << QList<int> { 1, 3, 0, 2 };
    QTest::newRow("all reversed") << "('e', 1), ('d', 1), ('c', 1), ('b', 1), ('a', 1)" << false
                                  << QList<int> { 4, 3, 2, 1, 0 };
    // Two rows, as most blocks of one artist's albums are.
    QTest::newRow("two in order") << "('a', 1), ('b', 1)" << false << QList<int> { 0, 1 };
    QTest::newRow("two reversed") << "('b', 1), ('a', 1)" << false << QList<int> { 1, 0 };
    QTest::newRow("two tied") << "('b', 1), ('B', 1)" << false << QList<int> { 0, 1 };
    QTest::newRow("two, second key descending") << "('a', 1), ('a', 2)" << true << QList<int> { 1, 0 };
    // 'a' and 'A' tie on the first key, and 1 before 2 then puts row 1 in front.
    QTest::newRow("two, second key decides") << "('a', 2), ('A', 1)" << false << QList<int> { 1, 0 };
}

void tst_ReportExpression::sortsBlocksInRunsKeepingTies()
{
    QFETCH(QString, values);
    QFETCH(bool, descending);
    QFETCH(QList<int>, expected);
    Snapshot rows;
    QVERIFY(!Snapshot::Read(QSqlDatabase::database(QStringLiteral("expr")),
        QStringLiteral("SELECT column1 AS k, column2 AS s FROM (VALUES %1)").arg(values), {}, rows));
    ReportLayout layout;
    for (int column = 0; column < 2; ++column) {
        ReportSort sort;
        sort.by = ColumnKey(column);
        sort.byText = rows.Columns().at(column);
        // The flag turns round just the second key; the first one ascends in these cases.
        sort.descending = column == 1 && descending;
        layout.sorts.push_back(sort);
    }
    const std::vector<QString> fields;
    const ReportRowOrder order(layout, fields);
    std::vector<int> sorted(std::size_t(rows.RowCount()));
    // Starts from the source's order, which is what ties fall back on.
    std::iota(sorted.begin(), sorted.end(), 0);
    order.Sort(rows, sorted.begin(), sorted.end());
    QCOMPARE(QList<int>(sorted.begin(), sorted.end()), expected);

    // The same order again, for a part of the rows, agrees with the rows
    // compared two at a time.
    std::vector<int> part(sorted.rbegin(), sorted.rend() - 1);
    // `part` is the sorted order backwards without its first row: 2, 3, 4, 5, 0, 1 gives 1, 0, 5,
    // 4, 3. Ties keep the order they have on entry, so the stable sort has to begin from the same
    // copy.
    std::vector<int> compared = part;
    std::stable_sort(compared.begin(), compared.end(), [&](int a, int b) { return order.Compare(rows, a, b) < 0; });
    order.Sort(rows, part.begin(), part.end());
    QCOMPARE(part, compared);
}

// Rows alike in a group's key stay in one group, whether they hold the very
// same value (one row under another) or equal values held apart (letters in
// another case, rows apart, or rows on either side of a chunk's end).
void tst_ReportExpression::groupsChangeOnlyWhereKeysDiffer()
{
    // Holds 5000 rows of 'x' but for 'X' in row 2, 'y' in row 3 and 'z' in row 4096. The pair 4095
    // and 4097 thus holds equal values with a different one between them.
    Snapshot rows;
    QVERIFY(!Snapshot::Read(QSqlDatabase::database(QStringLiteral("expr")),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
                       "SELECT CASE i WHEN 2 THEN 'X' WHEN 3 THEN 'y' WHEN 4096 THEN 'z' ELSE 'x' END AS k FROM n"),
        {}, rows));
    ReportLayout layout;
    ReportSort sort;
    sort.by = ColumnKey(0);
    sort.byText = QStringLiteral("k");
    layout.sorts.push_back(sort);
    // The group's key is the sort's key too, so the rows of one group lie together once sorted.
    ReportGroup group;
    group.by = ColumnKey(0);
    group.byText = QStringLiteral("k");
    layout.groups.push_back(group);
    const std::vector<QString> fields;
    const ReportRowOrder order(layout, fields);
    const struct {
        int a, b;
        bool alike;
    } pairs[] = { { 0, 1, true }, { 1, 2, true }, { 2, 3, false }, { 0, 4, true }, { 3, 4, false },
        { 0, 4096, false }, { 4095, 4097, true }, { 10, 4999, true } };
    for (const auto& pair : pairs) {
        // BreakLevel gives the outermost group that changes: 0 for the one group here, or 1, the
        // number of groups, when none does.
        QCOMPARE(order.BreakLevel(rows, pair.a, pair.b), pair.alike ? 1 : 0);
        const int first = order.CompareFirstKey(rows, pair.a, pair.b);
        QCOMPARE(first == 0, pair.alike);
        // With a single sort key, the first key alone has to give the same answer as the full
        // comparison.
        QCOMPARE(first < 0, order.Compare(rows, pair.a, pair.b) < 0);
    }
}

QTEST_MAIN(tst_ReportExpression)
#include "tst_ReportExpression.moc"
