/*
 * Runs a search and replace over one database column. The constructor makes a radio button for
 * each entry of ReplaceChoices, and that entry's index is the number ChosenOption returns and
 * cmdOK_Click hands to Replace, which turns it into a table and column. Replace first counts the
 * rows, then asks, and calls ReplaceInFields only after a Yes.
 */
#include "catalog/frmReplace.h"

#include "base/Procedures.h"
#include "catalog/TextReplace.h"
#include "collection/Database.h"
#include "common/DesignUnits.h"
#include "common/MainWindowRoles.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "shared/FormWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace alv {

namespace {

// The option members in the order of ReplaceChoices().
using OptionMember = QRadioButton* frmReplace::*;
// Each entry must name a different member: the constructor stores button i through entry i, and
// Options reads it back the same way. A repeated entry would make ChosenOption report the earlier
// index for the later button.
constexpr std::array<OptionMember, 16> kOptions { &frmReplace::optAlbumTitle, &frmReplace::optArtistName,
    &frmReplace::optSongTitle, &frmReplace::optNotesArtist, &frmReplace::optComposerAlbum,
    &frmReplace::optTrackArtist, &frmReplace::optMediaType, &frmReplace::optNotesAlbum,
    &frmReplace::optComposerTrack, &frmReplace::optSortbyName, &frmReplace::optLabel,
    &frmReplace::optNotesTrack, &frmReplace::optLocation, &frmReplace::optSlot, &frmReplace::optUserField1,
    &frmReplace::optUserField2 };

} // namespace

frmReplace::frmReplace(ICatalogTree& tree, QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint)), mTree(tree)
{
    setObjectName(QStringLiteral("frmReplace"));
    setWindowTitle(QStringLiteral("Search and Replace"));
    setModal(true);

    Label1 = MakePlainLabel(this, "Label1",
        QStringLiteral("Use this feature to globally change all the text in every record in your database.  "
                       "Indicate the original text and the replacement text.  You can change thousands of "
                       "records with one click, so be careful."));
    Label1->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    Label1->setStyleSheet(QStringLiteral("color: #000080;"));
    Label1->setWordWrap(true);

    txtOrig = MakeBox(this, "txtOrig", 255);
    lblOrig = MakePlainLabel(this, "lblOrig", QStringLiteral("Original text to find and change:"));
    lblOrig->setBuddy(txtOrig);
    txtNew = MakeBox(this, "txtNew", 255);
    lblNew = MakePlainLabel(this, "lblNew", QStringLiteral("New replacement text:"));
    lblNew->setBuddy(txtNew);

    FrameSearchField = new QGroupBox(QStringLiteral("Indicate the field to search and replace:"), this);
    FrameSearchField->setObjectName(QStringLiteral("FrameSearchField"));
    auto* options = new QGridLayout(FrameSearchField);
    const auto& choices = ReplaceChoices();
    // ReplaceChoices may hold no more entries than kOptions, since i indexes both. Entry 6 lands
    // in row 2, column 1 (6 % 4 and 6 / 4), counted from zero.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(choices[i].caption), FrameSearchField);
        option->setObjectName(QString::fromUtf8(choices[i].option));
        option->setToolTip(QString::fromUtf8(choices[i].toolTip));
        // Four columns of four, read down each column.
        options->addWidget(option, static_cast<int>(i % 4), static_cast<int>(i / 4));
        this->*kOptions[i] = option;
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in a text box must not start a collection-wide change.
    for (QPushButton* button : { cmdOK, cmdCancel }) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* texts = new QGridLayout;
    texts->addWidget(lblOrig, 0, 0);
    texts->addWidget(txtOrig, 0, 1);
    texts->addWidget(lblNew, 1, 0);
    texts->addWidget(txtNew, 1, 1);
    texts->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(texts);
    layout->addWidget(FrameSearchField);
    layout->addLayout(buttons);
    // A twip is 1/1440 inch, so 7200 twips are five inches, or 480 pixels at 96 dpi. The wrapping
    // label needs a width to break its lines against, as the dialog is held at its size hint.
    Label1->setMinimumWidth(TwipsToPixels(7200, logicalDpiX()));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmReplace::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReplace::cmdCancel_Click);
}

std::array<QRadioButton*, 16> frmReplace::Options() const
{
    std::array<QRadioButton*, 16> options {};
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        options[i] = this->*kOptions[i];
    return options;
}

// Gives -1 until the user picks a field, as the constructor checks no button. Radio buttons
// sharing a parent exclude each other, so the first checked one is the answer.
int frmReplace::ChosenOption() const
{
    const std::array<QRadioButton*, 16> options = Options();
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void frmReplace::cmdOK_Click()
{
    const int choice = ChosenOption();
    if (choice < 0) {
        ShowMessage(FieldNotIndicated());
        return;
    }
    // Blanks alone count as no text. The trimmed texts are put back, so a box of blanks becomes
    // empty while the other keeps its words.
    if (TrimBlanks(txtOrig->text()).isEmpty() || TrimBlanks(txtNew->text()).isEmpty()) {
        ShowMessage(ReplaceTextNotSpecified());
        txtOrig->setText(TrimBlanks(txtOrig->text()));
        txtNew->setText(TrimBlanks(txtNew->text()));
        return;
    }
    // The search text goes on with its outer blanks. The replacement loses them only where the
    // choice asks for it, and is changed in the box itself, so the user sees the text that is
    // passed on.
    if (ReplaceChoices()[choice].trimReplacement)
        txtNew->setText(TrimBlanks(txtNew->text()));
    Replace(choice, txtOrig->text(), txtNew->text());
}

void frmReplace::Replace(int choice, const QString& find, const QString& replacement)
{
    const ReplaceChoice& chosen = ReplaceChoices()[choice];
    const TextField field { QString::fromUtf8(chosen.table), QString::fromUtf8(chosen.column) };
    qint64 rows = 0;
    // Counting comes first so that the question can state the number of rows, and so that a text
    // found nowhere is reported without asking.
    if (auto error = CountReplaced(gDB, field, find, replacement, rows)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (rows == 0) {
        ShowMessage(ReplaceTextNotFound());
        return;
    }
    if (ShowMessage(ReplaceConfirmation(find, replacement, rows)) != MsgResult::Yes)
        return;

    Hourglass::SetBusy();
    if (auto error = ReplaceInFields(gDB, { field }, find, replacement)) {
        // Without this the pointer would stay busy while the error box waits for an answer.
        Hourglass::SetNormal();
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // The tree may show names that were just changed, so it is rebuilt after the write, while the
    // pointer is still busy.
    mTree.ReloadTree();
    Hourglass::SetNormal();
    ShowMessage(UpdateCompleted());
    done(QDialog::Accepted);
}

void frmReplace::cmdCancel_Click()
{
    done(QDialog::Rejected);
}

} // namespace alv
