#pragma once

// Helpers the painter shares with the writers.

#include "reports/ReportPage.h"

#include <QImage>
#include <QRectF>
#include <QSize>

namespace alv {

// A picture file decoded at no more than `pixels` (its shape kept); a null
// image when it cannot be read.
QImage LoadReportPicture(const QString& path, const QSize& pixels);

// Where a picture of `size` goes inside its box: as large as fits, centred.
QRectF FitPicture(const QRectF& box, const QSizeF& size);

// Where a text op starts, once its width is known.
double ReportTextLeft(const ReportOp& op, double width);

} // namespace alv
