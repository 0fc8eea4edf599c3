#include "app/Snapshot.h"
#include "reports/ReportExpression.h"
#include "support/TestEnv.h"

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

QTEST_MAIN(tst_ReportExpression)
#include "tst_ReportExpression.moc"
