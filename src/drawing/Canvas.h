#pragma once

// A drawing surface addressed in twips (1/1440 inch, y downwards) that keeps
// a drawing position the way a print head does: texts go at the position and
// move it on. Sketches and printed pages are written as a run of these steps.

#include <QPointF>
#include <QString>

namespace alv {

class Canvas {
public:
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Blanks the surface and puts the position at (0, 0). The font stays.
    void Clear();
    // A design face (as DesignFont maps it) at `points`, regular weight.
    void SetFont(const QString& face, double points);
    void SetBold(bool bold);

    // Draws `text` with its top left at the position; x moves to its end.
    void Print(const QString& text);
    // Draws `text` at the position, then goes to the start of the next line.
    void PrintLine(const QString& text);
    // Goes down one line height of the current font, back to x = 0.
    void NewLine();

    void SetX(double x) { mPosition.setX(x); }
    void SetPosition(double x, double y) { mPosition = QPointF(x, y); }
    QPointF Position() const { return mPosition; }

    // A line, and an unfilled box with the two points as opposite corners.
    // Both leave the position at their second point.
    void Line(QPointF from, QPointF to);
    void Box(QPointF corner, QPointF opposite);

    const QString& Face() const { return mFace; }
    double Points() const { return mPoints; }
    bool Bold() const { return mBold; }

protected:
    Canvas() = default;

    // The surface's side: measures in twips in the current font, and draws.
    virtual void FontChanged() = 0;
    virtual double TextWidth(const QString& text) = 0;
    virtual double LineHeight() = 0;
    virtual void ClearSurface() = 0;
    virtual void DrawText(QPointF topLeft, const QString& text) = 0;
    virtual void DrawLine(QPointF from, QPointF to) = 0;
    virtual void DrawBox(QPointF corner, QPointF opposite) = 0;

private:
    QPointF mPosition;
    QString mFace;
    double mPoints = 0;
    bool mBold = false;
};

} // namespace alv
