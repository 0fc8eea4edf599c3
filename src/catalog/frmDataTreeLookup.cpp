// The main window's disc lookup, saving and the Edit menu's disc commands:
// thin forwarders to the lookup procedures, with the tree and the wait window
// handed in through their interfaces. Also the openers of the CD player and
// the music-file catalog.

#include "catalog/frmDataTree.h"

#include "app/frmWait.h"
#include "lookup/DiscInfo.h"
#include "lookup/DiscLookup.h"
#include "lookup/DiscSave.h"
#include "lookup/ICatalogNodes.h"
#include "lookup/frmAutoInput.h"
#include "lookup/frmCDText.h"
#include "platform/ui/Hourglass.h"
#include "playback/frmCDPlay.h"
#include "playback/frmMP3ChooseArtist.h"
#include "playback/frmPlayList.h"
#include "shared/NodeKeys.h"

namespace alv {

namespace {

class WindowNodes : public ICatalogNodes {
public:
    explicit WindowNodes(frmDataTree& window) : mWindow(window) { }

    void AddArtistNode(qint32 artistId, const QString& text) override
    {
        CatalogTree& tree = mWindow.Tree();
        tree.Add(tree.Root(), ArtistKey(artistId), text, QString::fromLatin1(kArtistTag),
            QStringLiteral("artist"));
    }
    void AddAlbumNode(const QString& albumTitle, qint32 albumId, qint32 artistId) override
    {
        mWindow.AddAlbumNode(albumTitle, albumId, artistId);
    }
    void AddTrackNode(const QString& trackTitle, qint32 albumId, qint32 trackId) override
    {
        mWindow.AddTrackNode(trackTitle, albumId, trackId);
    }

private:
    frmDataTree& mWindow;
};

class WaitWindow : public IWaitWindow {
public:
    void Show() override { frmWait::Instance().ShowAndRepaint(); }
    void Unload() override { frmWait::UnloadInstance(); }
};

} // namespace

int frmDataTree::GetDiscInfoCDDB(qint32 batch, LookupFailure* failure)
{
    WindowNodes nodes(*this);
    return alv::GetDiscInfoCDDB(mTOC, batch, mCddbDisc, nodes, failure);
}

bool frmDataTree::AddDiscToDB(std::optional<ICddbDisc>& currentDisc)
{
    WindowNodes nodes(*this);
    return alv::AddDiscToDB(currentDisc, mTOC, nodes);
}

void frmDataTree::cmdAutoInput_Click()
{
    Hourglass::SetBusy();
    // The CD player lets go of the drive (its unload stops and closes it)
    // before the batch entry opens it.
    frmCDPlay::UnloadInstance();
    frmAutoInput::Instance().ShowModal(this);
}

void frmDataTree::cmdCDPlay_Click()
{
    // The player opens the drive unshared; its first status report ends the hourglass.
    (void)MMControl1->Command(QStringLiteral("Close"));
    Hourglass::SetBusy();
    frmCDPlay::Open();
}

void frmDataTree::cmdCatalogMP3_Click()
{
    Hourglass::SetBusy();
    frmMP3ChooseArtist::Instance().ShowModal(this);
}

void frmDataTree::mnuPlayLists_Click()
{
    if (frmPlayList::RaiseIfShown())
        return;
    frmPlayList::Instance().ShowModal(this);
    frmPlayList::UnloadInstance();
}

void frmDataTree::mnuPopupAddToPlaylist_Click()
{
    mnuPlayLists_Click();
}

void frmDataTree::mnuLookupInsertCD_Click()
{
    cmdAutoInput_Click();
}

void frmDataTree::mnuLookupCDText_Click()
{
    frmCDText::Open(this);
}

void frmDataTree::mnuEditDiscInfo_Click()
{
    WaitWindow wait;
    DiscCommandContext context { *MMControl1, mTOC, mCddbDisc, wait };
    ShowDiscInfoCommand(context);
}

void frmDataTree::mnuEditSubmitDisc_Click()
{
    WaitWindow wait;
    DiscCommandContext context { *MMControl1, mTOC, mCddbDisc, wait };
    SubmitDiscCommand(context);
}

} // namespace alv
