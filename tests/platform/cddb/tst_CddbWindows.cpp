#include "common/URLLink.h"
#include "lookup/CddbService.h"
#include "lookup/ProxyInfo.h"
#include "lookup/frmAboutCDDB.h"
#include "platform/cddb/QtCddbDialogs.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace alv;
using alv::test::FakeCddbControl;
using alv::test::FakeSeams;

class tst_CddbWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void systemProxyHidesCredentials();
    void proxyHint_data();
    void proxyHint();
    void proxyWindowLoadsOptionsAndSystemHint();
    void proxyPasswordStoredOnlyWhenEdited_data();
    void proxyPasswordStoredOnlyWhenEdited();
    void proxyPortCheck_data();
    void proxyPortCheck();
    void aboutWindowTextsAndLink();
    void registrationCommand();
    void discInfoDialogSubmitWritesEdits();
    void discInfoDialogKeepsEntryCategory();
    void discInfoDialogViewOnly();
    void fuzzyAndUserDialogs();
};

void tst_CddbWindows::init()
{
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    qunsetenv("https_proxy");
    qunsetenv("HTTPS_PROXY");
}

void tst_CddbWindows::cleanup()
{
    ProxyInfo::UnloadInstance();
    frmAboutCDDB::UnloadInstance();
}

void tst_CddbWindows::systemProxyHidesCredentials()
{
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"})
        qunsetenv(name);
    qputenv("http_proxy", "user:secret@proxy.lan:3128");
    QCOMPARE(SystemProxySetting(), QStringLiteral("proxy.lan:3128"));
    qputenv("http_proxy", "http://user:secret@proxy.lan/");
    QCOMPARE(SystemProxySetting(), QStringLiteral("proxy.lan"));
    qunsetenv("http_proxy");
}

void tst_CddbWindows::proxyHint_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("hint");
    QTest::newRow("host and port") << QStringLiteral("proxy.lan:8080") << QStringLiteral(" Proxy Host = proxy.lan   Port = 8080");
    QTest::newRow("host alone") << QStringLiteral("proxy.lan") << QStringLiteral("Proxy = proxy.lan");
    QTest::newRow("per protocol, first colon") << QStringLiteral("http=a:1;https=b:2")
                                               << QStringLiteral(" Proxy Host = http=a   Port = 1;https=b:2");
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("blank") << QStringLiteral(" ") << QString();
}

void tst_CddbWindows::proxyHint()
{
    QFETCH(QString, system);
    QFETCH(QString, hint);
    QCOMPARE(ProxyHintText(system), hint);
}

void tst_CddbWindows::proxyWindowLoadsOptionsAndSystemHint()
{
    FakeSeams seams;
    FakeCddbControl control;
    control.options = ICddbOptions{0, QStringLiteral("proxy.lan"), 3128, QStringLiteral("alice"), QStringLiteral("pw")};

    ProxyInfo& window = ProxyInfo::Instance();
    QCOMPARE(window.windowTitle(), QStringLiteral("Proxy Settings"));
    QCOMPARE(window.host->text(), QStringLiteral("proxy.lan"));
    QCOMPARE(window.port->text(), QStringLiteral("3128"));
    QCOMPARE(window.username->text(), QStringLiteral("alice"));
    QVERIFY(window.password->text().isEmpty());
    QCOMPARE(window.password->echoMode(), QLineEdit::Password);
    QVERIFY(window.lblHostPort->isHidden());
    ProxyInfo::UnloadInstance();

    qputenv("http_proxy", "http://cache.example:8080/");
    ProxyInfo& hinted = ProxyInfo::Instance();
    QVERIFY(!hinted.lblHostPort->isHidden());
    QVERIFY(!hinted.lblProxyFound->isHidden());
    QCOMPARE(hinted.lblHostPort->text(), QStringLiteral(" Proxy Host = cache.example   Port = 8080"));
}

void tst_CddbWindows::proxyPasswordStoredOnlyWhenEdited_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("emptied"); // the box emptied again after typing
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::newRow("untouched keeps the stored one")
        << QString() << false << std::optional<QString>(QStringLiteral("pw"));
    QTest::newRow("typed") << QStringLiteral("new") << false << std::optional<QString>(QStringLiteral("new"));
    QTest::newRow("typed, then emptied") << QStringLiteral("x") << true << std::optional<QString>(QString());
}

