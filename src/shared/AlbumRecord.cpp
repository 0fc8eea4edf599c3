/*
 * Carries an album between its row in tblAlbums and the texts of an AlbumForm. ReadAlbumRow
 * fetches the row, and ShowAlbumRow turns its columns into box texts in regional format plus the
 * details that have no box. On the way back, AlbumFieldValues converts the texts to column values,
 * with a fallback for each number that can't be read, and SaveAlbumRow writes them in one
 * transaction, inserting a bare row first for a new album. The Saved… helpers serve both the
 * written values and the reported result, so the two agree. The rest fills the pick lists, checks
 * single boxes and words the messages.
 */
#include "shared/AlbumRecord.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/RegionalText.h"
#include "covers/PictureFiles.h"

#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace alv {

namespace {

constexpr qsizetype kSpineWidth = 80;

// A Null that still carries the string type, for binding where a column is to be cleared.
QVariant NullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// A stored value as text: Null empty, numbers with the regional decimal separator.
QString AsText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double && !value.isNull())
        return NumberText(value.toDouble());
    return NullToBlankText(value);
}

// A stored date, or a stored text that reads as one.
std::optional<QDateTime> DateOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // The database's own date form is tried first; only when that gives no valid date is the value
    // read as typed text.
    const QDateTime stored = FromDbDate(value);
    if (stored.isValid())
        return stored;
    return ReadDate(value.toString());
}

QString Trimmed(const QString& text, qsizetype width)
{
    // Trimming comes before the cut, so removed blanks don't use up the width. The cut can still
    // leave an inner blank at the end.
    return TrimBlanks(text).left(width);
}

QVariant NumberOr(const QString& text, double otherwise)
{
    // Fractions are kept: a quantity of 2.5 is written as 2.5, unlike in WholeOr.
    return ReadNumber(text).value_or(otherwise);
}

QVariant WholeOr(const QString& text, qint32 otherwise)
{
    const std::optional<double> number = ReadNumber(text);
    // The range is tested before rounding, so a number beyond 2147483647 in either direction takes
    // the fallback instead of being rounded or clipped.
    if (!number || std::fabs(*number) > std::numeric_limits<qint32>::max())
        return otherwise;
    return RoundHalfEven(*number);
}

// An amount keeps four decimals, as the currency type does.
QVariant AmountOr(const QString& text, double otherwise)
{
    const std::optional<double> number = ReadNumber(text);
    if (!number)
        return otherwise;
    // Scaling by 10000 has to fit a 64-bit integer: 9.0e14 becomes 9.0e18, just under the limit of
    // about 9.22e18. Larger amounts are therefore passed on unrounded.
    if (std::fabs(*number) > 9.0e14)
        return *number;
    // Rounds at the fourth decimal by way of a whole number: 12.34567 becomes 123456.7, then
    // 123457, then 12.3457.
    return static_cast<double>(RoundHalfEven(*number * 10000.0)) / 10000.0;
}

// The values written for the title, a user-field caption (empty: its default) and the location.
QString SavedTitle(const AlbumForm& form)
{
    return Trimmed(form.title, 255);
}

QString SavedCaption(const QString& caption, int field)
{
    const QString trimmed = Trimmed(caption, 80);
    // The test is on the trimmed text, so a caption of blanks alone also becomes "User Field 1:"
    // or "User Field 2:".
    return trimmed.isEmpty() ? QStringLiteral("User Field %1:").arg(field) : trimmed;
}

QString SavedLocation(const AlbumForm& form, bool isNew)
{
    // "Home" stands in only when a row is being added. An existing album whose location was
    // cleared is saved with an empty one.
    return form.location.isEmpty() && isNew ? QStringLiteral("Home") : form.location.left(50);
}

} // namespace

