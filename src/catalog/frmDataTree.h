/*
 * Holds the program's main window as one object that other code reaches through static calls,
 * because the constructor is private. Widgets and menu actions are public pointers that start as
 * null, so code may use them only after the window has built them. A user's choice goes from an
 * action to a handler, usually named after it with _Click, and the handlers work on the tree and
 * the open collection.
 */
#pragma once

#include <QMainWindow>

#include <optional>

// Forward declarations are enough for the pointers below; a source file that calls into these
// classes has to include their Qt headers itself.
class QAction;
class QMenu;
class QTreeWidget;

namespace alv {

// The main window: the catalog tree and every command of the program.
class frmDataTree : public QMainWindow {
    Q_OBJECT

public:
    static frmDataTree& Instance();
    static bool IsLoaded();
    static void UnloadInstance();

    // Makes gDBPath the open collection: upgrade, open, option rows, tree.
    void OpenDB();
    // Code calls this too: after an album has moved, the move command reloads the tree and then
    // finds the album again by its key.
    void cmdReloadTree_Click();

    QTreeWidget* tvwDB = nullptr;

    // Menus, named as their commands are.
    QMenu* mnuFile = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileExport = nullptr;
    QAction* mnuPrinterSetup = nullptr;
    QAction* mnuFileDbStats = nullptr;
    QAction* mnuFileBackup = nullptr;
    QAction* mnuFileRestore = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditArtistAlbum = nullptr;
    QAction* mnuEditFilter = nullptr;
    // Runs the same handler as mnuFindSongGoTo.
    QAction* mnuEditFindSong = nullptr;
    QAction* mnuEditMoveAlbum = nullptr;
    QAction* mnuEditDuplicateAlbum = nullptr;
    QAction* mnuEditCopyToClipboard = nullptr;
    QAction* mnuEditAlbum = nullptr;
    QAction* mnuEditGenre = nullptr;
    QAction* mnuEditLocation = nullptr;
    QAction* mnuEditMediaType = nullptr;
    QAction* mnuEditReplace = nullptr;
    QAction* mnuEditChangeMusicPath = nullptr;
    QAction* mnuEditDiscInfo = nullptr;
    QAction* mnuEditSubmitDisc = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuOptionChangeFont = nullptr;
    QAction* mnuOptionChangeCD = nullptr;
    QAction* mnuOptionProxy = nullptr;
    QAction* mnuOptionChangeCDDBRegInfo = nullptr;
    QAction* mnuReports = nullptr;
    QMenu* mnuSearch = nullptr;
    QAction* mnuSearchSpecify = nullptr;
    QAction* mnuSearchShowLastAlbumsAdded = nullptr;
    QAction* mnuSearchShowRecentAlbumsAdded = nullptr;
    QMenu* mnuFindSong = nullptr;
    QAction* mnuFindSongGoTo = nullptr;
    QAction* mnuFindArtistGoTo = nullptr;
    QAction* mnuFindAlbumGoTo = nullptr;
    QAction* mnuFindSongReport = nullptr;
    QAction* mnuFindArtistReport = nullptr;
    QAction* mnuFindComposerReport = nullptr;
    QMenu* mnuLookup = nullptr;
    QAction* mnuLookupInsertCD = nullptr;
    QAction* mnuLookupCDText = nullptr;
    QAction* mnuPlayLists = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpUsing = nullptr;
    QAction* mnuHelpViewHelp = nullptr;
    QAction* mnuHelpCDDB = nullptr;
    QAction* mnuHelpAboutAlbumvault = nullptr;

public slots:
    void mnuFileOpen_Click();
    void mnuFileBackup_Click();
    void mnuFileRestore_Click();
    void mnuFileSaveAs_Click();
    void mnuFileDbStats_Click();
    void mnuPrinterSetup_Click();
    void mnuExit_Click();
    void mnuOptionChangeFont_Click();
    void mnuHelpViewHelp_Click();

protected:
    // Qt calls this when the window is asked to close; ignoring the event keeps the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    // Private, so that a second window cannot be made from outside the class.
    explicit frmDataTree(QWidget* parent = nullptr);
    void BuildMenus();
    void Form_Load();
    void Form_Unload();

    bool mOptionsLoaded = false; // the user-field captions were read from the collection
};

} // namespace alv
