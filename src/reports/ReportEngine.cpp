#include "reports/ReportEngine.h"

#include "app/Database.h"
#include "base/Allocator.h"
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

// The ORDER BY that gives the rows in the order of the layout's first sort
// key, when it is a column of the source (an empty text otherwise). That is
// the order an index can give as the rows are read; the layouter sorts each
// run of rows alike in it by the other keys, and checks every row, since
// texts compare by the column's own collation here.
QString OrderByOf(const ReportLayout& layout)
{
    if (layout.sorts.empty())
        return QString();
    const ReportSort& sort = layout.sorts.front();
    if (sort.by.kind != ReportExpr::Kind::Name || layout.FieldIndex(sort.by.text) >= 0)
        return QString();
    QString name = sort.by.text;
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"') + (sort.descending ? QLatin1String(" DESC") : QLatin1String(""));
}

// Runs a report's statement for reading. An index on its first sort keys
// lets SQLite hand out the rows as it sorts them a block at a time; an
// automatic index would first read every track to build itself.
std::optional<Error> OpenRows(SnapshotReader& reader, const QSqlDatabase& db, const ReportSource& source,
    const QStringList& keep, Snapshot& rows)
{
    QVariant automaticIndex;
    const bool switchOff = !ReadOneValue(db, QStringLiteral("PRAGMA automatic_index"), automaticIndex)
        && automaticIndex.toInt() != 0;
    if (switchOff)
        (void)Exec(db, QStringLiteral("PRAGMA automatic_index = 0"));
    std::optional<Error> error = reader.Open(db, source.sql, source.values, keep, rows);
    if (switchOff)
        (void)Exec(db, QStringLiteral("PRAGMA automatic_index = 1"));
    return error;
}

// The columns in `keep` of the source's rows, all of them when it is empty.
// Backquoted, a name the source lacks fails the statement: a double-quoted
// one would be read as a text instead.
QString SelectedColumns(const QStringList& keep)
{
    if (keep.isEmpty())
        return QStringLiteral("*");
    QStringList columns;
    for (QString name : keep) {
        name.replace(QLatin1Char('`'), QLatin1String("``"));
        columns.append(QLatin1Char('`') + name + QLatin1Char('`'));
    }
    return columns.join(QLatin1String(", "));
}

} // namespace

std::optional<Error> ReportRowStream::Start(const QSqlDatabase& db, const ReportSource& source,
    const QString& orderBy, const QStringList& keep, Snapshot& rows)
{
    mDb = db;
    mKeep = keep;
    mSource = source;
    // Only the columns the layout reads: the driver would turn every other
    // one of every row into a value as well. When a name is not in the source,
    // the source runs as it is and binding the layout says which.
    const QString head = QStringLiteral("SELECT ") + SelectedColumns(keep) + QStringLiteral(" FROM (")
        + source.sql + QLatin1Char(')');
    QList<ReportSource> tries;
    if (!orderBy.isEmpty())
        tries.append({ head + QStringLiteral(" ORDER BY ") + orderBy, source.values });
    tries.append({ head, source.values });
    for (int i = 0; i < tries.size() && !mStarted.IsOpen(); ++i)
        if (!OpenRows(mStarted, db, tries.at(i), keep, rows)) {
            mSource = tries.at(i);
            mOrdered = !orderBy.isEmpty() && i == 0;
        }
    if (!mStarted.IsOpen())
        if (auto error = OpenRows(mStarted, db, mSource, keep, rows))
            return error;
    mColumns = rows;
    return std::nullopt;
}

std::optional<Error> ReportRowStream::Open(SnapshotReader& reader, Snapshot& rows)
{
    if (mStarted.IsOpen()) {
        reader = std::move(mStarted);
        mStarted = SnapshotReader();
        rows = mColumns;
        return std::nullopt;
    }
    return OpenRows(reader, mDb, mSource, mKeep, rows);
}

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
    auto stream = std::make_shared<ReportRowStream>();
    if (auto error = stream->Start(db, source, OrderByOf(*layout), ReportColumnNames(*layout), rows))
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
    prepared.stream = std::move(stream);
    prepared.fields = std::move(fields);
    return std::nullopt;
}

std::optional<Error> LayoutReport(
    const PreparedReport& report, const PaperSetup& paper, ReportPages& pages, ReportPagesFor use)
{
    ReportLayouter layouter(report, paper, use);
    while (layouter.Step(5000)) { }
    pages = layouter.Pages();
    return layouter.Failure();
}

void ReleaseReportMemory(const QSqlDatabase& db)
{
    // A report reads most of the collection: its pages would stay in the
    // connection's cache, up to its whole size.
    (void)Exec(db, QStringLiteral("PRAGMA shrink_memory"));
    TrimAllocator();
}

QSizeF PaperTwips(const PaperSetup& paper)
{
    const QSizeF points
        = QPageLayout(paper.size, paper.orientation, QMarginsF()).fullRect(QPageLayout::Point).size();
    return points * 20.0;
}

} // namespace alv
