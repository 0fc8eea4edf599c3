/*
 * Holds a 24-bit picture in a QImage and copies, paints, randomises and resamples it by way of its
 * row bytes. Create sets the size and allocates zeroed pixels, and the copying methods then write
 * into them. The size outlives the pixels, so code that touches pixels has to test HasPixels and
 * not the width or height. Resample builds a second section and leaves this one unchanged.
 */
#include "covers/DibSection.h"

#include "platform/ui/Seams.h"

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace alv {

namespace {

// Halves to even, as every rounding of the pixel arithmetic.
int RoundEven(double value)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4; std::round would give 3 and 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

bool cDIBSection::Create(int width, int height)
{
    ClearUp();
    mWidth = width;
    mHeight = height;
    if (width <= 0 || height <= 0)
        return false;
    mPicture = QImage(width, height, QImage::Format_BGR888);
    if (mPicture.isNull())
        return false;
    // Padding too: fill() leaves the ends of 24-bit rows alone.
    std::memset(mPicture.bits(), 0, static_cast<size_t>(mPicture.sizeInBytes()));
    return true;
}

void cDIBSection::CreateFromPicture(const QImage& picture)
{
    if (!Create(picture.width(), picture.height()))
        return;
    QImage source = picture;
    // The ratio is reset on a copy, so the caller's picture keeps its own. At a ratio of 2,
    // drawImage would paint a 600-pixel picture over only 300 pixels of the flat image.
    source.setDevicePixelRatio(1.0);
    if (source.hasAlphaChannel()) {
        QImage flat(source.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, source);
        painter.end();
        source = flat;
    }
    LoadPictureBlt(source);
}

void cDIBSection::ClearUp()
{
    mPicture = QImage();
}

int cDIBSection::BytesPerScanLine() const
{
    // A width of 5 needs 15 bytes: 15 + 3 = 18, and clearing the two low bits gives 16. A width of
    // 4 needs 12 and stays at 12.
    return (mWidth * 3 + 3) & ~3;
}

bool cDIBSection::CopyToClipboard(bool asDib) const
{
    if (asDib) {
        ShowMessage(Message { {},
            QStringLiteral("I don't know how to put a DIB on the clipboard! Copy as bitmap instead!!!") });
        return false;
    }
    if (!HasPixels())
        return false;
    Clipboard().SetImage(mPicture);
    return true;
}

void cDIBSection::LoadPictureBlt(const QImage& source, int srcLeft, int srcTop, int srcWidth, int srcHeight)
{
    if (!HasPixels() || source.isNull())
        return;
    // The size is capped at the section's, so asking for 500 columns in a section 300 wide copies
    // 300. This cap keeps the row copies below inside the section's memory.
    const int width = std::min(srcWidth < 0 ? mWidth : srcWidth, mWidth);
    const int height = std::min(srcHeight < 0 ? mHeight : srcHeight, mHeight);
    if (width <= 0 || height <= 0)
        return;
    // copy() gives black where the rectangle leaves the source.
    const QImage part = source.copy(srcLeft, srcTop, width, height).convertToFormat(QImage::Format_BGR888);
    if (part.isNull())
        return;
    // Rows are copied one by one because a narrower part has shorter rows than the section. Pixels
    // to the right of and below the rectangle keep their old values.
    for (int y = 0; y < height; ++y)
        std::memcpy(mPicture.scanLine(y), part.constScanLine(y), static_cast<size_t>(width) * 3);
}

void cDIBSection::PaintPicture(
    QImage& target, int destLeft, int destTop, int destWidth, int destHeight, int srcLeft, int srcTop) const
{
    if (!HasPixels() || target.isNull())
        return;
    const int width = destWidth < 0 ? mWidth : destWidth;
    const int height = destHeight < 0 ? mHeight : destHeight;
    QPainter painter(&target);
    // Source mode replaces the target's pixels, alpha included, instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(destLeft, destTop), mPicture, QRect(srcLeft, srcTop, width, height));
}

void cDIBSection::RandomiseBits(bool gray)
{
    if (!HasPixels())
        return;
    auto* random = QRandomGenerator::global();
    // generateDouble() stays below 1, so the product stays below 255 and rounds to 0 to 255, which
    // fits a byte.
    auto next = [random] { return static_cast<uchar>(RoundEven(random->generateDouble() * 255)); };
    if (gray) {
        for (int y = 0; y < mHeight; ++y) {
            uchar* pixel = mPicture.scanLine(y);
            for (int x = 0; x < mWidth; ++x, pixel += 3)
                pixel[0] = pixel[1] = pixel[2] = next();
        }
        return;
    }
    for (int x = 0; x < mWidth; ++x) {
        for (int y = 0; y < mHeight; ++y) {
            uchar* pixel = mPicture.scanLine(y) + x * 3;
            pixel[0] = 0;
            pixel[1] = next();
            pixel[2] = next();
        }
    }
}

std::unique_ptr<cDIBSection> cDIBSection::Resample(int newHeight, int newWidth) const
{
    auto target = std::make_unique<cDIBSection>();
    // Create takes the width first, the reverse of this method's own order.
    if (!target->Create(newWidth, newHeight))
        return nullptr;
    // The equal size is handled before the 2 x 2 test, so a picture one pixel wide or high can
    // still be copied at its own size.
    if (newWidth == mWidth && newHeight == mHeight) {
        target->LoadPictureBlt(mPicture);
        return target;
    }
    if (!HasPixels() || mWidth < 2 || mHeight < 2)
        return nullptr;
    ResampleBilinear(*target);
    return target;
}

// Needs pixels in both sections and a source of at least 2 x 2, which Resample has checked. From
// width 4 to width 8 the scale is 3 / 8 = 0.375: target column 5 falls at 1.875, so it blends
// columns 1 and 2 with a weight of 0.875 on column 2.
void cDIBSection::ResampleBilinear(cDIBSection& target) const
{
    const int w = target.mWidth;
    const int h = target.mHeight;
    // The scales divide by the target's size, not size - 1, so the last
    // target row and column fall short of the source's last ones and a
    // neighbour always exists.
    const float xScale = static_cast<float>(static_cast<double>(mWidth - 1) / w);
    const float yScale = static_cast<float>(static_cast<double>(mHeight - 1) / h);
    // Rows are counted bottom row first, as a bitmap section stores them.
    auto sourceRow = [this](int row) { return mPicture.constScanLine(mHeight - 1 - row); };
    for (int y = 0; y < h; ++y) {
        const float sy = static_cast<float>(static_cast<double>(yScale) * y);
        // The cap keeps y0 + 1 a valid row even if float rounding carries sy up to the last one.
        const int y0 = std::min(static_cast<int>(std::floor(sy)), mHeight - 2);
        const float fy = static_cast<float>(sy - y0);
        const uchar* low = sourceRow(y0);
        const uchar* high = sourceRow(y0 + 1);
        // The target is flipped like the source, so the picture stays upright. Its bottom row
        // matches the source's bottom row exactly, and the shortfall of the scale ends up at the
        // top.
        uchar* out = target.mPicture.scanLine(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const float sx = static_cast<float>(static_cast<double>(xScale) * x);
            const int x0 = std::min(static_cast<int>(std::floor(sx)), mWidth - 2);
            const float fx = static_cast<float>(sx - x0);
            for (int c = 0; c < 3; ++c) {
                const int left = x0 * 3 + c;
                const int right = left + 3;
                // Blends down the two columns first, then across, rounding at each stage. With fy
                // 0.5, 10 and 13 give 12, and 20 and 21 give 20; with fx 0.25 the result is 9 + 5
                // = 14. Leaving out the middle rounding can shift a value by one.
                const int a = RoundEven((1.0 - fy) * low[left] + static_cast<double>(fy) * high[left]);
                const int b = RoundEven((1.0 - fy) * low[right] + static_cast<double>(fy) * high[right]);
                const int v = RoundEven((1.0 - fx) * a + static_cast<double>(fx) * b);
                out[x * 3 + c] = static_cast<uchar>(std::clamp(v, 0, 255));
            }
        }
    }
}

} // namespace alv
