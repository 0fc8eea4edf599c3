/*
 * Builds the SQL text and the bound values of the reports' record sources; nothing here runs a
 * query. AlbumFilterConditions and AlbumChoiceCondition turn the window's choices into conditions,
 * ReportRecordSource adds the report's own, and WhereOf folds them into one WHERE text with its
 * values. That text is then joined to the select of the report's family. Values bind by position,
 * so the question marks must appear in the SQL in the same order as the values. The select pieces
 * are plain text joined end to end, so their trailing commas and spaces matter as much as their
 * columns.
 */
#include "reports/ReportSources.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "shared/Finds.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace alv {

namespace {

// The record sources keep Jet's meaning: a Null test takes the else branch,
// "&" reads Null as empty text, Yes/No fields hold -1 for true, and every
// column an outside value meets is compared with the table's own collation.
// The album and track lists carry the artist's id beside its sort name: their
// layouts order artists of one sort name by it, as the tree lists them.

const QString kFromArtistsAlbums
    = QStringLiteral("FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID");
// The LEFT JOIN keeps an album without tracks as one row with Null track columns, while the INNER
// JOIN drops an album whose artist is not found. The text ends without a space, so whatever is
// appended must start with one, as the WhereOf text and kFullAlbumOrder do.
const QString kFromArtistsAlbumsTracks
    = QStringLiteral("FROM (tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID) "
                     "LEFT JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID");

// "The " and the artist when the artist's The field is set, else the artist.
QString AlbumArtistSql()
{
    // A Null The makes the test unknown, and CASE then takes the ELSE branch, so no separate Null
    // test is needed. With The set, the artist 'Beatles' reads 'The Beatles'.
    return QStringLiteral("CASE WHEN tblArtists.The > ' ' THEN %1 ELSE tblArtists.Artist END")
        .arg(JetConcatSql({ QStringLiteral("'The '"), QStringLiteral("tblArtists.Artist") }));
}

// The track's own artist when it has one, else the album's.
QString SongArtistSql()
{
    // The album's artist comes in as a whole nested CASE. A Null ArtistFullName, as on the empty
    // row of an album without tracks, fails the test and so falls through to it.
    return QStringLiteral("CASE WHEN tblTracks.ArtistFullName > '' THEN tblTracks.ArtistFullName ELSE %1 END")
        .arg(AlbumArtistSql());
}

// Gives rows without a value a group heading of their own. The column is inserted as SQL text, so
// it must be a column name from this code, never outside input.
QString UnspecifiedSql(const QString& column)
{
    // The single arg call fills every %1. The IS NULL test is needed because a Null compared with
    // = is unknown, which would let the ELSE branch hand the Null back.
    return QStringLiteral("CASE WHEN %1 IS NULL OR %1 = '' THEN 'Unspecified' ELSE %1 END").arg(column);
}

// Sorts albums into 'Loaned' and 'Borrowed'; one that is neither gets Null, as the CASE has no
// ELSE.
QString BorrowedLentSql()
{
    // The order of the branches decides: an album both borrowed and lent on reads 'Loaned',
    // because the first true WHEN wins. Borrowed is tested against 0, not 1, since true is stored
    // as -1.
    return QStringLiteral("CASE WHEN tblAlbums.Location = 'On Loan' OR tblAlbums.Lent_to > ' ' THEN 'Loaned' "
                          "WHEN tblAlbums.Borrowed <> 0 THEN 'Borrowed' END");
}

// Starts the select of the album lists. It ends in a comma, so AlbumTailSql must follow directly.
QString AlbumHeadSql(bool withComposer)
{
    // %2 and %4 exclude each other: with the composer the list has Composer before AlbumID and no
    // Condition, without it Condition after Quantity and no Composer. Each piece brings its own
    // comma, so leaving it out keeps the list well formed.
    return QStringLiteral(
        "SELECT %1 AS ArtistName, tblArtists.Artist, tblArtists.SortName, tblArtists.ArtistID, "
        "%2tblAlbums.AlbumID, tblAlbums.Title, tblAlbums.Label, tblAlbums.Year AS ReleaseYear, "
        "tblAlbums.SubGenre, tblAlbums.Genre, %3 AS GenreText, tblAlbums.TotalInSet, tblAlbums.NumberInSet, "
        "tblAlbums.NumTracks, tblAlbums.Owned, tblAlbums.Trade, tblAlbums.Borrowed, "
        "tblAlbums.Price, tblAlbums.Quantity, %4tblAlbums.Owner, tblAlbums.Lent_to, "
        "tblAlbums.Lent_to_date, tblAlbums.Lent_to_email, ")
        .arg(AlbumArtistSql(), withComposer ? QStringLiteral("tblAlbums.Composer, ") : QString(),
            UnspecifiedSql(QStringLiteral("tblAlbums.Genre")),
            withComposer ? QString() : QStringLiteral("tblAlbums.Condition, "));
}

// Closes the column list AlbumHeadSql opens: the last column has no comma but a space, so that the
// FROM text can follow.
QString AlbumTailSql()
{
    return QStringLiteral(
        "tblAlbums.Lent_to_phone, tblAlbums.Lent_to_address, tblAlbums.Location, "
        "%1 AS LocationText, tblAlbums.Custom, tblAlbums.Compilation, "
        "tblAlbums.Total_Playing_Time, tblAlbums.MediaType, tblAlbums.Current_Physical_Location, "
        "tblAlbums.Current_Physical_Location_date, tblAlbums.Jukebox_Slot, tblAlbums.Rating, "
        "%2 AS BorrowedLent, tblAlbums.Notes ")
        .arg(UnspecifiedSql(QStringLiteral("tblAlbums.Location")), BorrowedLentSql());
}

// Starts the select of the track lists, shared by TrackListSql, FullAlbumSql and TrackTitleSource.
// It ends in a comma, so each of them must add at least one more column before its FROM.
QString TrackHeadSql()
{
    // Both tables have a Title and a Rating, so the track's are renamed: the title here to
    // TrackTitle, the rating by the callers to TrackRating.
    return QStringLiteral(
        "SELECT %1 AS ArtistName, tblArtists.Artist, tblArtists.SortName, tblArtists.ArtistID, "
        "tblAlbums.AlbumID, tblAlbums.Title, tblAlbums.Label, tblAlbums.Year AS ReleaseYear, "
        "tblAlbums.Genre, tblAlbums.SubGenre, tblAlbums.TotalInSet, tblAlbums.NumberInSet, "
        "tblAlbums.NumTracks, tblAlbums.Owned, tblAlbums.Trade, tblAlbums.Borrowed, tblAlbums.Price, "
        "tblAlbums.Quantity, tblAlbums.Owner, tblAlbums.Lent_to, tblAlbums.Lent_to_date, "
        "tblAlbums.Lent_to_email, tblAlbums.Lent_to_phone, tblAlbums.Lent_to_address, "
        "tblAlbums.Location, tblAlbums.Custom, tblAlbums.Compilation, "
        "tblAlbums.Total_Playing_Time, tblAlbums.MediaType, tblAlbums.Current_Physical_Location, "
        "tblAlbums.Current_Physical_Location_date, tblAlbums.Jukebox_Slot, tblAlbums.Rating, "
        "tblTracks.TrackID, tblTracks.Title AS TrackTitle, ")
        .arg(AlbumArtistSql());
}

// The four track lists: every track of the albums, an album without tracks
// as one row with empty track columns.
QString TrackListSql()
{
    // TrackDurationSort makes durations sort as text: '3:45' has 4 characters and becomes '03:45',
    // which comes before '12:10', whereas '3:45' itself would come after it. Other lengths, and
    // Null, pass unchanged. The arg call binds to the second literal alone, so the head is already
    // complete when it is joined.
    return TrackHeadSql()
        + QStringLiteral("tblTracks.Duration AS TrackDuration, "
                         "CASE WHEN length(tblTracks.Duration) = 4 THEN %1 ELSE tblTracks.Duration END "
                         "AS TrackDurationSort, tblTracks.Rating AS TrackRating, "
                         "tblTracks.ArtistFullName AS TrackArtist, tblTracks.Composer AS TrackComposer, "
                         "tblAlbums.Notes, tblAlbums.TitleUId AS TitleUid, tblAlbums.UserField1, "
                         "tblAlbums.UserField1Desc, tblAlbums.UserField2, tblAlbums.UserField2Desc ")
              .arg(JetConcatSql({ QStringLiteral("'0'"), QStringLiteral("tblTracks.Duration") }))
        + kFromArtistsAlbumsTracks;
}

// Differs from TrackListSql in carrying the album's Composer, Conductor, Condition and
// CatalogNumber, and in having no TrackDurationSort. TrackComposer and Composer stand side by side
// here, the track's and the album's.
QString FullAlbumSql()
{
    return TrackHeadSql()
        + QStringLiteral(
            "tblTracks.Duration AS TrackDuration, tblTracks.Rating AS TrackRating, "
            "tblTracks.ArtistFullName AS TrackArtist, tblAlbums.Notes, tblAlbums.TitleUId AS TitleUid, "
            "tblTracks.Composer AS TrackComposer, tblAlbums.Composer, tblAlbums.Conductor, "
            "tblAlbums.Condition, tblAlbums.UserField1, tblAlbums.UserField1Desc, "
            "tblAlbums.UserField2, tblAlbums.UserField2Desc, tblAlbums.CatalogNumber ")
        + kFromArtistsAlbumsTracks;
}

// Only the full album family gets its order in ReportRecordSource. ArtistID keeps two artists of
// one sort name apart, NumberInSet puts the discs of one title in sequence, and TrackID orders the
// tracks within a disc. It goes after the WHERE text, hence the leading space.
const QString kFullAlbumOrder = QStringLiteral(" ORDER BY tblArtists.SortName, tblArtists.ArtistID, "
                                               "tblAlbums.Title, tblAlbums.NumberInSet, tblTracks.TrackID");

// Unlike the album and track heads, this select already includes its FROM, so only the WHERE text
// may follow.
QString LoanSql()
{
    // Lent_to is read twice, under its own name and as Notes1, so a layout can use either. The arg
    // call fills the literal before the FROM text is added.
    return QStringLiteral(
               "SELECT %1 AS ArtistName, tblArtists.Artist, tblArtists.SortName, tblArtists.ArtistID, "
               "tblAlbums.AlbumID, tblAlbums.Title, tblAlbums.Label, tblAlbums.Year AS ReleaseYear, "
               "tblAlbums.TotalInSet, tblAlbums.NumberInSet, tblAlbums.NumTracks, tblAlbums.Owned, "
               "tblAlbums.Trade, tblAlbums.Borrowed, tblAlbums.Lent_to, tblAlbums.Total_Playing_Time, "
               "tblAlbums.MediaType, tblAlbums.Jukebox_Slot, tblAlbums.Rating, %2 AS BorrowedLent, "
               "tblAlbums.Lent_to AS Notes1 ")
               .arg(AlbumArtistSql(), BorrowedLentSql())
        + kFromArtistsAlbums;
}

// The song lists derive SortArtist and AlbumTitle from ArtistName and
// ArtistNameOrig, so those two are computed first in an inner query that
// also holds the conditions. Names compare as Jet compares them, ignoring case.
QString ArtistsDifferSql()
{
    // Both names are aliases of the inner query, so this works only in the outer select. If either
    // is Null the comparison is unknown, and the CASE around it takes plain Title. casefold is not
    // a built-in SQLite function, so the connection must provide it.
    return QStringLiteral("casefold(ArtistName) <> casefold(ArtistNameOrig)");
}

// The WHERE text goes inside the inner query because its conditions name tblAlbums and tblTracks,
// which the outer select cannot see; the last parenthesis closes that query.
QString SongsSql(const QString& where)
{
    // SortArtist drops a leading 'The ' in any case: for 'The Who' the first 4 characters match,
    // and the text from character 5 is 'Who'. AlbumTitle puts the album's artist before the title
    // when the song's artist differs, as on a compilation: 'Various - Hits'. BPM becomes a whole
    // number, 0 when TitleThe holds no number, so it can sort by size.
    return QStringLiteral(
               "SELECT ArtistName, "
               "CASE WHEN substr(ArtistName, 1, 4) = 'The ' COLLATE NOCASE THEN substr(ArtistName, 5) "
               "ELSE ArtistName END AS SortArtist, TrackTitle, "
               "CASE WHEN %1 THEN %2 ELSE Title END AS AlbumTitle, TrackID, Jukebox_Slot, MediaType, "
               "ArtistNameOrig, Artist, SortName, Compilation, TrackDuration, TrackArtist, Title, BPM, "
               "Rating "
               "FROM (SELECT %3 AS ArtistName, tblTracks.Title AS TrackTitle, tblTracks.TrackID, "
               "tblAlbums.Jukebox_Slot, tblAlbums.MediaType, %4 AS ArtistNameOrig, tblArtists.Artist, "
               "tblArtists.SortName, tblAlbums.Compilation, tblTracks.Duration AS TrackDuration, "
               "tblTracks.ArtistFullName AS TrackArtist, tblAlbums.Title, "
               "CASE WHEN isnumerictext(tblTracks.TitleThe) THEN texttowhole(tblTracks.TitleThe) ELSE 0 END "
               "AS BPM, tblTracks.Rating ")
               .arg(ArtistsDifferSql(),
                   JetConcatSql({ QStringLiteral("ArtistNameOrig"), QStringLiteral("' - '"),
                       QStringLiteral("Title") }),
                   SongArtistSql(), AlbumArtistSql())
        + kFromArtistsAlbumsTracks + where + QStringLiteral(")");
}

// The songs with the album's title before the artist and the beats as typed;
// the composer's list adds the composer (the track's, else the album's) and
// the conductor.
QString ComposerSongsSql(const QString& where, bool withComposer = true)
{
    // The outer select names these columns and the inner one, through composerSql, supplies them.
    // Both depend on the same flag, as an outer name without its inner column would make the query
    // fail.
    const QString composerColumns = withComposer ? QStringLiteral(", SortComposer, Conductor") : QString();
    // A Null track composer fails the test, so the album's composer is taken, which may itself be
    // Null.
    const QString composerSql = withComposer
        ? QStringLiteral(", CASE WHEN tblTracks.Composer > ' ' THEN tblTracks.Composer "
                         "ELSE tblAlbums.Composer END AS SortComposer, tblAlbums.Conductor")
        : QString();
    // Here AlbumTitle reads 'Hits - Various' when the artists differ, the reverse of SongsSql, and
    // BPM is TitleThe untouched, so it may hold text that is no number. The optional columns come
    // last, leaving the others in the same places with or without them.
    return QStringLiteral(
               "SELECT ArtistName, TrackTitle, CASE WHEN %1 THEN %2 ELSE Title END AS AlbumTitle, TrackID, "
               "Jukebox_Slot, MediaType, ArtistNameOrig, Artist, SortName, Compilation, TrackDuration, "
               "TrackArtist, Title, BPM, Rating%5 "
               "FROM (SELECT %3 AS ArtistName, tblTracks.Title AS TrackTitle, tblTracks.TrackID, "
               "tblAlbums.Jukebox_Slot, tblAlbums.MediaType, %4 AS ArtistNameOrig, tblArtists.Artist, "
               "tblArtists.SortName, tblAlbums.Compilation, tblTracks.Duration AS TrackDuration, "
               "tblTracks.ArtistFullName AS TrackArtist, tblAlbums.Title, tblTracks.TitleThe AS BPM, "
               "tblTracks.Rating%6 ")
               .arg(ArtistsDifferSql(),
                   JetConcatSql({ QStringLiteral("Title"), QStringLiteral("' - '"),
                       QStringLiteral("ArtistNameOrig") }),
                   SongArtistSql(), AlbumArtistSql(), composerColumns, composerSql)
        + kFromArtistsAlbumsTracks + where + QStringLiteral(")");
}

// A condition that the typed text appears anywhere in one of `columns`: the
// text is bound, so quotes and apostrophes in it are plain characters.
SqlCondition ContainsCondition(const QStringList& columns, const QString& text)
{
    // Each column brings one question mark and one value, so the same pattern is bound once per
    // column: two columns give (jetlike(A, ?) OR jetlike(B, ?)) with two values. The list must not
    // be empty, as that would leave a bare pair of parentheses.
    SqlCondition condition;
    QStringList tests;
    for (const QString& column : columns) {
        tests.append(QStringLiteral("jetlike(%1, ?)").arg(column));
        condition.values.append(SongPattern(text));
    }
    // The parentheses keep the tests together: WhereOf joins conditions with And, which binds
    // tighter than OR.
    condition.sql = QStringLiteral("(") + tests.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    return condition;
}

// Reports of one family share a select and differ in their conditions and layouts. Other marks a
// name the table in FamilyOf does not have.
enum class Family { AlbumComposer, AlbumCondition, Loan, Tracks, FullAlbum, Songs, ComposerSongs, Other };

Family FamilyOf(const QString& reportName)
{
    // Built on the first call and kept. Names must match exactly, case included. A new report
    // needs its entry here, or ReportRecordSource returns nothing for it; the reports answered
    // there before the lookup are not listed.
    static const QHash<QString, Family> families {
        { QStringLiteral("Artist/Album List"), Family::AlbumComposer },
        { QStringLiteral("Artist/Album List by Year"), Family::AlbumComposer },
        { QStringLiteral("Albums by Title"), Family::AlbumComposer },
        { QStringLiteral("Albums by Composer"), Family::AlbumComposer },
        { QStringLiteral("Albums by Year"), Family::AlbumComposer },
        { QStringLiteral("Albums by Genre"), Family::AlbumCondition },
        { QStringLiteral("Albums by Label"), Family::AlbumCondition },
        { QStringLiteral("Albums by Location"), Family::AlbumCondition },
        { QStringLiteral("Albums by Rating"), Family::AlbumCondition },
        { QStringLiteral("Albums by Slot"), Family::AlbumCondition },
        { QStringLiteral("Album Price List"), Family::AlbumCondition },
        { QStringLiteral("Album Trade List"), Family::AlbumCondition },
        { QStringLiteral("Borrowed or Loaned Albums"), Family::Loan },
        { QStringLiteral("Artist/Album/Track List"), Family::Tracks },
        { QStringLiteral("Album Track List"), Family::Tracks },
        { QStringLiteral("Tracks by Track Title"), Family::Tracks },
        { QStringLiteral("Songs by Length"), Family::Tracks },
        { QStringLiteral("Full Album Data"), Family::FullAlbum },
        { QStringLiteral("Album List (2 columns)"), Family::FullAlbum },
        { QStringLiteral("Album List (2 columns) by Slot"), Family::FullAlbum },
        { QStringLiteral("Songs by Artist"), Family::Songs },
        { QStringLiteral("Songs by Artist (3 columns)"), Family::Songs },
        { QStringLiteral("Song List"), Family::Songs },
        { QStringLiteral("Songs by Rating"), Family::Songs },
        { QStringLiteral("Songs by beats per minute"), Family::Songs },
        { QStringLiteral("Songs by Composer"), Family::ComposerSongs },
    };
    return families.value(reportName, Family::Other);
}

// Wraps a fixed condition that has no question marks and so no values. Two made from the same text
// compare equal, which WithReportConditions relies on.
SqlCondition Condition(const char* sql)
{
    return { QString::fromLatin1(sql), {} };
}

// The condition a report of the album list carries there as well.
std::optional<SqlCondition> AlbumListCondition(const QString& reportName)
{
    // AlbumFilterConditions and WithReportConditions both take these from here, so the texts are
    // identical and a condition already in the list is recognized. The > ' ' tests leave out Null
    // as well, since an unknown test drops the row.
    if (reportName == QLatin1String("Albums by Rating"))
        return Condition("tblAlbums.Rating > ' '");
    if (reportName == QLatin1String("Albums by Slot"))
        return Condition("tblAlbums.Jukebox_Slot > ' '");
    if (reportName == QLatin1String("Album Trade List"))
        return Condition("tblAlbums.Trade <> 0");
    // The parentheses are needed because the three tests are joined by OR and other conditions may
    // be added with And.
    if (reportName == QLatin1String("Borrowed or Loaned Albums"))
        return Condition(
            "(tblAlbums.Location = 'On Loan' OR tblAlbums.Borrowed <> 0 OR tblAlbums.Lent_to > ' ')");
    return std::nullopt;
}

// The report's own conditions, added to the album filter and choice. Those
// the album list carries are added only when missing, so a source built from
// any condition list holds them.
QList<SqlCondition> WithReportConditions(const QString& reportName, QList<SqlCondition> conditions)
{
    // Conditions are equal when text, values and the rating mark all match. For 'Albums by Slot'
    // the slot condition usually arrives with the album filter and is not added again; a list
    // without it gets it here.
    const auto ensure = [&conditions](const SqlCondition& condition) {
        if (!conditions.contains(condition))
            conditions.append(condition);
    };
    if (std::optional<SqlCondition> own = AlbumListCondition(reportName))
        ensure(*own);
    else if (reportName == QLatin1String("Albums by Year"))
        ensure(Condition("tblAlbums.Year > ' '"));
    else if (reportName == QLatin1String("Albums by Label"))
        ensure(Condition("tblAlbums.Label > ' '"));
    else if (reportName == QLatin1String("Songs by Composer"))
        ensure(Condition("(tblTracks.Composer > ' ' OR tblAlbums.Composer > ' ')"));
    else if (reportName == QLatin1String("Songs by beats per minute"))
        // The lookup keeps a title's article in the same field: only numbers are beats.
        ensure(Condition("isnumerictext(tblTracks.TitleThe) = 1"));
    else if (reportName == QLatin1String("Songs by Rating")) {
        // With a rating chosen, 'tblAlbums.Rating = ?' becomes 'tblTracks.Rating = ?' in the same
        // place with the same value, so the binding order holds. The album's rating then no longer
        // limits the songs.
        bool retargeted = false;
        for (SqlCondition& condition : conditions)
            if (condition.albumRating) {
                // The right side is built in full before it is assigned, so the values are copied
                // before the old condition is overwritten. The new one leaves albumRating at
                // false.
                condition = { QStringLiteral("tblTracks.Rating = ?"), condition.values };
                retargeted = true;
            }
        // Without a chosen rating the report still lists rated songs only. A chosen rating already
        // ensures that, so the two are alternatives.
        if (!retargeted)
            conditions.append(Condition("tblTracks.Rating > ' '"));
    }
    return conditions;
}

// Lists the columns of both play list tables by name, so each result column has a unique and
// predictable name.
QString PlayListColumnsSql()
{
    static const QStringList header { QStringLiteral("ListID"), QStringLiteral("ListName"),
        QStringLiteral("FileName"), QStringLiteral("Artist"), QStringLiteral("ArtistID"),
        QStringLiteral("ExtraLong1"), QStringLiteral("ExtraText1"), QStringLiteral("Notes"),
        QStringLiteral("LastUpdated") };
    static const QStringList detail { QStringLiteral("ListID"), QStringLiteral("ListTrackID"),
        QStringLiteral("FileName"), QStringLiteral("TrackTitle"), QStringLiteral("SongByArtist"),
        QStringLiteral("ArtistName"), QStringLiteral("Duration"), QStringLiteral("Year"),
        QStringLiteral("Rating"), QStringLiteral("ArtistID"), QStringLiteral("AlbumID"),
        QStringLiteral("AlbumName"), QStringLiteral("TagAlbumName"), QStringLiteral("AlbumTrackID"),
        QStringLiteral("NodeKey"), QStringLiteral("ExtraText1"), QStringLiteral("ExtraLong1"),
        QStringLiteral("Notes"), QStringLiteral("LastUpdated") };
    // A name both tables have is qualified by its table, as Jet names it, so
    // the song's FileName is not hidden behind the list's.
    const QSet<QString> shared
        = QSet<QString>(header.begin(), header.end()).intersect(QSet<QString>(detail.begin(), detail.end()));
    QStringList columns;
    // FileName is in both lists, so it becomes tblPlayListHeader.FileName AS
    // "tblPlayListHeader.FileName", and likewise for the detail table; ListName is in one only and
    // keeps its plain name. The quotes are needed for the dot inside the alias. A column added to
    // one list can therefore rename its namesake in the other.
    const auto add = [&](const QString& table, const QStringList& names) {
        for (const QString& name : names)
            columns.append(shared.contains(name) ? QStringLiteral("%1.%2 AS \"%1.%2\"").arg(table, name)
                                                 : QStringLiteral("%1.%2 AS %2").arg(table, name));
    };
    add(QStringLiteral("tblPlayListHeader"), header);
    add(QStringLiteral("tblPlayListDetail"), detail);
    return columns.join(QStringLiteral(", "));
}

} // namespace

