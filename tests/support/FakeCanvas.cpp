/*
 * Records each drawing step in ops instead of painting it. The overrides build their entry through
 * Make(), which stamps the font and orientation in force at that moment, so a later font change
 * leaves earlier entries alone. Text sizes come from plain formulas, not from installed fonts.
 */
#include "support/FakeCanvas.h"

#include <QImage>

namespace alv::test {

double FakeCanvas::MeasureWidth(const QString& text)
{
    // Three characters at 100 em pixels and 2.4 twips a pixel measure 3 * 100 * 2.4 / 2 = 360
    // twips.
    if (Rotated())
        return text.size() * Rotated()->emPixels * twipsPerPixel / 2;
    return WidthOf(text, Points());
}

double FakeCanvas::MeasureLineHeight()
{
    if (Rotated())
        return Rotated()->emPixels * twipsPerPixel * 1.15;
    return LineHeightOf(Points());
}

QList<FakeCanvas::Op> FakeCanvas::OfKind(Op::Kind kind) const
{
    QList<Op> found;
    for (const Op& op : ops)
        if (op.kind == kind)
            found.append(op);
    return found;
}

FakeCanvas::Op FakeCanvas::Make(Op::Kind kind) const
{
    Op op;
    op.kind = kind;
    op.face = Face();
    op.points = Points();
    op.bold = Bold();
    op.rotated = Rotated();
    op.orientation = Orientation();
    return op;
}

void FakeCanvas::ClearSurface()
{
    ops.append(Make(Op::Kind::Clear));
}

void FakeCanvas::DrawText(QPointF topLeft, const QString& text)
{
    Op op = Make(Op::Kind::Text);
    op.text = text;
    op.from = topLeft;
    ops.append(op);
}

void FakeCanvas::DrawLine(QPointF from, QPointF to)
{
    Op op = Make(Op::Kind::Line);
    op.from = from;
    op.to = to;
    ops.append(op);
}

void FakeCanvas::DrawBox(QPointF corner, QPointF opposite)
{
    Op op = Make(Op::Kind::Box);
    op.from = corner;
    op.to = opposite;
    ops.append(op);
}

void FakeCanvas::DrawPicture(const QImage& picture, const QRectF& target)
{
    Op op = Make(Op::Kind::Picture);
    op.from = target.topLeft();
    op.to = target.bottomRight();
    // Keeps the picture's size only; two pictures of equal size and target record equal ops.
    op.text = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
    ops.append(op);
}

void FakeCanvas::DrawPixelText(QPointF pixel, const QString& text)
{
    Op op = Make(Op::Kind::PixelText);
    op.text = text;
    op.from = pixel;
    ops.append(op);
}

void FakeCanvas::StartNewPage()
{
    ops.append(Make(Op::Kind::Page));
}

void FakeCanvas::EndDocument()
{
    ops.append(Make(Op::Kind::Document));
}

// Leaves the argument unused: the op's orientation is what Orientation() returns during this call.
void FakeCanvas::ApplyOrientation(PageOrientation)
{
    ops.append(Make(Op::Kind::Orientation));
}

} // namespace alv::test
