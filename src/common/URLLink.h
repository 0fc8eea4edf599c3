#pragma once

#include <QWidget>

class QLabel;

namespace alv {

// An underlined text that opens its address with the desktop when the left
// mouse button is pressed on it. Only web (http, https) and mail addresses
// are handed over; anything else opens nothing.
class URLLink : public QWidget {
    Q_OBJECT

public:
    explicit URLLink(QWidget* parent = nullptr);

    // The shown text. Setting it sizes the label to the text; the control's
    // own size stays as it is.
    QString Text() const;
    void SetText(const QString& text);

    QString URL() const;
    void SetURL(const QString& url);

    // Whether the address is the label's tooltip.
    bool ShowToolTip() const;
    void SetShowToolTip(bool show);

    QSize sizeHint() const override;

    QLabel* lblURL = nullptr;

signals:
    // Sent before the address is opened. A receiver connected directly may
    // replace `url` (the replaced one is opened) or set `cancel` to stop it.
    void GoToURL(QString& url, bool& cancel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateToolTip();
    void lblURL_MouseDown(Qt::MouseButton button);

    QString mURL;
    bool mShowToolTip = false;
};

} // namespace alv
