/*
 * Saves an album entry: the artist is found or added, the album row is written with its track
 * count and playing time taken from the staged tracks, and those tracks are then copied under the
 * new album's id. The steps run in one transaction and hand the artist and album ids on through
 * EntrySaved, so their order is fixed. The staging table tblTracksTemp must be filled before the
 * save; StageCdTextTracks does that from CD text. The other functions clean names, derive a sort
 * name, and build messages and the help text.
 */
#include "lookup/AlbumEntry.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "platform/ui/Seams.h"
#include "shared/AlbumTime.h"
#include "shared/TocText.h"

#include <QSqlQuery>

namespace alv {

namespace {

const QString kThe = QStringLiteral("the ");

bool StartsWithThe(const QString& name)
{
    // The fourth character must be a blank, so "THE Who" matches and "Them" does not. A shorter
    // name simply compares unequal.
    return name.left(4).toLower() == kThe;
}

// A failure of one save step, with the title its box carries.
struct StepError {
    QString title;
    Error error;
};

// No error stays no error, so SaveAlbumEntry can test the result to decide whether the next step
// runs.
std::optional<StepError> Step(const QString& title, std::optional<Error> error)
{
    if (!error)
        return std::nullopt;
    return StepError { title, *error };
}

// Looks up the cleaned name as a whole, then, if it begins with "the ", the rest of it among the
// rows marked 'The'. "The Beatles" is sought as "The Beatles", then as "Beatles", and if new is
// stored as "Beatles" with The set. An artist that is found keeps its row and its sort name,
// whatever the entry's sort field says.
std::optional<Error> FindOrAddArtist(QSqlDatabase& db, const AlbumEntry& entry, EntrySaved& saved)
{
    const QString name = CleanEnteredArtistName(entry.artist);
    const bool hasThe = StartsWithThe(name);
    const QString stripped = hasThe ? name.mid(4).trimmed() : QString();

    QSqlQuery query(db);
    if (auto e
        = Exec(query, QStringLiteral("SELECT ArtistID, SortName FROM tblArtists WHERE Artist = ?"), { name }))
        return e;
    bool found = query.next();
    if (!found && hasThe) {
        if (auto e = Exec(query,
                QStringLiteral("SELECT ArtistID, SortName FROM tblArtists WHERE Artist = ? AND The = 'The'"),
                { stripped }))
            return e;
        found = query.next();
    }
    if (found) {
        saved.artistId = query.value(0).toInt();
        saved.sortName = query.value(1).toString();
        saved.newArtist = false;
        return std::nullopt;
    }
    // next() returns false on a failed read as well as when there is no row, so the query is asked
    // for an error before an artist is added.
    if (auto e = ErrorAfterRows(query))
        return e;

    const QString artist = hasThe ? stripped.left(100) : name.left(100);
    const QString sortBy = entry.sortBy.toLower();
    // A blank sort field falls back to the artist's name without its article and in its own case;
    // a filled one is stored in lower case.
    saved.sortName = IsBlank(sortBy) ? artist : sortBy.left(100);
    // CDDBName takes the artist as entered, with its article and before cleaning. The is null for
    // a name without an article.
    if (auto e = Exec(query,
            QStringLiteral("INSERT INTO tblArtists (Artist, The, CDDBName, FirstName, LastName, SortName) "
                           "VALUES (?, ?, ?, '', ?, ?)"),
            { artist, hasThe ? QVariant(QStringLiteral("The")) : QVariant(), entry.artist.left(100), artist,
                saved.sortName }))
        return e;
    saved.artistId = query.lastInsertId().toInt();
    saved.newArtist = true;
    return std::nullopt;
}

// Needs the artist id that FindOrAddArtist left in `saved`. The playing time and the track count
// are read from tblTracksTemp, the same rows that CopyTracks copies next. The location and spine
// text as stored are handed back in `saved`, together with the new album id.
std::optional<Error> AddAlbumRow(QSqlDatabase& db, const AlbumEntry& entry, EntrySaved& saved)
{
    QString total;
    if (auto e = AddTrackTimes(db, QStringLiteral("SELECT Duration FROM tblTracksTemp"), {}, total))
        return e;
    QSqlQuery query(db);
    if (auto e = Exec(query, QStringLiteral("SELECT COUNT(*) FROM tblTracksTemp")))
        return e;
    const int numTracks = query.next() ? query.value(0).toInt() : 0;

    saved.location = entry.location.isEmpty() ? QStringLiteral("Home") : entry.location;
    // The limit applies to the joined text, so a long artist name leaves less room for the title.
    saved.spineText = (entry.artist + QStringLiteral(" - ") + entry.title).left(80);
    const bool hasToc = !entry.toc.isEmpty();
    // The order must match the column list of the INSERT: 19 values for 19 placeholders, while
    // Quantity is a literal 1. A disc number or total that is not numeric is stored as 1, and
    // without a TOC both TOC columns are null.
    const QVariantList values {
        saved.artistId,
        DbDate(Clock().Now()),
        entry.title.trimmed().left(255),
        saved.spineText,
        entry.catalogNumber.trimmed().left(25),
        entry.year,
        entry.label.left(100),
        entry.genre,
        entry.subGenre,
        IsNumericText(entry.numberInSet) ? TextToWhole(entry.numberInSet).value_or(1) : 1,
        IsNumericText(entry.totalInSet) ? TextToWhole(entry.totalInSet).value_or(1) : 1,
        numTracks,
        total,
        entry.slot,
        entry.rating.left(10),
        entry.mediaType,
        saved.location,
        hasToc ? QVariant(TocKey(entry.toc)) : QVariant(),
        hasToc ? QVariant(entry.toc) : QVariant(),
    };
    if (auto e = Exec(query,
            QStringLiteral("INSERT INTO tblAlbums (ArtistID, DateAdded, Title, SpineText, CatalogNumber, "
                           "Year, Label, Genre, SubGenre, NumberInSet, TotalInSet, NumTracks, "
                           "Total_Playing_Time, Jukebox_Slot, Rating, MediaType, Location, TOC, TOC_Memo, "
                           "Quantity) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
            values))
        return e;
    saved.albumId = query.lastInsertId().toInt();
    // TitleUId contains the row's own id, which is known only after the insert, hence the second
    // statement: album 57 gets "M57".
    return Exec(query, QStringLiteral("UPDATE tblAlbums SET TitleUId = ? WHERE AlbumID = ?"),
        { QStringLiteral("M") + QString::number(saved.albumId), saved.albumId });
}

// Puts the new album id in place of the staged one and leaves Year empty; the other columns are
// carried over unchanged. Rows go in by track number, and rowid settles the order of tracks that
// share a number. With nothing staged, no track is added.
std::optional<Error> CopyTracks(QSqlDatabase& db, int albumId)
{
    return Exec(db,
        QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, ArtistID, Title, TitleThe, ArtistFullName, "
                       "Duration, Year, Rating, FileName, Notes, Lyrics, Composer) "
                       "SELECT ?, TrackID, ArtistID, Title, TitleThe, ArtistFullName, Duration, '', Rating, "
                       "FileName, Notes, Lyrics, Composer FROM tblTracksTemp ORDER BY TrackID, rowid"),
        { albumId });
}

} // namespace

// Gives a lower-case sort name. The article is tested first, so "The Beach Boys" becomes "beach
// boys" and its words are not swapped. Otherwise a name with exactly one blank is turned round,
// and names with none or several keep their order.
QString DefaultSortName(const QString& artist)
{
    QString sort = artist.toLower();
    if (sort.left(4).toUpper() == QStringLiteral("THE "))
        return sort.mid(4).trimmed().toLower();
    if (sort.count(QLatin1Char(' ')) == 1) {
        const qsizetype blank = sort.indexOf(QLatin1Char(' '));
        // For "pink floyd" the blank is at 4: the text from 5 on, a blank and the first 4
        // characters give "floyd pink".
        return sort.mid(blank + 1) + QLatin1Char(' ') + sort.left(blank);
    }
    return sort;
}

// FindOrAddArtist searches for and stores the name in this form, so a change here also changes
// which existing artists are matched.
QString CleanEnteredArtistName(const QString& typed)
{
    QString name = typed;
    // Threes go before pairs, so runs of two to four blanks end as one: four become two here and
    // one in the next step.
    name.replace(QStringLiteral("   "), QStringLiteral(" "));
    name.replace(QStringLiteral("  "), QStringLiteral(" "));
    name = name.trimmed();
    // Double quotes become apostrophes and bars become slashes, so neither character reaches the
    // artist's stored name.
    name.replace(QLatin1Char('"'), QLatin1Char('\''));
    name.replace(QLatin1Char('|'), QLatin1Char('/'));
    return name.trimmed();
}

// Replaces whatever was staged, so the next save counts and copies only these tracks; an empty
// list leaves the table empty. AlbumID is 0 for now, as CopyTracks supplies the real one, whereas
// the ArtistID of 0 is copied as it is.
std::optional<Error> StageCdTextTracks(QSqlDatabase& db, const QList<CdTextAlbumTrack>& tracks)
{
    return InTransaction(db, [&]() -> std::optional<Error> {
        if (auto e = Exec(db, QStringLiteral("DELETE FROM tblTracksTemp")))
            return e;
        for (const CdTextAlbumTrack& track : tracks) {
            // The arranger and the messages go into Notes, the song writer into Composer. Titles
            // are cut to 255 characters, artists to 100 and song writers to 150.
            if (auto e = Exec(db,
                    QStringLiteral("INSERT INTO tblTracksTemp (AlbumID, TrackID, Title, TitleThe, "
                                   "ArtistFullName, ArtistID, Duration, Year, Rating, FileName, Notes, "
                                   "Lyrics, Composer) VALUES (0, ?, ?, '', ?, 0, ?, '', '', '', ?, '', ?)"),
                    { track.number, track.title.left(255), track.artist.left(100), track.length,
                        (track.arranger + track.messages).trimmed(), track.songWriter.left(150) }))
                return e;
        }
        return std::nullopt;
    });
}

// Returns nothing on success, otherwise the message to show. A blank title is refused before the
// database is touched. Steps that ran before a failure have already written to `saved`, so its
// values count only when no message comes back.
std::optional<Message> SaveAlbumEntry(QSqlDatabase& db, const AlbumEntry& entry, EntrySaved& saved)
{
    if (IsBlank(entry.title))
        return NoAlbumTitle();
    // Kept outside the lambda because the transaction hands back only the error, and the message
    // also needs the title of the step that failed.
    std::optional<StepError> failed;
    const auto error = InTransaction(db, [&]() -> std::optional<Error> {
        failed = Step(QStringLiteral("AddArtist function"), FindOrAddArtist(db, entry, saved));
        // Each step runs only if the ones before it succeeded: the album row needs the artist id,
        // and the tracks need the album id.
        if (!failed)
            failed = Step(QStringLiteral("AddAlbum routine"), AddAlbumRow(db, entry, saved));
        if (!failed)
            failed = Step(QStringLiteral("AddTracks routine"), CopyTracks(db, saved.albumId));
        return failed ? std::optional<Error>(failed->error) : std::nullopt;
    });
    if (!error)
        return std::nullopt;
    // The commit itself can fail too; its box carries the last step's title.
    return Message { failed ? failed->title : QStringLiteral("AddTracks routine"), error->description,
        MsgIcon::None };
}

// The braces fill the title, the text and the icon, in that order.
Message NoGenreSelected()
{
    return { QStringLiteral("No Genre selected"),
        QStringLiteral("You must select a Genre before you can select a Sub-Genre."), MsgIcon::None };
}

// Saving does not raise this: AddAlbumRow stores 1 for a number it cannot read. A caller that
// wants the user told has to check before the save.
Message DiscNumberInvalid()
{
    return { QStringLiteral("Disc number is invalid"),
        QStringLiteral("The disc number in the set must be numeric."), MsgIcon::Exclamation };
}

// As with the disc number, the save itself puts 1 in place of a total that is not numeric.
Message DiscTotalInvalid()
{
    return { QStringLiteral("Disc total is invalid"),
        QStringLiteral("The total number of discs in the set must be numeric."), MsgIcon::Exclamation };
}

// SaveAlbumEntry returns this for a blank title.
Message NoAlbumTitle()
{
    return { QStringLiteral("No album title"), QStringLiteral("Album Title cannot be blank"), MsgIcon::None };
}

// `newArtist` chooses the wording of the second line and has the same sense as the flag that
// FindOrAddArtist sets in EntrySaved.
Message AlbumAdded(const QString& title, const QString& artist, bool newArtist)
{
    return { QStringLiteral("Album added"),
        QStringLiteral("Added album: ") + title + QStringLiteral("\r\n")
            + (newArtist ? QStringLiteral("Added NEW artist: ") : QStringLiteral(" to EXISTING artist: "))
            + artist,
        MsgIcon::None };
}

} // namespace alv

