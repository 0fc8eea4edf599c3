#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"
#include "platform/cdaudio/DiscImage.h"
#include "platform/cdtext/CdioCdTextReader.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdImage.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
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
    std::optional<Error> imageProblem; // as the player is told it
    std::optional<CdTextDisc> disc;
    std::optional<Error> cdTextProblem; // as the CD-Text window is told it
};

Reading Read(const QString& path)
{
    Reading reading;
    CdioDevice device;
    device.SetFileName(path);
    reading.openError = device.Command(QStringLiteral("Open"));
    reading.toc = ReadTocText(device);
    reading.imageProblem = device.ImageProblem();
    CdioCdTextReader reader(path);
    if (reader.Initialize()) {
        reader.Rescan();
        for (int i = 0; i < reader.Drives().size() && !reading.disc; ++i) {
            reading.disc = reader.GetDisc(i);
            if (!reading.cdTextProblem)
                reading.cdTextProblem = reader.ImageProblem();
        }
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

QString Msf(qint64 frames)
{
    return QStringLiteral("%1:%2:%3")
        .arg(frames / (60 * 75), 2, 10, QLatin1Char('0'))
        .arg(frames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

// A .cue reading disc.bin whose tracks start at `starts` (frames into the file).
QString CueSheet(const QList<qint64>& starts)
{
    QString sheet = QStringLiteral("FILE \"disc.bin\" BINARY\n");
    for (qsizetype i = 0; i < starts.size(); ++i)
        sheet += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2\n")
                     .arg(i + 1, 2, 10, QLatin1Char('0'))
                     .arg(Msf(starts.at(i)));
    return sheet;
}

// A .toc of `count` tracks of `length` frames each, track i taken from
// disc.bin at `start(i)` frames.
QString TocSheet(int count, qint64 length, const std::function<qint64(int)>& start)
{
    QString sheet = QStringLiteral("CD_DA\n");
    for (int i = 0; i < count; ++i)
        sheet
            += QStringLiteral("TRACK AUDIO\nAUDIOFILE \"disc.bin\" %1 %2\n").arg(Msf(start(i)), Msf(length));
    return sheet;
}

// A .toc as cdrdao read-cd writes it: tracks of `lengths` frames laid end to
// end in disc.bin, each FILE line giving its place and length (the pregap
// included), and a START line, the pregap's length, for the tracks of
// `pregaps` (track number to frames).
QString CdrdaoSheet(const QList<qint64>& lengths, const QMap<int, qint64>& pregaps)
{
    QString sheet = QStringLiteral("CD_DA\n");
    qint64 at = 0;
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        sheet += QStringLiteral(
            "\nTRACK AUDIO\nNO COPY\nNO PRE_EMPHASIS\nTWO_CHANNEL_AUDIO\nFILE \"disc.bin\" %1 %2\n")
                     .arg(at == 0 ? QStringLiteral("0") : Msf(at), Msf(lengths.at(i)));
        if (pregaps.contains(int(i) + 1))
            sheet += QStringLiteral("START %1\n").arg(Msf(pregaps.value(int(i) + 1)));
        at += lengths.at(i);
    }
    return sheet;
}

QList<qint64> EverySoOften(int count, qint64 step)
{
    QList<qint64> starts;
    for (int i = 0; i < count; ++i)
        starts.append(i * step);
    return starts;
}

// `count` + 1 TOC numbers from 150, `step` frames apart.
QString TocTextEvery(int count, qint64 step)
{
    QStringList numbers;
    for (int i = 0; i <= count; ++i)
        numbers.append(QString::number(150 + i * step));
    return numbers.join(QLatin1Char(' '));
}

} // namespace

// The disc images libcdio is given: what they name is read from the image's
// folder, and nothing that would keep libcdio waiting is opened.
class tst_DiscImage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void namesReadFromTheImagesFolder_data();
    void namesReadFromTheImagesFolder();
    void sheetThatIsNoSheetIsRefusedNamingIt_data();
    void sheetThatIsNoSheetIsRefusedNamingIt();
    void namedFifoIsRefusedWithoutWaiting_data();
    void namedFifoIsRefusedWithoutWaiting();
    void trackListsThatCannotBeAreRefused_data();
    void trackListsThatCannotBeAreRefused();
    void linkOutOfTheFolderIsRefused_data();
    void linkOutOfTheFolderIsRefused();
    void linksAreHandedOnResolved_data();
    void linksAreHandedOnResolved();
    void pathsThatDoNotFitALineAreRead_data();
    void pathsThatDoNotFitALineAreRead();
    void whatIsSaidOfAnImageIsLoggedOnce_data();
    void whatIsSaidOfAnImageIsLoggedOnce();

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
        QCOMPARE(reading.openError->number, int(CdError::ImageUnreadable));
        QVERIFY2(reading.openError->description.startsWith(
                     QStringLiteral("The disc image \"%1\" cannot be read: \"").arg(image)),
            qPrintable(reading.openError->description));
        QCOMPARE(reading.imageProblem, reading.openError);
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

// A sheet that is empty, cannot be read or holds no track, or whose track
// file is gone, is refused as such by every reader of the image, naming the
// sheet once: libcdio takes an empty .cue as a disc without tracks, and reads
// a .cue's sound from the .bin named like it, which the sheet never names.
void tst_DiscImage::sheetThatIsNoSheetIsRefusedNamingIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("binBeside");
    QTest::addColumn<int>("kind");

    for (const auto& [tag, kind] : test::BrokenSheets()) {
        // That kind's track file is the .bin beside it, gone.
        if (kind != test::BrokenSheet::MissingTrackFile)
            QTest::addRow("%s .cue, its .bin beside", tag) << "disc.cue" << true << int(kind);
        QTest::addRow("%s .cue alone", tag) << "disc.cue" << false << int(kind);
        QTest::addRow("%s .toc", tag) << "disc.toc" << true << int(kind);
    }
}

void tst_DiscImage::sheetThatIsNoSheetIsRefusedNamingIt()
{
    QFETCH(QString, name);
    QFETCH(bool, binBeside);
    QFETCH(int, kind);

    const QString folder
        = mDir.filePath(QStringLiteral("no sheet ") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QList<test::FakeCdTrack> tracks { { 900 } };
    const QString image = name.endsWith(QLatin1String(".toc"))
        ? test::WriteTocImage(folder, QStringLiteral("disc"), tracks)
        : test::WriteCueImage(folder, QStringLiteral("disc"), tracks);
    // Open on the image while it still read.
    CdioDevice device;
    device.SetFileName(image);
    QVERIFY(!device.Command(QStringLiteral("Open")));
    QCOMPARE(ReadTocText(device), QStringLiteral("150 1050"));
    if (!test::WriteBrokenSheet(image, test::BrokenSheet(kind)))
        QSKIP("root reads every file");
    const QString bin = QDir(folder).filePath(QStringLiteral("disc.bin"));
    if (!binBeside)
        QVERIFY(!QFile::exists(bin) || QFile::remove(bin));
    const QString reason = test::BrokenSheetReason(image, test::BrokenSheet(kind));
    const Error refused = ImageUnreadableError(image, reason);
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable(QStringLiteral("The disc image %1 is not opened: %2").arg(image, reason)));

    QCOMPARE(ReadTocText(device), QString());
    QCOMPARE(device.ImageProblem(), refused);
    const Reading reading = Read(image);
    QCOMPARE(reading.openError, refused);
    QCOMPARE(reading.imageProblem, refused);
    QCOMPARE(reading.cdTextProblem, refused);
    QVERIFY(!reading.disc);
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
    // The refusal names the sheet, so what is said of the sheet itself does not.
    const QString reason = fifo == name ? QStringLiteral("it is not a regular file")
                                        : QStringLiteral("\"%1\" is not a regular file").arg(fifoPath);
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable(QStringLiteral("The disc image %1 is not opened: %2").arg(image, reason)));

    const std::optional<Reading> reading = ReadWithin(image, fifoPath);
    QVERIFY2(reading, "the read waited on the FIFO");
    QCOMPARE(reading->openError, ImageUnreadableError(image, reason));
    QCOMPARE(reading->toc, QString());
    QVERIFY(!reading->disc);
}

