#pragma once

// Reads a JPEG file whole or not at all.
//
// Qt's JPEG reader hands back a picture whatever libjpeg warned about on the
// way: a file cut short and closed with an end marker, or with noise in its
// middle, comes back as a picture whose unread part is grey, and the warning
// goes only to the console. This reader decodes with libjpeg itself, so that
// its warnings are known, and otherwise gives what Qt's reader gives: the same
// pixels in the same format (RGB32, or Grayscale8 for a grey picture), the
// embedded colour profile and the resolution.

#include <QImage>
#include <QSize>
#include <QString>

namespace alv {

enum class JpegOutcome {
    Read, // the whole picture
    NotJpeg, // the file does not start as a JPEG does; another reader may know it
    Damaged, // the data ran out or was corrupt somewhere: only part could be read
    TooLarge, // over the picture readers' memory limit
    Unreadable, // anything else: `errorText` says what
};

struct JpegRead {
    JpegOutcome outcome = JpegOutcome::Unreadable;
    QImage picture; // set only when Read
    QSize size; // the picture's size in the file, once the header has been read
    QString errorText; // Unreadable: the decoder's or the system's own words
};

// What a reader of the picture wants of it beyond its pixels.
struct PictureWanted {
    // Turned as its Exif orientation says, as Qt's reader turns a picture it
    // is told to transform.
    bool upright = false;
    // When valid, the picture need fill no more than this box (its shape
    // kept, once turned).
    QSize fitIn;
};

// With `wanted.fitIn`, the picture may be decoded at 1/2, 1/4 or 1/8 of its
// size where that still fills the box, as Qt's reader decodes a scaled read;
// the caller scales the rest of the way. Every byte of the data is still
// decoded, so damage is found as in a whole read.
[[nodiscard]] JpegRead ReadJpeg(const QString& path, const PictureWanted& wanted = {});

// Whether a picture of this size is over QImageReader's memory limit, counted
// as Qt's readers count it (four bytes a pixel).
bool OverAllocationLimit(QSize size);

} // namespace alv
