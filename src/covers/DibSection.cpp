#include "covers/DibSection.h"

namespace alv {

bool cDIBSection::Create(int width, int height)
{
    mWidth = width;
    mHeight = height;
    return false;
}

void cDIBSection::CreateFromPicture(const QImage&) { }

void cDIBSection::ClearUp()
{
    mPicture = QImage();
}

int cDIBSection::BytesPerScanLine() const
{
    return (mWidth * 3 + 3) & ~3;
}

bool cDIBSection::CopyToClipboard(bool) const
{
    return false;
}

void cDIBSection::LoadPictureBlt(const QImage&, int, int, int, int) { }

void cDIBSection::PaintPicture(QImage&, int, int, int, int, int, int) const { }

void cDIBSection::RandomiseBits(bool) { }

std::unique_ptr<cDIBSection> cDIBSection::Resample(int, int) const
{
    return nullptr;
}

void cDIBSection::ResampleBilinear(cDIBSection&) const { }

} // namespace alv
