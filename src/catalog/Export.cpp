#include "catalog/Export.h"

#include "collection/Database.h"

#include <QDate>
#include <QLocale>
#include <QSaveFile>
#include <QSqlQuery>

#include <cmath>
#include <span>

namespace alv {

namespace {

// How a column is written.
enum class Item {
    Text, // quoted text; Null as #NULL#
    Number, // plain number; Null as #NULL#
    Currency, // a number rounded to four decimals
    YesNo, // #TRUE# or #FALSE# from a Yes/No field; Null as #NULL#
    Blanked, // Null and "" as empty text, else its number or text
    Time, // a blank before the text, always quoted (Null as a lone blank)
    Date, // blanked, then the date in the short date form (text)
};

struct Column {
    const char* header;
    Item item;
};

constexpr Column kAlbumColumns[] = {
    { "Artist Name", Item::Text },
    { "Album Title", Item::Text },
    { "Media Type", Item::Text },
    { "Trade", Item::Text },
    { "Number of Tracks", Item::Number },
    { "Total Playing Time", Item::Time },
    { "Genre", Item::Text },
    { "SubGenre", Item::Text },
    { "SpineText", Item::Text },
    { "Label", Item::Text },
    { "Year", Item::Text },
    { "Catalog Number", Item::Blanked },
    { "Composer", Item::Blanked },
    { "Slot", Item::Blanked },
    { "Rating", Item::Blanked },
    { "Location", Item::Text },
    { "Price", Item::Currency },
    { "Quantity", Item::Number },
    { "Condition", Item::Blanked },
    { "User Field 1", Item::Blanked },
    { "User Field 2", Item::Blanked },
};

constexpr Column kTrackColumns[] = {
    { "Artist Name", Item::Text },
    { "Sort Name", Item::Text },
    { "AlbumID", Item::Number },
    { "Album Title", Item::Text },
    { "Album Label", Item::Text },
    { "Year Released", Item::Text },
    { "Genre", Item::Text },
    { "SubGenre", Item::Text },
    { "Date", Item::Date },
    { "Total In Set", Item::Number },
    { "Number In Set", Item::Number },
    { "Tracks", Item::Number },
    { "Owned", Item::YesNo },
    { "Trade", Item::YesNo },
    { "Borrowed", Item::YesNo },
    { "Price", Item::Currency },
    { "Quantity", Item::Number },
    { "Location", Item::Text },
    { "Custom", Item::YesNo },
    { "Compilation", Item::YesNo },
    { "Total Playing Time", Item::Time },
    { "Media Type", Item::Text },
    { "Slot", Item::Text },
    { "Rating", Item::Text },
    { "TrackID", Item::Number },
    { "Track Title", Item::Text },
    { "Track Duration", Item::Time },
    { "Track Rating", Item::Blanked },
    { "Track Artist", Item::Blanked },
    { "Track Composer", Item::Blanked },
    { "TOC", Item::Blanked },
    { "MediaId", Item::Blanked },
    { "MuiId", Item::Blanked },
    { "TitleUId", Item::Text },
    { "Composer", Item::Blanked },
    { "Conductor", Item::Blanked },
    { "Catalog Number", Item::Blanked },
    { "Condition", Item::Blanked },
    { "User Field1", Item::Blanked },
    { "User Field1 Desc", Item::Blanked },
    { "User Field2", Item::Blanked },
    { "User Field2 Desc", Item::Blanked },
    { "Lookup Session ID", Item::Blanked },
};

// No header line: the names are never written.
constexpr Column kSongColumns[] = {
    { "", Item::Text },
    { "", Item::Text },
    { "", Item::Text },
    { "", Item::Text },
};

std::span<const Column> ColumnsOf(ExportLayout layout)
{
    switch (layout) {
    case ExportLayout::AlbumsText:
    case ExportLayout::AlbumsCsv:
        return kAlbumColumns;
    case ExportLayout::TracksText:
    case ExportLayout::TracksCsv:
        return kTrackColumns;
    case ExportLayout::Songs:
        break;
    }
    return kSongColumns;
}

bool IsAlbumLayout(ExportLayout layout)
{
    return layout == ExportLayout::AlbumsText || layout == ExportLayout::AlbumsCsv;
}

// The album artist's name as the tree shows it: "The " first when set.
const QString kArtistName = QStringLiteral(
    "CASE WHEN tblArtists.The > ' ' THEN 'The ' || ifnull(tblArtists.Artist, '') ELSE tblArtists.Artist END");

const QString kArtistsAlbums
    = QStringLiteral(" FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID");

// The columns of the albums-only layouts are those of the saved export query,
// read from its join so that clauses naming tblAlbums or tblArtists columns resolve.
QString AlbumsSql(const QString& where)
{
    return QStringLiteral("SELECT ") + kArtistName
        + QStringLiteral(
            " AS ArtistName, tblAlbums.Title, tblAlbums.MediaType, "
            "CASE WHEN tblAlbums.Trade <> 0 THEN 'Yes' ELSE 'No' END AS TradeIt, "
            "tblAlbums.NumTracks, tblAlbums.Total_Playing_Time, tblAlbums.Genre, tblAlbums.SubGenre, "
            "tblAlbums.SpineText, tblAlbums.Label, tblAlbums.Year, tblAlbums.CatalogNumber, "
            "tblAlbums.Composer, tblAlbums.Jukebox_Slot, tblAlbums.Rating, tblAlbums.Location, "
            "tblAlbums.Price, tblAlbums.Quantity, tblAlbums.Condition, tblAlbums.UserField1, "
            "tblAlbums.UserField2")
        + kArtistsAlbums
        + where
        // The album id keeps albums of one title apart in a stable order.
        + QStringLiteral(" ORDER BY ") + kArtistAlbumOrder + QStringLiteral(", tblAlbums.AlbumID");
}

const QString kWithTracks = QStringLiteral(" FROM (tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = "
                                           "tblAlbums.ArtistID) LEFT JOIN tblTracks ON tblAlbums.AlbumID = "
                                           "tblTracks.AlbumID");

QString TracksSql(const QString& where)
{
    return QStringLiteral("SELECT ") + kArtistName
        + QStringLiteral(
            " AS ArtistName, tblArtists.SortName, tblAlbums.AlbumID, tblAlbums.Title, tblAlbums.Label, "
            "tblAlbums.Year, tblAlbums.Genre, tblAlbums.SubGenre, "
            "tblAlbums.Current_Physical_Location_date, tblAlbums.TotalInSet, tblAlbums.NumberInSet, "
            "tblAlbums.NumTracks, tblAlbums.Owned, tblAlbums.Trade, tblAlbums.Borrowed, "
            "tblAlbums.Price, tblAlbums.Quantity, tblAlbums.Location, tblAlbums.Custom, "
            "tblAlbums.Compilation, tblAlbums.Total_Playing_Time, tblAlbums.MediaType, "
            "tblAlbums.Jukebox_Slot, tblAlbums.Rating, tblTracks.TrackID, tblTracks.Title AS TrackTitle, "
            "tblTracks.Duration AS TrackDuration, tblTracks.Rating AS TrackRating, "
            "tblTracks.ArtistFullName AS TrackArtist, tblTracks.Composer AS TrackComposer, "
            "tblAlbums.TOC_Memo, tblAlbums.MediaId, tblAlbums.MuiId, tblAlbums.TitleUId, "
            "tblAlbums.Composer, tblAlbums.Conductor, tblAlbums.CatalogNumber, tblAlbums.Condition, "
            "tblAlbums.UserField1, tblAlbums.UserField1Desc, tblAlbums.UserField2, "
            "tblAlbums.UserField2Desc, tblAlbums.LookupSessionID")
        + kWithTracks
        + where
        // Between the title and the track number the album id keeps the
        // tracks of two albums of one title (a duplicated album) from
        // interleaving.
        + QStringLiteral(" ORDER BY ") + kArtistAlbumOrder
        + QStringLiteral(", tblAlbums.AlbumID, tblTracks.TrackID");
}

QString SongsSql(const QString& where)
{
    const QString songArtist
        = QStringLiteral("CASE WHEN tblTracks.ArtistFullName > ' ' THEN tblTracks.ArtistFullName "
                         "ELSE ")
        + kArtistName + QStringLiteral(" END");
    return QStringLiteral("SELECT ") + songArtist
        + QStringLiteral(" AS ArtistName, tblTracks.Title AS SongTitle, tblAlbums.Genre AS Genre, "
                         "tblAlbums.Title AS AlbumTitle")
        + kWithTracks + where + QStringLiteral(" ORDER BY ") + songArtist
        + QStringLiteral(" COLLATE TEXTORDER, tblTracks.Title COLLATE TEXTORDER");
}

// ---- Items ----------------------------------------------------------------------

bool IsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// How text cells are written: as stored, or for a spreadsheet program, which
// runs a cell that starts with =, +, -, @, a tab or a CR as a formula. The
// texts come from outside (lookup replies, CD-Text, music-file tags), so in a
// .csv file such a cell gets a leading apostrophe, which keeps it text.
enum class Cells { Exact, Spreadsheet };

bool StartsAsFormula(const QString& text)
{
    constexpr QStringView kFormulaStarts = u"=+-@\t\r";
    return !text.isEmpty() && kFormulaStarts.contains(text.front());
}

void AppendText(QByteArray& line, const QString& text, Cells cells)
{
    line.append('"');
    if (cells == Cells::Spreadsheet && StartsAsFormula(text))
        line.append('\'');
    QByteArray bytes = text.toUtf8();
    if (bytes.contains('"'))
        bytes.replace("\"", "\"\"");
    line.append(bytes);
    line.append('"');
}

QByteArray NumberText(double number)
{
    if (number == 0)
        return QByteArrayLiteral("0"); // never "-0"
    return QString::number(number, 'f', QLocale::FloatingPointShortest).toLatin1();
}

bool IsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A number as itself; anything else a number column holds is written as text.
void AppendNumber(QByteArray& line, const QVariant& value, bool currency, Cells cells)
{
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        line.append(NumberText(currency ? std::round(number * 10000) / 10000 : number));
    } else if (IsNumber(value)) {
        line.append(QByteArray::number(value.toLongLong()));
    } else {
        AppendText(line, value.toString(), cells);
    }
}

// A stored date in the short date form; other text as it is. It is read with
// no time zone, so a midnight that daylight saving skips still gives its date.
QString ShortDate(const QVariant& value)
{
    QDate day;
    QTime time;
    return ReadDbDate(value, day, time) ? QLocale().toString(day, QLocale::ShortFormat) : value.toString();
}

void AppendItem(QByteArray& line, Item item, const QVariant& value, Cells cells)
{
    switch (item) {
    case Item::Text:
        if (IsNull(value))
            line.append("#NULL#");
        else
            AppendText(line, value.toString(), cells);
        return;
    case Item::Number:
    case Item::Currency:
        if (IsNull(value))
            line.append("#NULL#");
        else
            AppendNumber(line, value, item == Item::Currency, cells);
        return;
    case Item::YesNo:
        if (IsNull(value))
            line.append("#NULL#");
        else
            line.append(IsTrue(value) ? "#TRUE#" : "#FALSE#");
        return;
    case Item::Blanked:
        if (IsNull(value))
            line.append("\"\"");
        else
            AppendNumber(line, value, false, cells);
        return;
    case Item::Time:
        AppendText(line, QLatin1Char(' ') + (IsNull(value) ? QString() : value.toString()), cells);
        return;
    case Item::Date:
        AppendText(line, IsNull(value) ? QString() : ShortDate(value), cells);
        return;
    }
}

// The songs layout leaves out tracks without a title.
bool IsUntitled(const QVariant& songTitle)
{
    return IsNull(songTitle) || songTitle.toString() == QLatin1String("#NULL#");
}

Error FileError(const QFileDevice& file)
{
    return Error { static_cast<int>(file.error()), file.errorString() };
}

} // namespace

