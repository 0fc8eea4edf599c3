#include "catalog/CatalogReads.h"

#include "app/Database.h"
#include "app/Procedures.h"
#include "catalog/CatalogMessages.h"
#include "catalog/CatalogNodes.h"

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

} // namespace

std::optional<Error> ReadArtistsWithAlbums(const QSqlDatabase& db,
    const std::function<double(const QString&)>& measure, QList<NodeWithChildren>& artists)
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
    const TwipsMeasure cached = [&widths, &measure](const QString& text) {
        auto found = widths.constFind(text);
        if (found == widths.constEnd())
            found = widths.insert(text, measure(text));
        return *found;
    };
    qint64 currentArtist = -1;
    while (query.next()) {
        const qint64 artistId = query.value(0).toLongLong();
        if (artists.isEmpty() || artistId != currentArtist) {
            currentArtist = artistId;
            artists.append({NodeText{ArtistKey(artistId),
                                     ArtistNodeText(LetterPrefix(NullToBlankText(query.value(3)), cached),
                                                    query.value(2), query.value(1)),
                                     QString::fromLatin1(kArtistTag), QStringLiteral("artist")},
                            {}});
        }
        if (!query.isNull(4))
            artists.last().children.append(AlbumNode(query, 4, 5, 6));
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
