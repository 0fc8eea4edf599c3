#pragma once

#include "drawing/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace alv {

// A canvas on a painter whose coordinates are already twips, over a box of
// `box` twips at the painter's origin: white when cleared, black drawing,
// and nothing shows past the box's edges. Its pixels are twips.
class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPainter& painter, QSizeF box);

    double TwipsPerPixelX() const override { return 1; }
    double TwipsPerPixelY() const override { return 1; }

protected:
    void FontChanged() override;
    double MeasureWidth(const QString& text) override;
    double MeasureLineHeight() override;
    void ClearSurface() override;
    void DrawText(QPointF topLeft, const QString& text) override;
    void DrawLine(QPointF from, QPointF to) override;
    void DrawBox(QPointF corner, QPointF opposite) override;
    void DrawPicture(const QImage& picture, const QRectF& target) override;
    void DrawPixelText(QPointF pixel, const QString& text) override;

private:
    QPainter& mPainter;
    QSizeF mBox;
    QFont mFont;
    std::optional<QFontMetricsF> mMetrics;
};

} // namespace alv