// Every reader of a disc (the player and the lookups through the device, the
// CD-Text window through its reader) takes the same checked track list: a
// disc that cannot be is refused with its reason in the log, and libcdio
// never sees a sheet of more tracks than its tables hold.
void tst_DiscImage::trackListsThatCannotBeAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<qint64>("dataBytes"); // disc.bin, sparse
    QTest::addColumn<QString>("toc"); // empty: refused
    QTest::addColumn<QString>("reason"); // the logged reason, a pattern

    const qint64 minute = 60 * 75;
    const auto cueOf = [](int count, qint64 step) { return CueSheet(EverySoOften(count, step)); };
    const auto tocOf
        = [](int count, qint64 step) { return TocSheet(count, step, [step](int i) { return i * step; }); };

    QTest::newRow("cue starts falling")
        << "disc.cue" << CueSheet({ 5 * 75, 1 * 75 }) << 1500 * kBytesPerFrame << ""
        << "track 2 does not start after track 1";
    QTest::newRow("toc tracks all at one place")
        << "disc.toc" << TocSheet(99, 5, [](int) { return 0; }) << 900 * kBytesPerFrame << ""
        << "track 2 does not start after track 1";
    QTest::newRow("cue tracks past the end of the data")
        << "disc.cue" << cueOf(99, minute) << minute * kBytesPerFrame << ""
        << "track 2 starts at or after the end of the disc";
    QTest::newRow("toc track past the end of its file")
        << "disc.toc" << TocSheet(1, 5, [](int) { return 1500; }) << 900 * kBytesPerFrame << ""
        << "track 1 lies past the end of its data file";
    QTest::newRow("sparse 4 GB") << "disc.cue" << CueSheet({ 0 }) << (qint64(4) << 30) << ""
                                 << "ends at 405:49:\\d\\d, past 99:59:74";
    QTest::newRow("sparse 1 TB") << "disc.cue" << CueSheet({ 0 }) << (qint64(1) << 40) << ""
                                 << "ends at \\d+:\\d\\d:\\d\\d, past 99:59:74";
    QTest::newRow("a frame past the last address")
        << "disc.cue" << CueSheet({ 0 }) << 449850 * kBytesPerFrame << ""
        << "ends at 100:00:00, past 99:59:74";
    QTest::newRow("empty pack file") << "disc.cue"
                                     << "CDTEXTFILE \"empty.cdt\"\n" + CueSheet({ 0 }) << 900 * kBytesPerFrame
                                     << ""
                                     << "empty.cdt\" is too small to hold CD-Text";
    QTest::newRow("pack file line naming nothing")
        << "disc.cue"
        << "CDTEXTFILE\n" + CueSheet({ 0 }) << 900 * kBytesPerFrame << ""
        << "its CDTEXTFILE line names no file";
    QTest::newRow("cue of 100 tracks") << "disc.cue" << cueOf(100, 75) << 9000 * kBytesPerFrame << ""
                                       << "more than 99 tracks";
    QTest::newRow("toc of 100 tracks") << "disc.toc" << tocOf(100, 5) << 900 * kBytesPerFrame << ""
                                       << "more than 99 tracks";
    QTest::newRow("toc of 101 tracks all at one place")
        << "disc.toc" << TocSheet(101, 5, [](int) { return 0; }) << 750 * kBytesPerFrame << ""
        << "more than 99 tracks";
    QTest::newRow("toc of 300 tracks") << "disc.toc" << tocOf(300, 2) << 900 * kBytesPerFrame << ""
                                       << "more than 99 tracks";

    // libcdio would put the tracks before its table.
    QTest::newRow("cue numbered from 2")
        << "disc.cue" << CueSheet({ 0 }).replace("TRACK 01", "TRACK 02") << 900 * kBytesPerFrame << ""
        << "its first track is numbered 2, not 1";
    QTest::newRow("cue numbered from 98")
        << "disc.cue" << CueSheet({ 0, 300 }).replace("TRACK 01", "TRACK 98").replace("TRACK 02", "TRACK 99")
        << 900 * kBytesPerFrame << ""
        << "its first track is numbered 98, not 1";
    // libcdio would divide by the block size it leaves at 0 for them.
    QTest::newRow("toc track of no mode") << "disc.toc"
                                          << "CD_ROM\nTRACK\nDATAFILE \"disc.bin\"\n"
                                          << 900 * kBytesPerFrame << ""
                                          << "its track 1 is of a mode libcdio cannot read \\(none\\)";
    QTest::newRow("toc MODE2_FORM1 track after an audio one")
        << "disc.toc" << tocOf(1, 150) + "TRACK MODE2_FORM1\nDATAFILE \"disc.bin\"\n"
        << 900 * kBytesPerFrame << ""
        << "its track 2 is of a mode libcdio cannot read \\(MODE2_FORM1\\)";
    // libcdio would write them into a track entry before its table.
    QTest::newRow("toc ISRC before any track")
        << "disc.toc"
        << "CD_DA\nISRC \"USABC1234567\"\n" + tocOf(1, 150).mid(6) << 900 * kBytesPerFrame << ""
        << "its ISRC line comes before any TRACK line";
    QTest::newRow("toc NO COPY before any track")
        << "disc.toc"
        << "CD_DA\nNO COPY\n" + tocOf(1, 150).mid(6) << 900 * kBytesPerFrame << ""
        << "its NO line comes before any TRACK line";

    // libcdio checks a sheet before it reads it and names only the line it stopped at.
    QTest::newRow("cue with a word libcdio does not know")
        << "disc.cue" << CueSheet({ 0 }) + "BOGUS\n" << 900 * kBytesPerFrame << ""
        << "libcdio cannot read its line 4(?!\\d)";
    QTest::newRow("cue with a word libcdio does not know after a long line")
        << "disc.cue" << "REM" + QString(5000, ' ') + "\n" + CueSheet({ 0 }) + "BOGUS\n"
        << 900 * kBytesPerFrame << ""
        << "libcdio cannot read its line 5(?!\\d)";
    QTest::newRow("toc with a word libcdio does not know")
        << "disc.toc" << tocOf(1, 150) + "BOGUS\n" << 900 * kBytesPerFrame << ""
        << "libcdio cannot read its line 4(?!\\d)";
    QTest::newRow("cue with a track libcdio cannot number, no line said")
        << "disc.cue" << CueSheet({ 0, 300 }).replace("TRACK 02", "TRACK 100") << 900 * kBytesPerFrame << ""
        << "libcdio cannot read it(?![\\w:])";

    // libcdio puts the lead-out as far past the end of the data as the last
    // track's pregap is long; the track ends where its data does.
    const QList<qint64> six { 1000, 1200, 900, 1500, 800, 2000 };
    const QString ripped = CdrdaoSheet(six, { { 6, 150 } });
    QTest::newRow("cdrdao toc, pregap on the last track")
        << "disc.toc" << ripped << 7400 * kBytesPerFrame << "150 1150 2350 3250 4750 5700 7550"
        << "";
    QTest::newRow("cdrdao toc, pregap on the last track, more data after it")
        << "disc.toc" << ripped << 7500 * kBytesPerFrame << "150 1150 2350 3250 4750 5700 7550"
        << "";
    QTest::newRow("cdrdao toc, pregap on the last track, data a frame short")
        << "disc.toc" << ripped << 7399 * kBytesPerFrame << ""
        << "track 6 lies past the end of its data file";
    QTest::newRow("cdrdao toc, pregaps on the first, a middle and the last track")
        << "disc.toc" << CdrdaoSheet(six, { { 1, 150 }, { 3, 33 }, { 6, 74 } }) << 7400 * kBytesPerFrame
        << "300 1150 2383 3250 4750 5624 7550"
        << "";
    QTest::newRow("cdrdao toc, pregap as long as the last track")
        << "disc.toc" << CdrdaoSheet({ 1000, 150 }, { { 2, 150 } }) << 1150 * kBytesPerFrame << ""
        << "track 2 starts at or after the end of the disc";

    QTest::newRow("cue of 99 tracks")
        << "disc.cue" << cueOf(99, 75) << 9000 * kBytesPerFrame << TocTextEvery(99, 75).chopped(4) + "9150"
        << "";
    QTest::newRow("toc of 99 tracks")
        << "disc.toc" << tocOf(99, 5) << 900 * kBytesPerFrame << TocTextEvery(99, 5) << "";
    QTest::newRow("sparse, ending at the last address")
        << "disc.cue" << CueSheet({ 0 }) << 449849 * kBytesPerFrame << "150 449999"
        << "";
}

