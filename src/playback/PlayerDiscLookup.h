#pragma once

// What the CD player does with the CDDB service for a disc the collection does
// not know: finding its titles and showing them in the player's track list.

#include "base/Error.h"
#include "platform/cddb/CddbTypes.h"
#include "platform/ui/Message.h"

#include <QString>

#include <optional>

class QObject;

namespace alv {

// Looks the disc whose TOC text is `toc` up for its titles: the exact match;
// with no match, an empty disc the user fills in and submits when asked; among
// near matches, the one the user chooses, complete from the service. None when
// it ends without a disc: an empty TOC, a user who is not registered, declines
// or cancels, or a failure (every ending but a decline or a dialog closed
// without submitting is told to the user here). A submission the service
// refuses ends in the error box, never in "Disc was submitted.".
// The pointer is busy when a disc comes back and normal otherwise.
// The lookup serves `player` (ServedWindow): once the player is going, no
// further request is sent and nothing more asked or told (a submission once
// sent is still told), and the lookup ends without a disc. `toc` is its own
// copy: the player's may change while the service answers.
std::optional<ICddbDisc> LookUpPlayerDisc(QString toc, const QObject& player);

// Gives the player's track rows (tblPlayTracks in TrackID order) the disc's
// track titles, as many as both have; the other rows keep their titles.
// The rows change together or not at all.
[[nodiscard]] std::optional<Error> FillPlayTrackTitles(const ICddbDisc& disc);

// "Make sure there is a disc in the drive." titled "No disc", with the
// exclamation icon the player gives it.
Message PlayerNoDiscMessage();
Message DiscAddedMessage();

} // namespace alv
