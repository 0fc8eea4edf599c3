#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "platform/cdtext/CdioCdTextReader.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdImage.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace alv;

namespace {

constexpr qint64 kBytesPerFrame = 2352;

// What the drive layer and the CD-Text reader make of the image at `path`.
struct Reading {
    std::optional<Error> openError;
    QString toc;
    std::optional<CdTextDisc> disc;
};

Reading Read(const QString& path)
{
    Reading reading;
    CdioDevice device;
    device.SetFileName(path);
    reading.openError = device.Command(QStringLiteral("Open"));
    reading.toc = ReadTocText(device);
    CdioCdTextReader reader(path);
    if (reader.Initialize()) {
        reader.Rescan();
        for (int i = 0; i < reader.Drives().size() && !reading.disc; ++i)
            reading.disc = reader.GetDisc(i);
    }
    return reading;
}

// Reads on a thread of its own, so that a read stuck opening `fifo` fails the
// test instead of stopping it: the FIFO is then opened for writing until the
// read gives up.
std::optional<Reading> ReadWithin(const QString& path, const QString& fifo)
{
    std::atomic<bool> done = false;
    Reading reading;
    std::thread worker([&] {
        reading = Read(path);
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 5000)
        QThread::msleep(10);
    const bool inTime = done;
    while (!done) {
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        QThread::msleep(10);
    }
    worker.join();
    return inTime ? std::optional(reading) : std::nullopt;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// `folder` with a 900-frame disc.bin, a disc.cdt of CD-Text packs, sub/track.bin
// and the sheet `name` holding `sheet` (%1 standing for the folder).
QString WriteImage(const QString& folder, const QString& name, const QString& sheet)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("sub")))
        qFatal("cannot make %s", qPrintable(folder));
    const QByteArray sound(900 * kBytesPerFrame, '\0');
    WriteFile(dir.filePath(QStringLiteral("disc.bin")), sound);
    WriteFile(dir.filePath(QStringLiteral("sub/track.bin")), sound);
    WriteFile(dir.filePath(QStringLiteral("disc.cdt")),
        test::CdTextPacks({ { 0x80, { QStringLiteral("Packed Album"), QStringLiteral("Song") } } }, 1));
    const QString path = dir.filePath(name);
    WriteFile(path, QString(sheet).replace(QStringLiteral("%1"), folder).toUtf8());
    return path;
}

const QString kTrack = QStringLiteral("  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");

} // namespace

// The disc images libcdio is given: what they name is read from the image's
// folder, and nothing that would keep libcdio waiting is opened.
class tst_DiscImage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void namesReadFromTheImagesFolder_data();
    void namesReadFromTheImagesFolder();
    void namedFifoIsRefusedWithoutWaiting_data();
    void namedFifoIsRefusedWithoutWaiting();

private:
    QTemporaryDir mDir;
    // No real drive of the machine running the tests gets in.
    std::optional<test::FakeCdDriveList> mNoDrives;
};

void tst_DiscImage::initTestCase()
{
    test::UseTestEnvironment();
    mNoDrives.emplace();
    WriteFile(mDir.filePath(QStringLiteral("outside.bin")), QByteArray(900 * kBytesPerFrame, '\0'));
}

void tst_DiscImage::namesReadFromTheImagesFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("toc"); // empty: the image is refused
    QTest::addColumn<QString>("title");

    QTest::newRow("cue named unlike its bin")
        << "other.cue"
        << "TITLE \"Album\"\nFILE \"disc.bin\" BINARY\n" + kTrack << "150 1050"
        << "Album";
    QTest::newRow("pack file of a cue named unlike its bin")
        << "other.cue"
        << "CDTEXTFILE \"disc.cdt\"\nFILE \"disc.bin\" BINARY\n" + kTrack << "150 1050"
        << "Packed Album";
    QTest::newRow("unquoted FILE") << "other.cue"
                                   << "FILE disc.bin BINARY\n" + kTrack << "150 1050"
                                   << "";
    QTest::newRow("bin in a subfolder") << "other.cue"
                                        << "FILE \"sub/track.bin\" BINARY\n" + kTrack << "150 1050"
                                        << "";
    QTest::newRow("suffix in mixed case") << "Disc.Cue"
                                          << "FILE \"disc.bin\" BINARY\n" + kTrack << "150 1050"
                                          << "";
    QTest::newRow("toc naming its bin relatively")
        << "disc.toc"
        << "CD_DA\nTRACK AUDIO\nFILE \"disc.bin\" 00:00:00 00:12:00\n"
        << "150 1050"
        << "";
    QTest::newRow("FILE outside the folder") << "other.cue"
                                             << "FILE \"../outside.bin\" BINARY\n" + kTrack << ""
                                             << "";
    QTest::newRow("FILE missing, bin named like the cue")
        << "disc.cue"
        << "FILE \"gone.bin\" BINARY\n" + kTrack << "150 1050"
        << "";
    QTest::newRow("FILE missing") << "other.cue"
                                  << "FILE \"gone.bin\" BINARY\n" + kTrack << ""
                                  << "";
    QTest::newRow("toc FILE outside the folder")
        << "disc.toc"
        << "CD_DA\nTRACK AUDIO\nFILE \"%1/../outside.bin\" 00:00:00 00:12:00\n"
        << ""
        << "";
}

