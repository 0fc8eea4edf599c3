#include "covers/ReadJpeg.h"

#include <QColorSpace>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QScopeGuard>
#include <QTransform>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace alv {

namespace {

struct DecoderMessages : jpeg_error_mgr {
    std::jmp_buf exit;
    bool damaged = false; // a warning about the data
    char text[JMSG_LENGTH_MAX] = {};
};

// Everything one decode touches. It lives in the caller's frame: libjpeg leaves
// the decoding frame by longjmp, which would skip the destructors there.
struct Decode {
    jpeg_decompress_struct info {};
    DecoderMessages messages;
    std::FILE* file = nullptr;
    const PictureWanted* wanted = nullptr;
    QImage* picture = nullptr;
    QSize size;
    int orientation = 1; // Exif's: 1 as stored
    bool headerRead = false;
    bool unsupported = false;
    bool tooLarge = false;
    JOCTET* iccProfile = nullptr;
    unsigned int iccProfileLength = 0;
};

// Warnings that leave every pixel read: a newer JFIF version, an unknown Adobe
// colour transform (libjpeg takes the usual one) and a bad colour profile (it is
// then left out).
bool WarningLeavesPictureWhole(int code)
{
    return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC;
}

// Errors about a kind of JPEG the decoder does not read, rather than about
// damage, though they may come once the header is read.
bool ErrorIsUnsupported(int code)
{
    return code == JERR_OUT_OF_MEMORY || code == JERR_BAD_PRECISION || code == JERR_NOT_COMPILED;
}

// The orientation in the picture's Exif block (1 to 8), 1 when it has none
// or it cannot be read.
int ExifOrientation(jpeg_saved_marker_ptr marker)
{
    static constexpr char kExif[] = "Exif\0";
    for (; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 6 + 8
            || std::memcmp(marker->data, kExif, 6) != 0)
            continue;
        const JOCTET* tiff = marker->data + 6;
        const quint64 size = marker->data_length - 6;
        const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
        if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I'))
            return 1;
        const auto read16 = [&](quint64 at) {
            return bigEndian ? quint32(tiff[at] << 8 | tiff[at + 1]) : quint32(tiff[at] | tiff[at + 1] << 8);
        };
        const auto read32 = [&](quint64 at) {
            return bigEndian ? read16(at) << 16 | read16(at + 2) : read16(at) | read16(at + 2) << 16;
        };
        if (read16(2) != 42)
            return 1;
        const quint64 directory = read32(4);
        if (directory + 2 > size)
            return 1;
        const quint32 entries = read16(directory);
        for (quint32 i = 0; i < entries; ++i) {
            const quint64 entry = directory + 2 + 12 * quint64(i);
            if (entry + 12 > size)
                return 1;
            if (read16(entry) != 0x0112)
                continue;
            // One SHORT from 1 to 8; Qt's reader takes nothing else either.
            const bool oneShort = read16(entry + 2) == 3 && read32(entry + 4) == 1;
            const quint32 value = read16(entry + 8);
            return oneShort && value >= 1 && value <= 8 ? int(value) : 1;
        }
        return 1;
    }
    return 1;
}

// The turn that Exif orientation `orientation` (1 to 8) asks for, as Qt names it.
QImageIOHandler::Transformations ExifTransformation(int orientation)
{
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

// `picture` turned as `transformation` says.
QImage Transformed(const QImage& picture, QImageIOHandler::Transformations transformation)
{
    // In Qt's own order: mirrored first, then turned.
    if (transformation == QImageIOHandler::TransformationNone)
        return picture;
    if (transformation == QImageIOHandler::TransformationRotate270)
        return picture.transformed(QTransform().rotate(270));
    QImage turned = picture.mirrored(transformation & QImageIOHandler::TransformationMirror,
        transformation & QImageIOHandler::TransformationFlip);
    if (transformation & QImageIOHandler::TransformationRotate90)
        turned = turned.transformed(QTransform().rotate(90));
    return turned;
}

// How far libjpeg may reduce a picture of `size` that need fill only `box`
// (1, 2, 4 or 8): as far as still fills it.
unsigned int Reduction(QSize size, QSize box)
{
    if (size.width() <= box.width() && size.height() <= box.height())
        return 1;
    const QSize fitted = size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const int ratio = std::min(size.width() / fitted.width(), size.height() / fitted.height());
    return ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
}

} // namespace

extern "C" {

static void StopOnError(j_common_ptr info)
{
    auto* messages = static_cast<DecoderMessages*>(info->err);
    (*info->err->format_message)(info, messages->text);
    std::longjmp(messages->exit, 1);
}

// libjpeg reports data it could not decode (a premature end, corrupt entropy
// data, stray bytes before a marker) as a warning, fills the rest with grey and
// goes on; here such a warning ends the decode.
static void StopOnDamage(j_common_ptr info, int level)
{
    if (level >= 0) // trace messages
        return;
    auto* messages = static_cast<DecoderMessages*>(info->err);
    ++messages->num_warnings;
    if (WarningLeavesPictureWhole(messages->msg_code))
        return;
    messages->damaged = true;
    (*info->err->format_message)(info, messages->text);
    std::longjmp(messages->exit, 1);
}

static void PrintNothing(j_common_ptr) { }

} // extern "C"

namespace {

void ConvertCmykRow(const JSAMPLE* in, QRgb* out, JDIMENSION width)
{
    // As Qt's reader does: the inverted CMYK that Adobe's programs write.
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
    }
}