QList<SqlCondition> AlbumFilterConditions(const AlbumFilterChoice& filters, const QString& reportName)
{
    QList<SqlCondition> conditions;
    // The value is bound exactly as given; IsBlank only decides whether it counts as a choice. The
    // SQL must hold one question mark, matching the single value.
    const auto add = [&conditions](const QString& value, const char* sql, bool albumRating = false) {
        if (!IsBlank(value))
            conditions.append({ QString::fromLatin1(sql), { value }, albumRating });
    };
    add(filters.genre, "tblAlbums.Genre = ?");
    add(filters.subGenre, "tblAlbums.SubGenre = ?");
    add(filters.mediaType, "tblAlbums.MediaType = ?");
    add(filters.location, "tblAlbums.Location = ?");
    // The mark is how WithReportConditions finds this condition again for 'Songs by Rating',
    // without comparing SQL text.
    add(filters.rating, "tblAlbums.Rating = ?", true);
    if (std::optional<SqlCondition> own = AlbumListCondition(reportName))
        conditions.append(*own);
    return conditions;
}

ReportSource WhereOf(const QList<SqlCondition>& conditions)
{
    ReportSource where;
    // No conditions give empty text and no values, so callers can append the result
    // unconditionally.
    if (conditions.isEmpty())
        return where;
    QStringList parts;
    for (const SqlCondition& condition : conditions) {
        // Text and values are gathered in one pass, which keeps them in step. A genre filter
        // followed by the slot condition gives " Where tblAlbums.Genre = ? And
        // tblAlbums.Jukebox_Slot > ' '" with the genre as the only value. A condition with OR must
        // bring its own parentheses.
        parts.append(condition.sql);
        where.values.append(condition.values);
    }
    where.sql = QStringLiteral(" Where ") + parts.join(QStringLiteral(" And "));
    return where;
}

