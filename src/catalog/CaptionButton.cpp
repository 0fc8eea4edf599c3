/*
 * Draws the button in two passes: the style paints the control without a label, then the caption
 * is drawn word-wrapped inside its contents area.
 */
#include "catalog/CaptionButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace alv {

void CaptionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Kept before the text is cleared; otherwise the style would draw its own label too.
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 2, -2, -2);
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(), isEnabled(),
                         caption, QPalette::ButtonText);
}

} // namespace alv
