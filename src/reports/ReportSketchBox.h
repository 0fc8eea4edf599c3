#pragma once

#include <QFrame>
#include <QPixmap>

namespace alv {

// The white box beside the report list that shows a rough miniature of the
// picked report. It keeps the number of its sketch (0: none), so the sketch
// can be painted again whenever the box is uncovered.
class ReportSketchBox : public QFrame {
    Q_OBJECT

public:
    explicit ReportSketchBox(QWidget* parent = nullptr);

    // Back to a blank white box.
    void Clear();
    // Shows sketch `number` (from 1) of the report table.
    void DrawSketch(int number);
    int Sketch() const { return mSketch; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int mSketch = 0;
    // The drawing, kept so that uncovering the box repaints it unchanged.
    QPixmap mPicture;
};

} // namespace alv
