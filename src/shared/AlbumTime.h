#pragma once

// Track durations ("m:ss") and their album total. A duration is read from its
// first colon: the minutes before it, the seconds after it, each a number
// with blanks around allowed (anything else counts 0); a Null value or one
// without a colon adds nothing. Seconds are carried into minutes only when the
// total is written.

#include "base/Error.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

namespace alv {

struct DurationSum {
    qint64 minutes = 0;
    qint64 seconds = 0;
};

// Adds one stored duration; each sum is rounded to a whole number (halves to
// even) after the addition. Fails with "Overflow" when a sum leaves the 32-bit range.
std::optional<Error> AddDuration(DurationSum& sum, const QVariant& duration);

// The total as minutes, a colon and two-digit seconds (40 minutes and 1325
// seconds give "62:05").
QString FormatDuration(const DurationSum& sum);

// The total of a set of track rows: FormatDuration, or "0" when neither sum is above zero.
QString TrackTimesTotal(const DurationSum& sum);

// The total of the Duration column of the rows `sql` selects (values bound in
// order), or "0" when neither sum is above zero. Reads only; changes nothing.
std::optional<Error> AddTrackTimes(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                                   QString& total);

} // namespace alv
