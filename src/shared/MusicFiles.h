#pragma once

// A track's music file: the names its ID3v1 tag gives, and opening it with the
// desktop. The tag is the 128-byte trailer of an MP3 file ("TAG", a 30-byte
// title, a 30-byte artist, ...); its text is Windows-1252 up to the first NUL.

#include "platform/ui/Message.h"

#include <QString>

#include <optional>

namespace alv {

struct Id3v1Names {
    QString title;
    QString artist;
};

// The tag's title and artist. None when the path is not a regular file of at
// least 128 bytes, cannot be read, or has no tag. Never blocks on a special file.
std::optional<Id3v1Names> ReadId3v1Names(const QString& path);

// The text before the first NUL, or all of it when it holds none.
QString StripAtNull(const QString& value);

// Catalogs an MP3 file's ID3v1 tag: title and artist (double quotes made
// single), year and album, blanks trimmed; credits "title - artist" when both
// are set; notes with a "Year=" line, an "Album=" line and the comment, joined
// by CR LF. Leaves every out-parameter as it was when the path is blank, the
// file is missing, hidden, not a regular file, 130 bytes or shorter, or has no tag.
void ReadID3v1Tag(const QString& path, QString& artist, QString& title, QString& year, QString& album,
    QString& credits, QString& notes);

// Catalogs a WMA file's tags: title and author, "WM/AlbumTitle", "WM/Year" as
// stored, credits and notes as for an MP3 file (no comment line), and the
// playing time of track "WM/TrackNumber" from the disc's table of contents in
// "WM/MCDI" (else the header's length; "" and 0 when unknown). Leaves every
// out-parameter as it was when the path is blank, the file is missing, hidden,
// not a regular file, 1000 bytes or shorter, or not an ASF file, and when its
// header is damaged (which the log notes): the file then reads like one
// without tags, however much its header claims.
void ReadWMATags(const QString& path, QString& artist, QString& title, QString& year, QString& album,
    QString& credits, QString& durationText, int& durationSeconds, QString& notes);

struct Mp3Duration {
    QString text; // m:ss, empty when unknown
    int seconds = 0;
};

// An MP3 file's playing time: from its VBR header when the first frame has
// one, else the whole file's length at the first frame's bitrate (128 kbit/s
// when it has none). The frame is looked for near the start, past an ID3v2
// tag of any size; the log notes a file that has none there. Only for paths
// ending in ".mp3"; a file that cannot be read is reported and gives no time.
Mp3Duration GetMP3Duration(const QString& path);

// The tooltip of a music file box for `path`: the tag's title, " by " and
// artist when both are set (trailing blanks removed), else `defaultTip`.
QString MusicFileTooltip(const QString& path, const QString& defaultTip);

// Whether a music file box's name offers Play: a name that is not blank, of
// something that exists and is not a folder (checked without opening it).
bool MusicFileFound(const QString& name);

// Whether a file name has one of the extensions of music files and play lists
// that may be opened with the desktop.
bool HasMusicFileExtension(const QString& path);

// Opens a music file with its program through the desktop, only when it is an
// existing regular file with such an extension (never through a shell).
// Returns the message that says why it was not opened, or none when it was
// handed over. Whatever exists and is not played gets `cannotPlay` (by
// default MusicFileCannotBePlayed), with the launcher's own words when it
// gave some; when the launcher fails after taking it, that is shown then.
std::optional<Message> PlayMusicFile(
    const QString& path, const std::optional<Message>& cannotPlay = std::nullopt);

// Why a music file was not opened: it exists but is not a regular file, has
// another extension or the desktop refused it; it is missing from an existing
// folder; or its folder is missing (a removable disc not in the drive).
Message MusicFileCannotBePlayed(const QString& name);
Message MusicFileNotFound(const QString& name);
Message MusicFileFolderNotFound();

} // namespace alv
