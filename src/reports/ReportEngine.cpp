#include "reports/ReportEngine.h"

#include "app/Database.h"
#include "reports/ReportDefinition.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRectF>
#include <QSqlQuery>

namespace alv {

namespace {

QString sDefinitionPath;

const QString kTitleField = QStringLiteral("TitleLbl");

bool IsStatisticsReport(const QString& name)
{
    return name == QLatin1String("Database Statistics by Genre")
        || name == QLatin1String("Database Statistics by Media Type");
}

bool IsFullAlbumReport(const QString& name)
{
    return name == QLatin1String("Full Album Data") || name == QLatin1String("Album List (2 columns)")
        || name == QLatin1String("Album List (2 columns) by Slot");
}

// The one value of a count over a whole table.
std::optional<Error> CountText(const QSqlDatabase& db, const QString& sql, QString& text)
{
    QVariant value;
    if (auto error = ReadOneValue(db, sql, value))
        return error;
    text = QString::number(value.toLongLong());
    return std::nullopt;
}

} // namespace

QString ReportDefinitionPath()
{
    if (!sDefinitionPath.isEmpty())
        return sDefinitionPath;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("AlvReports.xml"));
}

void SetReportDefinitionPath(const QString& path)
{
    sDefinitionPath = path;
}

std::optional<Error> PrepareReport(const QSqlDatabase& db, const QString& name, const ReportSource& source,
    const QString& title, const QString& picturesPath, PreparedReport& prepared)
{
    prepared = PreparedReport();
    const QString path = ReportDefinitionPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { ReportError::Definition,
            QStringLiteral("The report definition file \"%1\" cannot be read: %2.")
                .arg(QDir::toNativeSeparators(path), file.errorString()) };
    std::shared_ptr<ReportLayout> layout;
    if (auto error = ReadReportLayout(file.readAll(), name, layout))
        return error;

    Snapshot rows;
    if (auto error = Snapshot::Read(db, source.sql, source.values, ReportColumnNames(*layout), rows))
        return error;
    if (auto error = BindReportLayout(*layout, rows))
        return error;

    QHash<QString, QString> fields;
    auto setField = [&](const QString& field, const QString& text) -> std::optional<Error> {
        if (layout->FieldIndex(field) < 0)
            return Error { ReportError::Prepare,
                QStringLiteral("Report \"%1\" has no field \"%2\".").arg(layout->name, field) };
        fields.insert(field, text);
        return std::nullopt;
    };
    if (auto error = setField(kTitleField, title.isNull() ? QStringLiteral("") : title))
        return error;
    if (IsStatisticsReport(name)) {
        // Counts of the whole collection, whatever narrows the report's own rows.
        QString artists;
        QString tracks;
        if (auto error
            = CountText(db, QStringLiteral("Select Count(ArtistID) as ArtistCount from tblArtists"), artists))
            return error;
        if (auto error = setField(QStringLiteral("LabelArtistCount"), artists))
            return error;
        if (auto error
            = CountText(db, QStringLiteral("Select Count(TrackID) as TrackCount from tblTracks"), tracks))
            return error;
        if (auto error = setField(QStringLiteral("LabelTrackCount"), tracks))
            return error;
    }
    if (IsFullAlbumReport(name))
        if (auto error = setField(QStringLiteral("PicturePath"), picturesPath))
            return error;

    prepared.name = name;
    prepared.layout = std::move(layout);
    prepared.rows = std::move(rows);
    prepared.fields = std::move(fields);
    return std::nullopt;
}

std::optional<Error> LayoutReport(const PreparedReport& report, const PaperSetup& paper, ReportPages& pages)
{
    ReportLayouter layouter(report, paper);
    while (layouter.Step(5000)) { }
    pages = layouter.Pages();
    return layouter.Failure();
}

QSizeF PaperTwips(const PaperSetup& paper)
{
    const QSizeF points
        = QPageLayout(paper.size, paper.orientation, QMarginsF()).fullRect(QPageLayout::Point).size();
    return points * 20.0;
}

} // namespace alv