void tst_CddbWindows::proxyPasswordStoredOnlyWhenEdited()
{
    QFETCH(QString, typed);
    QFETCH(bool, emptied);
    QFETCH(std::optional<QString>, stored);
    FakeSeams seams;
    FakeCddbControl control;
    control.options = ICddbOptions{0, QStringLiteral("proxy.lan"), 3128, QStringLiteral("alice"), QStringLiteral("pw")};

    ProxyInfo& window = ProxyInfo::Instance();
    window.show();
    QVERIFY(window.password->text().isEmpty()); // the stored password is never shown
    window.port->setText(QStringLiteral("8080"));
    QTest::keyClicks(window.password, typed);
    if (emptied)
        QTest::keyClick(window.password, Qt::Key_Backspace);
    window.Command1->click();

    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(control.options.ProxyPort, 8080);
    QCOMPARE(control.options.ProxyServer, QStringLiteral("proxy.lan"));
    QCOMPARE(control.options.ProxyPassword, stored);
    QVERIFY(seams.prompter.messages.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ProxyInfo::IsLoaded()); // OK unloads the window
}

void tst_CddbWindows::proxyPortCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
    QTest::newRow("number") << QStringLiteral("80") << true << 80;
    QTest::newRow("emptied") << QString() << true << 0;
    QTest::newRow("blanks") << QStringLiteral("  ") << true << 0;
    QTest::newRow("letters") << QStringLiteral("abc") << false << 3128;
    QTest::newRow("too large") << QStringLiteral("99999999999") << false << 3128;
}

void tst_CddbWindows::proxyPortCheck()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(int, stored);
    FakeSeams seams;
    FakeCddbControl control;
    control.options.ProxyPort = 3128;

    ProxyInfo& window = ProxyInfo::Instance();
    window.show();
    window.port->setText(typed);
    window.Command1->click();
    QCOMPARE(control.options.ProxyPort, stored);
    if (accepted) {
        QVERIFY(seams.prompter.messages.isEmpty());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(seams.prompter.messages,
                 QList<Message>{WithTitle(PortMustBeNumericMessage())});
        QVERIFY(window.isVisible());
    }
}

