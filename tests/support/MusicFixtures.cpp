#include "support/MusicFixtures.h"

#include <QFile>

namespace alv::test {

namespace {

QByteArray Field(const QByteArray& bytes, qsizetype width)
{
    return bytes.leftJustified(width, '\0', true);
}

QByteArray BigEndian32(quint32 value)
{
    return QByteArray::fromHex(QByteArray::number(value, 16).rightJustified(8, '0'));
}

// Layer III bit rates in kbit/s by index.
constexpr int kMpeg1Kbps[] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
constexpr int kMpeg2Kbps[] = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };

QByteArray Frame(MpegVersion version, int index)
{
    const bool mpeg1 = version == MpegVersion::Mpeg1;
    const int rate = mpeg1 ? 44100 : version == MpegVersion::Mpeg2 ? 22050 : 11025;
    const int kbps = mpeg1 ? kMpeg1Kbps[index] : kMpeg2Kbps[index];
    const int length = index == 0 ? 417 : (mpeg1 ? 144000 : 72000) * kbps / rate;
    QByteArray frame(length, '\0');
    frame[0] = '\xff';
    frame[1] = mpeg1 ? '\xfb' : version == MpegVersion::Mpeg2 ? '\xf3' : '\xe3';
    frame[2] = static_cast<char>(index << 4);
    frame[3] = '\x44';
    return frame;
}

} // namespace

QByteArray Id3v1Trailer(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
    const QByteArray& year, const QByteArray& comment, const QByteArray& marker)
{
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
        audio.replace(36, 16,
            QByteArray("Xing\0\0\0\x03", 8) + BigEndian32(quint32(mp3.xingFrames))
                + BigEndian32(quint32(mp3.size)));
    }
    const QByteArray bytes = mp3.prefix + audio;
    return bytes.leftJustified(mp3.size - mp3.trailer.size(), '\0') + mp3.trailer;
}

void WriteMp3(const QString& path, const Mp3Fixture& mp3)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Mp3Bytes(mp3)) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray Id3v2WithFalseSync(int size, int falseIndex)
{
    const int body = size - 10;
    // The tag's size is four 7-bit bytes.
    QByteArray header("ID3\x03\x00\x00", 6);
    for (int shift = 21; shift >= 0; shift -= 7)
        header.append(static_cast<char>((body >> shift) & 0x7f));
    QByteArray falseFrame = Frame(MpegVersion::Mpeg1, falseIndex);
    // A private frame whose data starts like two audio frames.
    QByteArray data
        = "owner" + QByteArray(1, '\0') + falseFrame.left(4) + QByteArray(4, '\0') + falseFrame.left(4);
    QByteArray frame = "PRIV" + BigEndian32(quint32(data.size())) + QByteArray(2, '\0') + data;
    return header + frame.leftJustified(body, '\0');
}

} // namespace alv::test
