/*
 * Applies a PDF page setup to a printer, reads the paint origin back from its layout, so the setup
 * has to come first, and adds a twips conversion and a PDF listing.
 */
#include "support/PdfPrinter.h"

#include <QDir>
#include <QPrinter>

namespace alv::test {

void UsePdfPrinter(QPrinter& printer, const QString& file, int dpi, double margin)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
    printer.setFullPage(false);
    printer.setCopyCount(1);
}

QPointF PaintOrigin(const QPrinter& printer)
{
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // Pixels to points: at 600 dpi a left edge at 300 gives 300 * 72 / 600 = 36.
    return QPointF(paint.topLeft()) * 72.0 / printer.resolution();
}

double TwipsToMm(double twips)
{
    return twips * 25.4 / 1440.0;
}

QStringList PdfFiles(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name);
}

} // namespace alv::test
