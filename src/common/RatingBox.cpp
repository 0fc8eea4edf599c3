/*
 * Turns an editable combo box into a star rating field. Key presses pass through eventFilter,
 * which asks KeyAllowed about those that type a character; text changes then update the caption,
 * and user changes also emit Edited. The object is a child of the box and is deleted with it.
 */
#include "common/RatingBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace alv {

namespace {

constexpr qsizetype kMostStars = 5;

} // namespace

QString RatingCaption(const QString& rating)
{
    if (rating == QStringLiteral("*"))
        return QStringLiteral("1 star");
    for (qsizetype stars = 2; stars <= kMostStars; ++stars)
        if (rating == QString(stars, QLatin1Char('*')))
            return QStringLiteral("%1 stars").arg(stars);
    return QStringLiteral("1 to 5 stars");
}

RatingBox::RatingBox(QComboBox* box, QLabel* caption) : QObject(box), mBox(box)
{
    box->setEditable(true);
    // Otherwise pressing Enter would add the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    for (qsizetype stars = 1; stars <= kMostStars; ++stars)
        box->addItem(QString(stars, QLatin1Char('*')));
    // Adding the first item can select it, so the box is emptied again, before the connections
    // exist and the caption could change.
    box->setCurrentIndex(-1);
    box->lineEdit()->clear();
    // Keys may reach the box or its line edit, so both are filtered.
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
    connect(box, &QComboBox::currentTextChanged, caption,
        [caption](const QString& text) { caption->setText(RatingCaption(text)); });
    connect(box->lineEdit(), &QLineEdit::textEdited, this, &RatingBox::Edited);
    connect(box, &QComboBox::activated, this, &RatingBox::Edited);
}

bool RatingBox::KeyAllowed(const QString& text, qsizetype selected, const QString& typed)
{
    if (typed == QStringLiteral("\b"))
        return true;
    if (typed != QStringLiteral("*"))
        return false;
    // A typed star replaces the selection: with "*****" and two selected, 5 - 2 + 1 = 4 is
    // allowed; with none selected, 6 is not.
    return text.size() - selected + 1 <= kMostStars;
}

bool RatingBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Pasting, cutting and undoing would change the text past the filter.
        if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)
            || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            return true;
        // Keys that type no character (arrows, Delete, Tab, Enter, F4) work as usual.
        const QString typed = key->key() == Qt::Key_Backspace ? QStringLiteral("\b") : key->text();
        // Control characters such as Tab or Enter lie below the space and are not filtered.
        const bool character = typed == QStringLiteral("\b")
            || (!typed.isEmpty() && typed.at(0) >= QLatin1Char(' ') && typed.at(0) != QChar(0x7F));
        QLineEdit* line = mBox->lineEdit();
        if (character && !KeyAllowed(line->text(), line->selectedText().size(), typed))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace alv
