/*
 * Supplies the wording of the album table window: the messages that refuse a cell, and the fixed
 * labels and help. CheckAlbumGridCell picks the refusal, and Refusal gives each the same icon and
 * single OK button, so they differ only in title and text. No value is tested here, so a rule
 * changed in that check needs its message changed too.
 */
#include "catalog/AlbumMaintTexts.h"

#include <QStringList>

namespace alv {

namespace {

Message Refusal(const QString& text, const QString& title)
{
    // Message takes the title first, the reverse of the parameters here. Both are QString, so a
    // mix-up would still compile.
    return { title, text, MsgIcon::Exclamation, MsgButtons::OkOnly };
}

} // namespace

Message SlotTooLong()
{
    // The 20 repeats the width of the Slot entry in kColumns, which the check compares with; the
    // two must agree.
    return ColumnTooLong(QStringLiteral("Slot"), 20);
}

Message InvalidLocation()
{
    // Returned only after a lookup that worked and found nothing; a failed lookup shows the
    // database error instead.
    return Refusal(
        QStringLiteral("The Location column has an invalid value in it.  The location specified does not "
                       "exist in the Location table."),
        QStringLiteral("Invalid Location"));
}

Message InvalidMediaType()
{
    return Refusal(
        QStringLiteral("The MediaType column has an invalid value in it.  The MediaType specified does not "
                       "exist in the MediaType table."),
        QStringLiteral("Invalid MediaType"));
}

Message InvalidRating()
{
    // These are the values CheckAlbumGridCell matches exactly; blank means an empty text, not
    // spaces.
    return Refusal(
        QStringLiteral("The Rating column has an invalid value in it.  Valid values are *, **, ***, ****, "
                       "*****, and blank."),
        QStringLiteral("Invalid Rating"));
}

Message ColumnTooLong(const QString& column, int width)
{
    // Each arg fills the lowest marker left: "Label" and 100 give "The maximum length of the Label
    // column is 100 characters." The column name must therefore hold no marker such as %2 itself.
    return Refusal(
        QStringLiteral("The maximum length of the %1 column is %2 characters.  You entered more characters "
                       "than this.")
            .arg(column)
            .arg(width),
        QStringLiteral("%1 is too long").arg(column));
}

Message InvalidNumberInColumn(const QString& column)
{
    // Serves amounts and counts alike. Blank is valid because StoredValue turns it into Null.
    return Refusal(
        QStringLiteral("The %1 column has an invalid value in it.  Valid values are numbers, and blank.")
            .arg(column),
        QStringLiteral("Invalid %1").arg(column));
}

Message InvalidDateInColumn(const QString& column)
{
    // The title is the same as for a bad number, so only the text tells the two apart.
    return Refusal(
        QStringLiteral("The %1 column has an invalid value in it.  Valid values are dates, and blank.")
            .arg(column),
        QStringLiteral("Invalid %1").arg(column));
}

QString AlbumMaintCaption()
{
    return QStringLiteral("Album Table Maintenance");
}

QString AlbumMaintHeading()
{
    return QStringLiteral("Use this feature to quickly change or view your album data.");
}

QString AlbumMaintEscLabel()
{
    // This has to stay in step with AlbumGrid, where RevertCell drops one cell's change and
    // SubmitPending writes the row.
    return QStringLiteral(
        "To cancel a pending change to a column, press the Esc key.  Moving the cursor off the "
        "record saves your changes.");
}

QString AlbumMaintSplitLabel()
{
    return QStringLiteral("Drag this box to the right to create independently scrolling columns.");
}

QString AlbumMaintHelpHeading()
{
    return QStringLiteral("Album Maintenance");
}

QString AlbumMaintHelpBody()
{
    // A comma starts a new paragraph, while + and adjacent literals continue one, so the blanks at
    // the ends of the pieces are needed. Changing an artist on one line is enough because
    // SubmitPending updates tblArtists by ArtistID; the other rows show it after Requery.
    const QStringList paragraphs = {
        QStringLiteral("Use this screen to view or edit information ")
            + QStringLiteral(
                "about your albums.  This is especially useful if you need to change information in ")
            + QStringLiteral(
                "several albums, such as assigning Slot numbers, Locations or Ratings to many albums at "
                "a time, ")
            + QStringLiteral(
                "or changing the artist \"Sort by name\" field to change the order in which artists "
                "display on the main Albumvault window.  "),
        QStringLiteral(
            "If you change the \"Sort by name\" or \"Artist Name\" field, you only need to change it on ONE "
            "line, and it will change it for all albums by that artist.  That change will not be "
            "immediately reflected on this window, but you will see this effect if you re-sort or close "
            "and re-open this window. "),
        QStringLiteral(
            "To continue viewing the artist or album name while scrolling to the right, drag the small "
            "black box in the lower left corner of the table to the right.  ")
            + QStringLiteral(
                "This splits the table into separately scrolling regions, so you can easily identify "
                "the album associated with the columns that are further to the right.  ")
            + QStringLiteral(
                "You should note that there is a column far to the right of the table that contains "
                "both the artist and album title.  This field cannot be changed directly, but can be "
                "used to identify the row when you split the table as mentioned above."),
        QStringLiteral(
            "Sort the album rows based on the value of various fields by clicking the field name in the "
            "\"Sort by\" box at the lower right of this screen."),
        QStringLiteral(
            "When you make a change to any field in the table, that change is saved as soon as you click "
            "on another row or on any button.  If you press the Esc key before moving off that field, "
            "the original value is restored."),
        QStringLiteral(
            "You can temporarily change the width of any column by positioning your mouse cursor to the "
            "right of that column heading and dragging it to the right or left."),
    };
    // Puts an empty line between paragraphs and none after the last.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

} // namespace alv
