#pragma once

#include <QPushButton>

namespace alv {

// A command button whose caption wraps onto several lines, as the main
// window's tall narrow buttons need; text(), the access key and clicks are a
// QPushButton's own.
class CaptionButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace alv
