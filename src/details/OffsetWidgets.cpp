/*
 * Builds the labels, direction buttons, number boxes and button row of the offset dialogs. Each
 * control gets its parent and object name here; direction buttons and box are made first, then
 * handed to MoveFrame, which takes them over.
 */
#include "details/OffsetWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace alv {

QLabel* WrappedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

QRadioButton* DirectionButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QGroupBox* MoveFrame(
    QWidget* parent, const char* name, QRadioButton* minus, QRadioButton* plus, QLineEdit* box)
{
    auto* frame = new QGroupBox(QStringLiteral("Move"), parent);
    frame->setObjectName(QLatin1String(name));
    // The frame becomes the owner of all three, whatever parent they were created with, and
    // deletes them with itself.
    minus->setParent(frame);
    plus->setParent(frame);
    box->setParent(frame);
    auto* layout = new QGridLayout(frame);
    layout->addWidget(minus, 0, 0);
    layout->addWidget(plus, 0, 1);
    layout->addWidget(box, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("millimeters"), frame), 1, 1);
    return frame;
}

QLineEdit* MillimetreBox(QWidget* parent, const char* name, int length)
{
    auto* box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(length);
    // The width fits five digits plus 12 pixels whatever `length` is, so boxes with different
    // limits line up.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    return box;
}

QHBoxLayout* OkCancelRow(QWidget* parent, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), parent);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Otherwise Cancel would become the default button on getting the focus, and Enter would no
    // longer mean OK.
    cancel->setAutoDefault(false);
    cancel->setFocusPolicy(Qt::TabFocus);
    // Has no parent yet: the caller must add the row to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch();
    return row;
}

} // namespace alv
