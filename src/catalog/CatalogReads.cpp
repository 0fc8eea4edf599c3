#include "catalog/CatalogReads.h"

#include "app/Database.h"
#include "app/Procedures.h"
#include "catalog/CatalogMessages.h"
#include "catalog/CatalogNodes.h"
#include "catalog/Finds.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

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

ArtistRow ReadArtistRow(const QSqlQuery& query, int id, int artist, int the, int sortName,
    LetterPrefixes& prefixes, TextPool& texts)
{
    return { query.value(id).toLongLong(),
        texts.Add(ArtistNodeText(
            prefixes.Of(NullToBlankText(query.value(sortName))), query.value(the), query.value(artist))) };
}

void AppendAlbumRow(const QSqlQuery& query, int id, int title, int titleUId, CatalogRows& rows)
{
    rows.albums.Append(query.value(id).toLongLong(), rows.texts.Add(NullToBlankText(query.value(title))),
        rows.texts.Add(NullToBlankText(query.value(titleUId))));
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
    while (query.next()) {
        read.artists.append(ReadArtistRow(query, 2, 1, 0, 3, prefixes, read.texts));
        names.append(NullToBlankText(query.value(1)));
    }
    if (auto error = ErrorAfterRows(query))
        return error;
    query.finish();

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
    while (query.next())
        read.artists.append(ReadArtistRow(query, 0, 1, 2, 3, prefixes, read.texts));
    if (auto error = ErrorAfterRows(query))
        return error;

    // Every album by artist id, each artist's in title order: the artists
    // name their own run of them.
    if (!query.exec(AlbumScanSql()))
        return ErrorOf(query);
    QHash<qint64, std::pair<qsizetype, qsizetype>> ranges; // artist id: its albums' first row and end
    ranges.reserve(read.artists.size());
    qint64 currentArtist = 0;
    qsizetype first = 0;
    while (query.next()) {
        const qint64 artistId = query.value(0).toLongLong();
        if (read.albums.Size() > first && artistId != currentArtist) {
            ranges.insert(currentArtist, {first, read.albums.Size()});
            first = read.albums.Size();
        }
        currentArtist = artistId;
        AppendAlbumRow(query, 1, 2, 3, read);
    }
    if (read.albums.Size() > first)
        ranges.insert(currentArtist, {first, read.albums.Size()});
    if (auto error = ErrorAfterRows(query))
        return error;
    query.finish();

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
