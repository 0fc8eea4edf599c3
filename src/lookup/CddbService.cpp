/*
 * Opens the CDDB control's registration dialogs and supplies the texts and input checks for the
 * proxy and CDDB information windows. SystemProxySetting reduces an environment value to
 * "host:port" or a bare host, the form that ProxyHintText then splits at its first colon.
 * CheckPortText judges a typed port, and PortMustBeNumericMessage holds the words for a refused
 * one. Nothing is kept between calls.
 */
#include "lookup/CddbService.h"

#include "base/Procedures.h"
#include "common/ProgramInfo.h"
#include "platform/cddb/ICddbControl.h"

#include <QUrl>

namespace alv {

void ChangeCDDBRegInfo()
{
    ICddbControl& control = Control();
    // With 0 the control only answers whether the user is registered, and any value but 0 means
    // yes. With 1 it runs the registration dialog.
    if (control.CheckRegistration(0) != 0) {
        CddbUserInfo info = control.GetUserInfo();
        control.ShowUserInfoDialog(info, 0);
    } else {
        control.CheckRegistration(1);
    }
}

QString SystemProxySetting()
{
    // The first variable that yields a host wins: https goes before http, and the lower-case name
    // before the upper-case one.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"}) {
        const QString value = qEnvironmentVariable(name).trimmed();
        if (value.isEmpty())
            continue;
        // Only host and port are shown: a user name or password in the value stays hidden.
        const QUrl url(value.contains(QLatin1String("://")) ? value : QStringLiteral("http://") + value);
        // Without the added scheme, QUrl would take "proxy:8080" as a scheme "proxy" with no host.
        // A value that still gives no host is passed over and the next variable is tried.
        if (url.host().isEmpty())
            continue;
        return url.port() > 0 ? url.host() + QLatin1Char(':') + QString::number(url.port()) : url.host();
    }
    return {};
}

QString ProxyHintText(const QString& systemProxy)
{
    if (IsBlank(systemProxy))
        return {};
    // "proxy:8080" splits into host "proxy" and port "8080", while "proxy" alone takes the shorter
    // form.
    const qsizetype colon = systemProxy.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QStringLiteral("Proxy = ") + systemProxy;
    return QStringLiteral(" Proxy Host = ") + systemProxy.left(colon) + QStringLiteral("   Port = ")
           + systemProxy.mid(colon + 1);
}

bool CheckPortText(QString& text)
{
    if (text.trimmed().isEmpty()) {
        text = QStringLiteral("0");
        return true;
    }
    // Text that is not blank stays as typed, whether it passes or not.
    return TextToWhole(text).has_value();
}

Message PortMustBeNumericMessage()
{
    return Message{QString(), QStringLiteral("Port must be numeric."), MsgIcon::None, MsgButtons::OkOnly, 1};
}

QString AboutCddbHeading()
{
    return QStringLiteral("Using the CDDB\u00AE Service");
}

QString AboutCddbBodyText()
{
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    const QChar q = QLatin1Char('"');
    return QStringLiteral("Albumvault uses the CDDB\u00AE Music Recognition Service (sm) to display artist, title, "
                          "track, credit, and other information.  This service is FREE.  The first time you use the "
                          "service, you must register to use it.  ")
           + QStringLiteral("Tarnwick pays fees for you to use CDDB with Albumvault.") + crlf2
           + QStringLiteral("To register with the service, just look up a CD with Albumvault.  The CDDB Registration ")
           + QStringLiteral("Wizard appears automatically.  Follow the screens for a ") + q
           + QStringLiteral("New Registration") + q + QStringLiteral(" to select a ") + q + QStringLiteral("nickname")
           + q + QStringLiteral(" and password.  The remaining information ")
           + QStringLiteral("is optional, but does help provide better service.") + crlf2
           + QStringLiteral("Once you register, you do not have to re-register, unless you want to change your "
                            "registration information or settings.")
           + crlf2 + QStringLiteral("To change your CDDB registration information, select ") + q
           + QStringLiteral("Change CDDB registration info") + q + QStringLiteral(" from the Options menu.") + crlf2
           + QStringLiteral("To see or edit the full CDDB information for a CD, select ") + q
           + QStringLiteral("Get Disc Info") + q + QStringLiteral(" from the Edit menu.");
}

QString AboutCddbLinkIntro()
{
    return QStringLiteral("For more complete instructions on using the CDDB service, go to their web site by");
}

QString AboutCddbAddress()
{
    return MusicDataSiteAddress();
}

} // namespace alv
