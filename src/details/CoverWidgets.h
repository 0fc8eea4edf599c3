#pragma once

// The picture controls of the details window's cover and label pages.

#include <QImage>
#include <QLine>
#include <QWidget>

namespace alv {

// An image control: shows its picture stretched to its own size. It keeps a
// changed mark for the page's save, which writes exactly the marked images.
class PictureImage : public QWidget {
    Q_OBJECT

public:
    PictureImage(QWidget* parent, const QString& name, QSize size);

    // A null image removes the picture.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return mPicture; }
    bool HasPicture() const { return mPicture.width() > 0; }

    bool Changed() const { return mChanged; }
    void SetChanged(bool changed) { mChanged = changed; }

signals:
    void MouseUp(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage mPicture;
    bool mChanged = false;
};

// A text preview box: white, and it keeps what is drawn on its canvas.
class PreviewBox : public QWidget {
    Q_OBJECT

public:
    PreviewBox(QWidget* parent, const QString& name, QSize size);

    // The drawing surface, the box's size in pixels.
    QImage& Canvas() { return mCanvas; }
    void Clear();

signals:
    void MouseUp(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage mCanvas;
};

// A line control: one straight black line drawn over its parent, from `line`
// in the parent's coordinates. Mouse clicks go through it.
class LineControl : public QWidget {
    Q_OBJECT

public:
    LineControl(QWidget* parent, const QString& name, QLine line);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLine mLine;
};

} // namespace alv
