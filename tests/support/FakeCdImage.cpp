/*
 * Writes small disc images for tests: a .bin with marked samples, a .cue or .toc sheet that
 * describes it, and optional CD-Text packs. The sheet writers add up track lengths to place each
 * track in the one .bin, so the order of the track list is the order on the disc. For refusal
 * tests, WriteBrokenImage() writes a good .cue image, has WriteBrokenSheet() replace its sheet,
 * and pairs the path with the expected error and log line. Files that cannot be written end the
 * test run through qFatal.
 */
#include "support/FakeCdImage.h"

#include "platform/cdaudio/CdAudio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>

#include <unistd.h>

namespace alv::test {

namespace {

// One frame holds 588 stereo samples of 4 bytes.
constexpr qint64 kBytesPerFrame = 2352;

// Formats frames as minutes, seconds and frames at 75 frames a second: 4650 gives 01:02:00.
QString Msf(qint32 frames)
{
    return QStringLiteral("%1:%2:%3")
        .arg(frames / (75 * 60), 2, 10, QLatin1Char('0'))
        .arg((frames / 75) % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

// Each sample of a frame carries the track number (left) and the frame's
// number within its track (right), so a test tells what was played.
QString WriteBin(const QString& folder, const QString& name, const QList<FakeCdTrack>& tracks)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".bin"));
    QFile bin(path);
    if (!bin.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray frame(kBytesPerFrame, '\0');
    for (qsizetype t = 0; t < tracks.size(); ++t) {
        for (qint32 f = 0; f < tracks.at(t).frames; ++f) {
            for (qint64 at = 0; at < kBytesPerFrame; at += 4) {
                qToLittleEndian<qint16>(qint16(t + 1), frame.data() + at);
                // The number is kept in 16 signed bits, so frames past 32767, a little over 7
                // minutes into a track, read as negative.
                qToLittleEndian<qint16>(qint16(f), frame.data() + at + 2);
            }
            if (bin.write(frame) != kBytesPerFrame)
                qFatal("cannot write %s", qPrintable(path));
        }
    }
    return path;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void WriteText(const QString& path, const QString& text)
{
    WriteBytes(path, text.toLatin1());
}

// Computes a 16-bit CRC with polynomial 0x1021, starting from 0 and taking the high bit first; the
// result is inverted, as CD-Text stores it.
quint16 PackCrc(const char* bytes, int size)
{
    quint16 crc = 0;
    for (int i = 0; i < size; ++i) {
        crc ^= quint16(quint8(bytes[i])) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return quint16(~crc);
}

// The track file of a sheet whose track file is missing: the .bin named like it.
QString TrackFileOf(const QString& sheet)
{
    // Swaps the last three characters, so the sheet's path must end in a three-letter extension:
    // disc.cue gives disc.bin.
    return sheet.chopped(3) + QStringLiteral("bin");
}

// Builds one 18-byte pack: 4 header bytes, 12 of payload and a 2-byte CRC. A shorter payload stays
// padded with zeros, and a longer one is cut.
void AppendPack(QByteArray& packs, int type, int track, int sequence, int position, const QByteArray& payload)
{
    QByteArray pack(18, '\0');
    pack[0] = char(type);
    pack[1] = char(track);
    pack[2] = char(sequence);
    pack[3] = char(qMin(position, 15));
    for (int i = 0; i < 12 && i < payload.size(); ++i)
        pack[4 + i] = payload.at(i);
    // The CRC covers the first 16 bytes, so it comes after header and payload are filled in; its
    // high byte is stored first.
    const quint16 crc = PackCrc(pack.constData(), 16);
    pack[16] = char(crc >> 8);
    pack[17] = char(crc & 0xFF);
    packs += pack;
}

} // namespace

QString WriteCueImage(
    const QString& folder, const QString& name, const QList<FakeCdTrack>& tracks, const FakeCdText& text)
{
    WriteBin(folder, name, tracks);
    QString cue;
    if (!text.packs.isEmpty()) {
        WriteBytes(QDir(folder).filePath(name + QStringLiteral(".cdt")), text.packs);
        cue += QStringLiteral("CDTEXTFILE \"%1.cdt\"\n").arg(name);
    }
    for (const QString& line : text.disc)
        cue += line + QLatin1Char('\n');
    cue += QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(name);
    // Each index is the sum of the lengths before it, counted from the start of the .bin: tracks
    // of 4500 and 3000 frames start at 00:00:00 and 01:00:00.
    qint32 at = 0;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        cue += QStringLiteral("  TRACK %1 %2\n")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(tracks.at(i).audio ? QStringLiteral("AUDIO") : QStringLiteral("MODE1/2352"));
        for (const QString& line : tracks.at(i).cdText)
            cue += QStringLiteral("    ") + line + QLatin1Char('\n');
        cue += QStringLiteral("    INDEX 01 %1\n").arg(Msf(at));
        at += tracks.at(i).frames;
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".cue"));
    WriteText(path, cue);
    return path;
}

QString WriteTocImage(const QString& folder, const QString& name, const QList<FakeCdTrack>& tracks)
{
    // libcdio resolves a relative FILE against the working folder, so the path is absolute.
    const QString bin = QFileInfo(WriteBin(folder, name, tracks)).absoluteFilePath();
    QString toc = QStringLiteral("CD_DA\n");
    qint32 at = 0;
    for (const FakeCdTrack& track : tracks) {
        toc += QStringLiteral("TRACK AUDIO\nFILE \"%1\" %2 %3\n").arg(bin, Msf(at), Msf(track.frames));
        at += track.frames;
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".toc"));
    WriteText(path, toc);
    return path;
}

