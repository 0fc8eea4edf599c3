#pragma once

// The controls the print offset dialogs share.

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace alv {

QLabel* WrappedLabel(QWidget* parent, const char* name, const QString& text);
QRadioButton* DirectionButton(QWidget* parent, const char* name, const QString& caption);
// A box of millimetres, "0" at start, of at most `length` characters.
QLineEdit* MillimetreBox(QWidget* parent, const char* name, int length);
// A "Move" frame: the two directions side by side, the box and its unit below.
QGroupBox* MoveFrame(
    QWidget* parent, const char* name, QRadioButton* minus, QRadioButton* plus, QLineEdit* box);

} // namespace alv
