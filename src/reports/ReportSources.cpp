#include "reports/ReportSources.h"

namespace alv {

QList<SqlCondition> AlbumFilterConditions(const AlbumFilterChoice&, const QString&)
{
    return {};
}

ReportSource WhereOf(const QList<SqlCondition>&)
{
    return {};
}

ReportSource AlbumPickerSource(const QList<SqlCondition>&)
{
    return {};
}

std::optional<SqlCondition> AlbumChoiceCondition(AlbumChoice, const QList<qint64>&)
{
    return std::nullopt;
}

ReportSource AlbumCheckSource(const QList<SqlCondition>&)
{
    return {};
}

std::optional<ReportSource> ReportRecordSource(const QString&, const QList<SqlCondition>&)
{
    return std::nullopt;
}

ReportSource AutoAddedAlbumsSource()
{
    return {};
}

ReportSource PlayListDetailSource(const std::optional<QString>&)
{
    return {};
}

} // namespace alv
