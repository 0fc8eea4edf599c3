#include "reports/ReportEngine.h"

#include "base/Allocator.h"
#include "collection/Database.h"
#include "collection/SqliteStatement.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportPage.h"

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

// The layout's first sort key when it is a column of the source (an empty
// name otherwise): the rows are asked for in its order, which an index can
// give as they are read. The layouter sorts each run of rows alike in it by
// the other keys, and checks every row.
struct StreamOrder {
    QString column;
    bool descending = false;
};

StreamOrder StreamOrderOf(const ReportLayout& layout)
{
    if (layout.sorts.empty())
        return {};
    const ReportSort& sort = layout.sorts.front();
    if (sort.by.kind != ReportExpr::Kind::Name || layout.FieldIndex(sort.by.text) >= 0)
        return {};
    return { sort.by.text, sort.descending };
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

// A column's name for SQL. Backquoted, a name the source lacks fails the
// statement: a double-quoted one would be read as a text instead.
QString SqlName(QString name)
{
    name.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + name + QLatin1Char('`');
}

// The columns in `keep` of the source's rows, all of them when it is empty.
QString SelectedColumns(const QStringList& keep)
{
    if (keep.isEmpty())
        return QStringLiteral("*");
    QStringList columns;
    for (const QString& name : keep)
        columns.append(SqlName(name));
    return columns.join(QLatin1String(", "));
}

// The names of the source's columns, from its statement prepared but not run.
std::optional<Error> SourceColumns(const QSqlDatabase& db, const ReportSource& source, QStringList& columns)
{
    SqliteStatement statement(db);
    if (auto error = statement.Prepare(QStringLiteral("SELECT * FROM (") + source.sql + QLatin1Char(')')))
        return error;
    columns = statement.ColumnNames();
    return std::nullopt;
}

std::optional<Error> ReadAll(
    const QSqlDatabase& db, const ReportSource& source, const QStringList& keep, Snapshot& rows)
{
    SnapshotReader reader;
    if (auto error = OpenRows(reader, db, source, keep, rows))
        return error;
    for (bool read = true; read;)
        if (auto error = reader.ReadRow(rows, read))
            return error;
    return std::nullopt;
}

} // namespace

std::optional<Error> ReportRowReader::ReadAhead()
{
    bool read = false;
    mAhead.DropBefore(mAhead.RowCount());
    if (auto error = mMain.ReadRow(mAhead, read))
        return error;
    mAheadHeld = read;
    return std::nullopt;
}

std::optional<Error> ReportRowReader::ReadRow(Snapshot& rows, bool& read)
{
    read = false;
    if (mNextAside >= mAsideOrder.size() && !mAheadHeld)
        return mMain.ReadRow(rows, read);
    if (!mAheadHeld && mMain.IsOpen())
        if (auto error = ReadAhead())
            return error;
    bool aside = mNextAside < mAsideOrder.size();
    if (aside && mAheadHeld) {
        // A key found to go before the next row set aside goes before every
        // later one too: its other rows need no comparing.
        const SnapshotCell key = mAhead.Cell(mAhead.RowCount() - 1, mKey);
        if (!mBeforeAside.isValid() || !key.Equals(SnapshotCell::Of(mBeforeAside))) {
            const int order
                = CompareReportCells(mCollator, mAside.Cell(mAsideOrder[mNextAside], mKey), key);
            aside = mDescending ? order > 0 : order < 0;
            mBeforeAside = aside ? QVariant() : key.ToVariant();
        } else {
            aside = false;
        }
    }
    if (aside) {
        rows.AppendRow(mAside, mAsideOrder[mNextAside++]);
        if (mNextAside == mAsideOrder.size()) {
            mAside = Snapshot();
            mAsideOrder = {};
            mNextAside = 0;
        }
    } else if (mAheadHeld) {
        rows.AppendRow(mAhead, mAhead.RowCount() - 1);
        mAheadHeld = false;
    } else {
        return std::nullopt;
    }
    read = true;
    return std::nullopt;
}

void ReportRowReader::Close()
{
    *this = ReportRowReader();
}

std::optional<Error> ReportRowStream::Start(const QSqlDatabase& db, const ReportSource& source,
    const QString& orderBy, bool descending, const QStringList& keep, Snapshot& rows)
{
    // The source's columns, known without running it: the one statement
    // below then names only columns the source has, and fails only for a
    // reason worth telling.
    QStringList columns;
    if (auto error = SourceColumns(db, source, columns))
        return error;
    // Only the columns the layout reads: the driver would turn every other
    // one of every row into a value as well. A name the source lacks is left
    // out, and binding the layout says which.
    mKeep.clear();
    for (const QString& name : keep)
        if (columns.contains(name, Qt::CaseInsensitive))
            mKeep.append(name);
    mDb = db;
    mOrderBy = orderBy;
    mDescending = descending;
    mOrdered = !orderBy.isEmpty() && columns.contains(orderBy, Qt::CaseInsensitive);
    mAsideFirst = false;
    const QString head = QStringLiteral("SELECT ") + SelectedColumns(mKeep) + QStringLiteral(" FROM (")
        + source.sql + QLatin1Char(')');
    mSource = { head, source.values };
    if (mOrdered) {
        // SQLite orders texts by the column's collation, the layout by its own:
        // the texts the two may order apart (an accented letter, a mark that
        // sorts after the digits) are read apart and merged in, so the rest
        // can come in the index's order. The marks of " " to "/" come before
        // the digits in both, though not always in the same order among
        // themselves: the layouter's check of every row catches two keys
        // that differ first there, which is rare.
        const QString key = SqlName(orderBy) + (descending ? QStringLiteral(" DESC") : QString());
        const QString apart = QStringLiteral("sortsapart(") + SqlName(orderBy) + QLatin1Char(')');
        // A search's rows are found by reading every row: read once, they are
        // sorted with those set aside first, rather than read again for them.
        mAsideFirst = source.search;
        if (mAsideFirst) {
            mSource = { head + QStringLiteral(" ORDER BY ") + apart + QStringLiteral(" DESC, ") + key,
                source.values };
            mAside = {};
        } else {
            const QString order = QStringLiteral(" ORDER BY ") + key;
            mSource = { head + QStringLiteral(" WHERE NOT ") + apart + order, source.values };
            mAside = { head + QStringLiteral(" WHERE ") + apart + order, source.values };
        }
    }
    if (auto error = OpenRows(mStarted, db, mSource, mKeep, rows))
        return error;
    mColumns = rows;
    return std::nullopt;
}