// Runs libjpeg over the file into *d.picture; false when it stopped early (the
// reason is in `d`). Nothing with a destructor may live in this frame.
bool RunDecoder(Decode& d)
{
    if (setjmp(d.messages.exit))
        return false;
    jpeg_create_decompress(&d.info);
    jpeg_stdio_src(&d.info, d.file);
    jpeg_save_markers(&d.info, JPEG_APP0 + 2, 0xFFFF); // the colour profile
    if (d.wanted->upright)
        jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF); // Exif
    jpeg_read_header(&d.info, TRUE);
    d.headerRead = true;
    d.size = QSize(int(d.info.image_width), int(d.info.image_height));
    if (d.wanted->upright)
        d.orientation = ExifOrientation(d.info.marker_list);
    if (d.wanted->fitIn.isValid()) {
        // The box as the picture lies in the file: a quarter turn swaps its sides.
        const bool quarterTurn = ExifTransformation(d.orientation) & QImageIOHandler::TransformationRotate90;
        d.info.scale_num = 1;
        d.info.scale_denom = Reduction(d.size, quarterTurn ? d.wanted->fitIn.transposed() : d.wanted->fitIn);
    }

    QImage::Format format = QImage::Format_RGB32;
    switch (d.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        d.info.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        // Straight into RGB32's byte order, with an opaque alpha byte.
        d.info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        d.info.out_color_space = JCS_CMYK;
        break;
    default:
        d.unsupported = true;
        return false;
    }
    jpeg_calc_output_dimensions(&d.info);
    const QSize output(int(d.info.output_width), int(d.info.output_height));
    if (OverAllocationLimit(output)) {
        d.tooLarge = true;
        return false;
    }
    *d.picture = QImage(output, format);
    if (d.picture->isNull()) {
        d.tooLarge = true;
        return false;
    }
    jpeg_read_icc_profile(&d.info, &d.iccProfile, &d.iccProfileLength);

    const bool cmyk = d.info.out_color_space == JCS_CMYK;
    JSAMPARRAY cmykRow = cmyk
        ? (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE, d.info.output_width * 4, 1)
        : nullptr;
    jpeg_start_decompress(&d.info);
    constexpr JDIMENSION kRowsAtOnce = 16;
    JSAMPROW rows[kRowsAtOnce];
    while (d.info.output_scanline < d.info.output_height) {
        const JDIMENSION first = d.info.output_scanline;
        if (cmyk) {
            jpeg_read_scanlines(&d.info, cmykRow, 1);
            ConvertCmykRow(cmykRow[0], reinterpret_cast<QRgb*>(d.picture->scanLine(int(first))),
                d.info.output_width);
            continue;
        }
        const JDIMENSION count = std::min(kRowsAtOnce, d.info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = d.picture->scanLine(int(first + i));
        jpeg_read_scanlines(&d.info, rows, count);
    }
    // Reads on to the end marker, so damage after the last row is found too.
    jpeg_finish_decompress(&d.info);
    return true;
}

} // namespace

bool OverAllocationLimit(QSize size)
{
    const qint64 limit = QImageReader::allocationLimit();
    if (limit <= 0 || !size.isValid())
        return false;
    return qint64(size.width()) * size.height() * 4 / (1024 * 1024) >= limit;
}

JpegRead ReadJpeg(const QString& path, const PictureWanted& wanted)
{
    JpegRead result;
    Decode d;
    d.file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!d.file) {
        result.errorText = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    const auto closeFile = qScopeGuard([&d] { std::fclose(d.file); });
    unsigned char start[2] = {};
    if (std::fread(start, 1, 2, d.file) != 2 || start[0] != 0xFF || start[1] != 0xD8) {
        result.outcome = JpegOutcome::NotJpeg;
        return result;
    }
    std::rewind(d.file);

    d.info.err = jpeg_std_error(&d.messages);
    d.messages.error_exit = StopOnError;
    d.messages.emit_message = StopOnDamage;
    d.messages.output_message = PrintNothing;
    QImage picture;
    d.picture = &picture;
    d.wanted = &wanted;
    const bool done = RunDecoder(d);
    const int density = d.info.density_unit;
    const double xDensity = d.info.X_density;
    const double yDensity = d.info.Y_density;
    const int lastCode = d.messages.msg_code;
    jpeg_destroy_decompress(&d.info);
    const QByteArray iccProfile = d.iccProfile
        ? QByteArray(reinterpret_cast<const char*>(d.iccProfile), qsizetype(d.iccProfileLength))
        : QByteArray();
    std::free(d.iccProfile);

    result.size = d.size;
    if (done) {
        if (density == 1) {
            picture.setDotsPerMeterX(int(100. * xDensity / 2.54));
            picture.setDotsPerMeterY(int(100. * yDensity / 2.54));
        } else if (density == 2) {
            picture.setDotsPerMeterX(int(100. * xDensity));
            picture.setDotsPerMeterY(int(100. * yDensity));
        }
        if (!iccProfile.isEmpty())
            picture.setColorSpace(QColorSpace::fromIccProfile(iccProfile));
        result.outcome = JpegOutcome::Read;
        result.picture = Transformed(picture, ExifTransformation(d.orientation));
    } else if (d.tooLarge) {
        result.outcome = JpegOutcome::TooLarge;
    } else if (d.unsupported) {
        result.outcome = JpegOutcome::Unreadable;
        result.errorText = QStringLiteral("Unsupported image format");
    } else if (d.messages.damaged || (d.headerRead && !ErrorIsUnsupported(lastCode))) {
        // A header read whole and then a fatal error: the data was damaged.
        result.outcome = JpegOutcome::Damaged;
    } else {
        result.outcome = JpegOutcome::Unreadable;
        result.errorText = QString::fromLocal8Bit(d.messages.text);
    }
    return result;
}

} // namespace alv
