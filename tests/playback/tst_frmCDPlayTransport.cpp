/*
 * Drives the CD player window through its button handlers, its status tick and its scan timer,
 * with a fake device and a fake clock in place of a drive and real time. init() builds the fakes
 * first, opens the window on a three-track disc and lets one tick read it; cleanup() takes the
 * window down before the fakes. In between, a test moves the device or the clock, calls a handler
 * or StatusUpdate(), and compares the controls with what the device recorded: its place, the
 * commands it got and the places it played from. Part of the window's state is static in
 * frmCDPlay::sRun, so it must be reset before each test.
 */
#include "catalog/MainWindow.h"
#include "platform/cdaudio/CdAudio.h"
#include "playback/PlayTracks.h"
#include "playback/frmCDPlay.h"
#include "support/FakeCdDevice.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace alv;
using namespace alv::test;

namespace {

// Three tracks: 3:00, 3:20 and 3:59, the first at 150.
const QList<qint32> kDisc { 150, 13650, 28650, 46575 };
// CD audio is addressed in frames, 75 to the second, so a difference of two places divided by this
// gives seconds: (13650 - 150) / 75 = 180, the 3:00 of track 1. The fourth entry of kDisc is where
// track 3 ends and not the start of another track.
constexpr qint32 kFps = 75;

} // namespace

// mDevice points at the device that the window last asked the factory for. The tests read and
// change it directly but never delete it, and the pointer is good only between init() and
// cleanup().
class tst_frmCDPlayTransport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTestEnvironment(); }
    void init();
    void cleanup();
    void statesLeaveTheControlsAsTheUserExpects();
    // QTest runs a slot once for each row its _data partner adds, with init() and cleanup() around
    // every row, so no row sees the device or window left by another.
    void pauseEndsWithPlayOrStop_data();
    void pauseEndsWithPlayOrStop();
    void nextAndPrevious_data();
    void nextAndPrevious();
    void backAndForward_data();
    void backAndForward();
    void statusLinesOfTheTrackPlaying();
    void playingTrackIsTheSelectedRow();
    void trackListWhilePlayingOrPaused_data();
    void trackListWhilePlayingOrPaused();
    void sliderSpansTheTrackInMilliseconds();
    void endOfDisc_data();
    void endOfDisc();
    void repeatTrackWaitsThreeSecondsAndStartsAgain();
    void skipMarks_data();
    void skipMarks();
    void removingTheDiscResetsTheWindowOnce_data();
    void removingTheDiscResetsTheWindowOnce();
    void scanPlaysEachTrackForTheChosenSeconds();
    void scanEndsWhenCalledOff();
    void scanEndedWithoutADiscOffersNoSeconds_data();
    void scanEndedWithoutADiscOffersNoSeconds();
    void sliderPressPlacesWithinTheTrack_data();
    void sliderPressPlacesWithinTheTrack();
    void draggingTheSliderPlaysFromWhereItIsLetGo();
    void deviceErrorsShowTheirDescription();

private:
    // The window is reached anew through Instance() on each call, with the same two roles that
    // init() gave to Open(), so no test keeps a reference beyond the window's unloading.
    frmCDPlay& Player()
    {
        return frmCDPlay::Instance(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive);
    }
    // One check of a running scan, as its timer makes it.
    void ScanCheck()
    {
        // Raising the timeout by hand makes the check happen at once, so a test depends on the
        // fake clock and not on real waiting. The timer is found by its object name, and a stopped
        // one is left alone, so a finished scan gets no further check.
        for (QTimer* t : Player().findChildren<QTimer*>(QStringLiteral("scanTimer")))
            if (t->isActive())
                QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection);
    }
    // Puts the place `seconds` into `track` and plays from there, then one status tick.
    void PlayAt(int track, int seconds);
    // Whole seconds, with a part of a second dropped. At place 14550 the device is in track 2,
    // which starts at 13650, so the result is 900 / 75 = 12.
    int SecondsIntoTrack() { return (mDevice->place - kDisc.at(mDevice->PlaceTrack() - 1)) / kFps; }

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    FakeCdDevice* mDevice = nullptr;
};

