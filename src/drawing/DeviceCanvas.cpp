/*
 * Turns the canvas's twips into device pixels, and measures and draws with one font resolved for
 * that device. The font and its metrics are built on first use and dropped by FontChanged, so a
 * run of texts in the same font builds them once. Subclasses supply the device, the painter and
 * the area to blank. ImageCanvas does so for an image, with a painter opened at the first drawing.
 */
#include "drawing/DeviceCanvas.h"

#include "common/DesignUnits.h"

#include <QPaintDevice>

#include <algorithm>

namespace alv {

DeviceCanvas::DeviceCanvas()
{
    // Device() belongs to the subclass and cannot be called while this constructor runs;
    // FontChanged fits that by only emptying the caches.
    SetFont(QStringLiteral("Arial"), 10);
}

double DeviceCanvas::TwipsPerPixelX() const
{
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, at 600 dpi 2.4.
    return 1440.0 / Device().logicalDpiX();
}

double DeviceCanvas::TwipsPerPixelY() const
{
    return 1440.0 / Device().logicalDpiY();
}

void DeviceCanvas::PreparePainter(QPainter& painter)
{
    // Width 0 is the device's thinnest line, one pixel wide at any resolution.
    QPen pen(Qt::black, 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

void DeviceCanvas::FontChanged()
{
    // Both go together: metrics left from the old font would measure differently from what is
    // drawn.
    mFont.reset();
    mMetrics.reset();
}

const QFont& DeviceCanvas::DeviceFont()
{
    if (!mFont) {
        QFont font;
        if (const std::optional<RotatedFont>& rotated = Rotated()) {
            font = DesignFont(QStringLiteral("Arial"), 10);
            // Replaces the 10 points above. Qt takes only pixel sizes above 0, hence the floor of
            // 1.
            font.setPixelSize(std::max(1, rotated->emPixels));
            font.setWeight(
                rotated->weight <= 0 ? QFont::Normal : QFont::Weight(std::clamp(rotated->weight, 1, 1000)));
        } else {
            font = DesignFont(Face(), Points() > 0 ? Points() : 10, Bold());
        }
        // Resolved for the device, so its sizes are the device's pixels.
        mFont.emplace(font, &Device());
    }
    return *mFont;
}

const QFontMetricsF& DeviceCanvas::Metrics()
{
    if (!mMetrics)
        mMetrics.emplace(DeviceFont(), &Device());
    return *mMetrics;
}

QPointF DeviceCanvas::ToPixels(QPointF twips) const
{
    return QPointF(twips.x() / TwipsPerPixelX(), twips.y() / TwipsPerPixelY());
}

double DeviceCanvas::MeasureWidth(const QString& text)
{
    // The rotation is applied when drawing and is not part of the font, so a rotated text measures
    // its length along its own baseline.
    return Metrics().horizontalAdvance(text) * TwipsPerPixelX();
}

double DeviceCanvas::MeasureLineHeight()
{
    return Metrics().height() * TwipsPerPixelY();
}

void DeviceCanvas::ClearSurface()
{
    QPainter& painter = Painter();
    painter.fillRect(SurfaceRect(), Qt::white);
}

void DeviceCanvas::DrawText(QPointF topLeft, const QString& text)
{
    DrawPixelText(ToPixels(topLeft), text);
}

void DeviceCanvas::DrawPixelText(QPointF pixel, const QString& text)
{
    QPainter& painter = Painter();
    painter.setFont(DeviceFont());
    // Qt places text by its baseline, so the ascent is added to bring the top of the cell to the
    // point: with an ascent of 12, a point at y 100 has its baseline at 112.
    const double ascent = Metrics().ascent();
    if (const std::optional<RotatedFont>& rotated = Rotated()) {
        // The point is the top left of the cell before it is turned about it.
        painter.save();
        painter.translate(pixel);
        // Qt turns clockwise for positive angles, so the sign is flipped: 900 becomes -90 degrees
        // and reads upward.
        painter.rotate(-rotated->escapement / 10.0);
        painter.drawText(QPointF(0, ascent), text);
        painter.restore();
    } else {
        painter.drawText(pixel + QPointF(0, ascent), text);
    }
}

void DeviceCanvas::DrawLine(QPointF from, QPointF to)
{
    Painter().drawLine(ToPixels(from), ToPixels(to));
}

void DeviceCanvas::DrawBox(QPointF corner, QPointF opposite)
{
    // Normalized, so the two corners may come in either order.
    Painter().drawRect(QRectF(ToPixels(corner), ToPixels(opposite)).normalized());
}

void DeviceCanvas::DrawPicture(const QImage& picture, const QRectF& target)
{
    if (picture.isNull())
        return;
    Painter().drawImage(QRectF(ToPixels(target.topLeft()), ToPixels(target.bottomRight())), picture);
}

ImageCanvas::ImageCanvas(QImage& image) : mImage(image) { }

ImageCanvas::~ImageCanvas() = default;

QPainter& ImageCanvas::Painter()
{
    // The painter stays open on the image until the canvas goes, so the image must outlive the
    // canvas.
    if (!mPainter) {
        mPainter = std::make_unique<QPainter>(&mImage);
        PreparePainter(*mPainter);
    }
    return *mPainter;
}

QRectF ImageCanvas::SurfaceRect()
{
    return QRectF(mImage.rect());
}

} // namespace alv
