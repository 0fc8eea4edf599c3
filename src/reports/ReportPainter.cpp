#include "reports/ReportEngine.h"

#include "reports/ReportPage.h"
#include "reports/ReportPainter.h"
#include "reports/ReportText.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <optional>

namespace alv {

namespace {

// Pictures are drawn at no more than this many dots an inch.
constexpr double kPictureDpi = 300;

void PaintPicture(QPainter& painter, const ReportPage& page, const ReportOp& op)
{
    const QRectF box(op.x, op.y, op.w, op.h);
    // As many pixels as the device shows, up to kPictureDpi.
    const QRectF onDevice = painter.deviceTransform().mapRect(box);
    const QSize pixels(int(std::ceil(std::min(onDevice.width(), box.width() / 1440 * kPictureDpi))),
        int(std::ceil(std::min(onDevice.height(), box.height() / 1440 * kPictureDpi))));
    const QImage image = LoadReportPicture(page.Text(op), pixels);
    if (image.isNull())
        return; // unreadable: the box stays empty
    painter.drawImage(FitPicture(box, image.size()), image);
}

} // namespace

QImage LoadReportPicture(const QString& path, const QSize& pixels)
{
    if (pixels.width() < 1 || pixels.height() < 1)
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    if (size.width() > pixels.width() || size.height() > pixels.height())
        reader.setScaledSize(size.scaled(pixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

QRectF FitPicture(const QRectF& box, const QSizeF& size)
{
    if (size.isEmpty())
        return box;
    const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.x() + (box.width() - fitted.width()) / 2,
        box.y() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height());
}

double ReportTextLeft(const ReportOp& op, double width)
{
    switch (op.align) {
    case 1:
        return op.x + op.w - width;
    case 2:
        return op.x + (op.w - width) / 2;
    default:
        return op.x;
    }
}

QString ReportPageTextShown(ReportTextMeasure& measure, const ReportPage& page, const ReportOp& op, int index,
    int pageCount, double& width)
{
    QString text = page.pageTexts.at(op.text).Text(index + 1, pageCount);
    text.truncate(measure.FitLength(op.font, text, op.w, width));
    return text;
}

void PaintReportPage(QPainter& painter, const ReportPage& page, int index, int pageCount)
{
    if (!page.fonts)
        return;
    const QVector<ReportFonts::Font>& fonts = page.fonts->fonts;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::black);
    painter.setPen(pen);
    int font = -1;
    std::optional<ReportTextMeasure> measure; // for the page numbers
    for (const ReportOp& op : page.ops) {
        switch (op.kind) {
        case ReportOp::Kind::Text:
        case ReportOp::Kind::PageText: {
            if (op.font != font) {
                font = op.font;
                painter.setFont(fonts.at(font).font);
            }
            if (op.kind == ReportOp::Kind::Text) {
                painter.drawText(
                    QPointF(ReportTextLeft(op, op.width), op.y + fonts.at(font).ascent), page.Text(op));
                break;
            }
            if (!measure)
                measure.emplace(page.fonts);
            double width = 0;
            const QString text = ReportPageTextShown(*measure, page, op, index, pageCount, width);
            painter.drawText(QPointF(ReportTextLeft(op, width), op.y + fonts.at(font).ascent), text);
            break;
        }
        case ReportOp::Kind::Line:
            pen.setWidthF(op.width);
            painter.setPen(pen);
            painter.drawLine(QLineF(op.x, op.y, op.w, op.h));
            break;
        case ReportOp::Kind::Box:
            pen.setWidthF(op.width);
            painter.setPen(pen);
            painter.drawRect(QRectF(op.x, op.y, op.w, op.h));
            break;
        case ReportOp::Kind::Picture:
            PaintPicture(painter, page, op);
            break;
        }
    }
    painter.restore();
}

} // namespace alv