// The seams, the clock and the collection must stand before Open(), because the window is built on
// them. The factory must also be set by then, or mDevice would not point at the device in use.
void tst_frmCDPlayTransport::init()
{
    mSeams = std::make_unique<FakeSeams>();
    // The clock starts far from the lastPrevTime of 0 set below, so that a test's first press of
    // Previous is not taken for the second of a quick pair.
    mSeams->clock.elapsed = 100000;
    mCollection = std::make_unique<TestCollection>();
    // These fields are static and outlive the window, so a scan, a drag or a chosen track left by
    // one test would otherwise carry over into the next.
    frmCDPlay::sRun.lastPrevTime = 0;
    frmCDPlay::sRun.chosenTrack = 0;
    frmCDPlay::sRun.scanning = false;
    frmCDPlay::sRun.sliderDragging = false;
    frmCDPlay::SetDeviceFactory([this] {
        mDevice = new FakeCdDevice;
        // The disc is put in before the device is handed over, so the window finds it at its first
        // reading.
        mDevice->disc = FakeCdDevice::AudioDisc(kDisc);
        return mDevice;
    });
    frmCDPlay::Open(MainWindow::Instance().Roles().tree, MainWindow::Instance().Roles().drive);
    Player().StatusUpdate(); // reads the disc: placeholder rows
    QCOMPARE(Player().DataTracks->rowCount(), 3);
}

// The window goes first, while the device, the collection and the seams it works with still exist.
// Its deferred deletion is carried out here by hand, as no event loop runs between tests to do it.
// The factory is emptied because its lambda holds this object.
void tst_frmCDPlayTransport::cleanup()
{
    frmCDPlay::UnloadInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmCDPlay::SetDeviceFactory({});
    mDevice = nullptr;
    mCollection.reset();
    mSeams.reset();
}

// The place is set on the device directly, without a Seek from the window, and the tick then lets
// the window find out. PlayAt(2, 40) plays from 13650 + 40 * 75 = 16650. A failed QVERIFY here
// leaves only this helper: the test is marked as failed, but its next lines still run.
void tst_frmCDPlayTransport::PlayAt(int track, int seconds)
{
    mDevice->place = kDisc.at(track - 1) + seconds * kFps;
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    Player().StatusUpdate();
}

// The four states are walked through in one run, each starting from what the one before it left,
// so the order of the blocks matters.
void tst_frmCDPlayTransport::statesLeaveTheControlsAsTheUserExpects()
{
    frmCDPlay& w = Player();
    const QList<QWidget*> moves { w.cmdPrev, w.cmdNext, w.cmdBack, w.cmdForward };
    // The two helpers are not opposites: a list with some controls on and some off fails both, so
    // a single control in the wrong state is enough to fail a check.
    const auto enabled = [](const QList<QWidget*>& controls) {
        for (QWidget* c : controls)
            if (!c->isEnabled())
                return false;
        return true;
    };
    const auto disabled = [](const QList<QWidget*>& controls) {
        for (QWidget* c : controls)
            if (c->isEnabled())
                return false;
        return true;
    };

    // Stopped
    QVERIFY(enabled({ w.cmdPlay, w.cmdScan, w.cmbScanTime, w.lblScanFor, w.lblScanSeconds }));
    QVERIFY(disabled(moves + QList<QWidget*> { w.cmdPause }));
    QVERIFY(!w.cbRepeatTrack->isHidden() && !w.frameCDImage->isHidden());

    // Playing: the two disc pictures take turns
    w.cmdPlay_Click();
    w.StatusUpdate();
    QVERIFY(enabled(moves + QList<QWidget*> { w.cmdPause, w.cmdStop }));
    QVERIFY(!w.cmdPlay->isEnabled() && !w.cmdPause->isHidden() && w.cmdPauseInactive->isHidden());
    // Which picture comes first is left open. The test only asks that one tick swaps them, and
    // that exactly one of the two is hidden afterwards.
    const bool first = w.CDImage1->isHidden();
    w.StatusUpdate();
    QCOMPARE(w.CDImage1->isHidden(), !first);
    QCOMPARE(w.CDImage2->isHidden(), first);

    // Paused: the place is kept and the slider stays
    mSeams->clock.Advance(5000);
    // Five seconds of play give the slider a value above 0. Without them, a slider wrongly set
    // back to 0 by the pause would look the same as one that stayed.
    w.StatusUpdate();
    w.cmdPause_Click();
    const int slider = w.Slider1->value();
    w.StatusUpdate();
    QVERIFY(enabled({ w.cmdPlay, w.cmdStop }));
    QVERIFY(w.cmdPause->isHidden() && !w.cmdPause->isEnabled() && !w.cmdPauseInactive->isHidden());
    QVERIFY(disabled(moves));
    QCOMPARE(w.Slider1->value(), slider);
    QVERIFY(slider > 0);
    w.cmdPlay_Click();
    // The disc began at place 150 and ran for 5 s, so play must go on from 150 + 375 = 525 and not
    // from the start of the track.
    QCOMPARE(mDevice->playedFrom.last(), kDisc.at(0) + 5 * kFps);

    // No disc
    mDevice->RemoveDisc();
    w.StatusUpdate();
    QVERIFY(enabled({ w.cmdEject, w.cmdHelp, w.cmdClose }));
    QVERIFY(disabled(moves));
    QVERIFY(disabled({ w.cmdPlay, w.cmdPause, w.cmdStop, w.cmdScan }));
    QVERIFY(disabled({ w.cmbScanTime, w.lblScanFor, w.lblScanSeconds }));
    // The disc was taken out during play, so the ordinary Pause button must be the one in view,
    // although it is disabled.
    QVERIFY(!w.cmdPause->isHidden() && w.cmdPauseInactive->isHidden());
    // The object name goes into the failure text, since the line number alone would not tell which
    // control of the loop was still shown.
    for (QWidget* c : QList<QWidget*> { w.DBGridTracks, w.Slider1, w.cbRepeatTrack, w.cbRepeatAlbum,
             w.txtAlbum, w.txtAlbumArtist, w.frameCDImage, w.imgAlbumCover })
        QVERIFY2(c->isHidden(), qPrintable(c->objectName()));
}

