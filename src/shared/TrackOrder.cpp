/*
 * Reads track rows into entries and writes a new order back as track numbers counted from 1.
 * AlbumTracks and StagedTracks offer the same interface over two tables and pass the work to the
 * free functions here. Each renumbering runs in one transaction, and an entry without a row ends
 * it through kMissing, which the caller sees as a title in `missing` and not as an error. Callers
 * therefore have to look at both the returned error and `missing`.
 */
#include "shared/TrackOrder.h"

#include "base/Procedures.h"
#include "collection/Database.h"

#include <QSet>
#include <QSqlQuery>

namespace alv {

namespace {

// Expects the row's identifier in column 0 and its title in column 1. The list is emptied first,
// so after a failure it holds at most the rows read until then.
std::optional<Error> ReadEntries(
    const QSqlDatabase& db, const QString& sql, const QVariantList& values, QList<TrackEntry>& tracks)
{
    tracks.clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query, sql, values))
        return error;
    while (query.next())
        tracks.append({ NullToBlankText(query.value(1)), query.value(0).toLongLong() });
    // next() returns false at the end of the rows and on a failure alike, so the error is asked
    // for after the loop.
    return ErrorAfterRows(query);
}

// Runs one statement and tells whether it changed exactly one row.
std::optional<Error> UpdateOne(
    QSqlDatabase& db, const QString& sql, const QVariantList& values, bool& changed)
{
    QSqlQuery query(db);
    if (auto error = Exec(query, sql, values))
        return error;
    // A statement that matches no row is no SQL error; only this count tells the caller that the
    // row is gone.
    changed = query.numRowsAffected() == 1;
    return std::nullopt;
}

// Stands for "an entry had no row" inside the transaction, so it rolls back.
const Error kMissing { -1, QString() };

} // namespace

AlbumTracks::AlbumTracks(QSqlDatabase db, qint64 albumId, std::function<void()> refresh)
    : mDb(std::move(db)), mAlbumId(albumId), mRefresh(std::move(refresh))
{
}

// An entry's row is the TrackID itself, which Renumber rewrites, so a list read before a
// renumbering must be read again before the next one.
std::optional<Error> AlbumTracks::ReadTracks(QList<TrackEntry>& tracks) const
{
    return ReadEntries(mDb,
        QStringLiteral("SELECT TrackID, Title FROM tblTracks WHERE AlbumID = ? ORDER BY TrackID"),
        { mAlbumId }, tracks);
}

std::optional<Error> AlbumTracks::Renumber(const QList<TrackEntry>& order, std::optional<QString>& missing)
{
    return RenumberAlbumTracks(mDb, mAlbumId, order, missing);
}

void AlbumTracks::Refresh()
{
    if (mRefresh)
        mRefresh();
}

StagedTracks::StagedTracks(QSqlDatabase db, std::function<void()> refresh)
    : mDb(std::move(db)), mRefresh(std::move(refresh))
{
}

std::optional<Error> StagedTracks::ReadTracks(QList<TrackEntry>& tracks) const
{
    // Staged rows may share a number: they keep the order they were staged in.
    return ReadEntries(mDb,
        QStringLiteral("SELECT rowid, Title FROM tblTracksTemp WHERE AlbumID = 0 ORDER BY TrackID, rowid"),
        {}, tracks);
}

// Entries are found by rowid, so giving a row a new TrackID does not change which row an entry
// means.
std::optional<Error> StagedTracks::Renumber(const QList<TrackEntry>& order, std::optional<QString>& missing)
{
    return RenumberStagedTracks(mDb, order, missing);
}

void StagedTracks::Refresh()
{
    if (mRefresh)
        mRefresh();
}

