/*
 * Saves small sections with SaveJPG into a fresh temporary folder, then checks the bytes on disk,
 * what else lies in the folder and which messages were raised. Every test sets up FakeSeams before
 * saving, so that messages are collected in its prompter and can be counted. The failure tests add
 * a FakeJpegEncoder, which refuses either all files or those named to it. Expected bytes and
 * pixels are taken from the section's own picture, not from the source image.
 */
#include "covers/SaveJpg.h"

#include "covers/DibSection.h"
#include "support/FakeJpegEncoder.h"
#include "support/FakeSeams.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

// Writing a picture section as a JPEG file: what the file holds, what an
// overwritten file keeps, and that no failure costs the old file.
class tst_SaveJpg : public QObject {
    Q_OBJECT

private slots:
    void writesColourJpegAtOwnSize_data();
    void writesColourJpegAtOwnSize();
    void overwriteKeepsModeAndTimes();
    void failureKeepsOldFile_data();
    void failureKeepsOldFile();
    void failureMessageCanBeLeftToCaller();
};

namespace {

using test::JpegComponents;

cDIBSection SectionOf(const QImage& picture)
{
    cDIBSection dib;
    dib.CreateFromPicture(picture);
    return dib;
}

QImage Fixture(const QString& name)
{
    // A fixture that cannot be read gives a null picture, which the test rejects before saving
    // anything.
    return QImageReader(test::FixturePath(name)).read();
}

// Fixed in UTC and compared after toUTC(), so the result does not depend on the local time zone.
const QDateTime kOld = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

} // namespace

void tst_SaveJpg::writesColourJpegAtOwnSize_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::newRow("16-colour BMP") << Fixture(QStringLiteral("Colours16_4x4.bmp"));
    QTest::newRow("grey GIF") << Fixture(QStringLiteral("Grey4x4.gif"));
    // Neither 37 nor 5 is a multiple of eight, so the JPEG blocks at the right and bottom edges
    // are only partly filled.
    QImage wide(37, 5, QImage::Format_ARGB32);
    wide.fill(QColor(10, 200, 30, 100));
    QTest::newRow("transparent, odd width") << wide;
}

void tst_SaveJpg::writesColourJpegAtOwnSize()
{
    QFETCH(QImage, picture);
    QVERIFY(!picture.isNull());
    test::FakeSeams seams;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M1F.jpg"));
    const cDIBSection dib = SectionOf(picture);

    QVERIFY(SaveJPG(dib, path, 75));
    QVERIFY(seams.prompter.messages.isEmpty());
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage back = reader.read();
    QCOMPARE(back.size(), picture.size());
    // Three components are expected for the grey GIF as well, so a grey picture is still saved as
    // colour.
    QCOMPARE(JpegComponents(test::Bytes(path)), 3);
    // At the quality asked for: the same bytes as Qt's writer (whose own default is 75).
    const auto encoded = [&dib](int quality) {
        // Encodes what the section holds, so a change made by CreateFromPicture is on both sides
        // and only the encoding is compared. A failed write gives an empty array, which no saved
        // JPEG equals.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        return writer.write(dib.Picture()) ? buffer.data() : QByteArray();
    };
    QCOMPARE(test::Bytes(path), encoded(75));
    // At 75 alone, a quality that was ignored would go unnoticed, as it is the writer's default.
    // The second save at 20 shows that the argument arrives.
    const QString poorer = dir.filePath(QStringLiteral("M1B.jpg"));
    QVERIFY(SaveJPG(dib, poorer, 20));
    QCOMPARE(test::Bytes(poorer), encoded(20));
    // Lossy and, at 4 x 4, blurred in colour, but each channel keeps its level.
    const auto mean = [](const QImage& image, int channel) {
        // RGB888 stores red, green and blue as consecutive bytes, so `channel` indexes them
        // directly. Going through constScanLine steps over the padding at the end of each row.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        qint64 sum = 0;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                sum += rgb.constScanLine(y)[x * 3 + channel];
        return double(sum) / (rgb.width() * rgb.height());
    };
    // Averages over the whole picture are compared, with a tolerance of 12 levels, because single
    // pixels may move much further than that.
    for (int channel = 0; channel < 3; ++channel)
        QVERIFY2(qAbs(mean(back, channel) - mean(dib.Picture(), channel)) < 12,
            qPrintable(QStringLiteral("channel %1: %2 instead of %3")
                           .arg(channel)
                           .arg(mean(back, channel))
                           .arg(mean(dib.Picture(), channel))));
}

