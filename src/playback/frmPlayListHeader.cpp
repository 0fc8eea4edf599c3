/*
 * Builds and runs the dialog that creates, renames, annotates or deletes a play list. The mode,
 * fixed at construction, decides in Form_Load the captions and whether the delete button shows,
 * and later whether OK runs AddList or SaveList. In edit mode the list is looked up by name once,
 * and from then on mListID stands for it, so the name box can be edited freely. Adding and saving
 * both check that the name is free before they write. A successful write or deletion emits its
 * signal and closes the dialog, while an error leaves it open.
 */
#include "playback/frmPlayListHeader.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "playback/PlayListEdits.h"
#include "playback/PlayLists.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace alv {

namespace {

const QString kAddCaption = QStringLiteral("Add a new Play List");
const QString kEditCaption = QStringLiteral("Edit an existing Play List");

} // namespace

frmPlayListHeader::frmPlayListHeader(PlayListHeaderMode mode, const QString& listName, QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint)), mMode(mode)
{
    setObjectName(QStringLiteral("frmPlayListHeader"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Play List Header"));

    lblListName = new QLabel(QStringLiteral("Play List Name"), this);
    lblListName->setObjectName(QStringLiteral("lblListName"));
    txtPlayListName = new QLineEdit(this);
    txtPlayListName->setObjectName(QStringLiteral("txtPlayListName"));
    // Applies to setText as well as typing, so the name Form_Load puts in is cut to 255 characters
    // too.
    txtPlayListName->setMaxLength(255);
    lblListName->setBuddy(txtPlayListName);

    lblNotes = new QLabel(QStringLiteral("Notes"), this);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    txtNotes = new QPlainTextEdit(this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setTabChangesFocus(true);
    lblNotes->setBuddy(txtNotes);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete Play List"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { cmdOK, cmdClose, cmdDelete }) {
        button->setMinimumWidth(140);
        buttons->addWidget(button, 0, Qt::AlignHCenter);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblListName);
    layout->addWidget(txtPlayListName);
    layout->addWidget(lblNotes);
    layout->addWidget(txtNotes, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    resize(400, 300);

    connect(cmdOK, &QPushButton::clicked, this, &frmPlayListHeader::cmdOK_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmPlayListHeader::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPlayListHeader::cmdClose_Click);

    // Sets the caption that the new width is worked out from, so it must run before the resize.
    // With a caption of 200 pixels max(400, 320) keeps 400; one of 330 pixels widens the dialog to
    // 450.
    Form_Load(listName);
    // Wide enough for the caption the mode gave it.
    resize(std::max(width(), fontMetrics().horizontalAdvance(windowTitle()) + 120), height());
    KeepFixedSize(*this);
}

void frmPlayListHeader::Form_Load(const QString& listName)
{
    if (mMode == PlayListHeaderMode::Edit) {
        // Set before the lookup, which reads the name back from the box; the name also stays
        // visible when the lookup fails.
        txtPlayListName->setText(listName);
        setWindowTitle(kEditCaption);
        cmdOK->setText(QStringLiteral("Save Changes"));
        cmdDelete->show();
        std::optional<PlayListHeaderRow> row;
        if (auto error = FindPlayList(gDB, txtPlayListName->text(), row)) {
            ShowMessage(ErrorMessage(*error));
            return;
        }
        // The stored name replaces the one passed in. When no row is found, or the lookup failed
        // above, mListID stays 0 and SaveList writes nothing.
        if (row) {
            txtPlayListName->setText(row->name);
            txtNotes->setPlainText(row->notes);
            mListID = row->listId;
        }
        return;
    }
    setWindowTitle(kAddCaption);
    cmdOK->setText(QStringLiteral("Add New Play List"));
    // A list that is not stored yet cannot be deleted.
    cmdDelete->hide();
}

void frmPlayListHeader::cmdOK_Click()
{
    if (mMode == PlayListHeaderMode::Add)
        AddList();
    else
        SaveList();
}

void frmPlayListHeader::AddList()
{
    if (IsBlank(txtPlayListName->text())) {
        ShowMessage(PlayListNameNotSpecified());
        txtPlayListName->setFocus();
        return;
    }
    // Done before the name is read for the check, so the text tested for a clash is the text that
    // gets stored: My "Best" is tested and added as My 'Best'.
    if (txtPlayListName->text().contains(QLatin1Char('"')))
        txtPlayListName->setText(WithSingleQuotes(txtPlayListName->text()));
    const QString typed = txtPlayListName->text();

    bool taken = false;
    // A new list has no ID of its own to leave out of the check, hence the 0.
    if (auto error = IsPlayListNameTaken(gDB, typed, 0, taken)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (taken) {
        ShowMessage(PlayListNameTaken());
        return;
    }
    qint32 listId = 0;
    if (auto error = AddPlayList(gDB, typed, txtNotes->toPlainText(), Clock().Now(), listId)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    const QString stored = StoredName(typed);
    // Emitted before the message box, so the opener can already show the new list while the user
    // reads the message.
    emit ListStored(stored, true);
    ShowMessage(PlayListAdded(stored));
    close();
}

// Needs a name and a list that Form_Load found; lacking either, it returns without writing and the
// dialog stays open.
void frmPlayListHeader::SaveList()
{
    if (IsBlank(txtPlayListName->text()) || mListID < 1)
        return;
    if (txtPlayListName->text().contains(QLatin1Char('"')))
        txtPlayListName->setText(WithSingleQuotes(txtPlayListName->text()));
    const QString typed = txtPlayListName->text();

    // The list itself is left out, so a rename in letter case only is no clash.
    bool taken = false;
    if (auto error = IsPlayListNameTaken(gDB, typed, mListID, taken)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (taken) {
        ShowMessage(PlayListNameTaken());
        return;
    }
    // Tells an update that matched no list from one that failed: the first returns no error but
    // leaves this false, and then no signal goes out.
    bool found = false;
    if (auto error = UpdatePlayList(gDB, mListID, typed, txtNotes->toPlainText(), Clock().Now(), found)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (!found)
        return;
    emit ListStored(StoredName(typed), false);
    close();
}

void frmPlayListHeader::cmdDelete_Click()
{
    // Any answer but Yes leaves the list and the dialog as they were.
    if (ShowMessage(ConfirmPlayListDeletion()) != MsgResult::Yes)
        return;
    if (auto error = DeletePlayList(gDB, mListID)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // Reached only once the deletion went through, so the opener never drops a list that is still
    // stored.
    emit ListDeleted();
    close();
}

void frmPlayListHeader::cmdClose_Click()
{
    // Text changed in the boxes is dropped, and no signal tells the opener to reload.
    close();
}

} // namespace alv
