#pragma once

#include "base/Error.h"
#include "catalog/CatalogTree.h"
#include "catalog/Filter.h"
#include "common/MainWindowRoles.h"
#include "platform/cdaudio/ICdDevice.h"
#include "platform/cddb/CddbTypes.h"
#include "shared/Finds.h"

#include <QMainWindow>
#include <QVariantList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTreeView;

namespace alv {

struct DiscNodes;

// The main window: the catalog tree and every command of the program. It
// plays the roles of common/MainWindowRoles.h for the windows it opens.
class MainWindow : public QMainWindow,
                   public ICatalogTree,
                   public IThumbnail,
                   public IDiscDrive,
                   public IFilteredTree {
    Q_OBJECT

public:
    static MainWindow& Instance();
    static bool InstanceLoaded();
    static void UnloadInstance();

    // Makes gDBPath the open collection: upgrade, open, option rows, tree.
    void OpenDB();

    // The catalog tree.
    void LoadTree();
    [[nodiscard]] std::optional<Error> FilteredTreeRebuild(const FilterQuery& filter, bool& matched) override;
    // False when the tracks could not be read (the user was told).
    bool LoadTracks();
    void AddAlbumNode(const QString& albumTitle, qint32 albumId, qint32 artistId) override;
    void AddTrackNode(const QString& trackTitle, qint32 albumId, qint32 trackId);
    CatalogTree& Tree() { return *mTree; }
    // Selects a node the way a find does: no click is simulated.
    void SelectNode(CatalogNode node);
    // The same, with the node brought into view: its ancestors are expanded
    // before it is selected (an artist sorts its children when first expanded).
    void SelectAndReveal(CatalogNode node);

    // The roles, as common/MainWindowRoles.h says them. A role is "loaded" until
    // this window starts going.
    bool IsLoaded() const override;
    void ReloadTree() override;
    std::optional<QString> SelectedKey() const override;
    QString SelectedTag() const override { return mSelectedTag; }
    void SetSelectedTag(const QString& tag) override { mSelectedTag = tag; }
    bool HasNode(const QString& key) override;
    QString ParentKey(const QString& key) override;
    QString FirstChildKey(const QString& key) override;
    QString NodeText(const QString& key) override;
    bool AddNode(const QString& parentKey, const QString& key, const QString& text,
        const QString& pictureKey) override;
    bool RelabelNode(const QString& key, const QString& text, const QString& newKey) override;
    void RemoveNode(const QString& key) override;
    void SortChildren(const QString& key) override;
    bool SelectNode(const QString& key, Reveal reveal) override;
    bool ReloadTracks(const QString& albumKey) override;
    void ShowThumbnail(const QImage& picture) override;
    void HideThumbnail() override;
    ICdDevice& CdDevice() override { return *MMControl1; }
    QString TOC() const override { return mTOC; }
    void SetTOC(const QString& toc, const QString& length) override;
    [[nodiscard]] int GetTOC() override;
    [[nodiscard]] int AddTOC(qint32 insertionOrder, QString& loadedAlbum) override;
    [[nodiscard]] int GetDiscInfoCDDB(qint32 batch, const BatchSlot& slot = {},
        LookupFailure* failure = nullptr, QString* addedAlbum = nullptr) override;
    bool AddDiscToDB(std::optional<ICddbDisc>& currentDisc) override;
    MainWindowRoles Roles() { return { *this, *this, *this }; }

    // The filter that built the tree: " Where ..." and the values bound to its
    // "?" in order, or empty for the whole collection.
    struct ActiveFilter {
        QString where;
        QVariantList values;
    };
    const ActiveFilter& Filter() const { return mFilter; }
    // Base name of the picture files of the album clicked last.
    QString PictureKey() const { return mPictureKey; }
    // Tests hand the window a stand-in drive.
    void UseCdDevice(ICdDevice& device) { MMControl1 = &device; }
    // What the finds and F3 remember for the whole run.
    struct LastFind {
        QString text;
        std::optional<FindKind> kind; // the find F3 repeats: none after a song find
        QString songText;
    };
    const LastFind& Finds() const { return mFind; }

public slots:
    void cmdReloadTree_Click();
    // The CD player, modeless and without an owner; this window's drive lets go first.
    void cmdCDPlay_Click();
    // The music-file catalog: its artist chooser, modal over this window.
    void cmdCatalogMP3_Click();
    // The play lists window, modal over this one; the popup's item opens the same.
    void mnuPlayLists_Click();
    void mnuPopupAddToPlaylist_Click();
    void cmdViewEdit_Click();
    void cmdAddAlbum_Click();
    void cmdAddArtist_Click();
    void cmdCollapse_Click();
    void cmdClose_Click();
    void imgLogo_Click();
    void tvwDB_NodeClick(CatalogNode node);
    void tvwDB_Expand(CatalogNode node);
    void tvwDB_Collapse(CatalogNode node);
    void tvwDB_KeyUp(int keyCode);
    void tvwDB_MouseUp(int button);
    void Alphabet_Click(int index);
    void mnuEdit_Click();
    void mnuEditArtistAlbum_Click();
    // The album table maintenance window, modal over this one.
    void mnuEditAlbum_Click();
    void mnuEditDiscInfo_Click();
    void mnuEditSubmitDisc_Click();
    void mnuEditGenre_Click();
    void mnuEditLocation_Click();
    void mnuEditMediaType_Click();
    void mnuFileOpen_Click();
    // Writes the collection, or the albums the active filter shows, to a chosen file.
    void mnuFileExport_Click();
    void mnuFileBackup_Click();
    void mnuFileRestore_Click();
    void mnuFileSaveAs_Click();
    void mnuFileDbStats_Click();
    void mnuPrinterSetup_Click();
    void mnuExit_Click();
    void mnuOptionChangeFont_Click();
    void mnuOptionChangeCD_Click();
    void mnuOptionProxy_Click();
    void mnuOptionChangeCDDBRegInfo_Click();
    void mnuReports_Click();
    // The batch disc entry window, modal over this one.
    void cmdAutoInput_Click();
    void mnuLookupInsertCD_Click();
    void mnuLookupCDText_Click();
    void mnuHelpUsing_Click();
    void mnuHelpCDDB_Click();
    void mnuHelpAboutAlbumvault_Click();
    void mnuHelpViewHelp_Click();

    // Finds, and the commands on the selected node.
    void mnuFindArtistGoTo_Click();
    void mnuFindAlbumGoTo_Click();
    void mnuFindSongGoTo_Click();
    // The Find menu's song reports, shown in the preview over this window.
    void mnuFindSongReport_Click();
    void mnuFindArtistReport_Click();
    void mnuFindComposerReport_Click();
    void Form_KeyDown(int keyCode);
    void mnuPopupCopyToClipboard_Click();
    void mnuEditCopyToClipboard_Click();
    void mnuPopupDelete_Click();
    void cmdDelete_Click();
    void mnuEditDuplicateAlbum_Click();
    void mnuPopupDuplicateAlbum_Click();
    void mnuEditMoveAlbum_Click();
    void mnuPopupMoveAlbum_Click();
    // Opens the selected track's music file with the desktop.
    void mnuPopupPlaySong_Click();
    // The filter dialog, modal over this window.
    void mnuEditFilter_Click();
    void mnuSearchSpecify_Click();
    // Search and replace in one field; changing music file paths.
    void mnuEditReplace_Click();
    void mnuEditChangeMusicPath_Click();

    // The Filter menu's albums of the last batch lookup run, and those added
    // within the day before the newest.
    void mnuSearchShowLastAlbumsAdded_Click();
    void mnuSearchShowRecentAlbumsAdded_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Command = void (MainWindow::*)();
    // Runs `command` when the action is triggered or the button clicked. Run
    // again while its first run still waits on a window or box it opened (a
    // screen reader can work this window's menus under a modal window), it
    // only brings the modal window that is up to the front.
    void ConnectCommand(QAction* action, Command command);
    void ConnectCommand(QAbstractButton* button, Command command);
    void RunCommand(Command command);

    explicit MainWindow(QWidget* parent = nullptr);
    void BuildControls();
    void PlaceLetters();
    void BuildMenus();
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void LoadArtistAlbums();
    // Shows a new tree of the artists and albums read, the root expanded and selected.
    void ShowTree(CatalogRows&& rows);
    void ReportReadError(const Error& error, const QString& routine);
    void ShowThumbnailOf(const QString& pictureKey);
    void BringSelectedToTop();
    void SelectShownNode();
    void WireCatalogCommands();
    void WireFilterCommands();
    void FindNext(FindKind kind);
    void OpenMoveAlbum();
    void RemoveNode(CatalogNode node);
    // A keyed node (never the root), and a node by key with the root as the empty key.
    CatalogNode KeyedNode(const QString& key) const;
    CatalogNode NodeOf(const QString& key) const;
    // Adds the nodes a disc lookup or save names for what it stored.
    void AddDiscNodes(const DiscNodes& added);
    QRect Twips(int left, int top, int width, int height) const;
    double TwipsPerPixel() const;

    QTreeView* tvwDB = nullptr;
    ICdDevice* MMControl1 = nullptr; // the CD drive the lookups read
    QString mTOC;                    // the table of contents of the current disc
    QString mDiscLength; // its length "m:ss", read with it
    QString mPictureKey; // base name of the picture files of the album clicked last
    QString mSelectedTag; // tag of the node selected last by a click, a find or a save
    ActiveFilter mFilter;
    LastFind mFind;

    // Controls; each carries its member's name as its object name (an array's
    // as "Alphabet(0)").
    QFrame* imgFrame1 = nullptr;
    QFrame* FrameAlpha = nullptr;
    std::array<QLabel*, 26> Alphabet{};
    QFrame* Image1 = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* imgAlbumCover = nullptr;
    QFrame* imgFrameButtons = nullptr;
    QPushButton* cmdViewEdit = nullptr;
    QPushButton* cmdAutoInput = nullptr;
    QPushButton* cmdCDPlay = nullptr;
    QPushButton* cmdReloadTree = nullptr;
    QPushButton* cmdAddAlbum = nullptr;
    QPushButton* cmdAddArtist = nullptr;
    QPushButton* cmdCatalogMP3 = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCollapse = nullptr;
    QPushButton* cmdClose = nullptr;
    std::array<QFrame*, 2> Line1{};
    QLabel* lblBottomOfScreenInstructions = nullptr;

    QMenu* mnuDataTreePopup = nullptr;
    QAction* mnuPopupEdit = nullptr;
    QAction* mnuPopupDelete = nullptr;
    QAction* mnuPopupDuplicateAlbum = nullptr;
    QAction* mnuPopupMoveAlbum = nullptr;
    QAction* mnuPopupCopyToClipboard = nullptr;
    QAction* mnuPopupAddToPlaylist = nullptr;
    QAction* mnuPopupPlaySong = nullptr;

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

    std::unique_ptr<CatalogTree> mTree;
    std::optional<ICddbDisc> mCddbDisc; // the disc being saved, shown or submitted
    bool mSelectingByCode = false;
    bool mCollapsingAll = false;
    CatalogNode mJustSelected;
    std::vector<Command> mRunningCommands; // commands whose run has not returned yet

    bool mOptionsLoaded = false; // the user-field captions were read from the collection
};

} // namespace alv
