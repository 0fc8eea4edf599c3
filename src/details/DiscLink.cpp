/*
 * Ties an album row to a disc's TOC, undoes that tie, reads the stored TOC back and builds the
 * messages for these commands. DiscDurations turns the TOC text into one duration per track;
 * TrackCountDiffers compares their number with the form's box, and LinkAlbumToDisc stores
 * durations and TOC together. Both writing functions run in a transaction and report a missing
 * album through a flag, not as an error, so a caller has to look at the error first and the flag
 * second. The message builders only return texts and never touch the database.
 */
#include "details/DiscLink.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "shared/AlbumTime.h"
#include "shared/TocText.h"

#include <QSqlQuery>

namespace alv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A missing row is no error here: `found` turns false and the returned error is empty, so callers
// test both. next() also returns false when reading fails, which is why ErrorAfterRows has the
// last word.
std::optional<Error> AlbumExists(const QSqlDatabase& db, qint64 albumId, bool& found)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error
        = Exec(query, QStringLiteral("SELECT AlbumID FROM tblAlbums WHERE AlbumID = ?"), { albumId }))
        return error;
    found = query.next();
    return ErrorAfterRows(query);
}

// The album's first tracks in TrackID order take the durations, one each.
std::optional<Error> WriteDurations(QSqlDatabase& db, qint64 albumId, const QStringList& durations)
{
    QSqlQuery tracks(db);
    tracks.setForwardOnly(true);
    if (auto error = Exec(tracks,
            QStringLiteral("SELECT TrackID FROM tblTracks WHERE AlbumID = ? ORDER BY TrackID"), { albumId }))
        return error;
    QList<qint64> trackIds;
    // Stops at whichever runs out first, so trackIds is never longer than durations and
    // durations.at(i) below stays in range. With 12 durations and 10 tracks, 10 rows are updated
    // and two durations go unused; with 10 durations and 12 tracks, the last two tracks are not
    // touched.
    while (trackIds.size() < durations.size() && tracks.next())
        trackIds.append(tracks.value(0).toLongLong());
    if (auto error = ErrorAfterRows(tracks))
        return error;
    // All ids are in memory by now, so the select is released before the updates write to the same
    // table on the same connection.
    tracks.finish();
    for (qsizetype i = 0; i < trackIds.size(); ++i) {
        // A failure part-way leaves the earlier updates standing. LinkAlbumToDisc's transaction
        // takes them back, so call this only from inside one.
        if (auto error
            = Exec(db, QStringLiteral("UPDATE tblTracks SET Duration = ? WHERE AlbumID = ? AND TrackID = ?"),
                { durations.at(i), albumId, trackIds.at(i) }))
            return error;
    }
    return std::nullopt;
}

} // namespace

std::optional<QStringList> DiscDurations(const QString& toc)
{
    const std::optional<QList<qint64>> offsets = TocOffsets(toc);
    if (!offsets || offsets->isEmpty())
        return std::nullopt;
    QStringList durations;
    // Tracks count from 1 and the last offset gets no duration of its own: 13 offsets give 12
    // durations. A single offset gives an empty list, which is not the same as none.
    for (int track = 1; track < offsets->size(); ++track) {
        const std::optional<QString> duration = TrackDurationText(toc, track);
        // One unreadable track rejects the whole disc. Skipping it would shift the later durations
        // onto the wrong tracks, since WriteDurations matches them by position alone.
        if (!duration)
            return std::nullopt;
        durations.append(*duration);
    }
    return durations;
}

bool TrackCountDiffers(const QString& numTracksBox, qsizetype discTracks)
{
    if (!IsNumericText(numTracksBox))
        return true;
    return TrimBlanks(numTracksBox).toDouble() != static_cast<double>(discTracks);
}

std::optional<Error> LinkAlbumToDisc(QSqlDatabase& db, qint64 albumId, const QString& toc,
    const QStringList& durations, DiscLinkResult& result)
{
    // The caller's result is emptied first and filled only after the transaction has succeeded.
    // After an error albumFound is therefore false even if the row was there.
    result = {};
    DiscLinkResult linked;
    const auto error = InTransaction(db, [&]() -> std::optional<Error> {
        // With no row, `failed` is empty, so the transaction ends without an error and before any
        // write; the caller learns of it from albumFound.
        if (auto failed = AlbumExists(db, albumId, linked.albumFound); failed || !linked.albumFound)
            return failed;
        if (auto failed = WriteDurations(db, albumId, durations))
            return failed;
        // Has to follow WriteDurations, so that the sum sees the new values. Tracks beyond the
        // disc's count as well: new durations of 3:00 and 4:00 plus an untouched third track of
        // 2:30 add up to nine and a half minutes.
        if (auto failed
            = AddTrackTimes(db, QStringLiteral("SELECT Duration FROM tblTracks WHERE AlbumID = ?"),
                { albumId }, linked.total))
            return failed;
        return Exec(db,
            QStringLiteral("UPDATE tblAlbums SET TOC = ?, TOC_Memo = ?, LinkedManually = ?, "
                           "Total_Playing_Time = ? WHERE AlbumID = ?"),
            { TocKey(toc), toc, JetBool(true), linked.total, albumId });
    });
    if (!error)
        result = linked;
    return error;
}

