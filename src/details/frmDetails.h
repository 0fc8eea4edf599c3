#pragma once

#include "base/Error.h"
#include "common/MainWindowRoles.h"
#include "details/DetailsHelp.h"
#include "platform/cddb/CddbTypes.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDataWidgetMapper;
class QDateTime;
class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSqlTableModel;
class QTabBar;
class QTableView;

namespace alv {

class Canvas;
class CoverPrintJob;
class LeaveChecks;
class LineControl;
class PictureImage;
class PreviewBox;
class TrackArtistList;
enum class CoverPanel;

enum class DetailsMode { View, AddArtist, AddAlbum };

struct TrayCardText;

// What the window is opened for; it reads it once, at load.
struct DetailsRequest {
    DetailsMode mode = DetailsMode::View;
    QString detailsTable;                    // the tag of the node it opens on ("tblAlbums ...")
    QString pictureKey; // the tree's album pictures, until the album's row is read
    std::optional<qint32> chooserArtistId;   // the artist chosen in the music-file artist list
    bool reloadTreeAfterSave = false;        // opened from the music-file album chooser
};

// What an opening leaves for an opener that goes on with it.
struct DetailsOutcome {
    std::optional<qint32> addedArtistId; // the artist saved in add-artist mode
    bool albumSaved = false; // the album page was saved on closing
    QString pictureKey; // the base name of that album's picture files
};

// The details window: one artist, one of its albums and the album's tracks on
// eight pages chosen by the tab strip. It is opened modally, loads its pages
// lazily, and saves the changed pages when it closes; the save procedures keep
// the main window's tree in step. Each opening is a new window.
class frmDetails : public QDialog, public SingleInstance<frmDetails> {
    Q_OBJECT

public:
    // Shows a new window modally over `owner` for `request` and drops it when
    // it has closed. Saves show in the main window through `roles`.
    static DetailsOutcome Open(QWidget* owner, const MainWindowRoles& roles, const DetailsRequest& request);

    // Frame.
    QTabBar* TabStrip = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* frameArtist = nullptr;
    QFrame* frameAlbum = nullptr;
    QFrame* frameTracks = nullptr;
    QFrame* frameMisc = nullptr;
    QFrame* frameFrontCover = nullptr;
    QFrame* frameBackCover = nullptr;
    QFrame* frameCDLabel = nullptr;
    QFrame* frameMusicBrowser = nullptr;

    // Header pairs: the album's artist line and title on the later pages.
    QLineEdit* txtTrackAlbumArtist = nullptr;
    QLineEdit* txtTrackAlbumTitle = nullptr;
    QLineEdit* txtMiscTabArtist = nullptr;
    QLineEdit* txtMiscTabAlbum = nullptr;
    QLineEdit* txtFrontCoverArtist = nullptr;
    QLineEdit* txtFrontCoverAlbum = nullptr;
    QLineEdit* txtBackCoverArtist = nullptr;
    QLineEdit* txtBackCoverAlbum = nullptr;
    QLineEdit* txtMiscArtist = nullptr;
    QLineEdit* txtMiscAlbum = nullptr;

    // Artist page.
    QLabel* lblFullName = nullptr;
    QLineEdit* txtFullName = nullptr;
    QCheckBox* cbArtistThe = nullptr;
    QLabel* lblFirstName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLabel* lblLastName = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLabel* lblSortName = nullptr;
    QLineEdit* txtArtistSortName = nullptr;
    QLabel* lblArtistNotes = nullptr;
    QPlainTextEdit* txtArtistNotes = nullptr;
    QLabel* lblMoveAlbumInstructions = nullptr;
    QLineEdit* txtArtistID = nullptr; // hidden

