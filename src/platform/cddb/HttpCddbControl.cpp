/*
 * Carries lookups, record reads and submissions to the CDDB service over HTTP and puts the
 * control's dialogs and web page before the user. Commands go through RunCommand, which builds a
 * GET address, while SubmitDisc builds its own POST; both end in Transact, which waits for the
 * answer and hands back raw bytes for the parsers. LookupMediaByToc leaves its discs in mMatches,
 * so GetMatchResult has to be called after it and before the next lookup or Shutdown. Genre texts
 * from records read and from the disc dialog gather in mSubGenres, from which GetGenreList extends
 * the categories. Failures travel up as the outcome's error.
 */
#include "platform/cddb/HttpCddbControl.h"

#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/CddbSettings.h"
#include "platform/cddb/ICddbDialogs.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/Seams.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QTimer>
#include <QUrlQuery>

namespace alv {

namespace {

const QString kProxyPasswordKey = QStringLiteral("cddb-proxy-password");
constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024; // far above any record; a bound against hostile servers
constexpr quint16 kDefaultProxyPort = 8080;

// Words separated by "+", each percent-encoded, as the query scripts expect.
QByteArray PlusJoined(const QStringList& words)
{
    QByteArrayList parts;
    // Encoding word by word keeps the separator unambiguous: a "+" inside a word becomes "%2B", so
    // only the joining ones stay bare.
    for (const QString& word : words)
        parts.append(QUrl::toPercentEncoding(word));
    return parts.join('+');
}

// Used for both the immediate and the late failure of ShowMusicBrowser, so the two give the same
// number and wording.
Error NoBrowserError(const QString& address, const QString& failure)
{
    return Error { kCddbErrNoBrowser,
        WithLauncherWords(QStringLiteral("The desktop could not open the address ") + address
                + QStringLiteral(" in a web browser."),
            failure) };
}

} // namespace

HttpCddbControl::HttpCddbControl(ISecretStore& secrets)
    : mSecrets(secrets)
{
}

void HttpCddbControl::SetClientInfo(const QString&, const QString&, const QString&, const QString&)
{
    // The open protocol knows no client id or tag.
}

void HttpCddbControl::SetParentWindow(QObject* window, int)
{
    // Held as a QPointer, which turns null when the window is destroyed, so a later dialog gets no
    // parent instead of a dangling one.
    mParentWindow = window;
}

ICddbOptions HttpCddbControl::GetOptions()
{
    // ProxyPassword stays nullopt, so a caller can change one field of the result and pass it back
    // to SetOptions without touching the stored password. The start-up flag comes from this
    // object, not from the settings, and lasts only as long as it does.
    const CddbSettings settings = ReadCddbSettings();
    ICddbOptions options;
    options.StartupFlag = mStartupFlag;
    options.ProxyServer = settings.ProxyServer;
    options.ProxyPort = settings.ProxyPort;
    options.ProxyUserName = settings.ProxyUserName;
    return options;
}

void HttpCddbControl::SetOptions(const ICddbOptions& options)
{
    mStartupFlag = options.StartupFlag;
    WriteCddbProxySettings(options.ProxyServer, options.ProxyPort, options.ProxyUserName);
    // An empty string is not the same as nullopt here: it reaches the store, where writing an
    // empty value removes the secret.
    if (options.ProxyPassword)
        mSecrets.Write(kProxyPasswordKey, *options.ProxyPassword);
}

void HttpCddbControl::Shutdown()
{
    mMatches.clear();
    mParentWindow.clear();
}

int HttpCddbControl::CheckRegistration(int flags)
{
    // The dialog comes up only for flag 1 and only while the stored address is unusable; a user
    // already registered is not asked again.
    if (flags == 1 && !IsUsableEmail(ReadCddbSettings().Email)) {
        CddbUserInfo info = GetUserInfo();
        ShowUserInfoDialog(info, 0);
    }
    // Read afresh rather than taken from the dialog's result, because the user may have cancelled
    // or stored a blank address.
    return IsUsableEmail(ReadCddbSettings().Email) ? 1 : 0;
}

CddbUserInfo HttpCddbControl::GetUserInfo()
{
    const CddbSettings settings = ReadCddbSettings();
    return {settings.Email, settings.Name, settings.Server};
}

int HttpCddbControl::ShowUserInfoDialog(CddbUserInfo& info, int)
{
    if (!ServedWindow::Wanted())
        return 0;
    // The dialog works on a copy, so after a cancel or a rejected address the caller's data is
    // unchanged.
    CddbUserInfo edited = info;
    if (!CddbDialogs().EditUserInfo(edited, mParentWindow))
        return 0;
    // A blank address is accepted and stored, which leaves the user unregistered. Any other
    // address that fails the check ends like a cancel: nothing is stored and 0 is returned.
    if (!IsUsableEmail(edited.Email) && !edited.Email.trimmed().isEmpty())
        return 0;
    // A server text that yields no query address is replaced before storing; the caller sees the
    // replacement through info.
    if (CddbQueryUrl(edited.Server).isEmpty())
        edited.Server = kDefaultCddbServer;
    info = edited;
    WriteCddbUserSettings(info.Email, info.Name, info.Server);
    return 1;
}

CddbOutcome<int> HttpCddbControl::LookupMediaByToc(const QString& tocText, int)
{
    // The caller's text may change while the service answers.
    const QString toc = tocText;
    // Cleared before the first check, so a lookup that fails at any later step leaves no matches
    // of an earlier disc behind.
    mMatches.clear();
    const std::optional<CddbToc> parsed = ParseCddbToc(toc);
    if (!parsed)
        return CddbOutcome<int>::Fail(kCddbErrInvalidToc, QStringLiteral("Invalid TOC"));
    const CddbOutcome<QByteArray> reply = RunCommand(CddbQueryCommand(*parsed));
    if (reply.Failed())
        return CddbOutcome<int>{0, reply.error};
    const CddbOutcome<CddbQueryAnswer> answer = ParseCddbQueryReply(reply.value);
    if (answer.Failed())
        return CddbOutcome<int>{0, answer.error};

    // Each candidate gets the exact text that was looked up, which GetFullDiscInfo later carries
    // over to the full record.
    QList<ICddbDisc> discs = answer.value.Discs;
    for (ICddbDisc& disc : discs)
        disc.Toc = toc;
    // An exact match costs a second request for the whole record, and if that fails the lookup
    // fails too, with mMatches still empty. constFirst() needs a non-empty list, so an exact
    // result must come with at least one disc.
    if (answer.value.Result == kCddbExact) {
        CddbOutcome<ICddbDisc> full = GetFullDiscInfo(discs.constFirst(), 0);
        if (full.Failed())
            return CddbOutcome<int>{0, full.error};
        mMatches = {full.value};
    } else {
        mMatches = discs;
    }
    return CddbOutcome<int>{answer.value.Result, std::nullopt};
}

QList<ICddbDisc> HttpCddbControl::GetMatchResult()
{
    return mMatches;
}

std::optional<ICddbDisc> HttpCddbControl::ShowFuzzyMatchDialog(const QList<ICddbDisc>& candidates)
{
    if (candidates.isEmpty() || !ServedWindow::Wanted())
        return std::nullopt;
    const std::optional<int> chosen = CddbDialogs().ChooseMatch(candidates, mParentWindow);
    // The index comes from the installed dialog and is checked before at(), which must not be
    // given one out of range: with three candidates only 0 to 2 pass.
    if (!chosen || *chosen < 0 || *chosen >= candidates.size())
        return std::nullopt;
    return candidates.at(*chosen);
}

CddbOutcome<ICddbDisc> HttpCddbControl::GetFullDiscInfo(const ICddbDisc& candidate, int)
{
    CddbOutcome<ICddbDisc> full = GetDiscByIds(candidate.MediaId, candidate.MuiId, {}, {}, 0);
    if (!full.Failed() && !candidate.Toc.isEmpty())
        full.value.Toc = candidate.Toc; // the TOC looked up is exact; the record's is rounded to seconds
    return full;
}

CddbOutcome<ICddbDisc> HttpCddbControl::GetDiscByIds(const QString& mediaId, const QString& muiId, const QString&,
                                                     const QString&, int)
{
    // A MediaId of "rock 940a070c" splits into the category "rock" and the disc id "940a070c". If
    // the second word is missing, the id is taken from muiId; the category has no such fallback.
    const QString category = mediaId.section(QLatin1Char(' '), 0, 0).trimmed();
    QString discId = mediaId.section(QLatin1Char(' '), 1, 1).trimmed().toLower();
    if (discId.isEmpty())
        discId = muiId.trimmed().toLower();
    // Both parts are checked before they go into the command text, because RunCommand splits that
    // text at spaces and a stray one would change the command's words.
    if (!IsCddbCategory(category) || !IsCddbDiscId(discId))
        return CddbOutcome<ICddbDisc>::Fail(kCddbErrBadDisc, QStringLiteral("The disc has no CDDB category and disc id"));
    return Read(category, discId);
}

CddbOutcome<ICddbDisc> HttpCddbControl::Read(const QString& category, const QString& discId)
{
    const CddbOutcome<QByteArray> reply =
        RunCommand(QStringLiteral("cddb read %1 %2").arg(category, discId));
    if (reply.Failed())
        return {{}, reply.error};
    CddbOutcome<ICddbDisc> disc = ParseCddbReadReply(reply.value);
    // Only a record that parsed adds its genre, which makes it available to the next GetGenreList
    // call.
    if (!disc.Failed())
        RememberGenre(disc.value);
    return disc;
}

void HttpCddbControl::RememberGenre(const ICddbDisc& disc)
{
    // Takes everything after the first slash: "rock/Art Rock" gives "Art Rock", "rock/a/b" gives
    // "a/b", and a bare "rock" gives nothing and is not kept. The map is keyed by the whole id, so
    // meeting a genre again adds no second entry.
    const QString genre = disc.GenreId.section(QLatin1Char('/'), 1);
    if (!genre.isEmpty() && !CategoryOfGenreId(disc.GenreId).isEmpty())
        mSubGenres.insert(disc.GenreId, genre);
}

CddbOutcome<ICddbDisc> HttpCddbControl::CreateDiscFromToc(const QString& toc, const QString&, const QString&)
{
    // Built from the TOC alone; no request is sent.
    return EmptyDiscForToc(toc);
}

int HttpCddbControl::ShowDiscInfoDialog(ICddbDisc& disc, int mode)
{
    if (!ServedWindow::Wanted())
        return 0;
    const int result = CddbDialogs().ShowDiscInfo(disc, mode, GetGenreList(0), mParentWindow);
    // Done whatever the dialog returned, so a sub-genre the disc now carries is offered the next
    // time the list is built.
    RememberGenre(disc);
    return result;
}

CddbOutcome<QString> HttpCddbControl::SubmitDisc(const ICddbDisc& disc, int)
{
    // Read once and passed on to Transact, so the e-mail check, the headers, the server and the
    // proxy all come from the same settings.
    const CddbSettings settings = ReadCddbSettings();
    if (!IsUsableEmail(settings.Email))
        return CddbOutcome<QString>::Fail(
            kCddbErrNotRegistered,
            QStringLiteral("Submitting a disc needs your e-mail address; enter it with Change CDDB registration info in the Options menu"));
    const CddbOutcome<CddbSubmission> submission =
        BuildCddbSubmission(disc, settings.ClientName, QStringLiteral(ALV_VERSION));
    if (submission.Failed())
        return CddbOutcome<QString>{{}, submission.error};
    const QUrl query = CddbQueryUrl(settings.Server);
    if (query.isEmpty())
        return CddbOutcome<QString>::Fail(kCddbErrNetwork, QStringLiteral("The CDDB server address is not valid"));

    Request request;
    // The submission address is derived from the configured query address, so the user enters only
    // one server.
    request.url = CddbSubmitUrl(query);
    request.headers = {
        {"Category", submission.value.Category.toLatin1()},
        {"Discid", submission.value.DiscId.toLatin1()},
        {"User-Email", settings.Email.toUtf8()},
        {"Submit-Mode", "submit"},
        {"Charset", "UTF-8"},
        {"X-Cddbd-Note", "Sent by " + settings.ClientName.toUtf8().left(64)},
        {"Content-Type", "text/plain; charset=UTF-8"},
    };
    request.body = submission.value.Body;
    // Makes Transact mark the command as owing its outcome once the disc has been sent; lookups
    // and reads leave this false and are dropped when their window goes.
    request.owed = true;
    const CddbOutcome<QByteArray> reply = Transact(request, settings);
    if (reply.Failed())
        return CddbOutcome<QString>{{}, reply.error};
    return ParseCddbSubmitReply(reply.value);
}

ICddbGenreList HttpCddbControl::GetGenreList(int)
{
    ICddbGenreList list;
    list.Genres = CddbCategoryGenres();
    // QMap iterates in key order, so the sub-genres follow the main genres sorted by id. The key
    // "rock/Art Rock" becomes a genre named "Art Rock" whose parent is its category; RememberGenre
    // has let in only ids that have one.
    for (auto it = mSubGenres.constBegin(); it != mSubGenres.constEnd(); ++it)
        list.Genres.append({it.key(), it.value(), CategoryOfGenreId(it.key())});
    return list;
}

QUrl HttpCddbControl::MusicBrowserUrl(const std::optional<ICddbDisc>& disc)
{
    if (disc) {
        const QString category = disc->MediaId.section(QLatin1Char(' '), 0, 0);
        const QString discId = disc->MediaId.section(QLatin1Char(' '), 1, 1);
        // With valid ids the page name is the category's first two letters followed by the disc
        // id: "rock 940a070c" gives "cd/ro940a070c".
        if (IsCddbCategory(category) && IsCddbDiscId(discId))
            return QUrl(kCddbMusicSiteAddress + QStringLiteral("cd/") + category.left(2) + discId);
        // simplified() also trims, so a disc with neither artist nor title gives an empty text and
        // falls through to the site's front page instead of an empty search.
        const QString words = (disc->Artist + QLatin1Char(' ') + disc->Title).simplified();
        if (!words.isEmpty()) {
            QUrl url(QStringLiteral("https://duckduckgo.com/"));
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("q"), words);
            url.setQuery(query);
            return url;
        }
    }
    return QUrl(kCddbMusicSiteAddress);
}

