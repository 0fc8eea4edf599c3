#include "platform/cdaudio/DiscImage.h"

#include "base/TocFrames.h"
#include "platform/cdaudio/CdAudio.h"
#include "platform/cdaudio/CdioDevice.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cctype>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace alv {

namespace {

// Far beyond any real sheet; a larger file is no sheet and is not read whole.
constexpr qint64 kMaxSheetBytes = 1 << 20;

// libcdio reads a sheet with fgets into buffers of these sizes, so its
// parser takes a longer line as several.
constexpr qsizetype kCueLineBuffer = 4096;
constexpr qsizetype kTocLineBuffer = 512;

// libcdio refuses a pack file that holds less.
constexpr qint64 kMinCdTextBytes = 5;

constexpr const char* kBlanks = " \t\n\r";
constexpr const char* kNameEnds = "\"\t\n\r";

QString Quoted(const QString& path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

// What a reason is said of: a file the sheet names, named in it, or the sheet
// itself, which the refusal names already, so the reason says "it".
enum class Said { OfAFile, OfTheSheet };

// Why `path` is no file for libcdio to open; none when it is. Only looked at,
// never opened: opening a FIFO waits for a writer.
std::optional<QString> FileProblem(const QString& path, Said said = Said::OfAFile)
{
    const bool sheet = said == Said::OfTheSheet;
    const QString named = sheet ? QStringLiteral("it") : Quoted(path);
    // The system's words for the errno of the call that just failed.
    const auto failed = [&] {
        const QString error = qt_error_string(errno);
        return sheet ? error : QStringLiteral("%1: %2").arg(named, error);
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    if (::stat(name.constData(), &info) != 0)
        return failed();
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is a folder").arg(named);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("%1 is not a regular file").arg(named);
    if (::access(name.constData(), R_OK) != 0)
        return errno == EACCES ? QStringLiteral("you have no permission to read %1").arg(named) : failed();
    return std::nullopt;
}

// The sheet as libcdio's parser gets it: lines, each cut into pieces that fit
// its buffer.
QByteArrayList PiecesOf(const QByteArray& text, qsizetype buffer)
{
    QByteArrayList pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype newline = text.indexOf('\n', at);
        const qsizetype end = qMin(newline < 0 ? text.size() : newline + 1, at + buffer - 1);
        pieces.append(text.mid(at, end - at));
        at = end;
    }
    return pieces;
}

// The line of the sheet each piece starts on, from 1.
QList<int> LinesOf(const QByteArrayList& pieces)
{
    QList<int> lines;
    lines.reserve(pieces.size());
    int line = 1;
    for (const QByteArray& piece : pieces) {
        lines.append(line);
        if (piece.endsWith('\n'))
            ++line;
    }
    return lines;
}

bool IsOneOf(char c, const char* set)
{
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// What libcdio's parser looks at of a piece: up to a NUL (the end of its
// string) and, in a .toc, up to a comment.
QByteArray Parsed(QByteArray piece, bool toc)
{
    const qsizetype nul = piece.indexOf('\0');
    if (nul >= 0)
        piece.truncate(nul);
    const qsizetype comment = toc ? piece.indexOf("//") : -1;
    if (comment >= 0)
        piece.truncate(comment);
    return piece;
}

// A piece split as libcdio's strtok calls split it: the keyword up to a
// blank, then, after the one character that ended it, the name up to a
// quote, tab or line end.
struct Tokens {
    QByteArray keyword;
    QByteArray name;
    bool quoted = false;
    QByteArray rest; // after the character that ended the name
};

Tokens TokensOf(const QByteArray& whole, bool toc)
{
    const QByteArray piece = Parsed(whole, toc);
    qsizetype at = 0;
    const auto skip = [&](const char* set) {
        while (at < piece.size() && IsOneOf(piece.at(at), set))
            ++at;
    };
    const auto take = [&](const char* set) {
        const qsizetype from = at;
        while (at < piece.size() && !IsOneOf(piece.at(at), set))
            ++at;
        return piece.mid(from, at - from);
    };
    Tokens tokens;
    skip(kBlanks);
    tokens.keyword = take(kBlanks);
    at = qMin(at + 1, piece.size());
    skip(kNameEnds);
    tokens.quoted = at > 0 && piece.at(at - 1) == '"';
    tokens.name = take(kNameEnds);
    tokens.rest = piece.mid(qMin(at + 1, piece.size()));
    return tokens;
}

// A line of the sheet that names a file.
struct NamedFile {
    qsizetype piece = 0;
    QByteArray keyword;
    QString path; // absolute and clean; once checked, with every link resolved
    QByteArray rest; // what follows the name on its line
    bool asIs = false; // libcdio, given the sheet itself, reads exactly `path`
};

// The line that names `file` as `path`; empty when libcdio could not take it so.
QByteArray LineNaming(const NamedFile& file, const QString& path, qsizetype buffer)
{
    const QByteArray name = QFile::encodeName(path);
    for (const char c : name)
        if (IsOneOf(c, kNameEnds))
            return {};
    QByteArray rest = file.rest.trimmed();
    QByteArray line = file.keyword + " \"" + name + '"' + (rest.isEmpty() ? QByteArray() : ' ' + rest) + '\n';
    return line.size() < buffer ? line : QByteArray();
}

class SheetReader {
public:
    // What is said of the sheet itself says "it": the refusal names the sheet.
    SheetReader(const QString& sheet, bool toc)
        : mSheet(sheet), mFolder(QFileInfo(sheet).path()),
          mRealFolder(QFileInfo(mFolder).canonicalFilePath()), mToc(toc),
          mBuffer(toc ? kTocLineBuffer : kCueLineBuffer)
    {
    }

    // Reads the sheet and looks at the files it names, then makes the image
    // ready for libcdio; none when the image is refused.
    std::optional<CdioImageSheet> Prepare(QString& reason);

private:
    bool ReadSheet(QString& reason);
    bool CheckTracks(QString& reason) const;
    qint32 LeadOutPast() const;
    bool ReadNamedFiles(QString& reason);
    std::optional<QString> OutsideProblem(const QString& path) const;
    std::optional<QString> ReadableInside(const QString& path) const
    {
        auto problem = FileProblem(path);
        return problem ? problem : OutsideProblem(path);
    }
    std::optional<CdioImageSheet> Copy(QString& reason) const;

    // The .bin libcdio reads a .cue's sound from: named like the .cue.
    QString LibcdioBin() const
    {
        return mSheet.chopped(3) + QLatin1String(mSheet.endsWith(QLatin1String("CUE")) ? "BIN" : "bin");
    }

    const QString mSheet;
    const QString mFolder;
    const QString mRealFolder; // with every link resolved
    const bool mToc;
    const qsizetype mBuffer;
    QByteArrayList mPieces;
    QList<NamedFile> mFiles;
    QString mSound; // a .cue's sound, where its first FILE line says, links resolved
};

bool SheetReader::ReadSheet(QString& reason)
{
    if (const auto problem = FileProblem(mSheet, Said::OfTheSheet)) {
        reason = *problem;
        return false;
    }
    QFile file(mSheet);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    // As much as the file holds: read() makes room for all it is asked for,
    // and the image is looked at again at every status notification.
    const QByteArray text = file.read(qMin(file.size(), kMaxSheetBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    if (text.size() > kMaxSheetBytes) {
        reason = QStringLiteral("it is too large for a cue sheet or .toc");
        return false;
    }
    // libcdio reads an empty sheet as a disc without tracks, which the user
    // would be told is no disc in the drive.
    if (QByteArrayView(text).trimmed().isEmpty()) {
        reason = QStringLiteral("it is empty");
        return false;
    }
    mPieces = PiecesOf(text, mBuffer);
    return CheckTracks(reason);
}

std::optional<CdioImageSheet> SheetReader::Prepare(QString& reason)
{
    if (!ReadSheet(reason) || !ReadNamedFiles(reason))
        return std::nullopt;

    // libcdio takes only "cue", "CUE", "toc" or "TOC" at the end of the name.
    // It reads the sheet again, and a .cue's sound from the .bin named like
    // it: given the sheet itself only when neither is reached through a link.
    const QString suffix = QFileInfo(mSheet).suffix();
    bool asIs = (suffix == suffix.toLower() || suffix == suffix.toUpper())
        && QFileInfo(mSheet).canonicalFilePath() == mSheet && (mToc || mSound == LibcdioBin());
    for (const NamedFile& named : std::as_const(mFiles))
        asIs = asIs && named.asIs;
    std::optional<CdioImageSheet> sheet
        = asIs ? CdioImageSheet { .path = mSheet, .toc = mToc } : Copy(reason);
    if (sheet) {
        sheet->leadOutPast = LeadOutPast();
        // A copy has as many pieces as the sheet: each line naming a file stands for one.
        sheet->sheetLines = LinesOf(mPieces);
    }
    return sheet;
}

// The words of a piece as libcdio's strtok calls split them.
QByteArrayList WordsOf(const QByteArray& whole, bool toc)
{
    const QByteArray piece = Parsed(whole, toc);
    QByteArrayList words { QByteArray() };
    for (const char c : std::as_const(piece)) {
        if (!IsOneOf(c, kBlanks))
            words.last() += c;
        else if (!words.last().isEmpty())
            words.append(QByteArray());
    }
    if (words.last().isEmpty())
        words.removeLast();
    return words;
}

// A length of a .toc, "0" or minutes, seconds and frames ("MM:SS:FF", the
// seconds and frames of one or two digits), as libcdio reads it; none when
// libcdio reads none.
std::optional<qint64> FramesOf(const QByteArray& word)
{
    if (word == "0")
        return 0;
    const QByteArrayList parts = word.split(':');
    if (parts.size() != 3 || parts.at(0).isEmpty() || parts.at(0).size() > 6 || parts.at(1).isEmpty()
        || parts.at(1).size() > 2 || parts.at(2).isEmpty() || parts.at(2).size() > 2)
        return std::nullopt;
    for (const QByteArray& part : parts)
        for (const char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
    const qint64 minutes = parts.at(0).toLongLong();
    const qint64 seconds = parts.at(1).toLongLong();
    const qint64 frames = parts.at(2).toLongLong();
    if (seconds >= 60 || frames >= 75)
        return std::nullopt;
    return (minutes * 60 + seconds) * 75 + frames;
}

// The number a .cue's TRACK line gives its track, read as libcdio reads it
// (the second word, by sscanf's %d); none when it gives none.
std::optional<int> TrackNumberOf(const QByteArrayList& words)
{
    if (words.size() < 2)
        return std::nullopt;
    const QByteArray& word = words.at(1);
    const bool negative = word.startsWith('-');
    qsizetype at = negative || word.startsWith('+') ? 1 : 0;
    const auto isDigit
        = [&] { return at < word.size() && std::isdigit(static_cast<unsigned char>(word.at(at))); };
    if (!isDigit())
        return std::nullopt;
    int number = 0;
    for (; isDigit(); ++at)
        number = qMin(number * 10 + (word.at(at) - '0'), 1000); // no more is needed to tell it from 1
    return negative ? -number : number;
}

bool SheetReader::CheckTracks(QString& reason) const
{
    // libcdio's .toc reader writes these into the entry of the track before,
    // without looking whether there is one.
    static const QByteArrayList kOfATrack { "ISRC", "NO", "SILENCE" };
    // The .toc track modes libcdio gives a block size; on a track of any other
    // it may divide by that size, which it leaves at 0.
    static const QByteArrayList kSizedModes { "AUDIO", "MODE1", "MODE1_RAW", "MODE2_FORM_MIX", "MODE2_RAW" };
    // Every TRACK line counts, also one that libcdio would not take as a track:
    // its .toc reader writes past its tables on a sheet of more than kMaxTracks.
    int tracks = 0;
    for (const QByteArray& piece : mPieces) {
        const QByteArrayList words = WordsOf(piece, mToc);
        const QByteArray keyword = words.value(0);
        if (keyword == "TRACK" && ++tracks > kMaxTracks) {
            reason = QStringLiteral("it has more than %1 tracks, the most a CD can have").arg(kMaxTracks);
            return false;
        }
        // libcdio's .cue reader counts its table from the first track's
        // number, so any other first number than 1 puts the tracks before it.
        if (!mToc && keyword == "TRACK" && tracks == 1) {
            const std::optional<int> number = TrackNumberOf(words);
            if (number && *number != 1) {
                reason = QStringLiteral("its first track is numbered %1, not 1").arg(*number);
                return false;
            }
        }
        if (mToc && keyword == "TRACK" && !kSizedModes.contains(words.value(1))) {
            reason = QStringLiteral("its track %1 is of a mode libcdio cannot read (%2)")
                         .arg(tracks)
                         .arg(words.size() > 1 ? QString::fromLatin1(words.at(1)) : QStringLiteral("none"));
            return false;
        }
        if (mToc && tracks == 0 && kOfATrack.contains(keyword)) {
            reason
                = QStringLiteral("its %1 line comes before any TRACK line").arg(QString::fromLatin1(keyword));
            return false;
        }
    }
    // Bytes that are no sheet at all: libcdio reads some as a disc without
    // tracks, and says of others only the line it stopped at.
    if (tracks == 0) {
        reason = QStringLiteral("it is no %1: it has no TRACK line")
                     .arg(mToc ? QStringLiteral("cdrdao .toc") : QStringLiteral("cue sheet"));
        return false;
    }
    return true;
}

qint32 SheetReader::LeadOutPast() const
{
    if (!mToc)
        return 0;
    // Each of these sets the track's start afresh; a START line after it
    // moves the start on, the lead-out with it.
    static const QByteArrayList kPlaced { "TRACK", "FILE", "AUDIOFILE", "DATAFILE" };
    qint64 past = 0;
    for (const QByteArray& piece : mPieces) {
        const QByteArrayList words = WordsOf(piece, mToc);
        const QByteArray keyword = words.value(0);
        if (kPlaced.contains(keyword)) {
            past = 0;
        } else if (keyword == "START" && words.size() > 1) {
            // A length not read here puts libcdio's track far before or
            // after the others, which the track check refuses anyway.
            if (const std::optional<qint64> frames = FramesOf(words.at(1)))
                past = qMin(past + *frames, qint64(kLastCdAddress) + 1);
        }
    }
    return static_cast<qint32>(past);
}

// Why `path` (absolute and clean) is not the image's own; none when it is.
// Its text says where it is, its resolved path where libcdio would read.
std::optional<QString> SheetReader::OutsideProblem(const QString& path) const
{
    const auto inside = [](const QString& file, const QString& folder) {
        return !folder.isEmpty()
            && file.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    };
    if (!inside(path, mFolder))
        return QStringLiteral("%1 lies outside the image's folder").arg(Quoted(path));
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!real.isEmpty() && !inside(real, mRealFolder))
        return QStringLiteral("%1 lies outside the image's folder: it leads to %2")
            .arg(Quoted(path), Quoted(real));
    return std::nullopt;
}

bool SheetReader::ReadNamedFiles(QString& reason)
{
    static const QByteArrayList kNaming { "FILE", "AUDIOFILE", "DATAFILE", "CDTEXTFILE" };
    for (qsizetype i = 0; i < mPieces.size(); ++i) {
        Tokens tokens = TokensOf(mPieces.at(i), mToc);
        // libcdio refuses the image then, saying only that the line is wrong.
        if (!mToc && tokens.keyword == "CDTEXTFILE" && tokens.name.isEmpty()) {
            reason = QStringLiteral("its CDTEXTFILE line names no file");
            return false;
        }
        if (!kNaming.contains(tokens.keyword) || tokens.name.isEmpty())
            continue;
        // libcdio only notes a .cue's FILE name, so it is read as a .cue means
        // it: an unquoted name ends at a blank.
        const bool sound = !mToc && tokens.keyword == "FILE";
        if (sound && !tokens.quoted && tokens.name.contains(' ')) {
            const qsizetype blank = tokens.name.indexOf(' ');
            tokens.rest = tokens.name.mid(blank + 1) + ' ' + tokens.rest;
            tokens.name.truncate(blank);
        }
        const QString name = QFile::decodeName(tokens.name);
        NamedFile named { i, tokens.keyword,
            QDir::cleanPath(QDir::isAbsolutePath(name) ? name : mFolder + QLatin1Char('/') + name),
            tokens.rest };
        if (const auto problem = OutsideProblem(named.path)) {
            reason = *problem;
            return false;
        }
        // A .bin renamed along with its .cue leaves the FILE line behind; the
        // one named like the .cue is what libcdio always read then.
        if (sound && !QFileInfo::exists(named.path) && !FileProblem(LibcdioBin()))
            named.path = LibcdioBin();
        if (const auto problem = ReadableInside(named.path)) {
            reason = *problem;
            return false;
        }
        if (!mToc && tokens.keyword == "CDTEXTFILE" && QFileInfo(named.path).size() < kMinCdTextBytes) {
            reason = QStringLiteral("%1 is too small to hold CD-Text").arg(Quoted(named.path));
            return false;
        }
        // libcdio opens the file the check found, not the link that led there,
        // which may lead elsewhere by the time libcdio opens it.
        named.path = QFileInfo(named.path).canonicalFilePath();
        // A .toc's names are opened as written, from the working folder; a
        // .cue's from its folder, as written. A name that is no proper text in
        // the file system's coding is never handed on as written.
        if (sound)
            named.asIs = named.path == LibcdioBin();
        else if (QFile::encodeName(name) != tokens.name)
            named.asIs = false;
        else if (mToc || QDir::isAbsolutePath(name))
            named.asIs = named.path == name;
        else
            named.asIs = named.path == mFolder + QLatin1Char('/') + name;
        if (sound && mSound.isEmpty())
            mSound = named.path;
        mFiles.append(named);
    }
    if (!mToc && mSound.isEmpty()) {
        // Without a FILE line libcdio still reads the .bin named like the .cue.
        mSound = LibcdioBin();
        if (const auto problem = ReadableInside(mSound)) {
            reason = *problem;
            return false;
        }
        mSound = QFileInfo(mSound).canonicalFilePath();
    }
    return true;
}

std::optional<CdioImageSheet> SheetReader::Copy(QString& reason) const
{
    auto copy = std::make_shared<QTemporaryDir>();
    if (!copy->isValid()) {
        reason = QStringLiteral("no private folder for a copy of its sheet: %1").arg(copy->errorString());
        return std::nullopt;
    }
    CdioImageSheet sheet;
    sheet.path = copy->filePath(mToc ? QStringLiteral("image.toc") : QStringLiteral("image.cue"));
    sheet.toc = mToc;
    sheet.copy = copy;
    sheet.copyNames.append({ sheet.path, mSheet });
    QByteArrayList pieces = mPieces;
    for (qsizetype i = 0; i < mFiles.size(); ++i) {
        const NamedFile& named = mFiles.at(i);
        QByteArray line = LineNaming(named, named.path, mBuffer);
        if (line.isEmpty()) {
            // A path too long for libcdio's line, or holding a character that
            // would end the name there, is named by a short link to it.
            const QString link = copy->filePath(QStringLiteral("file%1").arg(i + 1));
            if (QFile::link(named.path, link)) {
                line = LineNaming(named, link, mBuffer);
                sheet.copyNames.append({ link, named.path });
            }
        }
        if (line.isEmpty()) {
            reason = QStringLiteral("%1 cannot be named in a copy of its sheet").arg(Quoted(named.path));
            return std::nullopt;
        }
        pieces[named.piece] = line;
    }
    QFile file(sheet.path);
    const QByteArray text = pieces.join();
    const bool written = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
    // The .bin libcdio reads beside the copy is the one the .cue names.
    const QString bin = copy->filePath(QStringLiteral("image.bin"));
    if (!written || (!mToc && !QFile::link(mSound, bin))) {
        reason = QStringLiteral("its sheet could not be copied to %1").arg(Quoted(copy->path()));
        return std::nullopt;
    }
    if (!mToc)
        sheet.copyNames.append({ bin, mSound });
    return sheet;
}

} // namespace

int CdioImageSheet::SheetLine(int counted) const
{
    return counted >= 1 && counted <= sheetLines.size() ? sheetLines.at(counted - 1) : counted;
}

namespace {

std::optional<SheetReader> ReaderOf(const QString& path, QString& reason)
{
    const QString sheet = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!HasDiscImageSuffix(sheet)) {
        reason = QStringLiteral("it is not a .cue or .toc disc image");
        return std::nullopt;
    }
    const bool toc = QFileInfo(sheet).suffix().compare(QLatin1String("toc"), Qt::CaseInsensitive) == 0;
    return std::optional<SheetReader>(std::in_place, sheet, toc);
}

} // namespace

std::optional<CdioImageSheet> PrepareDiscImage(const QString& path, QString& reason)
{
    std::optional<SheetReader> reader = ReaderOf(path, reason);
    return reader ? reader->Prepare(reason) : std::nullopt;
}

} // namespace alv
