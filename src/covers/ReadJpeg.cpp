#include "covers/ReadJpeg.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QScopeGuard>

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
    QImage* picture = nullptr;
    QSize size;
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
    jpeg_read_header(&d.info, TRUE);
    d.headerRead = true;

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
    d.size = QSize(int(d.info.output_width), int(d.info.output_height));
    if (OverAllocationLimit(d.size)) {
        d.tooLarge = true;
        return false;
    }
    *d.picture = QImage(d.size, format);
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

JpegRead ReadJpeg(const QString& path)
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
        result.picture = picture;
    } else if (d.tooLarge) {
        result.outcome = JpegOutcome::TooLarge;
    } else if (d.unsupported) {
        result.outcome = JpegOutcome::Unreadable;
        result.errorText = QStringLiteral("Unsupported image format");
    } else if (d.messages.damaged || (d.headerRead && lastCode != JERR_OUT_OF_MEMORY)) {
        // A header read whole and then a fatal error: the data was damaged.
        result.outcome = JpegOutcome::Damaged;
    } else {
        result.outcome = JpegOutcome::Unreadable;
        result.errorText = QString::fromLocal8Bit(d.messages.text);
    }
    return result;
}

} // namespace alv