ReportSource AlbumPickerSource(const QList<SqlCondition>& albumFilter)
{
    const ReportSource where = WhereOf(albumFilter);
    // One expression for both branches of the CASE below, so an entry with and without 'The ' is
    // built alike.
    const QString entry = JetConcatSql(
        { QStringLiteral("tblArtists.Artist"), QStringLiteral("' - '"), QStringLiteral("tblAlbums.Title") });
    // Each artist's albums together, as the tree shows them; the keys come
    // along for the texts NOCASE may misplace.
    return { QStringLiteral("SELECT tblAlbums.AlbumID, CASE WHEN tblArtists.The > ' ' THEN 'The ' || %1 "
                            "ELSE %1 END AS ArtistAlbumName, tblArtists.ArtistID, tblArtists.SortName, "
                            "tblAlbums.Title ")
                 .arg(entry)
            + kFromArtistsAlbums + where.sql
            + QStringLiteral(
                " ORDER BY tblArtists.SortName, tblArtists.ArtistID, tblAlbums.Title, tblAlbums.AlbumID"),
        where.values };
}

std::optional<SqlCondition> AlbumChoiceCondition(AlbumChoice choice, const QList<qint64>& checkedAlbumIds)
{
    // All means no condition at all, unlike an empty list: with nothing checked, Include leaves no
    // album and Exclude leaves every one.
    if (choice == AlbumChoice::All)
        return std::nullopt;
    // One bound list however many albums are checked: a value per id would
    // run past SQLite's limit on bound values in a large collection.
    QJsonArray ids;
    for (qint64 id : checkedAlbumIds)
        ids.append(id);
    // Albums 3 and 7 become the single text [3,7], which json_each opens into one row per id.
    const QString idList = QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact));
    return SqlCondition { choice == AlbumChoice::Include
            ? QStringLiteral("tblAlbums.AlbumID IN (SELECT value FROM json_each(?))")
            : QStringLiteral("tblAlbums.AlbumID NOT IN (SELECT value FROM json_each(?))"),
        { idList } };
}

