/*
 * Builds MP3 and ASF files in memory from small byte helpers, and the Write functions put them on
 * disk. MP3 data is a run of frames with optional bytes around it; ASF data is nested objects,
 * built from the inside out because each object's size precedes its body. False figures are
 * written only over counts and sizes, while the data they describe stays whole. The two formats
 * differ in byte order: the ID3v2 and Xing numbers are big-endian, the ASF ones little-endian.
 */
#include "support/MusicFixtures.h"

#include <QFile>
#include <QUuid>

#include <algorithm>

namespace alv::test {

namespace {

// The last argument cuts longer input, so the result is exactly `width` bytes.
QByteArray Field(const QByteArray& bytes, qsizetype width)
{
    return bytes.leftJustified(width, '\0', true);
}

// Padding to eight hex digits yields four bytes: 300 becomes "0000012c", then 00 00 01 2c.
QByteArray BigEndian32(quint32 value)
{
    return QByteArray::fromHex(QByteArray::number(value, 16).rightJustified(8, '0'));
}

// An ID3v2 tag's size: four 7-bit bytes.
QByteArray SynchSafe(quint32 value)
{
    // 1000 is 7 * 128 + 104 and so gives 00 00 07 68. Only the low 28 bits fit.
    QByteArray bytes;
    for (int shift = 21; shift >= 0; shift -= 7)
        bytes.append(static_cast<char>((value >> shift) & 0x7f));
    return bytes;
}

// Layer III bit rates in kbit/s by index.
constexpr int kMpeg1Kbps[] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
// Serves MPEG-2 and 2.5 alike. Both tables hold 15 entries, so an index must lie between 0 and 14.
constexpr int kMpeg2Kbps[] = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };

QByteArray Frame(MpegVersion version, int index)
{
    const bool mpeg1 = version == MpegVersion::Mpeg1;
    const int rate = mpeg1 ? 44100 : version == MpegVersion::Mpeg2 ? 22050 : 11025;
    const int kbps = mpeg1 ? kMpeg1Kbps[index] : kMpeg2Kbps[index];
    // A Layer III frame holds 1152 samples in MPEG-1 and half that otherwise, hence the two
    // factors. Index 9 in MPEG-1 gives 144000 * 128 / 44100 = 417 bytes, rounded down as no
    // padding bit is set. Index 0 has no bit rate to compute from and needs a fixed length.
    const int length = index == 0 ? 417 : (mpeg1 ? 144000 : 72000) * kbps / rate;
    QByteArray frame(length, '\0');
    frame[0] = '\xff';
    frame[1] = mpeg1 ? '\xfb' : version == MpegVersion::Mpeg2 ? '\xf3' : '\xe3';
    // The index fills the high four bits; the zeros below select the version's first sampling rate
    // and no padding.
    frame[2] = static_cast<char>(index << 4);
    frame[3] = '\x44';
    return frame;
}

// The width comes from T, so callers must cast to the exact field type: quint16(300) gives 2c 01,
// a plain int would give four bytes.
template <typename T> QByteArray LittleEndian(T value)
{
    QByteArray bytes;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes.append(static_cast<char>((quint64(value) >> (8 * i)) & 0xff));
    return bytes;
}

QByteArray Guid(const char* text)
{
    return QUuid::fromString(QLatin1String(text)).toRfc4122();
}

// ASF GUIDs store their first three fields little-endian.
QByteArray AsfGuid(const char* text)
{
    QByteArray bytes = Guid(text);
    // 75B22630-668E-11CF becomes 30 26 B2 75, 8E 66, CF 11; the last eight bytes keep their
    // written order.
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 4, bytes.begin() + 6);
    std::reverse(bytes.begin() + 6, bytes.begin() + 8);
    return bytes;
}