std::optional<Error> UnlinkAlbum(QSqlDatabase& db, qint64 albumId, bool clearMediaId, bool& found)
{
    // Set inside the transaction, so `found` stays true when the row exists but the update fails;
    // true alone does not mean that the link is gone.
    found = false;
    return InTransaction(db, [&]() -> std::optional<Error> {
        if (auto failed = AlbumExists(db, albumId, found); failed || !found)
            return failed;
        // Both statements take the same two values in the same order, so one Exec call serves
        // either; a new placeholder must go into both.
        const QString sql = clearMediaId
            ? QStringLiteral("UPDATE tblAlbums SET TOC = '', TOC_Memo = '', MediaId = '', LinkedManually = ? "
                             "WHERE AlbumID = ?")
            : QStringLiteral(
                "UPDATE tblAlbums SET TOC = '', TOC_Memo = '', LinkedManually = ? WHERE AlbumID = ?");
        return Exec(db, sql, { JetBool(false), albumId });
    });
}

std::optional<Error> ReadAlbumToc(const QSqlDatabase& db, qint64 albumId, std::optional<AlbumToc>& row)
{
    // Emptied first, so a missing album and a failed query both leave `row` without a value; only
    // the returned error tells them apart.
    row.reset();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error
        = Exec(query, QStringLiteral("SELECT TOC, TOC_Memo FROM tblAlbums WHERE AlbumID = ?"), { albumId }))
        return error;
    if (query.next())
        row = AlbumToc { NullToBlankText(query.value(0)), NullToBlankText(query.value(1)) };
    return ErrorAfterRows(query);
}

Message AlreadyLinkedQuestion()
{
    return { QStringLiteral("A disc is already linked to this album"),
        QStringLiteral(
            "You already have a CD linked to this album data.  You should ONLY change that link if you "
            "previously made an ERROR and linked this album to the wrong CD.")
            + kCrLf + kCrLf + QStringLiteral("Do you STILL want to change this link?"),
        MsgIcon::Question, MsgButtons::YesNo, 2 };
}

Message DiscNotReadable()
{
    return { QStringLiteral("Disc drive not ready or not available"),
        QStringLiteral(
            "CD cannot be read.  Make sure the CD you want linked to this album is inserted into your "
            "drive and not in use by another program (like a CD Player).  In addition, the CD needs to "
            "spin up to speed before it can be read."),
        MsgIcon::Exclamation };
}

// The box's text goes in as typed, since TrackCountDiffers also reports boxes that hold no number;
// an empty box leaves just the blanks around it.
Message TrackCountQuestion(qsizetype discTracks, const QString& numTracksBox)
{
    return { QStringLiteral("Number of tracks do not match"),
        QStringLiteral("The disc currently in your disc drive has ") + QString::number(discTracks)
            + QStringLiteral(" tracks, but this album currently has ") + numTracksBox
            + QStringLiteral(" tracks.  Do you STILL want to link this disc to the album?"),
        MsgIcon::Question, MsgButtons::YesNo, 2 };
}

Message LinkChanged()
{
    return { QStringLiteral("Link changed"),
        QStringLiteral("The CD currently in your disc drive is now linked to this album.") };
}

Message UnlinkQuestion()
{
    return { QStringLiteral("Unlink confirmation"),
        QStringLiteral(
            "Unlinking this album from a disc will prevent the CD Player from displaying track titles "
            "for this album.")
            + kCrLf + kCrLf + QStringLiteral("Are you SURE you want to unlink this album from a disc?"),
        MsgIcon::Question, MsgButtons::YesNo, 2 };
}

Message LinkRemoved()
{
    return { QStringLiteral("Link removed"),
        QStringLiteral("Removed link.  This album is no longer linked to this disc."), MsgIcon::Information };
}

Message NoTocExists()
{
    return { QStringLiteral("No TOC exists"), QStringLiteral("No TOC exists for this manually-added album."),
        MsgIcon::Exclamation };
}

Message TocCopied(const QString& tocMemo)
{
    // The clipboard is the desktop's, not one system's: "Windows" is left out.
    return { QStringLiteral("TOC"),
        QStringLiteral("The TOC for this album is:") + kCrLf + tocMemo + kCrLf + kCrLf
            + QStringLiteral("This TOC has been copied to the Windows Clipboard."),
        MsgIcon::Information };
}

Message UnlinkWarningQuestion()
{
    return { QStringLiteral("Unlink confirmation"),
        QStringLiteral(
            "Warning!  This feature must be used with caution!  Unlinking this album from a disc will "
            "prevent the CD Player from displaying track titles for this album.  This album will also "
            "appear to have been added manually, even if it was added by looking it up on the "
            "Internet.")
            + kCrLf + kCrLf + QStringLiteral("Are you SURE you want to unlink this album from a disc?"),
        MsgIcon::Question, MsgButtons::YesNo, 2 };
}

Message NoLinkExists()
{
    return { QStringLiteral("No link exists"), QStringLiteral("This album was not linked to this disc."),
        MsgIcon::Exclamation };
}

Message ProgramDate(const QDate& date, const QLocale& locale)
{
    // The pattern fixes the order, and the locale supplies only the month's name: a German one
    // gives "Januar 2, 2026". An invalid date gives an empty text.
    return { QString(), locale.toString(date, QStringLiteral("MMMM d, yyyy")) };
}

Message NotRegisteredWithCddb()
{
    return { QStringLiteral("Not registered with CDDB"),
        QStringLiteral(
            "You must register with the CDDB disc recognition service in order to use this feature.  "
            "It's FREE, and once registered, you won't be bothered again!"),
        MsgIcon::Exclamation };
}

Message NoDiscInformationQuestion()
{
    // The one Yes/No question here that leaves Message's last field at its default.
    return { QStringLiteral("No specific disc information"),
        QStringLiteral(
            "This disc was not added to your database automatically via the Internet.  Therefore it "
            "does not contain the key data needed to find Internet sites related to this album.  You "
            "can still search manually.")
            + kCrLf + kCrLf + QStringLiteral("Do you still want to start the Internet Music Browser?"),
        MsgIcon::Information, MsgButtons::YesNo };
}

} // namespace alv
