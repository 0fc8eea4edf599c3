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

// Measures each different letter prefix once.
TwipsMeasure CachedMeasure(const TwipsMeasure& measure, QHash<QString, double>& widths)
{
    return [&widths, measure](const QString& text) {
        auto found = widths.constFind(text);
        if (found == widths.constEnd())
            found = widths.insert(text, measure(text));
        return *found;
    };
}

ArtistRow ReadArtistRow(const QSqlQuery& query, int id, int artist, int the, int sortName,
    const TwipsMeasure& measure, qsizetype firstAlbum)
{
    return { query.value(id).toLongLong(),
        ArtistNodeText(LetterPrefix(NullToBlankText(query.value(sortName)), measure), query.value(the),
            query.value(artist)),
        firstAlbum };
}

void AppendAlbumRow(const QSqlQuery& query, int id, int title, int titleUId, AlbumRows& albums)
{
    albums.Append(query.value(id).toLongLong(), NullToBlankText(query.value(title)),
        NullToBlankText(query.value(titleUId)));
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

    std::optional<Error> Read(qint64 artistId, const QString& artistName, AlbumRows& albums)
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
            AppendAlbumRow(mQuery, 1, 0, 2, albums);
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
    QHash<QString, double> widths;
    const TwipsMeasure cached = CachedMeasure(measure, widths);
    CatalogRows read;
    QList<QString> names;
    while (query.next()) {
        read.artists.append(ReadArtistRow(query, 2, 1, 0, 3, cached, 0));
        names.append(NullToBlankText(query.value(1)));
    }
    if (auto error = ErrorAfterRows(query))
        return error;
    query.finish();

    FilteredAlbums albums(db, filter);
    for (qsizetype i = 0; i < read.artists.size(); ++i) {
        read.artists[i].firstAlbum = read.albums.Size();
        if (auto error = albums.Read(read.artists.at(i).id, names.at(i), read.albums))
            return error;
    }
    rows = std::move(read);
    return std::nullopt;
}

std::optional<Error> ReadArtistsWithAlbums(const QSqlDatabase& db,
    const std::function<double(const QString&)>& measure, CatalogRows& rows)
{
    // One ordered read; the album index on (ArtistID, Title) spares a sort.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT ar.ArtistID, ar.Artist, ar.The, ar.SortName, al.AlbumID, al.Title, al.TitleUId "
            "FROM tblArtists ar LEFT JOIN tblAlbums al ON al.ArtistID = ar.ArtistID "
            "ORDER BY ar.SortName, ar.ArtistID, al.Title, al.AlbumID")))
        return ErrorOf(query);
    QHash<QString, double> widths;
    const TwipsMeasure cached = CachedMeasure(measure, widths);
    qint64 currentArtist = -1;
    while (query.next()) {
        const qint64 artistId = query.value(0).toLongLong();
        if (rows.artists.isEmpty() || artistId != currentArtist) {
            currentArtist = artistId;
            rows.artists.append(ReadArtistRow(query, 0, 1, 2, 3, cached, rows.albums.Size()));
        }
        if (!query.isNull(4))
            AppendAlbumRow(query, 4, 5, 6, rows.albums);
    }
    return ErrorAfterRows(query);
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
