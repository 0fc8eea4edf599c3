#include "catalog/CatalogReads.h"

#include "base/Procedures.h"
#include "base/TextOrder.h"
#include "catalog/CatalogMessages.h"
#include "collection/Database.h"
#include "collection/SqliteStatement.h"
#include "shared/Finds.h"
#include "shared/NodeKeys.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace alv {

namespace {

qsizetype sTextPoolBlockLimit = TextPool::kMaxBlocks;

// The error of a read whose texts, or sort keys, filled their pool.
Error TreeTextsTooLarge()
{
    const qsizetype mebibytes
        = sTextPoolBlockLimit * TextPool::kBlockChars * qsizetype(sizeof(char16_t)) >> 20;
    const QString size = mebibytes % 1024 == 0 ? QStringLiteral("%1 GiB").arg(mebibytes / 1024)
                                               : QStringLiteral("%1 MiB").arg(mebibytes);
    return Error { kTreeTextsTooLarge,
        QStringLiteral("The artist names and album titles read take more than the %1 of text the tree holds.")
            .arg(size) };
}

NodeText AlbumNode(const QSqlQuery& query, int id, int title, int titleUId)
{
    return {AlbumKey(query.value(id).toLongLong()), NullToBlankText(query.value(title)), AlbumTag(query.value(titleUId)),
            QStringLiteral("CD")};
}

// The letter prefix of each sort name, made once for each different first
// letter: it depends on nothing else.
class LetterPrefixes {
public:
    explicit LetterPrefixes(const TwipsMeasure& measure) : mMeasure(measure) {}

    QStringView Of(QStringView sortName)
    {
        // The first character, both halves of a pair, as PrefixLetter takes it.
        const qsizetype length
            = sortName.isEmpty() ? 0 : (sortName.at(0).isHighSurrogate() && sortName.size() > 1 ? 2 : 1);
        const QStringView letter = sortName.left(length);
        // The letter's code units and their count, packed without loss.
        quint64 key = quint64(letter.size()) << 32;
        for (qsizetype i = 0; i < letter.size(); ++i)
            key |= quint64(letter.at(i).unicode()) << (16 * i);
        if (key == mLastKey)
            return mLast;
        auto found = mPrefixes.constFind(key);
        if (found == mPrefixes.constEnd())
            found = mPrefixes.insert(key, LetterPrefix(letter.toString(), mMeasure));
        mLastKey = key;
        mLast = *found;
        return mLast;
    }

private:
    const TwipsMeasure& mMeasure;
    QHash<quint64, QString> mPrefixes;
    quint64 mLastKey = ~quint64(0);
    QString mLast;
};

// A text column of a statement's row as a pool takes it, in one pass: its
// bytes widened as they are copied, and where they turn out not to be ASCII,
// SQLite's own UTF-16 written over them. A large collection's texts are
// mostly ASCII: SQLite then makes no text of its own for them. Its UTF-8
// bytes are never fewer than its UTF-16 units, so their room holds either.
class ColumnText {
public:
    ColumnText(const SqliteStatement& row, int column) : mRow(row), mColumn(column), mBytes(row.Utf8(column)) {}

