#include "details/ArtistRecord.h"

#include "base/Procedures.h"
#include "collection/Database.h"

#include <QSqlQuery>

namespace alv {

namespace {

// SortName is a text(100) column.
constexpr qsizetype kSortNameWidth = 100;

} // namespace

std::optional<Error> ReadArtist(const QSqlDatabase& db, qint64 id, std::optional<ArtistRecord>& found)
{
    found.reset();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query,
            QStringLiteral(
                "SELECT ArtistID, Artist, The, FirstName, LastName, SortName, Notes FROM tblArtists "
                "WHERE ArtistID = ?"),
            { id }))
        return error;
    if (!query.next())
        return ErrorAfterRows(query);
    ArtistRecord row;
    row.id = query.value(0).toLongLong();
    row.name = NullToBlankText(query.value(1));
    row.the = !NullToBlankText(query.value(2)).isEmpty();
    row.firstName = NullToBlankText(query.value(3));
    row.lastName = NullToBlankText(query.value(4));
    row.sortName = NullToBlankText(query.value(5));
    row.notes = NullToBlankText(query.value(6));
    found = row;
    return std::nullopt;
}

QString SortNameFor(const ArtistRecord& page)
{
    const QString first = TrimBlanks(page.firstName);
    const QString last = TrimBlanks(page.lastName);
    QString sortName;
    if (!IsBlank(page.sortName))
        sortName = page.sortName;
    else if (IsBlank(page.firstName) && IsBlank(page.lastName))
        sortName = TrimBlanks(page.name);
    else if (page.the)
        sortName = TrimBlanks(first + QLatin1Char(' ') + last);
    else
        sortName = TrimBlanks(last + QLatin1Char(' ') + first);
    return sortName.toLower().left(kSortNameWidth);
}

ArtistSaveResult SaveArtistRecord(
    QSqlDatabase& db, std::optional<qint64> id, const ArtistRecord& page, const QDateTime& now)
{
    ArtistSaveResult result;
    result.sortName = SortNameFor(page);
    const QVariantList values { TrimBlanks(page.name), page.the ? QStringLiteral("The") : QString(),
        TrimBlanks(page.firstName), TrimBlanks(page.lastName), result.sortName, TrimBlanks(page.notes),
        DbDate(now) };
    bool missing = false;
    const std::optional<Error> error = InTransaction(db, [&]() -> std::optional<Error> {
        QSqlQuery query(db);
        if (!id) {
            if (auto failed = Exec(query,
                    QStringLiteral(
                        "INSERT INTO tblArtists (Artist, The, FirstName, LastName, SortName, Notes, "
                        "LastUpdateByUser) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    values))
                return failed;
            result.id = query.lastInsertId().toLongLong();
            return std::nullopt;
        }
        if (auto failed = Exec(query,
                QStringLiteral("UPDATE tblArtists SET Artist = ?, The = ?, FirstName = ?, LastName = ?, "
                               "SortName = ?, Notes = ?, LastUpdateByUser = ? WHERE ArtistID = ?"),
                values + QVariantList { *id }))
            return failed;
        missing = query.numRowsAffected() == 0;
        result.id = *id;
        return std::nullopt;
    });
    if (error) {
        result.error = *error;
        return result;
    }
    result.status = missing ? ArtistSaveResult::Status::NotFound : ArtistSaveResult::Status::Saved;
    return result;
}

Message ArtistNotFoundOnLoad(const QString& artistKey)
{
    return Message { {},
        QStringLiteral("GetArtist procedure: ") + artistKey + QStringLiteral(" not found.") };
}

Message ArtistNotFoundOnSave(const QString& artistId)
{
    return Message { QStringLiteral("In Save Artist routine - Artist not found in database"),
        QStringLiteral("Artist record not found, so cannot update.  ArtistID=") + artistId
            + QLatin1Char('.') };
}

Message ArtistSaveError(const Error& error)
{
    return Message { QStringLiteral("Error"), error.description };
}

} // namespace alv
