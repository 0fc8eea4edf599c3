/*
 * Keeps a fixed table of report texts and answers lookups in it by report name. The table is built
 * on the first call of ReportDescriptions and stays unchanged afterwards, so the lookups need no
 * setup and may be called in any order. ReportChoice asks FindReportDescription first and makes up
 * texts of its own only when that returns null. No lookup remembers anything: whether the prompt
 * is still showing is state the caller holds and passes in.
 */
#include "reports/ReportDescriptions.h"

namespace alv {

namespace {

// Builds one row of the table from narrow literals read as UTF-8. The title comes last because few
// rows need one: left out, it is null and the report's name serves as its title too. "Albums by
// Genre" is thus titled "Albums by Genre", while "Album List (2 columns)" passes "Album List".
ReportDescription Entry(const char* name, const char* description, int sketch, const char* title = nullptr)
{
    const QString text = QString::fromUtf8(name);
    // The fields are filled by position, and here the title precedes the sketch, the reverse of
    // the parameters. Only a null title falls back to the name; an empty literal would stay an
    // empty title.
    return ReportDescription { text, QString::fromUtf8(description), title ? QString::fromUtf8(title) : text,
        sketch };
}

} // namespace

// The names are lookup keys, and ReportEngine.cpp compares several of the same spellings exactly,
// so a name changed here alone stops matching there. Sketch numbers may repeat: both two-column
// album lists use 3, the price and trade lists 13. The reference stays valid until the program's
// statics are destroyed.
const QList<ReportDescription>& ReportDescriptions()
{
    // Two blanks follow every full stop that ends a sentence within a description.
    static const QList<ReportDescription> table {
        Entry("Artist/Album List",
            "Prints a description of each album, sorted by artist name and album title.", 1),
        Entry("Artist/Album List by Year",
            "Prints a description of each album, sorted by artist name and year released.", 1),
        Entry("Artist/Album/Track List",
            "Prints artist names, album titles, and track titles.  Sorted by artist name and album title.",
            2),
        Entry("Album List (2 columns)",
            "Prints album list including cover picture if available.  Often fits 4 albums per page; 2 per "
            "column.  Makes a great coffee table book!",
            3, "Album List"),
        Entry("Album List (2 columns) by Slot",
            "Prints album list including cover picture if available.  Often fits 4 albums per page; 2 per "
            "column.  Makes a great coffee table book!",
            3, "Album List"),
        Entry("Album Track List",
            "Prints album titles and track titles in 3 columns.  Sorted by artist name and album title.", 4),
        Entry("Albums by Composer",
            "Prints a description of each album, sorted by composer name and album title.", 5),
        Entry("Albums by Genre",
            "Prints a description of each album sorted by Genre, then by artist name and album title.", 6),
        Entry("Albums by Label",
            "Prints a description of each album sorted by record label, then by artist name and album title.",
            7),
        Entry("Albums by Location",
            "Prints a description of each album sorted by location, then by artist name and album title.", 8),
        Entry("Albums by Rating",
            "Sorts albums by your Rating, so all 5-star albums come first, followed by 4-star albums, etc.  "
            "Only prints albums with Ratings.",
            9),
        Entry("Albums by Slot",
            "Prints albums sorted by Slot, then by Artist and Album if more than one album per slot.  Only "
            "prints albums with Slots.",
            10),
        Entry("Albums by Title", "Prints a list of albums sorted by album title.", 11),
        Entry("Albums by Year",
            "List each album, sorted by year released.  Only shows albums that have a year.", 12),
        Entry("Album Price List",
            "Prints a description of your albums, including price.  Totals price.  Sorted by artist name and "
            "album title.",
            13),
        Entry("Album Trade List",
            "Prints a description of albums you indicated you want to trade.  Sorted by artist name and "
            "album "
            "title.",
            13),
        Entry("Automatically Added Albums",
            "Lists the albums added during each Internet lookup session.  Provides a log of each session.",
            14),
        Entry("Borrowed or Loaned Albums",
            "Prints a description of each album you indicated is borrowed or loaned.", 15),
        Entry("Full Album Data", "Prints full details about each album, one album per page.", 16),
        Entry("Tracks by Track Title", "Sorts by Track Titles.", 17),
        Entry("Songs by Artist",
            "Lists all songs by each artist, and shows the album and track each song is on.", 18),
        Entry("Songs by Artist (3 columns)",
            "Lists all songs by each artist.  Fits maximum songs per page, in 3 columns.", 19),
        Entry("Songs by Composer",
            "Lists all songs by each composer.  The Track composer field takes precedence over the Album "
            "composer.",
            20),
        Entry("Song List", "Lists all songs alphabetically along with the artist name, in 2 columns.", 21),
        Entry("Songs by Rating",
            "Sorts song tracks by song rating, highest rating first.  Only songs with a Rating are included.",
            22),
        Entry("Songs by Length", "Sorts song tracks by song length.", 23),
        Entry("Songs by beats per minute",
            "Sorts song tracks by Beats Per Minute.  Only songs with a BPM are included.", 24),
        Entry("Play List Details", "Lists all songs within each Play List.", 25),
        Entry("Play List Detail w/filenames",
            "Lists all songs within each Play List.  Shows file names for each song if they exist.", 26,
            "Play List Detail with File Names"),
        Entry("Database Statistics by Genre",
            "Shows the total number of Artists, Albums, and Tracks.  Shows counts of albums by Genre and "
            "Sub-Genre.",
            27),
        Entry("Database Statistics by Media Type",
            "Shows the total number of Artists, Albums, and Tracks.  Shows counts of albums by Media Type.",
            28),
    };
    return table;
}

// Walks the table from the top and stops at the first match, so a second row of the same name
// would never be found. Case counts: "song list" does not find "Song List".
const ReportDescription* FindReportDescription(const QString& name)
{
    // By reference, since the address returned below must be that of the table's own row and not
    // of a copy that ends with the loop.
    for (const ReportDescription& entry : ReportDescriptions()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

QString SelectReportPrompt()
{
    return QStringLiteral("Select a report from the list");
}

// A listed name gets its row's texts whatever promptShown says; the flag matters only for the
// others.
ReportChoiceTexts ReportChoice(const QString& name, bool promptShown)
{
    if (const ReportDescription* entry = FindReportDescription(name))
        return ReportChoiceTexts { entry->description, entry->defaultTitle, entry->sketch };
    const QString description = promptShown ? SelectReportPrompt() : QStringLiteral("New Report");
    // For example, "*Mine" gives the title "Mine". An empty name, or one of a single character,
    // gives an empty title.
    return ReportChoiceTexts { description, name.mid(1), 0 };
}

} // namespace alv
