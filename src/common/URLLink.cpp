/*
 * Shows a text in a child label and opens a separately held address when that label is pressed.
 * The label's mouse events reach this class through an event filter, which passes the button on;
 * GoToURL is then emitted, and the address opens unless a receiver cancels.
 */
#include "common/URLLink.h"

#include "base/Log.h"
#include "common/DesignUnits.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace alv {

URLLink::URLLink(QWidget* parent)
    : QWidget(parent)
{
    lblURL = new QLabel(this);
    lblURL->setObjectName(QStringLiteral("lblURL"));
    lblURL->setTextFormat(Qt::PlainText);
    QFont font = DesignFont(QStringLiteral("MS Sans Serif"), 8.25);
    font.setUnderline(true);
    lblURL->setFont(font);
    lblURL->setForegroundRole(QPalette::Highlight);
    lblURL->setCursor(Qt::PointingHandCursor);
    lblURL->installEventFilter(this);
    // Comes after the font is set, since SetText measures with the label's font.
    SetText({});
}

QString URLLink::Text() const
{
    return lblURL->text();
}

void URLLink::SetText(const QString& text)
{
    lblURL->setText(text);
    const QFontMetrics metrics(lblURL->font());
    lblURL->setGeometry(0, 0, metrics.horizontalAdvance(text), metrics.height());
}

QString URLLink::URL() const
{
    return mURL;
}

void URLLink::SetURL(const QString& url)
{
    mURL = url;
    UpdateToolTip();
}

bool URLLink::ShowToolTip() const
{
    return mShowToolTip;
}

void URLLink::SetShowToolTip(bool show)
{
    mShowToolTip = show;
    UpdateToolTip();
}

QSize URLLink::sizeHint() const
{
    return lblURL->size();
}

void URLLink::UpdateToolTip()
{
    // Both setters end here, so address and flag may be set in either order.
    lblURL->setToolTip(mShowToolTip ? mURL : QString());
}

bool URLLink::eventFilter(QObject* watched, QEvent* event)
{
    // Only the press counts: the second press of a double click is a different event type, so a
    // double click opens the address once.
    if (watched == lblURL && event->type() == QEvent::MouseButtonPress) {
        lblURL_MouseDown(static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void URLLink::lblURL_MouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    // Receivers change this copy, so a replaced address holds for one press and mURL stays as it
    // was.
    QString url = mURL;
    bool cancel = false;
    emit GoToURL(url, cancel);
    if (cancel)
        return;
    Hourglass::SetBusy();
    // A link that cannot be opened, or that is not a web or mail address,
    // does nothing visible; only the developer log notes it.
    if (!OpenAddressWithDesktop(url))
        qCInfo(lcAlv).noquote() << "link not opened:" << url;
    Hourglass::SetNormal();
}

} // namespace alv
