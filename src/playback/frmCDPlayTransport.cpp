// The player's transport: the status notification, the time display, the
// buttons, the scan and the position slider.

#include "playback/frmCDPlay.h"

#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "playback/PlayTracks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <initializer_list>

namespace alv {

namespace {

constexpr float kPrevWindowSeconds = 3.0F; // a second Previous press within this goes back a track
constexpr qint64 kRepeatWaitMs = 3000; // the pause before a repeated track starts again
constexpr qint32 kJumpMs = 8000; // Back and Forward
constexpr qint32 kShortJumpMs = 3000; // Back when the 8-second jump did not take place
constexpr double kSliderLeftTwips = 120; // the slider's track runs from here ...
constexpr float kSliderSpanTwips = 3325; // ... to 3445 twips
constexpr int kScanCheckMs = 100;

// A control changes only when its state must, so an unchanged window does not flicker.
void Enable(std::initializer_list<QWidget*> controls, bool on)
{
    for (QWidget* control : controls)
        if (control->isEnabled() != on)
            control->setEnabled(on);
}

void Show(std::initializer_list<QWidget*> controls, bool on)
{
    for (QWidget* control : controls)
        if (control->isHidden() == on)
            control->setVisible(on);
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Sends a command to the player's device. An error shows as the time display
// shows it, and the caller goes no further.
bool Send(frmCDPlay& player, const QString& command)
{
    if (const std::optional<Error> error = player.MMControl1->Command(command)) {
        player.ShowError(*error);
        return false;
    }
    return true;
}

float ClockSeconds()
{
    return static_cast<float>(Clock().ElapsedMs()) / 1000.0F;
}

} // namespace

void frmCDPlay::StatusUpdate()
{
    if (mUnloaded || !MMControl1)
        return;
    ICdDevice& mci = *MMControl1;
    if (mci.Tracks() != 0) {
        if (sRun.discTOC.isEmpty()) {
            SetStatus(QStringLiteral("Please wait..."));
            txtStatus->repaint();
            GetAlbum();
            if (mUnloaded)
                return;
        }
        const CdMode mode = mci.Mode();
        if (mode == CdMode::Stopped) {
            const bool paused = mTransport.state == TransportState::Paused;
            if (!paused)
                Slider1->setValue(0);
            Show({ frameCDImage }, true);
            // Found at rest, at first or after playing; a pause lasts until Play or Stop ends it.
            if (!paused)
                mTransport.state = TransportState::Stopped;
            Show({ cbRepeatTrack, cbRepeatAlbum }, true);
            ShowTransport();
            DisplayTimes();
            if (mci.Track() == mci.Tracks() && mStatusNews.remaining == 0) {
                cmdStop_Click();
                if (cbRepeatAlbum->isChecked())
                    cmdPlay_Click();
            }
        } else if (mode == CdMode::Playing) {
            if (!sRun.scanning && CurrentSkipText() == QLatin1String("Yes")
                && CurrentTrackId() != sRun.chosenTrack) {
                SkipMarkedTrack();
                sRun.chosenTrack = 0;
                if (mci.Mode() != CdMode::Playing) {
                    Hourglass::SetNormal();
                    return;
                }
            }
            if (MarqueeStyle() != 3) {
                SetMarqueeStyle(3);
                Show({ lblClickTrack }, true);
            }
            Show({ frameCDImage }, true);
            mDiscTurned = !mDiscTurned;
            CDImage1->setVisible(!mDiscTurned);
            CDImage2->setVisible(mDiscTurned);
            Show({ cbRepeatTrack, cbRepeatAlbum }, true);
            // A running scan stays one: the disc plays each of its tracks.
            if (mTransport.state != TransportState::Scanning)
                mTransport.state = TransportState::Playing;
            mTransport.played = true;
            ShowTransport();
            DisplayTimes();
            if (!sRun.sliderDragging) {
                mci.SetTimeFormat(CdTimeFormat::Milliseconds);
                const qint32 into = mci.Position() - mci.TrackPosition();
                mci.SetTimeFormat(CdTimeFormat::Tmsf);
                Slider1->setValue(into);
            }
            if (cbRepeatTrack->isChecked() && mStatusNews.remaining == 4) {
                const qint64 noted = Clock().ElapsedMs();
                DisplayTimes();
                txtStatus->repaint();
                // The window does not answer during this wait, as a held drive would not.
                Clock().Sleep(qMax<qint64>(0, kRepeatWaitMs - (Clock().ElapsedMs() - noted)));
                cmdPrev_Click();
            }
        }
    } else {
        Show({ cmdLookupCD, cmdAddCD }, false);
        sRun.discTOC.clear();
        Slider1->setValue(0);
        cbRepeatTrack->setChecked(false);
        lblTotal_Playing_Time->clear();
        sRun.discLength.clear();
        // A disc image that cannot be read says why, in place of the usual words.
        const std::optional<Error> image = mci.ImageProblem();
        // Told once per removal.
        if (!mStatusNews.noDisc && !(image && mStatusNews.imageProblem == image->description)) {
            SetStatus(QStringLiteral("Disc not inserted or not available for use."));
            mStatusNews.noDisc = true;
            Show({ imgAlbumCover }, false);
            mci.SetTo(1);
            (void)mci.Command(QStringLiteral("Seek")); // without a disc there is nothing to seek
            mci.SetTrack(1);
        }
        if (image && mStatusNews.imageProblem != image->description) {
            SetStatus(image->description);
            mStatusNews.imageProblem = image->description;
        }
        Show({ frameCDImage }, false);
        mTransport = Transport {};
        ShowTransport();
        if (mTracksListed)
            SetTracksListed(false);
        Show({ txtAlbum, txtAlbumArtist, cbRepeatTrack, cbRepeatAlbum }, false);
    }
    Hourglass::SetNormal();
}

void frmCDPlay::DisplayTimes()
{
    if (mUnloaded || !MMControl1)
        return;
    ICdDevice& mci = *MMControl1;
    if (mci.Mode() == CdMode::NotOpen)
        Form_Load();
    mci.SetTimeFormat(CdTimeFormat::Tmsf);
    const qint32 position = mci.Position();
    const int track = position & 0xFF;
    const int elapsedMinutes = (position >> 8) & 0xFF;
    const int elapsedSeconds = (position >> 16) & 0xFF;
    mci.SetTrack(track);
    const qint32 trackLength = mci.TrackLength();
    if (trackLength == 0)
        return;
    const int remaining = (PackedMinutes(trackLength) * 60 + PackedSeconds(trackLength))
        - (elapsedMinutes * 60 + elapsedSeconds);
    if (mTracksListed && mTransport.Stoppable() && track != CurrentTrackId())
        MoveToTrack(track);
    const CdMode mode = mci.Mode();
    if (mode != CdMode::Stopped && mode != CdMode::Playing)
        return;
    SetStatus(QStringLiteral("Track %1\r\nElapsed time is %2:%3\r\nRemaining time is %4:%5")
                  .arg(track)
                  .arg(elapsedMinutes)
                  .arg(TwoDigits(elapsedSeconds))
                  .arg(remaining / 60)
                  .arg(TwoDigits(remaining % 60)));
    mStatusNews.remaining = remaining;
    // The slider counts milliseconds, as the device gives them in that format.
    mci.SetTimeFormat(CdTimeFormat::Milliseconds);
    const qint32 lengthMs = mci.TrackLength();
    mci.SetTimeFormat(CdTimeFormat::Tmsf);
    if (lengthMs != Slider1->maximum()) {
        Slider1->setMaximum(lengthMs);
        Slider1->setTickInterval(lengthMs / 10);
        Slider1->setPageStep(1000);
    }
}

void frmCDPlay::cmdPlay_Click()
{
    SetMarqueeStyle(3);
    SetGridCol(2);
    if (!Send(*this, QStringLiteral("Stop")) || !Send(*this, QStringLiteral("Play")))
        return;
    DisplayTimes();
}

void frmCDPlay::cmdPause_Click()
{
    if (!Send(*this, QStringLiteral("Pause")))
        return;
    mTransport = { TransportState::Paused, true };
    // Play is offered before it takes the focus from the Pause going grey.
    ShowTransport(cmdPlay);
}

void frmCDPlay::ShowTransport(QWidget* focus)
{
    const Transport& t = mTransport;
    const bool disc = t.state != TransportState::NoDisc;
    const bool paused = t.state == TransportState::Paused;
    const bool atRest = paused || t.state == TransportState::Stopped;
    const bool playing = t.Playing();
    const bool scanTimeFree = disc && t.state != TransportState::Scanning;
    const std::pair<QWidget*, bool> states[]
        = { { cmdPlay, atRest }, { cmdPause, playing }, { cmdStop, t.Stoppable() }, { cmdPrev, playing },
              { cmdNext, playing }, { cmdBack, playing }, { cmdForward, playing }, { cmdScan, disc },
              { lblScanFor, disc }, { lblScanSeconds, disc }, { cmbScanTime, scanTimeFree } };
    // What comes is enabled and shown first, so that a focused control going
    // grey hands the focus on to one that stays.
    for (const auto& [control, on] : states)
        if (on)
            Enable({ control }, true);
    if (focus)
        focus->setFocus();
    Show({ cmdPause }, !paused);
    Show({ cmdPauseInactive }, paused);
    for (const auto& [control, on] : states)
        if (!on)
            Enable({ control }, false);
}

void frmCDPlay::StopTransport()
{
    mTransport.played = false;
    if (mTransport.Playing())
        mTransport.state = TransportState::Stopped;
    ShowTransport();
}

void frmCDPlay::cmdStop_Click()
{
    sRun.scanning = false;
    if (!Send(*this, QStringLiteral("Prev")) || !Send(*this, QStringLiteral("Stop")))
        return;
    MMControl1->SetTo(1);
    if (!Send(*this, QStringLiteral("Seek")))
        return;
    MMControl1->SetTrack(1);
    if (TrackListBound())
        MoveToTrack(1);
    // Stop ends a pause too.
    if (mTransport.state != TransportState::NoDisc)
        mTransport = { TransportState::Stopped, false };
    ShowTransport(cmdPlay);
}

void frmCDPlay::cmdNext_Click()
{
    sRun.scanning = false;
    if (!Send(*this, QStringLiteral("Stop")))
        return;
    const int track = MMControl1->Track();
    MMControl1->SetTo(track < MMControl1->Tracks() ? track + 1 : 1);
    if (Send(*this, QStringLiteral("Seek")))
        (void)Send(*this, QStringLiteral("Play"));
}

// The skip rule's step on from a marked track. Unlike a Next press it does not
// go round from the last track to the first unless the album repeats, and it
// stops when every track is marked, so marks never keep the disc turning.
void frmCDPlay::SkipMarkedTrack()
{
    bool allSkipped = DataTracks->rowCount() > 0;
    for (int row = 0; allSkipped && row < DataTracks->rowCount(); ++row)
        allSkipped = DataTracks->IsSkipped(row);
    const bool lastTrack = MMControl1->Track() >= MMControl1->Tracks();
    if (allSkipped || (lastTrack && !cbRepeatAlbum->isChecked()))
        cmdStop_Click();
    else
        cmdNext_Click();
}

void frmCDPlay::cmdPrev_Click()
{
    sRun.scanning = false;
    if (!Send(*this, QStringLiteral("Stop")))
        return;
    const float now = ClockSeconds();
    const float since = now - sRun.lastPrevTime;
    const bool secondPress = sRun.lastPrevTime > 0 && since > 0 && since < kPrevWindowSeconds;
    const int track = MMControl1->Track();
    if (track > 1)
        MMControl1->SetTo(secondPress ? track - 1 : track);
    else
        MMControl1->SetTo(secondPress ? MMControl1->Tracks() : 1);
    if (Send(*this, QStringLiteral("Seek")))
        (void)Send(*this, QStringLiteral("Play"));
    sRun.lastPrevTime = now;
}

void frmCDPlay::cmdForward_Click()
{
    ICdDevice& mci = *MMControl1;
    mci.SetTimeFormat(CdTimeFormat::Milliseconds);
    mci.SetFrom(mci.Position() + kJumpMs);
    const bool played = Send(*this, QStringLiteral("Play"));
    mci.SetTimeFormat(CdTimeFormat::Tmsf);
    if (played)
        DisplayTimes();
}

void frmCDPlay::cmdBack_Click()
{
    ICdDevice& mci = *MMControl1;
    mci.SetTimeFormat(CdTimeFormat::Milliseconds);
    const qint32 old = mci.Position();
    mci.SetFrom(old - kJumpMs);
    bool played = Send(*this, QStringLiteral("Play"));
    // Near the start of the disc the device refuses the jump: go back a little instead.
    if (played && mci.Position() > old - (kJumpMs - 1000)) {
        mci.SetFrom(mci.Position() - kShortJumpMs);
        played = Send(*this, QStringLiteral("Play"));
    }
    mci.SetTimeFormat(CdTimeFormat::Tmsf);
    if (played)
        DisplayTimes();
}

void frmCDPlay::cmdEject_Click()
{
    if (Send(*this, QStringLiteral("Stop")) && Send(*this, QStringLiteral("Eject")))
        StopTransport();
}

void frmCDPlay::cmdScan_Click()
{
    if (sRun.scanning || (mScanTimer && mScanTimer->isActive())) {
        // The running scan ends at its next check; the disc plays on.
        sRun.scanning = false;
        if (mTransport.state == TransportState::Scanning)
            mTransport.state = TransportState::Playing;
        ShowTransport();
        return;
    }
    SetMarqueeStyle(3);
    SetGridCol(2);
    sRun.scanning = true;
    sRun.chosenTrack = 0;
    mTransport.state = TransportState::Scanning;
    ShowTransport();
    if (!Send(*this, QStringLiteral("Stop"))) {
        EndScan(QString());
        return;
    }
    mScanTracks = MMControl1->Tracks();
    mScanTrack = 0;
    if (!mScanTimer) {
        mScanTimer = new QTimer(this);
        mScanTimer->setObjectName(QStringLiteral("scanTimer"));
        mScanTimer->setInterval(kScanCheckMs);
        connect(mScanTimer, &QTimer::timeout, this, &frmCDPlay::ScanCheck);
    }
    ScanNextTrack();
}

// Plays the next track of the scan, or ends it after the last.
void frmCDPlay::ScanNextTrack()
{
    ++mScanTrack;
    if (mScanTrack > mScanTracks) {
        EndScan(QStringLiteral("Finished scanning tracks."));
        return;
    }
    MMControl1->SetTo(mScanTrack);
    if (!Send(*this, QStringLiteral("Seek"))) {
        EndScan(QString());
        return;
    }
    SetStatus(QStringLiteral("Track %1").arg(MMControl1->Position()));
    if (!Send(*this, QStringLiteral("Play"))) {
        EndScan(QString());
        return;
    }
    mScanStarted = Clock().ElapsedMs();
    mScanTimer->start();
}

// One check of a running scan, on its timer: on to the next track once the
// chosen seconds have passed; the end when the disc stopped or the scan was called off.
void frmCDPlay::ScanCheck()
{
    if (mUnloaded) {
        mScanTimer->stop();
        return;
    }
    const qint64 seconds = cmbScanTime->currentText().toLongLong();
    if (Clock().ElapsedMs() - mScanStarted >= seconds * 1000) {
        mScanTimer->stop();
        if (Send(*this, QStringLiteral("Stop")))
            ScanNextTrack();
        else
            EndScan(QString());
        return;
    }
    if (MMControl1->Mode() == CdMode::Stopped || !sRun.scanning)
        EndScan(QStringLiteral("Finished scanning tracks."));
}

void frmCDPlay::EndScan(const QString& status)
{
    if (mScanTimer)
        mScanTimer->stop();
    if (!status.isEmpty())
        SetStatus(status);
    sRun.scanning = false;
    // As far as the window knows, the disc plays on when it has played since
    // the last stop, and rests where it did otherwise; the next notification tells.
    if (mTransport.state == TransportState::Scanning)
        mTransport.state = mTransport.played ? TransportState::Playing : TransportState::Stopped;
    ShowTransport();
}

void frmCDPlay::Slider1_MouseDown(double xTwips)
{
    sRun.sliderDragging = true;
    PlaceSlider(xTwips);
}

void frmCDPlay::PlaceSlider(double xTwips)
{
    const int max = Slider1->maximum();
    const float rate = static_cast<float>(max) / kSliderSpanTwips;
    const float value = static_cast<float>(xTwips - kSliderLeftTwips) * rate;
    Slider1->setValue(value > 0 ? qMin(static_cast<int>(std::lround(value)), max) : 0);
}

void frmCDPlay::Slider1_Scroll()
{
    const int value = Slider1->value();
    const QString tip = QStringLiteral("%1:%2").arg(value / 60000).arg(TwoDigits((value / 1000) % 60));
    QToolTip::showText(QCursor::pos(), tip, Slider1);
}

void frmCDPlay::Slider1_MouseUp()
{
    ICdDevice& mci = *MMControl1;
    mci.SetTimeFormat(CdTimeFormat::Milliseconds);
    mci.SetFrom(mci.TrackPosition() + Slider1->value());
    (void)Send(*this, QStringLiteral("Play"));
    mci.SetTimeFormat(CdTimeFormat::Tmsf);
    sRun.sliderDragging = false;
}

} // namespace alv
