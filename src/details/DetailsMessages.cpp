/*
 * Builds the text, icon and buttons of three message boxes and shows none of them; only the save
 * question offers a choice, while the two required-field notices leave the buttons to Message's
 * default.
 */
#include "details/DetailsMessages.h"

namespace alv {

Message SaveChangesQuestion()
{
    return { QStringLiteral("Confirmation"), QString(13, QLatin1Char(' ')) + QStringLiteral("Save Changes?"),
        MsgIcon::Question, MsgButtons::YesNoCancel };
}

Message AlbumTitleRequired()
{
    return { QStringLiteral("Album Title Required"),
        QStringLiteral("You must enter the Album Title before you can save this record."), MsgIcon::Critical };
}

Message ArtistNameRequired()
{
    return { QStringLiteral("Artist Name Required"),
        QStringLiteral("You must enter the Artist Name before you can save this record."), MsgIcon::Critical };
}

} // namespace alv
