#pragma once

// The album entry window's rules that need no window: the default sort name,
// the artist-name cleaning, staging CD-Text tracks in tblTracksTemp, its
// messages, and the save of an entered album.

#include "base/Error.h"
#include "lookup/CdTextAlbum.h"
#include "platform/ui/Message.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace alv {

// Lower case; "the " in front dropped (rest trimmed); two words swapped
// ("mira holt" -> "holt mira"); anything else unchanged.
QString DefaultSortName(const QString& artist);

// Runs of three blanks, then pairs, made one; trimmed; '"' as "'" and '|' as
// '/'; trimmed again.
QString CleanEnteredArtistName(const QString& typed);

// Empties tblTracksTemp and stages one row per track (title cut to 255,
// artist to 100, composer to 150, notes the arranger note and message joined
// and trimmed), in one transaction.
std::optional<Error> StageCdTextTracks(QSqlDatabase& db, const QList<CdTextAlbumTrack>& tracks);

// The box texts of an entry, as typed.
struct AlbumEntry {
    QString artist;
    QString sortBy;
    QString title;
    QString catalogNumber; // the CD-Text code; empty when not from CD-Text
    QString toc; // the TOC text of the disc the CD-Text came from; empty when none was read
    QString year;
    QString label;
    QString genre;
    QString subGenre;
    QString numberInSet;
    QString totalInSet;
    QString slot;
    QString rating;
    QString mediaType;
    QString location;
};

struct EntrySaved {
    int artistId = 0;
    int albumId = 0;
    bool newArtist = false;
    QString sortName; // of the artist found, or the one stored
    QString location; // as stored
    QString spineText;
};

// Saves the entry and copies the staged rows of tblTracksTemp (in TrackID
// order) in one transaction. An entry with a TOC keeps it as every saved disc
// does (its key in TOC, the whole text in TOC_Memo), so the CD player and
// the lookups know the album by its disc. A blank title is refused before anything is
// written. On failure returns the box to show and leaves the database as it was.
std::optional<Message> SaveAlbumEntry(QSqlDatabase& db, const AlbumEntry& entry, EntrySaved& saved);

Message NoGenreSelected();
Message DiscNumberInvalid();
Message DiscTotalInvalid();
Message NoAlbumTitle();
Message AlbumAdded(const QString& title, const QString& artist, bool newArtist);

} // namespace alv

namespace alv {

// The help window's heading and body for the album entry window.
QString AlbumAddHelpHeading();
QString AlbumAddHelpBody();

} // namespace alv
