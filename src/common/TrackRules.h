#pragma once

// The editing rules of an album's track rows, free of any window so the
// details window's Tracks page and the album entry window's track band share
// them: the duration as typed, the track number and beats per minute as the
// boxes read them, the last-update line, the stored total after a deletion,
// and the message boxes of these rules.

#include "platform/ui/Message.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace alv {

// A typed duration in the stored "m:ss" shape: the minutes (0 when not a
// number) and the seconds, padded to two digits when one is typed, each
// without blanks. Empty for an empty text and for a text without a colon or
// whose seconds are empty or not a number ("12", "3:", "1:2:3"); 3:75 and
// 03:05 stay as they are.
QString NormalisedDuration(const QString& text);

// Whether a character typed into a duration may reach it: the digits, ":" and Backspace.
bool DurationCharAllowed(QChar typed);

// The whole number a track number box reads under the regional settings
// ("07" is 7, 2.5 is 2: halves go to the even number); none for a text that
// is not a number or a value beyond the 32-bit range.
std::optional<qint32> TrackNumberOf(const QString& text);

// The track number a track node's text starts with: the text before its
// first colon, leading blanks removed.
std::optional<qint32> TrackNumberOfNodeText(const QString& nodeText);

// "This track was last updated manually on " and the stored date; empty when
// the stored value does not read as a date.
QString TrackUpdatedLine(const QVariant& lastUpdate);

// What a deletion stores as the album's total: the remaining tracks' total
// when it is not "0"; empty when no track remains; none (the total is kept)
// when tracks remain without a usable duration.
std::optional<QString> TotalAfterDelete(const QString& remainingTotal, int remainingTracks);

// Messages.
Message InvalidTrackNumber();
Message DuplicateTrackNumber(const QString& typed);
Message InvalidBpm();
Message BpmTooLarge();
Message NoTracksToDelete();
// Yes and No, No the default.
Message ConfirmTrackDelete(const QString& track);

} // namespace alv
