#pragma once

#include "drawing/Canvas.h"

#include <QList>

namespace alv::test {

// A canvas that records what is drawn on it, with the font and position of
// each step. Its measures are made up but follow the font: a character is
// half the point size wide (in twips, 10 a point) and a line 1.15 times it.
class FakeCanvas : public Canvas {
public:
    struct Op {
        enum class Kind { Clear, Text, Line, Box };
        Kind kind = Kind::Text;
        QString text;
        QPointF from; // a text's top left
        QPointF to;
        QString face;
        double points = 0;
        bool bold = false;

        bool operator==(const Op&) const = default;
    };

    QList<Op> ops;

    FakeCanvas() = default;

    static double WidthOf(const QString& text, double points) { return text.size() * points * 10; }
    static double LineHeightOf(double points) { return points * 20 * 1.15; }

protected:
    void FontChanged() override { }
    double TextWidth(const QString& text) override;
    double LineHeight() override;
    void ClearSurface() override;
    void DrawText(QPointF topLeft, const QString& text) override;
    void DrawLine(QPointF from, QPointF to) override;
    void DrawBox(QPointF corner, QPointF opposite) override;

private:
    Op Make(Op::Kind kind) const;
};

} // namespace alv::test
