#include "details/CoverWidgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace alv {

PictureImage::PictureImage(QWidget* parent, const QString& name, QSize size) : QWidget(parent)
{
    setObjectName(name);
    setFixedSize(size);
}

void PictureImage::SetPicture(const QImage& picture)
{
    mPicture = picture;
    update();
}

void PictureImage::paintEvent(QPaintEvent*)
{
    if (!HasPicture())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), mPicture);
}

void PictureImage::mouseReleaseEvent(QMouseEvent* event)
{
    emit MouseUp(event->button());
    QWidget::mouseReleaseEvent(event);
}

PreviewBox::PreviewBox(QWidget* parent, const QString& name, QSize size)
    : QWidget(parent), mCanvas(size, QImage::Format_RGB32)
{
    setObjectName(name);
    setFixedSize(size);
    mCanvas.fill(Qt::white);
}

void PreviewBox::Clear()
{
    mCanvas.fill(Qt::white);
    update();
}

void PreviewBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, mCanvas);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PreviewBox::mouseReleaseEvent(QMouseEvent* event)
{
    emit MouseUp(event->button());
    QWidget::mouseReleaseEvent(event);
}

LineControl::LineControl(QWidget* parent, const QString& name, QLine line) : QWidget(parent), mLine(line)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QRect box = QRect(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1);
    setGeometry(box);
}

void LineControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(mLine.translated(-pos()));
}

} // namespace alv
