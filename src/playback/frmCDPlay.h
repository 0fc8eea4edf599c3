#pragma once

#include "base/Error.h"
#include "platform/cdaudio/ICdDevice.h"
#include "platform/cddb/CddbTypes.h"
#include "platform/ui/SingleInstance.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTableView;
class QTimer;

namespace alv {

class ICatalogTree;
class IDiscDrive;
class PlayTracksSource;

// What the CD player keeps for the whole run of the program: closing the
// player does not clear it, and the next player goes on from it.
struct PlayerRun {
    // TOC text of the disc in the drive and its length "m:ss"; empty = not read yet.
    QString discTOC;
    QString discLength;
    // The disc the lookup found or built; the add saves it.
    std::optional<ICddbDisc> disc;
    // A disc was added: closing the player rebuilds the main window's tree.
    bool discAdded = false;
    bool scanning = false;
    // The track the user picked in the list (played even when marked Skip); 0 = none.
    qint16 chosenTrack = 0;
    bool sliderDragging = false;
    // Clock reading (seconds) of the last Previous press; 0 = none yet.
    float lastPrevTime = 0;
};

// The CD player: plays the disc in its own CD audio device, recognises it by
// its table of contents and shows the album's track list with the Skip marks.
// Modeless and without an owner, so it stays open after the main window has
// closed. Closing it unloads it (WA_DeleteOnClose); what it keeps for the
// run (PlayerRun) stays, as the window's users expect.
class frmCDPlay : public QDialog, public SingleInstance<frmCDPlay> {
    Q_OBJECT

public:
    // Makes the player's CD device; the default opens a CdioDevice. Tests
    // install a fake drive here. The window owns what the factory returns.
    using DeviceFactory = std::function<ICdDevice*()>;
    static void SetDeviceFactory(DeviceFactory factory);

    // Loads the window (Form_Load) when it is not loaded, and shows it. A disc
    // it adds goes through `drive` and grows `tree` while the main window is
    // loaded; a loaded window keeps the ones it was made with. The player has
    // no owner and can outlive the window playing those roles: once that
    // window has gone, it asks them nothing.
    static frmCDPlay& Open(ICatalogTree& tree, IDiscDrive& drive);
    // Closes the player when it is loaded: its unload runs (stop, close the
    // device, the tree rebuilt when a disc was added).
    static void UnloadInstance();

    ~frmCDPlay() override;

    // --- Controls; each carries its member's name as its object name.
    QPlainTextEdit* txtStatus = nullptr;
    QLineEdit* txtAlbumArtist = nullptr;
    QLineEdit* txtAlbum = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* imgAlbumCover = nullptr;
    QLabel* lblTotal_Playing_Time = nullptr;
    QTableView* DBGridTracks = nullptr;
    PlayTracksSource* DataTracks = nullptr;
    QLabel* lblClickTrack = nullptr;
    QSlider* Slider1 = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QFrame* Line3 = nullptr;
    QPushButton* cmdPlay = nullptr;
    QPushButton* cmdPause = nullptr;
    QPushButton* cmdPauseInactive = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdPrev = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdForward = nullptr;
    QPushButton* cmdEject = nullptr;
    QPushButton* cmdScan = nullptr;
    QComboBox* cmbScanTime = nullptr;
    QLabel* lblScanFor = nullptr;
    QLabel* lblScanSeconds = nullptr;
    QCheckBox* cbRepeatTrack = nullptr;
    QCheckBox* cbRepeatAlbum = nullptr;
    QFrame* frameCDImage = nullptr;
    QLabel* CDImage1 = nullptr;
    QLabel* CDImage2 = nullptr;
    QPushButton* cmdLookupCD = nullptr;
    QPushButton* cmdAddCD = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;
    ICdDevice* MMControl1 = nullptr; // the player's own CD audio device

    // What the player keeps for the whole run, across its windows.
    static inline PlayerRun sRun;

    // --- Disc and track list.
    // Reads the disc's TOC and fills the window for it: a known album, or
    // placeholder tracks with the lookup offered.
    void GetAlbum();

    // --- The track list grid. The highlight style: 2 = the current cell only,
    // 3 = the whole current row. The highlighted cells are the grid's selection.
    int MarqueeStyle() const { return mMarqueeStyle; }
    void SetMarqueeStyle(int style);
    // The grid's current column (0 AlbumID ... 4 Skip).
    int GridCol() const;
    void SetGridCol(int column);
    // TrackID of the current row; 0 when the list has no current row.
    int CurrentTrackId() const;
    // The text column 4 (Skip) shows on the current row: "Yes", "No" or "".
    QString CurrentSkipText() const;
    // Moves the current row to the first row of that TrackID; false when none.
    bool MoveToTrack(int trackId);
    // Whether DataTracks has a record source bound.
    bool TrackListBound() const;

    // --- Transport and status.
    void StatusUpdate();
    void DisplayTimes();
    // Shows an error as the time display does: its description, no title.
    void ShowError(const Error& error);

public slots:
    // Disc and track list.
    void DBGridTracks_Click();
    // `lastRow` is -1 when the grid had no current row before.
    void DBGridTracks_RowColChange(int lastRow, int lastCol);
    void DBGridTracks_ButtonClick(int colIndex);
    void cmdHelp_Click();
    void cmdClose_Click();