void tst_frmCDPlayTransport::pauseEndsWithPlayOrStop_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("Play goes on from the pause") << false;
    QTest::newRow("Stop goes back to the start") << true;
}

// Both endings begin 40 s into track 2, where the slider stands at 40 * 1000 = 40000. Play must
// keep that place, while Stop must bring the device to track 1 and the slider to 0.
void tst_frmCDPlayTransport::pauseEndsWithPlayOrStop()
{
    QFETCH(bool, stop);
    frmCDPlay& w = Player();
    PlayAt(2, 40);
    w.cmdPause_Click();
    w.StatusUpdate();
    QCOMPARE(w.Slider1->value(), 40000);
    if (stop)
        w.cmdStop_Click();
    else
        w.cmdPlay_Click();
    w.StatusUpdate();
    w.StatusUpdate(); // a paused player would keep the slider where it was
    QCOMPARE(mDevice->playing, !stop);
    QCOMPARE(mDevice->PlaceTrack(), stop ? 1 : 2);
    QCOMPARE(w.Slider1->value(), stop ? 0 : 40000);
    QVERIFY(!w.cmdPause->isHidden() && w.cmdPauseInactive->isHidden());
    QCOMPARE(w.cmdPause->isEnabled(), !stop);
}

// A second press of Previous within 2 s goes back a track, while one after 3 s only restarts the
// current track again. The rows fix the limit between those two gaps.
void tst_frmCDPlayTransport::nextAndPrevious_data()
{
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("presses"); // N = Next, P = Previous, digits = seconds passing
    QTest::addColumn<int>("endTrack");
    QTest::addColumn<int>("restarts"); // plays that began at a track's start

    QTest::newRow("next") << 2 << "N" << 3 << 1;
    QTest::newRow("next wraps to track 1") << 3 << "N" << 1 << 1;
    QTest::newRow("previous once restarts") << 2 << "P" << 2 << 1;
    // The first press restarts track 2 and the second, 1 s later, starts track 1, so two plays are
    // recorded though the player moves back by one track.
    QTest::newRow("previous twice goes back") << 2 << "P1P" << 1 << 2;
    QTest::newRow("twice on track 1 goes to the last") << 1 << "P2P" << 3 << 2;
    QTest::newRow("3 s apart restarts twice") << 2 << "P3P" << 2 << 2;
}

void tst_frmCDPlayTransport::nextAndPrevious()
{
    QFETCH(int, track);
    QFETCH(QString, presses);
    QFETCH(int, endTrack);
    QFETCH(int, restarts);
    PlayAt(track, 40);
    // PlayAt() has already recorded a play from 40 s into the track. It is dropped so that the
    // count covers the button presses alone.
    mDevice->playedFrom.clear();
    for (QChar c : presses) {
        if (c == u'N')
            Player().cmdNext_Click();
        else if (c == u'P')
            Player().cmdPrev_Click();
        else
            mSeams->clock.Advance(c.digitValue() * 1000);
    }
    QVERIFY(mDevice->playing);
    QCOMPARE(mDevice->PlaceTrack(), endTrack);
    QCOMPARE(mDevice->playedFrom.size(), restarts);
    // Each recorded place must be one of the disc's boundaries, which shows that Next and Previous
    // start a track at its beginning and do not carry over the 40 s.
    for (qint32 from : mDevice->playedFrom)
        QVERIFY(kDisc.contains(from));
}