void tst_DiscImage::trackListsThatCannotBeAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QFETCH(qint64, dataBytes);
    QFETCH(QString, toc);
    QFETCH(QString, reason);

    const QDir folder(
        mDir.filePath(QStringLiteral("tracks ") + QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    QFile data(folder.filePath(QStringLiteral("disc.bin")));
    QVERIFY(data.open(QIODevice::WriteOnly) && data.resize(dataBytes));
    data.close();
    WriteFile(folder.filePath(QStringLiteral("empty.cdt")), {});
    const QString image = folder.filePath(name);
    WriteFile(image, sheet.toUtf8());
    if (!reason.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^The disc image %1 is not (opened|read): .*%2")
                                   .arg(QRegularExpression::escape(image), reason)));

    const Reading reading = Read(image);
    QCOMPARE(reading.toc, toc);
    if (toc.isEmpty()) {
        QVERIFY(!reading.disc);
        // The player says why, naming the image.
        QVERIFY(reading.imageProblem);
        QCOMPARE(reading.imageProblem->number, int(CdError::ImageUnreadable));
        QVERIFY2(QRegularExpression(QStringLiteral("^The disc image \"%1\" cannot be read: .*%2.*\\.$")
                                        .arg(QRegularExpression::escape(image), reason))
                     .match(reading.imageProblem->description)
                     .hasMatch(),
            qPrintable(reading.imageProblem->description));
    } else {
        QVERIFY(!reading.imageProblem);
        QVERIFY(!reading.openError);
        QVERIFY(reading.disc);
        QCOMPARE(reading.disc->tracks.size(), toc.count(QLatin1Char(' ')));
    }
}