ReportSource AlbumCheckSource(const QList<SqlCondition>& conditions)
{
    // The conditions may name only the artist and album tables, as no tracks are joined here. They
    // are used as passed: what WithReportConditions would add for a report is not included.
    const ReportSource where = WhereOf(conditions);
    // Only the albums a report can list: a pending disc has no artist yet.
    return { QStringLiteral("SELECT tblAlbums.AlbumID ") + kFromArtistsAlbums + where.sql, where.values };
}

std::optional<ReportSource> ReportRecordSource(
    const QString& reportName, const QList<SqlCondition>& conditions)
{
    // The reports answered up to the family lookup ignore `conditions`: the album filter and
    // choice do not narrow them.
    if (reportName == QLatin1String("Automatically Added Albums"))
        return AutoAddedAlbumsSource();
    if (reportName == QLatin1String("Play List Details")
        || reportName == QLatin1String("Play List Detail w/filenames"))
        return PlayListDetailSource(std::nullopt);
    // Reads tblAlbums alone, so albums without an artist are counted too, unlike in the album
    // lists. Albums with a Null genre or subgenre form groups of their own.
    if (reportName == QLatin1String("Database Statistics by Genre"))
        return ReportSource { QStringLiteral("SELECT tblAlbums.Genre, tblAlbums.SubGenre, "
                                             "count(tblAlbums.AlbumID) AS AlbumCount FROM tblAlbums "
                                             "GROUP BY tblAlbums.Genre, tblAlbums.SubGenre"),
            {} };
    if (reportName == QLatin1String("Database Statistics by Media Type"))
        return ReportSource { QStringLiteral(
                                  "SELECT tblAlbums.MediaType, count(tblAlbums.AlbumID) AS AlbumCount "
                                  "FROM tblAlbums GROUP BY tblAlbums.MediaType"),
            {} };

    const Family family = FamilyOf(reportName);
    if (family == Family::Other)
        return std::nullopt;
    // The values returned at the end come from this same list, so text and values stay matched
    // whichever family is built.
    const ReportSource where = WhereOf(WithReportConditions(reportName, conditions));
    QString sql;
    // The flat selects take the WHERE text at their end, before any ORDER BY, while the song
    // selects take it as an argument to place inside their inner query.
    switch (family) {
    case Family::AlbumComposer:
        sql = AlbumHeadSql(true) + AlbumTailSql() + kFromArtistsAlbums + where.sql;
        break;
    case Family::AlbumCondition:
        sql = AlbumHeadSql(false) + AlbumTailSql() + kFromArtistsAlbums + where.sql;
        break;
    case Family::Loan:
        sql = LoanSql() + where.sql;
        break;
    case Family::Tracks:
        sql = TrackListSql() + where.sql;
        break;
    case Family::FullAlbum:
        sql = FullAlbumSql() + where.sql + kFullAlbumOrder;
        break;
    case Family::Songs:
        sql = SongsSql(where.sql);
        break;
    case Family::ComposerSongs:
        sql = ComposerSongsSql(where.sql);
        break;
    // Already returned above; the case is here so that the switch names every family.
    case Family::Other:
        break;
    }
    return ReportSource { sql, where.values };
}

