#include "app/DesignUnits.h"

#include <QStringList>
#include <QtMath>

namespace alv {

int TwipsToPixels(double twips, double logicalDpi)
{
    return qRound(twips * logicalDpi / 1440.0);
}

QFont DesignFont(const QString& family, double points, bool bold, bool italic)
{
    QFont font(family);
    const bool serif = family == QLatin1String("Georgia");
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    const QString fallback = serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans");
    font.setFamilies(QStringList{family, fallback});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace alv