    // Album page.
    QLineEdit* txtAlbumArtist = nullptr;
    QLineEdit* txtTitle = nullptr;
    QComboBox* cmbGenre = nullptr;
    QCheckBox* cbTitleThe = nullptr; // hidden
    QComboBox* cmbSubGenre = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtNumberInSet = nullptr;
    QLineEdit* txtTotalInSet = nullptr;
    QLineEdit* txtPlayingTime = nullptr;
    QComboBox* cmbMediaType = nullptr;
    QLineEdit* txtNumTracks = nullptr;
    QComboBox* cmbLabel = nullptr;
    QComboBox* cmbLocation = nullptr;
    QLineEdit* txtJukeboxSlot = nullptr;
    QComboBox* cmbAlbumRating = nullptr;
    QCheckBox* cbTrade = nullptr;
    QCheckBox* cbCompilation = nullptr;
    QCheckBox* cbCustom = nullptr;
    QLineEdit* txtPrice = nullptr;
    QLabel* lblAlbumRatingText = nullptr;
    QPushButton* cmdLinkDisc = nullptr;
    QLineEdit* txtAlbumDate = nullptr;
    QLineEdit* txtQuantity = nullptr;
    QPlainTextEdit* txtLentTo = nullptr;
    QGroupBox* frameOwnedBorrowed = nullptr;
    QRadioButton* optOwned = nullptr;
    QRadioButton* optBorrowed = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QLineEdit* txtAlbumID = nullptr; // hidden
    QLabel* lblDateAlbumAdded = nullptr;
    QLabel* lblDateAlbumUpdated = nullptr;

    // Misc. page.
    QLineEdit* txtComposer = nullptr;
    QLineEdit* txtConductor = nullptr;
    QLineEdit* txtCatalogNumber = nullptr;
    QLineEdit* txtCondition = nullptr;
    QLineEdit* txtUserField1Desc = nullptr;
    QLineEdit* txtUserField1 = nullptr;
    QLineEdit* txtUserField2Desc = nullptr;
    QLineEdit* txtUserField2 = nullptr;

    // Tracks page: the album's rows of tblTracks in the grid and the current
    // one in the boxes, both on DataTracks, a model on gDB itself.
    QSqlTableModel* DataTracks = nullptr;
    QTableView* DBGridTracks = nullptr;
    QLabel *lblTrack = nullptr, *lblTrackTitle = nullptr, *lblTrackArtist = nullptr,
           *lblTrackComposer = nullptr, *lblTrackRating = nullptr, *lblBPM = nullptr,
           *lblTrackNotes = nullptr, *lblLyrics = nullptr, *lblDuration = nullptr, *lblMusicFile = nullptr,
           *lblRatingText = nullptr, *lblLastTrackUpdateByUser = nullptr;
    QLineEdit *txtTrack = nullptr, *txtTrackTitle = nullptr, *txtTrackArtist = nullptr,
              *txtTrackComposer = nullptr, *txtDuration = nullptr, *txtBPM = nullptr,
              *txtMusicFileName = nullptr;
    QComboBox* cmbTrackRating = nullptr;
    QPlainTextEdit *txtTrackNotes = nullptr, *txtLyrics = nullptr;
    QPushButton *cmdAddNew = nullptr, *cmdTrackDelete = nullptr, *cmdTrackArrange = nullptr,
                *cmdPrintNotesLyrics = nullptr, *cmdListTrackArtists = nullptr, *cmdMusicFileBrowse = nullptr,
                *cmdPlayTrack = nullptr;
    QListWidget* lbTrackArtists = nullptr;

    // Window state, cleared when the window is made.
    QString mArtistKey;   // "ArtistID=" and the id; empty while a new artist is being added
    QString mAlbumKey;    // "AlbumID=" and the id; empty when there is none
    QString mPreviousGenre;
    bool mAlbumChanged = false;
    // The album and artist pages hold what they show (read, or blank for a
    // new one); until then turning to them reads it.
    bool mAlbumShown = false;
    bool mArtistShown = false;
    bool mArtistChanged = false;
    // A cover page holds a picture change not yet written (SetCoverChanged).
    bool mFrontCoverChanged = false;
    bool mBackCoverChanged = false;
    bool mCdLabelChanged = false;
    bool mArtistJustAdded = false;
    bool mReloadTreeAfterSave = false;
    QString mAlbumToc;
    QString mMediaId, mMuiId; // the album's disc ids, for the music browser
    QString mSpineText; // as stored, for the back cover's spines
    QString mPictureKey; // base name of the album's picture files
    bool mAlbumSaved = false;
    DetailsRequest mRequest;

    // Artist page: fills it from the row of mArtistKey (a missing row is
    // reported and the boxes keep what they held); an error is returned to the
    // caller, which reports it.
    [[nodiscard]] std::optional<Error> GetArtist();
    // Writes the artist page (inserting the artist in add-artist mode) and its
    // node. False when nothing was saved because of a failure it reported.
    bool SaveArtist();

    // Album and Misc. pages, as the artist's.
    [[nodiscard]] std::optional<Error> GetAlbum();
    bool SaveAlbum();

