#pragma once

#include "lookup/AlbumEntry.h"
#include "lookup/CdTextAlbum.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>
#include <QVariant>

class QComboBox;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSqlTableModel;
class QTableView;

namespace alv {

class ICatalogTree;
class LeaveChecks;

// Reviews and completes an album read from a disc's CD-Text before it enters
// the collection: the album fields, the staged tracks in tblTracksTemp shown
// by a grid and the track boxes, Save (artist, album and tracks in one
// transaction, then the tree rebuilt) and Close (nothing added).
class frmAlbumAdd : public QDialog, public SingleInstance<frmAlbumAdd> {
    Q_OBJECT

public:
    // Loads a new window from `album`, shows it modally over `owner` and drops
    // it when it has closed; a save rebuilds `tree`. The caller hides its own
    // window first.
    static void OpenFromCdText(QWidget* owner, ICatalogTree& tree, const CdTextAlbum& album);

    // Fills the lists and boxes and stages the tracks.
    void Form_Load(const CdTextAlbum& album);

    QLineEdit* txtAlbumArtist = nullptr;
    QPushButton* cmdListAlbumArtists = nullptr;
    QLabel* lblSortby = nullptr;
    QLineEdit* txtSortBy = nullptr;
    QLineEdit* txtAlbumTitle = nullptr;
    QComboBox* cmbLocation = nullptr;
    QLineEdit* txtJukeboxSlot = nullptr;
    QComboBox* cmbLabel = nullptr;
    QComboBox* cmbAlbumRating = nullptr;
    QLabel* lblAlbumRatingText = nullptr;
    QLineEdit* txtYear = nullptr;
    QComboBox* cmbMediaType = nullptr;
    QLineEdit* txtNumberInSet = nullptr;
    QLineEdit* txtTotalInSet = nullptr;
    QComboBox* cmbGenre = nullptr;
    QComboBox* cmbSubGenre = nullptr;

    QTableView* DBGridTracks = nullptr;
    QSqlTableModel* DataTracks = nullptr;
    QDataWidgetMapper* mMapper = nullptr;
    QLineEdit* txtTrack = nullptr;
    QLineEdit* txtTrackTitle = nullptr;
    QLineEdit* txtDuration = nullptr;
    QLineEdit* txtTrackArtist = nullptr;
    QPushButton* cmdListTrackArtists = nullptr;
    QLineEdit* txtTrackComposer = nullptr;
    QComboBox* cmbTrackRating = nullptr;
    QLabel* lblRatingText = nullptr;
    QLineEdit* txtBPM = nullptr;
    QPlainTextEdit* txtTrackNotes = nullptr;
    QPlainTextEdit* txtLyrics = nullptr;
    QLineEdit* txtMusicFileName = nullptr;
    QPushButton* cmdPlayTrack = nullptr;
    QPushButton* cmdMusicFileBrowse = nullptr;

    QListWidget* lbTrackArtists = nullptr;

    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdAddNew = nullptr;
    QPushButton* cmdTrackDelete = nullptr;
    QPushButton* cmdTrackArrange = nullptr;

public slots:
    void cmdSave_Click();
    void cmdClose_Click();
    void cmdHelp_Click();
    void cmbGenre_Click();
    void cmbSubGenre_DropDown();
    void cmbAlbumRating_Change();
    void cmdListAlbumArtists_Click();
    void cmdListTrackArtists_Click();
    void lbTrackArtists_DblClick();
    void cmdAddNew_Click();
    void cmdTrackDelete_Click();
    void cmdTrackArrange_Click();
    void HideArtistList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmAlbumAdd>;
    explicit frmAlbumAdd(ICatalogTree& tree, QWidget* parent = nullptr);
    void BuildAlbumFields();
    void BuildTrackFields();
    void Connect();
    std::optional<Error> FillLists();
    void BindTracks();
    void DataTracks_Reposition();
    void DBGridTracks_RowColChange(const QModelIndex& current);
    bool SetNumberCheck(QLineEdit* box, const Message& refusal);
    bool txtTrack_Validate();
    bool txtDuration_Validate();
    bool txtBPM_Validate();
    void txtBPM_Change();
    void DBGridTracks_AfterColEdit(const QModelIndex& topLeft);
    int Column(const char* name) const;
    void PickArtist(bool moveFocus);
    AlbumEntry Entry() const;

    QString mListedGenre;
    QString mCatalogNumber;
    QString mToc; // of the disc the CD-Text came from, saved with the album
    QVariant mCurrentTrackId; // the current row's number before any edit of txtTrack
    LeaveChecks* mLeaveChecks = nullptr;
    bool mArtistListShown = false; // the artist list is open over the window
    bool mArtistListForAlbum = false; // the artist list fills the album's artist, not the track's

    ICatalogTree& mTree;
};

} // namespace alv
