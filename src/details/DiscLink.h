#pragma once

// Linking an album typed in by hand to the disc in the drive: the disc's TOC
// gives the tracks their durations and becomes the album's TOC, so the CD
// player recognises the disc. Also the album's TOC as the details window's
// Ctrl keys show and remove it, and the messages of these commands and of the
// music browser.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QDate>
#include <QLocale>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace alv {

// The durations ("m:ss") of the disc's tracks, in disc order; none when the
// text is not a TOC.
std::optional<QStringList> DiscDurations(const QString& toc);

// Whether the album's track count box disagrees with the disc's count. A box
// that is empty or not a number cannot agree, so it counts as different.
bool TrackCountDiffers(const QString& numTracksBox, qsizetype discTracks);

struct DiscLinkResult {
    bool albumFound = false;
    QString total; // the album's new Total_Playing_Time
};

// In one transaction: the album's first tracks in TrackID order take
// `durations` (later tracks keep theirs, none is added), and the album row
// takes the TOC's first 253 characters as TOC, the whole as TOC_Memo,
// LinkedManually True and, as its total, the sum of all its tracks. Without
// the album row, or on an error, nothing is written.
std::optional<Error> LinkAlbumToDisc(QSqlDatabase& db, qint64 albumId, const QString& toc,
    const QStringList& durations, DiscLinkResult& result);

// Empties TOC and TOC_Memo and clears LinkedManually; with `clearMediaId` the
// MediaId goes too. Durations stay. `found` tells whether the row exists.
std::optional<Error> UnlinkAlbum(QSqlDatabase& db, qint64 albumId, bool clearMediaId, bool& found);

// An album's TOC and TOC_Memo, Null read as empty; none without the row.
struct AlbumToc {
    QString toc;
    QString tocMemo;
};
std::optional<Error> ReadAlbumToc(const QSqlDatabase& db, qint64 albumId, std::optional<AlbumToc>& row);

// Link button.
Message AlreadyLinkedQuestion();
Message DiscNotReadable();
Message TrackCountQuestion(qsizetype discTracks, const QString& numTracksBox);
Message LinkChanged();
Message UnlinkQuestion();
Message LinkRemoved();

// Ctrl keys.
Message NoTocExists();
Message TocCopied(const QString& tocMemo);
Message UnlinkWarningQuestion();
Message NoLinkExists();
// The program file's date as "January 2, 2026" in `locale`, without a title.
Message ProgramDate(const QDate& date, const QLocale& locale);

// Music browser.
Message NotRegisteredWithCddb();
Message NoDiscInformationQuestion();

} // namespace alv