std::optional<Error> ReadAlbumRow(const QSqlDatabase& db, qint64 albumId, std::optional<QSqlRecord>& row)
{
    // Cleared before the query, so a caller's earlier row can't pass for this album's when the
    // query fails or finds nothing.
    row.reset();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (auto error = Exec(query, QStringLiteral("SELECT * FROM tblAlbums WHERE AlbumID = ?"), { albumId }))
        return error;
    if (query.next())
        row = query.record();
    // next() gives false both for no row and for a failed fetch; this call tells the two apart.
    return ErrorAfterRows(query);
}

AlbumRowInfo ShowAlbumRow(const QSqlRecord& row, AlbumForm& form, const QString& userField1Default,
    const QString& userField2Default)
{
    const auto value = [&row](const char* column) { return row.value(QLatin1String(column)); };
    const auto text = [&](const char* column) { return AsText(value(column)); };
    // Leaves the box untouched for a Null, a non-number, 0 or less. A form still holding another
    // album would keep that album's figure, so pass a fresh form unless that is wanted.
    const auto aboveZero = [&](const char* column, QString& box) {
        if (const std::optional<double> number = StoredNumber(value(column)); number && *number > 0)
            box = NumberText(*number);
    };

    form.composer = text("Composer");
    form.conductor = text("Conductor");
    form.catalogNumber = text("CatalogNumber");
    form.condition = text("Condition");
    form.userField1 = text("UserField1");
    form.userField1Desc = text("UserField1Desc");
    form.userField2 = text("UserField2");
    form.userField2Desc = text("UserField2Desc");
    // The default becomes part of the form, so a later save of that form writes it to the row as
    // the caption.
    if (form.userField1Desc.isEmpty())
        form.userField1Desc = userField1Default;
    if (form.userField2Desc.isEmpty())
        form.userField2Desc = userField2Default;
    if (const std::optional<QDateTime> date = DateOf(value("Current_Physical_Location_date")))
        form.albumDate = GeneralDateText(*date);
    form.title = text("Title");
    form.year = text("Year");
    form.label = text("Label");
    form.lentTo = text("Lent_to");
    form.genre = text("Genre");
    form.subGenre = text("SubGenre");
    form.numTracks = text("NumTracks");
    aboveZero("NumberInSet", form.numberInSet);
    aboveZero("TotalInSet", form.totalInSet);
    form.playingTime = text("Total_Playing_Time");
    form.slot = text("Jukebox_Slot");
    const std::optional<double> price = StoredNumber(value("Price"));
    // Unlike the boxes filled by aboveZero, the price is emptied when it isn't above 0. The
    // currency text must stay readable to ReadNumber, since AmountOr writes 0 for text it can't
    // read.
    form.price = price && *price > 0 ? CurrencyText(*price) : QString();
    aboveZero("Quantity", form.quantity);
    form.trade = IsTrue(value("Trade"));
    form.compilation = IsTrue(value("Compilation"));
    form.custom = IsTrue(value("Custom"));
    form.owned = IsTrue(value("Owned"));
    form.borrowed = IsTrue(value("Borrowed"));
    form.rating = text("Rating");
    form.mediaType = text("MediaType");
    form.location = text("Location");
    form.notes = text("Notes");

    AlbumRowInfo info;
    info.albumId = value("AlbumID").toLongLong();
    info.mediaId = text("MediaId");
    info.muiId = text("MuiId");
    info.pictureKey = AlbumPictureKey(value("TitleUId"), info.albumId);
    info.spineText = TrimBlanks(text("SpineText"));
    info.toc = text("TOC");
    info.addedLine = AlbumAddedLine(value("MediaId"), value("TitleUId"), value("DateAdded"));
    info.updatedLine = AlbumUpdatedLine(value("LastUpdateByUser"));
    info.linkedManually = IsTrue(value("LinkedManually"));
    // Linking is offered to an album with neither media id nor TOC. One linked by hand keeps the
    // button even though it may now have a media id, so that it can be unlinked.
    info.linkButtonVisible = (info.mediaId.isEmpty() && info.toc.isEmpty()) || info.linkedManually;
    return info;
}

