#pragma once

// The control's own settings, kept in the settings store under "CDDB". The
// proxy password is not among them: it goes to the keyring (ISecretStore).

#include <QString>
#include <QUrl>

namespace alv {

inline constexpr auto kCddbSettingsGroup = "CDDB";
inline const QString kDefaultCddbServer = QStringLiteral("https://gnudb.gnudb.org/~cddb/cddb.cgi");
inline const QString kDefaultCddbClientName = QStringLiteral("Albumvault");
inline constexpr double kDefaultCddbTimeoutSeconds = 30;
// The service's web site, where the music browser opens a disc's page.
inline const QString kCddbMusicSiteAddress = QStringLiteral("https://gnudb.org/");

struct CddbSettings {
    QString Server = kDefaultCddbServer;
    QString ClientName = kDefaultCddbClientName;
    double TimeoutSeconds = kDefaultCddbTimeoutSeconds;
    QString Email;
    QString Name;
    QString ProxyServer;
    qint32 ProxyPort = 0;
    QString ProxyUserName;
};

CddbSettings ReadCddbSettings();
void WriteCddbUserSettings(const QString& email, const QString& name, const QString& server);
void WriteCddbProxySettings(const QString& server, qint32 port, const QString& userName);

// The query address of a server setting: a bare host gets "https://" and the
// usual script path; only http and https are taken. Invalid gives an empty URL.
QUrl CddbQueryUrl(const QString& server);
// The submission script beside the query script.
QUrl CddbSubmitUrl(const QUrl& queryUrl);

// An e-mail address as the greeting needs it: one "@", no blanks or control characters.
bool IsUsableEmail(const QString& email);

} // namespace alv
