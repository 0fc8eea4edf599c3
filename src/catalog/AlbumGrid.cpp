/*
 * Implements the model behind the album table, with the checks and the SQL it needs. The kColumns
 * table drives most of it: the SELECT of a block, the UPDATEs, captions, alignment and text
 * conversion look a column up there by its number. A typed text goes through CheckAlbumGridCell
 * first; setData then turns it into a stored value and holds it in mPending until SubmitPending
 * writes it. Reads run from data through RowAt to ReadBlock, with pending values laid over the
 * cached ones. Row numbers index mAlbumIds and mArtistIds, so a pending row has to be written
 * before Requery replaces those lists.
 */
#include "catalog/AlbumGrid.h"

#include "base/Procedures.h"
#include "catalog/AlbumMaintTexts.h"
#include "collection/Database.h"
#include "common/RegionalText.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace alv {

namespace {

// Amount shows two decimals and Count whole digits; both are stored as a double or Null. Computed
// has no field in the database, so it is left out of the SELECT and StoredValue refuses any text
// for it.
enum class Kind { Text, Amount, Count, Date, Computed };
// Picks the UPDATE that takes a column's change. None matches neither pass of the loop in
// SubmitPending, so such a column is not written.
enum class Table { None, Artists, Albums };

// An entry's place in kColumns is its column number, so the entries must keep the order of the
// AlbumGridColumn enum. Otherwise code that names a column by the enum, such as the Slot and
// Rating checks, would act on another field.
struct ColumnInfo {
    const char* caption;
    Table table;
    const char* field;
    Kind kind;
    // It is 0 for the other kinds, which leave CheckAlbumGridCell before a width is compared.
    int width; // characters a text field holds
};

// Column by column as the grid shows them; the widths are those of the fields.
constexpr std::array<ColumnInfo, AlbumGridColumn::Count> kColumns = { {
    { "Artist Name", Table::Artists, "Artist", Kind::Text, 100 },
    { "Album Title", Table::Albums, "Title", Kind::Text, 255 },
    { "Slot", Table::Albums, "Jukebox_Slot", Kind::Text, 20 },
    { "Location", Table::Albums, "Location", Kind::Text, 50 },
    { "MediaType", Table::Albums, "MediaType", Kind::Text, 50 },
    { "Rating", Table::Albums, "Rating", Kind::Text, 10 },
    { "Year", Table::Albums, "Year", Kind::Text, 10 },
    { "Price    ", Table::Albums, "Price", Kind::Amount, 0 },
    { "Quantity", Table::Albums, "Quantity", Kind::Count, 0 },
    { "Label", Table::Albums, "Label", Kind::Text, 100 },
    { "Catalog Number", Table::Albums, "CatalogNumber", Kind::Text, 25 },
    { "Condition", Table::Albums, "Condition", Kind::Text, 25 },
    { "Position in Set", Table::Albums, "NumberInSet", Kind::Count, 0 },
    { "Total in Set", Table::Albums, "TotalInSet", Kind::Count, 0 },
    { "Date", Table::Albums, "Current_Physical_Location_date", Kind::Date, 0 },
    { "UserField1Desc", Table::Albums, "UserField1Desc", Kind::Text, 80 },
    { "UserField1", Table::Albums, "UserField1", Kind::Text, 80 },
    { "UserField2Desc", Table::Albums, "UserField2Desc", Kind::Text, 80 },
    { "UserField2", Table::Albums, "UserField2", Kind::Text, 80 },
    { "Sort by name", Table::Artists, "SortName", Kind::Text, 100 },
    { "Artist and Album", Table::None, "", Kind::Computed, 0 },
    { "Conductor", Table::Albums, "Conductor", Kind::Text, 150 },
    { "Composer", Table::Albums, "Composer", Kind::Text, 150 },
} };

// Requery and BlockSql share this text, so both leave out an album whose ArtistID matches no
// artist. The leading blank lets it follow a column list directly.
const QString kFrom
    = QStringLiteral(" FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID");

QString TableName(Table table)
{
    // Table::None would also come out as tblAlbums; the callers pass only tables of stored
    // columns.
    return table == Table::Artists ? QStringLiteral("tblArtists") : QStringLiteral("tblAlbums");
}

// The SELECT of a block: the album's id and its artist's "The" first, then
// every stored column in grid order (the computed one is made here).
QString BlockSql(int rows)
{
    QStringList columns = { QStringLiteral("tblAlbums.AlbumID"), QStringLiteral("tblArtists.The") };
    // ReadBlock relies on this order: it walks kColumns with the same Computed test and counts up
    // from field 2, after AlbumID and The.
    for (const ColumnInfo& column : kColumns)
        if (column.kind != Kind::Computed)
            columns.append(TableName(column.table) + QLatin1Char('.') + QLatin1String(column.field));
    QStringList marks;
    marks.fill(QStringLiteral("?"), rows);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + kFrom
        + QStringLiteral(" WHERE tblAlbums.AlbumID IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

QVariant NullValue(Kind kind)
{
    // The Null carries a type, double for the number kinds and text for the rest; SameValue and
    // the editor text test it with isNull().
    return kind == Kind::Amount || kind == Kind::Count ? QVariant(QMetaType::fromType<double>())
                                                       : QVariant(QMetaType::fromType<QString>());
}

std::optional<QDateTime> StoredDate(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    // The database's own date form is tried first, then what ReadDate takes as typed text. If
    // neither fits, the callers fall back to the stored text.
    const QDateTime stored = FromDbDate(value);
    if (stored.isValid())
        return stored;
    return ReadDate(value.toString());
}

// The number format "####": whole digits, no grouping, nothing for zero.
QString DigitsText(double value)
{
    // Rounding comes before the test for zero, so 0.4 also gives an empty text, while 2.5 gives
    // "3".
    const qint64 whole = std::llround(value);
    return whole == 0 ? QString() : QString::number(whole);
}

QString DisplayText(Kind kind, const QVariant& value)
{
    // A case returns only when the value can be read as its kind. Otherwise its break leads to the
    // plain text below, so an odd value in a number or date field is still shown.
    switch (kind) {
    case Kind::Amount:
        if (const std::optional<double> number = StoredNumber(value))
            return QLocale().toString(*number, 'f', 2);
        break;
    case Kind::Count:
        if (const std::optional<double> number = StoredNumber(value))
            return DigitsText(*number);
        break;
    case Kind::Date:
        if (const std::optional<QDateTime> date = StoredDate(value))
            return QLocale().toString(date->date(), QLocale::ShortFormat);
        break;
    default:
        break;
    }
    return NullToBlankText(value);
}

QString EditText(Kind kind, const QVariant& value)
{
    // Editing starts from the stored value, not from the display text: neither the two decimals of
    // an amount nor the blank for a zero count is applied, since committing those would change the
    // data.
    switch (kind) {
    case Kind::Amount:
    case Kind::Count:
        if (value.typeId() == QMetaType::Double && !value.isNull())
            return NumberText(value.toDouble());
        break;
    case Kind::Date:
        if (const std::optional<QDateTime> date = StoredDate(value))
            return GeneralDateText(*date);
        break;
    default:
        break;
    }
    return NullToBlankText(value);
}

// The value a checked text is stored as: empty numbers and dates are Null; an
// amount keeps four decimals, as the currency type does.
std::optional<QVariant> StoredValue(Kind kind, const QString& text)
{
    const bool empty = text.trimmed().isEmpty();
    switch (kind) {
    case Kind::Amount:
    case Kind::Count: {
        if (empty)
            return NullValue(kind);
        std::optional<double> number = ReadNumber(text);
        // The empty result is the refusal both callers test: CheckAlbumGridCell turns it into a
        // message and setData returns false. Infinity and NaN are refused like unreadable text.
        if (!number || !std::isfinite(*number))
            return std::nullopt;
        // 1.23456 becomes 12345.6, rounds to 12346 and is stored as 1.2346. Below 9.0e14 the
        // scaled value stays under 9.0e18, inside a signed 64-bit integer (about 9.22e18); larger
        // amounts are kept unrounded.
        if (kind == Kind::Amount && std::fabs(*number) < 9.0e14)
            number = static_cast<double>(RoundHalfEven(*number * 10000.0)) / 10000.0;
        return QVariant(*number);
    }
    case Kind::Date: {
        if (empty)
            return NullValue(kind);
        const std::optional<QDateTime> date = ReadDate(text);
        if (!date)
            return std::nullopt;
        return DbDate(*date);
    }
    case Kind::Computed:
        return std::nullopt;
    case Kind::Text:
        break;
    }
    // Text is kept exactly as typed, and an empty text stays an empty text rather than Null.
    return QVariant(text);
}

bool SameValue(const QVariant& a, const QVariant& b)
{
    // Two Nulls are the same; a Null differs from every value, an empty text included.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // One text side is enough to compare both as text, so a stored "5" equals a typed 5.0, whose
    // text is also "5".
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

// Whether `text` is in the list `table`.`field`, letter case ignored as the
// collection compares names.
std::optional<Error> InList(
    const QSqlDatabase& db, const QString& table, const QString& field, const QString& text, bool& found)
{
    // The table and field go into the SQL as they stand, so they must be names from the code; the
    // typed text is bound. `found` is set only when the query succeeds.
    QVariant exists;
    if (auto error = ReadOneValue(db,
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE casefold(%2) = casefold(?))")
                .arg(table, field),
            exists, { text }))
        return error;
    found = exists.toBool();
    return std::nullopt;
}

} // namespace

QString AlbumGridOrderBy(AlbumGridOrder order)
{
    // These keys follow the chosen column, so albums with the same slot or year stay grouped by
    // artist, and NumberInSet settles equal titles.
    const QString rest = kArtistAlbumOrder + QStringLiteral(", tblAlbums.NumberInSet");
    switch (order) {
    case AlbumGridOrder::Slot:
        return QStringLiteral("tblAlbums.Jukebox_Slot COLLATE TEXTORDER, ") + rest;
    case AlbumGridOrder::Location:
        return QStringLiteral("tblAlbums.Location COLLATE TEXTORDER, ") + rest;
    case AlbumGridOrder::Year:
        return QStringLiteral("tblAlbums.Year COLLATE TEXTORDER, ") + rest;
    case AlbumGridOrder::Label:
        return QStringLiteral("tblAlbums.Label COLLATE TEXTORDER, ") + rest;
    case AlbumGridOrder::MediaType:
        return QStringLiteral("tblAlbums.MediaType COLLATE TEXTORDER, ") + rest;
    case AlbumGridOrder::Rating:
        // The only descending order, so that five stars come ahead of one.
        return QStringLiteral("tblAlbums.Rating COLLATE TEXTORDER DESC, ") + rest;
    case AlbumGridOrder::Artist:
        return rest;
    case AlbumGridOrder::CatalogNumber:
        return QStringLiteral("tblAlbums.CatalogNumber COLLATE TEXTORDER, ") + rest;
    }
    return rest;
}

QString AlbumGridCaption(int column)
{
    // headerData passes on whatever section it is asked for, so the range is tested here.
    if (column < 0 || column >= AlbumGridColumn::Count)
        return {};
    return QString::fromLatin1(kColumns[column].caption);
}

QString ArtistAlbumText(const QString& the, const QString& artist, const QString& title)
{
    const QString joined = artist + QLatin1Char('/') + title;
    // Only whether `the` is blank counts, not what it says: any other content gives "The
    // Artist/Title".
    return IsBlank(the) ? joined : QStringLiteral("The ") + joined;
}

std::optional<Message> CheckAlbumGridCell(const QSqlDatabase& db, int column, QString& text)
{
    if (column < 0 || column >= AlbumGridColumn::Count)
        return std::nullopt;
    const ColumnInfo& info = kColumns[column];
    // The padding after "Price" is for the header only; messages name the column without it.
    const QString name = TrimBlanks(QString::fromLatin1(info.caption));
    // Slot, the two list columns and Rating are settled in this switch. SortName only has its text
    // changed and goes on to the width check at the end.
    switch (column) {
    case AlbumGridColumn::Slot:
        if (text.size() > info.width)
            return SlotTooLong();
        return std::nullopt;
    case AlbumGridColumn::Location:
    case AlbumGridColumn::MediaType: {
        const bool location = column == AlbumGridColumn::Location;
        bool found = false;
        const QString table = location ? QStringLiteral("tblLocation") : QStringLiteral("tblMediaType");
        // The list's field has the same name as the album's, so info.field serves both. An empty
        // text is looked up like any other and passes only if the list has such an entry. A failed
        // lookup refuses the cell too, with the database error as its message.
        if (auto error = InList(db, table, QString::fromLatin1(info.field), text, found))
            return ErrorMessage(*error);
        if (!found)
            return location ? InvalidLocation() : InvalidMediaType();
        return std::nullopt;
    }
    case AlbumGridColumn::Rating: {
        static const QStringList ratings = { QString(), QStringLiteral("*"), QStringLiteral("**"),
            QStringLiteral("***"), QStringLiteral("****"), QStringLiteral("*****") };
        // The match is exact, so stars with a blank before or after them are refused.
        if (!ratings.contains(text))
            return InvalidRating();
        return std::nullopt;
    }
    case AlbumGridColumn::SortName:
        text = text.toLower();
        break;
    default:
        break;
    }
    switch (info.kind) {
    case Kind::Amount:
    case Kind::Count:
        // This is the conversion setData runs later, so a number accepted here is not refused
        // there for its form.
        if (!StoredValue(info.kind, text))
            return InvalidNumberInColumn(name);
        return std::nullopt;
    case Kind::Date:
        if (!StoredValue(info.kind, text))
            return InvalidDateInColumn(name);
        return std::nullopt;
    case Kind::Computed:
        return std::nullopt;
    case Kind::Text:
        break;
    }
    // size() counts UTF-16 units, so a character such as an emoji takes at least two of the width.
    if (text.size() > info.width)
        return ColumnTooLong(name, info.width);
    return std::nullopt;
}

// ---- The model ---------------------------------------------------------------------------

struct AlbumGrid::Row {
    std::array<QVariant, AlbumGridColumn::Count> values;
    // Read only to build the computed text; it is no grid column and cannot be edited here.
    QString the;

    // The computed column, from the artist and the title.
    void SetArtistAlbum()
    {
        values[AlbumGridColumn::ArtistAlbum]
            = ArtistAlbumText(the, NullToBlankText(values[AlbumGridColumn::ArtistName]),
                NullToBlankText(values[AlbumGridColumn::Title]));
    }
};

// A run of up to kBlockRows neighbouring rows, read, cached and dropped as one.
struct AlbumGrid::Block {
    QList<Row> rows;
};

AlbumGrid::AlbumGrid(const QSqlDatabase& db, QObject* parent) : QAbstractTableModel(parent), mDb(db)
{
    // The signal names the connection about to close, and Release ignores the others.
    connect(&CollectionSignals::Instance(), &CollectionSignals::AboutToClose, this, &AlbumGrid::Release);
}

// Nothing is written here: a pending row goes with the model unless SubmitPending ran before.
AlbumGrid::~AlbumGrid() = default;

std::optional<Error> AlbumGrid::Requery(AlbumGridOrder order)
{
    // This must come first: mPendingRow is a row number and would point to another album once the
    // order changes.
    if (std::optional<Error> writeError = SubmitPending())
        return writeError;
    // The keys go into local lists first, so a failed query leaves the old rows in place.
    QList<qint64> albumIds, artistIds;
    QSqlQuery query(mDb);
    query.setForwardOnly(true);
    // AlbumID as the last key makes the order complete: albums that tie on all else keep their
    // places from one re-query to the next.
    std::optional<Error> error = Exec(query,
        QStringLiteral("SELECT tblAlbums.AlbumID, tblAlbums.ArtistID") + kFrom + QStringLiteral(" ORDER BY ")
            + AlbumGridOrderBy(order) + QStringLiteral(", tblAlbums.AlbumID"));
    if (!error) {
        while (query.next()) {
            albumIds.append(query.value(0).toLongLong());
            artistIds.append(query.value(1).toLongLong());
        }
        error = ErrorAfterRows(query);
    }
    query.finish();
    beginResetModel();
    mOrder = order;
    // Block numbers refer to places in the old order, so the cached cells cannot outlive it.
    mBlocks.clear();
    mBlockUse.clear();
    if (!error) {
        mAlbumIds = std::move(albumIds);
        mArtistIds = std::move(artistIds);
    }
    endResetModel();
    if (error)
        return mLastError = error;
    return std::nullopt;
}

qint64 AlbumGrid::AlbumIdAt(int row) const
{
    // A row outside the list, -1 included, gives 0.
    return row >= 0 && row < mAlbumIds.size() ? mAlbumIds.at(row) : 0;
}

qint64 AlbumGrid::ArtistIdAt(int row) const
{
    return row >= 0 && row < mArtistIds.size() ? mArtistIds.at(row) : 0;
}

int AlbumGrid::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below its rows, so a valid parent has none.
    return parent.isValid() ? 0 : int(mAlbumIds.size());
}

int AlbumGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : AlbumGridColumn::Count;
}

