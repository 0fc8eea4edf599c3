#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "support/FakeCdImage.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace alv;
using alv::test::FakeCdTrack;

Q_DECLARE_METATYPE(QList<alv::test::FakeCdTrack>)

// The real device on libcdio, reading small disc images the tests write.
class tst_CdioDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void tocTextOfImage_data();
    void tocTextOfImage();
    void trackLengthsAndPositions();
    void openErrors_data();
    void openErrors();
    void firstDriveWhenThereIsNone();
    void everyReadSeesTheDiscNowInTheDrive();
    void commandsOnAnImage();

private:
    QTemporaryDir mDir;
};

void tst_CdioDevice::tocTextOfImage_data()
{
    QTest::addColumn<bool>("cue");
    QTest::addColumn<QList<FakeCdTrack>>("tracks");
    QTest::addColumn<QString>("toc");
    QTest::addColumn<QString>("length");

    const QList<FakeCdTrack> audio { { 112 }, { 113 }, { 900 } };
    QTest::newRow("cue sheet") << true << audio << "150 262 375 1275"
                               << "0:15";
    QTest::newRow("cdrdao toc") << false << audio << "150 262 375 1275"
                                << "0:15";
    QTest::newRow("one track") << true << QList<FakeCdTrack> { { 900 } } << "150 1050"
                               << "0:12";
    // Enhanced CD: the data track counts, as the lookup service expects.
    QTest::newRow("audio and data") << true << QList<FakeCdTrack> { { 4500 }, { 300, false } }
                                    << "150 4650 4950"
                                    << "1:04";
    QTest::newRow("data only") << true << QList<FakeCdTrack> { { 300, false } } << ""
                               << "0:04";
}

void tst_CdioDevice::tocTextOfImage()
{
    QFETCH(bool, cue);
    QFETCH(QList<FakeCdTrack>, tracks);
    QFETCH(QString, toc);
    QFETCH(QString, length);

    const QString name
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString image = cue ? test::WriteCueImage(mDir.path(), name, tracks)
                              : test::WriteTocImage(mDir.path(), name, tracks);
    CdioDevice device;
    device.SetFileName(image);
    QVERIFY(!device.Command(QStringLiteral("Open")));
    QVERIFY(device.DeviceID() != 0);
    QCOMPARE(ReadTocText(device), toc);
    QCOMPARE(device.Tracks(), tracks.size());
    QCOMPARE(device.Mode(), CdMode::Stopped);
    const qint32 packed = device.Length();
    QCOMPARE(QStringLiteral("%1:%2")
                 .arg(PackedMinutes(packed))
                 .arg(PackedSeconds(packed), 2, 10, QLatin1Char('0')),
        length);
}

void tst_CdioDevice::trackLengthsAndPositions()
{
    CdioDevice device;
    device.SetFileName(test::WriteCueImage(mDir.path(), QStringLiteral("positions"), { { 4500 }, { 113 } }));
    QVERIFY(!device.Command(QStringLiteral("Open")));

    device.SetTrack(2);
    QCOMPARE(device.TrackLength(), PackMsf(113)); // 0:01 and 38 frames
    QCOMPARE(PackedSeconds(device.TrackLength()), 1);
    QCOMPARE(device.TimeFormat(), CdTimeFormat::Tmsf);
    QCOMPARE(device.TrackPosition(), 2);
    QCOMPARE(device.Position(), 1); // track 1, 0:00:00

    device.SetTimeFormat(CdTimeFormat::Milliseconds);
    QCOMPARE(device.TrackPosition(), (150 + 4500) * 1000 / 75);
    QCOMPARE(device.Position(), 2000);

    device.SetTrack(3); // past the last track
    QCOMPARE(device.TrackLength(), 0);
    QCOMPARE(device.TrackPosition(), 0);
}

