/*
 * Exercises a 24-bit picture buffer whose pixels are kept as blue, green, red in rows padded to
 * four bytes. Pictures enter through CreateFromPicture or LoadPictureBlt, are scaled by Resample
 * into a new object, and leave through PaintPicture or the clipboard. Rows are numbered from the
 * bottom in the resampling test, while the QImage that holds them counts from the top, so the
 * helpers translate between the two. Failure is reported by return values, and the size can
 * outlive the pixels.
 */
#include "covers/DibSection.h"

#include "support/FakeSeams.h"
#include "support/TestEnv.h"

#include <QImageReader>
#include <QTest>

using namespace alv;

// The 24-bit picture section: its row layout, the copy of a picture, the
// bilinear resampler and the copies in and out.
class tst_DibSection : public QObject {
    Q_OBJECT

private slots:
    void rowsArePaddedToFourBytes_data();
    void rowsArePaddedToFourBytes();
    void copyOfPictureIsOpaqueColour_data();
    void copyOfPictureIsOpaqueColour();
    void resampleBlendsStoredRowsBottomUp();
    void resampleSameSizeCopiesExactly();
    void resampleWithoutRoomGivesNoObject_data();
    void resampleWithoutRoomGivesNoObject();
    void failedCreateKeepsSizeWithoutPixels();
    void copiesInAndOutOfOtherPictures();
    void randomFillKeepsItsChannels();
    void clipboardTakesOnlyTheBitmap();
};

namespace {

// The channel bytes of one stored row (bottom row first), one channel.
QList<int> StoredRow(const cDIBSection& dib, int row, int channel)
{
    QList<int> values;
    // Stored row 0 is the bottom line of the image, hence Height() - 1 - row. A pixel takes three
    // bytes, and channel 0 is blue.
    const uchar* line = dib.Picture().constScanLine(dib.Height() - 1 - row);
    for (int x = 0; x < dib.Width(); ++x)
        values.append(line[x * 3 + channel]);
    return values;
}

QByteArray PixelBytes(const cDIBSection& dib)
{
    const QImage& picture = dib.Picture();
    // Takes the whole buffer, padding included, as a deep copy that stays valid after the section
    // is gone.
    return QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
}

QImage Read(const QString& fixture)
{
    QImageReader reader(test::FixturePath(fixture));
    const QImage image = reader.read();
    // An unreadable file only logs its reason here, because this runs while the rows are being
    // built; the test then fails on the null picture.
    if (image.isNull())
        qWarning() << fixture << reader.errorString();
    return image;
}

} // namespace

void tst_DibSection::rowsArePaddedToFourBytes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("bytesPerLine");
    QTest::addColumn<int>("padBytes");
    // Three bytes a pixel, rounded up to a multiple of four: width 1 needs 3 and takes 4, width 3
    // needs 9 and takes 12, width 4 needs exactly 12.
    QTest::newRow("1") << 1 << 4 << 1;
    QTest::newRow("2") << 2 << 8 << 2;
    QTest::newRow("3") << 3 << 12 << 3;
    QTest::newRow("4") << 4 << 12 << 0;
    QTest::newRow("5") << 5 << 16 << 1;
}

