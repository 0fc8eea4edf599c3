#pragma once

#include "drawing/Canvas.h"

#include <QList>

#include <optional>

namespace alv::test {

// A canvas that records what is drawn on it, with the font and position of
// each step. Its measures are made up but follow the font: a character is
// half the point size wide (in twips, 10 a point) and a line 1.15 times it;
// in a rotated font, half the em height. Its pixels are 2.4 twips (600 dpi)
// unless a test sets `twipsPerPixel`.
class FakeCanvas : public Canvas {
public:
    struct Op {
        // PixelText: `from` in device pixels. Page and Document: a page or a
        // document ended. Picture: `from`-`to` the target, `text` the
        // picture's size as "WxH".
        enum class Kind { Clear, Text, Line, Box, Picture, PixelText, Page, Document, Orientation };
        Kind kind = Kind::Text;
        QString text;
        QPointF from; // a text's top left
        QPointF to;
        QString face;
        double points = 0;
        bool bold = false;
        std::optional<RotatedFont> rotated;
        PageOrientation orientation = PageOrientation::Portrait;

        bool operator==(const Op&) const = default;
    };

    QList<Op> ops;
    double twipsPerPixel = 2.4;

    FakeCanvas() = default;

    static double WidthOf(const QString& text, double points) { return text.size() * points * 10; }
    static double LineHeightOf(double points) { return points * 20 * 1.15; }

    double TwipsPerPixelX() const override { return twipsPerPixel; }
    double TwipsPerPixelY() const override { return twipsPerPixel; }

    // The ops of one kind, in order.
    QList<Op> OfKind(Op::Kind kind) const;

protected:
    void FontChanged() override { }
    double MeasureWidth(const QString& text) override;
    double MeasureLineHeight() override;
    void ClearSurface() override;
    void DrawText(QPointF topLeft, const QString& text) override;
    void DrawLine(QPointF from, QPointF to) override;
    void DrawBox(QPointF corner, QPointF opposite) override;
    void DrawPicture(const QImage& picture, const QRectF& target) override;
    void DrawPixelText(QPointF pixel, const QString& text) override;
    void StartNewPage() override;
    void EndDocument() override;
    void ApplyOrientation(PageOrientation orientation) override;

private:
    Op Make(Op::Kind kind) const;
};

} // namespace alv::test
