/*
 * Turns the nodes of a save into text lines, the artist first, then the album, then the tracks in
 * list order; an unset artist or album gives no line, so empty nodes give an empty list.
 */
#include "support/DiscNodeLines.h"

#include "lookup/DiscSave.h"

namespace alv::test {

QStringList Lines(const DiscNodes& added)
{
    QStringList lines;
    if (added.artist)
        lines.append(QStringLiteral("artist %1 %2").arg(added.artist->id).arg(added.artist->text));
    if (added.album)
        lines.append(QStringLiteral("album %1 under %2 %3")
                         .arg(added.album->id)
                         .arg(added.album->artistId)
                         .arg(added.album->title));
    for (const DiscNodes::Track& track : added.tracks)
        lines.append(QStringLiteral("track %1 of %2 %3").arg(track.number).arg(track.albumId).arg(track.title));
    return lines;
}

} // namespace alv::test
