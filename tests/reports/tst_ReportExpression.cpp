#include "app/Snapshot.h"
#include "reports/ReportExpression.h"
#include "reports/ReportSort.h"
#include "support/TestEnv.h"

#include <QDate>
#include <QSqlDatabase>
#include <QTest>

using namespace alv;

class tst_ReportExpression : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void valuesAsTheReportPrintsThem_data();
    void valuesAsTheReportPrintsThem();
    void totalsWorkedOutOncePerScope();
    void numbersAlikeInSumsAndSorts_data();
    void numbersAlikeInSumsAndSorts();

private:
    QVariant Eval(const QString& expression, const ReportEvalContext& context);

    Snapshot mRows;
    std::vector<int> mOrder { 0, 1, 2, 3 };
};

void tst_ReportExpression::initTestCase()
{
    test::UseTestEnvironment();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("expr"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    QVERIFY(!Snapshot::Read(db,
        QStringLiteral("SELECT 1 AS n, ' 12 ' AS t UNION ALL SELECT 2, '1e3' UNION ALL SELECT 4, 'nan' "
                       "UNION ALL SELECT 8, '2.5'"),
        {}, mRows));
}

void tst_ReportExpression::cleanupTestCase()
{
    QSqlDatabase::database(QStringLiteral("expr")).close();
}

QVariant tst_ReportExpression::Eval(const QString& expression, const ReportEvalContext& context)
{
    ReportExpr expr;
    if (const auto error = ParseReportExpr(expression, true, expr)) {
        QTest::qFail(qPrintable(*error), __FILE__, __LINE__);
        return {};
    }
    std::vector<ReportExpr*> names;
    expr.CollectNames(names);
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
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    // Text is a number only as the program reads numbers everywhere.
    QTest::newRow("blanks around a number") << 0 << "t + 1" << int(ReportFormat::None) << "13";
    QTest::newRow("no exponents") << 1 << "t + 1" << int(ReportFormat::None) << "";
    QTest::newRow("no nan") << 2 << "t * 1" << int(ReportFormat::None) << "";
    QTest::newRow("sum skips what is no number") << 0 << "sum(t)" << int(ReportFormat::None) << "14.5";
    // Whole numbers round half to even, as every whole-number conversion does.
    QTest::newRow("right2 half down to even") << 3 << "t" << int(ReportFormat::Right2) << " 2";
    QTest::newRow("right2 half up to even") << 3 << "t + 1" << int(ReportFormat::Right2) << " 4";
}

void tst_ReportExpression::valuesAsTheReportPrintsThem()
{
    QFETCH(int, row);
    QFETCH(QString, expression);
    QFETCH(int, format);
    QFETCH(QString, text);
    ReportEvalContext context { &mRows, nullptr, mOrder.data(), row, 0, 4 };
    QCOMPARE(ReportValueText(Eval(expression, context), ReportFormat(format)), text);
}

void tst_ReportExpression::totalsWorkedOutOncePerScope()
{
    ReportExpr sum;
    QVERIFY(!ParseReportExpr(u"sum(n)", true, sum));
    sum.args[0].kind = ReportExpr::Kind::Column;
    sum.args[0].index = 0;
    ReportAggregates aggregates;
    ReportEvalContext context { &mRows, nullptr, mOrder.data(), 0, 0, 2, &aggregates };
    QCOMPARE(EvalReportExpr(sum, context).toDouble(), 3.0);
    // Read again from what was worked out: rows put in another order are not looked at.
    std::vector<int> other { 3, 2, 1, 0 };
    context.order = other.data();
    QCOMPARE(EvalReportExpr(sum, context).toDouble(), 3.0);
    // Another scope is its own total.
    context.scopeEnd = 3;
    QCOMPARE(EvalReportExpr(sum, context).toDouble(), 14.0);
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
    if (number) {
        QVERIFY(CompareReportValues(collator, value, hundred) < 0);
        QVERIFY(CompareReportValues(collator, value, text) < 0);
        QVERIFY(CompareReportValues(collator, QVariant(), value) < 0);
    } else if (!value.isNull()) {
        QVERIFY(CompareReportValues(collator, value, hundred) > 0);
    }
}

QTEST_MAIN(tst_ReportExpression)
#include "tst_ReportExpression.moc"