void tst_DibSection::rowsArePaddedToFourBytes()
{
    QFETCH(int, width);
    QFETCH(int, bytesPerLine);
    QFETCH(int, padBytes);
    cDIBSection dib;
    QVERIFY(dib.Create(width, 2));
    QCOMPARE(dib.BytesPerScanLine(), bytesPerLine);
    QCOMPARE(dib.BytesPerScanLine() - 3 * dib.Width(), padBytes);
    QCOMPARE(dib.Picture().bytesPerLine(), bytesPerLine);
    QCOMPARE(dib.Picture().sizeInBytes(), qsizetype(bytesPerLine) * 2);

    // Blue, green, red in that order.
    QImage red(width, 2, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    // Replaces the pixels from Create(). Pure red makes the byte order visible: it must land in
    // the third byte.
    dib.CreateFromPicture(red);
    const uchar* first = dib.Picture().constScanLine(0);
    QCOMPARE((QList<int> { first[0], first[1], first[2] }), (QList<int> { 0, 0, 255 }));
}

void tst_DibSection::copyOfPictureIsOpaqueColour_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QImage>("expected");
    const QImage bmp = Read(QStringLiteral("Colours16_4x4.bmp"));
    const QImage gif = Read(QStringLiteral("Grey4x4.gif"));
    QTest::newRow("16-colour BMP") << bmp << bmp;
    QTest::newRow("grey GIF") << gif << gif;

    // Transparency is painted over white.
    QImage clear(3, 2, QImage::Format_ARGB32);
    // Pixels not set below stay fully transparent and must therefore come out white.
    clear.fill(Qt::transparent);
    clear.setPixelColor(0, 0, QColor(0, 0, 255, 255));
    // Black at alpha 128 over white leaves 255 - 128 = 127 in each channel.
    clear.setPixelColor(1, 0, QColor(0, 0, 0, 128));
    QImage onWhite(3, 2, QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    onWhite.setPixelColor(0, 0, QColor(0, 0, 255));
    onWhite.setPixelColor(1, 0, QColor(127, 127, 127));
    QTest::newRow("transparent") << clear << onWhite;
}

void tst_DibSection::copyOfPictureIsOpaqueColour()
{
    QFETCH(QImage, picture);
    QFETCH(QImage, expected);
    QVERIFY(!picture.isNull());
    cDIBSection dib;
    dib.CreateFromPicture(picture);
    QCOMPARE(dib.Width(), picture.width());
    QCOMPARE(dib.Height(), picture.height());
    QCOMPARE(dib.Picture().format(), QImage::Format_BGR888);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QColor got = dib.Picture().pixelColor(x, y);
            const QColor want = expected.pixelColor(x, y);
            // One step of tolerance per channel allows for rounding when colours are blended or
            // converted.
            QVERIFY2(qAbs(got.red() - want.red()) <= 1 && qAbs(got.green() - want.green()) <= 1
                    && qAbs(got.blue() - want.blue()) <= 1,
                qPrintable(
                    QStringLiteral("(%1,%2): %3 instead of %4").arg(x).arg(y).arg(got.name(), want.name())));
        }
    }
}

void tst_DibSection::resampleBlendsStoredRowsBottomUp()
{
    // One value per pixel in every channel; the bottom row is stored first.
    cDIBSection source;
    QVERIFY(source.Create(2, 2));
    // This is a copy that shares its data until the first write; scanLine() then detaches it. The
    // section does not see the new values until LoadPictureBlt() hands them back.
    QImage picture = source.Picture();
    const int values[2][2] = { { 0, 100 }, { 200, 255 } }; // stored rows
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c)
                picture.scanLine(1 - row)[x * 3 + c] = static_cast<uchar>(values[row][x]);
    source.LoadPictureBlt(picture);

    const auto target = source.Resample(4, 4);
    QVERIFY(target);
    QCOMPARE(target->Width(), 4);
    QCOMPARE(target->Height(), 4);
    // The step is (2 - 1) / 4 = 0.25 source pixels, so the last column reaches 0.75 and shows 75,
    // not 100. Blending goes up first, then across, rounding half to even both times. Row 2,
    // column 1: left (0 + 200) / 2 = 100, right (100 + 255) / 2 = 177.5, so 178, then 100 + 0.25 x
    // 78 = 119.5, so 120. Blending across first would turn the 117 in row 1 into 116.
    const QList<QList<int>> expected
        = { { 0, 25, 50, 75 }, { 50, 72, 94, 117 }, { 100, 120, 139, 158 }, { 150, 166, 183, 200 } };
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 4; ++row)
            QCOMPARE(StoredRow(*target, row, c), expected[row]);
}

void tst_DibSection::resampleSameSizeCopiesExactly()
{
    cDIBSection source;
    QVERIFY(source.Create(3, 2));
    source.RandomiseBits(false);
    // Resample takes the height first, whereas Create takes the width first. With the blending
    // step of (3 - 1) / 3 the pixels would fall between the source columns, so equality calls for
    // a plain copy at equal size.
    const auto copy = source.Resample(2, 3);
    QVERIFY(copy);
    QCOMPARE(PixelBytes(*copy), PixelBytes(source));
}

void tst_DibSection::resampleWithoutRoomGivesNoObject_data()
{
    QTest::addColumn<int>("sourceWidth");
    QTest::addColumn<int>("sourceHeight");
    QTest::addColumn<int>("newHeight");
    QTest::addColumn<int>("newWidth");
    QTest::newRow("width 0") << 3 << 3 << 4 << 0;
    QTest::newRow("height 0") << 3 << 3 << 0 << 4;
    QTest::newRow("negative") << 3 << 3 << -1 << 4;
    // Blending needs a neighbour in both directions, so a source with a single row or column is
    // refused even though the target size is valid.
    QTest::newRow("one pixel source") << 1 << 1 << 3 << 3;
    QTest::newRow("one row source") << 4 << 1 << 2 << 2;
    QTest::newRow("one column source") << 1 << 4 << 2 << 2;
}