void tst_DiscImage::namesReadFromTheImagesFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QFETCH(QString, toc);
    QFETCH(QString, title);

    const QString folder = mDir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    const QString image = WriteImage(folder, name, sheet);
    const Reading reading = Read(image);
    QCOMPARE(reading.toc, toc);
    if (toc.isEmpty()) {
        QVERIFY(reading.openError);
        QCOMPARE(reading.openError->number, int(CdError::CannotOpen));
        QCOMPARE(reading.openError->description, QStringLiteral("The CD drive could not be opened."));
        QVERIFY(!reading.disc);
    } else {
        QVERIFY(!reading.openError);
        QVERIFY(reading.disc);
        QCOMPARE(reading.disc->tracks.size(), 1);
        QCOMPARE(reading.disc->CDText ? reading.disc->CDText->Name : QString(), title);
    }
    // Only the private copy went, not what it pointed to.
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("disc.bin"))));
}

void tst_DiscImage::namedFifoIsRefusedWithoutWaiting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("fifo");

    QTest::newRow("cue itself") << "disc.cue" << QString() << "disc.cue";
    QTest::newRow("cue FILE") << "disc.cue"
                              << "FILE \"disc.bin\" BINARY\n" + kTrack << "disc.bin";
    QTest::newRow("cue CDTEXTFILE") << "disc.cue"
                                    << "CDTEXTFILE \"disc.cdt\"\nFILE \"disc.bin\" BINARY\n" + kTrack
                                    << "disc.cdt";
    QTest::newRow("toc itself") << "disc.toc" << QString() << "disc.toc";
    QTest::newRow("toc FILE") << "disc.toc"
                              << "CD_DA\nTRACK AUDIO\nFILE \"%1/disc.bin\" 00:00:00 00:12:00\n"
                              << "disc.bin";
    QTest::newRow("toc DATAFILE") << "disc.toc"
                                  << "CD_DA\nTRACK AUDIO\nDATAFILE \"%1/disc.bin\"\n"
                                  << "disc.bin";
    // libcdio reads a .toc in pieces of 511 characters: the second piece of
    // a long comment line is a line of its own to it.
    QTest::newRow("toc FILE after a long comment") << "disc.toc"
                                                   << "CD_DA\nTRACK AUDIO\n//"
            + QString(509, QLatin1Char('x')) + "FILE \"%1/disc.bin\" 00:00:00 00:12:00\n"
                                                   << "disc.bin";
}

void tst_DiscImage::namedFifoIsRefusedWithoutWaiting()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QFETCH(QString, fifo);

    const QString folder
        = mDir.filePath(QStringLiteral("fifo ") + QString::fromLatin1(QTest::currentDataTag()));
    const QString image = WriteImage(folder, name, sheet);
    const QString fifoPath = QDir(folder).filePath(fifo);
    QVERIFY(QFile::remove(fifoPath));
    QVERIFY(::mkfifo(QFile::encodeName(fifoPath).constData(), 0600) == 0);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QRegularExpression::escape(fifo) + "\" is not a regular file"));

    const std::optional<Reading> reading = ReadWithin(image, fifoPath);
    QVERIFY2(reading, "the read waited on the FIFO");
    QVERIFY(reading->openError);
    QCOMPARE(reading->openError->number, int(CdError::CannotOpen));
    QCOMPARE(reading->toc, QString());
    QVERIFY(!reading->disc);
}

QTEST_GUILESS_MAIN(tst_DiscImage)
#include "tst_DiscImage.moc"