QString ExportDialogFilter()
{
    return QStringLiteral(
        "Text file - Artists & Albums (*.txt)|*.txt|Excel file - Artists & Albums (*.csv)|*.csv|"
        "Text file - Artists, Albums & Songs (*.txt)|*.txt|Excel file - Artists, Albums & Songs "
        "(*.csv)|*.csv|Text file - Artists, Songs, Genre & Album Title (*.txt)|*.txt");
}

QString ExportDialogTitle()
{
    return QStringLiteral("Export File - Save As   (also choose type of export below)");
}

ExportLayout ExportLayoutOf(int filterIndex)
{
    return static_cast<ExportLayout>(qBound(1, filterIndex, 5));
}

QString ExportExtension(ExportLayout layout)
{
    return layout == ExportLayout::AlbumsCsv || layout == ExportLayout::TracksCsv ? QStringLiteral("csv")
                                                                                  : QStringLiteral("txt");
}

QString ExportFileName(const QString& chosen, ExportLayout layout)
{
    const qsizetype nameStart = chosen.lastIndexOf(QLatin1Char('/')) + 1;
    // A leading dot belongs to the name (a hidden file), not to an extension.
    const qsizetype dot = chosen.indexOf(QLatin1Char('.'), nameStart + 1);
    if (dot < 0)
        return chosen + QLatin1Char('.') + ExportExtension(layout);
    return chosen.left(dot + 1) + ExportExtension(layout);
}

