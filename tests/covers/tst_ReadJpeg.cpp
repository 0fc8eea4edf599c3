/*
 * Writes JPEG bytes built in memory to a temporary file, reads them with ReadJpeg, and holds the
 * result against Qt's own reader or against an expected refusal. Each test slot takes its rows
 * from the _data slot of the same name. Encoded makes ordinary files through Qt's writer and
 * CmykJpeg makes four-channel ones through libjpeg, while InsertedBefore and WithOrientation
 * splice bytes into finished files. All rows share one temporary folder, where each test
 * overwrites a file name of its own on every row.
 */
#include "covers/ReadJpeg.h"

#include "support/TestFiles.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

using namespace alv;
using namespace alv::test;

// Reading JPEG files whole or not at all: sound files as Qt's reader reads
// them, and every kind of damage refused.
class tst_ReadJpeg : public QObject {
    Q_OBJECT

private slots:
    void soundFilesReadAsQtReadsThem_data();
    void soundFilesReadAsQtReadsThem();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void turnedAndReducedAsQtReadsThem_data();
    void turnedAndReducedAsQtReadsThem();

private:
    QTemporaryDir mDir;
};

namespace {

// A picture with detail in every row, so that each part of its file matters.
QImage Detailed(QSize size, QImage::Format format = QImage::Format_RGB32)
{
    // Painted as RGB32 whatever format is asked for and converted last, so a grey picture is the
    // grey of the same pattern.
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Values wrap at 256: pixel (40, 3) gets red 283 % 256 = 27, green 39 and blue 120.
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 13) % 256, (x * y) % 256));
    }
    return picture.convertToFormat(format);
}

QByteArray Encoded(const QImage& picture, bool progressive = false)
{
    QByteArray bytes;
    // The buffer writes into `bytes` through this pointer, so the encoded file is already there to
    // return.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

// Qt cannot write CMYK; libjpeg writes it as Adobe's programs do (with their marker).
QByteArray CmykJpeg(QSize size)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    // The error manager has to be set before jpeg_create_compress, which already reports through
    // it. The standard one ends the process on a fatal error, so no return code needs checking
    // below.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Null and zero make jpeg_mem_dest allocate a buffer itself and enlarge it as needed. `out`
    // and `outSize` hold the final address and length only after jpeg_finish_compress, and the
    // caller must free the memory.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults are derived from in_color_space, so this call must follow the fields above. For
    // CMYK input it keeps four channels and turns on the Adobe marker.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    QByteArray row(size.width() * 4, '\0');
    // jpeg_write_scanlines advances next_scanline, which therefore serves as both the loop counter
    // and the row number.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < size.width(); ++x) {
            const int y = int(info.next_scanline);
            row[x * 4] = char((x * 5) % 256);
            row[x * 4 + 1] = char((y * 3) % 256);
            row[x * 4 + 2] = char((x + y) % 256);
            // The fourth channel stays between 128 and 255: at x = 10, y = 13 it is 255 - 130 %
            // 128 = 253.
            row[x * 4 + 3] = char(255 - (x * y) % 128);
        }
        JSAMPROW rows[1] = { reinterpret_cast<JSAMPROW>(row.data()) };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The constructor copies the bytes, so `out` may be freed afterwards. jpeg_destroy_compress
    // does not free it.
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

// The bytes with `extra` put just before the first marker `marker`.
QByteArray InsertedBefore(QByteArray bytes, char marker, const QByteArray& extra)
{
    // Without such a marker the result is empty, which damagedFilesAreRefused rejects in every row
    // that does not expect NotJpeg. A failed splice therefore cannot pass as a refused file.
    const qsizetype at = bytes.indexOf(QByteArray("\xFF", 1) + marker);
    return at < 0 ? QByteArray() : bytes.insert(at, extra);
}

const QByteArray kEndMarker("\xFF\xD9", 2);

