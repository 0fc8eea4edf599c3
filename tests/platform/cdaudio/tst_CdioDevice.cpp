/*
 * Tests the libcdio device, and the drive list and mount check beside it, without needing a CD
 * drive: small cue or cdrdao images written to mDir take the disc's place. Command() takes its
 * command as a word and returns nothing on success or an error with number and description, hence
 * the many QVERIFY(!device.Command(...)). Several tests change the files behind an open device and
 * then read its TOC, mode and track count again. Track sizes are CD frames, 75 to a second, and
 * the first track starts at frame 150, two seconds in.
 */
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "support/FakeCdImage.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace alv;
using alv::test::FakeCdTrack;

// Lets a track list travel through a QTest data column and come back by QFETCH.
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
    void ejectedImageReadsAsEmptyUntilItChanges_data();
    void ejectedImageReadsAsEmptyUntilItChanges();
    void unreadableDriveNamesItsGroup();
    void mountedDevices();

private:
    // Shared by all tests and rows, so each needs file names of its own unless it means to
    // overwrite.
    QTemporaryDir mDir;
};

// The TOC text lists the start of each track and then the end of the disc. For 112, 113 and 900
// frames that is 150, 150 + 112 = 262, 262 + 113 = 375 and 375 + 900 = 1275. The length leaves out
// the first 150 frames: 1125 / 75 = 15 seconds.
void tst_CdioDevice::tocTextOfImage_data()
{
    QTest::addColumn<bool>("cue");
    QTest::addColumn<QList<FakeCdTrack>>("tracks");
    QTest::addColumn<QString>("toc");
    QTest::addColumn<QString>("length");

    // 112 and 113 are no whole seconds, so a start rounded to seconds would show in the TOC.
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
    // With no audio track the TOC text is empty, yet the disc still has one track and a length of
    // 300 / 75 = 4 seconds.
    QTest::newRow("data only") << true << QList<FakeCdTrack> { { 300, false } } << ""
                               << "0:04";
}

void tst_CdioDevice::tocTextOfImage()
{
    QFETCH(bool, cue);
    QFETCH(QList<FakeCdTrack>, tracks);
    QFETCH(QString, toc);
    QFETCH(QString, length);

    // The row's name gives each image its own file, with blanks turned into underscores.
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
    // Minutes and seconds come packed in one number; the seconds are padded to two digits, so 64
    // seconds read "1:04".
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
    // 113 frames are one second of 75 and 38 left over. A length carries no track number, even
    // while positions are given as track and time.
    QCOMPARE(device.TrackLength(), PackMsf(113)); // 0:01 and 38 frames
    QCOMPARE(PackedSeconds(device.TrackLength()), 1);
    QCOMPARE(device.TimeFormat(), CdTimeFormat::Tmsf);
    // Track 2 at time zero packs to the bare track number, 2.
    QCOMPARE(device.TrackPosition(), 2);
    QCOMPARE(device.Position(), 1); // track 1, 0:00:00

    device.SetTimeFormat(CdTimeFormat::Milliseconds);
    // Integer division drops the fraction: 113000 / 75 gives 1506.
    QCOMPARE(device.TrackLength(), 113 * 1000 / 75);
    // Track 2 starts after the 150 frames and the 4500 of track 1: 4650 frames are 62000 ms.
    QCOMPARE(device.TrackPosition(), (150 + 4500) * 1000 / 75);
    // The stopped device stands at track 1, which begins at frame 150, that is 2000 ms.
    QCOMPARE(device.Position(), 2000);

    // A track number out of range is no error; its length and position read as 0.
    device.SetTrack(3); // past the last track
    QCOMPARE(device.TrackLength(), 0);
    QCOMPARE(device.TrackPosition(), 0);
}

void tst_CdioDevice::openErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description"); // %1 the path; empty: the number's own text
    // Nothing is created for this kind. A path that leads nowhere counts as a missing drive, not
    // as an unreadable image.
    QTest::newRow("missing path") << "missing" << int(CdError::NoDrive) << QString();
    QTest::newRow("no permission")
        << "unreadable" << int(CdError::ImageUnreadable)
        << "The disc image \"%1\" cannot be read: you have no permission to read it.";
    QTest::newRow("not a disc image")
        << "junk" << int(CdError::ImageUnreadable)
        << "The disc image \"%1\" cannot be read: it is no cue sheet: it has no TRACK line.";
    // Its folder cannot be looked into, as one closed to its owner cannot.
    QTest::newRow("behind links that go round")
        << "loop" << int(CdError::ImageUnreadable)
        << "The disc image \"%1\" cannot be read: Too many levels of symbolic links.";
}

