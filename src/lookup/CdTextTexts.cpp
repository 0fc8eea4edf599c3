/*
 * Supplies the help text about CD-Text and the one-line description of a drive, all built from
 * literals and the arguments alone.
 */
#include "lookup/CdTextTexts.h"

namespace alv {

// Drives commonly pad vendor, name and revision with blanks to a fixed length, hence the trimming.
// "VENDOR  ", "CDR ", "1.0 " and "/dev/sr0" give "VENDOR CDR v.1.0  (/dev/sr0)". The separators
// are written even around an empty part, so an empty vendor leaves a blank in front.
QString CdTextDriveText(
    const QString& vendor, const QString& name, const QString& revision, const QString& devicePath)
{
    return vendor.trimmed() + QLatin1Char(' ') + name.trimmed() + QStringLiteral(" v.") + revision.trimmed()
        + QStringLiteral("  (") + devicePath + QLatin1Char(')');
}

QString CdTextHelpHeading()
{
    return QStringLiteral("About CD-Text");
}

QString CdTextHelpBody()
{
    // A line end and an empty line, added after the last sentence of a paragraph. The other pieces
    // are joined as they stand, so each must end in the blank that parts it from the next.
    const QString paragraph = QStringLiteral("\r\n\r\n");
    return QStringLiteral("CD-Text is information that exists on some CDs, and typically consists of the ")
        + QStringLiteral("artist name, album title and song titles.  Most CDs contain only the music and do ")
        + QStringLiteral("NOT contain any text information.  ")
        + QStringLiteral("Some of the newer CDs sold in stores do carry CD-Text, though.") + paragraph
        + QStringLiteral("In addition, CDs that have been created on a computer using CD burning software ")
        + QStringLiteral("often contain CD-Text.  Most CD burning software allows you to write CD-Text ")
        + QStringLiteral("information onto the CD when you are burning songs onto the CD.  Make sure the ")
        + QStringLiteral("CD-Text option has been chosen in your software.  Most of the time you will have ")
        + QStringLiteral("to enter the information yourself when burning the CD, although in some cases the ")
        + QStringLiteral("file names will automatically be used for song titles if you don't type in song ")
        + QStringLiteral("titles.") + paragraph
        + QStringLiteral(
            "Older CD drives do not have the capability to read CD-Text from a CD, even if this ")
        + QStringLiteral("information is present.  Albumvault will determine if the CD drive you select has ")
        + QStringLiteral("this ability, and lets you know.") + paragraph
        + QStringLiteral("If CD-Text exists on a CD and your CD drive can read it, Albumvault can ")
        + QStringLiteral("automatically catalog this CD, with no typing required. ") + paragraph
        + QStringLiteral("Insert a CD into a drive that is capable of reading CD-Text.  Whenever CD-Text is ")
        + QStringLiteral("found, that information will automatically be displayed on another screen that ")
        + QStringLiteral("allows you to add this CD to your Albumvault database.");
}

} // namespace alv
