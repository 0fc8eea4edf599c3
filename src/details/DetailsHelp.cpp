#include "details/DetailsHelp.h"

#include <QStringList>

namespace alv {

namespace {

QString Paragraphs(const QStringList& paragraphs)
{
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString MovingAlbums(const QString& appName)
{
    return appName
        + QStringLiteral(
            " lets you move any album between artists very easily.  On the main screen, right-click "
            "the album and choose MOVE ALBUM TO DIFFERENT ARTIST from the menu that appears (it is "
            "also on the Edit menu when an album is selected).  After the move, the old artist can "
            "be deleted if it has no albums left.");
}

QString PictureSizes(const QString& folderOwner)
{
    return QStringLiteral("Images of any size are resized to display and print at the proper size.  A bigger "
                          "imported image prints better, but takes more disc space and loads more slowly.  "
                          "Images are kept in the PICTURES sub-folder of the folder where ")
        + folderOwner + QStringLiteral(" keeps your collection.");
}

} // namespace

QString ArtistHelpText(const QString& appName)
{
    return Paragraphs({
        QStringLiteral(
            "The Artist Full Name is what displays or prints on reports for the artist.  If the name "
            "starts with the word \"The\", as in \"The Wrenfolds\", check the \"The\" box to the right "
            "of the name instead of typing the word into the name.  The artist then sorts properly, "
            "and the name still displays with \"The\" in front."),
        QStringLiteral(
            "The \"Sort by name\" decides where the artist, and the artist's albums, sort on the main "
            "screen and on most reports.  When the artist has a last name, it should generally come "
            "first, followed by the first name.  With \"tova brannick\" in this box she sorts with the "
            "T's rather than the B's; the box should hold \"brannick tova\" instead.  To avoid problems "
            "with upper and lower case letters sorting differently, all characters are forced to lower "
            "case in this field."),
        MovingAlbums(appName),
    });
}

QString AlbumHelpText(const QString& appName)
{
    return Paragraphs({
        QStringLiteral(
            "Pause your mouse pointer briefly over each of the fields to display a tip describing it's "
            "function. "),
        QStringLiteral(
            "Most album fields are obvious.  Change the genre and sub-genre when you do not want the "
            "classification that came from the Internet database.  Choose the genre first: the "
            "sub-genre list then shows the classifications within that genre."),
        QStringLiteral(
            "An album you added by hand shows a button near the middle of this window labelled LINK "
            "ALBUM TO DISC.  Press it with the album's CD in the drive to link that CD to the album.  "
            "The link lets the CD player of ")
            + appName
            + QStringLiteral(
                " identify the disc when it is played, and fills in the information when the disc is "
                "submitted to CDDB.  Once the album is linked, the button reads UNLINK ALBUM FROM "
                "DISC, so that a link made by mistake can be undone."),
        QStringLiteral(
            "An album added by looking it up on the Internet is already linked to its CD, so these "
            "buttons do not appear."),
        MovingAlbums(appName),
        QStringLiteral(
            "Slot numbers should be the same length to sort properly.  Use leading zeros like 0001, "
            "0002, etc."),
    });
}

QString TracksHelpText()
{
    return Paragraphs({
        QStringLiteral(
            "TO ADD NEW TRACKS: You must first press the \"Insert track\" button near the bottom of the "
            "screen.  Press it once for each track you want to add, then type the title of each track "
            "added (and its rating, notes and lyrics if you wish)."),
        QStringLiteral(
            "To delete a track, click it in the grid on the left, then press \"Delete track\".  A trick "
            "to renumber all the tracks is to press \"Move tracks\" and then OK on the next screen."),
        QStringLiteral(
            "\"Move tracks\" lets you rearrange the order of the tracks on a screen where you drag and "
            "drop the tracks within the list."),
        QStringLiteral(
            "A track's title or duration can be changed in the grid on the left or in the Title and "
            "Duration boxes on the right.  The track number can only be changed in the Track box on "
            "the right."),
        QStringLiteral(
            "There is usually no need to type the durations.  Even for an album added by hand they are "
            "filled in when the actual CD is linked with the LINK ALBUM TO DISC button on the Album "
            "page, which appears only for albums added by hand.\nThis is not needed for albums added "
            "by an Internet lookup."),
        QStringLiteral(
            "Any changes made here are saved immediately upon moving to another track, or by clicking "
            "another tab or closing this window."),
    });
}

QString MiscHelpText()
{
    return Paragraphs({
        QStringLiteral("Additional album fields are shown on this screen."),
        QStringLiteral(
            "The two User Fields can be used for any purpose, and they can be searched from the Filter "
            "screen.  Type a description above each value to tell what the field is used for."),
        QStringLiteral(
            "A User Field description you change is remembered and used for new albums: every album "
            "you add from then on carries the same description."),
    });
}

QString FrontCoverHelpText(const QString& appName)
{
    return Paragraphs({
        QStringLiteral(
            "The left half of this page shows the front cover image of a CD jacket, and the right half "
            "the inside jacket image.  Printing puts both images on one sheet of paper, to be folded "
            "in half and inserted into the front of a CD jewel case."),
        QStringLiteral(
            "Many more song titles fit on the printed covers than the sample on the screen shows.  "
            "Track artist names are printed too, though the screen does not show them.  Print a real "
            "page to test."),
        QStringLiteral(
            "Checking \"Start track list on front cover\" prints song titles on both the front and the "
            "inside cover; you can then turn the paper over to print the remaining titles on the "
            "other side.  On many printers this fits more than 180 song titles on a cover insert.  "
            "This is useful for MP3 files.  More titles continue on further pages even without the "
            "box checked.  With the box checked no picture is printed, only text.  The value in this "
            "check box is not saved.  You must select it before printing each time."),
        PictureSizes(appName),
        QStringLiteral("Right-click either cover image to see a menu of options."),
        QStringLiteral(
            "Pause your mouse pointer briefly over each of the buttons to display a tip describing it's "
            "function. "),
    });
}

QString BackCoverHelpText()
{
    return Paragraphs({
        QStringLiteral(
            "This page shows the back cover image of a CD.  You can save a scanned cover for printing "
            "at any time, and you can also print the text cover that lists the song titles and "
            "times."),
        PictureSizes(QStringLiteral("this program")),
        QStringLiteral(
            "The rotated text printed on the spines of the back cover can be changed with the Spine "
            "Edit button while the text cover is displayed."),
        QStringLiteral("Right-click the back cover image to see a menu of options."),
        QStringLiteral(
            "Pause your mouse pointer briefly over each of the fields to display a tip describing it's "
            "function. "),
        QStringLiteral(
            "A track artist's name is printed next to the song title, although the screen does not show "
            "it.  Font size changes also happen only when printing."),
        QStringLiteral(
            "The font size will adjust automatically based on number of tracks.  Font size 10 is used "
            "up to 22 tracks.  If between 23-29 tracks, font size 8 is used.  If more than 30 tracks, "
            "font size 6 is used.  To force printing in font size 6, place a check mark in the \"Print "
            "using small font\" box."),
        QStringLiteral(
            "The values in the check boxes are not saved.  You must select them before printing each "
            "time."),
    });
}

QString CdLabelHelpText()
{
    return Paragraphs({
        QStringLiteral(
            "This page shows the CD's label.  Any type of label can be printed, not only those listed: "
            "choose any label type and adjust the print position to fit.  Printers that print "
            "directly on the CD work as well."),
        QStringLiteral(
            "Select the label type and press Print.  When your printer needs fine-tuning, adjust the "
            "print position.  Adjustments move the text up or down, left or right from the base "
            "positions for each label type.  Don't select a different label type after making "
            "adjustments or you will change the print position again."),
        QStringLiteral(
            "Only one label is printed at a time.  Just the top label is printed.  On a sheet of two "
            "labels, turn the sheet around so that the bottom label becomes the top one, and print "
            "again."),
        QStringLiteral(
            "A maximum of two lines are printed for each song title.  Exceptionally long titles are cut "
            "off.  Song titles will print in two columns for albums with 12 or fewer tracks, and in "
            "three columns for albums with more than 12 tracks."),
        QStringLiteral(
            "When a picture is saved for the label, the song titles are printed on top of it if \"Print "
            "text on picture\" is checked.  Otherwise only the text or only the picture is printed, "
            "whichever is displayed when you press Print."),
        QStringLiteral(
            "Labels are too costly to waste: print on a blank sheet of paper first, lay it on a sheet "
            "of labels and hold both up to the light to check the alignment."),
    });
}

QString MusicBrowserHelpText(const QString& appName)
{
    return Paragraphs({
        QStringLiteral(
            "The Music Browser is a small Internet browser that shows a page of links to web sites "
            "about the album or artist.  While the album is still sold, a site selling the CD should "
            "be among them.  Many of these sites show cover images that you can copy to the "
            "clipboard and paste into this program."),
        QStringLiteral(
            "The cover image on the browser's first screen cannot be copied (and it is too small "
            "anyway).  Instead, follow the link of an online music store to the album's or the "
            "artist's page, select the album, open its larger image, right-click it, choose COPY, and "
            "paste it into the covers of ")
            + appName + QLatin1Char('.'),
    });
}

QString DetailsHelpHeading(DetailsPage page)
{
    const char* const headings[] = { "Artist Help", "Album Help", "Tracks Help", "Misc. Help", "Cover Help",
        "Cover Help", "CD Label Help", "Browser Help" };
    return QLatin1String(headings[int(page)]);
}

QString DetailsHelpBody(DetailsPage page, const QString& appName)
{
    const QString bodies[] = { ArtistHelpText(appName), AlbumHelpText(appName), TracksHelpText(),
        MiscHelpText(), FrontCoverHelpText(appName), BackCoverHelpText(), CdLabelHelpText(),
        MusicBrowserHelpText(appName) };
    return bodies[int(page)];
}

} // namespace alv
