/*
 * Keeps the queue of discs that wait for the lookup as rows of tblAlbums. AddTOC uses the TOC key
 * to choose between adding a row, queueing an existing one again and leaving an identified album
 * alone. The other two functions count and discard the waiting rows through one common condition.
 * AddTOC shows an error and returns its number, while the other two hand the Error back without
 * showing it.
 */
#include "lookup/PendingDisc.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "platform/ui/Seams.h"
#include "shared/TocText.h"

#include <QSqlQuery>

namespace alv {

namespace {

// A database error number equal to a result code would read as that result.
int ReportError(const Error& error)
{
    MsgBox(error.description);
    const int number = error.number;
    return number == 0 || number == 1 || number == 2 || number == 99 ? DbError::Failed : number;
}

} // namespace

int AddTOC(const QString& toc, const QString& length, qint32 insertionOrder, QString& loadedAlbum)
{
    loadedAlbum.clear();
    if (toc.isEmpty())
        return static_cast<int>(AddTocResult::NoToc);

    const QString key = TocKey(toc);
    QSqlQuery album(gDB);
    // Should several rows share the key, the lowest AlbumID decides, so repeated calls settle on
    // the same row.
    if (auto error = Exec(album,
            QStringLiteral("SELECT AlbumID, ArtistID, Title, TitleUId FROM tblAlbums "
                           "WHERE TOC = ? ORDER BY AlbumID LIMIT 1"),
            { key }))
        return ReportError(*error);

    if (album.next()) {
        const qint64 albumId = album.value(0).toLongLong();
        if (!NullToBlankText(album.value(3)).isEmpty()) {
            QSqlQuery artist(gDB);
            if (auto error = Exec(artist, QStringLiteral("SELECT Artist FROM tblArtists WHERE ArtistID = ?"),
                    { album.value(1) }))
                return ReportError(*error);
            // Without an artist row the answer is still AlreadyIdentified, with loadedAlbum left
            // empty.
            if (artist.next())
                loadedAlbum = QStringLiteral(" (%1 by %2)")
                                  .arg(NullToBlankText(album.value(2)), NullToBlankText(artist.value(0)));
            return static_cast<int>(AddTocResult::AlreadyIdentified);
        }
        if (auto error
            = Exec(gDB, QStringLiteral("UPDATE tblAlbums SET FileName = ?, TryLookup = 1 WHERE AlbumID = ?"),
                { QString::number(insertionOrder), albumId }))
            return ReportError(*error);
        return static_cast<int>(AddTocResult::Requeued);
    }

    // TOC holds the shortened key that the search above compares; TOC_Memo keeps the full text.
    if (auto error = Exec(gDB,
            QStringLiteral("INSERT INTO tblAlbums (TOC, TOC_Memo, TryLookup, Total_Playing_Time, "
                           "FileName) VALUES (?, ?, 1, ?, ?)"),
            { key, toc, length, QString::number(insertionOrder) }))
        return ReportError(*error);
    return static_cast<int>(AddTocResult::Added);
}

std::optional<Error> CountPendingDiscs(qint32& count)
{
    QVariant value;
    // Keep this condition equal to the one in DiscardPendingDiscs, or the count will differ from
    // the rows deleted there.
    if (auto error = ReadOneValue(gDB,
            QStringLiteral(
                "SELECT Count(*) AS TotalCDs FROM tblAlbums WHERE TryLookup = 1 AND TOC IS NOT NULL "
                "AND (MediaID IS NULL OR MediaID = '')"),
            value))
        return error;
    count = value.toInt();
    return std::nullopt;
}

std::optional<Error> DiscardPendingDiscs()
{
    return InTransaction(gDB, [] {
        if (auto error = Exec(gDB,
                QStringLiteral("DELETE FROM tblAlbums WHERE TryLookup = 1 AND TOC IS NOT NULL "
                               "AND (MediaID IS NULL OR MediaID = '')")))
            return error;
        // Has to follow the delete, which finds its rows by TryLookup = 1.
        return Exec(gDB, QStringLiteral("UPDATE tblAlbums SET TryLookup = 0"));
    });
}

} // namespace alv
