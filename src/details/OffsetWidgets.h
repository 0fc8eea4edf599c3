#pragma once

// The controls the print offset dialogs share.

#include <QString>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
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

// OK (the default) and Cancel centred in a row. A click on Cancel leaves a
// refused box without checking it.
QHBoxLayout* OkCancelRow(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);

} // namespace alv
