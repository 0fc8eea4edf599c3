/*
 * Drives the help, about, splash and wait windows through their texts and the ways they close.
 * Each class is reached through Instance(), and IsLoaded() tells whether that instance exists, so
 * the tests mainly check that closing a window also unloads it. Modal windows hold up the caller,
 * so a WhenModal handler is set up beforehand and acts while the window is shown; splash and wait
 * windows return at once and are driven directly. ProcessDeletes follows an unload before the next
 * window is relied upon.
 */
#include "common/ProgramInfo.h"
#include "common/URLLink.h"
#include "common/frmAbout.h"
#include "common/frmHelp.h"
#include "common/frmSplash.h"
#include "common/frmWait.h"
#include "platform/ui/Hourglass.h"
#include "support/FakeSeams.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace alv;
using namespace alv::test;

class tst_SmallWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void cleanup();

    void helpShowsAmpersandAsItself();
    void helpStartsAgainFromDesignAfterOk();
    void helpShownModallyOverOwnerUnloads();
    void aboutShowsTitleAndVersion();
    void aboutClosesOnEscAndEnter_data();
    void aboutClosesOnEscAndEnter();
    void splashClosesOnKeyOrClick_data();
    void splashClosesOnKeyOrClick();
    void splashUnloadWhenAlreadyClosedDoesNothing();
    void waitShowsItsText();
};

// The instances outlive a single test, so they are unloaded here even after a failed check.
// Otherwise the next test would meet a window with changed texts.
void tst_SmallWindows::cleanup()
{
    frmHelp::UnloadInstance();
    frmAbout::UnloadInstance();
    frmSplash::UnloadInstance();
    frmWait::UnloadInstance();
    ProcessDeletes();
}

void tst_SmallWindows::helpShowsAmpersandAsItself()
{
    // Set inside the handler and checked after the call. If the handler never ran, its checks
    // would be skipped and the test would pass without having looked at a window.
    bool shown = false;
    WhenModal([&](QWidget* help) {
        const auto* body = help->findChild<QLabel*>(QStringLiteral("lblBody1"));
        QVERIFY(body);
        shown = true;
        // Plain text without a buddy: the ampersand is drawn and marks no access key.
        QCOMPARE(body->textFormat(), Qt::PlainText);
        QVERIFY(!body->buddy());
        QCOMPARE(body->text(), QStringLiteral("Rock & Roll, R&B"));
    });
    frmHelp::ShowText(nullptr, QStringLiteral("Heading"), QStringLiteral("Rock & Roll, R&B"));
    QVERIFY(shown);
}

void tst_SmallWindows::helpStartsAgainFromDesignAfterOk()
{
    // Makes the pointer busy first; otherwise the check after loading would hold even if loading
    // did nothing to it.
    Hourglass::SetBusy();
    frmHelp& first = frmHelp::Instance();
    QVERIFY(!Hourglass::IsBusy()); // loading restores the normal pointer
    QCOMPARE(first.windowTitle(), QStringLiteral("Help"));
    QCOMPARE(first.OKButton->toolTip(), QStringLiteral("Closes this window."));
    QCOMPARE(ShownHelp(&first).bodySize, 9.75);
    // Has to be in place before ShowText, because it runs during that call and ends it by clicking
    // OK.
    WhenModal([&first](QWidget*) { first.OKButton->click(); });
    frmHelp::ShowText(nullptr, QStringLiteral("Using the grid"), QStringLiteral("Body"), HelpBody::Small);
    ProcessDeletes();
    // The clicked window is gone from here on, so the reference first must not be used again.
    QVERIFY(!frmHelp::IsLoaded());

    // Instance() now builds a new window. It shows the label names as its design texts and size
    // 9.75 again, with nothing left of the heading, body and small size given above.
    const HelpPage second = ShownHelp(&frmHelp::Instance());
    QCOMPARE(second.heading, QStringLiteral("lblHeading1"));
    QCOMPARE(second.body, QStringLiteral("lblBody1"));
    QCOMPARE(second.bodySize, 9.75);
}