std::optional<Error> ReportRowStream::Open(ReportRowReader& reader, Snapshot& rows)
{
    reader = ReportRowReader();
    if (mStarted.IsOpen()) {
        reader.mMain = std::move(mStarted);
        mStarted = SnapshotReader();
        rows = mColumns;
    } else if (auto error = OpenRows(reader.mMain, mDb, mSource, mKeep, rows)) {
        return error;
    }
    reader.mKey = mOrdered ? rows.ColumnIndex(mOrderBy) : -1;
    reader.mDescending = mDescending;
    if (mOrdered && mAsideFirst)
        if (auto error = TakeAsideFirst(reader))
            return error;
    (void)GiveAside(reader, rows); // no row given yet
    return std::nullopt;
}

std::optional<Error> ReportRowStream::TakeAsideFirst(ReportRowReader& reader)
{
    // The statement's first rows, up to the first that is not set aside,
    // which the reader holds as its next.
    mAsideRows = mColumns;
    reader.mAhead = mColumns;
    for (;;) {
        if (auto error = reader.ReadAhead())
            return error;
        if (!reader.mAheadHeld)
            break;
        const int last = reader.mAhead.RowCount() - 1;
        const SnapshotCell key = reader.mAhead.Cell(last, reader.mKey);
        if (key.type != SnapshotCell::Type::Text || !SortsApart(key.text))
            break;
        mAsideRows.AppendRow(reader.mAhead, last);
        reader.mAheadHeld = false;
    }
    OrderAside();
    mAsideRead = true;
    return std::nullopt;
}

std::optional<Error> ReportRowStream::ReadAside()
{
    if (!mOrdered || mAsideFirst || mAsideRead)
        return std::nullopt;
    mAsideRows = Snapshot();
    if (auto error = ReadAll(mDb, mAside, mKeep, mAsideRows))
        return error;
    OrderAside();
    mAsideRead = true;
    return std::nullopt;
}

void ReportRowStream::OrderAside()
{
    // They come in SQLite's order, each key's rows together: the keys are
    // put in the layout's order.
    const int key = mAsideRows.ColumnIndex(mOrderBy);
    std::vector<std::pair<int, int>> runs;
    for (int row = 0; row < mAsideRows.RowCount(); ++row)
        if (runs.empty() || !mAsideRows.Cell(row, key).Equals(mAsideRows.Cell(runs.back().first, key)))
            runs.emplace_back(row, row + 1);
        else
            runs.back().second = row + 1;
    const QCollator collator = TextCollator();
    std::stable_sort(runs.begin(), runs.end(), [&](const auto& a, const auto& b) {
        const int order
            = CompareReportCells(collator, mAsideRows.Cell(a.first, key), mAsideRows.Cell(b.first, key));
        return mDescending ? order > 0 : order < 0;
    });
    mAsideOrder.clear();
    mAsideOrder.reserve(std::size_t(mAsideRows.RowCount()));
    for (const auto& [begin, end] : runs)
        for (int row = begin; row < end; ++row)
            mAsideOrder.push_back(row);
}

bool ReportRowStream::GiveAside(ReportRowReader& reader, const Snapshot& rows) const
{
    if (!mAsideRead || mAsideOrder.empty())
        return true;
    if (rows.RowCount() > 0) {
        const int order = CompareReportCells(reader.mCollator,
            mAsideRows.Cell(mAsideOrder.front(), reader.mKey), rows.Cell(rows.RowCount() - 1, reader.mKey));
        if (mDescending ? order >= 0 : order <= 0)
            return false;
    }
    reader.mAside = mAsideRows;
    reader.mAsideOrder = mAsideOrder;
    reader.mNextAside = 0;
    if (!reader.mAheadHeld)
        reader.mAhead = mColumns;
    return true;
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
    const StreamOrder order = StreamOrderOf(*layout);
    if (auto error
        = stream->Start(db, source, order.column, order.descending, ReportColumnNames(*layout), rows))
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

std::optional<Error> CheckReportPaper(const QString& report, const PaperSetup& paper)
{
    const QSizeF twips = PaperTwips(paper);
    if (twips.width() <= PageTwips::kMost && twips.height() <= PageTwips::kMost)
        return std::nullopt;
    const auto inches = [](double length) { return QString::number(length / 1440, 'f', 1); };
    return Error { ReportError::Layout,
        QStringLiteral("Report \"%1\" cannot be laid out on the paper %2 (%3 x %4 in): a report page can be at "
                       "most %5 inches (%6 cm) each way. Choose a smaller paper with File > Printer Setup.")
            .arg(report, paper.size.name(), inches(twips.width()), inches(twips.height()),
                inches(PageTwips::kMost), QString::number(PageTwips::kMost / 1440 * 2.54, 'f', 1)) };
}

} // namespace alv
