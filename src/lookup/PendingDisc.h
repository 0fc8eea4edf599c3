#pragma once

// Discs waiting in the collection for the batch lookup: a tblAlbums row with
// TryLookup 1 that holds only the disc's TOC, its length and its insertion
// number in FileName. ArtistID stays 0 and TitleUId unset until the lookup
// fills the row; a TitleUId marks an identified album.

#include "base/Error.h"

#include <QString>

#include <optional>

namespace alv {

enum class AddTocResult { Added = 0, Requeued = 1, AlreadyIdentified = 2, NoToc = 99 };

// Stores the disc whose TOC text is `toc` as pending in gDB, with its length
// `length` and the insertion number `insertionOrder`. Returns
//  0  a pending row was added;
//  1  a row with this TOC key and no TitleUId exists: its FileName becomes
//     `insertionOrder` and it is pending again;
//  2  an album with this TOC key and a TitleUId exists; `loadedAlbum` is
//     then " (title by artist)" when its artist row exists;
//  99 `toc` is empty, nothing stored;
// or the number of the error that stopped it, after showing its text.
// `loadedAlbum` is "" except for 2. The key is the first 253 characters.
[[nodiscard]] int AddTOC(
    const QString& toc, const QString& length, qint32 insertionOrder, QString& loadedAlbum);

// The number of pending discs in gDB, into `count` (left unchanged on error).
[[nodiscard]] std::optional<Error> CountPendingDiscs(qint32& count);

// Deletes every pending disc and clears the pending mark of every album, in
// one transaction.
[[nodiscard]] std::optional<Error> DiscardPendingDiscs();

} // namespace alv
