#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/CddbSettings.h"
#include "platform/cddb/HttpCddbControl.h"
#include "platform/ui/SystemSeams.h"
#include "support/FakeCddbControl.h"
#include "support/FakeSeams.h"
#include "support/LoopbackCddbServer.h"
#include "support/StandInLauncher.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace alv;
using alv::test::LoopbackCddbServer;

namespace {

const QString kRealToc = QStringLiteral(
    "150 16732 27750 43075 58800 71690 86442 101030 111812 128367 136967 152115 164812 180337 194072 "
    "201690 211652 230517 247425");
const QString kEmail = QStringLiteral("me+cd@example.org");

QStringList RecordLines()
{
    return {QStringLiteral("210 rock fd0ce112 CD database entry follows (until terminating `.')"),
            QStringLiteral("# xmcd"),
            QStringLiteral("# Revision: 3"),
            QStringLiteral("DISCID=fd0ce112"),
            QStringLiteral("DTITLE=The Lantern Choir / Night Songs"),
            QStringLiteral("DGENRE=Chamber Pop"),
            QStringLiteral("TTITLE0=Opening"),
            QStringLiteral("EXTD="),
            QStringLiteral("EXTT0="),
            QStringLiteral(".")};
}

void SetSetting(const QString& key, const QVariant& value)
{
    QSettings settings;
    settings.setValue(QStringLiteral("CDDB/") + key, value);
}

} // namespace

class tst_HttpCddbControl : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void exactMatchQueriesThenReads();
    void lookupAnswers_data();
    void bodyCutOffIsAFailure();
    void lookupAnswers();
    void localTocCheckAsksNothing();
    void genreListHoldsCategoriesAndSeenGenres();
    void submissionIsCheckedByTheServer();
    void submissionRefusedReportsServerWords();
    void registrationNeedsAnEmail();
    void proxySettingsAreUsed();
    void emptyingTheCacheDeletesOnlyItsFiles();
    void musicBrowserAddresses();
    void musicBrowserSaysWhyTheLauncherFailed_data();
    void musicBrowserSaysWhyTheLauncherFailed();
    void keyringMissingKeepsSecretInMemory();
    void programWideControlCanBeReplaced();

private:
    std::unique_ptr<LoopbackCddbServer> mServer;
    std::unique_ptr<MemorySecretStore> mSecrets;
    std::unique_ptr<HttpCddbControl> mControl;
};

void tst_HttpCddbControl::init()
{
    QSettings().remove(QStringLiteral("CDDB"));
    mServer = std::make_unique<LoopbackCddbServer>();
    mSecrets = std::make_unique<MemorySecretStore>();
    mControl = std::make_unique<HttpCddbControl>(*mSecrets);
    SetSetting(QStringLiteral("Server"), mServer->QueryUrl());
    SetSetting(QStringLiteral("Email"), kEmail);
    SetSetting(QStringLiteral("Timeout"), 5);
}

void tst_HttpCddbControl::exactMatchQueriesThenReads()
{
    mServer->Answer({QStringLiteral("200 rock fd0ce112 The Lantern Choir / Night Songs")});
    mServer->Answer(RecordLines());

    const CddbOutcome<int> result = mControl->LookupMediaByToc(kRealToc, 0);
    QVERIFY2(!result.Failed(), qPrintable(result.error ? result.error->description : QString()));
    QCOMPARE(result.value, kCddbExact);

    QCOMPARE(mServer->requests.size(), 2);
    const auto& query = mServer->requests.at(0);
    QCOMPARE(query.method, QByteArray("GET"));
    QCOMPARE(query.path, QByteArray("/~cddb/cddb.cgi"));
    const auto items = query.QueryItems();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0).first, QStringLiteral("cmd"));
    QCOMPARE(items.at(1).first, QStringLiteral("hello"));
    QCOMPARE(items.at(2), (QPair<QString, QString>{QStringLiteral("proto"), QStringLiteral("6")}));
    QCOMPARE(items.at(0).second, CddbQueryCommand(*ParseCddbToc(kRealToc)));
    // The greeting's words are separated by "+"; the "+" inside the address stays part of it.
    const QList<QByteArray> hello = query.query.split('&').at(1).mid(6).split('+');
    QCOMPARE(hello.size(), 4);
    QCOMPARE(QUrl::fromPercentEncoding(hello.at(0)), kEmail);
    QCOMPARE(QUrl::fromPercentEncoding(hello.at(2)), QStringLiteral("Albumvault"));
    QCOMPARE(QUrl::fromPercentEncoding(hello.at(3)), QStringLiteral(ALV_VERSION));
    QCOMPARE(mServer->requests.at(1).Item(QStringLiteral("cmd")), QStringLiteral("cddb read rock fd0ce112"));

    const QList<ICddbDisc> match = mControl->GetMatchResult();
    QCOMPARE(match.size(), 1);
    QCOMPARE(match.at(0).Title, QStringLiteral("Night Songs"));
    QCOMPARE(match.at(0).Revision, QStringLiteral("3"));
    QCOMPARE(match.at(0).Toc, kRealToc); // the exact TOC looked up, not the record's rounded one
}

