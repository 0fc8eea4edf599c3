/*
 * Keeps the settings in QSettings and turns the server text into the addresses that requests need.
 * The reader and both writers open the same group on their own, so their key strings must agree.
 * Reading puts defaults in place of unusable values, but a server text is stored unchecked and
 * judged only when CddbQueryUrl parses it. CddbSubmitUrl derives its address from such a query
 * URL.
 */
#include "platform/cddb/CddbSettings.h"

#include <QRegularExpression>
#include <QSettings>

namespace alv {

CddbSettings ReadCddbSettings()
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kCddbSettingsGroup));
    CddbSettings s;
    const QString server = settings.value(QStringLiteral("Server")).toString().trimmed();
    // A blank entry leaves the struct's default, so storing an empty server brings the default
    // server back.
    if (!server.isEmpty())
        s.Server = server;
    const QString client = settings.value(QStringLiteral("ClientName")).toString().trimmed();
    if (!client.isEmpty())
        s.ClientName = client;
    bool ok = false;
    const double timeout = settings.value(QStringLiteral("Timeout")).toDouble(&ok);
    // Missing or non-numeric text clears ok; 0, negatives and 601 keep the default too, while 600
    // is taken.
    if (ok && timeout > 0 && timeout <= 600)
        s.TimeoutSeconds = timeout;
    s.Email = settings.value(QStringLiteral("Email")).toString().trimmed();
    s.Name = settings.value(QStringLiteral("Name")).toString();
    s.ProxyServer = settings.value(QStringLiteral("ProxyServer")).toString().trimmed();
    s.ProxyPort = settings.value(QStringLiteral("ProxyPort")).toInt();
    s.ProxyUserName = settings.value(QStringLiteral("ProxyUserName")).toString();
    return s;
}

void WriteCddbUserSettings(const QString& email, const QString& name, const QString& server)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kCddbSettingsGroup));
    settings.setValue(QStringLiteral("Email"), email.trimmed());
    settings.setValue(QStringLiteral("Name"), name);
    settings.setValue(QStringLiteral("Server"), server.trimmed());
}

void WriteCddbProxySettings(const QString& server, qint32 port, const QString& userName)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kCddbSettingsGroup));
    settings.setValue(QStringLiteral("ProxyServer"), server.trimmed());
    settings.setValue(QStringLiteral("ProxyPort"), port);
    settings.setValue(QStringLiteral("ProxyUserName"), userName);
}

QUrl CddbQueryUrl(const QString& server)
{
    QString text = server.trimmed();
    if (text.isEmpty())
        text = kDefaultCddbServer;
    // Has to precede parsing: "host:8080" alone would be read as scheme "host".
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("https://"));
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    if (url.path().isEmpty() || url.path() == QLatin1String("/"))
        url.setPath(QStringLiteral("/~cddb/cddb.cgi"));
    // A null string removes the query together with its "?", where an empty one would leave it.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl CddbSubmitUrl(const QUrl& queryUrl)
{
    QUrl url = queryUrl;
    QString path = url.path();
    // "/~cddb/cddb.cgi" has its last slash at 6, so left(7) keeps "/~cddb/" and the result is
    // "/~cddb/submit.cgi".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    path = path.left(slash + 1) + QStringLiteral("submit.cgi");
    url.setPath(path);
    return url;
}

bool IsUsableEmail(const QString& email)
{
    // Both sides need at least one character but no dot, so "a@b" passes.
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@\\x00-\\x1f]+@[^\\s@\\x00-\\x1f]+$"));
    return pattern.match(email.trimmed()).hasMatch();
}

} // namespace alv
