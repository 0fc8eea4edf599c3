/*
 * Supplies the fixed, ordered list of report titles, built on first use and then shared by
 * reference with later callers.
 */
#include "reports/ReportNames.h"

namespace alv {

// Holding the list inside the function lets even another file's static initialiser call it, as the
// first call builds it whatever the order of initialisation.
const QStringList& ReportNames()
{
    // Built once, even when threads make the first call together. Positions count from 0,
    // "Artist/Album List", to 30, "Database Statistics by Media Type"; a name put in between moves
    // the later ones up by one.
    static const QStringList names {
        QStringLiteral("Artist/Album List"),
        QStringLiteral("Artist/Album List by Year"),
        QStringLiteral("Artist/Album/Track List"),
        QStringLiteral("Album List (2 columns)"),
        QStringLiteral("Album List (2 columns) by Slot"),
        QStringLiteral("Album Track List"),
        QStringLiteral("Albums by Composer"),
        QStringLiteral("Albums by Genre"),
        QStringLiteral("Albums by Label"),
        QStringLiteral("Albums by Location"),
        QStringLiteral("Albums by Rating"),
        QStringLiteral("Albums by Slot"),
        QStringLiteral("Albums by Title"),
        QStringLiteral("Albums by Year"),
        QStringLiteral("Album Price List"),
        QStringLiteral("Album Trade List"),
        QStringLiteral("Automatically Added Albums"),
        QStringLiteral("Borrowed or Loaned Albums"),
        QStringLiteral("Full Album Data"),
        QStringLiteral("Tracks by Track Title"),
        QStringLiteral("Songs by Artist"),
        QStringLiteral("Songs by Artist (3 columns)"),
        QStringLiteral("Songs by Composer"),
        QStringLiteral("Song List"),
        QStringLiteral("Songs by Rating"),
        QStringLiteral("Songs by Length"),
        QStringLiteral("Songs by beats per minute"),
        QStringLiteral("Play List Details"),
        QStringLiteral("Play List Detail w/filenames"),
        QStringLiteral("Database Statistics by Genre"),
        QStringLiteral("Database Statistics by Media Type"),
    };
    // The reference stays valid until static objects are destroyed at exit.
    return names;
}

} // namespace alv
