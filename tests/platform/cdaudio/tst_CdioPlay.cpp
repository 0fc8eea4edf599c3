/*
 * Checks the playing side of CdioDevice: Play, Pause, Stop, Seek and Prev on cue images written to
 * a temporary folder, with no drive or sound hardware. Each test opens an image, gives commands,
 * moves the fake clock on, then compares the device's mode and position with the marked frames the
 * output logged. Places are disc addresses at 75 frames a second, with track 1 starting at 150, so
 * 1000 ms of clock is 75 frames. A command returns an empty optional on success, which is why the
 * tests verify its negation.
 */
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "support/FakeCdImage.h"
#include "support/FakeSeams.h"
#include "support/TestEnv.h"
#include "support/TestSoundOutput.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace alv;
using alv::test::FakeCdTrack;
using alv::test::LbaMs;
using alv::test::MarkedRun;

// Digital playing on a disc image: the test output takes the sound at the fake
// clock's pace whenever the device is asked where it stands, and every frame
// says which track and frame it came from.
class tst_CdioPlay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    // Qt Test runs init() and cleanup() around each test, so the clock, the sound log and the
    // device start afresh every time.
    void init();
    void cleanup();
    void playFromAPlaceThenPauseAndResume();
    void seekAndPrev();
    void fromOutsideTheDiscIsPassedOver_data();
    void fromOutsideTheDiscIsPassedOver();
    void endsAtTheLeadOutPassingOverDataTracks();
    void noSoundDevice();
    void soundDeviceGivingUpEndsThePlaying();
    void discThatCannotBeReadIsAnError();
    void soundComesFromTheBinTheCueNames();
    void tocReadOncePerNotificationAndKeptWhilePlaying();

private:
    // Opens an image of three audio tracks of 4 seconds: 150, 450, 750, lead-out 1050.
    void OpenThreeTracks();

    // One folder for all the tests: files left by one are still there for the next, and
    // OpenThreeTracks() writes its image again on each call.
    QTemporaryDir mDir;
    std::unique_ptr<test::FakeSeams> mSeams;
    std::unique_ptr<test::TestSoundOutputs> mOutputs;
    std::unique_ptr<CdioDevice> mDevice;
};

void tst_CdioPlay::init()
{
    // The clock and the outputs are put in place before the device that plays through them.
    mSeams = std::make_unique<test::FakeSeams>();
    mOutputs = std::make_unique<test::TestSoundOutputs>();
    mDevice = std::make_unique<CdioDevice>();
}

void tst_CdioPlay::cleanup()
{
    // Reverse order of init(): the device goes first, while the outputs and the clock it may be
    // playing with still exist.
    mDevice.reset();
    mOutputs.reset();
    mSeams.reset();
}

// A failing QVERIFY in here returns from this helper only; the calling test is marked as failed
// but runs on.
void tst_CdioPlay::OpenThreeTracks()
{
    mDevice->SetFileName(
        test::WriteCueImage(mDir.path(), QStringLiteral("three"), { { 300 }, { 300 }, { 300 } }));
    QVERIFY(!mDevice->Command(QStringLiteral("Open")));
    // Applies to the places read and to From alike. Without it positions come as track and time
    // packed together, as endsAtTheLeadOutPassingOverDataTracks() sees first.
    mDevice->SetTimeFormat(CdTimeFormat::Milliseconds);
}

void tst_CdioPlay::playFromAPlaceThenPauseAndResume()
{
    OpenThreeTracks();
    mDevice->SetTrack(2);
    QCOMPARE(mDevice->TrackLength(), 4000); // milliseconds in this time format
    // Track 2 starts at 450, and 1000 ms more is frame 525, which is frame 75 of the track.
    mDevice->SetFrom(mDevice->TrackPosition() + 1000);
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    QCOMPARE(mDevice->Mode(), CdMode::Playing);
    mSeams->clock.Advance(1000);
    QCOMPARE(mDevice->Position(), LbaMs(450 + 75 + 75));
    QCOMPARE(test::MarkedFrames(mOutputs->log.played), MarkedRun(2, 75, 149));

    QVERIFY(!mDevice->Command(QStringLiteral("Pause")));
    QCOMPARE(mDevice->Mode(), CdMode::Stopped);
    // Time passing during a pause must not move the place: it stays at 600, where the first second
    // of playing ended.
    mSeams->clock.Advance(1000);
    QCOMPARE(mDevice->Position(), LbaMs(450 + 150));

    // From was for one playing only: this one goes on from the place.
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    mSeams->clock.Advance(1000);
    QCOMPARE(mDevice->Position(), LbaMs(450 + 225));
    // One unbroken run over both playings: the pause neither lost a frame nor repeated one.
    QCOMPARE(test::MarkedFrames(mOutputs->log.played), MarkedRun(2, 75, 224));
    QCOMPARE(mOutputs->log.starts, 2);
}