ReportSource AutoAddedAlbumsSource()
{
    // Albums whose LookupSessionID is Null or 0 fail the test and stay out. The condition is
    // fixed, so there are no values to bind.
    return { QStringLiteral(
                 "SELECT %1 AS ArtistName, tblArtists.Artist, tblArtists.SortName, tblAlbums.AlbumID, "
                 "tblAlbums.Title, tblAlbums.LookupSessionID, tblAlbums.FileName, tblAlbums.DateAdded, "
                 "tblAlbums.Location, tblAlbums.Jukebox_Slot, %2 AS LocationText ")
                 .arg(AlbumArtistSql(), UnspecifiedSql(QStringLiteral("tblAlbums.Location")))
            + kFromArtistsAlbums + QStringLiteral(" WHERE tblAlbums.LookupSessionID > 0"),
        {} };
}

ReportSource PlayListDetailSource(const std::optional<QString>& listName)
{
    // The inner join gives one row per song with its list's columns repeated, so a list without
    // songs gives no row.
    ReportSource source { QStringLiteral("SELECT ") + PlayListColumnsSql()
            + QStringLiteral(" FROM tblPlayListHeader INNER JOIN tblPlayListDetail "
                             "ON tblPlayListHeader.ListID = tblPlayListDetail.ListID"),
        {} };
    // No name and a blank name both mean the songs of all lists. Otherwise the name is bound, so
    // quotes in it need no treatment.
    if (listName && !IsBlank(*listName)) {
        source.sql += QStringLiteral(" WHERE tblPlayListHeader.ListName = ?");
        source.values.append(*listName);
    }
    return source;
}

