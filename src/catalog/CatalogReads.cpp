#include "catalog/CatalogReads.h"

#include "app/Database.h"
#include "app/Procedures.h"
#include "base/TextOrder.h"
#include "catalog/CatalogMessages.h"
#include "catalog/CatalogNodes.h"
#include "catalog/Finds.h"

#include <QCollatorSortKey>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>
#include <vector>

namespace alv {

namespace {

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

    const QString& Of(const QString& sortName)
    {
        // The letter's code units and their count, packed without loss.
        const QStringView letter = PrefixLetter(sortName);
        quint64 key = quint64(letter.size()) << 32;
        for (qsizetype i = 0; i < letter.size(); ++i)
            key |= quint64(letter.at(i).unicode()) << (16 * i);
        auto found = mPrefixes.constFind(key);
        if (found == mPrefixes.constEnd())
            found = mPrefixes.insert(key, LetterPrefix(sortName, mMeasure));
        return *found;
    }

private:
    const TwipsMeasure& mMeasure;
    QHash<quint64, QString> mPrefixes;
};

// Past this many keys to sort apart, each is weighed once by the collator
// rather than in every comparison.
constexpr qsizetype kWeighedSort = 64;

// The places of rows read in SQLite's order (texts by NOCASE, Null first) in
// the program's order of texts, ties kept as read; none when the order read
// stands. The keys NOCASE orders alike stay in the order read; the others
// (`isApart`: a text that does not sort as its bytes), a few accented or
// marked keys as a rule, are sorted apart and merged in.
template <typename KeyOf, typename IsNull, typename IsApart>
QList<qsizetype> CollatedOrder(
    qsizetype count, const KeyOf& keyOf, const IsNull& isNull, const IsApart& isApart)
{
    QList<qsizetype> apart;
    for (qsizetype row = 0; row < count; ++row)
        if (isApart(row))
            apart.append(row);
    if (apart.isEmpty())
        return {};
    QList<qsizetype> staying;
    staying.reserve(count - apart.size());
    for (qsizetype row = 0, next = 0; row < count; ++row) {
        if (next < apart.size() && apart.at(next) == row)
            ++next;
        else
            staying.append(row);
    }

    const QCollator collator = TextCollator();
    const auto less = [&](qsizetype a, qsizetype b) {
        const bool aNull = isNull(a);
        if (aNull != isNull(b))
            return aNull;
        const int order = aNull ? 0 : CompareTexts(collator, keyOf(a), keyOf(b));
        return order != 0 ? order < 0 : a < b;
    };
    if (apart.size() > kWeighedSort) {
        std::vector<QCollatorSortKey> weights;
        weights.reserve(std::size_t(apart.size()));
        for (qsizetype row : std::as_const(apart))
            weights.push_back(collator.sortKey(keyOf(row).toString()));
        std::vector<qsizetype> byWeight(std::size_t(apart.size()));
        std::iota(byWeight.begin(), byWeight.end(), 0);
        std::sort(byWeight.begin(), byWeight.end(), [&](qsizetype a, qsizetype b) {
            const int order = weights[std::size_t(a)].compare(weights[std::size_t(b)]);
            return order != 0 ? order < 0 : a < b;
        });
        QList<qsizetype> sorted;
        sorted.reserve(apart.size());
        for (qsizetype at : byWeight)
            sorted.append(apart.at(at));
        apart = std::move(sorted);
    } else {
        std::sort(apart.begin(), apart.end(), less);
    }

    QList<qsizetype> order;
    order.reserve(count);
    if (apart.size() * 16 > staying.size()) {
        std::merge(
            staying.cbegin(), staying.cend(), apart.cbegin(), apart.cend(), std::back_inserter(order), less);
        return order;
    }
    // Few apart: each finds its place among the others by halving.
    auto from = staying.cbegin();
    for (qsizetype row : std::as_const(apart)) {
        const auto to = std::upper_bound(from, staying.cend(), row, less);
        order.append(QList<qsizetype>(from, to));
        order.append(row);
        from = to;
    }
    order.append(QList<qsizetype>(from, staying.cend()));
    return order;
}

// An artist's sort key as read, kept until the artists are ordered: its text
// in a pool, so a large collection's keys cost a few blocks, not one each.
struct SortKeyRead {
    PooledText text;
    bool null = false;
    bool apart = false; // does not sort as its bytes
};

ArtistRow ReadArtistRow(const QSqlQuery& query, int id, int artist, int the, int sortName,
    LetterPrefixes& prefixes, TextPool& texts, TextPool& sortNames, QList<SortKeyRead>& keys)
{
    const QVariant key = query.value(sortName);
    const QString keyText = NullToBlankText(key);
    const bool null = key.isNull();
    keys.append({ sortNames.Add(keyText), null, !null && !SortsAsBytes(keyText) });
    return { query.value(id).toLongLong(),
        texts.Add(ArtistNodeText(prefixes.Of(keyText), query.value(the), query.value(artist))) };
}

// Puts the artists read in the program's order of their sort names; `names`,
// when given, goes with them.
void OrderArtists(const TextPool& sortNames, const QList<SortKeyRead>& keys, QList<ArtistRow>& artists,
    QList<QString>* names = nullptr)
{
    const QList<qsizetype> order = CollatedOrder(
        keys.size(), [&](qsizetype row) { return sortNames.View(keys.at(row).text); },
        [&](qsizetype row) { return keys.at(row).null; }, [&](qsizetype row) { return keys.at(row).apart; });
    if (order.isEmpty())
        return;
    QList<ArtistRow> ordered;
    ordered.reserve(artists.size());
    QList<QString> orderedNames;
    for (qsizetype from : order) {
        ordered.append(artists.at(from));
        if (names)
            orderedNames.append(names->at(from));
    }
    artists = std::move(ordered);
    if (names)
        *names = std::move(orderedNames);
}

// Returns whether the title is Null.
bool AppendAlbumRow(const QSqlQuery& query, int id, int title, int titleUId, CatalogRows& rows)
{
    const QVariant titleValue = query.value(title);
    rows.albums.Append(query.value(id).toLongLong(), rows.texts.Add(NullToBlankText(titleValue)),
        rows.texts.Add(NullToBlankText(query.value(titleUId))));
    return titleValue.isNull();
}

// The album query of a filter, prepared once and run for each artist with the
// artist's id bound first.
class FilteredAlbums {
public:
    FilteredAlbums(const QSqlDatabase& db, const FilterQuery& filter) : mQuery(db), mFilter(filter)
    {
        mQuery.setForwardOnly(true);
        const bool notesOnly = !filter.albumWhere.isEmpty();
        mCondition = (notesOnly ? filter.albumWhere : filter.where).mid(7);
        mValues = notesOnly ? filter.albumValues : filter.values;
        switch (filter.albums) {
        case FilterQuery::Albums::Condition:
            mSql = QStringLiteral("select Title, AlbumID, TitleUid from tblAlbums Where ArtistID = ? And ")
                + mCondition;
            break;
        case FilterQuery::Albums::ArtistName:
            mSql = QStringLiteral(
                "SELECT DISTINCT tblAlbums.Title, tblAlbums.AlbumID, tblAlbums.TitleUid "
                "FROM (tblAlbums LEFT JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID) "
                "INNER JOIN tblArtists ON tblAlbums.ArtistID = tblArtists.ArtistID "
                "WHERE tblAlbums.ArtistID= ? AND jetlike(tblTracks.ArtistFullName, ?) ");
            mValues = { SongPattern(filter.searchText) };
            break;
        case FilterQuery::Albums::TextSearch:
            mSql = QStringLiteral(
                       "select Distinct tblAlbums.Title, tblAlbums.AlbumID, TitleUid "
                       "from tblAlbums LEFT JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID "
                       "Where tblAlbums.ArtistID = ? And ")
                + mCondition;
            break;
        }
    }

