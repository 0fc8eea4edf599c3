#pragma once

#include <QWidget>

namespace alv {

// A line drawn between two points of its parent: any slant (a QFrame line is
// only level or upright), one pixel wide, in the window's text colour.
class DesignLine : public QWidget {
public:
    explicit DesignLine(QWidget* parent);

    // Places the line from `from` to `to` (the parent's coordinates).
    void SetEnds(QPoint from, QPoint to);
    QPoint From() const { return mFrom; }
    QPoint To() const { return mTo; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint mFrom;
    QPoint mTo;
};

} // namespace alv
