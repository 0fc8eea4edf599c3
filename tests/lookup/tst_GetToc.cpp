/*
 * Tests reading a disc's table of contents into text: start addresses in frames, 75 to the second,
 * with the lead-out as the last number. Two tests go through CdioDevice, one on cue images and one
 * also with no drive set; the retry and error tests use FakeCdDevice, whose command log, scripted
 * discs and forced failures show what GetTOC asked of the device. The drive is chosen by the
 * global gCDDrive, which init() clears. The last tests call the text functions directly, without
 * GetTOC.
 */
#include "common/Options.h"
#include "lookup/GetToc.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "shared/TocText.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdImage.h"
#include "support/FakeSeams.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <QTest>

#include <numeric>

using namespace alv;
using alv::test::FakeCdDevice;
using alv::test::FakeSeams;

class tst_GetToc : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void readsDiscImageSetAsTheDrive();
    void discsWithoutToc_data();
    void discsWithoutToc();
    void noDiscWaitsOnceAndReopens();
    void discReadyOnSecondTry();
    void legacyDriveLetterMeansFirstDrive();
    void deviceErrorsEndAtOnce_data();
    void deviceErrorsEndAtOnce();
    void trackDuration_data();
    void trackDuration();
    void deviceTocWithinRange_data();
    void deviceTocWithinRange();
    void discLength_data();
    void discLength();

private:
    // Shared by the image tests, so each uses its own base name, and "missing.cue" must never be
    // written here.
    QTemporaryDir mDir;
    QString mLength; // the length GetTOC reads beside the TOC
};

// Qt Test runs this before each test function and each data row, so a drive set by one row can't
// reach the next. "9:99" is no real time, which lets a test tell a length left alone from one that
// was cleared or written.
void tst_GetToc::init()
{
    gCDDrive.clear();
    mLength = QStringLiteral("9:99");
}

void tst_GetToc::readsDiscImageSetAsTheDrive()
{
    FakeSeams seams;
    // One track of 900 frames starts at 150, so the lead-out is 150 + 900 = 1050 and the length
    // 900 / 75 = 12 seconds.
    gCDDrive = test::WriteCueImage(mDir.path(), QStringLiteral("disc"), { { 900 } });
    CdioDevice device; // not opened yet: GetTOC opens it
    QString toc;
    QCOMPARE(GetTOC(device, toc, mLength), 0);
    QCOMPARE(toc, QStringLiteral("150 1050"));
    QCOMPARE(mLength, QStringLiteral("0:12"));
    QVERIFY(seams.clock.sleeps.isEmpty());

    // The next disc is read as it is now, not as the first reading left it.
    test::WriteCueImage(mDir.path(), QStringLiteral("disc"), { { 185 * 75 }, { 75 } });
    QCOMPARE(GetTOC(device, toc, mLength), 0);
    QCOMPARE(toc, QStringLiteral("150 14025 14100"));
    QCOMPARE(mLength, QStringLiteral("3:06"));
}

void tst_GetToc::discsWithoutToc_data()
{
    QTest::addColumn<QString>("drive");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("sleeps");
    // A disc without audio gets the one retry and ends in 1, while a drive that can't be opened
    // ends in its error code without waiting.
    QTest::newRow("no audio track") << "data" << 1 << 1;
    QTest::newRow("image missing") << "missing" << int(CdError::NoDrive) << 0;
    QTest::newRow("no drive at all") << "" << int(CdError::NoDrive) << 0;
}

