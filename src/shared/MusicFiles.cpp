#include "shared/MusicFiles.h"

#include "base/Log.h"
#include "base/Procedures.h"
#include "platform/ui/Seams.h"
#include "shared/AsfHeader.h"
#include "shared/MpegAudio.h"
#include "shared/TocText.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

#include <array>
#include <cmath>
#include <limits>

namespace alv {

namespace {

constexpr qint64 kTrailerSize = 128;
// Shorter files are taken to hold no tag worth cataloging.
constexpr qint64 kShortestTaggedMp3 = 130;

// What Windows-1252 puts at 0x80-0x9F; the five bytes it leaves unassigned
// keep their C1 code points, as the decoders of web browsers do.
// clang-format off
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

QString DecodeWindows1252(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1252");
    if (decoder.isValid())
        return decoder.decode(bytes);
    // Qt built without ICU knows no Windows code pages.
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        text.append(code >= 0x80 && code <= 0x9F ? QChar(kWindows1252High[code - 0x80]) : QChar(code));
    }
    return text;
}

// Tag text is written by Windows programs in their ANSI code page and padded
// with NULs (or anything after a NUL).
class Windows1252Handler : public TagLib::ID3v1::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override
    {
        QByteArrayView bytes(data.data(), data.size());
        const qsizetype end = bytes.indexOf('\0');
        if (end >= 0)
            bytes = bytes.first(end);
        return TagLib::String(DecodeWindows1252(bytes).toStdString(), TagLib::String::UTF8);
    }
};

void UseWindows1252ForId3v1()
{
    static const Windows1252Handler handler;
    static const bool installed = [] {
        TagLib::ID3v1::Tag::setStringHandler(&handler);
        return true;
    }();
    (void)installed;
}

QString ToQString(const TagLib::String& text)
{
    return QString::fromStdString(text.to8Bit(true));
}

// The last 128 bytes when they are a tag, read at most once. A FIFO or a
// device would block the open or the read, so only regular files get that far.
std::optional<QByteArray> ReadTrailer(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() < kTrailerSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(file.size() - kTrailerSize))
        return std::nullopt;
    QByteArray trailer = file.read(kTrailerSize);
    if (trailer.size() != kTrailerSize || !trailer.startsWith("TAG"))
        return std::nullopt;
    return trailer;
}

struct Id3v1Fields {
    QString title;
    QString artist;
    QString album;
    QString year; // the raw four characters, NULs included
    QString comment;
};

// TagLib parses the bytes already read, so the file is opened once.
std::optional<Id3v1Fields> ParseTrailer(const QByteArray& trailer)
{
    UseWindows1252ForId3v1();
    TagLib::ByteVectorStream stream(
        TagLib::ByteVector(trailer.constData(), static_cast<unsigned int>(trailer.size())));
    TagLib::MPEG::File mpeg(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!mpeg.isValid() || !mpeg.hasID3v1Tag())
        return std::nullopt;
    const TagLib::ID3v1::Tag* tag = mpeg.ID3v1Tag();
    Id3v1Fields fields { ToQString(tag->title()), ToQString(tag->artist()), ToQString(tag->album()),
        DecodeWindows1252(QByteArrayView(trailer).sliced(93, 4)), {} };
    // Only an ID3v1.1 comment goes through the handler; any other comes back
    // as Latin-1, which gives the bytes back for the Windows-1252 decoding.
    const TagLib::ByteVector comment = tag->comment().data(TagLib::String::Latin1);
    if (trailer.at(125) == '\0' && trailer.at(126) != '\0')
        fields.comment = ToQString(tag->comment());
    else
        fields.comment = DecodeWindows1252(QByteArrayView(comment.data(), comment.size()));
    return fields;
}

// The first character sorts above the blank (an ordinal comparison with " ").
bool AboveBlank(const QString& text)
{
    return !text.isEmpty() && text.front() > QChar(u' ');
}

// An ordinal comparison with "0".
bool AboveZero(const QString& text)
{
    return QString::compare(text, QStringLiteral("0"), Qt::CaseSensitive) > 0;
}

QString AddLine(const QString& notes, const QString& line)
{
    return notes.isEmpty() ? line : notes + QStringLiteral("\r\n") + line;
}

// The notes both tag readers write: "Year=" and the year when `withYear`,
// "Album=" and the album when it is set, then `comment` when it is set, one a
// line, blanks trimmed.
QString TagNotes(bool withYear, const QString& year, const QString& album, const QString& comment = {})
{
    QString text;
    if (withYear)
        text = QStringLiteral("Year=") + year;
    if (AboveBlank(album))
        text = AddLine(text, QStringLiteral("Album=") + album);
    if (AboveBlank(TrimBlanks(comment)))
        text = AddLine(text, comment);
    return TrimBlanks(text);
}

