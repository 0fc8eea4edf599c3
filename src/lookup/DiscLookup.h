#pragma once

// Looking the disc in the drive up on the CDDB service and saving what is found.

#include "platform/cddb/CddbTypes.h"
#include "platform/ui/Message.h"

#include <QString>

#include <optional>

namespace alv {

class ICddbControl;
struct DiscNodes;

enum class LookupResult { Saved = 0, NoMatch = 9, ChoiceCancelled = 10, InvalidToc = 90, Failed = 99 };

// Looks the disc whose TOC text is `toc` and length `length` up and saves the
// exact match, or the candidate the user chooses among near matches, with
// AddDiscToDB. `batch` is
// the disc's insertion number in a batch (0 or less: none), used only in
// messages. Returns
//  0  a disc was handed to saving (also when the save then failed and said so),
//     or the service gave no known result;
//  9  no match (a message only for a batch number above 0);
//  10 the user cancelled the choice among near matches;
//  90 the service found the TOC invalid;
//  99 `toc` is empty, or any other failure (shown with general advice).
// A saved disc is filed in `slot`. `cddbDisc` holds the disc while it is
// saved and is empty afterwards; `added` names the tree nodes of what was
// saved (none when nothing was).
// `failure`, when given, tells a service that could not be reached from other
// failures (90 and 99); None for the other results.
// `toc` and `length` are the lookup's own copies: the caller's may change while
// the service answers.
[[nodiscard]] int GetDiscInfoCDDB(QString toc, QString length, qint32 batch,
    const BatchSlot& slot, std::optional<ICddbDisc>& cddbDisc, DiscNodes& added,
    LookupFailure* failure = nullptr);

// The disc to keep of a candidate chosen among near matches: the full disc from
// the service when the candidate has a MediaId or a MuiId, else the candidate.
CddbOutcome<ICddbDisc> FullDiscOf(ICddbControl& control, const ICddbDisc& candidate);

// Asks whether the user is registered with the service, runs the registration
// dialog when not, and asks again: true when registered now.
bool CheckCddbRegistration();

// "st", "nd", "rd" or "th" for an insertion number: 1st, 12th, 23rd, 111th.
QString OrdinalSuffix(qint64 number);

Message NoDiscMessage();
Message NoMatchForBatchMessage(qint32 batch);
Message FuzzyMatchCancelledMessage();
Message InvalidTocMessage(qint32 batch);
// A failure while talking to the service, with the general advice.
Message LookupErrorMessage(const QString& description);

} // namespace alv