std::optional<Error> AlbumGrid::ReadBlock(int block) const
{
    // With 300 albums, block 2 starts at row 256 and has 44 rows. RowAt asks only for the block of
    // an existing row, so count is at least 1.
    const int first = block * kBlockRows;
    const int count = qMin(kBlockRows, int(mAlbumIds.size()) - first);
    if (!mBlockQuery) {
        mBlockQuery.emplace(mDb);
        mBlockQuery->setForwardOnly(true);
        // Prepared once and kept, since each read binds the same 128 marks. A failed prepare drops
        // the query, so the next read tries again.
        if (!mBlockQuery->prepare(BlockSql(kBlockRows))) {
            const Error error = ErrorOf(*mBlockQuery);
            mBlockQuery.reset();
            return error;
        }
    }
    QSqlQuery& query = *mBlockQuery;
    // IN promises no order for its rows, so each id's place in the block is noted here and used to
    // put its row back.
    QHash<qint64, int> position;
    for (int i = 0; i < kBlockRows; ++i) {
        // A short last block repeats its first id in the places left over.
        const qint64 id = mAlbumIds.at(first + (i < count ? i : 0));
        query.bindValue(i, id);
        if (i < count)
            position.insert(id, i);
    }
    auto read = std::make_shared<Block>();
    // The rows start out empty, so an album deleted since the last re-query leaves an empty row
    // and the others keep their places.
    read->rows.resize(count);
    if (!query.exec())
        return ErrorOf(query);
    while (query.next()) {
        const auto at = position.constFind(query.value(0).toLongLong());
        if (at == position.cend())
            continue;
        Row& row = read->rows[*at];
        row.the = NullToBlankText(query.value(1));
        int field = 2;
        for (int column = 0; column < AlbumGridColumn::Count; ++column)
            if (kColumns[column].kind != Kind::Computed)
                row.values[column] = query.value(field++);
        row.SetArtistAlbum();
    }
    // next() also returns false on an error, so the rows count only if none is found here. A
    // partly read block is not cached.
    std::optional<Error> error = ErrorAfterRows(query);
    query.finish();
    if (error)
        return error;
    mBlocks.insert(block, std::move(read));
    mBlockUse.append(block);
    // The new block was appended last, so it is not the one dropped. 48 blocks of 128 rows limit
    // the cache to 6,144 rows.
    while (mBlockUse.size() > kCachedBlocks)
        mBlocks.remove(mBlockUse.takeFirst());
    return std::nullopt;
}

