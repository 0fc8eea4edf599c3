/*
 * Describes the three pick lists as data and holds the rows of one of them in a table model that
 * reaches the database only on request. A typed cell goes through setData into a pending edit kept
 * beside the stored rows, and CellText lays that edit over them for the views. WritePending then
 * turns it into an INSERT or an UPDATE, or RevertPending drops it. The model does not call
 * CheckPickRow itself, so the caller has to run it before WritePending. A write or a deletion
 * changes the stored rows only after its statement has succeeded.
 */
#include "catalog/PickLists.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/RegionalText.h"

#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace alv {

namespace {

Message Critical(const QString& title, const QString& text)
{
    return Message { title, text, MsgIcon::Critical, MsgButtons::OkOnly, 1 };
}

QString MissingDataText(const QString& first, const QString& second)
{
    return QStringLiteral(
        "Must fill in both the %1 AND the %2 column!  Please read the instructions on this screen.")
        .arg(first, second);
}

QString InstructionsText(const QString& first, const QString& second)
{
    return QStringLiteral(
        "You must always fill in both the %1 AND %2 columns when adding records to this table.  "
        "To add a new record, scroll to the end of the list and fill in both columns.")
        .arg(first, second);
}

// The limit of 20 is spelled out in the text and has to agree with cutColumn1At in
// MakeOrderedList.
Message TooLongMessage(const QString& name)
{
    return Critical(QStringLiteral("Length of %1 is too long").arg(name),
        QStringLiteral("The length of the %1 cannot be more than 20 characters.  It has been truncated "
                       "to 20.  Please change it to a name that is not longer than 20.")
            .arg(name));
}

// Media types and locations: a sort order and a name of at most 20
// characters. Their window, grid, table and name field are named after
// `field`; their texts after `caption`.
PickList MakeOrderedList(PickListKind kind, const QString& field, const QString& caption)
{
    const QString order = QStringLiteral("Sort Order");
    PickList list;
    list.kind = kind;
    // A `field` of MediaType gives frmMediaType, DataMediaType, MediaTypeGrid and tblMediaType.
    // The table and column names later go into SQL unquoted, so they must be plain identifiers.
    list.windowName = QStringLiteral("frm") + field;
    list.caption = caption + QStringLiteral(" Table Maintenance");
    list.dataName = QStringLiteral("Data") + field;
    list.gridName = field + QStringLiteral("Grid");
    list.table = QStringLiteral("tbl") + field;
    list.fields = { QStringLiteral("ListOrder"), field };
    list.captions = { order, caption };
    list.orderBy = QStringLiteral("ListOrder");
    list.warning = QStringLiteral("Warning!  Deleting or changing existing %1s that are already assigned to "
                                  "an album is not recommended.")
                       .arg(caption);
    list.instructions = InstructionsText(order, caption);
    // This text names the field, not the column's caption.
    list.missingData = Critical(QStringLiteral("Missing data in a column"), MissingDataText(order, field));
    list.cutColumn1At = 20;
    list.tooLong = TooLongMessage(caption);
    list.wholeNumberColumn0 = true;
    return list;
}

// Leaves cutColumn1At and wholeNumberColumn0 at their defaults, so a sub-genre is not cut and both
// columns are text limited by kPickTextWidth.
PickList MakeGenres()
{
    PickList list;
    list.kind = PickListKind::Genre;
    list.windowName = QStringLiteral("frmGenre");
    list.caption = QStringLiteral("Genre Table Maintenance");
    list.dataName = QStringLiteral("DataGenre");
    list.gridName = QStringLiteral("GenreGrid");
    list.table = QStringLiteral("tblGenre");
    list.fields = { QStringLiteral("GenreParent"), QStringLiteral("GenreChild") };
    list.captions = { QStringLiteral("Genre"), QStringLiteral("Sub-Genre") };
    // TEXTORDER is not built into SQLite, so the connection must have this collation registered
    // before Load runs, or the SELECT fails.
    list.orderBy = QStringLiteral("GenreParent COLLATE TEXTORDER, GenreChild COLLATE TEXTORDER");
    list.warning = QStringLiteral(
        "Warning!  Deleting Genres and Sub-Genres, or changing the supplied ones is not recommended.");
    list.instructions = InstructionsText(QStringLiteral("Genre"), QStringLiteral("Sub-Genre"))
        + QStringLiteral(
            "  If you want to add just a Sub-Genre to an existing Genre, you still must fill in both "
            "the existing Genre name and the new Sub-Genre name.");
    list.missingData = Critical(QStringLiteral("Missing data in a column"),
        MissingDataText(QStringLiteral("Genre"), QStringLiteral("Sub-Genre")));
    return list;
}

} // namespace

