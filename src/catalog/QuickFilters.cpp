#include "catalog/QuickFilters.h"

#include "collection/Database.h"

namespace alv {

namespace {

// Both quick filters read the artists with their tracks joined and each
// artist's albums from tblAlbums alone.
FilterQuery AlbumsFilter(const QString& where, const QVariantList& values)
{
    FilterQuery filter;
    filter.where = where;
    filter.values = values;
    filter.withTracks = true;
    filter.albums = FilterQuery::Albums::Condition;
    return filter;
}

} // namespace

std::optional<Error> LastSessionFilter(const QSqlDatabase& db, std::optional<FilterQuery>& filter)
{
    filter.reset();
    QVariant newest;
    if (auto error = ReadOneValue(
            db, QStringLiteral("SELECT max(LookupSessionID) as MaxLookupSessionID from tblAlbums"), newest))
        return error;
    bool number = false;
    const qint64 session = newest.isNull() ? 0 : newest.toLongLong(&number);
    if (number && session > 0)
        filter = AlbumsFilter(QStringLiteral(" Where tblAlbums.LookupSessionID = ?"), { session });
    return std::nullopt;
}

std::optional<Error> RecentAlbumsFilter(const QSqlDatabase& db, std::optional<FilterQuery>& filter)
{
    filter.reset();
    QVariant newest;
    if (auto error
        = ReadOneValue(db, QStringLiteral("SELECT max(DateAdded) as MaxDateAdded from tblAlbums"), newest))
        return error;
    QDate day;
    QTime time;
    if (!ReadDbDate(newest, day, time))
        return std::nullopt;
    // The same wall-clock time a calendar day before, even where daylight
    // saving skips it locally; the newest value itself closes the range, so
    // that album is always in it.
    filter = AlbumsFilter(QStringLiteral(" Where tblAlbums.DateAdded between ? And ?"),
        { DbDateText(day.addDays(-1), time), newest.toString() });
    return std::nullopt;
}

Message NoAlbumsMeetCriteria()
{
    return { QStringLiteral("No albums match this filter criteria"),
        QStringLiteral("There are NO albums that meet this criteria."), MsgIcon::Exclamation };
}

} // namespace alv