void tst_CdioDevice::openErrors()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(QString, description);

    QString path = mDir.filePath(kind + QStringLiteral(".cue"));
    if (kind == QLatin1String("unreadable")) {
        // Root reads a file whatever its permissions, so the refusal could not be provoked.
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        path = test::WriteCueImage(mDir.path(), QStringLiteral("locked"), { { 300 } });
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (kind == QLatin1String("loop")) {
        // Two links that point at each other, so here/disc.cue cannot be resolved. Creating a link
        // fails if its name is taken, so these names must stay unused elsewhere in mDir.
        QVERIFY(QFile::link(mDir.filePath(QStringLiteral("there")), mDir.filePath(QStringLiteral("here"))));
        QVERIFY(QFile::link(mDir.filePath(QStringLiteral("here")), mDir.filePath(QStringLiteral("there"))));
        path = mDir.filePath(QStringLiteral("here/disc.cue"));
    } else if (kind == QLatin1String("junk")) {
        // Goes out of scope at the end of this branch, which closes the file and writes it out
        // before the device opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a cue sheet\n");
    }

    CdioDevice device;
    device.SetFileName(path);
    const auto result = device.Command(QStringLiteral("Open"));
    QVERIFY(result);
    QCOMPARE(result->number, error);
    QCOMPARE(result->description, description.isEmpty() ? CdErrorText(error) : description.arg(path));
    // The player tells it so while it waits: an image that cannot be read is no busy drive.
    QCOMPARE(device.ImageProblem(), error == int(CdError::NoDrive) ? std::nullopt : result);
    // After a failed Open the device is as if never opened: id 0, no TOC, no tracks.
    QCOMPARE(device.DeviceID(), 0);
    QCOMPARE(device.Mode(), CdMode::NotOpen);
    QCOMPARE(ReadTocText(device), QString());
    QCOMPARE(device.Tracks(), 0);
}

void tst_CdioDevice::firstDriveWhenThereIsNone()
{
    // Without a file name Open takes the first drive, so on a machine that has one the result
    // would depend on the hardware.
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
    // Both discs end at 1050, since 300 + 600 = 900; the 450 in the middle is what proves the new
    // sheet was read.
    QCOMPARE(ReadTocText(device), QStringLiteral("150 450 1050"));

    QVERIFY(QFile::remove(image));
    // Losing the image does not close the device: it reports an empty drive, and NotOpen comes
    // only after Close.
    QCOMPARE(device.Mode(), CdMode::NoDisc);
    QCOMPARE(ReadTocText(device), QString());

    test::WriteCueImage(mDir.path(), QStringLiteral("swap"), { { 75 } });
    QVERIFY(!device.Command(QStringLiteral("Close")));
    QCOMPARE(device.Mode(), CdMode::NotOpen);
    QVERIFY(!device.Command(QStringLiteral("Open")));
    // Each opening gets an id of its own, so an id kept from before Close does not match the
    // reopened device.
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
    QVERIFY(!device.Command(QStringLiteral("Eject")));
    QCOMPARE(device.Mode(), CdMode::NoDisc);
    QVERIFY(!device.Command(QStringLiteral("Eject"))); // an empty drive ejects too, as a real one does
    QCOMPARE(device.Mode(), CdMode::NoDisc);

    // The device is open but the disc was ejected above, so this is a failed read and not NotOpen.
    result = device.Command(QStringLiteral("Play")); // nothing to play
    QVERIFY(result);
    QCOMPARE(result->number, int(CdError::ReadFailed));
    result = device.Command(QStringLiteral("Record"));
    QVERIFY(result);
    QCOMPARE(result->number, int(CdError::UnknownCommand));
}

// Each row makes one change after the eject and gives the TOC expected next. An ejected image
// counts as inserted again once its cue file's time or size or its .bin differs, or the device is
// reopened.
void tst_CdioDevice::ejectedImageReadsAsEmptyUntilItChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("toc");
    // One-track cue sheets are the same text whatever the length: only the .bin tells them apart.
    QTest::newRow("another disc, same cue text and time") << "other disc"
                                                          << "150 450";
    QTest::newRow("same disc written again") << "newer time"
                                             << "150 1050";
    QTest::newRow("same disc, longer file, same time") << "longer file"
                                                       << "150 1050";
    QTest::newRow("device opened again") << "reopen"
                                         << "150 1050";
    // The control row: with nothing changed, the drive must go on reading as empty.
    QTest::newRow("unchanged") << "none"
                               << "";
}

