#pragma once

// The numbers of the back tray card, the slim spine and the back preview that
// do not depend on a drawing surface: the card's corner, where the turned
// spine texts are anchored in device pixels, and where the track list's
// durations and total go. Twips are 1440 to the inch; a twips-per-pixel value
// is 1440 / the device's resolution.

#include "common/Options.h"
#include "covers/CoverText.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace alv {

// The tray card's size and its spine folds, in twips from its corner.
inline constexpr int kTrayCardWidth = 8500;
inline constexpr int kTrayCardHeight = 6660;
inline constexpr int kTrayLeftFold = 360;
inline constexpr int kTrayRightFold = 8140;

// The card's corner: the back cover offsets plus 12 millimetres, in twips.
QPoint TrayCardOrigin(qint32 backAdjustX, qint32 backAdjustY);

// How far the printed spine texts move, in millimetres, right and down
// positive: the "Spine" option row's sValue/lValue (left spine) and
// dvalue/svalue2 (right spine). A missing row or a value that is not a
// number moves nothing.
struct SpineOffsets {
    double leftX = 0;
    double leftY = 0;
    double rightX = 0;
    double rightY = 0;
};
SpineOffsets SpineOffsetsFromRow(const std::optional<OptionRow>& row);

// Millimetres as whole device pixels at `twipsPerPixel`.
int MillimetresToPixels(double mm, double twipsPerPixel);

// The reference points (top left of the unturned text cell) of the printed
// spine texts, in device pixels from the printable area's corner. The left
// text reads upward, the right one downward; `spineWidth` is the text's width
// in twips as the job measured it.
struct SpineAnchors {
    QPoint left;
    QPoint right;
};
SpineAnchors TraySpineAnchors(QPoint cardOrigin, double twipsPerPixelX, double twipsPerPixelY,
    const SpineOffsets& offsets, double spineWidth);

// Em heights in device pixels of the turned fonts: the tray card's spines,
// the slim spine, and the preview's (at the screen's twips per pixel).
int TraySpineEmPixels(double twipsPerPixelY);
int SlimSpineEmPixels(double twipsPerPixelY);
int PreviewSpineEmPixels(double screenTwipsPerPixelY);

// The slim spine strip's text anchor (reading downward) for the strip whose
// box starts at `stripOrigin` twips (the front cover offsets, unshifted).
QPoint SlimSpineAnchor(QPoint stripOrigin, double twipsPerPixelX, double twipsPerPixelY, double spineWidth);

// The back preview's box in twips.
inline constexpr int kPreviewBackWidth = 5565;
inline constexpr int kPreviewBackHeight = 4650;
// The back preview's spine text heights in twips: the left text (reading
// upward) starts at the box's middle plus half its width, the right one at
// the middle less half; a text too long for the box starts at its far edge.
double PreviewLeftSpineY(double spineWidth);
double PreviewRightSpineY(double spineWidth);

// The printed track list's font by track count and the "small font" box.
CoverFont TrayTrackListFont(int trackCount, bool smallPrint);

// Where a track's duration starts, in twips right of the card's corner.
int TrayDurationX(int trackCount, bool smallPrint, const QString& duration);
// Where the total line starts, in twips right of the card's corner.
int TrayTotalX(int trackCount, bool smallPrint, const QString& total);

} // namespace alv