    // Transport.
    void cmdPlay_Click();
    void cmdPause_Click();
    void cmdStop_Click();
    void cmdNext_Click();
    void cmdPrev_Click();
    void cmdForward_Click();
    void cmdBack_Click();
    void cmdEject_Click();
    void cmdScan_Click();
    // The slider; x is the pointer's distance from the slider's left edge in twips.
    void Slider1_MouseDown(double xTwips);
    void Slider1_Scroll();
    void Slider1_MouseUp();

    // Lookup and add.
    void cmdLookupCD_Click();
    void cmdAddCD_Click();

public:
    // The load steps: opens the device; also run again when the time display
    // finds the device not open.
    void Form_Load();
    // The wait for a busy drive, each time the window becomes active: a timer
    // tries "Open" again (RetryOpen) until the drive opens or the window closes.
    void Form_Activate();
    void RetryOpen();
    bool WaitingForDrive() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<frmCDPlay>;
    frmCDPlay(ICatalogTree& tree, IDiscDrive& drive, QWidget* parent = nullptr);
    void BuildControls();
    void Form_Unload();
    void SetDeviceProperties();
    // Binds DataTracks (`bind`), reads its rows and shows the list when it has any.
    void BindTrackList(const std::function<void()>& bind);
    // Whether the window lists a disc's tracks; the grid, the slider and
    // their captions show while it does.
    void SetTracksListed(bool listed);
    void ShowCover(const QString& pictureKey);
    // Puts the slider where the pointer is, `xTwips` from its left edge.
    void PlaceSlider(double xTwips);
    // Selects the marquee: the current row or cell, as the highlight style says.
    void ShowMarquee();

    int mMarqueeStyle = 3;
    bool mUnloaded = false; // Form_Unload ran: nothing of the window is touched any more
    bool mBinding = false; // the grid's current row moves by code, not by the user
    bool mTracksListed = false; // see SetTracksListed
    QPoint mLastClick; // where the grid was last pressed, to find its cell button
    QTimer* mOpenRetry = nullptr; // the busy-drive wait

    // The transport as the window knows it: what the status notification last
    // found, and what the window's own commands did since. Its controls follow
    // it (ShowTransport).
    enum class TransportState : quint8 {
        NoDisc, // nothing but Eject
        Stopped, // Play and the scan, and Stop while the disc is held (Transport::Held)
        Playing, // Pause, Stop, Previous, Next, Back, Forward and the scan
        // Pause was pressed, and neither Play nor Stop has ended it: as Stopped,
        // with a greyed Pause in the button's place and the slider where it was.
        Paused,
        Scanning, // as Playing, with the scan's seconds taken away while it runs
    };
    struct Transport {
        TransportState state = TransportState::NoDisc;
        // The disc has played since the window last stopped it (Stop, Eject, a
        // Skip mark's button, a track positioned for its Skip mark). Stopped by
        // the drive or paused after a play, the disc rests where the play left
        // it: Stop still goes back to the start.
        bool played = false;

        // The disc plays, as far as the window knows.
        bool Playing() const { return state == TransportState::Playing || state == TransportState::Scanning; }
        // The disc rests where a play left it: paused, or stopped by the drive
        // rather than by the window, so that Play goes on from there.
        bool Held() const
        {
            return played && (state == TransportState::Paused || state == TransportState::Stopped);
        }
        // Stop is offered, and the track list follows the drive's track.
        bool Stoppable() const { return Playing() || Held(); }
    };
    // Enables the transport's controls and swaps Pause for its greyed stand-in
    // as mTransport says. `focus` takes the focus once what comes is enabled
    // and before anything goes grey.
    void ShowTransport(QWidget* focus = nullptr);
    // The window stopped the disc other than by Stop (Eject, a Skip mark's
    // button, a track positioned for its Skip mark): a playing disc is
    // Stopped, a pause stays, and neither is held where a play left it.
    void StopTransport();
    Transport mTransport;

    // The turned disc picture shows (CDImage2): the two take turns while the disc plays.
    bool mDiscTurned = false;

    // What the status box tells, as far as the window's rules go by it.
    struct StatusNews {
        std::optional<int> remaining; // the time lines' remaining seconds
        bool noDisc = false; // the usual words for a missing disc
        std::optional<QString> imageProblem; // why the disc image cannot be read
    };
    // Puts `text` in the status box; the caller then says what news it tells.
    void SetStatus(const QString& text);
    StatusNews mStatusNews;

    // Transport's own steps and state.
    void SkipMarkedTrack();
    void ScanNextTrack();
    void ScanCheck();
    void EndScan(const QString& status);
    QTimer* mScanTimer = nullptr; // drives a running scan
    int mScanTrack = 0; // the track the scan plays
    qint64 mScanStarted = 0; // Clock().ElapsedMs() when it began
    int mScanTracks = 0; // Tracks, read once before the first track

    // Whether the main window's roles can still be asked (IsLoaded first).
    bool RolesThere() const { return !mRolesWatched || mRolesWindow; }

    ICatalogTree& mTree;
    IDiscDrive& mDrive;
    QPointer<QObject> mRolesWindow; // the window playing them, when they are a window's
    bool mRolesWatched = false;
};

} // namespace alv