    ~frmDetails() override;

    // Tracks page. GetTracks binds the album's rows (writing the row being
    // left first) and, at the first visit of a window opened on a track,
    // makes that track current.
    [[nodiscard]] std::optional<Error> GetTracks();
    // Ends the current row: when it holds edits, stamps it, updates the
    // album total, writes it and relabels its tree node. False when a
    // duplicate number was refused or the write failed (both reported; the
    // row stays current, the boxes keep the user's edits).
    bool DataTracks_Validate();
    // The album total with the current row's edited duration, written to the
    // album row and shown; nothing when the duration was not edited.
    [[nodiscard]] std::optional<Error> CalculateTotalAlbumTime();
    // The total of the page's rows ("0" when nothing adds up).
    [[nodiscard]] std::optional<Error> AddTrackTimes(QString& total) const;
    void cmdAddNew_Click();
    void cmdTrackDelete_Click();
    void cmdTrackArrange_Click();
    void DBGridTracks_AfterColEdit(const QModelIndex& cell);
    void txtTrack_Change();
    bool txtTrack_Validate();
    bool txtDuration_Validate();
    void txtBPM_Change();
    bool txtBPM_Validate();
    bool txtTrackArtist_Validate();

    // Disc link, the Album page's Ctrl keys and the Music Browser page.
    QPushButton* cmdMusicBrowser = nullptr;
    QLabel* lblMusicBrowser = nullptr;
    std::optional<ICddbDisc> mBrowserDisc; // the disc the music browser was opened on
    void cmdLinkDisc_Click();
    void cmdMusicBrowser_Click();
    // Ctrl+T, Ctrl+U and Ctrl+D while the Album page shows; true when the key was one of them.
    bool Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift);

    // Cover and label pages: each picture panel is an image and, in its place
    // while it has no picture shown, the panel's text preview.
    PictureImage *imgFrontCover = nullptr, *imgInsideCover = nullptr, *imgBackCover = nullptr,
                 *imgCDLabel = nullptr;
    PreviewBox *picFrontCover = nullptr, *picInsideCover = nullptr, *picBackCover = nullptr,
               *picCdLabel = nullptr;
    PictureImage* picThumbnail = nullptr; // hidden: holds the thumbnail last made
    QLabel *lblFrontCoverFilename = nullptr, *lblInsideCoverFileName = nullptr,
           *lblBackCoverFilename = nullptr, *lblCDLabelFileName = nullptr, *lblShowCDPictureOrText = nullptr;
    QPushButton *cmdGetFrontCoverFromFile = nullptr, *cmdPasteFrontCover = nullptr,
                *cmdClearFrontCover = nullptr, *cmdShowFrontPicture = nullptr,
                *cmdDefaultFrontCover = nullptr;
    QPushButton *cmdGetInsideCoverFromFile = nullptr, *cmdPasteInsideCover = nullptr,
                *cmdClearInsideCover = nullptr, *cmdShowInsidePicture = nullptr,
                *cmdDefaultInsideCover = nullptr;
    QPushButton *cmdSaveFrontCover = nullptr, *cmdPrintFrontCover = nullptr;
    QPushButton *cmdGetBackCoverFromFile = nullptr, *cmdPasteBackCover = nullptr,
                *cmdClearBackCover = nullptr, *cmdShowBackPicture = nullptr, *cmdDefaultBackCover = nullptr,
                *cmdSaveBackCover = nullptr, *cmdPrintBackCover = nullptr;
    QPushButton *cmdGetCDLabelFromFile = nullptr, *cmdPasteCDLabel = nullptr, *cmdClearCDLabel = nullptr,
                *cmdShowCDPicture = nullptr, *cmdShowCDText = nullptr, *cmdSaveCDLabel = nullptr,
                *cmdPrintCD = nullptr;
    QCheckBox *cbBackCoverTextOnPicture = nullptr, *cbCDTextOnPicture = nullptr;
    LineControl *Line1 = nullptr, *Line2 = nullptr, *Line3 = nullptr; // the arrow to the back's spine
    QMenu* mnuDetailsCoverPopup = nullptr;
    QAction *mnuPopupCoverCopy = nullptr, *mnuPopupCoverPaste = nullptr, *mnuPopupCoverGetFile = nullptr,
            *mnuPopupCoverPrint = nullptr;
    QString mPopupCover; // "Front", "Inside" or "Back": where the popup was last opened

