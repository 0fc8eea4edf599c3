#pragma once

#include "drawing/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>

class QPaintDevice;

namespace alv {

// A canvas on a paint device in the device's own pixels: twips become pixels
// by the device's resolution, and texts are measured on the device, so what
// is measured is what is drawn. Lines and boxes take the thinnest pen; texts
// are transparent.
class DeviceCanvas : public Canvas {
public:
    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;

protected:
    DeviceCanvas();

    // The device measured on; the painter drawn with (a printer begins its
    // document when first asked).
    virtual QPaintDevice& Device() const = 0;
    virtual QPainter& Painter() = 0;
    // The area that Clear blanks, in pixels.
    virtual QRectF SurfaceRect() = 0;
    // Sets the pen, brush and font on a painter that has just begun.
    void PreparePainter(QPainter& painter);

    void FontChanged() override;
    double MeasureWidth(const QString& text) override;
    double MeasureLineHeight() override;
    void ClearSurface() override;
    void DrawText(QPointF topLeft, const QString& text) override;
    void DrawLine(QPointF from, QPointF to) override;
    void DrawBox(QPointF corner, QPointF opposite) override;
    void DrawPicture(const QImage& picture, const QRectF& target) override;
    void DrawPixelText(QPointF pixel, const QString& text) override;

    QPointF ToPixels(QPointF twips) const;

private:
    // The font in device pixels, rotated or not, and its metrics on the device.
    const QFont& DeviceFont();
    const QFontMetricsF& Metrics();

    std::optional<QFont> mFont;
    std::optional<QFontMetricsF> mMetrics;
};

// A canvas on an image at the image's resolution (a preview box's picture at
// the screen's): it keeps what is drawn until cleared.
class ImageCanvas : public DeviceCanvas {
public:
    explicit ImageCanvas(QImage& image);
    ~ImageCanvas() override;

protected:
    QPaintDevice& Device() const override { return mImage; }
    QPainter& Painter() override;
    QRectF SurfaceRect() override;

private:
    QImage& mImage;
    std::unique_ptr<QPainter> mPainter;
};

} // namespace alv