// Credits "title - artist" when both are set; otherwise they stay as they were.
void SetTagCredits(const QString& title, const QString& artist, QString& credits)
{
    if (AboveBlank(title) && AboveBlank(artist))
        credits = title + QStringLiteral(" - ") + artist;
}

} // namespace

std::optional<Id3v1Names> ReadId3v1Names(const QString& path)
{
    const std::optional<QByteArray> trailer = ReadTrailer(path);
    if (!trailer)
        return std::nullopt;
    const std::optional<Id3v1Fields> fields = ParseTrailer(*trailer);
    if (!fields)
        return std::nullopt;
    return Id3v1Names { fields->title, fields->artist };
}

QString StripAtNull(const QString& value)
{
    const qsizetype end = value.indexOf(QChar(u'\0'));
    return end < 0 ? value : value.left(end);
}

void ReadID3v1Tag(const QString& path, QString& artist, QString& title, QString& year, QString& album,
    QString& credits, QString& notes)
{
    const QFileInfo info(path);
    if (!AboveBlank(TrimBlanks(path)) || info.isHidden() || info.size() <= kShortestTaggedMp3)
        return;
    const std::optional<QByteArray> trailer = ReadTrailer(path);
    if (!trailer)
        return;
    const std::optional<Id3v1Fields> fields = ParseTrailer(*trailer);
    if (!fields)
        return;
    title = TrimBlanks(StripAtNull(fields->title)).replace(u'"', u'\'');
    artist = TrimBlanks(StripAtNull(fields->artist)).replace(u'"', u'\'');
    album = TrimBlanks(StripAtNull(fields->album));
    year = TrimBlanks(StripAtNull(fields->year));
    notes = TagNotes(AboveZero(fields->year), year, album, StripAtNull(fields->comment));
    SetTagCredits(title, artist, credits);
}

namespace {

// a / b rounded to the nearest whole number, halves to even.
qint64 DivideHalfEven(qint64 a, qint64 b)
{
    qint64 q = a / b;
    const qint64 twice = 2 * (a % b);
    if (twice > b || (twice == b && q % 2 != 0))
        ++q;
    return q;
}

constexpr int kAssumedKbps = 128;

// Shorter files are taken to hold no header worth cataloging.
constexpr qint64 kShortestWma = 1000;
constexpr int kCdFramesPerSecond = 75;

const QString kAlbumTitle = QStringLiteral("WM/AlbumTitle");
const QString kYear = QStringLiteral("WM/Year");
const QString kTrackNumber = QStringLiteral("WM/TrackNumber");
const QString kMcdi = QStringLiteral("WM/MCDI");

// Track n's length in whole seconds from the disc's table of contents
// ("count+start1+...+startN+leadout" in hexadecimal frames), or none when the
// table lacks the track or does not read as one.
std::optional<int> TrackSecondsFromMcdi(const QString& mcdi, qint64 track)
{
    const QStringList pieces = mcdi.split(u'+');
    if (track < 1 || track + 1 >= pieces.size())
        return std::nullopt;
    bool startRead = false;
    bool endRead = false;
    const qint64 start = pieces.at(track).toLongLong(&startRead, 16);
    const qint64 end = pieces.at(track + 1).toLongLong(&endRead, 16);
    if (!startRead || !endRead || start < 0 || end < start)
        return std::nullopt;
    const float seconds = std::nearbyint(static_cast<float>(end - start) / kCdFramesPerSecond);
    // No track runs anywhere near that long: the table is not one.
    if (seconds >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(seconds);
}

} // namespace

void ReadWMATags(const QString& path, QString& artist, QString& title, QString& year, QString& album,
    QString& credits, QString& durationText, int& durationSeconds, QString& notes)
{
    const QFileInfo info(path);
    // Opening a FIFO would wait forever, so only regular files are opened.
    if (!AboveBlank(TrimBlanks(path)) || info.isHidden() || !info.isFile() || info.size() <= kShortestWma)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const AsfHeaderRead read = ReadAsfHeader(file, { kAlbumTitle, kYear, kTrackNumber, kMcdi });
    file.close();
    if (!read.damage.isEmpty())
        qCWarning(lcAlv).noquote() << QStringLiteral("No tags read from %1: %2").arg(path, read.damage);
    if (!read.header)
        return;
    const AsfHeader& header = *read.header;

    title = QString(header.title).replace(u'"', u'\'');
    artist = QString(header.author).replace(u'"', u'\'');
    album = header.descriptors.value(kAlbumTitle).replace(u'"', u'\'');
    year = header.descriptors.value(kYear);

    const qint64 track = header.descriptors.value(kTrackNumber).toLongLong();
    std::optional<int> seconds = TrackSecondsFromMcdi(header.descriptors.value(kMcdi), track);
    if (!seconds && header.lengthMs)
        seconds = static_cast<int>(DivideHalfEven(*header.lengthMs, 1000));
    if (seconds) {
        durationText = DurationText(*seconds);
        durationSeconds = *seconds;
    } else {
        durationText.clear();
        durationSeconds = 0;
    }

    notes = TagNotes(AboveZero(year), year, album);
    SetTagCredits(title, artist, credits);
}

Mp3Duration GetMP3Duration(const QString& path)
{
    if (!path.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive))
        return {};
    const QFileInfo info(path);
    QFile file(path);
    // Opening a FIFO would wait forever, so only regular files are opened.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        ShowMessage(Message { QString(),
            info.exists() ? QStringLiteral("Cannot read the file ") + path + QStringLiteral(".")
                          : QStringLiteral("File not found: ") + path,
            MsgIcon::None });
        return {};
    }
    const MpegTiming timing = ReadMpegTiming(file);
    file.close();
    if (timing.searchCut) {
        const QString note = QStringLiteral("No MPEG audio frame near the start of %1; timed at %2 kbit/s");
        qCWarning(lcAlv).noquote() << note.arg(path).arg(kAssumedKbps);
    }
    qint64 seconds = 0;
    if (timing.vbrLengthMs) {
        seconds = DivideHalfEven(*timing.vbrLengthMs, 1000);
    } else {
        // Without a VBR header the whole file is taken to run at the first
        // frame's bitrate, tags included.
        const int kbps = timing.kbps > 0 ? timing.kbps : kAssumedKbps;
        seconds = DivideHalfEven(info.size() * 8, qint64(kbps) * 1000);
    }
    return { DurationText(seconds), static_cast<int>(seconds) };
}

