/*
 * Computes positions and fonts for the back tray card, the slim spine and the preview as pure
 * functions: nothing here draws or keeps state. Printed spine positions go from twips to whole
 * device pixels, while the preview heights and the track list columns stay in twips. Turned text
 * runs along the vertical axis, so a spine text's width is always scaled with the vertical
 * resolution and halved to centre it. The track list functions share the same limits, 22 and 30
 * tracks, and must change together.
 */
#include "covers/BackCoverLayout.h"

#include "base/Procedures.h"
#include "drawing/Canvas.h"

namespace alv {

namespace {

// Millimetres to twips, as MillimetresToTwips has it; pixels are rounded once, from the exact twips.
constexpr double kTwipsPerMillimetre = 56.69;

int Round(double value)
{
    return static_cast<int>(RoundHalfEven(value));
}

// A stored offset: a number column as it is, a text column when it reads as a number.
double OffsetValue(const QVariant& value)
{
    if (value.isNull())
        return 0;
    const QString text = value.toString();
    if (!IsNumericText(text))
        return 0;
    return text.trimmed().toDouble();
}

} // namespace

// The offsets become double before 12 is added, so a very large stored offset cannot overflow the
// integer. An offset of -2 puts the corner 10 mm in.
QPoint TrayCardOrigin(qint32 backAdjustX, qint32 backAdjustY)
{
    return { MillimetresToTwips(double(backAdjustX) + 12), MillimetresToTwips(double(backAdjustY) + 12) };
}

SpineOffsets SpineOffsetsFromRow(const std::optional<OptionRow>& row)
{
    if (!row)
        return {};
    return { OffsetValue(row->sValue), OffsetValue(row->lValue), OffsetValue(row->dvalue),
        OffsetValue(row->svalue2) };
}

// At 600 dpi a pixel is 2.4 twips, so 12 mm is 680.28 twips, or 283.45 pixels, and gives 283.
int MillimetresToPixels(double mm, double twipsPerPixel)
{
    return Round(mm * kTwipsPerMillimetre / twipsPerPixel);
}

// The left text reads upward, so it starts half its width below its middle; the right one reads
// downward and starts half its width above. At 2.4 twips per pixel a text 2400 twips wide has a
// half width of 500 pixels: the left starts at 1540 + 500 = 2040 and the right at 1240 - 500 =
// 740, before the corner and the offsets are added.
SpineAnchors TraySpineAnchors(QPoint cardOrigin, double twipsPerPixelX, double twipsPerPixelY,
    const SpineOffsets& offsets, double spineWidth)
{
    const int originX = Round(cardOrigin.x() / twipsPerPixelX);
    const int originY = Round(cardOrigin.y() / twipsPerPixelY);
    const double halfWidth = spineWidth / twipsPerPixelY / 2;
    SpineAnchors anchors;
    anchors.left = { originX + MillimetresToPixels(offsets.leftX, twipsPerPixelX) + 10,
        originY + MillimetresToPixels(offsets.leftY, twipsPerPixelY)
            + Round(3696 / twipsPerPixelY + halfWidth) };
    anchors.right
        = { Round(8448 / twipsPerPixelX) + originX + MillimetresToPixels(offsets.rightX, twipsPerPixelX),
              Round(2976 / twipsPerPixelY - halfWidth) + originY
                  + MillimetresToPixels(offsets.rightY, twipsPerPixelY) };
    return anchors;
}

int TraySpineEmPixels(double twipsPerPixelY)
{
    return Round(240 / twipsPerPixelY);
}

int SlimSpineEmPixels(double twipsPerPixelY)
{
    return Round(160 / twipsPerPixelY);
}

int PreviewSpineEmPixels(double screenTwipsPerPixelY)
{
    return Round(160 / screenTwipsPerPixelY);
}

QPoint SlimSpineAnchor(QPoint stripOrigin, double twipsPerPixelX, double twipsPerPixelY, double spineWidth)
{
    return { Round((stripOrigin.x() + 324) / twipsPerPixelX) - 5,
        Round(3500 / twipsPerPixelY - spineWidth / twipsPerPixelY / 2)
            + Round(stripOrigin.y() / twipsPerPixelY) };
}

// The box's middle is 2325, so a text 3000 wide starts at 3825. One wider than the box would start
// below it and is held at 4590, 60 twips inside the lower edge.
double PreviewLeftSpineY(double spineWidth)
{
    const double y = kPreviewBackHeight / 2.0 + spineWidth / 2;
    return y > kPreviewBackHeight ? 4590 : y;
}

double PreviewRightSpineY(double spineWidth)
{
    const double y = kPreviewBackHeight / 2.0 - spineWidth / 2;
    return y < 0 ? 0 : y;
}

CoverFont TrayTrackListFont(int trackCount, bool smallPrint)
{
    if (trackCount > 30 || smallPrint)
        return { QStringLiteral("Small Fonts"), 6 };
    if (trackCount > 22)
        return { QStringLiteral("Arial"), 8 };
    return { QStringLiteral("Arial"), 10 };
}

// A long duration has one more digit and starts further left, by an amount that shrinks with the
// font: 110 twips at 10 points, 80 at 8 and 63 at 6.
int TrayDurationX(int trackCount, bool smallPrint, const QString& duration)
{
    if (!IsLongDuration(duration))
        return 7200;
    if (trackCount > 30 || smallPrint)
        return 7137;
    return trackCount > 22 ? 7120 : 7090;
}

// With small print a total of "1:02:03" has 7 characters and starts at 6485 - 70 = 6415. The track
// count alone never causes that last step.
int TrayTotalX(int trackCount, bool smallPrint, const QString& total)
{
    int x = trackCount <= 22 ? 6000 : 6270;
    if (trackCount > 30 || smallPrint)
        x = 6485;
    if (smallPrint && total.size() > 5)
        x -= 70;
    return x;
}

} // namespace alv
