// The artist page of the details window, and the help button.

#include "details/frmDetails.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/MainWindowRoles.h"
#include "common/ProgramInfo.h"
#include "common/frmHelp.h"
#include "details/ArtistRecord.h"
#include "details/DetailsHelp.h"
#include "details/DetailsWidgets.h"
#include "platform/ui/Seams.h"
#include "shared/NodeKeys.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace alv {

// Creates the page's widgets, lays them out in one grid and then connects the change flags. The
// boxes hold no artist yet: GetArtist fills them from the database row and SaveArtist reads them
// back. frameArtist must exist before this runs, because it is the parent of every widget made
// here.
void frmDetails::BuildArtistPage()
{
    QWidget* page = frameArtist;
    lblFullName = MakeLabel(page, "lblFullName", QStringLiteral("Artist Full Name (Displayed Name)"));
    txtFullName = MakeBox(page, "txtFullName", 80);
    txtFullName->setText(QStringLiteral("FullName"));
    SetNavyBold(txtFullName);
    cbArtistThe = new QCheckBox(QStringLiteral("The"), page);
    cbArtistThe->setObjectName(QStringLiteral("cbArtistThe"));
    cbArtistThe->setLayoutDirection(Qt::RightToLeft); // caption left of the box
    cbArtistThe->setToolTip(
        QStringLiteral("Check this box rather than putting the prefix \"The\" in an Artist's name."));
    lblFirstName = MakeLabel(page, "lblFirstName", QStringLiteral("First Name"));
    txtFirstName = MakeBox(page, "txtFirstName", 80);
    lblLastName = MakeLabel(page, "lblLastName", QStringLiteral("Last Name"));
    txtLastName = MakeBox(page, "txtLastName", 80);
    lblSortName = MakeLabel(page, "lblSortName", QStringLiteral("Sort by name:"));
    txtArtistSortName = MakeBox(page, "txtArtistSortName", 100);
    txtArtistSortName->setToolTip(QStringLiteral("The name in here is used to order the list of artists "
                                                 "alphabetically.  If a first and last name exist, "
                                                 "the last name should appear first in here."));
    lblArtistNotes = MakeLabel(page, "lblArtistNotes", QStringLiteral("Notes"));
    txtArtistNotes = new QPlainTextEdit(page);
    txtArtistNotes->setObjectName(QStringLiteral("txtArtistNotes"));
    txtArtistNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblMoveAlbumInstructions = MakeLabel(page, "lblMoveAlbumInstructions",
        QStringLiteral(
            "To move an album to a different artist, return to the main display, then RIGHT click on "
            "the album and choose \"Move album to different artist\" from the menu that appears.  This "
            "is also an option on the Edit menu after you select an album."));
    lblMoveAlbumInstructions->setWordWrap(true);
    // The box is never put in the grid and stays hidden; it only carries the row's id as text, set
    // on loading and after an insert.
    txtArtistID = new QLineEdit(page);
    txtArtistID->setObjectName(QStringLiteral("txtArtistID"));
    txtArtistID->hide();

    auto* grid = new QGridLayout(page);
    grid->addWidget(lblFullName, 0, 0, 1, 2);
    grid->addWidget(txtFullName, 1, 0, 1, 2);
    grid->addWidget(cbArtistThe, 1, 2);
    grid->addWidget(lblFirstName, 2, 0);
    grid->addWidget(lblLastName, 2, 1);
    grid->addWidget(txtFirstName, 3, 0);
    grid->addWidget(txtLastName, 3, 1);
    grid->addWidget(lblSortName, 4, 0, 1, 2);
    grid->addWidget(txtArtistSortName, 5, 0, 1, 2);
    grid->addWidget(lblArtistNotes, 6, 0, 1, 3);
    grid->addWidget(txtArtistNotes, 7, 0, 1, 3);
    grid->addWidget(lblMoveAlbumInstructions, 8, 0, 1, 3);
    // The notes take the spare height of the page, and the two name columns below share the spare
    // width, so the check box column stays narrow.
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // Only the user's edits mark the page changed: filling it from the row does not.
    const auto changed = [this] { mArtistChanged = true; };
    connect(txtFullName, &QLineEdit::textEdited, this, changed);
    connect(txtFirstName, &QLineEdit::textEdited, this, changed);
    connect(txtLastName, &QLineEdit::textEdited, this, changed);
    // QPlainTextEdit has no signal for user edits alone, and textChanged is sent for changes made
    // by code as well. This is why GetArtist fills the notes with FillPlainText, which blocks the
    // signal.
    connect(txtArtistNotes, &QPlainTextEdit::textChanged, this, changed);
    // clicked is not sent by setChecked, so loading the row does not come through here.
    connect(cbArtistThe, &QCheckBox::clicked, this, changed);
    // A new sort key moves the artist's node: the root is sorted again at closing.
    connect(txtArtistSortName, &QLineEdit::textEdited, this, [this] {
        mArtistChanged = true;
        mArtistJustAdded = true;
    });
}