// A jump is 8 s long and crosses track borders. From 4 s into track 2 it goes back to 180 + 4 - 8
// = 176 s in track 1, and from 175 s in track 1 it goes on to 183 s, which is 3 s into track 2.
// From 5 s into track 1 a full jump back would land before the disc's start, so 3 s are taken
// instead, leaving 2.
void tst_frmCDPlayTransport::backAndForward_data()
{
    QTest::addColumn<int>("track");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("endTrack");
    QTest::addColumn<int>("endSeconds");

    QTest::newRow("back 20 s into track 2") << 2 << 20 << false << 2 << 12;
    QTest::newRow("back 4 s into track 2") << 2 << 4 << false << 1 << 176;
    QTest::newRow("back near the disc's start falls back 3 s") << 1 << 5 << false << 1 << 2;
    QTest::newRow("forward") << 1 << 30 << true << 1 << 38;
    QTest::newRow("forward into the next track") << 1 << 175 << true << 2 << 3;
}

void tst_frmCDPlayTransport::backAndForward()
{
    QFETCH(int, track);
    QFETCH(int, seconds);
    QFETCH(bool, forward);
    QFETCH(int, endTrack);
    QFETCH(int, endSeconds);
    PlayAt(track, seconds);
    if (forward)
        Player().cmdForward_Click();
    else
        Player().cmdBack_Click();
    QVERIFY(mDevice->playing);
    QCOMPARE(mDevice->PlaceTrack(), endTrack);
    QCOMPARE(SecondsIntoTrack(), endSeconds);
    // Whatever format the jump works in, the device must be back in track, minute, second and
    // frame afterwards.
    QCOMPARE(mDevice->TimeFormat(), CdTimeFormat::Tmsf);
}

// Track 3 lasts 239 s, so after 65 s there are 174 left, shown as 2:54. The slider counts the same
// times in milliseconds.
void tst_frmCDPlayTransport::statusLinesOfTheTrackPlaying()
{
    PlayAt(3, 65);
    QCOMPARE(Player().txtStatus->toPlainText(),
        QStringLiteral("Track 3\nElapsed time is 1:05\nRemaining time is 2:54"));
    QCOMPARE(Player().CurrentTrackId(), 3);
    QCOMPARE(Player().Slider1->maximum(), 239000);
    QCOMPARE(Player().Slider1->value(), 65000);
}

// A screen reader is told which track plays: its row is the list's selection,
// and it moves on with the disc.
void tst_frmCDPlayTransport::playingTrackIsTheSelectedRow()
{
    // The selection is read in two ways, from the view's selection model and through the
    // accessibility interface, because a screen reader gets only the second. Rows count from 0, so
    // track 2 is row 1.
    QTableView* grid = Player().DBGridTracks;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(list && list->tableInterface());
    const auto selectedRows = [&] {
        QList<int> rows;
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    };
    // Asks the cells of one column for their selected state. Checking a single column is enough to
    // show that the whole row is marked, and the result also reveals a second row that stayed
    // selected.
    const auto selectedCells = [&](int column) {
        QList<int> rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (list->tableInterface()->cellAt(row, column)->state().selected)
                rows.append(row);
        return rows;
    };
    PlayAt(2, 5);
    QCOMPARE(selectedRows(), QList<int> { 1 });
    QCOMPARE(selectedCells(2), QList<int> { 1 }); // the title
    QCOMPARE(list->tableInterface()->selectedRows(), QList<int> { 1 });
    // The button press moves the device; the selection is checked after the tick that follows, as
    // it would be in normal running.
    Player().cmdNext_Click();
    Player().StatusUpdate();
    QCOMPARE(Player().CurrentTrackId(), 3);
    QCOMPARE(selectedRows(), QList<int> { 2 });
    QCOMPARE(selectedCells(4), QList<int> { 2 }); // the Skip mark
}

void tst_frmCDPlayTransport::trackListWhilePlayingOrPaused_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("skipCell"); // the Skip cell of track 3, else a click on the row of track 2
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("track");
    QTest::addColumn<bool>("playing");

    // The device's commands are compared in order: it is stopped, moved to the track's start and
    // only then played.
    const QStringList play { QStringLiteral("Stop"), QStringLiteral("Seek"), QStringLiteral("Play") };
    QTest::newRow("a click on the playing track changes nothing")
        << false << false << QStringList() << 2 << true;
    QTest::newRow("a click on the paused track plays it from its start")
        << true << false << play << 2 << true;
    // While the disc plays, going to another track's Skip cell moves the device there without
    // starting it, so that the mark can be changed. In the paused case below, the same move does
    // start the track.
    QTest::newRow("the Skip cell of another track stops there while playing")
        << false << true << QStringList { QStringLiteral("Stop"), QStringLiteral("Seek") } << 3 << false;
    QTest::newRow("the Skip cell of another track plays it while paused")
        << true << true << play << 3 << true;
}