namespace alv {

QString AlbumAddHelpHeading()
{
    return QStringLiteral("Help Adding an Album");
}

// The text promises behaviour found in the code above: FindOrAddArtist adds an unknown artist and
// ignores the "Sort by" value for a known one. A change there needs a change of wording here.
QString AlbumAddHelpBody()
{
    const QStringList paragraphs {
        QStringLiteral(
            "Change any information about the album, then press the SAVE button to add this album to "
            "your database.  If the artist name is not already in your database, the artist will also "
            "be added."),
        QStringLiteral(
            "PAY ATTENTION to the \"Sort by\" field.  In many cases you will need to change this field "
            "in order for the artist to sort under the letter you expect.  New artists will sort in the "
            "main list based on the value in this \"Sort by\" field.  If the artist is already in your "
            "database, adding a new album by that artist will not change the existing sort order, no "
            "matter what is specified in the \"Sort by\" field on this screen.  You must change existing "
            "artist sort orders by going to the Artist details screen."),
        QStringLiteral(
            "TO ADD NEW TRACKS: You must first press the \"Insert track\" button near the bottom of the "
            "screen.  Press that button once for each track you want to add.  THEN you can add the "
            "track titles (and ratings, notes and lyrics if you want) for each track you added."),
        QStringLiteral(
            "To delete a track, first click on that track in the grid on the left side of the screen, "
            "then press the \"Delete track\" button.  TO RE-NUMBER ALL TRACKS: Press the \"Move "
            "tracks\" button and then press the OK button on the next screen."),
        QStringLiteral(
            "To re-arrange the track order, press the \"Move tracks\" button.  This displays a screen "
            "where you can drag and drop tracks within the list."),
        QStringLiteral(
            "You can change a track title or duration on either the grid (on the left side) or on the "
            "Title or Duration text boxes (on the right side). You can change the track number on the "
            "Track text box on the right side only. "),
    };
    // Two line ends leave one empty line between paragraphs and none after the last.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

} // namespace alv
