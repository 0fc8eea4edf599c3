#pragma once

// One row of tblArtists as the details window's artist page shows it: reading
// it, writing it back (a new row in add-artist mode), the sort name derived
// from the page, and the page's messages.

#include "base/Error.h"
#include "platform/ui/Message.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace alv {

// The page's values, as typed (the save trims them).
struct ArtistRecord {
    qint64 id = 0;
    QString name; // Artist: the name without "The"
    bool the = false; // The: "The" or empty
    QString firstName;
    QString lastName;
    QString sortName; // the sort box
    QString notes;
};

// Reads the artist of `id`; `found` stays empty when there is no such row.
// Null fields read as empty; `the` is set when The is not empty.
[[nodiscard]] std::optional<Error> ReadArtist(
    const QSqlDatabase& db, qint64 id, std::optional<ArtistRecord>& found);

// The sort key written for the page, cut to the column's 100 characters:
// a sort box that is not blank, in lower case as typed (not trimmed); without
// first and last name the name; with "The" first name before last name;
// otherwise last name before first name; each trimmed and in lower case.
QString SortNameFor(const ArtistRecord& page);

struct ArtistSaveResult {
    enum class Status { Saved, NotFound, Failed };
    Status status = Status::Failed;
    qint64 id = 0; // the row written
    QString sortName; // the sort key written
    Error error; // when Failed
};

// Writes the page into the row of `id`, or into a new row when `id` is none,
// in one transaction: Artist, FirstName, LastName and Notes trimmed, The,
// SortName (SortNameFor) and LastUpdateByUser = `now`.
ArtistSaveResult SaveArtistRecord(
    QSqlDatabase& db, std::optional<qint64> id, const ArtistRecord& page, const QDateTime& now);

// The row of the page's key is gone when the page loads (no title: the product name).
Message ArtistNotFoundOnLoad(const QString& artistKey);
// The row is gone when the page is saved; `artistId` is the text after the key's "=".
Message ArtistNotFoundOnSave(const QString& artistId);
// A database error while saving the page.
Message ArtistSaveError(const Error& error);

} // namespace alv
