// The main window's Edit menu: replacing text across the collection.

#include "catalog/frmDataTree.h"

#include "catalog/frmChangeFilePath.h"
#include "catalog/frmReplace.h"

namespace alv {

void frmDataTree::mnuEditReplace_Click()
{
    frmReplace::Instance().ShowModal(this);
    frmReplace::UnloadInstance();
}

void frmDataTree::mnuEditChangeMusicPath_Click()
{
    frmChangeFilePath::Instance().ShowModal(this);
    frmChangeFilePath::UnloadInstance();
}

} // namespace alv
