/*
 * Fills the caller's list with one album's tracks through a forward-only query; the list is
 * emptied first, so a failed query leaves no earlier album's tracks in it.
 */
#include "covers/CoverTracks.h"

#include "base/Procedures.h"
#include "collection/Database.h"

namespace alv {

std::optional<Error> ReadCoverTracks(const QSqlDatabase& db, qint64 albumId, QList<CoverTrack>& tracks)
{
    tracks.clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query,
            QStringLiteral("SELECT TrackID, Title, ArtistFullName, Duration FROM tblTracks "
                           "WHERE AlbumID=? ORDER BY TrackID"),
            { albumId }))
        return error;
    while (query.next())
        tracks.append({ query.value(0).toLongLong(), NullToBlankText(query.value(1)),
            NullToBlankText(query.value(2)), NullToBlankText(query.value(3)) });
    // next() returns false both at the end and on a failed fetch, so the error is asked for once
    // the loop ends.
    return ErrorAfterRows(query);
}

} // namespace alv
