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

// The tooltip of a music file box for `path`: the tag's title, " by " and
// artist when both are set (trailing blanks removed), else `defaultTip`.
QString MusicFileTooltip(const QString& path, const QString& defaultTip);

// Whether a file name has one of the extensions of music files and play lists
// that may be opened with the desktop.
bool HasMusicFileExtension(const QString& path);

// Opens a music file with its program through the desktop. Returns the
// message that says why it was not opened, or none when it was.
std::optional<Message> PlayMusicFile(const QString& path);

} // namespace alv