std::optional<Error> HttpCddbControl::ShowMusicBrowser(const std::optional<ICddbDisc>& disc,
                                                      const std::optional<ICddbDisc>&, int,
                                                      const std::function<void(const Error&)>& failedLater)
{
    const QString address = MusicBrowserUrl(disc).toString(QUrl::FullyEncoded);
    DesktopFailed failed;
    // Captures copies, since the launcher may report its failure after this function has returned.
    // Without a failedLater the handler stays empty.
    if (failedLater)
        failed = [address, failedLater](const QString& failure) { failedLater(NoBrowserError(address, failure)); };
    const DesktopOpen open = OpenAddressWithDesktop(address, failed);
    if (open)
        return std::nullopt;
    return NoBrowserError(address, open.failure);
}

CddbOutcome<QByteArray> HttpCddbControl::RunCommand(const QString& command)
{
    const CddbSettings settings = ReadCddbSettings();
    QUrl url = CddbQueryUrl(settings.Server);
    if (url.isEmpty())
        return CddbOutcome<QByteArray>::Fail(kCddbErrNetwork, QStringLiteral("The CDDB server address is not valid"));
    // The greeting's words are told apart by position, so an empty host name is replaced instead
    // of leaving a gap.
    QString host = QSysInfo::machineHostName();
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    const QByteArray query = "cmd=" + PlusJoined(command.split(QLatin1Char(' ')))
                             + "&hello=" + PlusJoined({settings.Email, host, settings.ClientName, QStringLiteral(ALV_VERSION)})
                             + "&proto=6";
    // The query is already percent-encoded and plain ASCII; "cddb read rock 940a070c" starts it as
    // "cmd=cddb+read+rock+940a070c". Strict mode takes it as encoded text, without the repairs of
    // tolerant parsing.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    Request request;
    request.url = url;
    return Transact(request, settings);
}