void tst_HttpCddbControl::lookupAnswers_data()
{
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("candidates");

    QTest::newRow("multiple exact") << QStringList{QStringLiteral("210 Found exact matches"), QStringLiteral("rock fd0ce112 A / B"),
                                                   QStringLiteral("misc fd0ce112 A / B"), QStringLiteral(".")}
                                    << 0 << kCddbFuzzy << 0 << 2;
    QTest::newRow("inexact") << QStringList{QStringLiteral("211 Found inexact matches"), QStringLiteral("jazz 0a0b0c02 A / B"), QStringLiteral(".")}
                             << 0 << kCddbFuzzy << 0 << 1;
    QTest::newRow("no match") << QStringList{QStringLiteral("202 No match found.")} << 0 << kCddbNoMatch << 0 << 0;
    QTest::newRow("syntax error") << QStringList{QStringLiteral("500 Command syntax error")} << 0 << 0 << kCddbErrInvalidToc << 0;
    QTest::newRow("refusal") << QStringList{QStringLiteral("500 Unknown developer email")} << 0 << 0 << kCddbErrServer << 0;
    QTest::newRow("truncated") << QStringList{QStringLiteral("211 Found inexact matches"), QStringLiteral("jazz 0a0b0c02 A / B")}
                               << 0 << 0 << kCddbErrBadReply << 0;
    QTest::newRow("slow") << QStringList{QStringLiteral("202 No match found.")} << 3000 << 0 << kCddbErrNetwork << 0;
}

void tst_HttpCddbControl::bodyCutOffIsAFailure()
{
    // A 200 whose body ends early must not be read as a (shorter) answer.
    LoopbackCddbServer::Response cut;
    cut.body = LoopbackCddbServer::Lines({QStringLiteral("200 rock fd0ce112 Long Artist / Long Title")});
    cut.cutAfter = 20;
    mServer->responses.append(cut);
    const CddbOutcome<int> outcome = mControl->LookupMediaByToc(kRealToc, 0);
    QVERIFY(outcome.Failed());
    QCOMPARE(outcome.error->number, kCddbErrNetwork);
    QVERIFY(mControl->GetMatchResult().isEmpty());
}

void tst_HttpCddbControl::lookupAnswers()
{
    QFETCH(QStringList, answer);
    QFETCH(int, delayMs);
    QFETCH(int, result);
    QFETCH(int, error);
    QFETCH(int, candidates);
    SetSetting(QStringLiteral("Timeout"), 0.5);
    mServer->Answer(answer, delayMs);

    const CddbOutcome<int> outcome = mControl->LookupMediaByToc(kRealToc, 0);
    QCOMPARE(mServer->requests.size(), 1);
    if (error) {
        QVERIFY(outcome.Failed());
        QCOMPARE(outcome.error->number, error);
        QVERIFY(!outcome.error->description.isEmpty());
        if (error == kCddbErrServer)
            QCOMPARE(outcome.error->description, QStringLiteral("Unknown developer email"));
        QVERIFY(mControl->GetMatchResult().isEmpty());
        return;
    }
    QVERIFY(!outcome.Failed());
    QCOMPARE(outcome.value, result);
    QCOMPARE(mControl->GetMatchResult().size(), candidates);
}

void tst_HttpCddbControl::localTocCheckAsksNothing()
{
    const CddbOutcome<int> outcome = mControl->LookupMediaByToc(QStringLiteral("150 900 450"), 0);
    QCOMPARE(outcome.error->number, kCddbErrInvalidToc);
    QVERIFY(mServer->requests.isEmpty());
    QCOMPARE(mControl->CreateDiscFromToc(QString(), {}, {}).error->number, kCddbErrInvalidToc);
}