const AlbumGrid::Row* AlbumGrid::RowAt(int row) const
{
    // The pointer returned leads into a cached block and holds only until a later read drops that
    // block or the model is reset. Use it at once and do not keep it.
    if (row < 0 || row >= mAlbumIds.size())
        return nullptr;
    const int block = row / kBlockRows;
    auto found = mBlocks.constFind(block);
    if (found == mBlocks.cend()) {
        if (auto error = ReadBlock(block)) {
            mLastError = error;
            return nullptr;
        }
        found = mBlocks.constFind(block);
    } else if (mBlockUse.last() != block) {
        // Moves the block to the recently used end. The test above spares this search while a view
        // reads cell after cell of one block.
        mBlockUse.removeOne(block);
        mBlockUse.append(block);
    }
    // Row 300 lies in block 2, at 300 - 256 = 44.
    return &(*found)->rows.at(row - block * kBlockRows);
}

QVariant AlbumGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= AlbumGridColumn::Count)
        return {};
    const Kind kind = kColumns[index.column()].kind;
    // Answered from kColumns alone, so asking for the alignment does not read the database.
    if (role == Qt::TextAlignmentRole) {
        if (kind == Kind::Amount || kind == Kind::Count)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const Row* row = RowAt(index.row());
    // A failed read gives an empty cell; RowAt has put the error into mLastError.
    if (!row)
        return {};
    QVariant value = row->values[index.column()];
    // Typed values cover the cached ones until they are written. The artist and album text has no
    // pending value, so it follows only after SubmitPending.
    if (index.row() == mPendingRow) {
        const auto pending = mPending.constFind(index.column());
        if (pending != mPending.cend())
            value = *pending;
    }
    return role == Qt::DisplayRole ? DisplayText(kind, value) : EditText(kind, value);
}