// The JPEG with an Exif block just after its start that gives `orientation`,
// in either byte order.
QByteArray WithOrientation(const QByteArray& jpeg, int orientation, bool bigEndian)
{
    // The lengths are spelled out because the header contains zero bytes, which would end a plain
    // C string. Its last four bytes say that the directory starts at offset 8, directly after the
    // header.
    QByteArray tiff = bigEndian ? QByteArray("MM\0\x2A\0\0\0\x08", 8) : QByteArray("II\x2A\0\x08\0\0\0", 8);
    const auto add16 = [&](int value) {
        // The cast to char keeps the low byte: 6 becomes 00 06 in big-endian order and 06 00 in
        // little-endian.
        tiff.append(char(bigEndian ? value >> 8 : value)).append(char(bigEndian ? value : value >> 8));
    };
    const auto add32 = [&](int value) {
        bigEndian ? (add16(value >> 16), add16(value)) : (add16(value), add16(value >> 16));
    };
    add16(2); // entries: another tag first, then the orientation
    add16(0x010F); // the maker, a text elsewhere
    // Each entry is twelve bytes: tag, type, count and value. Five bytes of text do not fit the
    // four-byte value field, so a reader takes the 0 written there as an offset.
    add16(2);
    add32(5);
    add32(0);
    add16(0x0112);
    add16(3); // SHORT
    add32(1);
    // A SHORT fills the first two of the four value bytes in either byte order, with padding after
    // it. Written with add32, a big-endian 6 would be 00 00 00 06 and read back as 0.
    add16(orientation);
    add16(0);
    add32(0); // no further directory
    const QByteArray block = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker. The directory makes `tiff` 8
    // + 2 + 24 + 4 = 38 bytes, the Exif prefix makes 44, and the length is 46. It is written high
    // byte first whatever the order inside the block.
    const int length = int(block.size()) + 2;
    const QByteArray marker = QByteArray("\xFF\xE1", 2).append(char(length >> 8)).append(char(length));
    return jpeg.left(2) + marker + block + jpeg.mid(2);
}

} // namespace

void tst_ReadJpeg::soundFilesReadAsQtReadsThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage::Format>("format");

    const QSize size(301, 203); // not a whole number of blocks
    QTest::newRow("baseline") << Encoded(Detailed(size)) << QImage::Format_RGB32;
    QTest::newRow("progressive") << Encoded(Detailed(size), true) << QImage::Format_RGB32;
    QTest::newRow("grey") << Encoded(Detailed(size, QImage::Format_Grayscale8)) << QImage::Format_Grayscale8;
    QTest::newRow("grey progressive") << Encoded(Detailed(size, QImage::Format_Grayscale8), true)
                                      << QImage::Format_Grayscale8;
    QTest::newRow("CMYK") << CmykJpeg(size) << QImage::Format_RGB32;
    QImage profiled = Detailed(size);
    // This only labels the pixels with a profile and does not convert them.
    profiled.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    profiled.setDotsPerMeterX(11811); // 300 dpi
    // About 150 dpi, unlike the horizontal value, so swapped axes would show.
    profiled.setDotsPerMeterY(5906);
    QTest::newRow("colour profile and resolution") << Encoded(profiled) << QImage::Format_RGB32;
    // Whatever follows the end marker is not the picture's.
    QTest::newRow("bytes after the end") << Encoded(Detailed(size)) + QByteArray(5000, 'x') << QImage::Format_RGB32;
    QTest::newRow("a second end marker") << Encoded(Detailed(size), true) + kEndMarker << QImage::Format_RGB32;
}

void tst_ReadJpeg::soundFilesReadAsQtReadsThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QImage::Format, format);
    const QString path = mDir.filePath(QStringLiteral("sound.jpg"));
    WriteBytes(path, bytes);

    const JpegRead read = ReadJpeg(path);
    QCOMPARE(read.outcome, JpegOutcome::Read);
    const QImage qt = QImageReader(path).read();
    QVERIFY(!qt.isNull());
    QCOMPARE(read.size, qt.size());
    QCOMPARE(read.picture.format(), format);
    QCOMPARE(read.picture, qt);
    QCOMPARE(read.picture.colorSpace(), qt.colorSpace());
    // QImage's comparison ignores resolution, so equal pictures could still differ here.
    QCOMPARE(read.picture.dotsPerMeterX(), qt.dotsPerMeterX());
    QCOMPARE(read.picture.dotsPerMeterY(), qt.dotsPerMeterY());
}

