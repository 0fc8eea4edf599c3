#include "catalog/frmDataTree.h"

#include "catalog/frmGenre.h"
#include "catalog/frmLocation.h"
#include "catalog/frmMediaType.h"
#include "platform/ui/Hourglass.h"

namespace alv {

// Each list window sets the pointer back once it has read its table.

void frmDataTree::mnuEditGenre_Click()
{
    Hourglass::SetBusy();
    frmGenre::Open(this);
}

void frmDataTree::mnuEditLocation_Click()
{
    Hourglass::SetBusy();
    frmLocation::Open(this);
}

void frmDataTree::mnuEditMediaType_Click()
{
    Hourglass::SetBusy();
    frmMediaType::Open(this);
}

} // namespace alv
