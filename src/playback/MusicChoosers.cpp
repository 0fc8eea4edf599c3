/*
 * Fills the lists from which an artist and then one of that artist's albums is chosen, and words
 * the boxes for an empty database or a missing choice. Both loaders empty the caller's list, run
 * one sorted query, append an entry per row and return the error state left after the last row.
 */
#include "playback/MusicChoosers.h"

#include "collection/Database.h"
#include "shared/NodeKeys.h"

#include <QSqlQuery>

namespace alv {

std::optional<Error> ArtistsForChooser(const QSqlDatabase& db, QList<ChooserArtist>& artists)
{
    // Emptied before the query, so a statement that fails leaves no entries from an earlier call.
    artists.clear();
    QSqlQuery query(db);
    // Rows are read once, front to back, so Qt need not keep them; this must be set before the
    // query runs.
    query.setForwardOnly(true);
    // ArtistID settles the order of equal sort names, so the list comes out the same each time.
    if (auto error = Exec(query,
            QStringLiteral("SELECT Artist, The, ArtistID FROM tblArtists "
                           "ORDER BY SortName COLLATE TEXTORDER, ArtistID")))
        return error;
    // The column numbers follow the SELECT: 0 is Artist, 1 The, 2 ArtistID. Change them together.
    while (query.next())
        artists.append(ChooserArtist {
            query.value(2).toInt(), ArtistNodeText(QString(), query.value(1), query.value(0)) });
    return ErrorAfterRows(query);
}

std::optional<Error> AlbumsForChooser(const QSqlDatabase& db, qint32 artistId, QList<ChooserAlbum>& albums)
{
    albums.clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query,
            QStringLiteral("SELECT Title, AlbumID FROM tblAlbums WHERE ArtistID=? "
                           "ORDER BY Title COLLATE TEXTORDER, AlbumID"),
            { artistId }))
        return error;
    // An album whose title is null is still listed, with an empty text.
    while (query.next())
        albums.append(ChooserAlbum { query.value(1).toInt(), query.value(0).toString() });
    return ErrorAfterRows(query);
}

Message ZeroArtistsWarning()
{
    return { QStringLiteral("Zero Artists in database"),
        QStringLiteral(
            "No artists exist in your database.  You must add at least one artist before you can use "
            "this feature."),
        MsgIcon::Exclamation };
}

Message NoArtistSelected()
{
    return { QStringLiteral("No artist selected"),
        QStringLiteral("You must select an artist from the list.") };
}

Message NoAlbumSelected()
{
    return { QStringLiteral("No album selected"), QStringLiteral("You must select an album from the list.") };
}

} // namespace alv