// A name in the sheet is taken as the file it reaches: a link in the image's
// folder to a file outside it is outside.
void tst_DiscImage::linkOutOfTheFolderIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("link"); // made in the image's folder
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("toc"); // empty: refused

    const QString outside = mDir.filePath(QStringLiteral("outside.bin"));
    QTest::newRow("cue FILE to a file outside")
        << "other.cue"
        << "FILE \"link.bin\" BINARY\n" + kTrack << "link.bin" << outside << "";
    QTest::newRow("toc FILE to a file outside")
        << "disc.toc"
        << "CD_DA\nTRACK AUDIO\nFILE \"%1/link.bin\" 00:00:00 00:12:00\n"
        << "link.bin" << outside << "";
    QTest::newRow("cue CDTEXTFILE to a file outside")
        << "disc.cue"
        << "CDTEXTFILE \"link.cdt\"\nFILE \"disc.bin\" BINARY\n" + kTrack << "link.cdt" << outside << "";
    QTest::newRow("bin named like the cue to a file outside")
        << "linked.cue"
        << "FILE \"gone.bin\" BINARY\n" + kTrack << "linked.bin" << outside << "";
    QTest::newRow("link to a file inside") << "other.cue"
                                           << "FILE \"link.bin\" BINARY\n" + kTrack << "link.bin"
                                           << "sub/track.bin"
                                           << "150 1050";
}