    // Whether it is Null: SQLite gives no bytes for Null alone. Asked of the
    // bytes, as asking the type after reading them may not tell.
    bool IsNull() const { return mBytes.data() == nullptr; }
    // The room it is written in.
    qsizetype Room() const { return mBytes.size(); }
    bool IsEmpty() const { return mBytes.isEmpty(); }
    // Its first byte: a character of its own where below 0x80.
    uchar FirstByte() const { return uchar(mBytes.front()); }
    // Writes it at `to`, which has Room(); returns the code units written.
    // `plain` tells whether it sorts as its bytes (base/TextOrder.h).
    qsizetype WriteTo(char16_t* to, bool& plain) const
    {
        uchar beyondAscii = 0;
        bool asBytes = true;
        for (qsizetype i = 0; i < mBytes.size(); ++i) {
            const uchar c = uchar(mBytes[i]);
            to[i] = c;
            beyondAscii |= c;
            asBytes &= kByteSortsAsItself[c];
        }
        plain = asBytes;
        if (!(beyondAscii & 0x80))
            return mBytes.size();
        // SQLite's UTF-16 takes no more units than its UTF-8 bytes, however
        // damaged the bytes: the room is never overrun.
        const QStringView text = mRow.Text(mColumn);
        const qsizetype units = std::min(text.size(), mBytes.size());
        Q_ASSERT(units == text.size());
        std::copy(text.utf16(), text.utf16() + units, to);
        return units;
    }
    PooledText AddTo(TextPool& pool, bool& plain) const
    {
        PooledText added;
        pool.Shorten(added, WriteTo(pool.Append(Room(), added), plain));
        return added;
    }
    PooledText AddTo(TextPool& pool) const
    {
        bool plain = false;
        return AddTo(pool, plain);
    }

private:
    const SqliteStatement& mRow;
    int mColumn;
    QByteArrayView mBytes;
};

// The artists' sort keys as read, kept until the artists are ordered: their
// texts in a pool, so a large collection's keys cost a few blocks, not one each.
class SortKeys {
public:
    void Reserve(qsizetype count) { mKeys.reserve(count); }
    // The key's text as the pool holds it.
    const TextPool& Texts() const { return mTexts; }
    QStringView Add(const ColumnText& text, bool null)
    {
        bool plain = false;
        const PooledText added = text.AddTo(mTexts, plain);
        mKeys.append({ added, null, !null && !plain });
        return mTexts.View(added);
    }

    // Puts `artists`, read in the order of the keys, in the program's order of
    // their sort names.
    void Order(LargeArray<ArtistRow>& artists) const
    {
        QList<qsizetype> order = CollatedOrder(
            mKeys.size(), [&](qsizetype row) { return mTexts.View(mKeys.at(row).text); },
            [&](qsizetype row) { return mKeys.at(row).null; },
            [&](qsizetype row) { return mKeys.at(row).apart; });
        // In place, a cycle of places at a time: a copy of the artists would
        // be as much memory again, each page of it paid for on first touch.
        for (qsizetype start = 0; start < order.size(); ++start) {
            if (order.at(start) == start)
                continue;
            const ArtistRow first = artists[std::size_t(start)];
            qsizetype to = start;
            while (order.at(to) != start) {
                const qsizetype from = order.at(to);
                artists[std::size_t(to)] = artists[std::size_t(from)];
                order[to] = to;
                to = from;
            }
            artists[std::size_t(to)] = first;
            order[to] = to;
        }
    }

private:
    struct Key {
        PooledText text;
        bool null = false;
        bool apart = false; // does not sort as its bytes
    };
    TextPool mTexts;
    QList<Key> mKeys;
};

// Where a statement holds an artist's columns.
struct ArtistColumns {
    int id;
    int artist;
    int the;
    int sortName;
};

// The artist of the statement's row, its key kept in `keys`.
ArtistRow ReadArtistRow(const SqliteStatement& row, const ArtistColumns& at, LetterPrefixes& prefixes,
    TextPool& texts, SortKeys& keys)
{
    const ColumnText sortName(row, at.sortName);
    const QStringView prefix = prefixes.Of(keys.Add(sortName, sortName.IsNull()));
    // Made in one piece, as ArtistNodeText makes it: "The " where the text
    // sorts after a single blank. Told from its bytes: its first character
    // is its first byte, or one beyond ASCII, which comes after the blank as
    // its first byte does; a text that starts with a blank has more
    // characters when it has more bytes.
    const ColumnText the(row, at.the);
    const bool hasThe = !the.IsEmpty() && (the.FirstByte() > ' ' || (the.FirstByte() == ' ' && the.Room() > 1));
    const QStringView article = hasThe ? QStringView(u"The ") : QStringView();
    const ColumnText name(row, at.artist);
    PooledText text;
    const qsizetype before = prefix.size() + article.size();
    char16_t* to = texts.Append(before + name.Room(), text);
    to = std::copy(prefix.utf16(), prefix.utf16() + prefix.size(), to);
    to = std::copy(article.utf16(), article.utf16() + article.size(), to);
    bool plain = false;
    texts.Shorten(text, before + name.WriteTo(to, plain));
    return { row.Int64(at.id), text };
}

// Albums as read, each artist's in SQLite's order of titles, then put in the
// program's order of texts where a title may sort otherwise.
class AlbumRuns {
public:
    void Reserve(qsizetype count) { mNullTitles.reserve(std::size_t(count)); }

