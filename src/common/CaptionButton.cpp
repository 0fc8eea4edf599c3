#include "common/CaptionButton.h"

#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QtMath>

namespace alv {

namespace {

constexpr int kGap = 2; // between the picture and the caption

QString WithoutAccessKey(QString caption)
{
    // "&&" stays as one "&"; a single "&" only marks the access key.
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

} // namespace

void CaptionButton::SetPicture(const QIcon& picture)
{
    mPicture = picture;
    updateGeometry();
    update();
}

int CaptionButton::PictureSide() const
{
    // The picture grows with the font, so a larger desktop font keeps the proportions.
    return fontMetrics().height() * 3 / 2;
}

QRect CaptionButton::ContentsRect(const QRect& outer) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = outer;
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 2, -2, -2);
}

int CaptionButton::BlockTop(const QRect& contents) const
{
    // The picture and the caption together sit in the middle of a taller button.
    const int captionHeight = fontMetrics()
                                  .boundingRect(QRect(0, 0, contents.width(), 10000),
                                      Qt::TextWordWrap | Qt::TextShowMnemonic, text())
                                  .height();
    const int block = captionHeight + (mPicture.isNull() ? 0 : PictureSide() + kGap);
    return contents.top() + qMax(0, (contents.height() - block) / 2);
}

QRect CaptionButton::PictureRect() const
{
    if (mPicture.isNull())
        return {};
    const QRect contents = ContentsRect(rect());
    const int side = PictureSide();
    return { contents.left() + (contents.width() - side) / 2, BlockTop(contents), side, side };
}

QRect CaptionButton::CaptionRect() const
{
    QRect contents = ContentsRect(rect());
    contents.setTop(BlockTop(contents) + (mPicture.isNull() ? 0 : PictureSide() + kGap));
    return contents;
}

QSize CaptionButton::sizeHint() const
{
    const QRect probe(0, 0, 200, 200);
    const QRect contents = ContentsRect(probe);
    const QFontMetrics metrics = fontMetrics();
    // Whole pixels up: a caption as wide as its room to the last fraction would wrap.
    int width = qCeil(QFontMetricsF(font()).horizontalAdvance(WithoutAccessKey(text())));
    int height = metrics.height();
    if (!mPicture.isNull()) {
        width = qMax(width, PictureSide());
        height += PictureSide() + kGap;
    }
    return { width + probe.width() - contents.width(), height + probe.height() - contents.height() };
}

QSize CaptionButton::minimumSizeHint() const
{
    return sizeHint();
}

void CaptionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    if (!mPicture.isNull())
        mPicture.paint(
            &painter, PictureRect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    painter.drawItemText(CaptionRect(),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(), isEnabled(),
        caption, QPalette::ButtonText);
}

} // namespace alv