// The stored size counts the object's own 24-byte head, a 16-byte GUID and the 8-byte size, as
// well as the body.
QByteArray AsfObject(const char* guid, const QByteArray& body)
{
    return AsfGuid(guid) + LittleEndian(quint64(24 + body.size())) + body;
}

// The two closing NUL bytes are part of the result and of every length taken from it: "AB" gives 6
// bytes and an empty text 2. The units are copied in the host's byte order, which ASF needs to be
// little-endian.
QByteArray Utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) + QByteArray(2, '\0');
}

QByteArray FileProperties(qint64 lengthMs)
{
    // ASF counts durations in units of 100 ns, hence the factor 10000: one second is stored as
    // 10000000. Equal minimum and maximum packet sizes declare fixed-size packets.
    QByteArray body = QByteArray(16, '\x11') + LittleEndian(quint64(0)) + LittleEndian(quint64(0))
        + LittleEndian(quint64(1)) + LittleEndian(quint64(lengthMs * 10000))
        + LittleEndian(quint64(lengthMs * 10000)) + LittleEndian(quint64(0)) + LittleEndian(quint32(2))
        + LittleEndian(quint32(3200)) + LittleEndian(quint32(3200)) + LittleEndian(quint32(128000));
    return AsfObject("{8CABDCA1-A947-11CF-8EE4-00C00C205365}", body);
}

QByteArray AudioStreamProperties()
{
    // WAVEFORMATEX: WMA 2, stereo, 44.1 kHz, 16 kB/s, 16 bits.
    const QByteArray format = LittleEndian(quint16(0x161)) + LittleEndian(quint16(2))
        + LittleEndian(quint32(44100)) + LittleEndian(quint32(16000)) + LittleEndian(quint16(3200))
        + LittleEndian(quint16(16)) + LittleEndian(quint16(0));
    // The first length is that of the format block, 18 bytes; the second is 0 because there is no
    // error correction data.
    const QByteArray body = AsfGuid("{F8699E40-5B4D-11CF-A8FD-00805F5C442B}")
        + AsfGuid("{20FB5700-5B55-11CF-A8FD-00805F5C442B}") + LittleEndian(quint64(0))
        + LittleEndian(quint32(format.size())) + LittleEndian(quint32(0)) + LittleEndian(quint16(1))
        + LittleEndian(quint32(0)) + format;
    return AsfObject("{B7DC0791-A9B7-11CF-8EE6-00C00C205365}", body);
}

QByteArray ContentDescription(
    const QString& title, const QString& author, std::optional<quint16> titleBytesClaimed)
{
    const QByteArray titleBytes = Utf16(title);
    const QByteArray authorBytes = Utf16(author);
    // All five lengths precede the texts, and the six zero bytes below are those of the three
    // texts left empty. A claimed title length changes only this number, so a reader that believes
    // it looks for the author in the wrong place.
    QByteArray body = LittleEndian(titleBytesClaimed.value_or(quint16(titleBytes.size())))
        + LittleEndian(quint16(authorBytes.size()));
    body += QByteArray(6, '\0') + titleBytes + authorBytes;
    return AsfObject("{75B22633-668E-11CF-A6D9-00AA0062CE6C}", body);
}

QByteArray Descriptor(const WmaAttribute& attribute)
{
    // The type codes are 0 for text, 1 for bytes and 3 for a DWORD. The value's length is stored
    // in 16 bits, so a value must stay below 65536 bytes.
    quint16 type = 0;
    QByteArray value;
    if (const auto* text = std::get_if<QString>(&attribute.value)) {
        value = Utf16(*text);
    } else if (const auto* bytes = std::get_if<QByteArray>(&attribute.value)) {
        type = 1;
        value = *bytes;
    } else {
        type = 3;
        value = LittleEndian(std::get<quint32>(attribute.value));
    }
    const QByteArray name = Utf16(attribute.name);
    return LittleEndian(quint16(name.size())) + name + LittleEndian(type)
        + LittleEndian(quint16(value.size())) + value;
}

