#include "playback/frmMP3FileCatalog.h"

#include "playback/DragListBox.h"

namespace alv {

frmMP3FileCatalog::frmMP3FileCatalog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMP3FileCatalog"));
    lbFiles = new DragListBox(this);
}

void frmMP3FileCatalog::SetTarget(const MusicCatalogTarget& target)
{
    mTarget = target;
}

void frmMP3FileCatalog::LoadFileList()
{
}

void frmMP3FileCatalog::AddFolderFiles(const QStringList&)
{
}

} // namespace alv
