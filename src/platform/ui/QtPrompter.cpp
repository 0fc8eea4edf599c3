/*
 * Puts up message and input boxes as Qt dialogs and turns what the user did back into the
 * program's own values. A message's buttons come from ButtonsOf, are mapped to Qt's standard
 * buttons, and the clicked one is mapped back by its position. Both kinds of box show their text
 * as plain text and belong to the active window.
 */
#include "platform/ui/QtPrompter.h"

#include "platform/ui/Hourglass.h"
#include "platform/ui/ModalDialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace alv {

namespace {

// The width an input box's prompt wraps at.
constexpr int kPromptWidthInChars = 75;

QMessageBox::StandardButton StandardButtonOf(MsgResult result)
{
    switch (result) {
    case MsgResult::Ok: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Abort: return QMessageBox::Abort;
    case MsgResult::Retry: return QMessageBox::Retry;
    case MsgResult::Ignore: return QMessageBox::Ignore;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    }
    // For a value outside the enumeration; the switch has no default, so compilers can warn when a
    // new result lacks a case.
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MsgResult QtPrompter::ShowMessage(const Message& message)
{
    OwnedDialog<QMessageBox> box(IconOf(message.icon), message.title, message.text, QMessageBox::NoButton,
                                 QApplication::activeWindow());
    // Texts often quote data (names, titles): never read them as markup.
    box->setTextFormat(Qt::PlainText);
    const QList<MsgResult> results = ButtonsOf(message.buttons);
    // Kept in the same order as results, so that an index into one list is valid in the other; the
    // default, Escape and clicked buttons all rely on it.
    QList<QAbstractButton*> buttons;
    for (MsgResult result : results)
        buttons.append(box->addButton(StandardButtonOf(result)));
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.at(results.indexOf(DefaultResult(message)))));
    // Escape and the window's close button mean Cancel, or the only button there is. For several
    // buttons without Cancel the choice is left to Qt.
    if (results.contains(MsgResult::Cancel))
        box->setEscapeButton(buttons.at(results.indexOf(MsgResult::Cancel)));
    else if (results.size() == 1)
        box->setEscapeButton(buttons.first());

    // A message shown during slow work must show the normal pointer.
    const bool wasBusy = Hourglass::IsBusy();
    Hourglass::SetNormal();
    box.Exec();
    if (wasBusy)
        Hourglass::SetBusy();

    // The box can be gone once Exec returns, so it is tested before it is asked for the clicked
    // button.
    const qsizetype index = box ? buttons.indexOf(box->clickedButton()) : -1;
    if (index < 0)
        return results.contains(MsgResult::Cancel) ? MsgResult::Cancel : results.first();
    return results.at(index);
}

QString QtPrompter::InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    OwnedDialog<QInputDialog> dialog(QApplication::activeWindow());
    dialog->setWindowTitle(title);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setLabelText(prompt);
    dialog->setTextValue(defaultText);
    // A long prompt wraps instead of widening the box past a small screen;
    // plain text, as in the message boxes.
    if (auto* label = dialog->findChild<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // The smaller width wins: at 7 pixels a character the limit is 525, so a 200-pixel prompt
        // asks for 200 and a 2000-pixel one for 525, and wraps.
        label->setMinimumWidth(std::min(label->fontMetrics().horizontalAdvance(prompt),
            label->fontMetrics().averageCharWidth() * kPromptWidthInChars));
    }
    return dialog.Exec() == QDialog::Accepted ? dialog->textValue() : QString();
}

} // namespace alv