void tst_frmCDPlayTransport::trackListWhilePlayingOrPaused()
{
    QFETCH(bool, paused);
    QFETCH(bool, skipCell);
    QFETCH(QStringList, commands);
    QFETCH(int, track);
    QFETCH(bool, playing);
    frmCDPlay& w = Player();
    PlayAt(2, 40); // the list moves onto track 2
    if (paused) {
        w.cmdPause->click();
        w.StatusUpdate();
    }
    // Leaves out the commands that set up the case, so the list holds just what the click caused.
    // An empty list then proves that a click on the playing track sent nothing.
    mDevice->commands.clear();
    // Row 2 is track 3. The Skip cell is reached by making it the current cell, while the other
    // case calls the click handler with the list still on track 2.
    if (skipCell)
        w.DBGridTracks->setCurrentIndex(w.DataTracks->index(2, PlayTracksSource::kSkipColumn));
    else
        w.DBGridTracks_Click();
    QCOMPARE(mDevice->commands, commands);
    QCOMPARE(mDevice->PlaceTrack(), track);
    QCOMPARE(mDevice->playing, playing);
    // With no commands sent, the device is still 40 s into the track, so the place can be compared
    // with the track's start only when something was sent.
    if (!commands.isEmpty())
        QCOMPARE(mDevice->place, kDisc.at(track - 1)); // the track's start
    // Only a track positioned for its Skip mark takes Stop away.
    QCOMPARE(w.cmdStop->isEnabled(), playing);
}

void tst_frmCDPlayTransport::sliderSpansTheTrackInMilliseconds()
{
    // 300 minutes: more than the minute byte of a packed length holds, so only
    // the device's millisecond reading gives the whole track.
    const qint32 lengthMs = 300 * 60 * 1000;
    // The window has already read the three-track disc. A tick without a disc makes it drop that
    // one, so the next tick reads the long disc.
    mDevice->RemoveDisc();
    Player().StatusUpdate();
    // 18000000 ms are 18000 s, or 1350000 frames, so the single track runs from place 150 to
    // 1350150.
    mDevice->disc = FakeCdDevice::AudioDisc({ 150, 150 + lengthMs / 1000 * kFps });
    Player().StatusUpdate();
    mDevice->SetTrack(1);
    mDevice->SetTimeFormat(CdTimeFormat::Milliseconds);
    // Makes sure first that the fake device itself reports the full length in milliseconds;
    // otherwise a wrong slider range could not be laid to the window. The format is then put back,
    // as the window expects to find it.
    QCOMPARE(mDevice->TrackLength(), lengthMs);
    mDevice->SetTimeFormat(CdTimeFormat::Tmsf);

    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    Player().StatusUpdate();
    QCOMPARE(Player().Slider1->maximum(), lengthMs);
    QCOMPARE(Player().Slider1->tickInterval(), lengthMs / 10);
    QCOMPARE(mDevice->TimeFormat(), CdTimeFormat::Tmsf);
}

void tst_frmCDPlayTransport::endOfDisc_data()
{
    QTest::addColumn<bool>("repeatAlbum");
    QTest::newRow("stops at track 1") << false;
    QTest::newRow("repeat album plays on") << true;
}

// Track 3 lasts 239 s. Play starts 230 s into it and 10 s pass, so the tick finds the disc at its
// end. Track 1 follows in both rows, and only the repeat box decides whether it plays.
void tst_frmCDPlayTransport::endOfDisc()
{
    QFETCH(bool, repeatAlbum);
    Player().cbRepeatAlbum->setChecked(repeatAlbum);
    PlayAt(3, 230);
    mSeams->clock.Advance(10000);
    Player().StatusUpdate(); // the last track shows 0:00 left and the player goes back to track 1
    QCOMPARE(mDevice->PlaceTrack(), 1);
    QCOMPARE(mDevice->playing, repeatAlbum);
    QCOMPARE(Player().CurrentTrackId(), 1);
    if (!repeatAlbum) {
        QVERIFY(Player().cmdPlay->isEnabled());
        QVERIFY(!Player().cmdStop->isEnabled());
    }
}

