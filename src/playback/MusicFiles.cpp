/*
 * The functions ignore the path they get and answer with nothing, false or the caller's own
 * default, touching no file.
 */
#include "playback/MusicFiles.h"

namespace alv {

std::optional<Id3v1Names> ReadId3v1Names(const QString&)
{
    return std::nullopt;
}

QString MusicFileTooltip(const QString&, const QString& defaultTip)
{
    return defaultTip;
}

bool HasMusicFileExtension(const QString&)
{
    return false;
}

std::optional<Message> PlayMusicFile(const QString&)
{
    return std::nullopt;
}

} // namespace alv