QString AlbumAddedLine(const QVariant& mediaId, const QVariant& titleUId, const QVariant& dateAdded)
{
    const std::optional<QDateTime> added = DateOf(dateAdded);
    if (!added)
        return {};
    QString prefix = QStringLiteral("Manually added ");
    // The title id counts only when there is a media id. With one, "M12" gives "Added " and an id
    // without the leading capital M gives "Automatically added "; without one the line stays
    // "Manually added ".
    if (!IsBlank(NullToBlankText(mediaId)))
        prefix = NullToBlankText(titleUId).startsWith(QLatin1Char('M'))
            ? QStringLiteral("Added ")
            : QStringLiteral("Automatically added ");
    return prefix + GeneralDateText(*added);
}

QString AlbumUpdatedLine(const QVariant& lastUpdate)
{
    const std::optional<QDateTime> updated = DateOf(lastUpdate);
    return updated ? QStringLiteral("Last updated ") + GeneralDateText(*updated) : QString();
}

QString AlbumSpineText(const QString& artistLine, const QString& title)
{
    // The cut falls on the joined text, so a long artist line crowds out the title: 70 characters
    // plus the 3 of the separator leave 7 for it.
    return (artistLine + QStringLiteral(" - ") + title).left(kSpineWidth);
}

// Refuses nothing: text that can't be read gives the column's fallback, so warning the user is
// left to AlbumCheckRefusal beforehand. Title must stay first, because SaveAlbumRow inserts the
// spine text at index 1.
QList<AlbumField> AlbumFieldValues(const AlbumForm& form, bool isNew, const QDate& today)
{
    // A text that gives no date writes Null, which clears a date stored earlier.
    const std::optional<QDateTime> date = ReadDate(form.albumDate, today);
    return {
        { QStringLiteral("Title"), SavedTitle(form) },
        { QStringLiteral("Composer"), Trimmed(form.composer, 150) },
        { QStringLiteral("Conductor"), Trimmed(form.conductor, 150) },
        { QStringLiteral("CatalogNumber"), Trimmed(form.catalogNumber, 25) },
        { QStringLiteral("Condition"), Trimmed(form.condition, 25) },
        { QStringLiteral("UserField1"), Trimmed(form.userField1, 80) },
        { QStringLiteral("UserField2"), Trimmed(form.userField2, 80) },
        { QStringLiteral("UserField1Desc"), SavedCaption(form.userField1Desc, 1) },
        { QStringLiteral("UserField2Desc"), SavedCaption(form.userField2Desc, 2) },
        { QStringLiteral("Year"), form.year.left(10) },
        { QStringLiteral("Label"), Trimmed(form.label, 100) },
        { QStringLiteral("Lent_to"), Trimmed(form.lentTo, 255) },
        { QStringLiteral("Genre"), form.genre.left(50) },
        { QStringLiteral("SubGenre"), form.subGenre.left(50) },
        { QStringLiteral("NumberInSet"), NumberOr(form.numberInSet, 1) },
        { QStringLiteral("TotalInSet"), NumberOr(form.totalInSet, 1) },
        { QStringLiteral("NumTracks"), WholeOr(form.numTracks, 0) },
        { QStringLiteral("Total_Playing_Time"), form.playingTime.left(10) },
        { QStringLiteral("Compilation"), JetBool(form.compilation) },
        { QStringLiteral("Custom"), JetBool(form.custom) },
        { QStringLiteral("Jukebox_Slot"), form.slot.left(20) },
        { QStringLiteral("Price"), AmountOr(form.price, 0) },
        { QStringLiteral("Quantity"), NumberOr(form.quantity, 0) },
        { QStringLiteral("Trade"), JetBool(form.trade) },
        { QStringLiteral("Owned"), JetBool(form.owned) },
        { QStringLiteral("Borrowed"), JetBool(form.borrowed) },
        { QStringLiteral("Rating"), form.rating.left(10) },
        { QStringLiteral("MediaType"), form.mediaType.left(50) },
        { QStringLiteral("Location"), SavedLocation(form, isNew) },
        { QStringLiteral("Current_Physical_Location_date"), date ? DbDate(*date) : NullText() },
        { QStringLiteral("Notes"), RTrimBlanks(form.notes) },
    };
}

