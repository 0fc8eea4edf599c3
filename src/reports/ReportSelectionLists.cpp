#include "reports/ReportSelectionLists.h"

#include "base/TextOrder.h"
#include "collection/Database.h"
#include "collection/SqliteStatement.h"

#include <algorithm>

namespace alv {

namespace {

const QString kBlankEntry = QStringLiteral(" ");

std::optional<Error> ReadList(const QSqlDatabase& db, const QString& sql, QStringList& values)
{
    if (auto error = ReadTextColumn(db, sql, values))
        return error;
    values.append(kBlankEntry);
    return std::nullopt;
}

// Sort keys (an artist's sort name, an album's title) of the rows read, in
// one block of UTF-16, until their rows are ordered.
class SortKeys {
public:
    // Drops every key, keeping the room.
    void Clear()
    {
        mTexts.resize(0);
        mKeys.clear();
        mAnyApart = false;
    }
    // Adds the statement's value in `column` as the next key.
    void Add(const SqliteStatement& row, int column)
    {
        Key key;
        key.null = row.IsNull(column);
        if (!key.null) {
            // As a tree's build reads it: bytes below 0x80 as they are,
            // SQLite's UTF-16 for any other text.
            const QByteArrayView bytes = row.Utf8(column);
            bool ascii = true;
            bool asBytes = true;
            for (const char c : bytes) {
                ascii &= uchar(c) < 0x80;
                asBytes &= kByteSortsAsItself[uchar(c)];
            }
            if (ascii)
                mTexts.append(QLatin1StringView(bytes.data(), bytes.size()));
            else
                mTexts.append(row.Text(column));
            key.apart = !asBytes;
            mAnyApart = mAnyApart || key.apart;
        }
        key.end = mTexts.size();
        mKeys.append(key);
    }
    qsizetype Size() const { return mKeys.size(); }
    // The places of the keys in the program's order, ties kept as read;
    // none when the order read stands.
    QList<qsizetype> Order() const
    {
        if (!mAnyApart)
            return {};
        return CollatedOrder(
            mKeys.size(),
            [this](qsizetype at) {
                const qsizetype start = at > 0 ? mKeys.at(at - 1).end : 0;
                return QStringView(mTexts).sliced(start, mKeys.at(at).end - start);
            },
            [this](qsizetype at) { return mKeys.at(at).null; },
            [this](qsizetype at) { return mKeys.at(at).apart; });
    }

private:
    struct Key {
        qsizetype end = 0; // where its text ends in mTexts
        bool null = false;
        bool apart = false; // NOCASE may order it otherwise
    };
    QString mTexts;
    QList<Key> mKeys;
    bool mAnyApart = false;
};

// Whether `order` moves anything.
bool Moves(const QList<qsizetype>& order)
{
    for (qsizetype at = 0; at < order.size(); ++at)
        if (order.at(at) != at)
            return true;
    return false;
}

} // namespace

void AlbumPickerRows::Truncate(qsizetype size)
{
    if (size >= Size())
        return;
    mTexts.truncate(size > 0 ? mBlockStarts.at((size - 1) / kBlockRows) + mEnds.at(size - 1) : 0);
    mEnds.resize(size);
    mAlbumIds.resize(size);
    mBlockStarts.resize((size + kBlockRows - 1) / kBlockRows);
}

void AlbumPickerRows::ReorderTail(qsizetype first, const QList<qsizetype>& order, AlbumPickerRows& scratch)
{
    scratch.Truncate(0);
    scratch.Append(*this, first, Size());
    Truncate(first);
    for (qsizetype at : order)
        Append(scratch.mAlbumIds.at(at), scratch.Utf8(at));
}

void AlbumPickerRows::Reserve(qsizetype rows, qsizetype bytes)
{
    mTexts.reserve(bytes);
    mEnds.reserve(rows);
    mBlockStarts.reserve((rows + kBlockRows - 1) / kBlockRows);
    mAlbumIds.reserve(rows);
}

std::optional<Error> ReadReportFilterLists(const QSqlDatabase& db, ReportFilterLists& lists)
{
    lists = ReportFilterLists();
    if (auto error = ReadList(db,
            QStringLiteral("SELECT GenreParent FROM qtotGenreParent ORDER BY GenreParent COLLATE TEXTORDER"),
            lists.genres))
        return error;
    if (auto error = ReadList(
            db, QStringLiteral("SELECT MediaType FROM tblMediaType ORDER BY ListOrder"), lists.mediaTypes))
        return error;
    return ReadList(
        db, QStringLiteral("SELECT Location FROM tblLocation ORDER BY ListOrder"), lists.locations);
}

std::optional<Error> ReadAlbumPicker(
    const QSqlDatabase& db, const QList<SqlCondition>& albumFilter, AlbumPickerRows& rows)
{
    rows = AlbumPickerRows(); // let go first: a long list is not held twice
    const ReportSource source = AlbumPickerSource(albumFilter);
    SqliteStatement statement(db);
    if (auto error = statement.Prepare(source.sql, source.values))
        return error;
    const QStringList columns = statement.ColumnNames();
    const int id = int(columns.indexOf(QStringLiteral("AlbumID")));
    const int name = int(columns.indexOf(QStringLiteral("ArtistAlbumName")));
    const int artistId = int(columns.indexOf(QStringLiteral("ArtistID")));
    const int sortName = int(columns.indexOf(QStringLiteral("SortName")));
    const int title = int(columns.indexOf(QStringLiteral("Title")));
    // SQLite gives each artist's albums together, the artists by NOCASE and
    // the titles of each too; the few keys NOCASE may misplace (a mark, an
    // accent) are put in the program's order as the tree's build puts them:
    // each artist's titles as its run ends, then the artists as a whole.
    SortKeys artists; // one key for each artist
    QList<qsizetype> artistStarts; // where each artist's rows start
    SortKeys titles; // the current artist's
    AlbumPickerRows moving; // an artist's rows while they move
    const auto endArtist = [&] {
        if (titles.Size() > 1)
            if (const QList<qsizetype> order = titles.Order(); Moves(order))
                rows.ReorderTail(artistStarts.last(), order, moving);
        titles.Clear();
    };
    qint64 lastArtist = 0;
    while (statement.Next()) {
        const qint64 artist = statement.Int64(artistId);
        if (artistStarts.isEmpty() || artist != lastArtist) {
            if (!artistStarts.isEmpty())
                endArtist();
            artists.Add(statement, sortName);
            artistStarts.append(rows.Size());
            lastArtist = artist;
        }
        titles.Add(statement, title);
        // ASCII is kept as SQLite holds it; any other entry goes through
        // SQLite's UTF-16, so that it reads exactly as Qt's driver read it
        // (bytes that are not UTF-8 become the same replacement characters).
        const QByteArrayView bytes = statement.Utf8(name);
        if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
            rows.Append(statement.Int64(id), bytes);
        else
            rows.Append(statement.Int64(id), statement.Text(name));
    }
    if (!artistStarts.isEmpty())
        endArtist();
    if (const QList<qsizetype> order = artists.Order(); Moves(order)) {
        // The rows again, artist by artist: held twice only while they move.
        AlbumPickerRows ordered;
        ordered.Reserve(rows.Size(), rows.Bytes());
        for (const qsizetype artist : order)
            ordered.Append(rows, artistStarts.at(artist),
                artist + 1 < artistStarts.size() ? artistStarts.at(artist + 1) : rows.Size());
        rows = std::move(ordered);
    }
    rows.Squeeze();
    return statement.ErrorAfterRows();
}

} // namespace alv