QByteArray CdTextPacks(const QList<std::pair<int, QStringList>>& texts, int lastTrack)
{
    QByteArray packs;
    int sequence = 0;
    QByteArray counts(16, '\0');
    for (const auto& [type, perTrack] : texts) {
        // The texts of the disc and its tracks, each ended by a zero byte, cut
        // into 12-byte payloads; a pack names the track its first byte is of.
        QByteArray stream;
        QList<int> trackOf;
        QList<int> positionOf;
        for (int track = 0; track <= lastTrack; ++track) {
            // A track without a text still adds its zero byte, which keeps the later texts matched
            // to their tracks.
            const QByteArray bytes = perTrack.value(track).toLatin1() + '\0';
            for (int i = 0; i < bytes.size(); ++i) {
                trackOf.append(track);
                positionOf.append(i);
            }
            stream += bytes;
        }
        for (int at = 0; at < stream.size(); at += 12) {
            // For "Album", "One" and "Two" the stream is 14 bytes long; the second pack starts at
            // byte 12, the "o" of "Two", and so names track 2 and position 2.
            AppendPack(packs, type, trackOf.at(at), sequence++, positionOf.at(at), stream.mid(at, 12));
            // Counts the packs of each type for the size information, so a type must lie in 0x80
            // to 0x8F.
            ++counts[type - 0x80];
        }
    }
    // The size information closes the block: Latin-1, tracks 1 to lastTrack, English.
    counts[0x0F] = 3;
    QByteArray size(36, '\0');
    size[1] = 1;
    size[2] = char(lastTrack);
    for (int i = 0; i < 16; ++i)
        size[4 + i] = counts.at(i);
    // The last sequence number of the block: after two text packs, numbered 0 and 1, the three
    // size packs take 2 to 4, and this byte is 4.
    size[20] = char(sequence + 2);
    size[28] = 0x09;
    // The 36 bytes of size information fill three packs, whose track byte holds their number, 0 to
    // 2.
    for (int i = 0; i < 3; ++i)
        AppendPack(packs, 0x8F, i, sequence++, 0, size.mid(12 * i, 12));
    return packs;
}

QList<std::pair<const char*, BrokenSheet>> BrokenSheets()
{
    return { { "empty", BrokenSheet::Empty }, { "blank lines", BrokenSheet::Blank },
        { "no TRACK line", BrokenSheet::NoTrack }, { "NUL bytes", BrokenSheet::NulBytes },
        { "a picture", BrokenSheet::Picture }, { "no permission to read", BrokenSheet::Unreadable },
        { "a folder", BrokenSheet::Folder }, { "its track file missing", BrokenSheet::MissingTrackFile } };
}