void tst_DibSection::resampleWithoutRoomGivesNoObject()
{
    QFETCH(int, sourceWidth);
    QFETCH(int, sourceHeight);
    QFETCH(int, newHeight);
    QFETCH(int, newWidth);
    cDIBSection source;
    // The source itself must be created, so that the empty result below can be blamed on Resample
    // alone.
    QVERIFY(source.Create(sourceWidth, sourceHeight));
    QVERIFY(!source.Resample(newHeight, newWidth));
}

void tst_DibSection::failedCreateKeepsSizeWithoutPixels()
{
    cDIBSection dib;
    QVERIFY(dib.Create(4, 4));
    // A failed Create drops the pixels of the earlier 4 x 4 section but still records the size
    // asked for. Width and height therefore do not prove that there are pixels; HasPixels() does.
    QVERIFY(!dib.Create(0, 7));
    QVERIFY(!dib.HasPixels());
    QCOMPARE(dib.Width(), 0);
    QCOMPARE(dib.Height(), 7);

    QVERIFY(dib.Create(5, 3));
    // Releasing the pixels keeps the last size as well.
    dib.ClearUp();
    QVERIFY(!dib.HasPixels());
    QCOMPARE(dib.Width(), 5);
    QCOMPARE(dib.Height(), 3);

    dib.CreateFromPicture(QImage());
    QVERIFY(!dib.HasPixels());
}

void tst_DibSection::copiesInAndOutOfOtherPictures()
{
    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(Qt::black);
    source.setPixelColor(1, 1, Qt::red);
    source.setPixelColor(2, 2, Qt::green);

    // In from (1, 1): the section's top left is the source's (1, 1).
    cDIBSection dib;
    QVERIFY(dib.Create(2, 2));
    dib.LoadPictureBlt(source, 1, 1);
    QCOMPARE(dib.Picture().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(dib.Picture().pixelColor(1, 1), QColor(Qt::green));

    // Out to (2, 1), one pixel wide, from the section's (1, 1).
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::white);
    // The neighbours to the right and below must stay white, which shows that a single pixel is
    // written and not the rest of the section.
    dib.PaintPicture(target, 2, 1, 1, 1, 1, 1);
    QCOMPARE(target.pixelColor(2, 1), QColor(Qt::green));
    QCOMPARE(target.pixelColor(3, 1), QColor(Qt::white));
    QCOMPARE(target.pixelColor(2, 2), QColor(Qt::white));
}

void tst_DibSection::randomFillKeepsItsChannels()
{
    cDIBSection dib;
    QVERIFY(dib.Create(8, 8));
    dib.RandomiseBits(true);
    QSet<int> values;
    for (int y = 0; y < 8; ++y) {
        const uchar* p = dib.Picture().constScanLine(y);
        for (int x = 0; x < 8; ++x, p += 3) {
            // With true, the three channels share one value, which gives greys.
            QVERIFY(p[0] == p[1] && p[1] == p[2]);
            values.insert(p[0]);
        }
    }
    // 64 random pixels will practically not all agree, so a single distinct value means that
    // nothing was filled.
    QVERIFY(values.size() > 1);

    // With false, the first byte of a pixel, its blue, stays 0.
    dib.RandomiseBits(false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(dib.Picture().constScanLine(y)[x * 3], uchar(0));
}

void tst_DibSection::clipboardTakesOnlyTheBitmap()
{
    // Has to exist before the copy, since it supplies the clipboard and the prompter that record
    // what happens below.
    test::FakeSeams seams;
    cDIBSection dib;
    QVERIFY(dib.Create(3, 2));
    dib.RandomiseBits(false);

    // Asking for a DIB is refused with a message, and the clipboard must remain untouched.
    QVERIFY(!dib.CopyToClipboard(true));
    QVERIFY(seams.clipboard.image.isNull());
    QCOMPARE(seams.prompter.messages,
        (QList<Message> { WithTitle(Message { {},
            QStringLiteral(
                "I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!") }) }));

    QVERIFY(dib.CopyToClipboard(false));
    // QImage equality also looks at the format, so the clipboard's picture is converted to the
    // section's before comparing.
    QCOMPARE(seams.clipboard.image.convertToFormat(QImage::Format_BGR888), dib.Picture());
    // Still the one message from the refused call: the successful copy is silent.
    QCOMPARE(seams.prompter.messages.size(), 1);
}

// QImage works without a window system, so a QCoreApplication is sufficient.
QTEST_GUILESS_MAIN(tst_DibSection)
#include "tst_DibSection.moc"