ReportSource ArtistSongsSource(const QString& text)
{
    // Two columns mean two bound copies of the pattern. Because the conditions test the tables'
    // own columns, the text is looked for in Artist without the 'The ' that ArtistName would show.
    const ReportSource where = WhereOf({ ContainsCondition(
        { QStringLiteral("tblArtists.Artist"), QStringLiteral("tblTracks.ArtistFullName") }, text) });
    // False leaves out SortComposer and Conductor, which only the composer lists carry.
    return { ComposerSongsSql(where.sql, false), where.values, true };
}

ReportSource ComposerSongsSource(const QString& text)
{
    // A match on the album's composer brings in all tracks of that album, even one with a composer
    // of its own; SortComposer then shows the track's composer, not the one that matched.
    const ReportSource where = WhereOf({ ContainsCondition(
        { QStringLiteral("tblTracks.Composer"), QStringLiteral("tblAlbums.Composer") }, text) });
    return { ComposerSongsSql(where.sql), where.values, true };
}

ReportSource TrackTitleSource(const QString& text)
{
    // Only a track's title can hold the text: the tracks are joined inner.
    const ReportSource where = WhereOf({ ContainsCondition({ QStringLiteral("tblTracks.Title") }, text) });
    // The joins are written out because kFromArtistsAlbumsTracks would join the tracks with LEFT
    // JOIN. The columns follow TrackListSql without TrackDurationSort and the user fields.
    return { TrackHeadSql()
            + QStringLiteral(
                "tblTracks.Duration AS TrackDuration, tblTracks.Rating AS TrackRating, "
                "tblTracks.ArtistFullName AS TrackArtist, tblTracks.Composer AS TrackComposer, "
                "tblAlbums.Notes, tblAlbums.TitleUId AS TitleUid "
                "FROM (tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID) "
                "INNER JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID")
            + where.sql,
        where.values, true };
}

} // namespace alv
