// The main window's disc lookup, saving and the Edit menu's disc commands:
// thin forwarders to the lookup procedures, which name the nodes of what they
// saved for the tree, with the wait window handed in through its interface. Also the openers of the CD player and
// the music-file catalog.

#include "catalog/MainWindow.h"

#include "common/frmWait.h"
#include "lookup/DiscInfo.h"
#include "lookup/DiscLookup.h"
#include "lookup/DiscSave.h"
#include "lookup/frmAutoInput.h"
#include "lookup/frmCDText.h"
#include "platform/ui/Hourglass.h"
#include "playback/frmCDPlay.h"
#include "playback/frmMP3ChooseArtist.h"
#include "playback/frmPlayList.h"
#include "shared/NodeKeys.h"

namespace alv {

namespace {

class WaitWindow : public IWaitWindow {
public:
    void Show() override { frmWait::Instance().ShowAndRepaint(); }
    void Unload() override { frmWait::UnloadInstance(); }
};

} // namespace

void MainWindow::AddDiscNodes(const DiscNodes& added)
{
    if (added.artist)
        mTree->Add(mTree->Root(), ArtistKey(added.artist->id), added.artist->text,
            QString::fromLatin1(kArtistTag), QStringLiteral("artist"));
    if (added.album)
        AddAlbumNode(added.album->title, added.album->id, added.album->artistId);
    for (const DiscNodes::Track& track : added.tracks)
        AddTrackNode(track.title, track.albumId, track.number);
}

int MainWindow::GetDiscInfoCDDB(
    qint32 batch, const BatchSlot& slot, LookupFailure* failure, QString* addedAlbum)
{
    DiscNodes added;
    const int result = alv::GetDiscInfoCDDB(mTOC, mDiscLength, batch, slot, mCddbDisc, added, failure);
    if (addedAlbum)
        *addedAlbum = added.addedText;
    AddDiscNodes(added);
    return result;
}

bool MainWindow::AddDiscToDB(std::optional<ICddbDisc>& currentDisc)
{
    DiscNodes added;
    const bool saved = alv::AddDiscToDB(currentDisc, mTOC, mDiscLength, {}, added);
    AddDiscNodes(added);
    return saved;
}

void MainWindow::cmdAutoInput_Click()
{
    Hourglass::SetBusy();
    // The CD player lets go of the drive (its unload stops and closes it)
    // before the batch entry opens it.
    frmCDPlay::UnloadInstance();
    frmAutoInput::Instance(Roles().tree, Roles().drive).ShowModal(this);
}

void MainWindow::cmdCDPlay_Click()
{
    // The player opens the drive unshared; its first status report ends the hourglass.
    (void)MMControl1->Command(QStringLiteral("Close"));
    Hourglass::SetBusy();
    frmCDPlay::Open(Roles().tree, Roles().drive);
}

void MainWindow::cmdCatalogMP3_Click()
{
    Hourglass::SetBusy();
    frmMP3ChooseArtist::Instance(Roles()).ShowModal(this);
}

void MainWindow::mnuPlayLists_Click()
{
    if (frmPlayList::RaiseIfShown())
        return;
    frmPlayList::Instance(Roles()).ShowModal(this);
    frmPlayList::UnloadInstance();
}

void MainWindow::mnuPopupAddToPlaylist_Click()
{
    mnuPlayLists_Click();
}

void MainWindow::mnuLookupInsertCD_Click()
{
    cmdAutoInput_Click();
}

void MainWindow::mnuLookupCDText_Click()
{
    frmCDText::Open(this, Roles().tree);
}

void MainWindow::mnuEditDiscInfo_Click()
{
    WaitWindow wait;
    DiscCommandContext context { *MMControl1, mTOC, mDiscLength, mCddbDisc, wait, *this };
    ShowDiscInfoCommand(context);
}

void MainWindow::mnuEditSubmitDisc_Click()
{
    WaitWindow wait;
    DiscCommandContext context { *MMControl1, mTOC, mDiscLength, mCddbDisc, wait, *this };
    SubmitDiscCommand(context);
}

} // namespace alv
