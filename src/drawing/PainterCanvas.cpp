/*
 * Passes drawing straight to a painter that already works in twips, so no coordinate is converted
 * and the font itself is sized in twips. The constructor sets the clip, pen and brush, then the
 * starting font. Measuring and drawing texts rely on the metrics that FontChanged fills in. The
 * painter belongs to the caller and must outlive the canvas.
 */
#include "drawing/PainterCanvas.h"

#include "common/DesignUnits.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace alv {

PainterCanvas::PainterCanvas(QPainter& painter, QSizeF box) : mPainter(painter), mBox(box)
{
    mPainter.setClipRect(QRectF(QPointF(0, 0), mBox));
    QPen pen(Qt::black);
    // A cosmetic pen keeps its width in device pixels, however the painter scales its twips.
    pen.setCosmetic(true);
    mPainter.setPen(pen);
    mPainter.setBrush(Qt::NoBrush);
    SetFont(QStringLiteral("Small Fonts"), 6.75);
}

void PainterCanvas::FontChanged()
{
    // Sized in twips (20 to the point) and unhinted, so measures do not
    // depend on the screen's resolution.
    mFont = DesignFont(Face(), Points(), Bold());
    // 6.75 points give 6.75 × 20 = 135 units; the floor of 1 keeps the size valid for Qt.
    mFont.setPixelSize(std::max(1, int(std::lround(Points() * 20))));
    mFont.setHintingPreference(QFont::PreferNoHinting);
    mPainter.setFont(mFont);
    mMetrics.emplace(mFont);
}

double PainterCanvas::MeasureWidth(const QString& text)
{
    return mMetrics->horizontalAdvance(text);
}

double PainterCanvas::MeasureLineHeight()
{
    return mMetrics->lineSpacing();
}

void PainterCanvas::ClearSurface()
{
    mPainter.fillRect(QRectF(QPointF(0, 0), mBox), Qt::white);
}

void PainterCanvas::DrawText(QPointF topLeft, const QString& text)
{
    mPainter.drawText(topLeft + QPointF(0, mMetrics->ascent()), text);
}

void PainterCanvas::DrawLine(QPointF from, QPointF to)
{
    mPainter.drawLine(from, to);
}

void PainterCanvas::DrawBox(QPointF corner, QPointF opposite)
{
    mPainter.drawRect(QRectF(corner, opposite).normalized());
}

void PainterCanvas::DrawPicture(const QImage& picture, const QRectF& target)
{
    mPainter.drawImage(target, picture);
}

void PainterCanvas::DrawPixelText(QPointF pixel, const QString& text)
{
    DrawText(pixel, text);
}

} // namespace alv
