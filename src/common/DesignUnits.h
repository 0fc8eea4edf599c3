#pragma once

// Sizes and fonts as the windows and printouts are laid out in them: twips
// (1/1440 inch) and point sizes of fonts that a Linux desktop may not have.

#include <QFont>
#include <QString>

namespace alv {

// Pixels for a length in twips at the given logical resolution (15 twips a pixel at 96 dpi).
int TwipsToPixels(double twips, double logicalDpi);

// A font by the family name the layouts use, and a size. "Arial" and "Small
// Fonts" are drawn in their installed stand-ins (Liberation Sans, DejaVu Sans
// Condensed); any family falls back to one of its kind (serif or sans serif)
// where it is not installed.
QFont DesignFont(const QString& family, double points, bool bold = false, bool italic = false);

} // namespace alv
