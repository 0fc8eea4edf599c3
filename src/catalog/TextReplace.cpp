/*
 * Builds and runs the SQL that replaces text in chosen columns, and composes the messages that go
 * with it. Count, width check and update all rest on textreplaced(), which is not built into
 * SQLite and so must be registered on the connection first. It gives NULL for a value it would not
 * change, and that NULL is what picks the rows. CountReplaced only reads; ReplaceInFields checks
 * every field's width and then updates, inside one transaction. The message functions only return
 * values; showing them is left to the caller.
 */
#include "catalog/TextReplace.h"

#include "collection/Database.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace alv {

namespace {

// The condition that picks the rows a replacement changes; its two values are
// the search text and the replacement.
QString ChangedCondition(const TextField& field)
{
    // The column is spliced in because SQL cannot bind a name; Title gives "textreplaced(Title, ?,
    // ?) IS NOT NULL". Whoever uses the condition binds search text and replacement at the place
    // where it stands in the statement.
    return QStringLiteral("textreplaced(%1, ?, ?) IS NOT NULL").arg(field.column);
}

std::optional<Error> CheckWidth(
    const QSqlDatabase& db, const TextField& field, const QString& find, const QString& replacement)
{
    const std::optional<int> width = FieldWidth(db, field);
    if (!width)
        return std::nullopt;
    QVariant tooLong;
    // length(NULL) is NULL, and NULL > n is not true, so a row the replacement leaves alone does
    // not count, even if its value is already too long. With a width of 50, a value that grows to
    // 50 characters passes and one that grows to 51 fails.
    if (auto error = ReadOneValue(db,
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE length(textreplaced(%2, ?, ?)) > ?)")
                .arg(field.table, field.column),
            tooLong, { find, replacement, *width }))
        return error;
    if (!IsTrue(tooLong))
        return std::nullopt;
    // The two-name arg() fills %1 and %2 together, which leaves %3 for the width.
    return Error { kFieldTooSmall,
        QStringLiteral("The new text would make a value of %1 in %2 longer than the %3 characters the "
                       "field takes.  Nothing was changed.")
            .arg(field.column, field.table)
            .arg(*width) };
}

} // namespace

const std::array<ReplaceChoice, 16>& ReplaceChoices()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    // With fewer than sixteen entries it would still compile, the rest being filled with null
    // pointers.
    static const std::array<ReplaceChoice, 16> choices { {
        { "optAlbumTitle", "Album Title", "tblAlbums", "Title", "", false },
        { "optArtistName", "Artist Name", "tblArtists", "Artist", "", false },
        { "optSongTitle", "Song Title", "tblTracks", "Title", "", false },
        { "optNotesArtist", "Artist Notes", "tblArtists", "Notes", "", false },
        { "optComposerAlbum", "Album Composer", "tblAlbums", "Composer", "", false },
        { "optTrackArtist", "Track Artist", "tblTracks", "ArtistFullName", "", false },
        { "optMediaType", "Media Type", "tblAlbums", "MediaType",
            "Change only to valid values from the Media Type list.", true },
        { "optNotesAlbum", "Album Notes", "tblAlbums", "Notes", "", false },
        { "optComposerTrack", "Track Composer", "tblTracks", "Composer", "", false },
        { "optSortbyName", "Sort by Name", "tblArtists", "SortName", "", false },
        { "optLabel", "Label", "tblAlbums", "Label", "", false },
        { "optNotesTrack", "Track Notes", "tblTracks", "Notes", "", false },
        { "optLocation", "Location", "tblAlbums", "Location",
            "Change only to valid values from the Location list.", true },
        { "optSlot", "Slot", "tblAlbums", "Jukebox_Slot", "", false },
        { "optUserField1", "User Field 1", "tblAlbums", "UserField1", "", false },
        { "optUserField2", "User Field 2", "tblAlbums", "UserField2", "", false },
    } };
    return choices;
}

