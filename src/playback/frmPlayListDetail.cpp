/*
 * Builds and runs the dialog that adds a typed song to a play list or edits one already there. The
 * constructor creates the boxes and then calls Form_Load, which sets the caption and in edit mode
 * fills the boxes from the database. OK runs the check of the focused box, then AddSong or
 * SaveSong takes its song from SongOfBoxes and writes it. Only a write that succeeded emits
 * SongStored and closes the dialog; a missing name or a database error shows a message and leaves
 * the boxes as they are for another try.
 */
#include "playback/frmPlayListDetail.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/Seams.h"
#include "platform/ui/WindowFrame.h"
#include "playback/PlayListEdits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace alv {

namespace {

const QString kAddCaption = QStringLiteral("Add a new song title that is not in database to this Play List");
const QString kEditCaption = QStringLiteral("Edit an existing song");

} // namespace

// The request is copied into mRequest, so the list, song and position written later are those of
// the moment the dialog opened.
frmPlayListDetail::frmPlayListDetail(const PlayListSongRequest& request, QWidget* parent)
    : QDialog(parent, DialogFlags(Qt::MSWindowsFixedSizeDialogHint)),
      mRequest(request),
      mLeaveChecks(new LeaveChecks(this))
{
    setObjectName(QStringLiteral("frmPlayListDetail"));
    // close() also deletes the dialog. Qt does that through deleteLater, so a slot that calls
    // close() can still return normally.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Play List Song"));

    auto label = [this](const char* name, const QString& caption) {
        auto* created = new QLabel(caption, this);
        created->setObjectName(QLatin1String(name));
        return created;
    };
    auto lineBox = [this](const char* name) {
        auto* created = new QLineEdit(this);
        created->setObjectName(QLatin1String(name));
        // The limit also cuts text put in by setText, so a longer stored value would show only its
        // first 255 characters.
        created->setMaxLength(255);
        return created;
    };
    lblSongName = label("lblSongName", QStringLiteral("Song Name"));
    txtSongName = lineBox("txtSongName");
    lblArtist = label("lblArtist", QStringLiteral("Artist Name"));
    txtArtistName = lineBox("txtArtistName");
    lblFileName = label("lblFileName", QStringLiteral("File Name"));
    txtFileName = lineBox("txtFileName");
    cmdBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    lblNotes = label("lblNotes", QStringLiteral("Notes"));
    txtNotes = new QPlainTextEdit(this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    // Tab moves on to the next control instead of putting a tab character into the notes.
    txtNotes->setTabChangesFocus(true);
    lblSongName->setBuddy(txtSongName);
    lblArtist->setBuddy(txtArtistName);
    lblFileName->setBuddy(txtFileName);
    lblNotes->setBuddy(txtNotes);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFileName, 1);
    fileRow->addWidget(cmdBrowse);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { cmdOK, cmdCancel }) {
        button->setMinimumWidth(110);
        buttons->addWidget(button, 0, Qt::AlignHCenter);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSongName);
    layout->addWidget(txtSongName);
    layout->addWidget(lblArtist);
    layout->addWidget(txtArtistName);
    layout->addWidget(lblFileName);
    layout->addLayout(fileRow);
    layout->addWidget(lblNotes);
    layout->addWidget(txtNotes, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    resize(560, 400);

    connect(cmdOK, &QPushButton::clicked, this, &frmPlayListDetail::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPlayListDetail::cmdCancel_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmPlayListDetail::cmdBrowse_Click);
    // Returns true whatever the check found: a file name that matches no file brings a warning but
    // holds nothing up.
    mLeaveChecks->Add(txtFileName, [this] {
        txtFileName_Validate();
        return true;
    });

    // Needs the boxes and the starting width of 560, since it fills the former and may widen the
    // latter. KeepFixedSize follows the last change of width.
    Form_Load();
    KeepFixedSize(*this);
}

