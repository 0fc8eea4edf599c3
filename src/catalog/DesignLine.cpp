/*
 * Keeps a line's two ends in the parent's coordinates and paints between them.
 */
#include "catalog/DesignLine.h"

#include <QPainter>

namespace alv {

DesignLine::DesignLine(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DesignLine::SetEnds(QPoint from, QPoint to)
{
    mFrom = from;
    mTo = to;
    setGeometry(QRect(from, to).normalized().adjusted(0, 0, 1, 1));
    update();
}

void DesignLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    // The painter starts at the widget's corner: with pos() at (10, 5), an end at (12, 5) is drawn
    // at (2, 0).
    painter.drawLine(mFrom - pos(), mTo - pos());
}

} // namespace alv
