#include "support/FakeCanvas.h"

namespace alv::test {

double FakeCanvas::TextWidth(const QString& text)
{
    return WidthOf(text, Points());
}

double FakeCanvas::LineHeight()
{
    return LineHeightOf(Points());
}

FakeCanvas::Op FakeCanvas::Make(Op::Kind kind) const
{
    Op op;
    op.kind = kind;
    op.face = Face();
    op.points = Points();
    op.bold = Bold();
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

} // namespace alv::test