// Fills the page from the row of mArtistKey. Only a failed read is returned as an error; an artist
// that is not there is told to the user and the function still ends normally, with the boxes left
// as they were.
std::optional<Error> frmDetails::GetArtist()
{
    // The artist chosen in the music-file artist list wins over the tree's selection.
    if (mRequest.chooserArtistId)
        mArtistKey = ArtistKey(*mRequest.chooserArtistId);

    std::optional<ArtistRecord> row;
    // A key that holds no id skips the read and leaves row empty, so it ends in the same message
    // as an id without a row.
    if (const std::optional<qint64> id = IdOfKey(mArtistKey)) {
        if (auto error = ReadArtist(gDB, *id, row))
            return error;
    }
    if (!row) {
        ShowMessage(ArtistNotFoundOnLoad(mArtistKey));
    } else {
        txtArtistID->setText(QString::number(row->id));
        txtFullName->setText(row->name);
        // Set only when a row was really put on the page, so it stays unchanged after the
        // not-found message.
        mArtistShown = true;
        txtFirstName->setText(row->firstName);
        txtLastName->setText(row->lastName);
        txtArtistSortName->setText(row->sortName);
        FillPlainText(txtArtistNotes, row->notes);
        cbArtistThe->setChecked(row->the);
    }
    // What is on the page now matches the row, so both marks start again from false; this comes
    // after the boxes are filled.
    mArtistChanged = false;
    mArtistJustAdded = false;
    return std::nullopt;
}

// Writes the page to the database and then brings the tree in line with it. False means that a
// message was shown and nothing was recorded as saved, so mArtistChanged keeps its value.
bool frmDetails::SaveArtist()
{
    // A page without a name is not saved, yet the answer is true, so a blank name does not look
    // like a failure to the caller.
    if (IsBlank(txtFullName->text()))
        return true;

    // In add mode just the first successful save inserts. After it mArtistInserted is set and
    // mArtistKey names the new row, so a second save updates that row instead of adding the artist
    // twice.
    const bool adding = mRequest.mode == DetailsMode::AddArtist && !mArtistInserted;
    const std::optional<qint64> id = IdOfKey(mArtistKey);
    ArtistRecord page;
    page.name = txtFullName->text();
    page.the = cbArtistThe->isChecked();
    page.firstName = txtFirstName->text();
    page.lastName = txtLastName->text();
    page.sortName = txtArtistSortName->text();
    page.notes = txtArtistNotes->toPlainText();

    // Takes everything after the first equals sign for the message: a key ending in =12 gives 12,
    // and a key without the sign gives an empty text.
    const QString idText = mArtistKey.section(QLatin1Char('='), 1);
    if (!adding && !id) {
        ShowMessage(ArtistNotFoundOnSave(idText));
        return false;
    }
    // An empty id asks for a new row, and the id of that row comes back in saved.id.
    const ArtistSaveResult saved = SaveArtistRecord(gDB, adding ? std::nullopt : id, page, Clock().Now());
    if (saved.status == ArtistSaveResult::Status::NotFound) {
        ShowMessage(ArtistNotFoundOnSave(idText));
        return false;
    }
    if (saved.status == ArtistSaveResult::Status::Failed) {
        ShowMessage(ArtistSaveError(saved.error));
        return false;
    }
    if (adding) {
        // The key has to be replaced before the tree is touched, because the node is looked up and
        // added under it.
        mArtistKey = ArtistKey(saved.id);
        txtArtistID->setText(QString::number(saved.id));
        mArtistInserted = true;
    }

    // The artist's own node, found by its key: the selection may be another
    // artist's or the root after a rebuild. A node not in the tree is left alone.
    if (mRoles.tree.IsLoaded()) {
        // The letter prefix comes from the sort name that the save returned, not from the one in
        // the box.
        const QString text = ArtistNodeText(LetterPrefix(saved.sortName),
            page.the ? QStringLiteral("The") : QString(), TrimBlanks(page.name));
        // Relabelling is tried first, so a node that already exists is not added again. Only a
        // newly added artist gets a node when none is found, and the selection moves only if one
        // of the two succeeded.
        if (mRoles.tree.RelabelNode(mArtistKey, text, QString())
            || (adding && mRoles.tree.AddNode(QString(), mArtistKey, text, QString())))
            mRoles.tree.SelectNode(mArtistKey, ICatalogTree::Reveal::No);
    }
    mRoles.tree.SetSelectedTag(QLatin1String(kArtistTag));
    mArtistChanged = false;
    // Set but never cleared here, so the mark left by an edited sort name survives the save.
    if (adding)
        mArtistJustAdded = true;
    return true;
}

void frmDetails::cmdHelp_Click()
{
    // The heading and the text both follow the page that is showing when the button is pressed.
    frmHelp::ShowText(this, DetailsHelpHeading(mShownPage), DetailsHelpBody(mShownPage, gAppName));
}

} // namespace alv
