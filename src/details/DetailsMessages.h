#pragma once

// The message boxes of the details window's frame.

#include "platform/ui/Message.h"

namespace alv {

// "             Save Changes?" (thirteen blanks), Yes, No and Cancel.
Message SaveChangesQuestion();
Message AlbumTitleRequired();
Message ArtistNameRequired();

} // namespace alv
