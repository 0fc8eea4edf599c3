/*
 * Supplies the fixed wording, version text and web addresses for the about and splash windows.
 * Apart from gAppName there is no state: each function builds its string anew from a literal, a
 * constant or the build's ALV_VERSION, so they can be called in any order. The music data address
 * comes from the CDDB settings, which keeps it in one place.
 */
#include "common/ProgramInfo.h"

#include "platform/cddb/CddbSettings.h"

#include <QVersionNumber>

// Empty until set elsewhere; ProgramTitle returns its own literal and does not depend on it.
QString gAppName;

namespace alv {

namespace {
// Configuration: where the links of the about window and the splash point.
constexpr char16_t kMakerSiteText[] = u"www.tarnwick.example";
// Kept apart from the shown text because a link needs the scheme; change both together.
constexpr char16_t kMakerSiteAddress[] = u"https://www.tarnwick.example/";
constexpr char16_t kMusicDataSiteText[] = u"gnudb.org";
} // namespace

QString ProgramTitle()
{
    return QStringLiteral("Albumvault");
}

QString VersionText(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2%3").arg(major).arg(minor).arg(revision);
}

QString ProgramVersionText()
{
    // ALV_VERSION must be a string literal for QStringLiteral to accept it. Missing parts count as
    // 0, so "3.1" gives "Version 3.10", and a suffix after the numbers is ignored.
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(ALV_VERSION));
    return VersionText(version.majorVersion(), version.minorVersion(), version.microVersion());
}

QString AboutCaption()
{
    return QStringLiteral("About ") + ProgramTitle();
}

QString MakerLine()
{
    return QStringLiteral("by Tarnwick, LLC");
}

QString LoadingText()
{
    return QStringLiteral("Reading database...  Please wait...");
}

QString MoreInfoText()
{
    return QStringLiteral("For more information, refer to the Albumvault web site at");
}

QString AboutDescription()
{
    return QStringLiteral(
        "Albumvault automatically catalogs your music collection, just by inserting and removing "
        "each CD into your computer.   It gathers the artist, album title, song titles, genre and "
        "other information from an online database containing almost a million CDs.  Print "
        "reports of your collection to show friends and facilitate trading.  Print jewel case "
        "inserts, covers, and labels.  Search for any song, artist, or album.  Catalog and play "
        "MP3 files.");
}

QString SupportLine()
{
    return QStringLiteral("For support, write to Tarnwick, LLC through the web site above.");
}

QString ComponentCreditLine()
{
    return QStringLiteral("Reports, printing and print preview are built on the Qt toolkit.");
}

QString MusicDataAttribution()
{
    return QStringLiteral(
        "CD titles and track names come from the gnudb.org music database, a free service "
        "that answers the CDDB protocol. Its data is contributed by its users and comes "
        "with no warranty.");
}

// Without a length, fromUtf16 reads up to the terminating zero that the literals carry.
QString MakerSiteText() { return QString::fromUtf16(kMakerSiteText); }
QString MakerSiteAddress() { return QString::fromUtf16(kMakerSiteAddress); }
QString MusicDataSiteText() { return QString::fromUtf16(kMusicDataSiteText); }
QString MusicDataSiteAddress() { return kCddbMusicSiteAddress; }

} // namespace alv