void tst_CdioDevice::ejectedImageReadsAsEmptyUntilItChanges()
{
    QFETCH(QString, change);
    QFETCH(QString, toc);

    // replace() works in place, hence the copy: `change` must keep its blanks for the comparisons
    // below.
    const QString name
        = QStringLiteral("ejected_") + QString(change).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString image = test::WriteCueImage(mDir.path(), name, { { 900 } });
    CdioDevice device;
    device.SetFileName(image);
    QVERIFY(!device.Command(QStringLiteral("Open")));
    QCOMPARE(ReadTocText(device), QStringLiteral("150 1050"));
    QVERIFY(!device.Command(QStringLiteral("Eject")));
    QCOMPARE(device.Mode(), CdMode::NoDisc);
    QCOMPARE(ReadTocText(device), QString());
    QCOMPARE(device.Tracks(), 0);

    // Nanoseconds kept: the times are put back exactly, so only the change named shows.
    struct stat before { };
    // Taken before the change, as writing the files would move the times that are to be put back.
    QVERIFY(::stat(QFile::encodeName(image).constData(), &before) == 0);
    timespec modified = before.st_mtim;
    if (change == QLatin1String("other disc")) {
        test::WriteCueImage(mDir.path(), name, { { 300 } });
    } else if (change == QLatin1String("newer time")) {
        // Only the time differs here; one second is enough to count as a disc written again.
        modified.tv_sec += 1;
    } else if (change == QLatin1String("longer file")) {
        QFile cue(image);
        QVERIFY(cue.open(QIODevice::Append));
        // A remark leaves the tracks as they are but makes the file longer, so the size alone
        // gives the change away.
        cue.write("REM the same disc\n");
    } else if (change == QLatin1String("reopen")) {
        QVERIFY(!device.Command(QStringLiteral("Close")));
        QVERIFY(!device.Command(QStringLiteral("Open")));
    }
    // utimensat expects the access time first and the modification time second.
    const timespec times[2] = { before.st_atim, modified };
    // Done in every row, the unchanged one too. Setting the times also moves the file's status
    // change time (ctime), so the device must not take that for a new disc.
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(image).constData(), times, 0) == 0);

    QCOMPARE(ReadTocText(device), toc);
    QCOMPARE(device.Mode(), toc.isEmpty() ? CdMode::NoDisc : CdMode::Stopped);
    QCOMPARE(ReadTocText(device), toc); // an inserted disc stays in
}

void tst_CdioDevice::unreadableDriveNamesItsGroup()
{
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    // A FIFO stands in for the drive's device node: a file that is no disc image.
    const QString drive = mDir.filePath(QStringLiteral("sr9"));
    // Permissions are set anew for each case below, so the mode given here does not matter to
    // them.
    QVERIFY(::mkfifo(QFile::encodeName(drive).constData(), 0600) == 0);

    struct Case {
        QFileDevice::Permissions permissions;
        QString description;
    };
    const QString group = QFileInfo(drive).group();
    // The system checks a file's owner against the owner bits alone. The test owns the file, so it
    // is refused in the first case although its group may read. The advice to join the group
    // appears only there, because the group's read bit is set.
    const QList<Case> cases {
        { QFileDevice::ReadGroup,
            QStringLiteral(
                "You have no permission to read the CD drive %1. Ask your administrator to add you to "
                "its group \"%2\", then log in again.")
                .arg(drive, group) },
        // No group may read it either: joining one would not help.
        { QFileDevice::WriteOwner,
            QStringLiteral("You have no permission to read the CD drive %1.").arg(drive) },
    };
    // A fresh device for each case, so no error or state carries over.
    for (const Case& c : cases) {
        QVERIFY(QFile::setPermissions(drive, c.permissions));
        CdioDevice device;
        device.SetFileName(drive);
        const auto result = device.Command(QStringLiteral("Open"));
        QVERIFY(result);
        QCOMPARE(result->number, int(CdError::NoPermission));
        QCOMPARE(result->description, c.description);
        QCOMPARE(device.Mode(), CdMode::NotOpen);
    }
}

void tst_CdioDevice::mountedDevices()
{
    const QDir dir(mDir.filePath(QStringLiteral("mounts")));
    QVERIFY(dir.mkpath(QStringLiteral(".")));
    const QString drive = dir.filePath(QStringLiteral("sr0"));
    const QString other = dir.filePath(QStringLiteral("sr1"));
    // Plain files do for drives here, as only names and links are compared. Each is closed at the
    // end of its turn.
    for (const QString& path : { drive, other }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A second name for sr0, as systems often provide; the table below knows the drive by this
    // name only.
    QVERIFY(QFile::link(drive, dir.filePath(QStringLiteral("cdrom"))));
    const QString table = dir.filePath(QStringLiteral("table"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Laid out like the system's mount table: device, mount point, type, options and two numbers.
    // This first entry names no device file and has to be passed over.
    file.write("proc /proc proc rw 0 0\n");
    file.write(QFile::encodeName(dir.filePath(QStringLiteral("cdrom"))) + " /media/disc iso9660 ro 0 0\n");
    // Closing writes the buffered lines out; the checks below read the table from disk.
    file.close();

    // The table never mentions sr0, so this holds only if the links are followed before comparing.
    QVERIFY(IsMountedDevice(drive, table)); // mounted under another name of the same drive
    QVERIFY(IsMountedDevice(dir.filePath(QStringLiteral("cdrom")), table));
    QVERIFY(!IsMountedDevice(other, table));
    // A path that does not exist must match no entry, not even `proc`, which is no device path
    // either.
    QVERIFY(!IsMountedDevice(dir.filePath(QStringLiteral("missing")), table));
    // A table that cannot be opened means not mounted, not an error.
    QVERIFY(!IsMountedDevice(drive, dir.filePath(QStringLiteral("no table"))));
}

// No widgets are involved, so a plain core application will do and no display is needed.
QTEST_GUILESS_MAIN(tst_CdioDevice)
#include "tst_CdioDevice.moc"