QString MusicFileTooltip(const QString& path, const QString& defaultTip)
{
    const std::optional<Id3v1Names> names = ReadId3v1Names(path);
    if (!names || TrimBlanks(names->title).isEmpty() || TrimBlanks(names->artist).isEmpty())
        return defaultTip;
    return RTrimBlanks(names->title) + QStringLiteral(" by ") + RTrimBlanks(names->artist);
}

bool MusicFileFound(const QString& name)
{
    const QFileInfo info(name);
    return !TrimBlanks(name).isEmpty() && info.exists() && !info.isDir();
}

bool HasMusicFileExtension(const QString& path)
{
    static const QStringList extensions = {
        QStringLiteral("mp3"),
        QStringLiteral("wav"),
        QStringLiteral("wma"),
        QStringLiteral("m3u"),
        QStringLiteral("flac"),
        QStringLiteral("ogg"),
        QStringLiteral("opus"),
        QStringLiteral("m4a"),
    };
    return extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

std::optional<Message> PlayMusicFile(const QString& path, const std::optional<Message>& cannotPlay)
{
    const QFileInfo info(path);
    if (!path.isEmpty() && info.exists()) {
        const Message cannot = cannotPlay.value_or(MusicFileCannotBePlayed(path));
        // Only music and play lists go to the desktop: it would run a script or
        // a program as readily as it plays a song.
        if (!info.isFile() || !HasMusicFileExtension(path))
            return cannot;
        const DesktopOpen open = OpenFileWithDesktop(
            path, [cannot](const QString& failure) { ShowMessage(WithLauncherWords(cannot, failure)); });
        if (open)
            return std::nullopt;
        return WithLauncherWords(cannot, open.failure);
    }
    if (QFileInfo(info.absolutePath()).isDir())
        return MusicFileNotFound(path);
    return MusicFileFolderNotFound();
}

Message MusicFileCannotBePlayed(const QString& name)
{
    return { QStringLiteral("File cannot be played"),
        QStringLiteral("File ") + name + QStringLiteral(" cannot be played."), MsgIcon::Critical };
}

Message MusicFileNotFound(const QString& name)
{
    return { QStringLiteral("File not found"),
        QStringLiteral("File ") + name + QStringLiteral(" cannot be found to play."), MsgIcon::Critical };
}

Message MusicFileFolderNotFound()
{
    return { QStringLiteral("File not found"),
        QStringLiteral(
            "The file you want to play is not found.  If the file is on a removable disc, possibly "
            "the disc containing this file is not in the drive."),
        MsgIcon::Exclamation };
}

} // namespace alv