// Also gives none when the query fails or the table has no such column; CheckWidth then sets no
// limit.
std::optional<int> FieldWidth(const QSqlDatabase& db, const TextField& field)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"));
    query.addBindValue(field.table);
    query.addBindValue(field.column);
    if (!query.exec() || !query.next())
        return std::nullopt;
    // The digits must fill the parentheses: VARCHAR(50) gives 50, while TEXT or DECIMAL(10,2)
    // gives no width.
    static const QRegularExpression width(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const QRegularExpressionMatch match = width.match(query.value(0).toString());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

std::optional<Error> CountReplaced(const QSqlDatabase& db, const TextField& field, const QString& find,
    const QString& replacement, qint64& rows)
{
    // Set first, so that a failed count leaves 0 and not the caller's old number.
    rows = 0;
    QVariant value;
    if (auto error = ReadOneValue(db,
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(field.table, ChangedCondition(field)), value,
            { find, replacement }))
        return error;
    rows = value.toLongLong();
    return std::nullopt;
}

std::optional<Error> ReplaceInFields(QSqlDatabase& db, const QList<TextField>& fields, const QString& find,
    const QString& replacement, QList<qint64>* changed)
{
    QList<qint64> written;
    std::optional<Error> error = InTransaction(db, [&]() -> std::optional<Error> {
        // All fields are checked before the first UPDATE, and in the same transaction, so the
        // values measured are the ones then changed.
        for (const TextField& field : fields)
            if (auto tooLong = CheckWidth(db, field, find, replacement))
                return tooLong;
        for (const TextField& field : fields) {
            QSqlQuery query(db);
            // The two texts are bound twice, once for SET and once for WHERE. Without the WHERE,
            // each value that does not contain the text would be overwritten with NULL.
            if (auto failed = Exec(query,
                    QStringLiteral("UPDATE %1 SET %2 = textreplaced(%2, ?, ?) WHERE %3")
                        .arg(field.table, field.column, ChangedCondition(field)),
                    { find, replacement, find, replacement }))
                return failed;
            // One entry per field in the order given, so entry i of the result belongs to
            // fields[i].
            written.append(query.numRowsAffected());
        }
        return std::nullopt;
    });
    // Filled only after the transaction has ended: if it failed at any point, the rows counted so
    // far no longer hold and the list is emptied.
    if (changed)
        *changed = error ? QList<qint64>() : written;
    return error;
}

// ---- Messages -------------------------------------------------------------------------------

Message FieldNotIndicated()
{
    return { QStringLiteral("Field not indicated"),
        QStringLiteral("You must indicate which field you want to change."), MsgIcon::Exclamation };
}

Message ReplaceTextNotSpecified()
{
    return { QStringLiteral("Text not specified"),
        QStringLiteral("Both the original text and the new replacement text must be specified."),
        MsgIcon::Exclamation };
}

Message ReplaceTextNotFound()
{
    return { QStringLiteral("Not found"),
        QStringLiteral("The text you specified was not found in the selected field in any records.") };
}

Message ReplaceConfirmation(const QString& find, const QString& replacement, qint64 rows)
{
    // Joined with + and not with arg(), so a "%1" typed by the user stays as it is. The final 2
    // makes the second button, No, the default.
    return { QStringLiteral("Confirmation"),
        QStringLiteral("The number of records that contain \"") + find + QStringLiteral("\" is: ")
            + QString::number(rows)
            + QStringLiteral(".  Are you sure you want to replace this part of the selected field with \"")
            + replacement + QStringLiteral("\" for every one of these records in your database?"),
        MsgIcon::None, MsgButtons::YesNo, 2 };
}

Message UpdateCompleted()
{
    return { QStringLiteral("Finished"), QStringLiteral("Update completed.") };
}

Message FilePathNotSpecified()
{
    return { QStringLiteral("String not specified"),
        QStringLiteral("Both the original and the new file path or string must be specified."),
        MsgIcon::Exclamation };
}

Message FilePathNotFound()
{
    return { QStringLiteral("Not found"),
        QStringLiteral("The characters you specified were not found in any file names.") };
}

Message FilePathConfirmation(
    const QString& typedFind, const QString& typedReplacement, qint64 tracks, qint64 playListSongs)
{
    const QString lineEnd = QStringLiteral("\r\n");
    // Ends inside the open quotation mark; both places that use it go on with the closing one.
    const QString contain = QStringLiteral("Number of music file names that contain \"") + typedFind;
    const QString text = contain + QStringLiteral("\" in your album tracks is: ") + QString::number(tracks)
        + QStringLiteral(".") + lineEnd + lineEnd + contain + QStringLiteral("\" in your Playlists is: ")
        + QString::number(playListSongs) + QStringLiteral(".") + lineEnd + lineEnd
        + QStringLiteral("Are you sure you want to replace this part of the file name with \"")
        + typedReplacement + QStringLiteral("\" for every one of these file names?") + lineEnd;
    return { QStringLiteral("Confirmation"), text, MsgIcon::None, MsgButtons::YesNo, 2 };
}

// Given to ReplaceInFields in one list with PlayListFileNames(), both tables change or neither
// does.
TextField TrackFileNames()
{
    return { QStringLiteral("tblTracks"), QStringLiteral("FileName") };
}

TextField PlayListFileNames()
{
    return { QStringLiteral("tblPlayListDetail"), QStringLiteral("FileName") };
}

} // namespace alv
