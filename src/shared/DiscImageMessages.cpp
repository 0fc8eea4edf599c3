/*
 * Wraps an image error's own description in a titled exclamation box.
 */
#include "shared/DiscImageMessages.h"

namespace alv {

Message ImageUnreadableMessage(const Error& problem)
{
    return Message { QStringLiteral("Disc image cannot be read"), problem.description, MsgIcon::Exclamation };
}

} // namespace alv