void tst_HttpCddbControl::genreListHoldsCategoriesAndSeenGenres()
{
    mServer->Answer(RecordLines());
    const CddbOutcome<ICddbDisc> disc = mControl->GetDiscByIds(QStringLiteral("rock fd0ce112"), {}, {}, {}, 0);
    QVERIFY(!disc.Failed());
    const ICddbGenreList list = mControl->GetGenreList(0);
    QCOMPARE(list.Genres.size(), 12);
    QCOMPARE(list.GetGenreById(QStringLiteral("newage")), (ICddbGenre{QStringLiteral("newage"), QStringLiteral("New Age"), QStringLiteral("newage")}));
    const ICddbGenre sub = list.GetGenreById(disc.value.GenreId);
    QCOMPARE(sub.Name, QStringLiteral("Chamber Pop"));
    QCOMPARE(list.GetGenreName(sub.ParentId), QStringLiteral("Rock"));
    // Ids from the collection are checked before they go into a command.
    QCOMPARE(mControl->GetDiscByIds(QStringLiteral("rock ../../x"), {}, {}, {}, 0).error->number, kCddbErrBadDisc);
    QCOMPARE(mServer->requests.size(), 1);
}

void tst_HttpCddbControl::submissionIsCheckedByTheServer()
{
    CddbOutcome<ICddbDisc> created = mControl->CreateDiscFromToc(kRealToc, {}, {});
    QVERIFY(!created.Failed());
    ICddbDisc disc = created.value;
    QCOMPARE(disc.Tracks.size(), 18);
    disc.Artist = QStringLiteral("The Lantern Choir");
    disc.Title = QStringLiteral("Night Songs");
    disc.GenreId = QStringLiteral("folk");
    disc.Revision = QStringLiteral("4");
    disc.MediaId = QStringLiteral("folk fd0ce112"); // a correction of the service's entry
    QString notes;
    for (int i = 0; i < 100; ++i)
        notes += QStringLiteral("Zeile %1 \\ mit Tab\tund Umlaut ä.\r\n").arg(i);
    disc.Notes = notes;
    for (int i = 0; i < 18; ++i)
        disc.Tracks[i].Title = QStringLiteral("Track %1").arg(i + 1);

    mServer->responses.append({200, "200 OK, submission has been sent.\r\n", 0, {}});
    const CddbOutcome<QString> sent = mControl->SubmitDisc(disc, 0);
    QVERIFY2(!sent.Failed(), qPrintable(sent.error ? sent.error->description : QString()));
    QCOMPARE(sent.value, QStringLiteral("OK, submission has been sent."));

    QCOMPARE(mServer->requests.size(), 1);
    const auto& request = mServer->requests.at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/~cddb/submit.cgi"));
    QCOMPARE(request.headers.value("category"), QByteArray("folk"));
    QCOMPARE(request.headers.value("discid"), QByteArray("fd0ce112"));
    QCOMPARE(request.headers.value("user-email"), kEmail.toUtf8());
    QCOMPARE(request.headers.value("submit-mode"), QByteArray("submit"));
    QCOMPARE(request.headers.value("charset"), QByteArray("UTF-8"));

    QString extd;
    const QList<QByteArray> lines = request.body.split('\n');
    for (const QByteArray& line : lines) {
        QVERIFY2(line.size() + 1 <= 256, line.constData()); // with its line end
        if (line.startsWith("EXTD="))
            extd += QString::fromUtf8(line.mid(5));
    }
    QVERIFY(lines.contains("DISCID=fd0ce112"));
    QVERIFY(lines.contains("# Revision: 5"));
    QCOMPARE(UnescapeXmcd(extd), QString(notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void tst_HttpCddbControl::submissionRefusedReportsServerWords()
{
    ICddbDisc disc = mControl->CreateDiscFromToc(kRealToc, {}, {}).value;
    disc.Artist = QStringLiteral("A");
    disc.Title = QStringLiteral("B");
    disc.GenreId = QStringLiteral("rock");
    mServer->responses.append({200, "501 Missing required header information.\r\n", 0, {}});
    const CddbOutcome<QString> sent = mControl->SubmitDisc(disc, 0);
    QVERIFY(sent.Failed());
    QCOMPARE(sent.error->description, QStringLiteral("Missing required header information."));

    mServer->responses.append({404, "not here", 0, {}});
    QCOMPARE(mControl->SubmitDisc(disc, 0).error->number, kCddbErrNetwork);
}

void tst_HttpCddbControl::registrationNeedsAnEmail()
{
    test::FakeCddbDialogs dialogs;
    SetSetting(QStringLiteral("Email"), QString());
    QCOMPARE(mControl->CheckRegistration(0), 0);
    QCOMPARE(mControl->SubmitDisc(ICddbDisc{}, 0).error->number, kCddbErrNotRegistered);

    // Cancelling the registration dialog leaves the user unregistered.
    QCOMPARE(mControl->CheckRegistration(1), 0);
    QCOMPARE(dialogs.userInfoShown.size(), 1);

    dialogs.userInfo = CddbUserInfo{QStringLiteral("new@example.org"), QStringLiteral("Mira"), mServer->QueryUrl()};
    QCOMPARE(mControl->CheckRegistration(1), 1);
    QCOMPARE(mControl->CheckRegistration(0), 1);
    QCOMPARE(mControl->GetUserInfo(), *dialogs.userInfo);

    // A registered user is not asked again.
    QCOMPARE(mControl->CheckRegistration(1), 1);
    QCOMPARE(dialogs.userInfoShown.size(), 2);
}

void tst_HttpCddbControl::proxySettingsAreUsed()
{
    const QString password = QStringLiteral("s3cret-pw");
    SetSetting(QStringLiteral("Server"), QStringLiteral("http://cddb.example.invalid/~cddb/cddb.cgi"));
    ICddbOptions options = mControl->GetOptions();
    options.StartupFlag = 0;
    options.ProxyServer = QStringLiteral("127.0.0.1");
    options.ProxyPort = mServer->Port();
    options.ProxyUserName = QStringLiteral("alice");
    options.ProxyPassword = password;
    mControl->SetOptions(options);

    const QByteArray expected = "Basic " + QByteArray("alice:" + password.toUtf8()).toBase64();
    mServer->handler = [expected](const LoopbackCddbServer::Request& request) {
        if (request.headers.value("proxy-authorization") != expected)
            return LoopbackCddbServer::Response{407, "", 0, {{"Proxy-Authenticate", "Basic realm=\"loopback\""}}};
        return LoopbackCddbServer::Response{200, "202 No match found.\r\n", 0, {}};
    };
    const CddbOutcome<int> outcome = mControl->LookupMediaByToc(kRealToc, 0);
    QVERIFY2(!outcome.Failed(), qPrintable(outcome.error ? outcome.error->description : QString()));
    QCOMPARE(outcome.value, kCddbNoMatch);
    QVERIFY(mServer->requests.constLast().target.startsWith("http://cddb.example.invalid/~cddb/cddb.cgi?cmd="));

    // The password is handed out to nobody and written nowhere in the clear.
    const ICddbOptions read = mControl->GetOptions();
    QCOMPARE(read.ProxyServer, QStringLiteral("127.0.0.1"));
    QCOMPARE(read.ProxyUserName, QStringLiteral("alice"));
    QVERIFY(!read.ProxyPassword);
    QSettings settings;
    settings.sync();
    QFile file(settings.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains(password.toUtf8()));

    // Options without a password keep the stored one.
    options.ProxyPassword.reset();
    mControl->SetOptions(options);
    QCOMPARE(mSecrets->Read(QStringLiteral("cddb-proxy-password")), std::optional<QString>(password));
}

void tst_HttpCddbControl::emptyingTheCacheDeletesOnlyItsFiles()
{
    const QString folder = CddbCacheFolder();
    QVERIFY(folder.contains(CddbClientId()));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("keep.txt"));
    for (const QString& path : {folder + QStringLiteral("/a.tmp"), folder + QStringLiteral("/.hidden"),
                                folder + QStringLiteral("/sub/b.tmp"), target}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QVERIFY(QFile::link(target, folder + QStringLiteral("/link")));

    EmptyCddbCache();

    QVERIFY(!QFile::exists(folder + QStringLiteral("/a.tmp")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/.hidden")));
    QVERIFY(QFile::exists(folder + QStringLiteral("/sub/b.tmp")));
    QVERIFY(QFile::exists(target));
    QVERIFY(QDir(folder).removeRecursively());
    EmptyCddbCache(); // a missing folder is no error
}

void tst_HttpCddbControl::musicBrowserAddresses()
{
    ICddbDisc known;
    known.MediaId = QStringLiteral("rock fd0ce112");
    QCOMPARE(HttpCddbControl::MusicBrowserUrl(known), QUrl(QStringLiteral("https://gnudb.org/cd/rofd0ce112")));
    ICddbDisc typed;
    typed.Artist = QStringLiteral("Mira Holt");
    typed.Title = QStringLiteral("Tide & Moon");
    const QUrl search = HttpCddbControl::MusicBrowserUrl(typed);
    QCOMPARE(search.host(), QStringLiteral("duckduckgo.com"));
    QCOMPARE(QUrlQuery(search).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("Mira Holt Tide & Moon"));
    QCOMPARE(HttpCddbControl::MusicBrowserUrl(std::nullopt), QUrl(QStringLiteral("https://gnudb.org/")));

    test::FakeSeams seams;
    QCOMPARE(mControl->ShowMusicBrowser(known, std::nullopt, 2, {}), std::nullopt);
    QCOMPARE(seams.desktop.opened, QList<QUrl>{QUrl(QStringLiteral("https://gnudb.org/cd/rofd0ce112"))});
    // A desktop that opens no web page says so, naming the address.
    seams.desktop.result = false;
    QCOMPARE(mControl->ShowMusicBrowser(known, std::nullopt, 2, {}),
             std::optional<Error>(Error{kCddbErrNoBrowser, QStringLiteral("The desktop could not open the address "
                                                                          "https://gnudb.org/cd/rofd0ce112 in a web "
                                                                          "browser.")}));
}

void tst_HttpCddbControl::musicBrowserSaysWhyTheLauncherFailed_data()
{
    QTest::addColumn<QByteArray>("launcher");
    QTest::addColumn<QString>("failure"); // what the error adds; "": none comes
    // A desktop without a browser: xdg-open starts, says why it cannot, and ends.
    QTest::newRow("no browser set") << QByteArray("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3")
                                    << "xdg-open: no method available for opening "
                                       "'https://gnudb.org/cd/rofd0ce112'";
    QTest::newRow("opened") << QByteArray("exit 0") << "";
}

void tst_HttpCddbControl::musicBrowserSaysWhyTheLauncherFailed()
{
    QFETCH(QByteArray, launcher);
    QFETCH(QString, failure);
    test::StandInLauncher standIn(launcher);
    QtDesktop desktop;
    SetDesktop(&desktop);
    const auto restore = qScopeGuard([] { SetDesktop(nullptr); });
    ICddbDisc known;
    known.MediaId = QStringLiteral("rock fd0ce112");
    const auto errors = std::make_shared<QList<Error>>();

    // Asked for, the browser is on its way: the launcher says later whether it came.
    QCOMPARE(mControl->ShowMusicBrowser(known, std::nullopt, 2,
                                        [errors](const Error& error) { errors->append(error); }),
             std::nullopt);
    if (failure.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(standIn.Ended(), 10000);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(*errors, QList<Error>{});
    } else {
        const QList<Error> expected{Error{kCddbErrNoBrowser,
                                          QStringLiteral("The desktop could not open the address "
                                                         "https://gnudb.org/cd/rofd0ce112 in a web browser.\n\n")
                                              + failure}};
        QTRY_COMPARE_WITH_TIMEOUT(*errors, expected, 10000);
    }
    QCOMPARE(standIn.Arguments(), QStringList{QStringLiteral("https://gnudb.org/cd/rofd0ce112")});
}

void tst_HttpCddbControl::keyringMissingKeepsSecretInMemory()
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir noBus;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", noBus.path().toUtf8());
    QVERIFY(!KeychainSecretStore::KeyringReachable());
    {
        KeychainSecretStore store;
        QCOMPARE(store.Read(QStringLiteral("k")), std::nullopt);
        store.Write(QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(store.Read(QStringLiteral("k")), std::optional<QString>(QStringLiteral("v")));
        store.Write(QStringLiteral("k"), QString());
        QCOMPARE(store.Read(QStringLiteral("k")), std::nullopt);
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    qputenv("XDG_RUNTIME_DIR", runtime);
}

void tst_HttpCddbControl::programWideControlCanBeReplaced()
{
    ICddbControl* real = &Control();
    {
        test::FakeCddbControl fake;
        QCOMPARE(&Control(), static_cast<ICddbControl*>(&fake));
    }
    QCOMPARE(&Control(), real);
}

QTEST_GUILESS_MAIN(tst_HttpCddbControl)
#include "tst_HttpCddbControl.moc"
