#pragma once

#include <QIcon>
#include <QPushButton>

namespace alv {

// A command button with a picture above its caption, as the main window's
// buttons have. Its size hint, which is also its smallest size, holds the
// picture and the caption on one line at the button's own font. text(), the
// access key and clicks are a QPushButton's own.
class CaptionButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

    void SetPicture(const QIcon& picture);

    // Where the picture and the caption are drawn, in the button's coordinates.
    QRect PictureRect() const;
    QRect CaptionRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect ContentsRect(const QRect& outer) const;
    int PictureSide() const;
    int BlockTop(const QRect& contents) const;

    QIcon mPicture;
};

} // namespace alv