// Everything is gathered in a local result that reaches the caller only after the transaction has
// succeeded; on an error the caller sees a reset one. Test notFound before using the other
// members, as albumId is then still 0.
std::optional<Error> SaveAlbumRow(QSqlDatabase& db, const AlbumForm& form, std::optional<qint64> albumId,
    qint64 artistId, const QDateTime& now, AlbumSaveResult& result)
{
    result = {};
    AlbumSaveResult saved;
    auto error = InTransaction(db, [&]() -> std::optional<Error> {
        QVariant spineText;
        QVariant spineEdit;
        if (albumId) {
            QSqlQuery query(db);
            if (auto failed
                = Exec(query, QStringLiteral("SELECT SpineText, SpineEdit FROM tblAlbums WHERE AlbumID = ?"),
                    { *albumId }))
                return failed;
            if (!query.next()) {
                if (auto failed = ErrorAfterRows(query))
                    return failed;
                // A missing row isn't an error: the transaction ends normally with nothing
                // written, and the flag tells the caller.
                saved.notFound = true;
                return std::nullopt;
            }
            spineText = query.value(0);
            spineEdit = query.value(1);
            saved.albumId = *albumId;
        } else {
            QSqlQuery insert(db);
            // Inserts only the artist and the date added; the UPDATE below fills the other columns
            // for new and existing albums alike.
            if (auto failed
                = Exec(insert, QStringLiteral("INSERT INTO tblAlbums (ArtistID, DateAdded) VALUES (?, ?)"),
                    { artistId, DbDate(now) }))
                return failed;
            // The title id is built from the row's own id, which exists only after the insert.
            // Album 57 gets "M57", written by the same UPDATE as the boxes.
            saved.albumId = insert.lastInsertId().toLongLong();
            saved.titleUId = ManualPictureKey(saved.albumId);
        }

        QList<AlbumField> fields = AlbumFieldValues(form, !albumId, now.date());
        saved.title = SavedTitle(form);
        saved.userField1Desc = SavedCaption(form.userField1Desc, 1);
        saved.userField2Desc = SavedCaption(form.userField2Desc, 2);
        saved.location = SavedLocation(form, !albumId);
        // A stored spine text is kept only when it isn't empty and SpineEdit is set. For a new row
        // both variants are unset, so the text is always built. When the old one is kept,
        // saved.spineText stays without a value and the column is left out of the UPDATE.
        if (NullToBlankText(spineText).isEmpty() || !IsTrue(spineEdit)) {
            saved.spineText = AlbumSpineText(form.artistLine, form.title);
            fields.insert(1, { QStringLiteral("SpineText"), *saved.spineText });
        }
        if (!albumId)
            fields.append({ QStringLiteral("TitleUId"), saved.titleUId });
        fields.append({ QStringLiteral("LastUpdateByUser"), DbDate(now) });
        QStringList sets;
        QVariantList values;
        // One loop builds both lists, so each placeholder meets its own value. Column names are
        // literals and go into the SQL text; what the user typed is only bound.
        for (const AlbumField& field : fields) {
            sets.append(field.column + QStringLiteral(" = ?"));
            values.append(field.value);
        }
        // Must come after the field values, as the placeholder of the WHERE clause is the last
        // one.
        values.append(saved.albumId);
        return Exec(db,
            QStringLiteral("UPDATE tblAlbums SET %1 WHERE AlbumID = ?").arg(sets.join(QStringLiteral(", "))),
            values);
    });
    if (error)
        return error;
    // Built from the value just stored and by the function ShowAlbumRow uses, so the line reads as
    // it would after loading the row again.
    saved.updatedLine = AlbumUpdatedLine(DbDate(now));
    result = saved;
    return std::nullopt;
}