void tst_ReadJpeg::damagedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<JpegOutcome>("outcome");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<int>("limit"); // the readers' memory limit in MB, 0 as it is

    const QByteArray jpeg = Encoded(Detailed(QSize(300, 200)));
    const QByteArray progressive = Encoded(Detailed(QSize(300, 200)), true);
    const JpegOutcome damaged = JpegOutcome::Damaged;
    QTest::newRow("cut to a third") << jpeg.left(jpeg.size() / 3) << damaged << "" << 0;
    // Closed this way, the file ends as a sound one does, so looking for the end marker alone
    // would not reveal the missing rows.
    QTest::newRow("cut to a third and closed") << jpeg.left(jpeg.size() / 3) + kEndMarker << damaged << "" << 0;
    QTest::newRow("progressive cut and closed")
        << progressive.left(progressive.size() / 2) + kEndMarker << damaged << "" << 0;
    // A progressive file refines the whole picture scan by scan. Cut this early it can still
    // decode at full size, only coarser, and must be refused all the same.
    QTest::newRow("progressive cut to its first scans and closed")
        << progressive.left(progressive.size() / 5) + kEndMarker << damaged << "" << 0;
    QTest::newRow("only the end marker missing") << jpeg.chopped(2) << damaged << "" << 0;
    QTest::newRow("cut in the header") << jpeg.left(100) << damaged << "" << 0;
    QTest::newRow("noise in the middle") << Overwritten(jpeg, jpeg.size() / 2, 3000) << damaged << "" << 0;
    QTest::newRow("progressive with noise in the middle")
        << Overwritten(progressive, progressive.size() / 2, 3000) << damaged << "" << 0;
    // libjpeg skips such bytes with only a warning and decodes on, so this row demands that a
    // warning alone leads to refusal.
    QTest::newRow("stray bytes before the scan")
        << InsertedBefore(jpeg, '\xDA', QByteArray(3, 'z')) << damaged << "" << 0;
    // A second start marker is a fatal error in libjpeg, hence Unreadable with the library's own
    // text instead of Damaged with none.
    QTest::newRow("two start markers") << QByteArray("\xFF\xD8\xFF\xD8", 4) + jpeg.mid(2) << JpegOutcome::Unreadable
                                       << "Invalid JPEG file structure: two SOI markers" << 0;
    // 1000 x 600 pixels at four bytes are 2,400,000 bytes, more than the limit of 1 MB.
    QTest::newRow("too large") << Encoded(Detailed(QSize(1000, 600))) << JpegOutcome::TooLarge << "" << 1;
    QTest::newRow("a GIF") << QByteArray("GIF89a\x01\x00\x01\x00", 10) << JpegOutcome::NotJpeg << "" << 0;
    QTest::newRow("empty") << QByteArray() << JpegOutcome::NotJpeg << "" << 0;
}

void tst_ReadJpeg::damagedFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(JpegOutcome, outcome);
    QFETCH(QString, errorText);
    QFETCH(int, limit);
    // Only a NotJpeg row may be empty; elsewhere empty bytes mean that a helper failed to build
    // its file.
    QVERIFY(!bytes.isEmpty() || outcome == JpegOutcome::NotJpeg);
    const int defaultLimit = QImageReader::allocationLimit();
    // Zero is not passed on, because Qt takes it to mean no limit at all.
    if (limit)
        QImageReader::setAllocationLimit(limit);
    // The limit holds for the whole process, and a failing QCOMPARE returns at once. The guard
    // restores the limit on that path too, so later rows are not affected.
    const auto restore = qScopeGuard([defaultLimit] { QImageReader::setAllocationLimit(defaultLimit); });
    const QString path = mDir.filePath(QStringLiteral("damaged.jpg"));
    WriteBytes(path, bytes);

    const JpegRead read = ReadJpeg(path);
    QCOMPARE(read.outcome, outcome);
    QCOMPARE(read.errorText, errorText);
    QVERIFY(read.picture.isNull());
    // The dimensions are reported even though no picture is returned.
    if (outcome == JpegOutcome::TooLarge)
        QCOMPARE(read.size, QSize(1000, 600));
}

