#pragma once

#include "base/Error.h"
#include "lookup/CdTextAlbum.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>

#include <QList>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace alv {

class ICatalogTree;
class ICdTextDrive;
class ICdTextReader;

// Lists the CD drives, tells whether the selected one can read CD-Text, reads
// the CD-Text of its disc and hands what it read to the album entry window.
// Open() loads it over the main window: when the first capable drive holds a
// CD-Text disc the entry window opens at once and this one is never seen.
// It closes itself only after the entry window was shown from it.
class frmCDText : public QDialog, public SingleInstance<frmCDText> {
    Q_OBJECT

public:
    // The whole command: wait window, load, the modal display when needed, unload.
    static void Open(QWidget* owner, ICatalogTree& tree);
    // A fresh window owned by `owner`, loaded: the drives listed, the first
    // capable one read, and the entry window shown when it found CD-Text.
    static frmCDText& Load(QWidget* owner, ICatalogTree& tree);

    ~frmCDText() override;

    QLabel* Label1 = nullptr;
    QComboBox* cbCDRoms = nullptr;
    QLabel* lblSupport = nullptr;
    QLabel* lblInsertaCD = nullptr;
    QLabel* lblNoCdTextFound = nullptr;
    QPushButton* cmdReTest = nullptr;
    QPushButton* cmdOpenTray = nullptr;
    QPushButton* cmdCloseTray = nullptr;
    QPushButton* cmdHelpCDText = nullptr;
    QPushButton* cmdClose = nullptr;
    // What the last read found, kept out of sight.
    QLabel* lblAlbumName = nullptr;
    QLabel* lblArtistName = nullptr;
    QLabel* lblAlbumCode = nullptr;
    QListWidget* List1 = nullptr;

    bool EntryWindowShown() const { return mEntryShown; }
    // What the last read found, field by field, as the entry window takes it.
    const CdTextAlbum& Album() const { return mAlbum; }

public slots:
    void cbCDRoms_Click();
    void cmdReTest_Click();
    void cmdOpenTray_Click();
    void cmdCloseTray_Click();
    void cmdHelpCDText_Click();
    void cmdClose_Click();

private:
    friend class SingleInstance<frmCDText>;
    explicit frmCDText(ICatalogTree& tree, QWidget* parent = nullptr);
    void Form_Load();
    void LoadCDDrives();
    void ReadCDText();
    void ShowAlbumEntry();
    // What lblSupport says of the selected drive; the instruction shows only when it can read.
    void ShowSupport(const QString& text, bool canRead);
    ICdTextDrive* SelectedDrive() const;

    std::unique_ptr<ICdTextReader> mReader;
    QList<std::shared_ptr<ICdTextDrive>> mDrives; // the entries of cbCDRoms, in order
    CdTextAlbum mAlbum;
    std::optional<Error> mImageProblem; // why the last read's disc image was refused
    bool mInitialized = false;
    bool mEntryShown = false;
    ICatalogTree& mTree; // handed on to the album entry
};

} // namespace alv