QByteArray ExtendedContentDescription(
    const QList<WmaAttribute>& attributes, std::optional<quint16> countClaimed)
{
    // A claimed count replaces only this number; every given descriptor is still written.
    QByteArray body = LittleEndian(countClaimed.value_or(quint16(attributes.size())));
    for (const WmaAttribute& attribute : attributes)
        body += Descriptor(attribute);
    return AsfObject("{D2D0A440-E307-11D2-97F0-00A0C95EA850}", body);
}

// A header extension holding a metadata library with one "WM/Picture" of
// `size` bytes (a byte array, whose length there is 32-bit).
QByteArray HeaderExtensionWithPicture(qsizetype size)
{
    const QByteArray name = Utf16(QStringLiteral("WM/Picture"));
    const QByteArray record = LittleEndian(quint16(0)) + LittleEndian(quint16(0))
        + LittleEndian(quint16(name.size())) + LittleEndian(quint16(1)) + LittleEndian(quint32(size)) + name
        + QByteArray(size, '\x5a');
    const QByteArray library
        = AsfObject("{44231C94-9498-49D1-A141-1D134E457054}", LittleEndian(quint16(1)) + record);
    return AsfObject("{5FBF03B5-A92E-11CF-8EE3-00C00C205365}",
        AsfGuid("{ABD3D211-A9BA-11CF-8EE6-00C00C205365}") + LittleEndian(quint16(6))
            + LittleEndian(quint32(library.size())) + library);
}

} // namespace

QByteArray Id3v1Trailer(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
    const QByteArray& year, const QByteArray& comment, const QByteArray& marker)
{
    // With a three-byte marker this adds up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128. The marker is
    // not padded, so another length shifts all fields.
    return marker + Field(title, 30) + Field(artist, 30) + Field(album, 30) + Field(year, 4)
        + Field(comment, 30) + '\x0c';
}

QByteArray Mp3Bytes(const Mp3Fixture& mp3)
{
    QByteArray audio;
    for (int i = 0; i < mp3.frames; ++i)
        audio += Frame(mp3.version, mp3.bitrateIndex);
    if (mp3.xingFrames > 0) {
        Q_ASSERT(mp3.version == MpegVersion::Mpeg1 && mp3.frames > 0);
        // Offset 36 lies behind the 4-byte header and the 32 bytes of side information in a
        // two-channel MPEG-1 frame. The 16 bytes replace as many zeros, so the frame keeps its
        // length. The flag value 3 announces both numbers that follow, the frame count and the
        // byte count.
        audio.replace(36, 16,
            QByteArray("Xing\0\0\0\x03", 8) + BigEndian32(quint32(mp3.xingFrames))
                + BigEndian32(quint32(mp3.size)));
    }
    const QByteArray bytes = mp3.prefix + audio;
    // Three 417-byte frames make 1251 bytes; with size 2000 and a 128-byte trailer, zeros fill up
    // to 1872. If the size is too small, nothing is padded and the file comes out longer.
    return bytes.leftJustified(mp3.size - mp3.trailer.size(), '\0') + mp3.trailer;
}

void WriteMp3(const QString& path, const Mp3Fixture& mp3)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Mp3Bytes(mp3)) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

