/*
 * Adds up stored track durations and writes their total as text. AddTrackTimes runs the query and
 * feeds each row to AddDuration, which keeps minutes and seconds as separate sums; only
 * FormatDuration carries seconds into minutes. An error ends the reading at once and leaves the
 * caller's total as it was.
 */
#include "shared/AlbumTime.h"

#include "base/Procedures.h"
#include "collection/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <limits>

namespace alv {

namespace {

double PartValue(const QString& part)
{
    if (!IsNumericText(part))
        return 0.0;
    return TrimBlanks(part).toDouble();
}

std::optional<Error> AddPart(qint64& sum, double part)
{
    const double value = static_cast<double>(sum) + part;
    // The range is checked before rounding, so that only a value near 32 bits is converted, and
    // again after it: 2147483647.5 passes here but rounds to the even 2147483648, one too many.
    if (!std::isfinite(value) || value > std::numeric_limits<qint32>::max() + 0.5
        || value < std::numeric_limits<qint32>::min() - 0.5)
        return Error{6, QStringLiteral("Overflow")};
    sum = RoundHalfEven(value);
    if (sum > std::numeric_limits<qint32>::max() || sum < std::numeric_limits<qint32>::min())
        return Error{6, QStringLiteral("Overflow")};
    return std::nullopt;
}

} // namespace

std::optional<Error> AddDuration(DurationSum& sum, const QVariant& duration)
{
    if (!duration.isValid() || duration.isNull())
        return std::nullopt;
    const QString text = duration.toString();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    if (auto error = AddPart(sum.minutes, PartValue(text.left(colon))))
        return error;
    // The minutes are already added when the seconds overflow, so a sum is not to be used after an
    // error.
    return AddPart(sum.seconds, PartValue(text.mid(colon + 1)));
}

QString FormatDuration(const DurationSum& sum)
{
    // Whole-number division and remainder that keep the dividend's sign.
    const qint64 minutes = sum.seconds / 60 + sum.minutes;
    // With 40 minutes and 1325 seconds, 22 minutes are carried and 5 seconds remain, hence the
    // padding zero.
    const qint64 seconds = sum.seconds % 60;
    return QString::number(minutes) + (seconds >= 10 ? QStringLiteral(":") : QStringLiteral(":0"))
        + QString::number(seconds);
}

QString TrackTimesTotal(const DurationSum& sum)
{
    return sum.minutes <= 0 && sum.seconds <= 0 ? QStringLiteral("0") : FormatDuration(sum);
}

std::optional<Error> AddTrackTimes(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                                   QString& total)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query, sql, values))
        return error;
    const int column = query.record().indexOf(QStringLiteral("Duration"));
    if (column < 0)
        return Error{3265, QStringLiteral("Item not found in this collection.")};
    DurationSum sum;
    while (query.next())
        if (auto error = AddDuration(sum, query.value(column)))
            return error;
    total = TrackTimesTotal(sum);
    return std::nullopt;
}

} // namespace alv