    std::optional<Error> Read(qint64 artistId, const QString& artistName, CatalogRows& rows)
    {
        // An artist found by its own name shows no albums: a click on it loads them all.
        if (mFilter.albums == FilterQuery::Albums::ArtistName
            && artistName.contains(mFilter.searchText, Qt::CaseInsensitive))
            return std::nullopt;
        if (!mPrepared) {
            if (!mQuery.prepare(mSql))
                return ErrorOf(mQuery);
            mPrepared = true;
        }
        mQuery.addBindValue(artistId);
        for (const QVariant& value : std::as_const(mValues))
            mQuery.addBindValue(value);
        if (!mQuery.exec())
            return ErrorOf(mQuery);
        while (mQuery.next())
            AppendAlbumRow(mQuery, 1, 0, 2, rows);
        std::optional<Error> error = ErrorAfterRows(mQuery);
        mQuery.finish();
        return error;
    }

private:
    QSqlQuery mQuery;
    const FilterQuery& mFilter;
    QString mCondition;
    QVariantList mValues;
    QString mSql;
    bool mPrepared = false;
};

} // namespace

std::optional<Error> ReadFilteredArtists(const QSqlDatabase& db, const FilterQuery& filter,
    const std::function<double(const QString&)>& measure, CatalogRows& rows)
{
    const QString source = filter.withTracks
        ? QStringLiteral("(tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID) "
                         "LEFT JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID ")
        : QStringLiteral("tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID ");
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query,
            QStringLiteral("SELECT Distinct tblArtists.The, tblArtists.Artist, tblArtists.ArtistID, "
                           "tblArtists.SortName FROM ")
                + source + filter.where + QStringLiteral(" Order By SortName, tblArtists.ArtistID"),
            filter.values))
        return error;
    LetterPrefixes prefixes(measure);
    CatalogRows read;
    QList<QString> names;
    TextPool sortNames;
    QList<SortKeyRead> keys;
    while (query.next()) {
        read.artists.append(ReadArtistRow(query, 2, 1, 0, 3, prefixes, read.texts, sortNames, keys));
        names.append(NullToBlankText(query.value(1)));
    }
    if (auto error = ErrorAfterRows(query))
        return error;
    query.finish();
    OrderArtists(sortNames, keys, read.artists, &names);

    FilteredAlbums albums(db, filter);
    for (qsizetype i = 0; i < read.artists.size(); ++i) {
        read.artists[i].firstAlbum = read.albums.Size();
        if (auto error = albums.Read(read.artists.at(i).id, names.at(i), read))
            return error;
        read.artists[i].albumsEnd = read.albums.Size();
    }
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