    // Appends the album of the statement's row (its id, title and picture key
    // in those columns) to the run begun last.
    void Append(const SqliteStatement& row, int id, int title, int titleUId, CatalogRows& rows)
    {
        const ColumnText titleText(row, title);
        mNullTitles.push_back(titleText.IsNull());
        bool plain = false;
        const PooledText text = titleText.AddTo(rows.texts, plain);
        mUnordered = mUnordered || !plain;
        rows.albums.Append(row.Int64(id), text, ColumnText(row, titleUId).AddTo(rows.texts));
    }
    // Ends the run that began at `first`.
    void EndRun(qsizetype first, qsizetype end)
    {
        if (mUnordered)
            mRuns.append({ first, end });
        mUnordered = false;
    }
    // Orders the runs that hold a title NOCASE may misplace.
    void Order(CatalogRows& rows) const
    {
        for (const auto& run : mRuns) {
            const qsizetype from = run.first, to = run.second;
            const auto title = [&](qsizetype row) { return rows.texts.View(rows.albums.Title(from + row)); };
            const auto null = [&](qsizetype row) { return bool(mNullTitles[std::size_t(from + row)]); };
            const QList<qsizetype> order = CollatedOrder(to - from, title, null,
                [&](qsizetype row) { return !null(row) && !SortsAsBytes(title(row)); });
            if (!order.isEmpty())
                rows.albums.Reorder(from, order);
        }
    }

private:
    std::vector<bool> mNullTitles;
    QList<std::pair<qsizetype, qsizetype>> mRuns;
    bool mUnordered = false;
};

// The one statement of a filtered tree: every artist the filter matches with
// the albums it shows, in the tree's order. Only the tracks a condition looks
// at are joined.
struct FilteredStatement {
    QString sql;
    QVariantList values;
    bool shownColumn = false; // column 7 tells whether the row's album is shown
};

// The clause the albums shown are read with, and its values.
QString AlbumCondition(const FilterQuery& filter)
{
    return (filter.albumWhere.isEmpty() ? filter.where : filter.albumWhere).mid(7);
}

QVariantList AlbumValues(const FilterQuery& filter)
{
    return filter.albumWhere.isEmpty() ? filter.values : filter.albumValues;
}

// The artist name search: each album once, with whether a track of it names
// the artist. The tracks are read once, in their own order, for the albums
// whose tracks match; joining every track to its album instead looks each
// album's tracks up in turn and sorts a row for every track of a matching
// artist.
FilteredStatement ArtistNameRead(const FilterQuery& filter)
{
    FilteredStatement statement;
    statement.shownColumn = true;
    // The clause's values: the artist's name, then the track's artist.
    statement.values = { filter.values.value(1), filter.values.value(0) };
    statement.sql = QStringLiteral(
        "WITH tracksMatched(AlbumID) AS MATERIALIZED (SELECT AlbumID FROM tblTracks "
        "WHERE jetlike(tblTracks.ArtistFullName, ?)) "
        "SELECT tblArtists.ArtistID, tblArtists.Artist, tblArtists.The, tblArtists.SortName, "
        "tblAlbums.AlbumID, tblAlbums.Title, tblAlbums.TitleUId, tblAlbums.AlbumID IN tracksMatched AS shown "
        "FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID "
        "WHERE jetlike(tblArtists.Artist, ?) OR shown "
        "ORDER BY tblArtists.SortName, tblArtists.ArtistID, tblAlbums.Title, tblAlbums.AlbumID");
    return statement;
}

// A clause's condition alone, its leading "Where" taken off.
QString WithoutWhere(const QString& clause)
{
    static const QRegularExpression where(
        QStringLiteral(R"(^\s*Where\s+)"), QRegularExpression::CaseInsensitiveOption);
    return QString(clause).remove(where);
}

// The clause with its test of the tracks' `column` in place of the albums
// whose tracks match, the value of that test, and the clause's other values;
// false when the clause has no such test.
bool TakeTrackTest(const QString& clause, const QVariantList& values, const QString& column, QVariant& value,
    QString& rest, QVariantList& restValues)
{
    const QString test = QStringLiteral("jetlike(tblTracks.%1, ?)").arg(column);
    const qsizetype at = clause.indexOf(test, 0, Qt::CaseInsensitive);
    const qsizetype index = at < 0 ? -1 : clause.left(at).count(QLatin1Char('?'));
    if (index < 0 || index >= values.size())
        return false;
    value = values.at(index);
    rest = clause;
    rest.replace(at, test.size(), QStringLiteral("tblAlbums.AlbumID IN tracksMatched"));
    restValues = values;
    restValues.removeAt(index);
    return true;
}

// The composer and notes searches: each album once, with its own tests and
// whether one of its tracks matches. The tracks are read once, in their own
// order; joining every track to its album instead looks each album's tracks
// up in turn and steps a row for every track.
std::optional<FilteredStatement> TracksReadOnce(const FilterQuery& filter)
{
    const QString& column = filter.trackColumn;
    if (column.isEmpty() || !filter.withTracks || filter.albums != FilterQuery::Albums::TextSearch)
        return std::nullopt;
    QString where;
    QVariant value;
    QVariantList values;
    if (!TakeTrackTest(filter.where, filter.values, column, value, where, values))
        return std::nullopt;
    FilteredStatement statement;
    statement.values = { value };
    QString shown;
    if (!filter.albumWhere.isEmpty() && filter.albumWhere != filter.where) {
        QVariant shownValue;
        QVariantList shownValues;
        if (!TakeTrackTest(filter.albumWhere, filter.albumValues, column, shownValue, shown, shownValues)
            || shownValue != value)
            return std::nullopt;
        statement.values += shownValues;
        statement.shownColumn = true;
    }
    statement.values += values;
    statement.sql
        = QStringLiteral("WITH tracksMatched(AlbumID) AS MATERIALIZED (SELECT AlbumID FROM tblTracks "
                         "WHERE jetlike(tblTracks.%1, ?)) "
                         "SELECT tblArtists.ArtistID, tblArtists.Artist, tblArtists.The, "
                         "tblArtists.SortName, tblAlbums.AlbumID, tblAlbums.Title, tblAlbums.TitleUId")
              .arg(column)
        + (shown.isEmpty() ? QString() : QStringLiteral(", (") + WithoutWhere(shown) + QLatin1Char(')'))
        + QStringLiteral(" FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID ")
        + where
        + QStringLiteral(
            " ORDER BY tblArtists.SortName, tblArtists.ArtistID, tblAlbums.Title, tblAlbums.AlbumID");
    return statement;
}

FilteredStatement FilteredRead(const FilterQuery& filter)
{
    const bool tracks = filter.withTracks && filter.albums != FilterQuery::Albums::Condition
        && (filter.where.contains(QLatin1String("tblTracks."), Qt::CaseInsensitive)
            || AlbumCondition(filter).contains(QLatin1String("tblTracks."), Qt::CaseInsensitive));
    // A song title's clause holds only for a track: joined inner, the tracks
    // are read in their own order rather than looked up album by album.
    static const QRegularExpression trackOnly(
        QStringLiteral(R"(^\s*Where\s+jetlike\(tblTracks\.\w+,\s*\?\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const bool inner = tracks && filter.albums == FilterQuery::Albums::TextSearch
        && (filter.albumWhere.isEmpty() || filter.albumWhere == filter.where)
        && trackOnly.match(filter.where).hasMatch();
    if (filter.albums == FilterQuery::Albums::ArtistName)
        return ArtistNameRead(filter);
    if (std::optional<FilteredStatement> once = TracksReadOnce(filter))
        return *once;
    FilteredStatement statement;
    QString shown;
    if (!filter.albumWhere.isEmpty() && filter.albumWhere != filter.where) {
        // The Notes search shows the albums of its own clause only.
        shown = AlbumCondition(filter);
        statement.values = AlbumValues(filter);
        statement.shownColumn = true;
    }
    statement.values += filter.values;
    // A text search of the albums' own columns reads the albums once, in
    // their table's order, for those that match, and joins only them: the
    // join otherwise looks every album's row up in the artists' order, and
    // once the table outgrows the page cache reads its pages again and again.
    const bool albumsOnce = !tracks && shown.isEmpty() && filter.albums == FilterQuery::Albums::TextSearch
        && !filter.where.contains(QLatin1String("tblArtists."), Qt::CaseInsensitive)
        && !filter.where.contains(QLatin1String("tblTracks."), Qt::CaseInsensitive);
    if (albumsOnce) {
        statement.sql
            = QStringLiteral("WITH albumsMatched(AlbumID) AS MATERIALIZED (SELECT AlbumID FROM tblAlbums")
            + filter.where
            + QStringLiteral(
                ") SELECT tblArtists.ArtistID, tblArtists.Artist, tblArtists.The, tblArtists.SortName, "
                "tblAlbums.AlbumID, tblAlbums.Title, tblAlbums.TitleUId "
                "FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID "
                "WHERE tblAlbums.AlbumID IN albumsMatched "
                "ORDER BY tblArtists.SortName, tblArtists.ArtistID, tblAlbums.Title, tblAlbums.AlbumID");
        return statement;
    }
    statement.sql = QStringLiteral(
                        "SELECT tblArtists.ArtistID, tblArtists.Artist, tblArtists.The, tblArtists.SortName, "
                        "tblAlbums.AlbumID, tblAlbums.Title, tblAlbums.TitleUId")
        + (shown.isEmpty() ? QString() : QStringLiteral(", (") + shown + QLatin1Char(')'))
        + QStringLiteral(" FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID ")
        + (tracks ? (inner ? QStringLiteral("INNER") : QStringLiteral("LEFT"))
                    + QStringLiteral(" JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID ")
                  : QString())
        + filter.where
        + QStringLiteral(
            " ORDER BY tblArtists.SortName, tblArtists.ArtistID, tblAlbums.Title, tblAlbums.AlbumID");
    return statement;
}

// The albums' clause on its own, as the tree keeps it for the reads that run
// it later (on the albums and their tracks, the artists not joined): one that
// does not hold there is refused, as when each artist's albums were read
// with it.
std::optional<Error> CheckAlbumClause(const QSqlDatabase& db, const FilterQuery& filter)
{
    QString sql;
    switch (filter.albums) {
    case FilterQuery::Albums::Condition:
        sql = QStringLiteral("SELECT Title, AlbumID, TitleUid FROM tblAlbums WHERE ArtistID = ? AND ");
        break;
    case FilterQuery::Albums::ArtistName:
        return std::nullopt; // a clause of its own
    case FilterQuery::Albums::TextSearch:
        sql = QStringLiteral(
            "SELECT DISTINCT tblAlbums.Title, tblAlbums.AlbumID, TitleUid FROM tblAlbums LEFT JOIN "
            "tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID WHERE tblAlbums.ArtistID = ? AND ");
        break;
    }
    SqliteStatement statement(db);
    return statement.Prepare(sql + AlbumCondition(filter));
}

} // namespace

TextPool::TextPool() : mMaxBlocks(sTextPoolBlockLimit) { }

TextPool::TextPool(TextPool&& other) noexcept
    : mBlocks(std::exchange(other.mBlocks, {})), mUsed(std::exchange(other.mUsed, 0)),
      mMaxBlocks(other.mMaxBlocks), mFull(std::exchange(other.mFull, false))
{
}

TextPool& TextPool::operator=(TextPool&& other) noexcept
{
    if (this != &other) {
        Free();
        mBlocks = std::exchange(other.mBlocks, {});
        mUsed = std::exchange(other.mUsed, 0);
        mMaxBlocks = other.mMaxBlocks;
        mFull = std::exchange(other.mFull, false);
    }
    return *this;
}

TextPool::~TextPool()
{
    Free();
}

void TextPool::Free()
{
    for (const Block& block : mBlocks)
        FreeLarge(block.chars, std::size_t(block.size) * sizeof(char16_t));
    mBlocks.clear();
    mUsed = 0;
    mFull = false;
}

void TextPool::AddBlock(qsizetype length)
{
    if (qsizetype(mBlocks.size()) >= mMaxBlocks) {
        // The next block's places would name the first blocks again. The
        // texts from now on go over the last block, a longer one in a larger
        // block in its stead, so every place made stays inside its block.
        mFull = true;
        Block& last = mBlocks.back();
        if (length > last.size) {
            FreeLarge(last.chars, std::size_t(last.size) * sizeof(char16_t));
            last = { static_cast<char16_t*>(AllocateLarge(std::size_t(length) * sizeof(char16_t))), length };
        }
        mUsed = 0;
        return;
    }
    // A small first block, then whole large pages; its characters are left
    // unwritten until a text is put there.
    const qsizetype size = std::max(length, mBlocks.empty() ? kFirstBlockChars : kBlockChars);
    mBlocks.push_back({ static_cast<char16_t*>(AllocateLarge(std::size_t(size) * sizeof(char16_t))), size });
    mUsed = 0;
}

void TextPool::SetBlockLimit(qsizetype blocks)
{
    sTextPoolBlockLimit = blocks > 0 ? std::min(blocks, kMaxBlocks) : kMaxBlocks;
}

PooledText TextPool::Add(std::initializer_list<QStringView> parts)
{
    qsizetype length = 0;
    for (QStringView part : parts)
        length += part.size();
    PooledText added;
    char16_t* to = Append(length, added);
    for (QStringView part : parts)
        to = std::copy(part.utf16(), part.utf16() + part.size(), to);
    return added;
}

std::optional<Error> ReadFilteredArtists(const QSqlDatabase& db, const FilterQuery& filter,
    const std::function<double(const QString&)>& measure, CatalogRows& rows)
{
    // One read, as the whole tree's: each artist with its albums in the rows
    // that follow it, an album once however many of its tracks match.
    const FilteredStatement shape = FilteredRead(filter);
    SqliteStatement statement(db);
    if (auto error = statement.Prepare(shape.sql, shape.values))
        return error;
    const ArtistColumns artist { 0, 1, 2, 3 };
    LetterPrefixes prefixes(measure);
    CatalogRows read;
    SortKeys keys;
    AlbumRuns runs;
    bool albumsShown = false; // whether the current artist shows albums
    bool anyShowsAlbums = false;
    qint64 lastAlbum = 0;
    const auto endArtist = [&] {
        if (read.artists.empty())
            return;
        ArtistRow& last = read.artists.back();
        last.albumsEnd = static_cast<qint32>(read.albums.Size());
        runs.EndRun(last.firstAlbum, last.albumsEnd);
    };
    while (statement.Next()) {
        const qint64 artistId = statement.Int64(artist.id);
        if (read.artists.empty() || artistId != read.artists.back().id) {
            endArtist();
            read.artists.push_back(ReadArtistRow(statement, artist, prefixes, read.texts, keys));
            read.artists.back().firstAlbum = static_cast<qint32>(read.albums.Size());
            // An artist found by its own name shows no albums: a click on it loads them all.
            albumsShown = filter.albums != FilterQuery::Albums::ArtistName
                || !statement.Text(artist.artist).contains(filter.searchText, Qt::CaseInsensitive);
            anyShowsAlbums = anyShowsAlbums || albumsShown;
        }
        if (!albumsShown || (shape.shownColumn && statement.Int64(7) == 0))
            continue;
        const qint64 albumId = statement.Int64(4);
        if (read.albums.Size() > read.artists.back().firstAlbum && albumId == lastAlbum)
            continue;
        lastAlbum = albumId;
        runs.Append(statement, 4, 5, 6, read);
    }
    endArtist();
    if (auto error = statement.ErrorAfterRows())
        return error;
    if (read.texts.Full() || keys.Texts().Full())
        return TreeTextsTooLarge();
    if (anyShowsAlbums)
        if (auto error = CheckAlbumClause(db, filter))
            return error;
    keys.Order(read.artists);
    runs.Order(read);
    rows = std::move(read);
    return std::nullopt;
}

QString ArtistScanSql()
{
    return QStringLiteral("SELECT ArtistID, Artist, The, SortName FROM tblArtists ORDER BY SortName, ArtistID");
}

QString AlbumScanSql()
{
    // An id that is not a whole number (Null, text, a fraction) names no
    // artist, as in a join.
    return QStringLiteral("SELECT ArtistID, AlbumID, Title, TitleUId FROM tblAlbums "
                          "WHERE typeof(ArtistID) = 'integer' ORDER BY ArtistID, Title, AlbumID");
}

namespace {

// Where each artist is in the list read, by its id: a table indexed by id
// where the ids are about as many as the artists, as a collection numbers
// them; else the ids in order, halved to find one.
class ArtistPlaces {
public:
    explicit ArtistPlaces(const LargeArray<ArtistRow>& artists)
    {
        if (artists.empty())
            return;
        const auto [low, high] = std::minmax_element(artists.cbegin(), artists.cend(),
            [](const ArtistRow& a, const ArtistRow& b) { return a.id < b.id; });
        mLowest = low->id;
        const quint64 span = quint64(high->id) - quint64(low->id);
        if (span < quint64(artists.size()) * 4 + 1024) {
            mTable.assign(std::size_t(span) + 1, -1);
            for (std::size_t i = 0; i < artists.size(); ++i)
                mTable[std::size_t(artists[i].id - mLowest)] = qsizetype(i);
            return;
        }
        mById.reserve(std::size_t(artists.size()));
        for (std::size_t i = 0; i < artists.size(); ++i)
            mById.emplace_back(artists[i].id, qsizetype(i));
        std::sort(mById.begin(), mById.end());
    }

    // The artist's place, or -1 when no artist read has that id.
    qsizetype Of(qint64 id) const
    {
        if (!mTable.empty()) {
            const quint64 at = quint64(id) - quint64(mLowest);
            return at < mTable.size() ? mTable[std::size_t(at)] : -1;
        }
        const auto found = std::lower_bound(mById.cbegin(), mById.cend(), std::pair<qint64, qsizetype>(id, -1));
        return found != mById.cend() && found->first == id ? found->second : -1;
    }

private:
    qint64 mLowest = 0;
    std::vector<qsizetype> mTable;
    std::vector<std::pair<qint64, qsizetype>> mById;
};

// Room for the artists and albums, made once. Counting rows reads every
// page of an index, a fifth of the scans' own reading at 200,000 albums; the
// highest row ids take a lookup each and bound the counts where ids run up
// from 1, as a collection numbers them. Room not filled is never touched, so
// it takes no memory. Ids beyond the limit are counted instead.
constexpr qint64 kRoomByIdsLimit = qint64(1) << 22;

std::optional<Error> RoomForRows(const QSqlDatabase& db, qsizetype& artists, qsizetype& albums)
{
    for (const bool byIds : { true, false }) {
        SqliteStatement statement(db);
        if (auto error = statement.Prepare(byIds
                    ? QStringLiteral("SELECT (SELECT max(rowid) FROM tblArtists), (SELECT max(rowid) FROM tblAlbums)")
                    : QStringLiteral("SELECT (SELECT count(*) FROM tblArtists), (SELECT count(*) FROM tblAlbums)")))
            return error;
        if (!statement.Next())
            return statement.ErrorAfterRows().value_or(Error { DbError::Failed, QString() });
        artists = std::max<qint64>(statement.Int64(0), 0);
        albums = std::max<qint64>(statement.Int64(1), 0);
        if (artists <= kRoomByIdsLimit && albums <= kRoomByIdsLimit)
            break;
    }
    return std::nullopt;
}

} // namespace

std::optional<Error> ReadArtistsWithAlbums(const QSqlDatabase& db,
    const std::function<double(const QString&)>& measure, CatalogRows& rows)
{
    qsizetype artistCount = 0;
    qsizetype albumCount = 0;
    if (auto error = RoomForRows(db, artistCount, albumCount))
        return error;
    // Two scans, each along its own covering index, joined here: the join in
    // SQL looks every artist's albums up in turn, which grows faster than the
    // collection once the album index outgrows the processor's caches.
    SqliteStatement statement(db);
    if (auto error = statement.Prepare(ArtistScanSql()))
        return error;
    const ArtistColumns artist { 0, 1, 2, 3 };
    LetterPrefixes prefixes(measure);
    CatalogRows read;
    read.artists.reserve(std::size_t(artistCount));
    read.albums.Reserve(albumCount);
    {
        SortKeys keys;
        keys.Reserve(artistCount);
        while (statement.Next())
            read.artists.push_back(ReadArtistRow(statement, artist, prefixes, read.texts, keys));
        if (auto error = statement.ErrorAfterRows())
            return error;
        if (read.texts.Full() || keys.Texts().Full())
            return TreeTextsTooLarge();
        keys.Order(read.artists);
    }

    // Every album by artist id, each artist's in title order: the artists
    // name their own run of them. An album whose artist is missing is not shown.
    if (auto error = statement.Prepare(AlbumScanSql()))
        return error;
    const ArtistPlaces places(read.artists);
    AlbumRuns runs;
    runs.Reserve(albumCount);
    qint64 currentArtist = 0;
    qsizetype first = 0;
    const auto endRun = [&] {
        const qsizetype end = read.albums.Size();
        runs.EndRun(first, end);
        if (const qsizetype owner = places.Of(currentArtist); owner >= 0) {
            read.artists[std::size_t(owner)].firstAlbum = static_cast<qint32>(first);
            read.artists[std::size_t(owner)].albumsEnd = static_cast<qint32>(end);
        }
        first = end;
    };
    while (statement.Next()) {
        const qint64 artistId = statement.Int64(0);
        if (read.albums.Size() > first && artistId != currentArtist)
            endRun();
        currentArtist = artistId;
        runs.Append(statement, 1, 2, 3, read);
    }
    if (read.albums.Size() > first)
        endRun();
    if (auto error = statement.ErrorAfterRows())
        return error;
    if (read.texts.Full())
        return TreeTextsTooLarge();
    runs.Order(read);
    rows = std::move(read);
    return std::nullopt;
}

std::optional<Error> ReadArtistAlbums(const QSqlDatabase& db, qint64 artistId, QList<NodeText>& albums)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query,
            QStringLiteral("select Title, AlbumID, TitleUid from tblAlbums Where ArtistID=?"), { artistId }))
        return error;
    while (query.next())
        albums.append(AlbumNode(query, 1, 0, 2));
    return ErrorAfterRows(query);
}

