// The Tracks page's "Move tracks": the rearranging window on the album's
// stored tracks, and the page and the tree brought up to date after it.

#include "details/frmDetails.h"

#include "collection/Database.h"
#include "common/MainWindowRoles.h"
#include "platform/ui/Seams.h"
#include "shared/NodeKeys.h"
#include "shared/TrackOrder.h"
#include "shared/frmTrackRearrange.h"

namespace alv {

void frmDetails::cmdTrackArrange_Click()
{
    HideTrackArtists();
    const std::optional<qint64> albumId = IdOfKey(mAlbumKey);
    // The track being left is written first, so the list shows what is stored.
    if (!mTracksBound || !albumId || !DataTracks_Validate())
        return;
    AlbumTracks tracks(gDB, *albumId, [this] { TracksRearranged(); });
    frmTrackRearrange::Open(this, tracks);
}

void frmDetails::TracksRearranged()
{
    if (auto error = SelectTracks(std::nullopt))
        ShowMessage(ErrorMessage(*error));
    if (mRoles.tree.IsLoaded())
        mRoles.tree.ReloadTracks(mAlbumKey);
}

} // namespace alv
