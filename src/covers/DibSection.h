#pragma once

// A 24-bit picture whose pixel bytes are addressed directly: 3 bytes per pixel
// in the order blue, green, red, each row padded to a multiple of 4 bytes. The
// cover saves copy a picture into one and write it as a JPEG file.

#include <QImage>

#include <memory>

namespace alv {

class cDIBSection {
public:
    cDIBSection() = default;

    // Makes a blank section of that size; false (and no pixels) when either
    // side is not positive or the memory is not there. Width and Height keep
    // the size asked for, also after a failure and after ClearUp.
    bool Create(int width, int height);

    // Copies the picture at its own size in pixels. Transparent parts are
    // painted over white and grey or indexed pictures become colour, so a file
    // written from the copy always has 3 colour components. A null picture
    // leaves the section without pixels.
    void CreateFromPicture(const QImage& picture);

    // Drops the pixels; Width and Height stay.
    void ClearUp();

    [[nodiscard]] int Width() const { return mWidth; }
    [[nodiscard]] int Height() const { return mHeight; }
    // Width * 3 rounded up to a multiple of 4.
    [[nodiscard]] int BytesPerScanLine() const;

    // The pixels (Format_BGR888, top row first in memory), null when there are none.
    [[nodiscard]] const QImage& Picture() const { return mPicture; }
    [[nodiscard]] bool HasPixels() const { return !mPicture.isNull(); }

    // Puts the picture on the clipboard seam. Asked for a device-independent
    // copy it says it cannot, copies nothing and returns false.
    bool CopyToClipboard(bool asDib) const;

    // Copies the source's rectangle into the section at (0, 0). A width or
    // height below 0 stands for the section's own.
    void LoadPictureBlt(
        const QImage& source, int srcLeft = 0, int srcTop = 0, int srcWidth = -1, int srcHeight = -1);
    // Copies the section's pixels from (srcLeft, srcTop) into the target at
    // (destLeft, destTop), unscaled. A width or height below 0 stands for the
    // section's own.
    void PaintPicture(QImage& target, int destLeft = 0, int destTop = 0, int destWidth = -1,
        int destHeight = -1, int srcLeft = 0, int srcTop = 0) const;

    // Fills every pixel with random colours (blue 0), or random greys.
    void RandomiseBits(bool gray);

    // A new section of the given size (height first): an exact copy at the
    // same size, otherwise bilinear with rows counted bottom row first. No
    // object when the new section cannot be made or this one is smaller than
    // 2 x 2 pixels (there is no neighbour to blend with).
    [[nodiscard]] std::unique_ptr<cDIBSection> Resample(int newHeight, int newWidth) const;

private:
    void ResampleBilinear(cDIBSection& target) const;

    QImage mPicture;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace alv
