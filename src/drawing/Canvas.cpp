#include "drawing/Canvas.h"

namespace alv {

void Canvas::Clear()
{
    ClearSurface();
    mPosition = QPointF(0, 0);
}

void Canvas::SetFont(const QString& face, double points)
{
    mFace = face;
    mPoints = points;
    mBold = false;
    FontChanged();
}

void Canvas::SetBold(bool bold)
{
    mBold = bold;
    FontChanged();
}

void Canvas::Print(const QString& text)
{
    DrawText(mPosition, text);
    mPosition.rx() += TextWidth(text);
}

void Canvas::PrintLine(const QString& text)
{
    DrawText(mPosition, text);
    NewLine();
}

void Canvas::NewLine()
{
    mPosition = QPointF(0, mPosition.y() + LineHeight());
}

void Canvas::Line(QPointF from, QPointF to)
{
    DrawLine(from, to);
    mPosition = to;
}

void Canvas::Box(QPointF corner, QPointF opposite)
{
    DrawBox(corner, opposite);
    mPosition = opposite;
}

} // namespace alv
