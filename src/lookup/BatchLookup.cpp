/*
 * Reads and changes the album rows that wait for an Internet lookup, and supplies the texts shown
 * around a run. A row is pending while TryLookup is 1, it has a TOC and its MediaID is Null or
 * empty; reading and deleting both spell out this condition and must stay in step. The functions
 * that touch the collection work on gDB, return an error or none, and fill their output argument
 * only on success.
 */
#include "lookup/BatchLookup.h"

#include "base/Procedures.h"
#include "collection/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace alv {

// Nothing is reserved here: until a row is stored with the number, another call gives the same
// one. MAX skips Null, and COALESCE turns the Null of a table without any session into 0, so the
// first session is 1.
std::optional<Error> NextLookupSession(qint32& session)
{
    // Rows older than the column hold Null; an empty table gives 1.
    QVariant value;
    if (auto error = ReadOneValue(
            gDB, QStringLiteral("SELECT COALESCE(MAX(LookupSessionID), 0) + 1 FROM tblAlbums"), value))
        return error;
    session = value.toInt();
    return std::nullopt;
}

std::optional<Error> ReadPendingLookups(QList<PendingLookup>& rows)
{
    // Forward-only has to be set before the query runs; the rows are walked just once, so Qt need
    // not cache them.
    QSqlQuery query(gDB);
    query.setForwardOnly(true);
    if (auto error = Exec(query,
            QStringLiteral("SELECT AlbumID, TOC_Memo, FileName, Total_Playing_Time FROM tblAlbums "
                           "WHERE TryLookup = 1 AND TOC IS NOT NULL AND (MediaID IS NULL OR MediaID = '') "
                           "ORDER BY AlbumID")))
        return error;
    // Gathered in a list of its own so that a failure halfway leaves the caller's rows untouched.
    // The value indexes follow the column order of the SELECT and the field order of
    // PendingLookup.
    QList<PendingLookup> read;
    while (query.next())
        read.append({ query.value(0).toInt(), NullToBlankText(query.value(1)),
            NullToBlankText(query.value(2)), NullToBlankText(query.value(3)) });
    // next() returns false both at the end of the rows and on a failure, so the two are told apart
    // here.
    if (auto error = ErrorAfterRows(query))
        return error;
    rows = read;
    return std::nullopt;
}

// The row itself stays in the collection; only the mark goes, which is enough for
// ReadPendingLookups to pass it over.
std::optional<Error> ClearPendingMark(qint32 albumId)
{
    return Exec(gDB, QStringLiteral("UPDATE tblAlbums SET TryLookup = 0 WHERE AlbumID = ?"), { albumId });
}

// The pending condition is repeated beside the id, so a row that has meanwhile been identified or
// unmarked is not deleted.
std::optional<Error> DeletePendingLookup(qint32 albumId)
{
    return Exec(gDB,
        QStringLiteral("DELETE FROM tblAlbums WHERE AlbumID = ? AND TryLookup = 1 AND TOC IS NOT NULL "
                       "AND (MediaID IS NULL OR MediaID = '')"),
        { albumId });
}

// The maximum is taken here and not in SQL because FileName is text, where "9" would sort above
// "10". Starting from 0 gives 0 for an empty list.
std::optional<Error> HighestPendingInsertion(qint32& number)
{
    QList<PendingLookup> rows;
    if (auto error = ReadPendingLookups(rows))
        return error;
    qint32 highest = 0;
    for (const PendingLookup& row : rows)
        highest = qMax(highest, InsertionNumberOf(row.fileName));
    number = highest;
    return std::nullopt;
}

qint32 InsertionNumberOf(const QString& fileName)
{
    // Text that gives no whole number counts as 0 and so cannot raise the maximum in
    // HighestPendingInsertion.
    return TextToWhole(fileName).value_or(0);
}

QString InitiatingLookupText(qint32 pendingCount)
{
    return QStringLiteral("Initiating Internet lookup of ") + QString::number(pendingCount)
        + (pendingCount == 1 ? QStringLiteral(" CD...") : QStringLiteral(" CDs..."));
}

Message FirstTimeCddbMessage()
{
    return Message { QStringLiteral("First time accessing CDDB"),
        QStringLiteral("The first time you access the CDDB disc recognition service, you must register with "
                       "them.  It's FREE, and once registered, you won't be bothered again.\r\n\r\n"
                       "You are about to view their registration wizard.  Make sure you are connected to the "
                       "Internet.  If registration or disc lookups fail, most likely this is because you are "
                       "using a proxy server, and need to indicate your proxy settings in Albumvault.  Do "
                       "this by choosing \"Set Proxy server\" from the Options menu in Albumvault.") };
}

Message BatchNotRegisteredMessage()
{
    return Message { QStringLiteral("Not registered with CDDB"),
        QStringLiteral("You must register with the CDDB disc recognition service in order to use this "
                       "feature.  It's FREE, and once registered, you won't be bothered again.\r\n\r\n"
                       "If the registration process failed, you may not have been connected to the Internet "
                       "when you tried, or your may be using a proxy server and need to indicate your proxy "
                       "settings in Albumvault.  Do this by choosing \"Set Proxy server\" from the Options "
                       "menu in Albumvault."),
        MsgIcon::Exclamation };
}

} // namespace alv