    // Load a panel's stored picture, or show its text preview when it has none.
    void GetFrontCover();
    void GetInsideCover();
    void GetBackCover();
    // The label page on each visit: loads the stored label picture unless the
    // page holds a picture or an unsaved change.
    void GetCdLabel();
    // The label page's picture step: the stored picture, unless one is on the page.
    void LoadCdLabelPicture();
    void cmdGetFrontCoverFromFile_Click();
    void cmdGetInsideCoverFromFile_Click();
    void cmdGetBackCoverFromFile_Click();
    void cmdGetCDLabelFromFile_Click();
    void cmdPasteFrontCover_Click();
    void cmdPasteInsideCover_Click();
    void cmdPasteBackCover_Click();
    void cmdPasteCDLabel_Click();
    void cmdClearFrontCover_Click();
    void cmdClearInsideCover_Click();
    void cmdClearBackCover_Click();
    void cmdClearCDLabel_Click();
    void cmdShowFrontPicture_Click();
    void cmdShowInsidePicture_Click();
    void cmdShowBackPicture_Click();
    void cmdShowCDPicture_Click();
    void cmdShowCDText_Click();
    void cmdDefaultFrontCover_Click();
    void cmdDefaultInsideCover_Click();
    void cmdDefaultBackCover_Click();
    // Draws the back cover preview, whatever the button's state.
    void ShowBackCoverText();
    // Opens the spine editor on the album's spine text; a saved text redraws
    // the back cover preview.
    void EditSpineText();
    // Write the marked pictures (or delete the files of emptied panels). False
    // when a picture could not be written or a file deleted (reported); that
    // picture stays unsaved.
    bool cmdSaveFrontCover_Click();
    bool cmdSaveBackCover_Click();
    bool cmdSaveCDLabel_Click();
    void cmdPrintFrontCover_Click();
    void cmdPrintBackCover_Click();
    void cmdPrintCD_Click();

    // One label on the job's printer, ending its document; an error is
    // reported and drops that document only.
    void PrintCdLabel(CoverPrintJob& job);
    void imgFrontCover_MouseUp(Qt::MouseButton button);
    void imgInsideCover_MouseUp(Qt::MouseButton button);
    void imgBackCover_MouseUp(Qt::MouseButton button);
    void picFrontCover_MouseUp(Qt::MouseButton button);
    void picInsideCover_MouseUp(Qt::MouseButton button);
    void picBackCover_MouseUp(Qt::MouseButton button);
    void mnuPopupCoverCopy_Click();
    void mnuPopupCoverPaste_Click();
    void mnuPopupCoverGetFile_Click();
    void mnuPopupCoverPrint_Click();

    // Print offset dialogs and the spine text editor, opened from the cover pages.
    QPushButton *cmdAdjustFrontCover = nullptr, *cmdAdjustBackCover = nullptr, *cmdAdjustSpine = nullptr;
    void cmdAdjustFrontCover_Click();
    void cmdAdjustBackCover_Click();
    void cmdAdjustSpine_Click();

    // Back tray card and spines: printed alone through its own printer
    // dialog (one document per copy), or one copy over the page a job began.
    QCheckBox *cbHideSongTitlesBackCover = nullptr, *cbHideTrackArtists = nullptr, *cbSmallPrint = nullptr;
    QLabel* lblBackCoverNote = nullptr;
    void PrintDefaultBackCover();
    void PrintDefaultBackCover(Canvas& page);
    // The slim case's spine strip on the open page; the page stays open.
    void PrintSlimSpine(Canvas& page);
    void cbHideSongTitlesBackCover_Click();
    // The card's texts, check boxes and tracks as the window holds them now.
    std::optional<Error> BackCoverText(TrayCardText& card);

    // Front sheet: the front and inside covers side by side, as pictures or
    // as text, on the page a job began (the inside cover may end it and ask
    // before going on in a new document).
    QCheckBox *cbPrintFrontCoverOnly = nullptr, *cbSlimJewelCase = nullptr,
              *cbPrintTracksOnFrontCover = nullptr, *cbNoPrintTrackArtist = nullptr;
    void PrintDefaultFrontCover(Canvas& page);
    void PrintDefaultInsideCover(Canvas& page);

    // Tracks page: the current track's notes and lyrics on the printer.
    void cmdPrintNotesLyrics_Click();

