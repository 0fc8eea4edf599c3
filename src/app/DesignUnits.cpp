/*
 * Turns design measures, twips and named fonts, into pixels and Qt fonts.
 */
#include "app/DesignUnits.h"

#include <QStringList>
#include <QtMath>

namespace alv {

int TwipsToPixels(double twips, double logicalDpi)
{
    // A twip is 1/1440 inch: 300 twips at 96 dpi give 300 * 96 / 1440 = 20 pixels.
    return qRound(twips * logicalDpi / 1440.0);
}

QFont DesignFont(const QString& family, double points, bool bold, bool italic)
{
    QFont font(family);
    const bool serif = family == QLatin1String("Georgia") || family == QLatin1String("Times New Roman");
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    // Liberation has the metrics of the Windows faces, so texts keep their widths.
    const QStringList fallbacks = serif
        ? QStringList { QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif") }
        : QStringList { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") };
    // The requested family stays first, so the substitutes serve only where it is not installed.
    font.setFamilies(QStringList { family } + fallbacks);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace alv
