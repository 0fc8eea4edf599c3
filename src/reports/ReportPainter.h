#pragma once

// Helpers the painter shares with the writers.

#include "reports/ReportPage.h"

#include <QImage>
#include <QRectF>
#include <QSize>

namespace alv {

// A picture file decoded at no more than `pixels` (its shape kept, turned
// upright); a null image when it cannot be read whole, which the log tells
// once for each state of the file, naming it.
QImage LoadReportPicture(const QString& path, const QSize& pixels);

// Where a picture of `size` goes inside its box: as large as fits, centred.
QRectF FitPicture(const QRectF& box, const QSizeF& size);

// Where a text op starts, once its width is known.
double ReportTextLeft(const ReportOp& op, double width);

class ReportTextMeasure;

// The measure of the page's fonts, kept with them from page to page.
ReportTextMeasure& ReportPageMeasure(const ReportPage& page);

// A page-number text as page `index` (0-based) of `pageCount` prints it: cut
// to its box like any other text; `width` is what is left of its width.
QString ReportPageTextShown(ReportTextMeasure& measure, const ReportPage& page, const ReportOp& op, int index,
    int pageCount, double& width);

} // namespace alv