// The caption has to be set before the width is taken from it. A caption 500 pixels wide gives
// max(560, 620) = 620, while one of 400 pixels leaves 560.
void frmPlayListDetail::Form_Load()
{
    if (mRequest.mode == PlayListSongMode::Add) {
        setWindowTitle(kAddCaption);
    } else {
        setWindowTitle(kEditCaption);
        LoadDetail();
    }
    // Wide enough for the long caption of the add mode.
    setFixedWidth(std::max(width(), fontMetrics().horizontalAdvance(windowTitle()) + 120));
}

// Runs within the constructor, so an error box comes up before the dialog is shown. A song that is
// not found gives no message and leaves the boxes empty.
void frmPlayListDetail::LoadDetail()
{
    std::optional<PlayListSongText> song;
    if (auto error = ReadPlayListSong(gDB, mRequest.listId, mRequest.listTrackId, song)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    if (!song)
        return;
    txtSongName->setText(song->title);
    txtArtistName->setText(song->artist);
    txtFileName->setText(song->fileName);
    txtNotes->setPlainText(song->notes);
}

void frmPlayListDetail::cmdBrowse_Click()
{
    // It opens in the folder the last file dialog opened in.
    const std::optional<CommonDialogAnswer> answer = CmDialog1().Show({ .mode = CommonDialogMode::Open,
        .title = QStringLiteral("Select music file name containing the song."),
        .filter = QStringLiteral("Music files (*.mp3;*.wav;*.wma)|*.mp3;*.wav;*.wma|All Files (*.*)|*.*"),
        .initDir = CmDialog1().LastFolder(),
        .flags = CdlFlags::Explorer | CdlFlags::FileMustExist | CdlFlags::HideReadOnly });
    // Without an answer the name already in the box stays.
    if (answer)
        txtFileName->setText(answer->files.first());
}

void frmPlayListDetail::txtFileName_Validate()
{
    // The music file is optional, so a blank name passes without a warning.
    const QString name = txtFileName->text();
    if (IsBlank(name) || MusicFileNameExists(name))
        return;
    ShowMessage(SongFileNotFound(name));
}

void frmPlayListDetail::cmdOK_Click()
{
    // Enter reaches OK without moving the focus out of the file name box.
    mLeaveChecks->CheckFocused();
    // The warning from the check above does not stop the save; the song is stored with the file
    // name as it stands.
    if (mRequest.mode == PlayListSongMode::Add)
        AddSong();
    else
        SaveSong();
}

// Only the song name is required. `adding` does nothing but choose the message shown when it is
// missing.
std::optional<PlayListSongText> frmPlayListDetail::SongOfBoxes(bool adding)
{
    if (IsBlank(txtSongName->text())) {
        ShowMessage(SongNameNotSpecified(adding));
        txtSongName->setFocus();
        return std::nullopt;
    }
    // The box itself is changed, so the user sees the name that gets stored: Say "Hi" becomes Say
    // 'Hi'.
    if (txtSongName->text().contains(QLatin1Char('"')))
        txtSongName->setText(WithSingleQuotes(txtSongName->text()));
    return PlayListSongText { txtSongName->text(), txtArtistName->text(), txtFileName->text(),
        txtNotes->toPlainText() };
}

// The position was fixed at opening; in a list of 4 songs it is 5. That holds for one song, and
// the dialog closes after storing it.
void frmPlayListDetail::AddSong()
{
    const std::optional<PlayListSongText> song = SongOfBoxes(true);
    if (!song)
        return;
    if (auto error = AddPlayListSong(gDB, mRequest.listId, mRequest.nextPosition, *song, Clock().Now())) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    emit SongStored(StoredName(song->title));
    close();
}

void frmPlayListDetail::SaveSong()
{
    const std::optional<PlayListSongText> song = SongOfBoxes(false);
    if (!song)
        return;
    bool found = false;
    if (auto error
        = UpdatePlayListSong(gDB, mRequest.listId, mRequest.listTrackId, *song, Clock().Now(), found)) {
        ShowMessage(ErrorMessage(*error));
        return;
    }
    // The update ran without an error but matched no song, so there is nothing to signal and the
    // dialog stays open.
    if (!found)
        return;
    emit SongStored(StoredName(song->title));
    close();
}

void frmPlayListDetail::cmdCancel_Click()
{
    close();
}

} // namespace alv
