#include "playback/frmPlayList.h"

#include "playback/DragListBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace alv {

frmPlayList::frmPlayList(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPlayList"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Play List"));

    lblMsg = new QLabel(this);
    lblSongTitle = new QLabel(this);
    Label2 = new QLabel(QStringLiteral("Play Lists:"), this);
    lblInstructions = new QLabel(
        QStringLiteral("Select a Play List from this drop-down list, by clicking in the box below."), this);
    cmbHeader = new QComboBox(this);
    Label1 = new QLabel(QStringLiteral("Songs:"), this);
    lbDetail = new DragListBox(this);
    Label3 = new QLabel(
        QStringLiteral("To change song order, drag and drop song names in this list to a new position."),
        this);
    cmdOK = new QPushButton(QStringLiteral("&Add Song"), this);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdAddHeader = new QPushButton(QStringLiteral("Create &New Play List"), this);
    cmdPlay = new QPushButton(QStringLiteral("&Play Songs in List"), this);
    cmdHelpPlayList = new QPushButton(QStringLiteral("Play List &Help"), this);
    BuildMenus();
}

void frmPlayList::BuildMenus()
{
    menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFileCopyMusic = mnuFile->addAction(QStringLiteral("C&opy music files to another folder ..."));
    mnuFileCreateAlbum = mnuFile->addAction(QStringLiteral("Create new album from Play List ..."));
    mnuFileMakePlayListFile = mnuFile->addAction(QStringLiteral("&Save Play List File as ..."));
    mnuFileClose = mnuFile->addAction(QStringLiteral("&Close"));
    mnuEdit = menuBar->addMenu(QStringLiteral("&Edit"));
    mnuEditAddSong = mnuEdit->addAction(QStringLiteral("&Add song not in database ..."));
    mnuEditDeleteSong = mnuEdit->addAction(QStringLiteral("Delete song from Play List"));
    mnuEditEditSong = mnuEdit->addAction(QStringLiteral("Edit song in list ..."));
    mnuEditSeparator1 = mnuEdit->addSeparator();
    mnuEditDelete = mnuEdit->addAction(QStringLiteral("&Delete Play List"));
    mnuEditPlayList = mnuEdit->addAction(QStringLiteral("Edit Play List ..."));
    mnuReports = menuBar->addMenu(QStringLiteral("&Reports"));
    mnuReportsDetail = mnuReports->addAction(QStringLiteral("Play List Detail"));
    mnuReportsDetailWithFilenames = mnuReports->addAction(QStringLiteral("Play List Detail with file names"));
    mnuHelp = menuBar->addAction(QStringLiteral("&Help"));
}

void frmPlayList::Form_Load() { }
void frmPlayList::LoadHeaderCombo() { }
void frmPlayList::LoadDetailListbox() { }
void frmPlayList::cmbHeader_Click() { }
void frmPlayList::SelectList(const QString&) { }
qint32 frmPlayList::ListID() const
{
    return 0;
}
int frmPlayList::SongCount() const
{
    return 0;
}
bool frmPlayList::ReOrderTracksAfterDrag()
{
    return true;
}
void frmPlayList::cmdOK_Click() { }
void frmPlayList::cmdClose_Click()
{
    close();
}
void frmPlayList::mnuEditDelete_Click() { }
void frmPlayList::mnuEditDeleteSong_Click() { }
void frmPlayList::cmdAddHeader_Click() { }
void frmPlayList::mnuEditPlayList_Click() { }
void frmPlayList::mnuEditAddSong_Click() { }
void frmPlayList::mnuEditEditSong_Click() { }
void frmPlayList::cmdHelpPlayList_Click() { }
void frmPlayList::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}
bool frmPlayList::eventFilter(QObject* watched, QEvent* event)
{
    return QDialog::eventFilter(watched, event);
}
void frmPlayList::lbDetail_Click() { }
void frmPlayList::lbDetail_ItemMoved() { }
void frmPlayList::lbDetail_MouseUp(const QPoint&) { }
void frmPlayList::RenumberListTracks() { }
void frmPlayList::EnableSongCommands(bool) { }
bool frmPlayList::TrackIsSelectedInTree() const
{
    return false;
}

} // namespace alv
