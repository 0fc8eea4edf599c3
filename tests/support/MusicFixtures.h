#pragma once

// Small music files for the tests and benchmarks, written from raw bytes so
// that odd tags and headers can be shown exactly.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace alv::test {

// A 128-byte ID3v1 trailer. Each field is cut or padded with NULs to its
// width (30, 30, 30, 4, 30 bytes); the comment is all 30 bytes as given.
QByteArray Id3v1Trailer(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
    const QByteArray& year, const QByteArray& comment, const QByteArray& marker = "TAG");

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25 };

struct Mp3Fixture {
    // Layer III frames at the version's first sampling rate (44.1, 22.05 or
    // 11.025 kHz); index 0 is free format (417-byte frames).
    int bitrateIndex = 9;
    int frames = 3;
    MpegVersion version = MpegVersion::Mpeg1;
    // The whole file's length: zeros fill up after the frames (never cut).
    qsizetype size = 0;
    // MPEG-1 only: a Xing header with this frame count in the first frame.
    int xingFrames = 0;
    // Written before the first frame, e.g. an ID3v2 tag.
    QByteArray prefix {};
    // The file's last bytes when not empty, e.g. an Id3v1Trailer().
    QByteArray trailer {};
};

QByteArray Mp3Bytes(const Mp3Fixture& mp3);
void WriteMp3(const QString& path, const Mp3Fixture& mp3);

// A file of `size` bytes that takes next to no room on disk: an ID3v2.3 tag
// of `tagBytes` bytes holding one picture (none when 0), then a hole of
// zeros, then `tail` at the end.
void WriteSparseMp3(const QString& path, qint64 size, qint64 tagBytes, const QByteArray& tail);

// An ID3v2.3 tag of `size` bytes whose body holds what looks like the header
// of an MPEG-1 Layer III frame at bitrate index `falseIndex`.
QByteArray Id3v2WithFalseSync(int size, int falseIndex);

// An extended content descriptor of an ASF header: text, bytes or a DWORD.
struct WmaAttribute {
    QString name;
    std::variant<QString, QByteArray, quint32> value;
};

struct WmaFixture {
    QString title {};
    QString author {};
    // Stored in this order.
    QList<WmaAttribute> attributes {};
    // The play duration of the file properties (no preroll).
    qint64 lengthMs = 0;
    // The whole file's length: the data object is padded with zeros.
    qsizetype size = 1500;
    // A picture of this many bytes in a header extension, as taggers keep
    // one too large for the descriptors (none when 0).
    qsizetype pictureBytes = 0;
    // A damaged header claims these in place of the true figures.
    std::optional<quint64> claimedHeaderSize {};
    std::optional<quint32> claimedObjects {};
    std::optional<quint16> claimedTitleBytes {};
    std::optional<quint16> claimedDescriptors {};
    // The descriptors' object this many times over, as a hostile file may.
    int descriptionCopies = 1;
};

// A minimal ASF file: a header holding file properties, one audio stream's
// properties, the content description and the descriptors, then a data object.
QByteArray WmaBytes(const WmaFixture& wma);
void WriteWma(const QString& path, const WmaFixture& wma);

// A "WM/MCDI" value as it is stored: UTF-16LE text of the track count, each
// track's start and the lead-out in frames, in hexadecimal and joined by "+".
QByteArray WmaMcdi(const QList<quint32>& trackStarts, quint32 leadOut);

} // namespace alv::test