void tst_SaveJpg::overwriteKeepsModeAndTimes()
{
    test::FakeSeams seams;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M1F.jpg"));
    test::WriteBytes(path, "old picture");
    QFile old(path);
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)); // 0640
    // setFileTime works only on an open file, and opening it read-only leaves the contents alone.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QVERIFY(old.setFileTime(kOld, QFileDevice::FileModificationTime));
    QVERIFY(old.setFileTime(kOld.addDays(1), QFileDevice::FileAccessTime));
    old.close();

    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(SaveJPG(SectionOf(picture), path, 75));
    const QFileInfo written(path);
    // Qt also reports what the current user may do, in the 0x0700 bits, and these depend on who
    // runs the test. The mask leaves them out: 0640 is 0x6040 here.
    const QFileDevice::Permissions modeBits
        = QFileDevice::Permissions::fromInt(0x7077); // owner, group, other
    QCOMPARE(written.permissions() & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(written.lastModified().toUTC(), kOld);
    QCOMPARE(written.lastRead().toUTC(), kOld.addDays(1));
    // Hidden files are listed too, so a temporary file left behind by the save would be found.
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("M1F.jpg") });
    QCOMPARE(JpegComponents(test::Bytes(path)), 3); // read last: reading moves the access time

    // A new file keeps the time of its writing.
    const QString fresh = dir.filePath(QStringLiteral("M1I.jpg"));
    // A minute of slack allows for file systems with coarse times, while a date carried over from
    // an old file would still fail.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    QVERIFY(SaveJPG(SectionOf(picture), fresh, 75));
    QVERIFY(QFileInfo(fresh).lastModified().toUTC() > before);
}

void tst_SaveJpg::failureKeepsOldFile_data()
{
    QTest::addColumn<bool>("encoderFails");
    QTest::addColumn<bool>("hasPixels");
    QTest::addColumn<QString>("folder");
    // Left empty where the reason is not fixed by the test; then only the beginning of the message
    // is checked.
    QTest::addColumn<QString>("text");
    QTest::newRow("encoder fails") << true << true << ""
                                   << "Failed to save to JPG Disk full";
    QTest::newRow("section without pixels") << false << false << ""
                                            << "";
    QTest::newRow("folder missing") << false << true << "gone"
                                    << "";
}

void tst_SaveJpg::failureKeepsOldFile()
{
    QFETCH(bool, encoderFails);
    QFETCH(bool, hasPixels);
    QFETCH(QString, folder);
    QFETCH(QString, text);
    test::FakeSeams seams;
    test::FakeJpegEncoder encoder;
    encoder.failAll = encoderFails;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M1F.jpg"));
    const QByteArray oldBytes = "\xFF\xD8 the stored picture";
    test::WriteBytes(path, oldBytes);
    // With a folder named, the save aims at a directory that does not exist, while `path` still
    // holds the old file. The checks below are therefore the same for every row.
    const QString target = folder.isEmpty() ? path : dir.filePath(folder + QStringLiteral("/M1F.jpg"));

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A default-constructed section has no pixels, so this failure does not need the encoder
    // double.
    const cDIBSection dib = hasPixels ? SectionOf(picture) : cDIBSection();

    QVERIFY(!SaveJPG(dib, target, 75));
    QCOMPARE(test::Bytes(path), oldBytes);
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("M1F.jpg") });
    QCOMPARE(seams.prompter.messages.size(), 1);
    const Message shown = seams.prompter.messages.first();
    QCOMPARE(shown.icon, MsgIcon::Exclamation);
    QCOMPARE(shown.buttons, MsgButtons::OkOnly);
    QCOMPARE(shown.title, WithTitle(Message {}).title);
    if (text.isEmpty()) {
        // The length is checked as well, so a message that stops after the prefix and gives no
        // reason fails.
        QVERIFY2(shown.text.startsWith(QStringLiteral("Failed to save to JPG "))
                && shown.text.size() > QStringLiteral("Failed to save to JPG ").size(),
            qPrintable(shown.text));
    } else {
        QCOMPARE(shown.text, text);
    }
}

void tst_SaveJpg::failureMessageCanBeLeftToCaller()
{
    test::FakeSeams seams;
    test::FakeJpegEncoder encoder;
    // Only the file with this name is refused, unlike failAll.
    encoder.failing = QStringList { QStringLiteral("M1F.jpg") };
    QTemporaryDir dir;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const cDIBSection dib = SectionOf(picture);

    Message failure;
    // Given somewhere to put the message, SaveJPG fills it in and shows nothing itself.
    QVERIFY(!SaveJPG(dib, dir.filePath(QStringLiteral("M1F.jpg")), 75, &failure));
    QCOMPARE(failure, SaveJpgFailedMessage(QStringLiteral("Disk full")));
    QVERIFY(seams.prompter.messages.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("M1F.jpg"))));

    // The double hands other files to the real encoder.
    QVERIFY(SaveJPG(dib, dir.filePath(QStringLiteral("M1I.jpg")), 75, &failure));
    QCOMPARE(JpegComponents(test::Bytes(dir.filePath(QStringLiteral("M1I.jpg")))), 3);
    // Refused and written files are both recorded, in the order of the calls. The extra
    // parentheses keep the comma inside the braces from splitting the macro's argument.
    QCOMPARE(encoder.requested, (QStringList { QStringLiteral("M1F.jpg"), QStringLiteral("M1I.jpg") }));
}

QTEST_GUILESS_MAIN(tst_SaveJpg)
#include "tst_SaveJpg.moc"