std::optional<Error> ReadAlbumTracks(const QSqlDatabase& db, qint64 albumId, QList<NodeText>& tracks)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error
        = Exec(query, QStringLiteral("select TrackID, Title from tblTracks Where AlbumID=? Order by TrackID"),
            { albumId }))
        return error;
    while (query.next()) {
        const qint64 trackId = query.value(0).toLongLong();
        tracks.append({TrackKey(trackId, albumId), TrackNodeText(trackId, query.value(1)),
                       QString::fromLatin1(kTrackTag), QStringLiteral("song")});
    }
    return ErrorAfterRows(query);
}

std::optional<Error> ReadTrackFileName(
    const QSqlDatabase& db, const QString& trackKey, std::optional<QString>& fileName)
{
    fileName.reset();
    const std::optional<qint64> trackId = IdOfKey(trackKey);
    const std::optional<qint64> albumId = AlbumIdOfTrackKey(trackKey);
    if (KindOfKey(trackKey) != NodeKind::Track || !trackId || !albumId)
        return std::nullopt;
    QSqlQuery query(db);
    if (auto error
        = Exec(query, QStringLiteral("Select FileName from tblTracks Where TrackID=? and AlbumID=?"),
            { *trackId, *albumId }))
        return error;
    if (query.next())
        fileName = NullToBlankText(query.value(0));
    return ErrorAfterRows(query);
}

Message CollectionReadError(const Error& error, const QString& routine)
{
    Message message = NodeRoutineError(error.description, routine);
    message.icon = MsgIcon::Critical;
    if (error.number == kTreeTextsTooLarge) {
        message.text += QStringLiteral("\r\n\r\nThe tree shows none of them. Filter the records (Edit menu, "
                                       "\"Filter Records or Search...\") to show part of the collection.");
        return message;
    }
    message.text
        += QStringLiteral("\r\n\r\nThe collection could not be read in full; its file may be damaged.  "
                          "Restore your latest backup (File menu, \"Restore Backup File...\") to go on "
                          "with a sound copy.");
    return message;
}

} // namespace alv