// Stops at the first list that fails, leaving those read before it filled. The connection must
// know the TEXTORDER collation, or the sorted queries fail.
std::optional<Error> ReadAlbumPickLists(const QSqlDatabase& db, AlbumPickLists& lists)
{
    if (auto error = ReadTextColumn(db,
            QStringLiteral("SELECT GenreParent FROM qtotGenreParent ORDER BY GenreParent COLLATE TEXTORDER"),
            lists.genres))
        return error;
    if (auto error = ReadTextColumn(
            db, QStringLiteral("SELECT MediaType FROM tblMediaType ORDER BY ListOrder"), lists.mediaTypes))
        return error;
    if (auto error = ReadTextColumn(
            db, QStringLiteral("SELECT Location FROM tblLocation ORDER BY ListOrder"), lists.locations))
        return error;
    if (auto error = ReadTextColumn(db,
            QStringLiteral("SELECT DISTINCT Label FROM tblAlbums WHERE Label IS NOT NULL "
                           "ORDER BY Label COLLATE TEXTORDER"),
            lists.labels))
        return error;
    // Added after the sorted labels. Picking it clears the label, since Trimmed reduces the blank
    // to an empty text on saving.
    lists.labels.append(QStringLiteral(" "));
    return std::nullopt;
}

std::optional<Error> ReadSubGenres(const QSqlDatabase& db, const QString& genre, QStringList& subGenres)
{
    // Both sides are folded, so "rock" finds the children of "Rock". The connection has to provide
    // casefold as well as TEXTORDER.
    return ReadTextColumn(db,
        QStringLiteral("SELECT GenreChild FROM tblGenre WHERE casefold(GenreParent) = casefold(?) "
                       "ORDER BY GenreChild COLLATE TEXTORDER"),
        subGenres, { genre });
}

std::optional<Message> AlbumCheckRefusal(AlbumCheck check, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto refusal = [](const char* message, const char* title) {
        return Message { QLatin1String(title), QLatin1String(message), MsgIcon::Exclamation };
    };
    // There is no default case, so a compiler can warn when a new AlbumCheck value isn't handled;
    // the return after the switch covers a value outside the enum.
    switch (check) {
    case AlbumCheck::Date:
        if (!ReadDate(text))
            return refusal("Not a valid date.", "Date is invalid");
        return std::nullopt;
    case AlbumCheck::Price:
        if (!ReadNumber(text))
            return refusal("Price has to be numeric.", "Price is invalid");
        return std::nullopt;
    case AlbumCheck::Quantity:
        if (!ReadNumber(text))
            return refusal("Quantity has to be numeric.", "Quantity is invalid");
        return std::nullopt;
    case AlbumCheck::DiscNumber:
        if (!ReadNumber(text))
            return refusal("The disc number in the set must be numeric.", "Disc number is invalid");
        return std::nullopt;
    case AlbumCheck::DiscTotal:
        if (!ReadNumber(text))
            return refusal("The total number of discs in the set must be numeric.", "Disc total is invalid");
        return std::nullopt;
    }
    return std::nullopt;
}

Message AlbumNotFoundOnRead(const QString& albumKey)
{
    // Title first, then text, as in the refusals above. The title is empty here and the icon is
    // left at its default.
    return { QString(), QStringLiteral("GetAlbum procedure:  ") + albumKey + QStringLiteral(" not found.") };
}

// Takes the id that was given to SaveAlbumRow, because the result's albumId is 0 when the row
// wasn't found.
Message AlbumNotFoundOnSave(qint64 albumId)
{
    return { QStringLiteral("Album not found in database"),
        QStringLiteral("Album record not found, so cannot update.  AlbumID=") + QString::number(albumId)
            + QStringLiteral(".") };
}

// SaveAlbumRow doesn't test the title and would write an empty one, so the caller has to check it
// before saving.
Message AlbumTitleCannotBeBlank()
{
    return { QStringLiteral("No album title"), QStringLiteral("Album Title cannot be blank") };
}

Message GenreRequiredFirst()
{
    return { QStringLiteral("No Genre selected"),
        QStringLiteral("You must select a Genre before you can select a Sub-Genre.") };
}

} // namespace alv
