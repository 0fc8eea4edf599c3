/*
 * Checks the link control: a left press raises GoToURL, whose handler may change or cancel the
 * address, and what remains goes to the desktop if its kind is allowed. The tests click on lblURL,
 * the label inside the control, and read the recorded addresses from FakeSeams. Further tests
 * cover the tool tip, which depends on both a switch and the address, and the label's width, which
 * follows the text.
 */
#include "common/URLLink.h"

#include "platform/ui/Hourglass.h"
#include "support/FakeSeams.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace alv;

class tst_URLLink : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void leftPressOpensTheAddress_data();
    void leftPressOpensTheAddress();
    void otherButtonsDoNothing();
    void handlerMayReplaceOrCancel();
    void toolTipFollowsChoiceAndAddress();
    void longerTextWidensLabelOnly();
};

void tst_URLLink::leftPressOpensTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://gnudb.org/" << true;
    QTest::newRow("http") << "http://example.org/a?b=c" << true;
    QTest::newRow("mailto") << "mailto:someone@example.org" << true;
    // From here on the rows must not reach the desktop: local files, bare paths, scripts and an
    // empty address are all turned down.
    QTest::newRow("local file refused") << "file:///etc/passwd" << false;
    QTest::newRow("bare path refused") << "/usr/bin/xterm" << false;
    QTest::newRow("script refused") << "javascript:alert(1)" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_URLLink::leftPressOpensTheAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    // Created before the click, so that the opened address and any message box are recorded here
    // and can be counted.
    test::FakeSeams seams;
    URLLink link;
    link.SetText(QStringLiteral("the site"));
    link.SetURL(address);
    QSignalSpy raised(&link, &URLLink::GoToURL);

    QTest::mouseClick(link.lblURL, Qt::LeftButton);

    // The signal is raised once even for an address that is then refused, so a handler sees each
    // left click.
    QCOMPARE(raised.size(), 1);
    QCOMPARE(seams.desktop.opened.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(seams.desktop.opened.first(), QUrl(address));
    // Opened or refused, the pointer must be back to normal, and a refusal shows no message box.
    QVERIFY(!Hourglass::IsBusy());
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_URLLink::otherButtonsDoNothing()
{
    test::FakeSeams seams;
    URLLink link;
    link.SetText(QStringLiteral("the site"));
    link.SetURL(QStringLiteral("https://gnudb.org/"));
    QSignalSpy raised(&link, &URLLink::GoToURL);

    // Other buttons do not even raise the signal, so a handler never hears of them.
    QTest::mouseClick(link.lblURL, Qt::RightButton);
    QTest::mouseClick(link.lblURL, Qt::MiddleButton);

    QCOMPARE(raised.size(), 0);
    QVERIFY(seams.desktop.opened.isEmpty());
}

void tst_URLLink::handlerMayReplaceOrCancel()
{
    test::FakeSeams seams;
    URLLink link;
    link.SetText(QStringLiteral("the site"));
    link.SetURL(QStringLiteral("https://gnudb.org/"));
    bool cancelNext = false;
    // The handler writes through references that the control reads after the signal returns. This
    // needs a direct connection, which Qt makes here because both objects live in the same thread.
    connect(&link, &URLLink::GoToURL, this, [&](QString& url, bool& cancel) {
        QVERIFY(!cancel);
        url = QStringLiteral("https://example.org/other");
        cancel = cancelNext;
    });

    QTest::mouseClick(link.lblURL, Qt::LeftButton);
    // The address from the handler is opened in place of the control's own, and for this click
    // only.
    QCOMPARE(seams.desktop.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/other"))});
    QCOMPARE(link.URL(), QStringLiteral("https://gnudb.org/")); // the control keeps its own

    cancelNext = true;
    QTest::mouseClick(link.lblURL, Qt::LeftButton);
    // The count stays at 1: cancel wins although the handler replaced the address again.
    QCOMPARE(seams.desktop.opened.size(), 1);
}

void tst_URLLink::toolTipFollowsChoiceAndAddress()
{
    URLLink link;
    QVERIFY(!link.ShowToolTip());
    // Tool tips are off at first, so setting an address must not show one yet.
    link.SetURL(QStringLiteral("https://a.example/"));
    QCOMPARE(link.lblURL->toolTip(), QString());

    // Switching on picks up the address set earlier; after that, each new address replaces the tip
    // at once.
    link.SetShowToolTip(true);
    QCOMPARE(link.lblURL->toolTip(), QStringLiteral("https://a.example/"));
    link.SetURL(QStringLiteral("https://b.example/"));
    QCOMPARE(link.lblURL->toolTip(), QStringLiteral("https://b.example/"));

    link.SetShowToolTip(false);
    QCOMPARE(link.lblURL->toolTip(), QString());
}

void tst_URLLink::longerTextWidensLabelOnly()
{
    URLLink link;
    // A narrow control of 40 by 20 lets the longer text outgrow it, which shows whether the
    // control's own size is left alone.
    link.resize(40, 20);
    link.SetText(QStringLiteral("short"));
    const int shortWidth = link.lblURL->width();
    link.SetText(QStringLiteral("a much longer text than before"));

    QVERIFY(link.lblURL->width() > shortWidth);
    QCOMPARE(link.lblURL->pos(), QPoint(0, 0));
    // The width is exactly that of the text in the label's own font, with no margin, so the area
    // that takes clicks ends with the text.
    QCOMPARE(link.lblURL->width(), link.lblURL->fontMetrics().horizontalAdvance(link.Text()));
    QCOMPARE(link.size(), QSize(40, 20));
}

QTEST_MAIN(tst_URLLink)
#include "tst_URLLink.moc"
