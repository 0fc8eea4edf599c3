#pragma once

// The program's title, version text and the fixed texts of the about and
// splash windows. The web addresses are configuration values kept here.

#include <QString>

extern QString gAppName; // "Albumvault", set once at start

namespace alv {

// The product name as the title bars and the about window show it.
QString ProgramTitle();

// "Version " and the numbers: major, ".", then minor and revision written
// together without a separator, so (3,1,4) reads "Version 3.14" and
// (3,10,2) reads "Version 3.102".
QString VersionText(int major, int minor, int revision);

// The version text of this build (ALV_VERSION, "major.minor.revision").
QString ProgramVersionText();

// "About " and the program's title.
QString AboutCaption();

QString MakerLine();
QString LoadingText();
QString MoreInfoText();

QString AboutDescription();
QString SupportLine();
QString ComponentCreditLine();
QString MusicDataAttribution();

// The maker's web site: the shown text (also the splash's bare address) and the address.
QString MakerSiteText();
QString MakerSiteAddress();
// The music data service's web site.
QString MusicDataSiteText();
QString MusicDataSiteAddress();

} // namespace alv
