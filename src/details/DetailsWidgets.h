#pragma once

// The small makers and looks the details window's pages share.

#include "app/DesignUnits.h"
#include "details/frmDetails.h"

#include <QCheckBox>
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

inline QLineEdit* MakeBox(QWidget* parent, const char* name, int maxLength, const char* tip = nullptr)
{
    auto* box = Named(new QLineEdit(parent), name);
    box->setMaxLength(maxLength);
    if (tip)
        box->setToolTip(QLatin1String(tip));
    return box;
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

// The artist's name as the artist page shows it, with "The " when its box is ticked.
inline QString ArtistLine(const frmDetails& w)
{
    return (w.cbArtistThe->isChecked() ? QStringLiteral("The ") : QString()) + w.txtFullName->text();
}

} // namespace alv
