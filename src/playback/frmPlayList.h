#pragma once

#include "common/MainWindowRoles.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace alv {

class DragListBox;
class frmPlayListDetail;
class frmPlayListHeader;
enum class PlayListHeaderMode;
enum class PlayListSongMode;

// The play lists window: chooses the current play list, adds the catalog
// tree's selected track to it, removes and reorders its songs and opens the
// dialogs that keep lists and songs. Created when shown, destroyed when it
// closes. cmbHeader's ItemData is the ListID, lbDetail's the ListTrackID (a
// blank item last).
class frmPlayList : public QDialog, public SingleInstance<frmPlayList> {
    Q_OBJECT

public:
    // The name of the list chosen last. It outlives the window, so the next
    // opening picks the same list.
    static inline QString sPlayListName;

    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuFileCopyMusic = nullptr;
    QAction* mnuFileCreateAlbum = nullptr;
    QAction* mnuFileMakePlayListFile = nullptr;
    QAction* mnuFileClose = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditAddSong = nullptr;
    QAction* mnuEditDeleteSong = nullptr;
    QAction* mnuEditEditSong = nullptr;
    QAction* mnuEditSeparator1 = nullptr;
    QAction* mnuEditDelete = nullptr;
    QAction* mnuEditPlayList = nullptr;
    QMenu* mnuReports = nullptr;
    QAction* mnuReportsDetail = nullptr;
    QAction* mnuReportsDetailWithFilenames = nullptr;
    QAction* mnuHelp = nullptr;

    QLabel* lblMsg = nullptr;
    QLabel* lblSongTitle = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblInstructions = nullptr;
    QComboBox* cmbHeader = nullptr;
    QLabel* Label1 = nullptr;
    DragListBox* lbDetail = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdAddHeader = nullptr;
    QPushButton* cmdPlay = nullptr;
    QPushButton* cmdHelpPlayList = nullptr;

    // Reloads the play lists by name (none selected) and empties the song list.
    void LoadHeaderCombo();
    // Reloads the songs of the list selected in cmbHeader, the blank item last.
    void LoadDetailListbox();
    // Makes the list selected in cmbHeader the current one and shows its songs.
    void cmbHeader_Click();
    // Selects the list of that name (when there is one) as a click would.
    void SelectList(const QString& name);
    // The ListID of the list selected in cmbHeader, 0 when none is.
    qint32 ListID() const;
    // Number of songs shown in lbDetail (the blank item not counted).
    int SongCount() const;
    // Writes the order lbDetail shows into the table; false (after the error
    // box, which also closes the window) when the write failed.
    bool ReOrderTracksAfterDrag();

    // Play-list file commands.
    void cmdPlay_Click();
    void mnuFileMakePlayListFile_Click();
    void mnuFileCopyMusic_Click();
    void mnuFileCreateAlbum_Click();
    void mnuReportsDetail_Click();
    void mnuReportsDetailWithFilenames_Click();

    // Commands of the window itself.
    void cmdOK_Click();
    void cmdClose_Click();
    void mnuEditDelete_Click();
    void mnuEditDeleteSong_Click();
    // The state a deleted list leaves: none chosen, the list and song commands off.
    void ShowListDeleted();
    // The dialogs loaded as the openers below show them: on this window's
    // list and song, and showing here what they store.
    frmPlayListHeader& LoadHeaderDialog(PlayListHeaderMode mode);
    frmPlayListDetail& LoadDetailDialog(PlayListSongMode mode);
    void cmdAddHeader_Click();
    void mnuEditPlayList_Click();
    void mnuEditAddSong_Click();
    void mnuEditEditSong_Click();
    void cmdHelpPlayList_Click();

private:
    friend class SingleInstance<frmPlayList>;
    explicit frmPlayList(const MainWindowRoles& roles, QWidget* parent = nullptr);

    void BuildMenus();
    void Form_Load();
    void lbDetail_Click();
    void lbDetail_ItemMoved();
    void lbDetail_MouseUp(const QPoint& globalPos);
    // Whether lbDetail holds a song before its blank item.
    bool HasSongs() const;
    // Whether the row is lbDetail's blank last item.
    bool IsBlankItem(int row) const;
    void OpenHeaderDialog(PlayListHeaderMode mode);
    void OpenDetailDialog(PlayListSongMode mode);
    // The four commands that need songs.
    void EnableSongCommands(bool enabled);
    bool TrackIsSelectedInTree() const;
    // Offers "&Add Song" for the tree's selected track, with a list chosen;
    // for anything else selected there, says how to pick a song.
    void ShowTreeSelection();

    // The tree whose selected track the list takes; all three for the
    // artist chooser an album is made through.
    MainWindowRoles mRoles;
};

} // namespace alv
