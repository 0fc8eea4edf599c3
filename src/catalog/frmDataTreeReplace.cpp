// The main window's Edit menu: replacing text across the collection.

#include "catalog/frmDataTree.h"

#include "catalog/frmChangeFilePath.h"
#include "catalog/frmReplace.h"

namespace alv {

void frmDataTree::mnuEditReplace_Click()
{
    if (frmReplace::RaiseIfShown())
        return;
    frmReplace::Instance(Roles().tree).ShowModal(this);
    frmReplace::UnloadInstance();
}

void frmDataTree::mnuEditChangeMusicPath_Click()
{
    if (frmChangeFilePath::RaiseIfShown())
        return;
    frmChangeFilePath::Instance().ShowModal(this);
    frmChangeFilePath::UnloadInstance();
}

} // namespace alv