// Builds the lists on the first call; the references stay valid for the rest of the program, so
// callers may keep them.
const PickList& PickListOf(PickListKind kind)
{
    static const PickList mediaTypes
        = MakeOrderedList(PickListKind::MediaType, QStringLiteral("MediaType"), QStringLiteral("Media Type"));
    static const PickList locations
        = MakeOrderedList(PickListKind::Location, QStringLiteral("Location"), QStringLiteral("Location"));
    static const PickList genres = MakeGenres();
    switch (kind) {
    case PickListKind::MediaType:
        return mediaTypes;
    case PickListKind::Location:
        return locations;
    case PickListKind::Genre:
        break;
    }
    return genres;
}

QString PickListFooter()
{
    return QStringLiteral(
        "To cancel a pending change to a column, press the Esc key.  Moving the cursor off the "
        "record saves your changes or adds the new record.");
}

// Accepts a number only without a fraction and within qint32: 3.5 truncates to 3, which differs,
// and 2147483648 is one above the maximum, so both give none.
std::optional<qint32> PickListOrder(const QString& text)
{
    const std::optional<double> number = ReadNumber(text);
    // The range is tested before the cast, since converting a double that does not fit the integer
    // type is undefined. NaN already fails the truncation test, being unequal even to itself.
    if (!number || std::trunc(*number) != *number || *number < std::numeric_limits<qint32>::min()
        || *number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*number);
}

Message PickSortOrderNotWhole()
{
    return Critical(QStringLiteral("Sort Order is not a whole number"),
        QStringLiteral("The Sort Order must be a whole number."));
}

Message PickTextTooWide(const QString& columnCaption)
{
    return Critical(QStringLiteral("Length of %1 is too long").arg(columnCaption),
        QStringLiteral("The length of the %1 cannot be more than %2 characters.  Please shorten it.")
            .arg(columnCaption)
            .arg(kPickTextWidth));
}

// Missing cells end the check at once. Otherwise the cut of column 1 comes first, and then at most
// one of the type and width tests reports, so a refused column 0 hides a too wide column 1 until
// the next check. A cut alone does not refuse the row: a 25-character location gives the tooLong
// message and its first 20 characters in `column1`.
PickRowCheck CheckPickRow(const PickList& list, const QString& column0, const QString& column1)
{
    PickRowCheck check;
    const QString trimmed1 = TrimBlanks(column1);
    if (TrimBlanks(column0).isEmpty() || trimmed1.isEmpty()) {
        check.messages.append(list.missingData);
        check.refused = true;
        return check;
    }
    // Unless the cut replaces it, the text is measured as typed, blanks included.
    QString written1 = column1;
    if (list.cutColumn1At > 0 && trimmed1.size() > list.cutColumn1At) {
        check.messages.append(list.tooLong);
        written1 = trimmed1.left(list.cutColumn1At);
        check.column1 = written1;
    }
    // The table's own types and widths, which the file does not enforce.
    if (list.wholeNumberColumn0 && !PickListOrder(column0)) {
        check.messages.append(PickSortOrderNotWhole());
        check.refused = true;
    } else if (!list.wholeNumberColumn0 && column0.size() > kPickTextWidth) {
        check.messages.append(PickTextTooWide(list.captions[0]));
        check.refused = true;
    } else if (written1.size() > kPickTextWidth) {
        check.messages.append(PickTextTooWide(list.captions[1]));
        check.refused = true;
    }
    return check;
}

Message ConfirmPickRowDeletion(const PickList& list, const QString& column0, const QString& column1)
{
    const QString shown
        = list.kind == PickListKind::Genre ? column0 + QStringLiteral("    ") + column1 : column1;
    return Message { QStringLiteral("Delete Confirmation"),
        shown + QStringLiteral("\r\nAre you sure you want to delete this record?"), MsgIcon::Question,
        MsgButtons::YesNo, 1 };
}

// ---------------------------------------------------------------------------

PickListModel::PickListModel(const PickList& list, QSqlDatabase& db, QObject* parent)
    : QAbstractTableModel(parent), mList(list), mDb(db)
{
}

// Reads into a local list and puts it in place within one model reset, so views do not see a
// half-read table. On an error the model ends up empty, and a pending edit is dropped either way.
std::optional<Error> PickListModel::Load()
{
    QList<Row> rows;
    QSqlQuery query(mDb);
    query.setForwardOnly(true);
    // rowid last in the order only keeps equal rows in a stable order.
    const QString sql = QStringLiteral("SELECT rowid, %1, %2 FROM %3 ORDER BY %4, rowid")
                            .arg(mList.fields[0], mList.fields[1], mList.table, mList.orderBy);
    std::optional<Error> error = Exec(query, sql);
    while (!error && query.next())
        rows.append(Row { query.value(0).toLongLong(), { query.value(1), query.value(2) } });
    // next() returns false after a failure as well as after the last row, so the end of the loop
    // does not prove that all rows were read.
    if (!error)
        error = ErrorAfterRows(query);
    beginResetModel();
    mRows = error ? QList<Row> {} : rows;
    mPendingRow = -1;
    mPending = {};
    endResetModel();
    return error;
}

void PickListModel::Release()
{
    beginResetModel();
    mRows.clear();
    mPendingRow = -1;
    mPending = {};
    endResetModel();
}

