#pragma once

// The small makers and looks the forms share.

#include "common/DesignUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace alv {

template <typename Control> Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    return Named(new QLabel(text, parent), name);
}

// A label that shows its text as it is, never as rich text.
inline QLabel* MakePlainLabel(QWidget* parent, const char* name, const QString& text)
{
    QLabel* label = MakeLabel(parent, name, text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The property of a box made by MakeBox holding its own limit of characters,
// which a longer stored text lifts while it is shown (see ShowStoredText).
inline constexpr const char* kDesignLimit = "alvDesignLimit";

inline QLineEdit* MakeBox(QWidget* parent, const char* name, int maxLength, const char* tip = nullptr)
{
    auto* box = Named(new QLineEdit(parent), name);
    box->setMaxLength(maxLength);
    box->setProperty(kDesignLimit, maxLength);
    if (tip)
        box->setToolTip(QLatin1String(tip));
    return box;
}

// Shows a stored text in a box (line, multi-line or combo box): a line box
// takes a text longer than its own limit whole, and is back to that limit
// for a shorter one. The box's change signals fire as for any change.
inline void ShowStoredText(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        const QVariant limit = line->property(kDesignLimit);
        if (limit.isValid())
            line->setMaxLength(std::max(limit.toInt(), static_cast<int>(text.size())));
        line->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        combo->setEditText(text);
    }
}

// Bold "MS Sans Serif" 9.75 in navy: the artist's name, the album's title and the header lines.
inline void SetNavyBold(QWidget* box)
{
    box->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    box->setPalette(palette);
}

// The background of buttons and dialogs, for boxes that read as captions.
inline void OnButtonFace(QWidget* box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    box->setPalette(palette);
}

// A header line: navy bold, centred, without a border, on the button face.
inline void SetHeaderLook(QLineEdit* line)
{
    SetNavyBold(line);
    line->setAlignment(Qt::AlignCenter);
    line->setFrame(false);
    OnButtonFace(line);
}

// Fills a multi-line box from code: its change signal, which cannot tell code
// from the user, stays quiet, so no change flag rises.
inline void FillPlainText(QPlainTextEdit* box, const QString& text)
{
    const QSignalBlocker quiet(box);
    box->setPlainText(text);
}

} // namespace alv
