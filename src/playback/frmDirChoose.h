#pragma once

#include "platform/ui/SingleInstance.h"
#include "playback/DirChoose.h"
#include "playback/FolderFiles.h"
#include "playback/MusicCatalog.h"

#include <QDialog>
#include <QTreeWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace alv {

class ICatalogTree;

// A folder list: the folders from the file system's root down to the list's
// path, and the sub-folders of that path. Double-clicking a folder opens it.
class DirListBox : public QTreeWidget {
    Q_OBJECT

public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString Path() const;
    // Points the list at a folder; sends PathChanged when the path changes.
    void SetPath(const QString& path);
    // The sub-folders of the path, full paths, by name.
    QStringList SubFolders() const;

signals:
    void PathChanged();

private:
    void Rebuild();
    void Item_DoubleClick(QTreeWidgetItem* item);

    QString mPath;
    QStringList mSubFolders;
};

// The modal folder chooser, in the mode each way of opening it gives it; copy
// until told. The window starts on the current folder at the moment it is loaded.
class frmDirChoose : public QDialog, public SingleInstance<frmDirChoose> {
    Q_OBJECT

public:
    // Each shows the chooser modally over `owner`. Backup starts on the
    // program's folder; catalog lists the files of a folder for `target`'s
    // album (a catalog rebuilds `tree`), and Cancel sets `cancelled`; copy
    // copies the music files of a play list of `songCount` songs.
    static void OpenForBackup(QWidget* owner);
    static void OpenForCatalog(
        QWidget* owner, ICatalogTree& tree, const MusicCatalogTarget& target, bool& cancelled);
    static void OpenForCopy(QWidget* owner, qint32 listId, int songCount);

    QLabel* lblInstructions = nullptr;
    QComboBox* DriveBox = nullptr;
    DirListBox* DirectoryBox = nullptr;
    QLineEdit* txtFolder = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QCheckBox* cbIncludeSubfolders = nullptr;
    QLabel* lblFileType = nullptr;
    QComboBox* cmbFileType = nullptr;
    QLabel* lblStatus = nullptr;
    QListWidget* listDirs = nullptr;
    DirListBox* dirTemp = nullptr;

    // Gives the window the mode and its caption; catalog mode shows its
    // controls when the window shows.
    void SetMode(DirChooseMode mode);

    // Fills the drive list with the readable mounted file systems and selects
    // the one that holds the folder list's path.
    void RefreshDrives();

    // Catalog mode: the album the listed files are cataloged into, the tree a
    // catalog rebuilds, and the catalog chain's answer, which Cancel sets.
    void SetCatalogTarget(const MusicCatalogTarget& target, ICatalogTree& tree, bool& cancelled);
    // Copy mode: the play list whose music files are copied and its number of songs.
    void SetCopySource(qint32 listId, int songCount);

    // Catalog mode's listing as the controls stand: the typed folder alone, or
    // the folder list's folder and its sub-folders, each folder with matches
    // shown in txtFolder as it is read.
    FolderListing CatalogListing();

    // Esc and the close box answer like Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class SingleInstance<frmDirChoose>;
    explicit frmDirChoose(QWidget* parent = nullptr);
    void Form_Load();
    void Form_Activate();
    void DriveBox_Change();
    void DirectoryBox_Change();
    void txtFolder_Change();
    void OKButton_Click();
    void CancelButton_Click();
    void MakeBackup();
    void CatalogFolder();
    void CopyMusicFiles();
    void ShowStatus(const QString& text);

    QLabel* lblFolderName = nullptr;

    DirChooseMode mMode = DirChooseMode::Copy;
    MusicCatalogTarget mCatalogTarget;
    ICatalogTree* mCatalogTree = nullptr;
    bool* mCatalogCancelled = nullptr;
    qint32 mCopyListId = 0;
    int mCopySongCount = 0;
};

} // namespace alv