void tst_CdioPlay::seekAndPrev()
{
    OpenThreeTracks();
    // To is a track number even when the time format is milliseconds: 3 leads to address 750.
    mDevice->SetTo(3);
    QVERIFY(!mDevice->Command(QStringLiteral("Seek")));
    QCOMPARE(mDevice->Position(), LbaMs(750));
    QCOMPARE(mDevice->Mode(), CdMode::Stopped);

    // Play leaves To alone. It starts from 750, where the last Seek went, and To only takes effect
    // at the Seek that follows.
    mDevice->SetTo(2);
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    mSeams->clock.Advance(2000);
    QVERIFY(!mDevice->Command(QStringLiteral("Seek"))); // stops, at the start of track 2
    QCOMPARE(mDevice->Mode(), CdMode::Stopped);
    QCOMPARE(mDevice->Position(), LbaMs(450));

    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    mSeams->clock.Advance(2000);
    QVERIFY(!mDevice->Command(QStringLiteral("Prev"))); // back to the start of the track, still playing
    QCOMPARE(mDevice->Mode(), CdMode::Playing);
    QCOMPARE(mDevice->Position(), LbaMs(450));
    mSeams->clock.Advance(1000);
    QCOMPARE(mDevice->Position(), LbaMs(525));
    // 150 frames of track 3, 150 of track 2, then the first 75 of track 2 again after Prev.
    QCOMPARE(test::MarkedFrames(mOutputs->log.played),
        MarkedRun(3, 0, 149) + MarkedRun(2, 0, 149) + MarkedRun(2, 0, 74));
}

void tst_CdioPlay::fromOutsideTheDiscIsPassedOver_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<qint32>("from");
    // 149 is the last address before track 1, and 1050 below is the lead-out itself, the first
    // address with nothing to play.
    QTest::newRow("before track 1, stopped") << false << LbaMs(149);
    QTest::newRow("before track 1, playing") << true << 0;
    QTest::newRow("at the lead-out, stopped") << false << LbaMs(1050);
    QTest::newRow("past the lead-out, playing") << true << LbaMs(5000);
}

void tst_CdioPlay::fromOutsideTheDiscIsPassedOver()
{
    QFETCH(bool, playing);
    QFETCH(qint32, from);
    OpenThreeTracks();
    mDevice->SetTo(2);
    QVERIFY(!mDevice->Command(QStringLiteral("Seek")));
    if (playing)
        QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    mSeams->clock.Advance(1000);

    mDevice->SetFrom(from);
    // Such a From makes Play succeed without doing anything: a stopped device stays stopped at
    // 450, and a playing one carries on at 525 without a jump.
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    QCOMPARE(mDevice->Mode(), playing ? CdMode::Playing : CdMode::Stopped);
    QCOMPARE(mDevice->Position(), LbaMs(playing ? 450 + 75 : 450));
}

void tst_CdioPlay::endsAtTheLeadOutPassingOverDataTracks()
{
    // Tracks start at 150, 225, 300 and 375, with the lead-out at 450. Tracks 2 and 4 are data, so
    // only 150 frames, 2 seconds, can be heard.
    mDevice->SetFileName(test::WriteCueImage(
        mDir.path(), QStringLiteral("enhanced"), { { 75 }, { 75, false }, { 75 }, { 75, false } }));
    QVERIFY(!mDevice->Command(QStringLiteral("Open")));
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    // 1500 ms is past the 75 frames of track 1 and partway into track 3.
    mSeams->clock.Advance(1500);
    QCOMPARE(mDevice->Mode(), CdMode::Playing);
    mSeams->clock.Advance(10000);

    QCOMPARE(mDevice->Mode(), CdMode::Stopped);
    QCOMPARE(test::MarkedFrames(mOutputs->log.played), MarkedRun(1, 0, 74) + MarkedRun(3, 0, 74));
    QCOMPARE(mDevice->Position(), PackTmsf(4, 75)); // the lead-out: the last track, nothing left of it
    mDevice->SetTimeFormat(CdTimeFormat::Milliseconds);
    QCOMPARE(mDevice->Position(), LbaMs(450));
}

void tst_CdioPlay::noSoundDevice()
{
    OpenThreeTracks();
    mOutputs->log.available = false;
    auto result = mDevice->Command(QStringLiteral("Play"));
    QVERIFY(result);
    QCOMPARE(result->number, int(CdError::NoSoundDevice));
    QCOMPARE(result->description, QStringLiteral("No sound output was found, so the CD cannot be played."));
    QCOMPARE(mDevice->Mode(), CdMode::Stopped);

    // The same error is expected whether the outputs report no device or there are none. cleanup()
    // resets the empty pointer again, which does nothing.
    mOutputs.reset(); // nothing installed at all
    result = mDevice->Command(QStringLiteral("Play"));
    QVERIFY(result);
    QCOMPARE(result->number, int(CdError::NoSoundDevice));
}