CddbOutcome<QByteArray> HttpCddbControl::Transact(const Request& request, const CddbSettings& settings)
{
    using Outcome = CddbOutcome<QByteArray>;
    // Asked before anything is set up, so an unwanted command sends nothing, a submission
    // included.
    if (!ServedWindow::Wanted())
        return Outcome { {}, CddbNotWantedError() };

    // A manager for this one exchange: its proxy comes from the settings just passed in, and no
    // connection or proxy state carries over to the next request.
    QNetworkAccessManager network;
    if (settings.ProxyServer.isEmpty()) {
        // Set explicitly so that an empty proxy setting means a direct connection even if the
        // application has a default proxy.
        network.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    } else {
        // A port outside 1 to 65535 falls back to the default: 3128 is used as it is, while 0 and
        // 70000 both become 8080. The range test has to come before the cast, which would wrap
        // 70000 to 4464.
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, settings.ProxyServer,
                            settings.ProxyPort > 0 && settings.ProxyPort <= 65535 ? quint16(settings.ProxyPort)
                                                                                  : kDefaultProxyPort);
        if (!settings.ProxyUserName.isEmpty()) {
            proxy.setUser(settings.ProxyUserName);
            // The secret store is asked only when a user name is set; a missing password is sent
            // as empty.
            proxy.setPassword(mSecrets.Read(kProxyPasswordKey).value_or(QString()));
        }
        network.setProxy(proxy);
    }

    QNetworkRequest netRequest(request.url);
    netRequest.setHeader(QNetworkRequest::UserAgentHeader,
                         QString(settings.ClientName + QLatin1Char('/') + QStringLiteral(ALV_VERSION)));
    // Redirects are followed, but not from https to http.
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& [name, value] : request.headers)
        netRequest.setRawHeader(name, value);

    // Whether the optional is set decides the method, so even an empty body would be posted.
    QNetworkReply* reply = request.body ? network.post(netRequest, *request.body) : network.get(netRequest);
    // Has to come before the wait, during which the window may go.
    if (request.owed)
        ServedWindow::Owe();
    // abort() reports the same cancelled error whoever calls it, so these flags record which limit
    // ended the exchange.
    bool timedOut = false;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The handlers capture locals by reference; that holds because the reply, and with it the
    // connections, is deleted before this function returns.
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    // The size is checked while data arrives, so an oversized answer is stopped early instead of
    // being received to its end.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        if (received > kMaxReplyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Limits the whole exchange, not the pause between two pieces of data; the timer is not
    // restarted on progress.
    timer.start(int(settings.TimeoutSeconds * 1000));
    // If the reply had already finished, its quit() would have come before the loop ran and been
    // lost, and nothing would end the loop.
    if (!reply->isFinished()) {
        const NestedWait wait;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    timer.stop();

    Outcome outcome;
    if (!ServedWindow::Wanted()) {
        // Its window went while the service answered: the answer is not read.
        delete reply;
        return Outcome { {}, CddbNotWantedError() };
    }
    // Zero when no HTTP answer arrived at all, for instance after a refused connection.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The order matters: the two aborts also set the reply's error, so they are tested first. An
    // HTTP error such as 404 sets it too, but its status sends it past the network branch to the
    // one that names the status.
    if (timedOut) {
        outcome = Outcome::Fail(kCddbErrNetwork, QStringLiteral("The CDDB server did not answer within %1 seconds")
                                                     .arg(settings.TimeoutSeconds));
    } else if (tooLarge) {
        outcome = Outcome::Fail(kCddbErrBadReply, QStringLiteral("The CDDB server's answer is too large"));
    } else if (reply->error() != QNetworkReply::NoError && (status == 0 || status == 200)) {
        // Includes a body cut off after a 200 status: never parse a partial answer.
        outcome = Outcome::Fail(kCddbErrNetwork, reply->errorString());
    } else if (status != 200) {
        // The reason may be empty; trimmed() then removes the space left after the number.
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        outcome = Outcome::Fail(kCddbErrNetwork,
                                QStringLiteral("The CDDB server answered HTTP %1 %2").arg(status).arg(reason).trimmed());
    } else {
        outcome.value = reply->readAll();
    }
    // Deleted by hand on both ways out, while the manager that is its parent still exists.
    delete reply;
    return outcome;
}

} // namespace alv