std::optional<Error> ReadArtistsWithAlbums(const QSqlDatabase& db,
    const std::function<double(const QString&)>& measure, CatalogRows& rows)
{
    // Two scans, each along its own covering index, joined here: the join in
    // SQL looks every artist's albums up in turn, which grows faster than the
    // collection once the album index outgrows the processor's caches.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(ArtistScanSql()))
        return ErrorOf(query);
    LetterPrefixes prefixes(measure);
    CatalogRows read;
    {
        TextPool sortNames;
        QList<SortKeyRead> keys;
        while (query.next())
            read.artists.append(ReadArtistRow(query, 0, 1, 2, 3, prefixes, read.texts, sortNames, keys));
        if (auto error = ErrorAfterRows(query))
            return error;
        OrderArtists(sortNames, keys, read.artists);
    }

    // Every album by artist id, each artist's in title order: the artists
    // name their own run of them.
    if (!query.exec(AlbumScanSql()))
        return ErrorOf(query);
    QHash<qint64, std::pair<qsizetype, qsizetype>> ranges; // artist id: its albums' first row and end
    ranges.reserve(read.artists.size());
    // The runs holding a title NOCASE may misplace, and the albums with a Null title.
    QList<std::pair<qsizetype, qsizetype>> unordered;
    std::vector<bool> nullTitles;
    bool runUnordered = false;
    qint64 currentArtist = 0;
    qsizetype first = 0;
    const auto endRun = [&] {
        ranges.insert(currentArtist, { first, read.albums.Size() });
        if (runUnordered)
            unordered.append({ first, read.albums.Size() });
        runUnordered = false;
        first = read.albums.Size();
    };
    while (query.next()) {
        const qint64 artistId = query.value(0).toLongLong();
        if (read.albums.Size() > first && artistId != currentArtist)
            endRun();
        currentArtist = artistId;
        nullTitles.push_back(AppendAlbumRow(query, 1, 2, 3, read));
        runUnordered
            = runUnordered || !SortsAsBytes(read.texts.View(read.albums.Title(read.albums.Size() - 1)));
    }
    if (read.albums.Size() > first)
        endRun();
    if (auto error = ErrorAfterRows(query))
        return error;
    query.finish();
    for (const auto& [from, to] : std::as_const(unordered)) {
        const auto title = [&](qsizetype row) { return read.texts.View(read.albums.Title(from + row)); };
        const auto null = [&](qsizetype row) { return bool(nullTitles[std::size_t(from + row)]); };
        const QList<qsizetype> order = CollatedOrder(
            to - from, title, null, [&](qsizetype row) { return !null(row) && !SortsAsBytes(title(row)); });
        if (!order.isEmpty())
            read.albums.Reorder(from, order);
    }

    // An album whose artist is missing is not shown.
    for (ArtistRow& artist : read.artists) {
        const std::pair<qsizetype, qsizetype> range = ranges.value(artist.id);
        artist.firstAlbum = range.first;
        artist.albumsEnd = range.second;
    }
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
    message.text
        += QStringLiteral("\r\n\r\nThe collection could not be read in full; its file may be damaged.  "
                          "Restore your latest backup (File menu, \"Restore Backup File...\") to go on "
                          "with a sound copy.");
    message.icon = MsgIcon::Critical;
    return message;
}

} // namespace alv