// Through libcdio: faults of the drive give a result code, never a hang or a box.
void tst_GetToc::discsWithoutToc()
{
    QFETCH(QString, drive);
    QFETCH(int, result);
    QFETCH(int, sleeps);

    // With an empty gCDDrive a real drive would be used and the result would depend on its disc.
    // QSKIP drops this row only.
    if (drive.isEmpty() && !CdioDriveList().Drives().isEmpty())
        QSKIP("this machine has a CD drive");
    FakeSeams seams;
    if (drive == QLatin1String("data"))
        gCDDrive = test::WriteCueImage(mDir.path(), QStringLiteral("data"), { { 300, false } });
    else if (drive == QLatin1String("missing"))
        gCDDrive = mDir.filePath(QStringLiteral("missing.cue"));
    CdioDevice device;
    QString toc;
    QCOMPARE(GetTOC(device, toc, mLength), result);
    QCOMPARE(toc, QString());
    QCOMPARE(seams.clock.sleeps.size(), sleeps);
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_GetToc::noDiscWaitsOnceAndReopens()
{
    FakeSeams seams;
    // Two seconds before midnight, so the 4000 ms wait runs over the change of date. A wait that
    // looked only at the time of day would go wrong here.
    seams.clock.now = QDateTime(QDate(2026, 1, 2), QTime(23, 59, 58));
    FakeCdDevice device;
    QVERIFY(!OpenCdDevice(device, gCDDrive));
    // Forgets the opening done by the test, so the log holds only what GetTOC does. As the device
    // is already open, GetTOC starts with no "Open" of its own.
    device.commands.clear();

    QString toc = QStringLiteral("150 1050");
    QCOMPARE(GetTOC(device, toc, mLength), 1);
    QCOMPARE(toc, QString());
    QCOMPARE(mLength, QString());
    // The sum is checked, not the number of sleeps, so the wait may be split into several shorter
    // ones.
    QCOMPARE(
        std::accumulate(seams.clock.sleeps.cbegin(), seams.clock.sleeps.cend(), qint64(0)), qint64(4000));
    QCOMPARE(device.commands, (QStringList { QStringLiteral("Close"), QStringLiteral("Open") }));
    QCOMPARE(device.DeviceType(), QStringLiteral("CDAudio"));
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_GetToc::discReadyOnSecondTry()
{
    FakeSeams seams;
    FakeCdDevice device;
    // One entry for each opening: the first finds no tracks, the second finds a disc. This shows
    // that the retry has to reopen the device to see the new disc. Its length is (13875 - 150) /
    // 75 = 183 seconds, or 3:03.
    device.discsAtOpen = { CdToc {}, FakeCdDevice::AudioDisc({ 150, 13875 }) };
    QString toc;
    QCOMPARE(GetTOC(device, toc, mLength), 0);
    QCOMPARE(device.commands,
        (QStringList { QStringLiteral("Open"), QStringLiteral("Close"), QStringLiteral("Open") }));
    QCOMPARE(toc, QStringLiteral("150 13875"));
    QCOMPARE(mLength, QStringLiteral("3:03"));
}

void tst_GetToc::legacyDriveLetterMeansFirstDrive()
{
    FakeSeams seams;
    test::FakeCdDriveList drives({ CdDriveInfo { QStringLiteral("/dev/sr1"), QStringLiteral("ASUS"), QStringLiteral("X") } });
    FakeCdDevice device;
    device.disc = FakeCdDevice::AudioDisc({ 150, 1050 });
    QString toc;
    gCDDrive = QStringLiteral("E");
    QCOMPARE(GetTOC(device, toc, mLength), 0);
    gCDDrive = QStringLiteral("/dev/sr1");
    // GetTOC leaves the device open and doesn't reopen an open one, so without this close the new
    // gCDDrive would not be used.
    QVERIFY(!device.Command(QStringLiteral("Close")));
    QCOMPARE(GetTOC(device, toc, mLength), 0);
    // The letter "E" reaches the device as an empty name, while a device path is passed on
    // unchanged.
    QCOMPARE(device.openedFiles, (QStringList { QString(), QStringLiteral("/dev/sr1") }));
}

void tst_GetToc::deviceErrorsEndAtOnce_data()
{
    QTest::addColumn<bool>("openBefore");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("sleeps");
    QTest::newRow("cannot open") << false << "open" << 0;
    QTest::newRow("close before retry") << true << "close" << 1;
    QTest::newRow("reopen for retry") << true << "open" << 1;
}

void tst_GetToc::deviceErrorsEndAtOnce()
{
    QFETCH(bool, openBefore);
    QFETCH(QString, failing);
    QFETCH(int, sleeps);

    FakeSeams seams;
    FakeCdDevice device;
    // The error is set only after this opening, otherwise the setup itself would fail and the
    // retry would not be reached.
    if (openBefore)
        QVERIFY(!OpenCdDevice(device, gCDDrive));
    device.failing.insert(failing, MakeCdError(CdError::NoPermission));
    QString toc = QStringLiteral("kept");
    QCOMPARE(GetTOC(device, toc, mLength), int(CdError::NoPermission));
    // The TOC text is cleared once the device is open, so a failed first opening leaves the
    // caller's text as it was. The length keeps its old value in all three rows.
    QCOMPARE(toc, openBefore ? QString() : QStringLiteral("kept"));
    QCOMPARE(mLength, QStringLiteral("9:99"));
    QCOMPARE(seams.clock.sleeps.size(), sleeps);
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_GetToc::trackDuration_data()
{
    QTest::addColumn<QString>("toc");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("duration");
    QTest::newRow("150/1050") << "150 1050" << 1 << "0:12";
    // A track's length is rounded to the nearest second: 112 / 75 is 1.49 and gives 1, 113 / 75 is
    // 1.51 and gives 2.
    QTest::newRow("112 frames") << "150 262" << 1 << "0:01";
    QTest::newRow("113 frames") << "150 263" << 1 << "0:02";
    QTest::newRow("first of two") << "150 18000 36000" << 1 << "3:58";
    QTest::newRow("second of two") << "150 18000 36000" << 2 << "4:00";
    // Two tracks have three numbers. Track 3 would start at the lead-out and has no end, so it has
    // no duration.
    QTest::newRow("past the lead-out") << "150 18000 36000" << 3 << "";
    QTest::newRow("not numbers") << "150 x 36000" << 1 << "";
    QTest::newRow("at 450,000 frames") << "150 450000" << 1 << "99:58";
    QTest::newRow("beyond 450,000 frames") << "150 450001" << 1 << "";
    QTest::newRow("negative") << "-150 900" << 1 << "";
    // The lowest and highest 64-bit values: their difference doesn't fit in 64 bits, so the range
    // has to be checked before subtracting.
    QTest::newRow("difference that overflows") << "-9223372036854775808 9223372036854775807" << 1 << "";
}

void tst_GetToc::trackDuration()
{
    QFETCH(QString, toc);
    QFETCH(int, track);
    QFETCH(QString, duration);
    // No value and an empty text count as the same here, because a null QString equals an empty
    // one.
    QCOMPARE(TrackDurationText(toc, track).value_or(QString()), duration);
}

void tst_GetToc::deviceTocWithinRange_data()
{
    QTest::addColumn<QList<qint32>>("numbers");
    QTest::addColumn<QString>("toc");
    QTest::newRow("at 450,000 frames") << QList<qint32> { 150, 450000 } << "150 450000";
    QTest::newRow("lead-out beyond") << QList<qint32> { 150, 450001 } << "";
    // These addresses still fit in qint32, so the 450,000 limit is what turns them down, not the
    // type.
    QTest::newRow("start beyond") << QList<qint32> { 150, 2000000000, 2100000000 } << "";
    QTest::newRow("negative start") << QList<qint32> { -2000000000, 150, 900 } << "";
}

// A device that reports impossible addresses gives no TOC text at all.
void tst_GetToc::deviceTocWithinRange()
{
    QFETCH(QList<qint32>, numbers);
    QFETCH(QString, toc);
    QCOMPARE(TocTextOf(FakeCdDevice::AudioDisc(numbers)), toc);
}

void tst_GetToc::discLength_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("3:05") << 3 << 5 << "3:05";
    QTest::newRow("0:59") << 0 << 59 << "0:59";
    QTest::newRow("58:07") << 58 << 7 << "58:07";
}

void tst_GetToc::discLength()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    // The 74 extra frames are the most that fit below the next second. For 3:05 that is 185 * 75 +
    // 74 = 13949 frames, which rounding would turn into 3:06. Unlike a track's duration, the disc
    // length drops the remainder.
    const qint32 frames = (minutes * 60 + seconds) * 75 + 74; // frames never round up
    QCOMPARE(DiscLengthText(PackMsf(frames)), text);
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_GetToc)
#include "tst_GetToc.moc"