std::optional<Error> RenumberAlbumTracks(
    QSqlDatabase& db, qint64 albumId, const QList<TrackEntry>& order, std::optional<QString>& missing)
{
    missing.reset();
    std::optional<Error> error = InTransaction(db, [&]() -> std::optional<Error> {
        // First every listed row moves to a number below all the album's
        // numbers, then to its place, so no two rows ever share a number.
        QSqlQuery lowest(db);
        if (auto failed = Exec(
                lowest, QStringLiteral("SELECT MIN(TrackID) FROM tblTracks WHERE AlbumID = ?"), { albumId }))
            return failed;
        // MIN over no rows gives NULL, read as 0. For tracks 1 to 3, `below` is 0: the order 3, 1,
        // 2 first moves them to 0, -1 and -2, and the second loop turns these into 1, 2 and 3. A
        // row that is not listed keeps its number, so the order should name every track of the
        // album.
        const qint64 below = (lowest.next() ? lowest.value(0).toLongLong() : 0) - 1;
        // Lets go of the finished SELECT before the same table is updated.
        lowest = QSqlQuery();
        for (qsizetype k = 0; k < order.size(); ++k) {
            bool changed = false;
            if (auto failed = UpdateOne(db,
                    QStringLiteral("UPDATE tblTracks SET TrackID = ? WHERE AlbumID = ? AND TrackID = ?"),
                    { below - k, albumId, order.at(k).row }, changed))
                return failed;
            // A row listed twice ends here too: its first UPDATE moved it away from the number
            // that the second one looks for.
            if (!changed) {
                missing = order.at(k).title;
                return kMissing;
            }
        }
        // `changed` is not looked at here, because the first loop has already shown that each
        // entry has its row.
        for (qsizetype k = 0; k < order.size(); ++k) {
            bool changed = false;
            if (auto failed = UpdateOne(db,
                    QStringLiteral("UPDATE tblTracks SET TrackID = ? WHERE AlbumID = ? AND TrackID = ?"),
                    { k + 1, albumId, below - k }, changed))
                return failed;
        }
        return std::nullopt;
    });
    // With `missing` set, the error is only the kMissing marker that forced the rollback, so it is
    // not passed on.
    return missing ? std::nullopt : error;
}

std::optional<Error> RenumberStagedTracks(
    QSqlDatabase& db, const QList<TrackEntry>& order, std::optional<QString>& missing)
{
    missing.reset();
    std::optional<Error> error = InTransaction(db, [&]() -> std::optional<Error> {
        // A rowid stays the same after the UPDATE, so a row listed twice would be changed twice
        // without notice; this set catches the second time.
        QSet<qint64> taken;
        for (qsizetype k = 0; k < order.size(); ++k) {
            const TrackEntry& entry = order.at(k);
            bool changed = false;
            if (!taken.contains(entry.row)) {
                // One pass is enough, unlike for album tracks: the row is found by rowid, and
                // staged rows may share a number in between.
                if (auto failed = UpdateOne(db,
                        QStringLiteral(
                            "UPDATE tblTracksTemp SET TrackID = ? WHERE rowid = ? AND AlbumID = 0"),
                        { k + 1, entry.row }, changed))
                    return failed;
            }
            if (!changed) {
                missing = entry.title;
                return kMissing;
            }
            taken.insert(entry.row);
        }
        // Reached only when each entry had its row, and part of the same transaction, so a failure
        // here also undoes the new numbers.
        return Exec(db, QStringLiteral("DELETE FROM tblTracksTemp WHERE AlbumID <> 0"));
    });
    return missing ? std::nullopt : error;
}

Message TrackMatchNotFound(const QString& entryText)
{
    return { QString(),
        QStringLiteral("When re-ordering Tracks in frmTrackRearrange, Match not found on Track Title: ")
            + entryText };
}

Message TrackRearrangeError(const Error& error)
{
    return { QStringLiteral("Error"),
        QStringLiteral("Error number:") + QString::number(error.number) + QStringLiteral(".  ")
            + error.description,
        MsgIcon::Critical };
}

} // namespace alv