void tst_frmCDPlayTransport::repeatTrackWaitsThreeSecondsAndStartsAgain()
{
    Player().cbRepeatTrack->setChecked(true);
    PlayAt(2, 190);
    // At 190 s there are still 10 s left, so the tick inside PlayAt() must not have waited yet.
    QVERIFY(mSeams->clock.sleeps.isEmpty());
    mSeams->clock.Advance(6000); // 3:20 long: 0:04 left
    Player().StatusUpdate();
    // The wait goes through the fake clock, which notes its length and spares the test 3 real
    // seconds. With 196 of 200 s played the track is close enough to its end to be repeated, and
    // play must begin again exactly at its start.
    QCOMPARE(mSeams->clock.sleeps, QList<qint64> { 3000 });
    QVERIFY(mDevice->playing);
    QCOMPARE(mDevice->place, kDisc.at(1));
}

// A mark makes the player pass over a track it reaches by itself, but not one the user picked.
// Past the last track it goes to track 1, playing on only if the album repeats. With every track
// marked it must stop even then, or it would go round without end.
void tst_frmCDPlayTransport::skipMarks_data()
{
    QTest::addColumn<QList<int>>("skipped");
    QTest::addColumn<int>("track");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<bool>("repeatAlbum");
    QTest::addColumn<int>("endTrack");
    QTest::addColumn<bool>("playing");

    QTest::newRow("a marked track is left") << QList<int> { 2 } << 2 << false << false << 3 << true;
    QTest::newRow("a picked track plays") << QList<int> { 2 } << 2 << true << false << 2 << true;
    QTest::newRow("marked last track stops at track 1")
        << QList<int> { 3 } << 3 << false << false << 1 << false;
    QTest::newRow("marked last track, album repeats") << QList<int> { 3 } << 3 << false << true << 1 << true;
    QTest::newRow("every track marked stops") << QList<int> { 1, 2, 3 } << 2 << false << true << 1 << false;
}

void tst_frmCDPlayTransport::skipMarks()
{
    QFETCH(QList<int>, skipped);
    QFETCH(int, track);
    QFETCH(bool, picked);
    QFETCH(bool, repeatAlbum);
    QFETCH(int, endTrack);
    QFETCH(bool, playing);
    for (int t : skipped)
        mCollection->Run(QStringLiteral("update tblPlayTracks set Skip = -1 where TrackID = ?"), { t });
    // The marks were written straight into the table, so the list has to read it again before a
    // tick can see them.
    QVERIFY(!Player().DataTracks->Refresh());
    Player().cbRepeatAlbum->setChecked(repeatAlbum);
    // 0 means that no track was chosen by hand. It is set before PlayAt(), whose tick already
    // looks at the track.
    frmCDPlay::sRun.chosenTrack = picked ? static_cast<qint16>(track) : 0;
    PlayAt(track, 10); // moves the list onto the track
    Player().StatusUpdate(); // the mark is seen
    QCOMPARE(mDevice->PlaceTrack(), endTrack);
    QCOMPARE(mDevice->playing, playing);
}

// A disc image that can no longer be read is gone as a disc is, and the
// player says why.
void tst_frmCDPlayTransport::removingTheDiscResetsTheWindowOnce_data()
{
    QTest::addColumn<QString>("imageProblem"); // empty: the disc was taken out
    QTest::addColumn<QString>("status");

    QTest::newRow("disc taken out") << ""
                                    << "Disc not inserted or not available for use.";
    // The expected text comes from the function that words the error, so the row checks that the
    // window shows the description unchanged.
    const QString problem = ImageUnreadableError(QStringLiteral("/home/me/Music/rip.cue"),
        QStringLiteral("\"/home/me/Music/rip.bin\": No such file or directory"))
                                .description;
    QTest::newRow("disc image made unreadable") << problem << problem;
}

void tst_frmCDPlayTransport::removingTheDiscResetsTheWindowOnce()
{
    QFETCH(QString, imageProblem);
    QFETCH(QString, status);

    frmCDPlay& w = Player();
    w.cbRepeatTrack->setChecked(true);
    w.cbRepeatAlbum->setChecked(true);
    PlayAt(2, 10);
    mDevice->RemoveDisc();
    // The problem is added to a device that already has no disc; the window must then show this
    // reason in place of the usual line.
    if (!imageProblem.isEmpty())
        mDevice->imageProblem = Error { int(CdError::ImageUnreadable), imageProblem };
    mDevice->commands.clear();
    w.StatusUpdate();
    w.StatusUpdate();
    QCOMPARE(w.txtStatus->toPlainText(), status);
    // Two ticks ran without a disc but a single Seek was sent, so the second tick did not reset
    // the window again.
    QCOMPARE(mDevice->commands, QStringList { QStringLiteral("Seek") });
    // The two repeat boxes are treated differently: repeating a track ends with the disc, while
    // repeating the album stays chosen for the next one.
    QVERIFY(!w.cbRepeatTrack->isChecked());
    QVERIFY(w.cbRepeatAlbum->isChecked());
    // The empty table of contents is what the later check builds on: once a disc is back, the tick
    // fills it again and shows the list.
    QVERIFY(frmCDPlay::sRun.discTOC.isEmpty());
    QVERIFY(w.DBGridTracks->isHidden() && w.Slider1->isHidden() && w.imgAlbumCover->isHidden());

    // The next disc is read again
    mDevice->imageProblem.reset();
    mDevice->disc = FakeCdDevice::AudioDisc(kDisc);
    w.StatusUpdate();
    QVERIFY(!frmCDPlay::sRun.discTOC.isEmpty());
    QVERIFY(!w.DBGridTracks->isHidden());
}

