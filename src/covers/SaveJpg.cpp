#include "covers/SaveJpg.h"

#include "covers/DibSection.h"

namespace alv {

JpegEncoder SetJpegEncoder(JpegEncoder encoder)
{
    (void)encoder;
    return {};
}

Message SaveJpgFailedMessage(const QString& errorText)
{
    return Message { {}, QStringLiteral("Failed to save to JPG ") + errorText, MsgIcon::Exclamation };
}

bool SaveJPG(const cDIBSection&, const QString&, int, Message*)
{
    return false;
}

} // namespace alv
