/*
 * Paints a white sunken panel around a miniature that is rendered once, when a sketch is picked,
 * and only copied at later repaints.
 */
#include "reports/ReportSketchBox.h"

#include "reports/ReportSketches.h"

#include <QPainter>

namespace alv {

ReportSketchBox::ReportSketchBox(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void ReportSketchBox::Clear()
{
    mSketch = 0;
    mPicture = QPixmap();
    update();
}

void ReportSketchBox::DrawSketch(int number)
{
    mSketch = number;
    mPicture = QPixmap::fromImage(RenderReportSketch(number, logicalDpiX(), devicePixelRatioF()));
    update();
}

void ReportSketchBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // After Clear() the picture is null, so just the frame and the white background show.
    if (mPicture.isNull())
        return;
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.drawPixmap(contentsRect().topLeft(), mPicture);
}

} // namespace alv
