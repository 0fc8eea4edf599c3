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
// and nothing shows past the box's edges.
class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPainter& painter, QSizeF box);

protected:
    void FontChanged() override;
    double TextWidth(const QString& text) override;
    double LineHeight() override;
    void ClearSurface() override;
    void DrawText(QPointF topLeft, const QString& text) override;
    void DrawLine(QPointF from, QPointF to) override;
    void DrawBox(QPointF corner, QPointF opposite) override;

private:
    QPainter& mPainter;
    QSizeF mBox;
    QFont mFont;
    std::optional<QFontMetricsF> mMetrics;
};

} // namespace alv
