#include "shared/MpegAudio.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

#include <algorithm>

namespace alv {

namespace {

// How far past the tag a first frame is looked for. Audio starts right after
// the tag in real files, so the first look is short; a stretch as long as the
// whole search without a frame is not audio.
constexpr qint64 kFirstLook = 64 * 1024;
constexpr qint64 kFrameSearch = 1024 * 1024;
// Read beyond the stretch so that the frame after a frame found near its end
// is in the buffer too: longer than the longest frame (2,881 bytes) and a header.
constexpr qint64 kFrameMargin = 4096;
// Tags written one after another are skipped as one; real files have one or two.
constexpr int kMostTags = 16;
constexpr qint64 kTagHead = 10;

// Bit rates in kbit/s by MPEG-1 or later, layer and index.
constexpr int kBitrates[2][3][16] = {
    { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0 },
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 },
        { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 } },
    { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0 },
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 } },
};
// Sampling rates by MPEG-1, 2 or 2.5 and index.
constexpr int kSampleRates[3][4]
    = { { 44100, 48000, 32000, 0 }, { 22050, 24000, 16000, 0 }, { 11025, 12000, 8000, 0 } };
// Samples per frame by layer and MPEG-1 or later.
constexpr int kSamplesPerFrame[3][2] = { { 384, 384 }, { 1152, 1152 }, { 1152, 576 } };

struct FrameHeader {
    int kbps = 0;
    int sampleRate = 0;
    int samplesPerFrame = 0;
    int length = 0;
};

quint32 BigEndian32(QByteArrayView bytes, qsizetype at)
{
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool IsFrameSync(QByteArrayView bytes, qsizetype at)
{
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return first == 0xFF && second != 0xFF && (second & 0xE0) == 0xE0;
}

// The four header bytes at `at`, which the caller has.
std::optional<FrameHeader> ParseHeader(QByteArrayView bytes, qsizetype at)
{
    if (!IsFrameSync(bytes, at))
        return std::nullopt;
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    const auto third = static_cast<unsigned char>(bytes[at + 2]);
    const int versionBits = (second >> 3) & 0x03; // 00 = 2.5, 01 reserved, 10 = 2, 11 = 1
    const int layerBits = (second >> 1) & 0x03; // 00 reserved, 01 = III, 10 = II, 11 = I
    if (versionBits == 1 || layerBits == 0)
        return std::nullopt;
    const int version = versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2;
    const int layer = 3 - layerBits; // 0 = I, 1 = II, 2 = III
    const int later = version == 0 ? 0 : 1;

    FrameHeader header;
    header.kbps = kBitrates[later][layer][third >> 4];
    header.sampleRate = kSampleRates[version][(third >> 2) & 0x03];
    if (header.kbps == 0 || header.sampleRate == 0)
        return std::nullopt;
    header.samplesPerFrame = kSamplesPerFrame[layer][later];
    header.length = header.samplesPerFrame * header.kbps * 125 / header.sampleRate;
    if (third & 0x02)
        header.length += layer == 0 ? 4 : 1;
    return header;
}

// A header at `at` counts only when the next frame's header follows right
// after it with the same version, layer and sampling rate.
std::optional<FrameHeader> FrameAt(QByteArrayView bytes, qsizetype at)
{
    if (bytes.size() - at < 4)
        return std::nullopt;
    const std::optional<FrameHeader> header = ParseHeader(bytes, at);
    if (!header)
        return std::nullopt;
    const qsizetype next = at + header->length;
    constexpr quint32 kSameStream = 0xFFFE0C00;
    if (bytes.size() - next < 4
        || (BigEndian32(bytes, at) & kSameStream) != (BigEndian32(bytes, next) & kSameStream))
        return std::nullopt;
    return header;
}

// The length a Xing or Info header (frames and bytes both present), or else a
// VBRI header, anywhere in the frame gives.
std::optional<qint64> VbrLengthMs(QByteArrayView frame, const FrameHeader& header)
{
    quint32 frames = 0;
    quint32 bytes = 0;
    qsizetype at = frame.indexOf("Xing");
    if (at < 0)
        at = frame.indexOf("Info");
    if (at >= 0) {
        if (frame.size() - at < 16 || (frame[at + 7] & 0x03) != 0x03)
            return std::nullopt;
        frames = BigEndian32(frame, at + 8);
        bytes = BigEndian32(frame, at + 12);
    } else if ((at = frame.indexOf("VBRI")) >= 0) {
        if (frame.size() - at < 32)
            return std::nullopt;
        frames = BigEndian32(frame, at + 14);
        bytes = BigEndian32(frame, at + 10);
    }
    if (frames == 0 || bytes == 0)
        return std::nullopt;
    const double ms = header.samplesPerFrame * 1000.0 / header.sampleRate * frames;
    return static_cast<qint64>(ms + 0.5);
}

// An ID3v2 tag's size with its header (10 bytes) and footer. A size of bytes
// that are not all 7-bit says nothing: the header alone is skipped.
qint64 TagSize(QByteArrayView head)
{
    qint64 size = 0;
    for (qsizetype i = 6; i < kTagHead; ++i) {
        const auto byte = static_cast<unsigned char>(head[i]);
        if (byte >= 0x80)
            return kTagHead;
        size = (size << 7) | byte;
    }
    const bool footer = head[5] & 0x10;
    return size + kTagHead + (footer ? kTagHead : 0);
}

// The tag at `at` and any tags right after it, as one.
qint64 TagsSize(QIODevice& device, qint64 at)
{
    qint64 size = 0;
    for (int i = 0; i < kMostTags; ++i) {
        QByteArray head;
        if (device.seek(at + size))
            head = device.read(kTagHead);
        if (head.size() < kTagHead || !head.startsWith("ID3"))
            return i == 0 ? kTagHead : size;
        size += TagSize(head);
    }
    return size;
}

} // namespace

