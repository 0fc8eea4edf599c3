/*
 * Keeps the drawing state, namely the current position, the font and the orientation, and passes
 * the actual output on to functions such as DrawText and DrawLine. Text printing starts at the
 * current position and moves it on, while lines and boxes leave it at their end point. Font
 * setters store their values first and then call FontChanged.
 */
#include "drawing/Canvas.h"

#include "base/Procedures.h"

namespace alv {

// 10 mm gives 566.9 and so 567 twips; negative offsets keep their sign.
int MillimetresToTwips(double millimetres)
{
    // 56.69, not 1440 / 25.4 (56.692...): every cover and label layout turns
    // its offsets into twips by this one factor, and the offsets users have
    // stored were set against it.
    return int(RoundHalfEven(millimetres * 56.69));
}

void Canvas::Clear()
{
    ClearSurface();
    mPosition = QPointF(0, 0);
}

// Bold and any rotated font are dropped, so SetBold must follow SetFont.
void Canvas::SetFont(const QString& face, double points)
{
    mFace = face;
    mPoints = points;
    mBold = false;
    mRotated.reset();
    FontChanged();
}

void Canvas::SetBold(bool bold)
{
    mBold = bold;
    FontChanged();
}

void Canvas::SelectRotatedFont(const RotatedFont& font)
{
    mRotated = font;
    FontChanged();
}

// Face, size and bold were left untouched by SelectRotatedFont, so clearing mRotated is enough.
void Canvas::RestoreFont()
{
    if (!mRotated)
        return;
    mRotated.reset();
    FontChanged();
}

double Canvas::TextWidth(const QString& text)
{
    return MeasureWidth(text);
}

double Canvas::TextHeight()
{
    return MeasureLineHeight();
}

void Canvas::Print(const QString& text)
{
    if (!text.isEmpty())
        DrawText(mPosition, text);
    mPosition.rx() += MeasureWidth(text);
}

// An empty text still moves down one line.
void Canvas::PrintLine(const QString& text)
{
    if (!text.isEmpty())
        DrawText(mPosition, text);
    NewLine();
}

void Canvas::NewLine()
{
    mPosition = QPointF(0, mPosition.y() + MeasureLineHeight());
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

void Canvas::PaintPicture(const QImage& picture, const QRectF& target)
{
    DrawPicture(picture, target);
}

// Takes its own pixel point and leaves the current position alone.
void Canvas::TextOut(QPointF pixel, const QString& text)
{
    if (!text.isEmpty())
        DrawPixelText(pixel, text);
}

void Canvas::NewPage()
{
    StartNewPage();
    mPosition = QPointF(0, 0);
}

void Canvas::EndDoc()
{
    EndDocument();
    mPosition = QPointF(0, 0);
}

void Canvas::SetOrientation(PageOrientation orientation)
{
    mOrientation = orientation;
    ApplyOrientation(orientation);
}

PageOrientation Canvas::Orientation() const
{
    return CurrentOrientation();
}

} // namespace alv
