#pragma once

#include "platform/ui/SingleInstance.h"
#include "playback/PlayListEdits.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace alv {

class LeaveChecks;

// Adds to the play lists window's current list a song typed in (with an
// optional music file), or edits the song selected there. The mode is decided
// when the dialog is loaded (gAddSongNotInDB or gEditPlayListSong set by the
// opener) and shows in its caption, which OK goes by. After storing it
// reloads the window's song list and selects the song. Loaded afresh at each
// opening.
class frmPlayListDetail : public QDialog, public SingleInstance<frmPlayListDetail> {
    Q_OBJECT

public:
    QLabel* lblSongName = nullptr;
    QLineEdit* txtSongName = nullptr;
    QLabel* lblArtist = nullptr;
    QLineEdit* txtArtistName = nullptr;
    QLabel* lblFileName = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblNotes = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Fills the boxes from the song selected in the play lists window.
    void LoadDetail();

private:
    friend class SingleInstance<frmPlayListDetail>;
    explicit frmPlayListDetail(QWidget* parent = nullptr);
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdBrowse_Click();
    // Warns about a file name that names no file; never keeps the focus.
    void txtFileName_Validate();
    // The boxes as the song to store, the name's double quotes made single;
    // none (after its box) when no name is given.
    std::optional<PlayListSongText> SongOfBoxes(bool adding);
    void AddSong();
    void SaveSong();
    // The current list and the selected song's position in the play lists window.
    static qint32 CurrentListID();
    static qint32 SelectedListTrackID();
    // Reloads the window's songs and selects the first one with the title.
    static void ShowInPlayListWindow(const QString& title);

    LeaveChecks* mLeaveChecks = nullptr;
};

} // namespace alv