bool WriteBrokenSheet(const QString& path, BrokenSheet kind)
{
    // Returns before anything is removed, so what was at the path stays.
    if (kind == BrokenSheet::Unreadable && ::geteuid() == 0)
        return false;
    // Removing what is there, instead of overwriting it, also clears a folder or the permissions
    // left by an earlier kind.
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    switch (kind) {
    case BrokenSheet::Empty:
        WriteBytes(path, {});
        break;
    case BrokenSheet::Blank:
        WriteBytes(path, "\n  \r\n\t\n");
        break;
    case BrokenSheet::NoTrack:
        WriteBytes(path, "FILE \"disc.bin\" BINARY\n");
        break;
    case BrokenSheet::NulBytes:
        WriteBytes(path, QByteArray(600, '\0'));
        break;
    case BrokenSheet::Picture:
        WriteBytes(
            path, QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"));
        break;
    case BrokenSheet::Unreadable:
        // The text is a complete sheet, so the permissions alone are the reason to refuse it.
        WriteBytes(path, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
        return QFile::setPermissions(path, QFileDevice::WriteOwner);
    case BrokenSheet::Folder:
        return QDir().mkpath(path);
    case BrokenSheet::MissingTrackFile: {
        const QString bin = TrackFileOf(path);
        const QByteArray name = QFileInfo(bin).fileName().toLatin1();
        // The sheet itself is well formed and names the .bin beside it; the refusal comes from
        // removing that file below.
        WriteBytes(path,
            path.endsWith(QLatin1String(".toc"))
                ? "CD_DA\nTRACK AUDIO\nFILE \"" + name + "\" 00:00:00 00:04:00\n"
                : "FILE \"" + name + "\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
        // A track file that was never there counts as success; false means that it could not be
        // removed.
        return !QFileInfo::exists(bin) || QFile::remove(bin);
    }
    }
    return true;
}

// The texts have to match the readers' messages word for word where a test compares them, so a
// change of wording there has to be made here too.
QString BrokenSheetReason(const QString& path, BrokenSheet kind)
{
    switch (kind) {
    case BrokenSheet::Empty:
    case BrokenSheet::Blank:
        return QStringLiteral("it is empty");
    case BrokenSheet::NoTrack:
    case BrokenSheet::NulBytes:
    case BrokenSheet::Picture:
        // NUL bytes and a picture are not empty, so they share the reason of a sheet without a
        // TRACK line, worded by the path's extension.
        return path.endsWith(QLatin1String(".toc"))
            ? QStringLiteral("it is no cdrdao .toc: it has no TRACK line")
            : QStringLiteral("it is no cue sheet: it has no TRACK line");
    case BrokenSheet::Unreadable:
        return QStringLiteral("you have no permission to read it");
    case BrokenSheet::Folder:
        return QStringLiteral("it is a folder");
    case BrokenSheet::MissingTrackFile:
        return QLatin1Char('"') + TrackFileOf(path) + QStringLiteral("\": No such file or directory");
    }
    return {};
}

void BrokenSheetRows()
{
    QTest::addColumn<int>("kind");
    for (const auto& [tag, kind] : BrokenSheets())
        QTest::newRow(tag) << int(kind);
}

std::optional<BrokenImage> WriteBrokenImage(const QString& folder, BrokenSheet kind)
{
    // Starts from a good image of 4500 and 3000 frames, so its .bin stays in place for the kinds
    // that break only the sheet.
    const QString path = WriteCueImage(folder, QStringLiteral("disc"), { { 4500 }, { 3000 } });
    if (!WriteBrokenSheet(path, kind))
        return std::nullopt;
    // One reason feeds both the error and the log line, so the two cannot drift apart.
    const QString reason = BrokenSheetReason(path, kind);
    return BrokenImage { path, ImageUnreadableError(path, reason),
        QStringLiteral("The disc image %1 is not opened: %2").arg(path, reason) };
}

} // namespace alv::test