void tst_frmCDPlayTransport::scanPlaysEachTrackForTheChosenSeconds()
{
    frmCDPlay& w = Player();
    w.cmbScanTime->setCurrentText(QStringLiteral("3"));
    w.cmdScan_Click();
    QStringList shown;
    // The limit of 10 keeps a scan that never ends from hanging the test. A correct scan leaves
    // the loop after three rounds, one for each track.
    for (int i = 0; i < 10 && frmCDPlay::sRun.scanning; ++i) {
        shown.append(w.txtStatus->toPlainText());
        QVERIFY(!w.cmbScanTime->isEnabled());
        // After 2 of the 3 s the check must leave the track alone; after the third it moves on, or
        // ends the scan on track 3.
        mSeams->clock.Advance(2000);
        ScanCheck();
        QVERIFY(frmCDPlay::sRun.scanning);
        QCOMPARE(mDevice->PlaceTrack(), i + 1);
        mSeams->clock.Advance(1000);
        ScanCheck();
    }
    QCOMPARE(shown, (QStringList { "Track 1", "Track 2", "Track 3" }));
    QCOMPARE(w.txtStatus->toPlainText(), QStringLiteral("Finished scanning tracks."));
    QVERIFY(w.cmbScanTime->isEnabled());
    // Exactly three plays, from 150, 13650 and 28650: each track was started once, at its
    // beginning.
    QCOMPARE(mDevice->playedFrom, kDisc.first(3));
}

void tst_frmCDPlayTransport::scanEndsWhenCalledOff()
{
    frmCDPlay& w = Player();
    // The scan is ended by its own button, by Stop, and by the device stopping without the
    // window's doing. Only the timer's check can notice the last one, which is why ScanCheck()
    // follows each of them. The next round starts a new scan and so also needs the previous one to
    // have ended fully.
    for (const auto& callOff : QList<std::function<void()>> { [&w] { w.cmdScan_Click(); },
             [&w] { w.cmdStop_Click(); }, [this] { mDevice->Command("Stop"); } }) {
        w.cmdScan_Click();
        QVERIFY(frmCDPlay::sRun.scanning);
        callOff();
        ScanCheck();
        QVERIFY(!frmCDPlay::sRun.scanning);
        QCOMPARE(w.txtStatus->toPlainText(), QStringLiteral("Finished scanning tracks."));
        QVERIFY(w.cmbScanTime->isEnabled());
    }
}

void tst_frmCDPlayTransport::scanEndedWithoutADiscOffersNoSeconds_data()
{
    QTest::addColumn<bool>("eject");
    QTest::newRow("disc taken out") << false;
    QTest::newRow("Eject pressed") << true;
}

// The scan's seconds go with the disc, as the Scan button does, even when the
// scan ends after the disc has gone.
void tst_frmCDPlayTransport::scanEndedWithoutADiscOffersNoSeconds()
{
    QFETCH(bool, eject);
    frmCDPlay& w = Player();
    w.cmbScanTime->setCurrentText(QStringLiteral("3"));
    w.cmdScan_Click();
    w.StatusUpdate();
    if (eject)
        w.cmdEject_Click();
    else
        mDevice->RemoveDisc();
    w.StatusUpdate();
    // The scan may end with the disc or at a later check, and both are accepted. Each round lets
    // the full 3 s pass, and the limit of 5 ends the loop if the scan never stops.
    for (int i = 0; i < 5 && frmCDPlay::sRun.scanning; ++i) {
        mSeams->clock.Advance(3000);
        ScanCheck();
    }
    QVERIFY(!frmCDPlay::sRun.scanning);
    QVERIFY(!w.cmdScan->isEnabled());
    QVERIFY(!w.cmbScanTime->isEnabled());

    // A new disc must bring back both the button and the seconds, which shows that they were
    // switched off because of the missing disc and not for good.
    mDevice->disc = FakeCdDevice::AudioDisc(kDisc);
    w.StatusUpdate();
    QVERIFY(w.cmdScan->isEnabled() && w.cmbScanTime->isEnabled());
}

