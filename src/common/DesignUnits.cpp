#include "common/DesignUnits.h"

#include <QStringList>
#include <QtMath>

namespace alv {

int TwipsToPixels(double twips, double logicalDpi)
{
    return qRound(twips * logicalDpi / 1440.0);
}

namespace {

// The faces the layouts name that a Linux desktop lacks, each with the
// installed face of its look. Liberation has the metrics of the Windows faces
// it stands for, so texts keep their widths; DejaVu Sans Condensed is the
// nearest small narrow face to "Small Fonts".
struct DesignFace {
    QLatin1String name;
    QLatin1String face;
};
constexpr DesignFace kDesignFaces[] = {
    { QLatin1String("Arial"), QLatin1String("Liberation Sans") },
    { QLatin1String("Small Fonts"), QLatin1String("DejaVu Sans Condensed") },
};

} // namespace

QFont DesignFont(const QString& family, double points, bool bold, bool italic)
{
    QFont font(family);
    const bool serif = family == QLatin1String("Georgia") || family == QLatin1String("Times New Roman");
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    QStringList families { family };
    for (const DesignFace& face : kDesignFaces)
        if (family == face.name)
            families = QStringList { face.face };
    families += serif ? QStringList { QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif") }
                      : QStringList { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") };
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace alv
