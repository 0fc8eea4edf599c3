#pragma once

// Saving a disc received from the CDDB service as artist, album and track rows
// of the collection, and naming the catalog tree nodes those rows need.

#include "platform/cddb/CddbTypes.h"
#include "platform/ui/Message.h"

#include <QList>
#include <QString>

#include <optional>

namespace alv {

// The tree nodes for the rows one save stored, for the main window to add in
// this order: a new artist last under the root, a new or pending album under
// its artist, then the new tracks under their album.
struct DiscNodes {
    struct Artist {
        qint32 id = 0;
        QString text; // the node text
    };
    struct Album {
        QString title;
        qint32 id = 0;
        qint32 artistId = 0;
    };
    struct Track {
        qint32 albumId = 0;
        qint32 number = 0;
        QString title;
    };
    std::optional<Artist> artist;
    std::optional<Album> album;
    QList<Track> tracks;
    QString addedText; // "Added album: " title " by " artist; empty when nothing was saved
};

// Saves `currentDisc`, the disc whose TOC text is `toc` and length `length`, into gDB:
// - the artist is found by its name (CddbArtistName of the disc's artist);
//   else, when its key (CddbArtistKey of the full name) begins with "the", by
//   the rest of the key, trimmed, among the rows with The = "The"; else it is
//   added, with its node under the root;
// - the album row with the same TOC key (a pending disc, or an album already
//   there) is filled in place, or a new one is added with `length`; a new or
//   pending album gets its node;
// - the tracks are added, with durations from the TOC, when the album has none;
// - an album without a usable title id gets the picture key "M" & AlbumID.
// `slot` (the batch run's slot, location and session number) and the
// user-field captions go into the album row.
//
// Everything is stored in one transaction and `added` names the nodes only
// after it is committed, so a failure leaves the collection as it was and
// `added` empty; it is reported as the error's text with "(AddDisctoDB routine)".
// Returns whether the disc was saved; after a save `currentDisc` is emptied.
bool AddDiscToDB(std::optional<ICddbDisc>& currentDisc, const QString& toc, const QString& length,
    const BatchSlot& slot, DiscNodes& added);

// Every line break of a text from the service as CR LF: lone LFs and lone CRs
// become CR LF, pairs stay as they are.
QString UniformLineBreaks(const QString& text);

// The artist key of a disc: the full name with each three blanks in a row
// made one, then each two made one (one pass each), lower-cased, trimmed, and
// '"' as "'" and '|' as '/'. The artist name: the artist with '"' as "'" and
// '|' as '/', trimmed.
QString CddbArtistKey(const QString& fullName);
QString CddbArtistName(const QString& artist);

// The failure box of the save.
Message AddDiscErrorMessage(const QString& description);

} // namespace alv
