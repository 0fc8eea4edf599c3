#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"

#include <QTest>

using namespace alv;

// A read and an eject on a real drive, run by hand: put an audio CD in the
// drive (ALV_TEST_DRIVE names one, else the first), then
//   ctest -L device --output-on-failure
// The tray stays open afterwards.
class tst_CdioDrive : public QObject {
    Q_OBJECT

private slots:
    void readThenEject();
};

void tst_CdioDrive::readThenEject()
{
    QString drive = qEnvironmentVariable("ALV_TEST_DRIVE");
    if (drive.isEmpty()) {
        const QStringList drives = CdioDriveList().Paths();
        if (drives.isEmpty())
            QSKIP("no CD drive");
        drive = drives.first();
    }

    CdioDevice device;
    device.SetFileName(drive);
    const auto opened = device.Command(QStringLiteral("Open"));
    QVERIFY2(!opened, qPrintable(opened ? opened->description : QString()));

    // A disc just put in spins up first; until then the drive reads as empty.
    QTRY_COMPARE_WITH_TIMEOUT(device.Mode(), CdMode::Stopped, 60000);
    const QString toc = ReadTocText(device);
    qInfo("%s: %s", qPrintable(drive), qPrintable(toc));
    QVERIFY2(!toc.isEmpty(), "no audio CD in the drive");
    QVERIFY(device.Tracks() > 0);
    QCOMPARE(ReadTocText(device), toc);

    const auto ejected = device.Command(QStringLiteral("Eject"));
    QVERIFY2(!ejected, qPrintable(ejected ? ejected->description : QString()));
    QTRY_COMPARE_WITH_TIMEOUT(device.Mode(), CdMode::NoDisc, 10000);
    QCOMPARE(ReadTocText(device), QString());
    QVERIFY(device.DeviceID() != 0); // still open for the next disc
}

QTEST_GUILESS_MAIN(tst_CdioDrive)
#include "tst_CdioDrive.moc"