QVariant AlbumGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return AlbumGridCaption(section);
    // The record selector shows a pencil while the row has changes not yet written.
    return section == mPendingRow ? QStringLiteral("\u270E") : QString();
}

Qt::ItemFlags AlbumGrid::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && kColumns[index.column()].kind != Kind::Computed)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool AlbumGrid::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int column = index.column();
    const Kind kind = kColumns[column].kind;
    // Only the form is tested here. Lists, ratings and widths are left to CheckAlbumGridCell, so
    // callers have to run that first.
    const std::optional<QVariant> stored = StoredValue(kind, value.toString());
    if (!stored)
        return false;
    if (mPendingRow >= 0 && mPendingRow != index.row())
        if (auto error = SubmitPending()) {
            emit RowWriteFailed(*error);
            return false;
        }
    // Fetched after SubmitPending, whose signals can make a view read other blocks and so drop
    // this one.
    const Row* row = RowAt(index.row());
    if (!row)
        return false;
    const QVariant current = mPending.contains(column) && mPendingRow == index.row() ? mPending.value(column)
                                                                                     : row->values[column];
    // The comparison is with what the cell shows now, pending or stored. Reverting the change
    // later does not clear the flag; only ClearNamesChanged does.
    if ((column == AlbumGridColumn::ArtistName || column == AlbumGridColumn::Title)
        && NullToBlankText(current) != stored->toString())
        mNamesChanged = true;

    // Taken after another row's changes were written, so it speaks of this row alone, and the
    // header is redrawn only when the pencil comes or goes.
    const bool wasPending = mPendingRow >= 0;
    // Compared with the stored value, not the pending one: typing the old value back removes the
    // change, and when the last change goes the row is no longer pending.
    if (SameValue(row->values[column], *stored))
        mPending.remove(column);
    else
        mPending.insert(column, *stored);
    mPendingRow = mPending.isEmpty() ? -1 : index.row();
    emit dataChanged(index, index);
    if (wasPending != (mPendingRow >= 0))
        emit headerDataChanged(Qt::Vertical, index.row(), index.row());
    return true;
}

