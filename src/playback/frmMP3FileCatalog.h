#pragma once

#include "platform/ui/SingleInstance.h"
#include "playback/MusicCatalog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace alv {

class DragListBox;

// The last window of the music-file catalog: the files that become new tracks
// of the chosen album, in the order the user drags them into. Always ends
// with one blank item, the drop target for a move to the end.
class frmMP3FileCatalog : public QDialog, public SingleInstance<frmMP3FileCatalog> {
    Q_OBJECT

public:
    QLabel* lblArtist = nullptr;
    DragListBox* lbFiles = nullptr;
    QPushButton* cmdCatalog = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* cmdAddFiles = nullptr;
    QPushButton* cmdRemoveFile = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* cbFileNamesAsTitle = nullptr;

    // The album the files go into; sets the caption.
    void SetTarget(const MusicCatalogTarget& target);

    // Asks for files with the common dialog and adds them to the list; a
    // cancelled dialog sets gCatalogCancelled.
    void LoadFileList();

    // The files a folder walk found, added in one sorted batch with the blank
    // item last; the label stays empty and both buttons enabled.
    void AddFolderFiles(const QStringList& paths);

private:
    friend class SingleInstance<frmMP3FileCatalog>;
    explicit frmMP3FileCatalog(QWidget* parent = nullptr);

    MusicCatalogTarget mTarget;
};

} // namespace alv