bool ExportDropsFilter(ExportLayout layout, const QString& filterWhere)
{
    return IsAlbumLayout(layout) && filterWhere.contains(QLatin1String("tblTracks"), Qt::CaseInsensitive);
}

ExportStatement ExportQuery(ExportLayout layout, const QString& filterWhere, const QVariantList& filterValues)
{
    ExportStatement statement;
    const bool filtered = !ExportDropsFilter(layout, filterWhere) && !filterWhere.isEmpty();
    const QString where = filtered ? filterWhere : QString();
    if (filtered)
        statement.values = filterValues;
    switch (layout) {
    case ExportLayout::AlbumsText:
    case ExportLayout::AlbumsCsv:
        statement.sql = AlbumsSql(where);
        break;
    case ExportLayout::TracksText:
    case ExportLayout::TracksCsv:
        statement.sql = TracksSql(where);
        break;
    case ExportLayout::Songs:
        statement.sql = SongsSql(where);
        break;
    }
    return statement;
}

QByteArray ExportHeader(ExportLayout layout)
{
    if (layout == ExportLayout::Songs)
        return {};
    QByteArray line;
    for (const Column& column : ColumnsOf(layout)) {
        if (!line.isEmpty())
            line.append(',');
        AppendText(line, QString::fromLatin1(column.header), Cells::Exact);
    }
    return line + "\r\n";
}

