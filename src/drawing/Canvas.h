#pragma once

// A drawing surface addressed in twips (1/1440 inch, y downwards) that keeps
// a drawing position the way a print head does: texts go at the position and
// move it on. Sketches, previews and printed pages are written as a run of
// these steps.

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QImage;

namespace alv {

// The printer's orientation codes.
enum class PageOrientation { Portrait = 1, Landscape = 2 };

// Millimetres of a print offset in twips: × 56.69, whole twips, halves to even
// (5 mm is 283, 50 mm 2834).
int MillimetresToTwips(double millimetres);

// A rotated font as the printouts give it: "Arial" with an em height in device
// pixels, an escapement in tenths of a degree counter-clockwise (900 reads
// upward, 2700 downward) and a weight from 100 to 900 (0: normal).
struct RotatedFont {
    int escapement = 0;
    int emPixels = 0;
    int weight = 0;

    bool operator==(const RotatedFont&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Blanks the surface and puts the position at (0, 0). The font stays.
    void Clear();
    // A face by the name the layouts use (as DesignFont maps it) at `points`,
    // regular weight.
    // Also drops a selected rotated font.
    void SetFont(const QString& face, double points);
    void SetBold(bool bold);

    // Selects a rotated font in place of the current one: texts printed and
    // measured from now on use it, until RestoreFont puts the previous font back.
    void SelectRotatedFont(const RotatedFont& font);
    void RestoreFont();
    const std::optional<RotatedFont>& Rotated() const { return mRotated; }

    // The position in twips from the top left of the surface (on a printer,
    // of the printable area).
    double CurrentX() const { return mPosition.x(); }
    double CurrentY() const { return mPosition.y(); }
    void SetCurrentY(double y) { mPosition.setY(y); }
    void SetX(double x) { mPosition.setX(x); }
    void SetPosition(double x, double y) { mPosition = QPointF(x, y); }
    QPointF Position() const { return mPosition; }

    // Measures in twips in the current font, as the surface draws it.
    double TextWidth(const QString& text);
    // One line: the height of the font's text cell.
    double TextHeight();

    // Draws `text` with the top of its cell at the position and stays on the
    // line: x moves to its end.
    void Print(const QString& text);
    // Draws `text` at the position, then goes to the start of the next line;
    // with no text it only ends the line (an empty line when x was 0).
    void PrintLine(const QString& text = QString());
    // Goes down one line height of the current font, back to x = 0.
    void NewLine();

    // A thin black line, and an unfilled box with the two points as opposite
    // corners. Both leave the position at their second point.
    void Line(QPointF from, QPointF to);
    void Box(QPointF corner, QPointF opposite);
    // A picture stretched into `target` (twips), whatever its own size.
    void PaintPicture(const QImage& picture, const QRectF& target);
    // Draws `text` in the current font with the top left of its unrotated
    // cell at a point in device pixels; the position does not move.
    void TextOut(QPointF pixel, const QString& text);

    // Twips in one device pixel: 1440 / the device's resolution.
    virtual double TwipsPerPixelX() const = 0;
    virtual double TwipsPerPixelY() const = 0;

    // Ends the page and starts another in the same document.
    void NewPage();
    // Ends the document; the next drawing starts a new one. Nothing happens
    // when nothing was drawn since the last end.
    void EndDoc();
    // Takes effect from the next document or page.
    void SetOrientation(PageOrientation orientation);
    PageOrientation Orientation() const;

    const QString& Face() const { return mFace; }
    double Points() const { return mPoints; }
    bool Bold() const { return mBold; }

protected:
    Canvas() = default;

    // The surface's side: measures in twips in the current font (rotated
    // when one is selected), and draws.
    virtual void FontChanged() = 0;
    virtual double MeasureWidth(const QString& text) = 0;
    virtual double MeasureLineHeight() = 0;
    virtual void ClearSurface() = 0;
    virtual void DrawText(QPointF topLeft, const QString& text) = 0;
    virtual void DrawLine(QPointF from, QPointF to) = 0;
    virtual void DrawBox(QPointF corner, QPointF opposite) = 0;
    virtual void DrawPicture(const QImage& picture, const QRectF& target) = 0;
    virtual void DrawPixelText(QPointF pixel, const QString& text) = 0;
    // Pages, documents and orientation mean something on a printer only.
    virtual void StartNewPage() { }
    virtual void EndDocument() { }
    virtual void ApplyOrientation(PageOrientation) { }
    virtual PageOrientation CurrentOrientation() const { return mOrientation; }

private:
    QPointF mPosition;
    QString mFace;
    double mPoints = 0;
    bool mBold = false;
    std::optional<RotatedFont> mRotated;
    PageOrientation mOrientation = PageOrientation::Portrait;
};

} // namespace alv
