// The player's lookup of an unknown disc on the CDDB service, and its add to
// the collection.

#include "playback/frmCDPlay.h"

#include "collection/Database.h"
#include "common/MainWindowRoles.h"
#include "lookup/DiscLookup.h"
#include "lookup/DiscSave.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/NestedWait.h"
#include "platform/ui/Seams.h"
#include "playback/PlayTracks.h"
#include "playback/PlayerDiscLookup.h"

#include <QLineEdit>
#include <QPushButton>

namespace alv {

void frmCDPlay::cmdLookupCD_Click()
{
    cmdStop_Click();
    // The main window's own lookups go on using the player's disc, as long as
    // it is open; a closed one is not loaded again for it.
    if (!sRun.discTOC.isEmpty() && RolesThere() && mDrive.IsLoaded())
        mDrive.SetTOC(sRun.discTOC, sRun.discLength);
    sRun.disc.reset();
    const std::optional<ICddbDisc> disc = LookUpPlayerDisc(sRun.discTOC, *this);
    // A player closed meanwhile leaves what players share to the next one,
    // which may be open already.
    if (!disc || IsGoing(this))
        return;
    sRun.disc = disc;

    txtAlbumArtist->setText(disc->Artist);
    txtAlbum->setText(disc->Title);
    if (auto error = FillPlayTrackTitles(*disc)) {
        Hourglass::SetNormal();
        ShowMessage(LookupErrorMessage(error->description));
        return;
    }
    BindTrackList([this] { DataTracks->BindPlayTracks(gDB); });
    cmdLookupCD->hide();
    cmdAddCD->show();
    cmdAddCD->setFocus();
    Hourglass::SetNormal();
}

void frmCDPlay::cmdAddCD_Click()
{
    cmdStop_Click();
    // The disc goes under the player's TOC and length whatever the main window read since.
    bool saved = false;
    if (RolesThere() && mDrive.IsLoaded()) {
        mDrive.SetTOC(sRun.discTOC, sRun.discLength);
        saved = mDrive.AddDiscToDB(sRun.disc);
    } else {
        // With the main window closed there is no tree to grow: it is built
        // whole when the window opens again.
        DiscNodes dropped;
        saved = AddDiscToDB(sRun.disc, sRun.discTOC, sRun.discLength, {}, dropped);
    }
    // A failed save has said so itself; the button stays for another try.
    if (!saved)
        return;
    // Known before the box: a player closed under it rebuilds the tree as it goes.
    sRun.discAdded = true;
    ShowMessage(DiscAddedMessage());
    cmdClose->setFocus();
    cmdAddCD->hide();
}

} // namespace alv