// Track 2 is 200000 ms long, and its slider runs from 120 to 3445 twips. Half way is (120 + 3445)
// / 2 = 1782.5 and gives 100000. A press outside the ends counts as one at the nearer end.
void tst_frmCDPlayTransport::sliderPressPlacesWithinTheTrack_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("value");
    QTest::newRow("left end") << 120.0 << 0;
    QTest::newRow("before it") << 50.0 << 0;
    QTest::newRow("half way") << 1782.5 << 100000;
    QTest::newRow("right end") << 3445.0 << 200000;
    QTest::newRow("beyond it") << 4000.0 << 200000;
}

void tst_frmCDPlayTransport::sliderPressPlacesWithinTheTrack()
{
    QFETCH(double, twips);
    QFETCH(int, value);
    frmCDPlay& w = Player();
    PlayAt(2, 30);
    w.Slider1_MouseDown(twips);
    QCOMPARE(w.Slider1->value(), value);
    mSeams->clock.Advance(2000);
    w.StatusUpdate(); // held: the tick leaves it alone
    QCOMPARE(w.Slider1->value(), value);
    // The tip shows the slider's value as minutes and two-digit seconds: 100000 gives 1:40 and 0
    // gives 0:00.
    w.Slider1_Scroll();
    QCOMPARE(QToolTip::text(),
        QStringLiteral("%1:%2").arg(value / 60000).arg((value / 1000) % 60, 2, 10, QChar(u'0')));
    w.Slider1_MouseUp();
    QVERIFY(mDevice->playing);
    // Milliseconds become frames by * 75 / 1000, so 100000 plays from 13650 + 7500 = 21150. The
    // right end gives 28650, the start of track 3, and play must not begin beyond it.
    QCOMPARE(mDevice->playedFrom.last(), qMin(kDisc.at(1) + value * kFps / 1000, kDisc.at(2)));
}

void tst_frmCDPlayTransport::draggingTheSliderPlaysFromWhereItIsLetGo()
{
    frmCDPlay& w = Player();
    PlayAt(2, 30);
    // Turns twips, 1440 to the inch, into pixels of the slider. At 96 dpi, 950 twips are 63
    // pixels. Rounding to a pixel shifts the value by some hundred milliseconds, hence the
    // tolerance of 2000 in the checks.
    const auto at
        = [&w](double twips) { return QPoint(qRound(twips * w.Slider1->logicalDpiX() / 1440.0), 5); };
    QTest::mousePress(w.Slider1, Qt::LeftButton, {}, at(950));
    QVERIFY(frmCDPlay::sRun.sliderDragging);
    QVERIFY(qAbs(w.Slider1->value() - 50000) < 2000);
    // A move during a drag has no button of its own but reports the left one as held, so the event
    // is built by hand with both values.
    QMouseEvent move(
        QEvent::MouseMove, at(1782.5), w.Slider1->mapToGlobal(at(1782.5)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.Slider1, &move);
    QVERIFY(qAbs(w.Slider1->value() - 100000) < 2000);
    QVERIFY(mDevice->playedFrom.last() < kDisc.at(1) + 31 * kFps); // nothing played while held
    QTest::mouseRelease(w.Slider1, Qt::LeftButton, {}, at(1782.5));
    QVERIFY(!frmCDPlay::sRun.sliderDragging);
    QVERIFY(mDevice->playing);
    // Half way is 100 s into track 2. The tolerance is again 2 s, written in frames this time
    // because places are compared.
    QVERIFY(qAbs(mDevice->playedFrom.last() - (kDisc.at(1) + 100 * kFps)) < 2 * kFps);
}

void tst_frmCDPlayTransport::deviceErrorsShowTheirDescription()
{
    // The fake device is told to refuse the play command, with the key in lower case. The window
    // must show the error's own text in one message, without the title "Error", and leave Play
    // enabled for another try.
    mDevice->failing.insert(
        QStringLiteral("play"), Error { 30010, QStringLiteral("No sound output device.") });
    Player().cmdPlay_Click();
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(mSeams->prompter.messages.first().text, QStringLiteral("No sound output device."));
    QVERIFY(mSeams->prompter.messages.first().title.isEmpty()
        || mSeams->prompter.messages.first().title != QStringLiteral("Error"));
    QVERIFY(Player().cmdPlay->isEnabled());
}

QTEST_MAIN(tst_frmCDPlayTransport)
#include "tst_frmCDPlayTransport.moc"