void WriteSparseMp3(const QString& path, qint64 size, qint64 tagBytes, const QByteArray& tail)
{
    QByteArray tag;
    if (tagBytes > 0) {
        // An APIC frame: text encoding, MIME type, picture type, empty description, then the picture.
        const QByteArray picture = QByteArray(1, '\0') + "image/jpeg" + QByteArray(1, '\0') + '\x03' + '\0';
        // The tag's size leaves out its own 10-byte header, the frame's size leaves out its header
        // too: 1000 tag bytes store 990 and 980. Only the picture's first bytes are written here,
        // the rest falls in the hole.
        tag = QByteArray("ID3\x03\x00\x00", 6) + SynchSafe(quint32(tagBytes - 10)) + "APIC"
            + BigEndian32(quint32(tagBytes - 20)) + QByteArray(2, '\0') + picture;
    }
    QFile file(path);
    // Writing behind the end is what makes the hole, so `tail` must not be empty if the file is to
    // reach `size`.
    if (!file.open(QIODevice::WriteOnly) || file.write(tag) < 0 || !file.seek(size - tail.size())
        || file.write(tail) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray Id3v2WithFalseSync(int size, int falseIndex)
{
    const int body = size - 10;
    const QByteArray header = QByteArray("ID3\x03\x00\x00", 6) + SynchSafe(quint32(body));
    // Only the first four bytes of this frame are used. The two copies below start 8 bytes apart,
    // far less than a real frame's length, so a reader that checks for a next frame at the
    // computed distance does not find the second one there.
    QByteArray falseFrame = Frame(MpegVersion::Mpeg1, falseIndex);
    // A private frame whose data starts like two audio frames.
    QByteArray data
        = "owner" + QByteArray(1, '\0') + falseFrame.left(4) + QByteArray(4, '\0') + falseFrame.left(4);
    QByteArray frame = "PRIV" + BigEndian32(quint32(data.size())) + QByteArray(2, '\0') + data;
    return header + frame.leftJustified(body, '\0');
}

QByteArray WmaBytes(const WmaFixture& wma)
{
    QByteArray objects = FileProperties(wma.lengthMs) + AudioStreamProperties()
        + ContentDescription(wma.title, wma.author, wma.claimedTitleBytes)
        + ExtendedContentDescription(wma.attributes, wma.claimedDescriptors).repeated(wma.descriptionCopies);
    // The 3 stands for the file properties, the stream properties and the content description,
    // which are written once each.
    auto count = static_cast<quint32>(3 + wma.descriptionCopies);
    if (wma.pictureBytes > 0) {
        objects += HeaderExtensionWithPicture(wma.pictureBytes);
        ++count;
    }
    QByteArray header = AsfObject("{75B22630-668E-11CF-A6D9-00AA0062CE6C}",
        LittleEndian(wma.claimedObjects.value_or(count)) + QByteArray("\x01\x02", 2) + objects);
    // The size sits right behind the 16-byte GUID. Only the stored figure changes, so the data
    // object still starts at the header's true end.
    if (wma.claimedHeaderSize)
        header.replace(16, 8, LittleEndian(*wma.claimedHeaderSize));
    // 50 bytes are the data object's fixed part: 24 of head, 16 of file ID, 8 of packet count and
    // 2 reserved. A header that leaves less room makes the file longer than wma.size.
    const qsizetype dataSize = std::max<qsizetype>(50, wma.size - header.size());
    const QByteArray data = AsfObject("{75B22636-668E-11CF-A6D9-00AA0062CE6C}",
        QByteArray(16, '\x11') + LittleEndian(quint64(0)) + QByteArray("\x01\x01", 2))
                                .leftJustified(dataSize, '\0');
    QByteArray bytes = header + data;
    // AsfObject stored the size from before the padding, so it is overwritten with the padded one.
    bytes.replace(header.size() + 16, 8, LittleEndian(quint64(dataSize)));
    return bytes;
}

void WriteWma(const QString& path, const WmaFixture& wma)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(WmaBytes(wma)) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray WmaMcdi(const QList<quint32>& trackStarts, quint32 leadOut)
{
    // Starts 150 and 20000 with a lead-out of 30000 give "2+96+4E20+7530".
    QStringList pieces { QString::number(trackStarts.size(), 16).toUpper() };
    for (const quint32 start : trackStarts)
        pieces.append(QString::number(start, 16).toUpper());
    pieces.append(QString::number(leadOut, 16).toUpper());
    return Utf16(pieces.join(u'+'));
}

} // namespace alv::test
