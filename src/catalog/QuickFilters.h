#pragma once

// The Filter menu's two filters that ask nothing: the albums of the last batch
// lookup run, and those added within the day before the newest one.

#include "base/Error.h"
#include "catalog/Filter.h"
#include "platform/ui/Message.h"

#include <QSqlDatabase>

#include <optional>

namespace alv {

// The filter of the highest lookup session; none when no album came from a
// batch lookup run (every session 0 or empty, or no album at all).
std::optional<Error> LastSessionFilter(const QSqlDatabase& db, std::optional<FilterQuery>& filter);

// The filter of the albums added from one calendar day before the newest date
// added up to that date, both ends included; none when no album has a date.
std::optional<Error> RecentAlbumsFilter(const QSqlDatabase& db, std::optional<FilterQuery>& filter);

// Either filter found nothing to show.
Message NoAlbumsMeetCriteria();

} // namespace alv