    // CD Label page: the label's text preview, the label brand with its
    // sample, and the print offsets; brand and offsets are kept in option rows.
    PreviewBox* picCdLabelSample = nullptr;
    QGroupBox *FrameLabelBrand = nullptr, *frameCdLabelLeftRight = nullptr, *frameCdLabelUpDown = nullptr;
    QRadioButton *OptAce = nullptr, *optAvery = nullptr, *optCdStomper = nullptr, *optMemorex = nullptr,
                 *optNeato = nullptr;
    QCheckBox *cbSongTitles = nullptr, *cbSmallFontCdTitle = nullptr, *cbSmallSongFont = nullptr;
    QLabel *lblCDlabelInstructions = nullptr, *lblAdjust = nullptr;
    QRadioButton *optCdLabelLeft = nullptr, *optCdLabelRight = nullptr, *optCdLabelUp = nullptr,
                 *optCdLabelDown = nullptr;
    QLineEdit *txtCdLabelLeftRight = nullptr, *txtCdLabelUpDown = nullptr;
    void SaveCDLabelBrand();
    void SaveCDLabelAdjust();
    // The boxes' leave checks: false keeps the focus in the box.
    bool txtCdLabelLeftRight_Validate();
    bool txtCdLabelUpDown_Validate();
    void OptAce_Click();
    void optAvery_Click();
    void optCdStomper_Click();
    void optMemorex_Click();
    void optNeato_Click();
    void cbSongTitles_Click();
    void picCdLabelSample_Click();
    // On each visit of the page: the stored offsets and brand into the page.
    void ReadCdLabelSettings();

public slots:
    void TabStrip_Click();
    void cmdHelp_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;
    // Sees the window's keys before the focused box does (text boxes keep some Ctrl keys).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmDetails>;
    explicit frmDetails(const MainWindowRoles& roles, QWidget* parent = nullptr);

    // Each page's controls, laid out in its frame, with their handlers connected.
    void BuildArtistPage();
    void BuildAlbumPage();
    void BuildMiscPage();
    void BuildLaterPages();
    // Load steps the album pages own: the pick lists, and the defaults of a new album.
    [[nodiscard]] std::optional<Error> FillPickLists();
    void SetNewAlbumDefaults();

    // A locked display line in the style of the album's artist line (the header pairs).
    static QLineEdit* MakeHeaderLine(QWidget* parent, const QString& name);

    void Form_Load();
    [[nodiscard]] std::optional<Error> LoadSteps();
    // mArtistKey and mAlbumKey from the chooser's artist or the tree's selected node.
    void TakeKeys();
    void Form_Activate();
    // The closing sequence: true when the window may close.
    bool Form_Unload();
    // Saves the changed pages in order; false at the first refusal or failure.
    bool SaveChanges();
    void RemoveTabsBut(std::initializer_list<DetailsPage> kept);
    QFrame* FrameOf(DetailsPage page) const;
    // Loads what the selected tab's page needs and shows it.
    [[nodiscard]] std::optional<Error> ShowSelectedPage();
    void ShowFrame(DetailsPage page);
    void FillHeaderPair(QLineEdit* artist, QLineEdit* title);
    // The text of the catalog tree's selected node; empty when none is selected.
    QString SelectedNodeText() const;

    MainWindowRoles mRoles; // the main window's tree, thumbnail and drive
    LeaveChecks* mLeaveChecks = nullptr; // the boxes checked when the focus leaves them
    int mQueuedTabMoves = 0;
    bool mLoaded = false;
    DetailsPage mShownPage = DetailsPage::Artist; // the help and the cover adjusting follow it
    bool mDiscLinked = false; // the link button unlinks
    bool mSpineEditOffered = false; // the back preview is drawn: its button edits the spine

    // After an insert, later saves of this window update the row just made.
    bool mArtistInserted = false;
    bool mAlbumInserted = false;
    friend class AlbumPageTest; // runs the album pages' load steps

