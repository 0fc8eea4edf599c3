// The editing rules of the album and Misc. pages of the details window.

#include "details/frmDetailsAlbumRules.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/RatingBox.h"
#include "common/RegionalText.h"
#include "details/frmDetails.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/Seams.h"
#include "shared/AlbumRecord.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace alv {

namespace {

// The genre box's rule: another genre loads its sub-genres, dropping the one
// that was selected, and marks the album changed.
void cmbGenre_Click(frmDetails& w)
{
    const QString genre = w.cmbGenre->currentText();
    // Choosing the entry that is already selected sends activated too; without this test it would
    // reload the list and lose the chosen sub-genre.
    if (genre == w.mPreviousGenre)
        return;
    if (!IsBlank(genre)) {
        // A failed read leaves both the change flag and mPreviousGenre alone, so choosing the same
        // genre again repeats the load.
        if (auto error = LoadSubGenres(w, genre)) {
            ShowMessage(ErrorMessage(*error));
            return;
        }
    }
    w.mAlbumChanged = true;
    w.mPreviousGenre = genre;
}

// A sub-genre only after a genre: else the user is told and sent to the genre box.
bool SubGenreAllowed(frmDetails& w)
{
    if (!IsBlank(w.cmbGenre->currentText()))
        return true;
    ShowMessage(GenreRequiredFirst());
    w.cmbGenre->setFocus(Qt::OtherFocusReason);
    return false;
}

// Shows the refusal to the user and turns it into the yes or no that the leave checks return; the
// text in the box is not altered.
bool PassesCheck(QLineEdit* box, AlbumCheck check)
{
    if (const std::optional<Message> refusal = AlbumCheckRefusal(check, box->text())) {
        ShowMessage(*refusal);
        return false;
    }
    return true;
}

} // namespace

void GuardedComboBox::showPopup()
{
    // An unset callback counts as permission, since calling an empty std::function would throw.
    if (!mayDropDown || mayDropDown())
        QComboBox::showPopup();
}

void GuardedComboBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Backspace gives a text below the space and Delete gives 0x7F, so these, and keys without
    // text such as the arrows, are not guarded. The empty test comes first because at(0) needs a
    // character.
    const bool character = !typed.isEmpty() && typed.at(0) >= QLatin1Char(' ') && typed.at(0) != QChar(0x7F);
    if (character && mayType && !mayType())
        return;
    QComboBox::keyPressEvent(event);
}

std::optional<Error> LoadSubGenres(frmDetails& w, const QString& genre)
{
    // The names go into a local list first, so a failed read leaves the box as it was.
    QStringList subGenres;
    if (auto error = ReadSubGenres(gDB, genre, subGenres))
        return error;
    w.cmbSubGenre->clear();
    w.cmbSubGenre->addItems(subGenres);
    // Adding items to an empty list-only box selects the first one, so that selection is taken off
    // again.
    w.cmbSubGenre->setCurrentIndex(-1);
    return std::nullopt;
}

void ConnectAlbumRules(frmDetails& w, LeaveChecks& leaveChecks)
{
    // The lambda holds w by reference, and w is also the context of the connections below, so Qt
    // drops them when the window is destroyed.
    const auto changed = [&w] { w.mAlbumChanged = true; };
    // textEdited is sent for the user's typing but not for setText, so filling these boxes by code
    // does not mark the album changed.
    for (QLineEdit* box : { w.txtTitle, w.txtYear, w.txtNumberInSet, w.txtTotalInSet, w.txtPlayingTime,
             w.txtNumTracks, w.txtJukeboxSlot, w.txtPrice, w.txtAlbumDate, w.txtQuantity, w.txtComposer,
             w.txtConductor, w.txtCatalogNumber, w.txtCondition, w.txtUserField1Desc, w.txtUserField1,
             w.txtUserField2Desc, w.txtUserField2 })
        QObject::connect(box, &QLineEdit::textEdited, &w, changed);
    // Code fills these boxes with their change signal blocked (FillPlainText).
    for (QPlainTextEdit* box : { w.txtLentTo, w.txtNotes })
        QObject::connect(box, &QPlainTextEdit::textChanged, &w, changed);
    // cmbGenre is not in this list because choosing the genre it already had is no change;
    // cmbGenre_Click sets the flag itself.
    for (QComboBox* box : { w.cmbLabel, w.cmbLocation, w.cmbMediaType, w.cmbSubGenre })
        QObject::connect(box, &QComboBox::activated, &w, changed);
    // cmbLabel has to be editable: lineEdit() returns null for a list-only box.
    QObject::connect(w.cmbLabel->lineEdit(), &QLineEdit::textEdited, &w, changed);
    for (QCheckBox* box : { w.cbTrade, w.cbCompilation, w.cbCustom, w.cbTitleThe })
        QObject::connect(box, &QCheckBox::clicked, &w, changed);
    for (QRadioButton* option : { w.optOwned, w.optBorrowed })
        QObject::connect(option, &QRadioButton::clicked, &w, changed);

    auto* rating = new RatingBox(w.cmbAlbumRating, w.lblAlbumRatingText);
    QObject::connect(rating, &RatingBox::Edited, &w, changed);

    QObject::connect(w.cmbGenre, &QComboBox::activated, &w, [&w] { cmbGenre_Click(w); });
    // The cast is unchecked, so cmbSubGenre must have been created as a GuardedComboBox.
    auto* subGenre = static_cast<GuardedComboBox*>(w.cmbSubGenre);
    subGenre->mayDropDown = [&w] { return SubGenreAllowed(w); };
    subGenre->mayType = [&w] {
        if (!SubGenreAllowed(w))
            return false;
        // The flag is set before the key reaches the box, so a permitted character counts as a
        // change even if no entry matches it.
        w.mAlbumChanged = true;
        return true;
    };

    leaveChecks.Add(w.txtAlbumDate, [&w] { return PassesCheck(w.txtAlbumDate, AlbumCheck::Date); });
    leaveChecks.Add(w.txtQuantity, [&w] { return PassesCheck(w.txtQuantity, AlbumCheck::Quantity); });
    leaveChecks.Add(w.txtNumberInSet, [&w] { return PassesCheck(w.txtNumberInSet, AlbumCheck::DiscNumber); });
    leaveChecks.Add(w.txtTotalInSet, [&w] { return PassesCheck(w.txtTotalInSet, AlbumCheck::DiscTotal); });
    // Refused text stays as typed for the user to correct. Rewriting an accepted price with
    // setText sends no textEdited, so it does not set the change flag.
    leaveChecks.Add(w.txtPrice, [&w] {
        if (!PassesCheck(w.txtPrice, AlbumCheck::Price))
            return false;
        // An accepted amount is shown in the currency format.
        if (const std::optional<double> amount = ReadNumber(w.txtPrice->text()))
            w.txtPrice->setText(CurrencyText(*amount));
        return true;
    });
}

} // namespace alv