void tst_CddbWindows::aboutWindowTextsAndLink()
{
    FakeSeams seams;
    frmAboutCDDB& window = frmAboutCDDB::Instance();
    QCOMPARE(window.windowTitle(), QStringLiteral("CDDB"));
    QCOMPARE(window.Label1->text(), QStringLiteral("Using the CDDB\u00AE Service"));
    const QString body = window.Label2->text();
    QCOMPARE(body, AboutCddbBodyText());
    QVERIFY(body.startsWith(QStringLiteral("Albumvault uses the CDDB\u00AE Music Recognition Service (sm) to display artist")));
    QVERIFY(body.contains(QStringLiteral("Tarnwick pays fees for you to use CDDB with Albumvault.\r\n\r\nTo register")));
    QVERIFY(body.endsWith(QStringLiteral("select \"Get Disc Info\" from the Edit menu.")));
    QVERIFY(!body.contains(QStringLiteral("Gracenote")));
    QVERIFY(!window.Label3->text().contains(QStringLiteral("Gracenote")));
    QVERIFY(!body.contains(QStringLiteral("  provide"))); // no gap left where a word was taken out

    QTest::mouseClick(window.URLLink1->lblURL, Qt::LeftButton);
    QCOMPARE(seams.desktop.opened, QList<QUrl>{QUrl(AboutCddbAddress())});
    window.OKButton->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void tst_CddbWindows::registrationCommand()
{
    FakeSeams seams;
    {
        FakeCddbControl control;
        control.registered = true;
        control.userInfo.Email = QStringLiteral("me@example.org");
        ChangeCDDBRegInfo();
        QCOMPARE(control.calls, (QStringList{QStringLiteral("CheckRegistration(0)"), QStringLiteral("GetUserInfo"),
                                             QStringLiteral("ShowUserInfoDialog")}));
    }
    {
        FakeCddbControl control;
        control.registered = false;
        ChangeCDDBRegInfo();
        QCOMPARE(control.calls, (QStringList{QStringLiteral("CheckRegistration(0)"), QStringLiteral("CheckRegistration(1)")}));
    }
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_CddbWindows::discInfoDialogSubmitWritesEdits()
{
    FakeSeams seams;
    ICddbDisc disc;
    disc.Toc = QStringLiteral("150 1050 2000");
    disc.NumTracks = 2;
    disc.Tracks.resize(2);
    CddbDiscInfoDialog dialog(disc, kCddbDialogEdit, ICddbGenreList{}, nullptr);
    QVERIFY(dialog.cmdSubmit->isVisibleTo(&dialog));
    dialog.txtArtist->setText(QStringLiteral("Mira Holt"));
    dialog.txtTitle->setText(QStringLiteral("Sun Moon Tide"));

    dialog.cmdSubmit->click(); // no category yet
    QVERIFY(!dialog.SubmitRequested());
    QCOMPARE(seams.prompter.messages.size(), 1);

    dialog.cmbCategory->setCurrentIndex(dialog.cmbCategory->findData(QStringLiteral("folk")));
    dialog.txtGenre->setText(QStringLiteral("Chamber Pop"));
    dialog.grdTracks->item(1, 0)->setText(QStringLiteral("Tide"));
    dialog.cmdSubmit->click();
    QVERIFY(dialog.SubmitRequested());
    QCOMPARE(dialog.Disc().Artist, QStringLiteral("Mira Holt"));
    QCOMPARE(dialog.Disc().GenreId, QStringLiteral("folk/Chamber Pop"));
    QCOMPARE(dialog.Disc().Tracks.at(1).Title, QStringLiteral("Tide"));
    QCOMPARE(dialog.Disc().Toc, disc.Toc);
}

// A correction goes to the entry it corrects: its category cannot be changed.
void tst_CddbWindows::discInfoDialogKeepsEntryCategory()
{
    FakeSeams seams;
    ICddbDisc disc;
    disc.Toc = QStringLiteral("150 1050");
    disc.Artist = QStringLiteral("Mira Holt");
    disc.Title = QStringLiteral("Sun Moon Tide");
    disc.MediaId = QStringLiteral("rock fd0ce112");
    disc.MuiId = QStringLiteral("fd0ce112");
    disc.Revision = QStringLiteral("3");
    disc.GenreId = QStringLiteral("folk/Chamber Pop");
    disc.Tracks.resize(1);
    CddbDiscInfoDialog dialog(disc, kCddbDialogEdit, ICddbGenreList {}, nullptr);
    QCOMPARE(dialog.cmbCategory->currentData().toString(), QStringLiteral("rock"));
    QVERIFY(!dialog.cmbCategory->isEnabled());
    dialog.cmdSubmit->click();
    QVERIFY(dialog.SubmitRequested());
    QCOMPARE(dialog.Disc().GenreId, QStringLiteral("rock/Chamber Pop"));
}

void tst_CddbWindows::discInfoDialogViewOnly()
{
    ICddbDisc disc;
    disc.Artist = QStringLiteral("<b>A</b>");
    disc.MuiId = QStringLiteral("fd0ce112");
    disc.GenreId = QStringLiteral("rock/Art Rock");
    disc.Tracks.resize(1);
    CddbDiscInfoDialog dialog(disc, kCddbDialogView, ICddbGenreList{}, nullptr);
    QVERIFY(!dialog.cmdSubmit->isVisibleTo(&dialog));
    QVERIFY(dialog.txtArtist->isReadOnly());
    QCOMPARE(dialog.cmbCategory->currentData().toString(), QStringLiteral("rock"));
    QCOMPARE(dialog.txtGenre->text(), QStringLiteral("Art Rock"));
    QCOMPARE(dialog.lblDiscId->textFormat(), Qt::PlainText);
    QCOMPARE(dialog.grdTracks->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void tst_CddbWindows::fuzzyAndUserDialogs()
{
    FakeSeams seams;
    ICddbDisc first;
    first.Artist = QStringLiteral("A");
    first.Title = QStringLiteral("B");
    first.GenreId = QStringLiteral("newage");
    ICddbDisc second = first;
    second.GenreId = QStringLiteral("rock");
    CddbFuzzyMatchDialog chooser({first, second}, nullptr);
    QCOMPARE(chooser.lstMatches->item(0)->text(), QStringLiteral("A / B  (New Age)"));
    chooser.lstMatches->setCurrentRow(1);
    chooser.OKButton->click();
    QCOMPARE(chooser.Choice(), std::optional<int>(1));
    CddbFuzzyMatchDialog cancelled({first}, nullptr);
    cancelled.CancelButton->click();
    QCOMPARE(cancelled.Choice(), std::nullopt);

    CddbUserInfoDialog user(CddbUserInfo{}, nullptr);
    user.txtEmail->setText(QStringLiteral("not an address"));
    user.OKButton->click();
    QCOMPARE(user.result(), int(QDialog::Rejected));
    QCOMPARE(seams.prompter.messages.size(), 1);
    user.txtEmail->setText(QStringLiteral("me@example.org"));
    user.txtName->setText(QStringLiteral("Mira"));
    user.OKButton->click();
    QCOMPARE(user.result(), int(QDialog::Accepted));
    QCOMPARE(user.Info().Email, QStringLiteral("me@example.org"));
    QVERIFY(!user.Info().Server.isEmpty());

    // No window manager adds minimize or maximize boxes to them.
    CddbDiscInfoDialog info(first, kCddbDialogView, ICddbGenreList {}, nullptr);
    for (const QDialog* dialog : std::initializer_list<const QDialog*> { &chooser, &user, &info }) {
        QVERIFY(dialog->windowFlags().testFlag(Qt::CustomizeWindowHint));
        QCOMPARE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint, Qt::WindowFlags());
    }
}

QTEST_MAIN(tst_CddbWindows)
#include "tst_CddbWindows.moc"
