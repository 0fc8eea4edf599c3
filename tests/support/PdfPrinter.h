#pragma once

#include <QPointF>
#include <QString>

class QPrinter;

namespace alv::test {

// Sets `printer` to write `file` as a PDF: Letter, portrait, margins of
// `margin` points on every side, `dpi` dots to the inch.
void UsePdfPrinter(QPrinter& printer, const QString& file, int dpi = 600, double margin = 0);

// The top left of the paint rectangle the printer reports for its current
// orientation, in points: where a page's twips start.
QPointF PaintOrigin(const QPrinter& printer);

} // namespace alv::test
