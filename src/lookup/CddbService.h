#pragma once

// The service commands of the Options and Help menus that need no window of
// their own: registration, and the texts and checks of the proxy and CDDB
// information windows.

#include "platform/ui/Message.h"

#include <QString>

namespace alv {

// Options > Change CDDB registration info: a registered user edits the data
// the service knows; anyone else gets the registration dialog.
void ChangeCDDBRegInfo();

// The proxy the system names (the https_proxy or http_proxy environment
// setting) as "host:port" or a host alone; empty when none is set.
QString SystemProxySetting();

// The hint line of the proxy window for a system setting; empty: no hint.
QString ProxyHintText(const QString& systemProxy);

// The port box's check: a numeric text passes; a blank one becomes "0".
bool CheckPortText(QString& text);
Message PortMustBeNumericMessage();

// The texts of the CDDB information window.
QString AboutCddbHeading();
QString AboutCddbBodyText();
QString AboutCddbLinkIntro();
QString AboutCddbAddress();

} // namespace alv
