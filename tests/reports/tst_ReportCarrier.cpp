/*
 * Checks the report carrier, a Reports window that is loaded but not shown and holds the source,
 * the title and the chosen report while a preview runs. The collection is made once and shared,
 * and the windows are unloaded after each test so that titles and added names do not carry over.
 * What RunReport puts into the carrier is inspected from inside the modal preview, because the
 * carrier is gone once the call returns.
 */
#include "platform/ui/Hourglass.h"
#include "reports/ReportCarrier.h"
#include "reports/frmPreview.h"
#include "reports/frmReportSelection.h"
#include "support/FakeReportEngine.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace alv;
using namespace alv::test;

class tst_ReportCarrier : public QObject {
    Q_OBJECT

private slots:
    // The carrier reads its lists from the collection when it loads.
    void initTestCase()
    {
        UseTestEnvironment();
        mCollection = std::make_unique<TestCollection>();
    }
    // By now the last cleanup has unloaded the windows that use the collection.
    void cleanupTestCase() { mCollection.reset(); }
    void cleanup();
    void carrierLoadsUnseen();
    void sourceAndSelection();
    void runReport_data();
    void runReport();

private:
    std::unique_ptr<TestCollection> mCollection;
};

// Runs after each data row. Unloading the carrier also drops a report name added to its list,
// which would otherwise raise the count for the next test.
void tst_ReportCarrier::cleanup()
{
    frmPreview::UnloadInstance();
    frmReportSelection::UnloadInstance();
    QSettings().remove(QStringLiteral("ALVPreview"));
    Hourglass::SetNormal();
}

void tst_ReportCarrier::carrierLoadsUnseen()
{
    // Set busy beforehand, so that the check below shows that loading puts the pointer back.
    Hourglass::SetBusy();
    frmReportSelection& carrier = frmReportSelection::Instance();
    QVERIFY(!carrier.isVisible());
    QVERIFY(!Hourglass::IsBusy());
    QCOMPARE(carrier.lbReports->count(), 31);
    // The numbers are positions in the list, so a name inserted or moved ahead of them is noticed
    // too. Row 30 is the last of 31.
    const QList<QPair<int, QString>> spotChecks {
        { 0, QStringLiteral("Artist/Album List") },
        { 3, QStringLiteral("Album List (2 columns)") },
        { 18, QStringLiteral("Full Album Data") },
        { 26, QStringLiteral("Songs by beats per minute") },
        { 28, QStringLiteral("Play List Detail w/filenames") },
        { 30, QStringLiteral("Database Statistics by Media Type") },
    };
    for (const auto& [row, name] : spotChecks)
        QCOMPARE(carrier.lbReports->item(row)->text(), name);
    QCOMPARE(carrier.ReportName(), QString());
    QVERIFY(!carrier.lblSQL->isVisible());
    // The title field cuts its text at 255 characters, so 45 of these 300 are lost.
    carrier.txtReportTitle->setText(QString(300, QLatin1Char('x')));
    QCOMPARE(carrier.txtReportTitle->text().size(), 255);
}

void tst_ReportCarrier::sourceAndSelection()
{
    frmReportSelection& carrier = frmReportSelection::Instance();
    const ReportSource source { QStringLiteral("SELECT * FROM tblTracks WHERE jetlike(Composer, ?)"),
        { QStringLiteral("*bach*") } };
    // The label shows the SQL alone; the pattern stays with the source as a bound value.
    carrier.SetSource(source);
    QCOMPARE(carrier.lblSQL->text(), source.sql);
    QCOMPARE(carrier.Source().sql, source.sql);
    QCOMPARE(carrier.Source().values, source.values);
    QVERIFY(carrier.SelectReport(QStringLiteral("Songs by Composer")));
    QCOMPARE(carrier.ReportName(), QStringLiteral("Songs by Composer"));
    // Names are exact: another spelling selects nothing.
    QVERIFY(!carrier.SelectReport(QStringLiteral("songs by composer")));
    // The failed selection has also cleared the earlier one.
    QCOMPARE(carrier.ReportName(), QString());
}

void tst_ReportCarrier::runReport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withTitle");
    // A name missing from the 31 listed is added at the end, which makes 32.
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("defaultTitle");
    QTest::newRow("a listed report with a title") << "Tracks by Track Title" << true << 31 << "";
    // When no title is passed, the run uses the report's own title, which is not the same as its
    // name.
    QTest::newRow("a listed report, its own title")
        << "Play List Detail w/filenames" << false << 31 << "Play List Detail with File Names";
    QTest::newRow("a report of its own") << "Find All Songs by Artist" << true << 32 << "";
}

void tst_ReportCarrier::runReport()
{
    QFETCH(QString, name);
    QFETCH(bool, withTitle);
    QFETCH(int, listed);
    QFETCH(QString, defaultTitle);
    FakeSeams seams;
    FakeReportEngine engine;
    QWidget owner;
    owner.setGeometry(100, 80, 700, 520);
    owner.show();
    const ReportSource source { QStringLiteral("SELECT * FROM tblTracks WHERE jetlike(Title, ?)"),
        { QStringLiteral("*love*") } };
    const QString title = QStringLiteral("Songs Titles Containing \"love\"");
    // A title left from an earlier use of the carrier that this run must not see.
    frmReportSelection::Instance().txtReportTitle->setText(QStringLiteral("Stale"));
    frmReportSelection::UnloadInstance();

    bool shown = false;
    // These checks run while RunReport waits for the modal preview to close. A failed check leaves
    // just this lambda, and `shown` tells whether it was called at all.
    WhenModal([&](QWidget* modal) {
        auto* preview = qobject_cast<frmPreview*>(modal);
        QVERIFY(preview);
        shown = true;
        QCOMPARE(preview->parentWidget(), &owner);
        QVERIFY(preview->isModal());
        const QPoint offCentre = preview->geometry().center() - owner.geometry().center();
        // Two pixels allow for rounding when a size is odd.
        QVERIFY(offCentre.manhattanLength() <= 2);
        QTRY_VERIFY(!preview->IsBusy());
        QVERIFY(!Hourglass::IsBusy());
        // This is the carrier that RunReport loaded, since the one with the stale title was
        // unloaded before the call.
        const frmReportSelection& carrier = frmReportSelection::Instance();
        QVERIFY(!carrier.isVisible());
        QCOMPARE(carrier.lbReports->count(), listed);
        QCOMPARE(carrier.lbReports->item(listed - 1)->text(),
            listed == 32 ? name : QStringLiteral("Database Statistics by Media Type"));
        QCOMPARE(carrier.ReportName(), name);
        QCOMPARE(carrier.txtReportTitle->text(), withTitle ? title : defaultTitle);
        QCOMPARE(carrier.Source().sql, source.sql);
        QCOMPARE(carrier.Source().values, source.values);
        // Lets RunReport go on to unload both windows and return.
        preview->cmdClose->click();
    });
    RunReport(&owner, name, source, withTitle ? std::optional<QString>(title) : std::nullopt);
    QVERIFY(shown);
    QCOMPARE(engine.prepared.size(), 1);
    QCOMPARE(engine.prepared.at(0).name, name);
    QCOMPARE(engine.prepared.at(0).title, withTitle ? title : defaultTitle);
    QVERIFY(!frmPreview::IsLoaded());
    QVERIFY(!frmReportSelection::IsLoaded());
    QVERIFY(!Hourglass::IsBusy());
    // The next use starts afresh.
    QCOMPARE(frmReportSelection::Instance().lbReports->count(), 31);
}

QTEST_MAIN(tst_ReportCarrier)
#include "tst_ReportCarrier.moc"
