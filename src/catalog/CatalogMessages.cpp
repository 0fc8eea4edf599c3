/*
 * Builds messages for the catalog's commands and the text of its usage help. The functions keep no
 * state and show nothing: they set the names, counts or paths they are given into fixed English
 * text and return it, and the caller displays it and acts on the answer. Where a question is
 * asked, the message carries Yes and No buttons; the others leave the buttons to Message's
 * defaults. NodeRoutineError is also a building block: CollectionReadError takes its result,
 * raises the icon and appends advice to the text.
 */
#include "catalog/CatalogMessages.h"

#include <QStringList>

namespace alv {

Message DetailsStatistics(const QString& dbPath, qint32 artists, qint32 albums, qint32 tracks)
{
    const QString crLf = QStringLiteral("\r\n");
    // The database path serves as the caption. Each count fills the %1 of its own literal before
    // the pieces are joined, so the three cannot be mixed up; they are written without digit
    // grouping, 12345 as 12345.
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
    // With kKeyNotUnique and "AddAlbumNode" the caption is "AddAlbumNode routine" and the text
    // "Key is not unique in collection   (AddAlbumNode routine)". No icon is set here, and
    // CollectionReadError relies on the text ending this way when it adds its own paragraphs.
    return {routine + QStringLiteral(" routine"),
            description + QStringLiteral("   (") + routine + QStringLiteral(" routine)")};
}

Message AboutToAddAlbumBy(const QString& artistName, bool trackSelected)
{
    const QString crLf = QStringLiteral("\r\n");
    // arg() binds tighter than +, so it fills only the literal it is called on. The artist's name
    // is joined by + and stays as it is, even if it contains "%1". Whatever is selected,
    // `trackSelected` false words the hint as "an album".
    return { QStringLiteral("About to add album by ") + artistName,
        QStringLiteral("You are about to add a new album by artist ") + artistName + QStringLiteral(".") + crLf + crLf
            + QStringLiteral("(To avoid getting this message, make sure you select an artist rather than %1).")
                  .arg(trackSelected ? QStringLiteral("a track") : QStringLiteral("an album"))
            + crLf + crLf + QStringLiteral("Add a new album by ") + artistName + QStringLiteral("?"),
        MsgIcon::Information, MsgButtons::YesNo };
}

Message NoArtistSelectedForAlbum()
{
    // There is nothing to confirm without an artist, so this gives no Yes and No, unlike
    // AboutToAddAlbumBy.
    return { QStringLiteral("No Artist selected"),
        QStringLiteral("To add an album, you must first click on the Artist of the Album, then click the Album "
                       "button.  If the Artist is not already in the database, you must add the Artist first."),
        MsgIcon::Information };
}

// The album is already saved when this is asked, so No leaves it in the collection without tracks.
Message AddTracksQuestion()
{
    return { QStringLiteral("Add tracks?"), QStringLiteral("Do you want to add tracks for this new album now?"),
        MsgIcon::Question, MsgButtons::YesNo };
}

Message NoArtistOrAlbumSelected()
{
    return {QStringLiteral("No artist or album selected"), QStringLiteral("Click on an artist or album first."),
            MsgIcon::Exclamation};
}

Message HelpFileNotFound(const QString& path)
{
    // The path is joined by + and not by arg(), so a percent sign in a folder's name is shown
    // unchanged.
    return {QStringLiteral("Help file not found"), QStringLiteral("File ") + path + QStringLiteral(" cannot be found."),
            MsgIcon::Critical};
}

Message HelpFileCannotBeOpened(const QString& path)
{
    return {QStringLiteral("Help file cannot be opened"),
            QStringLiteral("File ") + path
                + QStringLiteral(" cannot be opened.  Do you have an Internet browser installed, and are .htm files "
                                 "associated with that browser program?"),
            MsgIcon::Critical};
}

QString UsingHelpHeading(const QString& appName)
{
    return QStringLiteral("Using ") + appName;
}

QString UsingHelpBody(const QString& appName)
{
    // A comma ends a paragraph and a + continues it, so swapping one for the other splits or
    // merges paragraphs. Pieces joined by + need their own blanks at the seam, as nothing is put
    // between them. Words in capitals such as DETAILS or PLAY CD name buttons and commands found
    // elsewhere; renaming one there calls for a change here.
    const QStringList paragraphs = {
        QStringLiteral("Each window in ") + appName
            + QStringLiteral(" has a HELP button that displays useful information relevant to that window.  ")
            + QStringLiteral("Be sure to press those buttons to view more specific instructions.  This is much less "
                             "painful (and more useful) than trying to read a long help file."),
        QStringLiteral("To view the albums from any artist, click near the little plus sign (+) to the left of the "
                       "artist name.  ")
            + QStringLiteral("Double-clicking an artist name does the same thing.  Click on an album, then press the "
                             "DETAILS button to view or change the information about that album or artist.  ")
            + QStringLiteral("Click your RIGHT mouse button on an album, artist, or track to display a menu with "
                             "several choices.  Try it!  "),
        QStringLiteral("Click or type any letter of the alphabet to quickly position to the first line starting "
                       "with that letter.  ")
            + QStringLiteral("Pause your mouse pointer briefly over each of the buttons to display a tip describing "
                             "it's function.  ")
            + QStringLiteral("Search for a song, album, or artist, or find albums meeting certain criteria by "
                             "clicking the Find menu and the Filter menu.  Easily move albums between artists by "
                             "right-clicking an album and choosing Move from the menu that appears."),
        QStringLiteral("Start the process of cataloging your music collection by pressing the button ")
            + QStringLiteral("that says: ADD CDs AUTOMATICALLY.  Read the Help on that window for additional "
                             "instructions.  If you use a proxy server to connect to the Internet, you must select "
                             "SET PROXY SERVER from the Options menu in order for Internet access to work."),
        QStringLiteral("Play a CD by inserting it into your computer, and press the PLAY CD button.  If this CD is "
                       "already in your ")
            + QStringLiteral("database, the artist name, album title, and song titles will be displayed.  If not, "
                             "you can have it automatically ")
            + QStringLiteral("looked-up on the Internet, and add it to your database with the press of a button.  "
                             "However, to look up and add many ")
            + QStringLiteral("CDs at once, it is much easier to use the ADD CDs AUTOMATICALLY window."),
        QStringLiteral("The data found on the Internet is not perfect, and you should edit the results.  It is ")
            + QStringLiteral("especially important to review the artist names and the SORT BY NAME, to make sure ")
            + QStringLiteral("artists are displayed in the order you expect.  View the Help on the Artist and Album "
                             "windows for more details.  ")
            + QStringLiteral("You get there by selecting an artist or album and then pressing the DETAILS button."),
        QStringLiteral("To print jewel case cover inserts or CD labels, display the details for any album, then "
                       "click the Cover or Label tabs."),
        QStringLiteral("Look at each item on the File, Edit, and Options menus to discover other features, and "
                       "please READ THE HELP file!"),
    };
    // Puts an empty line between paragraphs and nothing after the last: eight paragraphs take
    // seven separators.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

} // namespace alv
