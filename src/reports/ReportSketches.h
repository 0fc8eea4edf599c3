#pragma once

// The miniatures of the reports' printed layouts shown in the Reports
// window: fixed drawings with made-up sample entries, numbered 1 to 28 (the
// report list says which report shows which).

#include <QImage>

class QPainter;

namespace alv {

class Canvas;

constexpr int kReportSketchCount = 28;
// The sketch box, in twips.
constexpr double kReportSketchWidth = 5355;
constexpr double kReportSketchHeight = 2910;

// Draws sketch `number` onto a canvas that has just been cleared and set to
// "Small Fonts" 6.75 points. It may leave the font at "Arial" 8 points. A
// number outside 1..28 draws nothing.
void DrawReportSketch(Canvas& canvas, int number);

// Clears the box at the painter's origin (its coordinates in twips), sets the
// sketch font and draws sketch `number`, cut off at the box's edges. A number
// outside 1..28 leaves the box blank.
void PaintReportSketch(QPainter& painter, int number);

// Sketch `number` as a picture of the box at `logicalDpi` (for the screen:
// the widget's logical dpi and device pixel ratio).
QImage RenderReportSketch(int number, double logicalDpi, qreal devicePixelRatio = 1.0);

} // namespace alv