void tst_CdioDevice::openErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("missing path") << "missing" << int(CdError::NoDrive);
    QTest::newRow("no permission") << "unreadable" << int(CdError::NoPermission);
    QTest::newRow("not a disc image") << "junk" << int(CdError::CannotOpen);
}

void tst_CdioDevice::openErrors()
{
    QFETCH(QString, kind);
    QFETCH(int, error);

    QString path = mDir.filePath(kind + QStringLiteral(".cue"));
    if (kind == QLatin1String("unreadable")) {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        path = test::WriteCueImage(mDir.path(), QStringLiteral("locked"), { { 300 } });
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (kind == QLatin1String("junk")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a cue sheet\n");
    }

    CdioDevice device;
    device.SetFileName(path);
    const auto result = device.Command(QStringLiteral("Open"));
    QVERIFY(result);
    QCOMPARE(result->number, error);
    QCOMPARE(result->description, CdErrorText(error));
    QCOMPARE(device.DeviceID(), 0);
    QCOMPARE(device.Mode(), CdMode::NotOpen);
    QCOMPARE(ReadTocText(device), QString());
    QCOMPARE(device.Tracks(), 0);
}

void tst_CdioDevice::firstDriveWhenThereIsNone()
{
    if (!CdioDriveList().Drives().isEmpty())
        QSKIP("this machine has a CD drive");
    CdioDevice device;
    const auto result = device.Command(QStringLiteral("Open"));
    QVERIFY(result);
    QCOMPARE(result->number, int(CdError::NoDrive));
}

void tst_CdioDevice::everyReadSeesTheDiscNowInTheDrive()
{
    const QString image = test::WriteCueImage(mDir.path(), QStringLiteral("swap"), { { 900 } });
    CdioDevice device;
    device.SetFileName(image);
    QVERIFY(!device.Command(QStringLiteral("Open")));
    const int firstId = device.DeviceID();
    QCOMPARE(ReadTocText(device), QStringLiteral("150 1050"));

    // Another disc in the same place: libcdio caches a TOC per handle, so a stale one would still say 1050.
    test::WriteCueImage(mDir.path(), QStringLiteral("swap"), { { 300 }, { 600 } });
    QCOMPARE(ReadTocText(device), QStringLiteral("150 450 1050"));

    QVERIFY(QFile::remove(image));
    QCOMPARE(device.Mode(), CdMode::NoDisc);
    QCOMPARE(ReadTocText(device), QString());

    test::WriteCueImage(mDir.path(), QStringLiteral("swap"), { { 75 } });
    QVERIFY(!device.Command(QStringLiteral("Close")));
    QCOMPARE(device.Mode(), CdMode::NotOpen);
    QVERIFY(!device.Command(QStringLiteral("Open")));
    QVERIFY(device.DeviceID() != firstId);
    QCOMPARE(ReadTocText(device), QStringLiteral("150 225"));
}

void tst_CdioDevice::commandsOnAnImage()
{
    CdioDevice device;
    auto result = device.Command(QStringLiteral("Eject"));
    QVERIFY(result);
    QCOMPARE(result->number, int(CdError::NotOpen));
    QVERIFY(!device.Command(QStringLiteral("Close"))); // closing a closed device is no error

    device.SetFileName(test::WriteCueImage(mDir.path(), QStringLiteral("tray"), { { 300 } }));
    QVERIFY(!device.Command(QStringLiteral("Open")));
    QVERIFY(!device.Command(QStringLiteral("Eject"))); // an image has no tray
    QCOMPARE(device.Mode(), CdMode::Stopped);

    result = device.Command(QStringLiteral("Play"));
    QVERIFY(result);
    QCOMPARE(result->number, int(CdError::NotAvailable));
    result = device.Command(QStringLiteral("Record"));
    QVERIFY(result);
    QCOMPARE(result->number, int(CdError::UnknownCommand));
}

QTEST_GUILESS_MAIN(tst_CdioDevice)
#include "tst_CdioDevice.moc"