void tst_DiscImage::linkOutOfTheFolderIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, toc);

    const QString folder
        = mDir.filePath(QStringLiteral("link ") + QString::fromLatin1(QTest::currentDataTag()));
    const QString image = WriteImage(folder, name, sheet);
    QVERIFY(QFile::link(target, QDir(folder).filePath(link)));
    if (toc.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QRegularExpression::escape(link) + "\" lies outside the image's folder"));

    const Reading reading = Read(image);
    QCOMPARE(reading.toc, toc);
    QCOMPARE(bool(reading.disc), !toc.isEmpty());
}

// libcdio opens what the sheet it is given names, after the check: it is
// given the files the check resolved, so that a link changed in between
// leads it nowhere else. A sheet that is or names a link goes as a copy.
void tst_DiscImage::linksAreHandedOnResolved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("link"); // made in the image's folder, to sub/track.bin
    QTest::addColumn<QString>("named"); // what the copy must name ("": its image.bin must lead there)

    QTest::newRow("cue FILE") << "other.cue" << "FILE \"link.bin\" BINARY\n" + kTrack << "link.bin"
                              << "sub/track.bin";
    QTest::newRow("cue FILE, bin named like the cue")
        << "link.cue" << "FILE \"link.bin\" BINARY\n" + kTrack << "link.bin" << "";
    QTest::newRow("cue without FILE, bin named like the cue") << "link.cue" << kTrack << "link.bin" << "";
    QTest::newRow("toc FILE by its full path")
        << "disc.toc" << "CD_DA\nTRACK AUDIO\nFILE \"%1/link.bin\" 00:00:00 00:12:00\n" << "link.bin"
        << "sub/track.bin";
    QTest::newRow("toc FILE through a linked folder")
        << "disc.toc" << "CD_DA\nTRACK AUDIO\nFILE \"%1/linked/track.bin\" 00:00:00 00:12:00\n" << "linked"
        << "sub/track.bin";
}