MpegTiming ReadMpegTiming(QIODevice& device)
{
    MpegTiming timing;
    const qint64 fileSize = device.size();
    qint64 start = 0; // where `bytes` begin in the file
    QByteArray bytes;
    qsizetype at = 0;          // the next place in `bytes` to look at
    qint64 reach = kFirstLook; // how far from `start` to look for now
    bool tagSkipped = false;
    for (;;) {
        const qint64 wanted = std::min(fileSize - start, reach + kFrameMargin);
        if (bytes.size() < wanted && device.seek(start + bytes.size())) {
            const qsizetype had = bytes.size();
            bytes.resize(wanted);
            bytes.resize(had + std::max<qint64>(device.read(bytes.data() + had, wanted - had), 0));
        }
        const qsizetype end = std::min<qsizetype>(bytes.size(), reach);
        for (; at < end; ++at) {
            // Most bytes start neither a tag nor a frame.
            const char byte = bytes[at];
            if (byte != 'I' && byte != '\xFF')
                continue;
            if (!tagSkipped && QByteArrayView(bytes).sliced(at).startsWith("ID3"))
                break;
            if (const std::optional<FrameHeader> header = FrameAt(bytes, at)) {
                timing.kbps = header->kbps;
                timing.vbrLengthMs = VbrLengthMs(
                    QByteArrayView(bytes).sliced(at, std::min<qsizetype>(header->length, bytes.size() - at)),
                    *header);
                return timing;
            }
        }
        if (at < end) {
            // Look again after the tag.
            tagSkipped = true;
            start += at + TagsSize(device, start + at);
            bytes.clear();
            at = 0;
            reach = kFirstLook;
        } else if (reach < kFrameSearch && start + end < fileSize) {
            reach = kFrameSearch;
        } else {
            timing.searchCut = start + end < fileSize;
            return timing;
        }
    }
}

} // namespace alv