void tst_CdioPlay::soundDeviceGivingUpEndsThePlaying()
{
    OpenThreeTracks();
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    mSeams->clock.Advance(1000);
    // Asking for the position also makes the output take the first second, so it has to come
    // before the failure is switched on.
    QCOMPARE(mDevice->Position(), LbaMs(225));
    mOutputs->log.failing = true;
    mSeams->clock.Advance(1000);
    QCOMPARE(mDevice->Mode(), CdMode::Stopped);
    QCOMPARE(mDevice->Position(), LbaMs(225)); // where the sound stopped

    mOutputs->log.failing = false;
    QVERIFY(!mDevice->Command(QStringLiteral("Play"))); // goes on from there
    mSeams->clock.Advance(1000);
    QCOMPARE(mDevice->Position(), LbaMs(300));
    // Frames 0 to 149 without a gap or repeat: the second that passed while the output was failing
    // used up no sound.
    QCOMPARE(test::MarkedFrames(mOutputs->log.played), MarkedRun(1, 0, 149));
}

void tst_CdioPlay::discThatCannotBeReadIsAnError()
{
    OpenThreeTracks();
    mDevice->SetUpdateInterval(60'000); // never fires here: the TOC read stays the one known
    // Makes the table of contents known before the files go, so that Play fails on reading the
    // sound.
    QCOMPARE(ReadTocText(*mDevice), QStringLiteral("150 450 750 1050"));
    // Taken away before the next notification.
    QVERIFY(QFile::remove(mDir.filePath(QStringLiteral("three.bin"))));
    QVERIFY(QFile::remove(mDevice->FileName()));

    const auto result = mDevice->Command(QStringLiteral("Play"));
    QVERIFY(result);
    QCOMPARE(result->number, int(CdError::ReadFailed));
    QCOMPARE(result->description, QStringLiteral("The disc could not be read for playing."));
    QCOMPARE(mDevice->Mode(), CdMode::Stopped);
    // The failure comes before the output is started.
    QCOMPARE(mOutputs->log.starts, 0);
}

void tst_CdioPlay::soundComesFromTheBinTheCueNames()
{
    const QString cue = test::WriteCueImage(mDir.path(), QStringLiteral("named"), { { 300 }, { 300 } });
    const QString renamed = mDir.filePath(QStringLiteral("renamed.cue"));
    // Only the sheet is renamed. Its sound stays in named.bin and no renamed.bin exists, so a .bin
    // looked up by the sheet's own name would not be found.
    QVERIFY(QFile::rename(cue, renamed));
    mDevice->SetFileName(renamed);
    QVERIFY(!mDevice->Command(QStringLiteral("Open")));
    mDevice->SetTimeFormat(CdTimeFormat::Milliseconds);
    mDevice->SetFrom(LbaMs(450));
    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    mSeams->clock.Advance(1000);
    QCOMPARE(mDevice->Position(), LbaMs(450 + 75));
    QCOMPARE(test::MarkedFrames(mOutputs->log.played), MarkedRun(2, 0, 74));
}

void tst_CdioPlay::tocReadOncePerNotificationAndKeptWhilePlaying()
{
    OpenThreeTracks();
    mDevice->SetUpdateInterval(60'000); // never fires here: notifications are sent by hand
    QCOMPARE(ReadTocText(*mDevice), QStringLiteral("150 450 750 1050"));
    const QString other = QStringLiteral("150 225 1050");
    // Overwrites the open image with two tracks, 150 and 225, and the same lead-out, 1050.
    test::WriteCueImage(mDir.path(), QStringLiteral("three"), { { 75 }, { 825 } });
    QCOMPARE(mDevice->Tracks(), 3); // the same notification: the drive is not read again
    emit mDevice->StatusUpdate();
    QCOMPARE(ReadTocText(*mDevice), other);

    QVERIFY(!mDevice->Command(QStringLiteral("Play")));
    mSeams->clock.Advance(1000);
    // Put in place whole, so the sound being read is not disturbed.
    const QString next
        = test::WriteCueImage(mDir.path(), QStringLiteral("next"), { { 300 }, { 300 }, { 300 } });
    // std::rename replaces an existing file in one step, where QFile::rename refuses to. Only the
    // sheet is replaced: it names next.bin, and three.bin, which is being played, stays as it was.
    QCOMPARE(
        std::rename(QFile::encodeName(next).constData(), QFile::encodeName(mDevice->FileName()).constData()),
        0);
    emit mDevice->StatusUpdate();
    QCOMPARE(ReadTocText(*mDevice), other); // the disc being played
    QCOMPARE(mDevice->Mode(), CdMode::Playing);
    QVERIFY(!mDevice->Command(QStringLiteral("Stop")));
    QCOMPARE(ReadTocText(*mDevice), QStringLiteral("150 450 750 1050")); // stopped: read afresh
    // Playing had reached 225, but that place belonged to the disc before.
    QCOMPARE(mDevice->Position(), LbaMs(150)); // another disc starts at its beginning
}

QTEST_GUILESS_MAIN(tst_CdioPlay)
#include "tst_CdioPlay.moc"