void tst_DiscImage::linksAreHandedOnResolved()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QFETCH(QString, link);
    QFETCH(QString, named);

    const QDir folder(mDir.filePath(QStringLiteral("resolved ") + QString::fromLatin1(QTest::currentDataTag())));
    const QString image = WriteImage(folder.path(), name, sheet);
    const bool toFolder = link == QLatin1String("linked");
    QVERIFY(QFile::link(folder.filePath(toFolder ? QStringLiteral("sub") : QStringLiteral("sub/track.bin")),
        folder.filePath(link)));
    const QString resolved = QFileInfo(folder.filePath(QStringLiteral("sub/track.bin"))).canonicalFilePath();

    QString reason;
    const std::optional<CdioImageSheet> prepared = PrepareDiscImage(image, reason);
    QVERIFY2(prepared, qPrintable(reason));
    QVERIFY(prepared->copy);
    QVERIFY(prepared->path != image);
    if (named.isEmpty()) {
        QCOMPARE(QFileInfo(QFileInfo(prepared->path).dir().filePath(QStringLiteral("image.bin"))).symLinkTarget(),
            resolved);
    } else {
        QFile copy(prepared->path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(copy.readAll());
        QVERIFY2(text.contains(QLatin1Char('"') + resolved + QLatin1Char('"')), qPrintable(text));
        QVERIFY2(!text.contains(folder.filePath(link)), qPrintable(text));
    }
    // And it still reads.
    const Reading reading = Read(image);
    QCOMPARE(reading.toc, QStringLiteral("150 1050"));
    QVERIFY(reading.disc);
}

// libcdio reads a .toc in lines of 511 characters, which a full path in a
// deep folder outgrows, and ends a name at a quote or tab, which a folder's
// name may hold: the copy it reads names such a file through a link.
void tst_DiscImage::pathsThatDoNotFitALineAreRead_data()
{
    QTest::addColumn<QString>("folder"); // under the test's folder
    QTest::addColumn<QString>("sheet");

    const QString deep = QStringList(3, QString(170, QLatin1Char('d'))).join(QLatin1Char('/'));
    const QString toc = QStringLiteral("CD_DA\nTRACK AUDIO\nFILE \"disc.bin\" 0 00:12:00\n");
    QTest::newRow("toc in a folder 500 characters deep") << deep << toc;
    QTest::newRow("toc in a folder 2,000 characters deep")
        << QStringList(4, deep).join(QLatin1Char('/')) << toc;
    QTest::newRow("toc in a folder named with a quote") << "say \"cheese\"" << toc;
    QTest::newRow("toc in a folder named with a tab") << "tab\there" << toc;
    QTest::newRow("pack file of a cue named unlike its bin, with a quote")
        << "say \"cheese\""
        << "CDTEXTFILE \"disc.cdt\"\nFILE \"disc.bin\" BINARY\n" + kTrack;
}