namespace {

// The header and a line for each row from the query's current one on.
std::optional<Error> WriteLines(QSaveFile& file, QSqlQuery& query, ExportLayout layout, qint64& lines)
{
    const QByteArray header = ExportHeader(layout);
    if (file.write(header) != header.size())
        return FileError(file);

    const std::span<const Column> columns = ColumnsOf(layout);
    const bool songs = layout == ExportLayout::Songs;
    const Cells cells = ExportExtension(layout) == QLatin1String("csv") ? Cells::Spreadsheet : Cells::Exact;
    QByteArray line;
    line.reserve(1024);
    do {
        if (songs && IsUntitled(query.value(1)))
            continue;
        line.clear();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                line.append(',');
            AppendItem(line, columns[i].item, query.value(static_cast<int>(i)), cells);
        }
        line.append("\r\n");
        if (file.write(line) != line.size())
            return FileError(file);
        ++lines;
    } while (query.next());
    return ErrorAfterRows(query);
}

} // namespace

std::optional<Error> ExportCollection(const QSqlDatabase& db, ExportLayout layout, const QString& filterWhere,
    const QVariantList& filterValues, const QString& path, ExportResult& result)
{
    result = {};
    const ExportStatement statement = ExportQuery(layout, filterWhere, filterValues);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query, statement.sql, statement.values))
        return error;
    if (!query.next())
        return ErrorAfterRows(query);

    // Written beside the file and put in its place only once every row is: a
    // failure part-way leaves the file that was there untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileError(file);
    if (auto error = WriteLines(file, query, layout, result.lines)) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return FileError(file);
    result.written = true;
    return std::nullopt;
}

Message AllAlbumsExported()
{
    return Message { QStringLiteral("All albums will be exported"),
        QStringLiteral("ALL album records will be exported, not just the ones you have filtered to "
                       "display.  Your filter criteria is based at least partially on track information, "
                       "and no track records are exported in this file type."),
        MsgIcon::Information, MsgButtons::OkOnly, 1 };
}

Message ExportReplaceQuestion(const QString& path)
{
    return Message { ExportDialogTitle(),
        path + QStringLiteral(" already exists.\r\nDo you want to replace it?"), MsgIcon::Exclamation,
        MsgButtons::YesNo, 2 };
}

Message ExportFinished(qint64 lines, const QString& path)
{
    return Message { QString(),
        QString::number(lines) + QStringLiteral(" records exported to file ") + path + QLatin1Char('.'),
        MsgIcon::None, MsgButtons::OkOnly, 1 };
}

} // namespace alv