    // Tracks page.
    void BuildTracksPage();
    void BuildTrackControls();
    void BuildTrackCommands();
    void LayOutTracksPage();
    void ConnectTracksPage();
    void DataTracks_Reposition();
    void DBGridTracks_RowColChange(const QModelIndex& current);
    // Re-reads the rows and makes the track numbered `trackId` (else the row at `fallbackRow`) current.
    [[nodiscard]] std::optional<Error> SelectTracks(std::optional<qint32> trackId, int fallbackRow = 0);
    // Re-reads every row of the album; the current row is left to the caller.
    [[nodiscard]] std::optional<Error> SelectAllTracks();
    int RowOfTrack(qint32 trackId) const; // -1 when no row has that number
    void ShowTrackRow(int row);
    void FillTrackBox(QWidget* box, const QString& text);
    // The pending edits of a bound box go to the row; a refused check marks it unchanged.
    void MarkTrackEdited(QWidget* box);
    void RefreshDataTracks();
    // After the rearranging window renumbered the tracks: the rows and the album's track nodes again.
    void TracksRearranged();
    // Steps of DataTracks_Validate: a normalised duration and the grid's edits
    // go to the boxes; the edited boxes and the stamp go to the row, which is
    // written; the track's node takes its new number and title. After a failed
    // write the rows are read back as stored and the boxes keep their edits.
    void TakeGridEdits(int row);
    [[nodiscard]] std::optional<Error> WriteTrackRow(int row, qint32 newId, const QDateTime& now);
    void RelabelTrackNode(qint32 storedId, qint32 newId, const QString& newTitle);
    void ReadBackKeepingEdits(qint32 trackId, int row);
    void HideTrackArtists();
    int TrackColumn(const char* field) const;
    QDataWidgetMapper* mTrackMapper = nullptr;
    TrackArtistList* mTrackArtists = nullptr;
    QSqlRecord mTrackStored; // the current row as stored when it became current
    QSet<QWidget*> mTrackEdits; // boxes the user changed since then
    bool mFillingTrack = false, mMovingTrackRow = false, mTracksBound = false, mTracksPositioned = false;
    // The page found no rows when it last repositioned: the track's boxes
    // are hidden and the commands on a track are off.
    bool mNoTrackRows = false;

    // Cover and label pages.
    void BuildCoverPages();
    void BuildFrontCoverPage();
    void BuildBackCoverPage();
    void BuildCdLabelPage();
    // Loads the panel's stored picture and clears the page's unsaved flag.
    // Without a file a cover panel shows its text preview; the label panel
    // leaves its preview to its page.
    void GetCover(CoverPanel panel);
    // Shows the panel's stored picture as unchanged; a file that cannot be
    // read is reported.
    enum class StoredPicture { Shown, Missing, Unreadable };
    StoredPicture ShowStoredPicture(CoverPanel panel);
    void GetPicture(CoverPanel panel);
    void PastePicture(CoverPanel panel);
    void TakePicture(CoverPanel panel, const QImage& picture);
    void ClearCover(CoverPanel panel);
    // Sets or clears the page's unsaved flag; its Save button is offered while the flag is set.
    void SetCoverChanged(CoverPanel panel, bool changed);
    void ShowCoverPicture(CoverPanel panel);
    void ShowCoverText(CoverPanel panel);
    // Whether a picture panel shows its picture (empty or not), or its text
    // preview in the picture's place; printing follows what is shown.
    void ShowPanel(CoverPanel panel, bool picture);
    bool ShowsPicture(CoverPanel panel) const;
    std::array<bool, 4> mShowsPicture {}; // by CoverPanel: the previews show first
    void ResetBackTextButton();
    void CoverMouseUp(CoverPanel panel, bool overImage, Qt::MouseButton button);
    // One panel's marked picture to its file, or its file deleted; false on a reported failure.
    bool SaveCover(CoverPanel panel);
    // An emptied panel's files may be named by another album's key too: then the user decides.
    enum class PictureDeletion { Delete, Keep, Failed };
    PictureDeletion AskBeforeDeletingShared(CoverPanel panel);
    void SaveThumbnail(const QImage& front);
    void BuildCoverAdjustButtons();
    void BuildFrontPrintChecks();
    // The CD Label page's brand, check boxes and offsets, laid out beside its picture.
    QLayout* BuildCdLabelSettings();
    void DrawCdLabelSample(const QString& brand);
    // The label's texts on the preview: artist, title, songs and total.
    [[nodiscard]] std::optional<Error> DrawCdLabelText(Canvas& label);

    // Disc link and Music Browser page.
    void BuildMusicBrowserPage();
    void LinkDisc();
    void UnlinkDisc();
    void ShowLinkButton(bool linked);
    void ShowAlbumToc();
    void RemoveAnyLink();
};

} // namespace alv