void tst_ReadJpeg::turnedAndReducedAsQtReadsThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("upright");
    // QSize() is invalid and asks for no reduction.
    QTest::addColumn<QSize>("fitIn");
    QTest::addColumn<QSize>("decoded"); // the size libjpeg decodes at, before any turn
    QTest::addColumn<QSize>("size"); // what comes back

    const QSize stored(320, 200);
    const QByteArray jpeg = Encoded(Detailed(stored));
    const QSize turned = stored.transposed();
    QTest::newRow("orientation 1") << WithOrientation(jpeg, 1, true) << true << QSize() << stored << stored;
    QTest::newRow("half a turn") << WithOrientation(jpeg, 3, false) << true << QSize() << stored << stored;
    QTest::newRow("a quarter turn") << WithOrientation(jpeg, 6, true) << true << QSize() << stored << turned;
    QTest::newRow("mirrored and turned")
        << WithOrientation(jpeg, 5, false) << true << QSize() << stored << turned;
    QTest::newRow("three quarters") << WithOrientation(jpeg, 8, true) << true << QSize() << stored << turned;
    QTest::newRow("orientation not asked for")
        << WithOrientation(jpeg, 6, true) << false << QSize() << stored << stored;
    QTest::newRow("to a quarter") << jpeg << false << QSize(80, 50) << QSize(80, 50) << QSize(80, 50);
    // Half size gives 160 x 100, which covers the box of 100 x 100. A quarter would give 80 x 50
    // and fall short on both sides.
    QTest::newRow("as far as still fills the box")
        << jpeg << false << QSize(100, 100) << QSize(160, 100) << QSize(160, 100);
    // The box would allow far less, but the reduction stops at 320 / 8 = 40 by 200 / 8 = 25.
    QTest::newRow("to an eighth at most") << jpeg << false << QSize(10, 10) << QSize(40, 25) << QSize(40, 25);
    QTest::newRow("a box larger than the picture") << jpeg << false << QSize(1000, 1000) << stored << stored;
    // The box is of the picture turned: a quarter turn swaps its sides.
    QTest::newRow("turned and reduced")
        << WithOrientation(jpeg, 6, false) << true << QSize(50, 80) << QSize(80, 50) << QSize(50, 80);
}

void tst_ReadJpeg::turnedAndReducedAsQtReadsThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, upright);
    QFETCH(QSize, fitIn);
    QFETCH(QSize, decoded);
    QFETCH(QSize, size);
    const QString path = mDir.filePath(QStringLiteral("turned.jpg"));
    WriteBytes(path, bytes);

    const JpegRead read = ReadJpeg(path, { .upright = upright, .fitIn = fitIn });
    QCOMPARE(read.outcome, JpegOutcome::Read);
    // This is the size as stored, the same in every row, however the picture is turned or reduced.
    QCOMPARE(read.size, QSize(320, 200));
    QCOMPARE(read.picture.size(), size);
    QImageReader reader(path);
    reader.setAutoTransform(upright);
    // Qt scales before it applies the orientation, so it is given the size before the turn.
    if (decoded != read.size)
        reader.setScaledSize(decoded);
    QCOMPARE(read.picture, reader.read());
}

QTEST_GUILESS_MAIN(tst_ReadJpeg)
#include "tst_ReadJpeg.moc"
