#pragma once

// Reads a picture file whole or not at all, for the cover pages and the
// reports alike.

#include "base/Error.h"
#include "covers/ReadJpeg.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace alv {

// Reads a picture file (JPEG, BMP, GIF and whatever else Qt's readers know),
// with `wanted.fitIn` scaled down smoothly to fit the box. Every refusal names
// the file: a file cut short or damaged so that only part of the picture can
// be read, a picture too large for the reader, and any other failure with the
// reader's own words. `picture` is unchanged on failure.
[[nodiscard]] std::optional<Error> ReadPictureFile(
    const QString& path, QImage& picture, const PictureWanted& wanted = {});

// The texts of those refusals.
QString PictureCutShort(const QString& path);
QString PictureTooLarge(const QString& path, QSize size);
QString PictureUnreadable(const QString& path, const QString& reason);

} // namespace alv