// Gives empty text for a cell outside the stored rows, which is why the line for a new row starts
// blank.
QString PickListModel::StoredText(int row, int column) const
{
    if (row < 0 || row >= RecordCount() || column < 0 || column > 1)
        return {};
    const QVariant& value = mRows.at(row).values[column];
    return value.isNull() ? QString() : value.toString();
}

QString PickListModel::CellText(int row, int column) const
{
    if (row == mPendingRow && column >= 0 && column <= 1 && mPending[column])
        return *mPending[column];
    return StoredText(row, column);
}

// A whole-number column is bound as an integer, or as NULL when the text is not one, so a bad
// order has to be refused before this point.
QVariant PickListModel::Bound(int column, const QString& text) const
{
    if (column == 0 && mList.wholeNumberColumn0) {
        const std::optional<qint32> order = PickListOrder(text);
        return order ? QVariant(*order) : QVariant();
    }
    return text;
}

// After a failed statement the edit is still pending and can be tried again. After a successful
// one the bound values replace the stored ones, so the cells show what was written.
std::optional<Error> PickListModel::WritePending()
{
    if (mPendingRow < 0)
        return std::nullopt;
    const int row = mPendingRow;
    if (IsAddLine(row)) {
        const QVariant first = Bound(0, CellText(row, 0));
        const QVariant second = Bound(1, CellText(row, 1));
        QSqlQuery insert(mDb);
        const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                                .arg(mList.table, mList.fields[0], mList.fields[1]);
        if (auto error = Exec(insert, sql, { first, second }))
            return error;
        const qint64 rowId = insert.lastInsertId().toLongLong();
        mPendingRow = -1;
        mPending = {};
        beginInsertRows(QModelIndex(), row, row);
        mRows.append(Row { rowId, { first, second } });
        endInsertRows();
        return std::nullopt;
    }

    QStringList sets;
    QVariantList values;
    std::array<QVariant, 2> stored = mRows.at(row).values;
    for (int column = 0; column < 2; ++column) {
        if (!mPending[column])
            continue;
        sets.append(mList.fields[column] + QStringLiteral("=?"));
        stored[column] = Bound(column, *mPending[column]);
        values.append(stored[column]);
    }
    if (!sets.isEmpty()) {
        // The rowid comes last to match the placeholders. With only the name of a location
        // changed, the statement is UPDATE tblLocation SET Location=? WHERE rowid=? with two
        // values.
        values.append(mRows.at(row).rowId);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?")
                                .arg(mList.table, sets.join(QStringLiteral(", ")));
        if (auto error = Exec(mDb, sql, values))
            return error;
    }
    mRows[row].values = stored;
    mPendingRow = -1;
    mPending = {};
    EmitRowChanged(row);
    return std::nullopt;
}

// Clears the edit before telling the views, because they then read the cells again through
// CellText.
void PickListModel::RevertPending()
{
    const int row = mPendingRow;
    mPendingRow = -1;
    mPending = {};
    if (row >= 0)
        EmitRowChanged(row);
}

std::optional<Error> PickListModel::DeleteRow(int row)
{
    if (row < 0 || row >= RecordCount())
        return std::nullopt;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(mList.table);
    if (auto error = Exec(mDb, sql, { mRows.at(row).rowId }))
        return error;
    // An edit on the deleted row goes with it, and one further down follows its row: after
    // deleting row 2, an edit on row 5 belongs to row 4.
    if (mPendingRow == row) {
        mPendingRow = -1;
        mPending = {};
    } else if (mPendingRow > row) {
        --mPendingRow;
    }
    beginRemoveRows(QModelIndex(), row, row);
    mRows.removeAt(row);
    endRemoveRows();
    return std::nullopt;
}

// The row selector is announced too, since its mark depends on mPendingRow.
void PickListModel::EmitRowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

int PickListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RecordCount() + 1;
}

int PickListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PickListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return CellText(index.row(), index.column());
}

// Starts or extends the pending edit. Once a row is pending, typing a cell back to its stored text
// does not make the row clean again.
bool PickListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() > 1)
        return false;
    // One row is edited at a time: the window writes or refuses a row before
    // the cursor rests on another.
    if (mPendingRow >= 0 && mPendingRow != index.row())
        return false;
    const QString text = value.toString();
    if (mPendingRow < 0 && text == CellText(index.row(), index.column()))
        return true; // an editor closed without a change leaves the row clean
    mPendingRow = index.row();
    mPending[index.column()] = text;
    EmitRowChanged(index.row());
    return true;
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section <= 1 ? QVariant(mList.captions[section]) : QVariant();
    // The row selectors mark the row being changed and the line for a new row.
    if (section == mPendingRow)
        return QStringLiteral("\u270E");
    return IsAddLine(section) ? QStringLiteral("*") : QString();
}

// The empty line is editable as well, since typing there is what starts a new row.
Qt::ItemFlags PickListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace alv
