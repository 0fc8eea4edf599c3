#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cmath>

class QPrinter;

namespace alv::test {

// Sets `printer` to write `file` as a PDF: Letter, portrait, margins of
// `margin` points on every side, `dpi` dots to the inch.
void UsePdfPrinter(QPrinter& printer, const QString& file, int dpi = 600, double margin = 0);

// The top left of the paint rectangle the printer reports for its current
// orientation, in points: where a page's twips start.
QPointF PaintOrigin(const QPrinter& printer);

// How far a printed position may lie from where it belongs.
inline constexpr double kMmTolerance = 0.2;

double TwipsToMm(double twips);

// The PDF files in `folder`, by name.
QStringList PdfFiles(const QString& folder);

} // namespace alv::test

// Fails the test when two lengths in millimetres differ by more than the tolerance.
#define COMPARE_MM(actual, expected)                                                                         \
    do {                                                                                                     \
        const double a_ = (actual);                                                                          \
        const double e_ = (expected);                                                                        \
        if (std::abs(a_ - e_) > alv::test::kMmTolerance)                                                     \
            QFAIL(qPrintable(QStringLiteral("%1 is %2 mm, expected %3 mm").arg(#actual).arg(a_).arg(e_)));   \
    } while (false)
