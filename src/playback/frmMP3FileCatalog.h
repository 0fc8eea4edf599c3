#pragma once

#include "platform/ui/SingleInstance.h"
#include "playback/MusicCatalog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace alv {

class DragListBox;
class ICatalogTree;

// The last window of the music-file catalog: the files that become new tracks
// of the chosen album, in the order the user drags them into. Always ends
// with one blank item, the drop target for a move to the end. `cancelled` is
// the chain's answer: Cancel sets it, cataloging clears it. `tree` is rebuilt
// after a catalog while the main window is loaded.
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
    // The check box's long caption is a word-wrapped label beside it that
    // toggles it when clicked.
    QCheckBox* cbFileNamesAsTitle = nullptr;
    QLabel* lblFileNamesAsTitle = nullptr;

    // The album the files go into; sets the caption.
    void SetTarget(const MusicCatalogTarget& target);

    // Asks for files with the common dialog and adds them to the list; a
    // cancelled dialog sets the chain's cancelled.
    void LoadFileList();

    // The files a folder walk found, added in one sorted batch with the blank
    // item last; the label stays empty and both buttons enabled.
    void AddFolderFiles(const QStringList& paths);

    // Esc answers like Cancel.
    void reject() override;

protected:
    // Refuses to close while files are listed that were neither cataloged nor given up.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmMP3FileCatalog>;
    frmMP3FileCatalog(ICatalogTree& tree, bool& cancelled, QWidget* parent = nullptr);

    void cmdCatalog_Click();
    void CancelButton_Click();
    void cmdRemoveFile_Click();
    void lbFiles_Click();
    // Adds files at their sorted places, keeping the blank item last.
    void AddFiles(const QStringList& paths);
    void ShowListState(bool hasFiles, const QString& label);
    bool HasNoFile() const;

    MusicCatalogTarget mTarget;
    ICatalogTree& mTree; // rebuilt after a catalog
    bool& mCancelled;
};

} // namespace alv
