#include "catalog/CatalogMessages.h"

namespace alv {

Message DetailsStatistics(const QString& dbPath, qint32 artists, qint32 albums, qint32 tracks)
{
    const QString crLf = QStringLiteral("\r\n");
    return {dbPath,
            QStringLiteral("Click on an artist or album first, to see those details.") + crLf + crLf
                + QStringLiteral("Total number of Artists:   %1").arg(artists) + crLf
                + QStringLiteral("Total number of Albums: %1").arg(albums) + crLf
                + QStringLiteral("Total number of Tracks: %1").arg(tracks) + crLf + crLf
                + QStringLiteral("You can also view or print the Database Statistics report for more detailed "
                                 "statistics.  Access this report by clicking on the Reports menu and then choose "
                                 "it from the list of reports."),
            MsgIcon::Information};
}

Message NodeRoutineError(const QString& description, const QString& routine)
{
    return {routine + QStringLiteral(" routine"),
            description + QStringLiteral("   (") + routine + QStringLiteral(" routine)")};
}

Message NoArtistOrAlbumSelected()
{
    return {QStringLiteral("No artist or album selected"), QStringLiteral("Click on an artist or album first."),
            MsgIcon::Exclamation};
}

} // namespace alv