void tst_SmallWindows::helpShownModallyOverOwnerUnloads()
{
    QWidget owner;
    owner.show();
    // The parent is noted while the window is up, since ShowModal returns only after the window
    // has been unloaded.
    QWidget* seenParent = nullptr;
    WhenModal([&](QWidget* modal) {
        seenParent = modal->parentWidget();
        qobject_cast<frmHelp*>(modal)->OKButton->click();
    });
    frmHelp::Instance().ShowModal(&owner);
    QCOMPARE(seenParent, &owner);
    QVERIFY(!frmHelp::IsLoaded());
}

void tst_SmallWindows::aboutShowsTitleAndVersion()
{
    frmAbout& about = frmAbout::Instance();
    QCOMPARE(about.windowTitle(), QStringLiteral("About Albumvault"));
    QCOMPARE(about.lblTitle->text(), QStringLiteral("Albumvault"));
    QCOMPARE(about.lblVersion->text(), ProgramVersionText());
    // The three blanks after the period belong to the wording and must be kept.
    QVERIFY(about.lblDescription->text().contains(
        QStringLiteral("removing each CD into your computer.   It gathers")));
    // The tool tip equals the address only while ShowToolTip is on, so both are checked. The
    // address must also pass the test for what may be opened.
    for (const URLLink* link : {about.URLLink1, about.URLLink2}) {
        QVERIFY(link->ShowToolTip());
        QVERIFY(IsOpenableAddress(QUrl(link->URL())));
        QCOMPARE(link->lblURL->toolTip(), link->URL());
    }
}

void tst_SmallWindows::aboutClosesOnEscAndEnter_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    // Key_Return is the main Enter key; the one on the number pad has a code of its own,
    // Key_Enter.
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void tst_SmallWindows::aboutClosesOnEscAndEnter()
{
    QFETCH(int, key);
    QWidget owner;
    owner.show();
    // The key goes to the window itself and not to a button, so the window must answer it wherever
    // the focus is.
    WhenModal([key](QWidget* modal) { QTest::keyClick(modal, Qt::Key(key)); });
    frmAbout::Instance().ShowModal(&owner);
    QVERIFY(!frmAbout::IsLoaded());
}

void tst_SmallWindows::splashClosesOnKeyOrClick_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("key") << true;
    QTest::newRow("click") << false;
}

void tst_SmallWindows::splashClosesOnKeyOrClick()
{
    QFETCH(bool, byKey);
    frmSplash& splash = frmSplash::Instance();
    // Returns with the window still open, so the test can send its key or click without a
    // WhenModal handler.
    splash.ShowAndRepaint();
    QCOMPARE(splash.lblVersion->text(), ProgramVersionText());
    QCOMPARE(splash.lblProductName->text(), QStringLiteral("Albumvault"));
    QCOMPARE(splash.lblLoading->text(), QStringLiteral("Reading database...  Please wait..."));

    if (byKey)
        QTest::keyClick(&splash, Qt::Key_A);
    else
        QTest::mouseClick(splash.lblLoading, Qt::LeftButton); // passes on to the frame

    QVERIFY(!frmSplash::IsLoaded());
    // The object is still read after it was unloaded, so closing may not destroy it at once; it
    // has to last until ProcessDeletes.
    QVERIFY(!splash.isVisible());
    ProcessDeletes();
}

void tst_SmallWindows::splashUnloadWhenAlreadyClosedDoesNothing()
{
    // Unloading has to be harmless when no window was ever created, and must not create one.
    frmSplash::UnloadInstance(); // never loaded
    frmSplash& splash = frmSplash::Instance();
    splash.ShowAndRepaint();
    QTest::keyClick(&splash, Qt::Key_Space);
    frmSplash::UnloadInstance(); // start-up's unload after the user's close
    ProcessDeletes();
    QVERIFY(!frmSplash::IsLoaded());
}

void tst_SmallWindows::waitShowsItsText()
{
    frmWait& wait = frmWait::Instance();
    wait.ShowAndRepaint();
    QVERIFY(wait.isVisible());
    // Without a frame there is no close button, so the window is taken down here by
    // UnloadInstance.
    QVERIFY(wait.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(wait.lblWait->text(), QStringLiteral("Please wait..."));
    QVERIFY(wait.lblWait->font().bold());
    QCOMPARE(wait.lblWait->font().pointSizeF(), 12.0);
    frmWait::UnloadInstance();
    QVERIFY(!frmWait::IsLoaded());
}

QTEST_MAIN(tst_SmallWindows)
#include "tst_SmallWindows.moc"
