#pragma once

// The details window's pages share the form helpers and the artist's line.

#include "details/frmDetails.h"
#include "shared/FormWidgets.h"

namespace alv {

// The artist's name as the artist page shows it, with "The " when its box is ticked.
inline QString ArtistLine(const frmDetails& w)
{
    return (w.cbArtistThe->isChecked() ? QStringLiteral("The ") : QString()) + w.txtFullName->text();
}

} // namespace alv
