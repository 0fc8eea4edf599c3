#include "reports/ReportSketchBox.h"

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
    update();
}

void ReportSketchBox::DrawSketch(int number)
{
    mSketch = number;
    update();
}

} // namespace alv