void tst_DiscImage::pathsThatDoNotFitALineAreRead()
{
    QFETCH(QString, folder);
    QFETCH(QString, sheet);

    const QString image = WriteImage(mDir.filePath(QStringLiteral("lines/") + folder),
        sheet.startsWith(QLatin1String("CD_DA")) ? QStringLiteral("disc.toc") : QStringLiteral("other.cue"),
        sheet);
    QString reason;
    const std::optional<CdioImageSheet> prepared = PrepareDiscImage(image, reason);
    QVERIFY2(prepared, qPrintable(reason));

    const Reading reading = Read(image);
    QCOMPARE(reading.toc, QStringLiteral("150 1050"));
    QVERIFY(!reading.imageProblem);
    QVERIFY(reading.disc);
}

// The device looks at the drive at every notification, and the player tries
// a refused image again and again: what there is to say of an image (why it
// is refused, what libcdio said of it) is logged once for each version of its
// file, naming the user's files, never the private copy libcdio is given.
void tst_DiscImage::whatIsSaidOfAnImageIsLoggedOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<qint64>("dataBytes"); // disc.bin, sparse
    QTest::addColumn<bool>("refused");

    QTest::newRow("refused before libcdio sees it")
        << "disc.cue"
        << "FILE \"../outside.bin\" BINARY\n" + kTrack << 900 * kBytesPerFrame << true;
    QTest::newRow("refused by libcdio, through a copy")
        << "disc.toc"
        << "CD_DA\nTRACK AUDIO\nFILE \"disc.bin\" 0 99:00:00\n"
        << 900 * kBytesPerFrame << true;
    QTest::newRow("tracks refused, libcdio warning through a copy")
        << "other.cue" << CueSheet({ 0 }) << (qint64(1) << 40) << true;
    QTest::newRow("tracks refused in a .toc through a copy")
        << "disc.toc" << CdrdaoSheet({ 1000, 150 }, { { 2, 150 } }) << 1150 * kBytesPerFrame << true;
    QTest::newRow("read, libcdio warning through a copy")
        << "other.cue" << CueSheet(EverySoOften(3, 75)) << 900 * kBytesPerFrame << false;
}

namespace {

QStringList sLogged;

void Keep(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (QLatin1String(context.category) == QLatin1String("albumvault"))
        sLogged.append(
            (type == QtWarningMsg ? QStringLiteral("warning: ") : QStringLiteral("debug: ")) + text);
}

} // namespace

void tst_DiscImage::whatIsSaidOfAnImageIsLoggedOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QFETCH(qint64, dataBytes);
    QFETCH(bool, refused);

    const QDir folder(
        mDir.filePath(QStringLiteral("logged ") + QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    QFile data(folder.filePath(QStringLiteral("disc.bin")));
    QVERIFY(data.open(QIODevice::WriteOnly) && data.resize(dataBytes));
    data.close();
    const QString image = folder.filePath(name);
    WriteFile(image, sheet.toUtf8());

    // Looks as the player takes them: while an image is refused, "Open" at
    // every retry; while it is open, the disc at every notification.
    CdioDevice device;
    device.SetFileName(image);
    const auto look = [&] {
        if (device.Mode() == CdMode::NotOpen)
            (void)device.Command(QStringLiteral("Open"));
        (void)device.Toc();
        CdioCdTextReader reader(image);
        reader.Rescan();
        (void)reader.GetDisc(0);
    };
    sLogged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Keep);
    look();
    const QStringList first = sLogged;
    for (int i = 0; i < 5; ++i)
        look();
    const QStringList looked = sLogged;
    sLogged.clear();
    // Another version of the image with the same fault.
    QFile file(image);
    QVERIFY(file.open(QIODevice::Append));
    file.write("\n");
    file.close();
    look();
    look();
    qInstallMessageHandler(previous);

    QCOMPARE(looked, first);
    QCOMPARE(sLogged, first);
    QCOMPARE(first.size(), 1);
    QVERIFY2(first.first().startsWith(refused
                     ? QStringLiteral("warning: The disc image %1 is not ").arg(image)
                     : QStringLiteral("debug: libcdio on the disc image %1: ").arg(image)),
        qPrintable(first.first()));
    for (const char* copied : { "image.toc", "image.cue", "image.bin" })
        QVERIFY2(!first.first().contains(QLatin1String(copied)), qPrintable(first.first()));
}

QTEST_GUILESS_MAIN(tst_DiscImage)
#include "tst_DiscImage.moc"