void AlbumGrid::RevertCell(const QModelIndex& index)
{
    // remove() returns false for a cell without a pending change, and then no signal is sent.
    if (index.row() != mPendingRow || !mPending.remove(index.column()))
        return;
    const int row = mPendingRow;
    if (mPending.isEmpty())
        mPendingRow = -1;
    emit dataChanged(index, index);
    if (mPendingRow < 0)
        emit headerDataChanged(Qt::Vertical, row, row);
}

void AlbumGrid::RevertPending()
{
    const int row = mPendingRow;
    if (row < 0)
        return;
    // Cleared before the signals, because a view may call data at once and must get the stored
    // values.
    mPending.clear();
    mPendingRow = -1;
    emit dataChanged(this->index(row, 0), this->index(row, AlbumGridColumn::Count - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

std::optional<Error> AlbumGrid::SubmitPending()
{
    if (mPendingRow < 0)
        return std::nullopt;
    const int row = mPendingRow;
    // A copy, since mPending is emptied before UpdateCachedRow needs the values.
    const QHash<int, QVariant> values = mPending;
    std::optional<Error> error = InTransaction(mDb, [&]() -> std::optional<Error> {
        // At most two statements: a changed Title and SortName give "UPDATE tblArtists SET
        // SortName = ? WHERE ArtistID = ?" and then "UPDATE tblAlbums SET Title = ? WHERE AlbumID
        // = ?".
        for (const Table table : { Table::Artists, Table::Albums }) {
            QStringList assignments;
            QVariantList bound;
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                if (kColumns[it.key()].table == table) {
                    // Name and value are appended together, so marks and values match whatever
                    // order the hash yields.
                    assignments.append(QLatin1String(kColumns[it.key()].field) + QStringLiteral(" = ?"));
                    bound.append(it.value());
                }
            if (assignments.isEmpty())
                continue;
            const bool artists = table == Table::Artists;
            // The id comes last, for the mark in the WHERE clause.
            bound.append(artists ? ArtistIdAt(row) : AlbumIdAt(row));
            if (auto failed = Exec(mDb,
                    QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                        .arg(TableName(table), assignments.join(QStringLiteral(", ")),
                            artists ? QStringLiteral("ArtistID") : QStringLiteral("AlbumID")),
                    bound))
                return failed;
        }
        return std::nullopt;
    });
    if (error)
        return mLastError = error;
    mPending.clear();
    mPendingRow = -1;
    // The cache must be updated before dataChanged, or the view would redraw the old values. The
    // whole row is announced because the artist and album text may have changed as well.
    UpdateCachedRow(row, values);
    emit dataChanged(index(row, 0), index(row, AlbumGridColumn::Count - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
    return std::nullopt;
}

void AlbumGrid::UpdateCachedRow(int row, const QHash<int, QVariant>& values)
{
    // A block no longer cached needs nothing: its next read brings the written values.
    const auto found = mBlocks.find(row / kBlockRows);
    if (found == mBlocks.end())
        return;
    Row& cached = (*found)->rows[row % kBlockRows];
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        cached.values[it.key()] = it.value();
    cached.SetArtistAlbum();
}

void AlbumGrid::Release(const QString& connectionName)
{
    // mDb is invalid once released, so a later signal does nothing.
    if (!mDb.isValid() || connectionName != mDb.connectionName())
        return;
    // The connection is still open: what the user typed is kept.
    (void)SubmitPending();
    // The reset starts only after SubmitPending, which sends change signals of its own.
    beginResetModel();
    mPending.clear();
    mPendingRow = -1;
    // Qt wants queries and connection objects gone before a connection is removed, so the query is
    // dropped before mDb. mDb is not set again: another collection needs a new model.
    mBlockQuery.reset();
    mBlocks.clear();
    mBlockUse.clear();
    mAlbumIds.clear();
    mArtistIds.clear();
    mDb = QSqlDatabase();
    endResetModel();
}

} // namespace alv
