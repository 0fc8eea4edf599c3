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

enum class PlayListSongMode { Add, Edit };

// The play lists window's current list and selected song, as the dialog opens on them.
struct PlayListSongRequest {
    PlayListSongMode mode = PlayListSongMode::Add;
    qint32 listId = 0;
    qint32 listTrackId = 0; // the selected song's; 0 when none is selected
    qint32 nextPosition = 0; // a new song's: the songs and the blank item counted
};

// Adds to a play list a song typed in (with an optional music file), or edits
// one of its songs, as its request says. A stored song is signalled before
// the dialog closes, so its opener shows it first. Loaded afresh at each opening.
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

    // Fills the boxes from the requested song.
    void LoadDetail();

signals:
    void SongStored(const QString& title);

private:
    friend class SingleInstance<frmPlayListDetail>;
    explicit frmPlayListDetail(const PlayListSongRequest& request, QWidget* parent = nullptr);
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

    PlayListSongRequest mRequest;
    LeaveChecks* mLeaveChecks = nullptr;
};

} // namespace alv
