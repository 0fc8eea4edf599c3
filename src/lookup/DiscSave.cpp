/*
 * Writes a CDDB disc into the collection as an artist, an album and its tracks, and reports which
 * tree nodes the result needs. AddDiscToDB runs SaveDisc inside a transaction and, only when that
 * succeeds, copies the collected SavedDisc into the caller's DiscNodes. SaveDisc works in a fixed
 * order, because the album row needs the artist's id and the tracks need the album's id. An album
 * already stored under the same TOC is updated, and several of its filled fields are kept. The
 * text helpers below bring names and line breaks into the form that is searched for and stored.
 */
#include "lookup/DiscSave.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/Options.h"
#include "covers/PictureFiles.h"
#include "platform/cddb/ICddbControl.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Seams.h"
#include "shared/NodeKeys.h"
#include "shared/TocText.h"

#include <QLocale>
#include <QSqlQuery>

namespace alv {

namespace {

constexpr int kComposerRole = 3;
constexpr int kConductorRole = 12;
constexpr int kOtherConductorRole = 10;
// Applied to notes and lyrics after their line breaks are made uniform, since that step can
// lengthen the text.
constexpr qsizetype kMemoWidth = 32000;
// The column's width: a longer spine text would not fit.
constexpr qsizetype kSpineWidth = 80;

QString Trimmed(const QString& text, qsizetype width)
{
    // Trims before cutting, so leading blanks do not use up the width.
    return TrimBlanks(text).left(width);
}

// Text that is not numeric counts as 1, so a disc without set information is stored as number 1 of
// 1. The C locale reads "1.5" the same way whatever the user's decimal sign is.
QVariant SetNumber(const QString& text)
{
    if (!IsNumericText(text))
        return 1;
    return QLocale::c().toDouble(TrimBlanks(text));
}

struct ArtistRow {
    qint32 id = 0;
    QString artist;
    QString the;
    QString sortName;
};

// What the tree gets once the rows are committed.
struct SavedDisc {
    // Filled only when this save added the artist, since an artist found in the table needs no new
    // tree node.
    std::optional<ArtistRow> newArtist;
    qint32 artistId = 0;
    qint32 albumId = 0;
    // True for a new album, and for a stored one that had no artist until now.
    bool albumNode = false;
    QString albumTitle;
    QString albumArtist;
    QList<QPair<qint32, QString>> tracks; // number, title as received
};

// An error and an absent row are told apart: with no row the function succeeds and `found` stays
// as it was.
std::optional<Error> FindArtist(
    const QString& sql, const QVariantList& values, std::optional<ArtistRow>& found)
{
    QSqlQuery query(gDB);
    if (auto error = Exec(query, sql, values))
        return error;
    if (query.next())
        found = ArtistRow { query.value(0).toInt(), NullToBlankText(query.value(1)),
            NullToBlankText(query.value(2)), NullToBlankText(query.value(3)) };
    return std::nullopt;
}

std::optional<Error> AddArtist(
    const ICddbDisc& disc, const QString& name, const QString& key, ArtistRow& added)
{
    const ICddbFullName& full = disc.ArtistNameInfo;
    QString artist = name.left(100);
    QString the = TrimBlanks(full.The.left(10));
    const QString first = TrimBlanks(full.FirstName.left(100));
    const QString last = TrimBlanks(full.LastName.left(100));
    // The article moves from the name to its own column: "The Beatles" is stored as "Beatles" with
    // The = "The". This has to happen before the sort name is built, which depends on both.
    if (artist.toUpper().startsWith(QStringLiteral("THE "))) {
        artist = TrimBlanks(artist.mid(4));
        the = QStringLiteral("The");
    }
    QString sortName;
    if (!IsBlank(first) || !IsBlank(last)) {
        // John Smith sorts as "smith john", but as "john smith" when there is an article, because
        // a group's name is kept in its natural order. With no first or last name, the artist's
        // name without its article is used.
        const QString ordered = !IsBlank(the) ? full.FirstName + QLatin1Char(' ') + full.LastName
                                              : full.LastName + QLatin1Char(' ') + full.FirstName;
        sortName = TrimBlanks(ordered).toLower().left(100);
    } else {
        sortName = TrimBlanks(artist).toLower().left(100);
    }

    QSqlQuery insert(gDB);
    if (auto error = Exec(insert,
            QStringLiteral("INSERT INTO tblArtists (Artist, CDDBName, FirstName, LastName, The, SortName) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            { artist, key.left(100), first, last, the, sortName }))
        return error;
    // By the new row's own id: a read-back by name can find an older artist.
    added = ArtistRow { insert.lastInsertId().toInt(), artist, the, sortName };
    return std::nullopt;
}

// Composer and Conductor from the credits, in credit order (the last one stays).
void ApplyCredits(const ICddbDisc& disc, QVariant& composer, QVariant& conductor)
{
    // Credits are numbered from 1, so the count itself is a valid index.
    for (int i = 1; i <= disc.CreditCount(); ++i) {
        const ICddbCredit credit = disc.Credit(i);
        // A role that is not a whole number becomes 0, which matches none of the roles below.
        const int role = TextToWhole(credit.RoleId).value_or(0);
        const QString name = Trimmed(credit.Name, 150);
        // Role 12 always replaces the conductor, while role 10 only fills a blank one. On an
        // update the conductor starts with the stored value, so that value holds against role 10
        // but not against role 12.
        if (role == kComposerRole)
            composer = name;
        else if (role == kConductorRole)
            conductor = name;
        else if (role == kOtherConductorRole && IsBlank(NullToBlankText(conductor)))
            conductor = name;
    }
}

// For the columns TOC and Title this gives "INSERT INTO tblAlbums (TOC, Title) VALUES (?, ?)". The
// column names go into the text itself, so they must come from the code and never from disc data;
// the values are bound.
QString InsertSql(const QStringList& columns)
{
    return QStringLiteral("INSERT INTO tblAlbums (%1) VALUES (%2)")
        .arg(columns.join(QStringLiteral(", ")),
            QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

// The AlbumID is the last placeholder, so the caller has to append it after the column values.
QString UpdateSql(const QStringList& columns)
{
    QStringList sets;
    for (const QString& column : columns)
        sets.append(column + QStringLiteral(" = ?"));
    return QStringLiteral("UPDATE tblAlbums SET %1 WHERE AlbumID = ?").arg(sets.join(QStringLiteral(", ")));
}

// Must run inside a transaction, because an error can be returned after the artist and album rows
// are written. `saved` is filled along the way and means something only when no error comes back.
std::optional<Error> SaveDisc(
    const ICddbDisc& disc, const QString& toc, const QString& length, const BatchSlot& slot, SavedDisc& saved)
{
    const QString tocKey = TocKey(toc);

    // The album row with this disc's TOC, or a new one.
    QSqlQuery album(gDB);
    if (auto error = Exec(album,
            QStringLiteral(
                "SELECT AlbumID, ArtistID, SpineText, SpineEdit, TitleUId, Genre, SubGenre, Composer, "
                "Conductor FROM tblAlbums WHERE TOC = ? ORDER BY AlbumID LIMIT 1"),
            { tocKey }))
        return error;
    const bool isNew = !album.next();
    // For a new album these stay Null, so each test below for a blank stored field passes and the
    // disc's value is taken.
    QVariant spineText, spineEdit, titleUId, genre, subGenre, composer, conductor;
    if (isNew) {
        saved.albumNode = true;
    } else {
        saved.albumId = album.value(0).toInt();
        saved.albumNode = album.value(1).toInt() == 0;
        spineText = album.value(2);
        spineEdit = album.value(3);
        titleUId = album.value(4);
        genre = album.value(5);
        subGenre = album.value(6);
        composer = album.value(7);
        conductor = album.value(8);
    }
    // Ends the read before the writes to the same table begin. The values needed later have been
    // copied out.
    album.finish();

    // The artist: by name, then by the key without its article, else a new row.
    const QString key = CddbArtistKey(disc.ArtistNameInfo.Text);
    // The name keeps its case and article and is tried first; the key is the lower-case form used
    // for the second try.
    const QString name = CddbArtistName(disc.Artist);
    std::optional<ArtistRow> artist;
    if (auto error
        = FindArtist(QStringLiteral("SELECT ArtistID, Artist, The, SortName FROM tblArtists "
                                    "WHERE casefold(Artist) = casefold(?) ORDER BY ArtistID LIMIT 1"),
            { name }, artist))
        return error;
    // Finds the rows that AddArtist stored with the article split off: "the beatles" becomes
    // "beatles", which matches Artist "Beatles" with The = "The". Without this step each further
    // album would add the same artist again.
    if (!artist && key.startsWith(QStringLiteral("the"))) {
        if (auto error = FindArtist(
                QStringLiteral(
                    "SELECT ArtistID, Artist, The, SortName FROM tblArtists "
                    "WHERE casefold(Artist) = casefold(?) AND The = 'The' ORDER BY ArtistID LIMIT 1"),
                { TrimBlanks(key.mid(3)) }, artist))
            return error;
    }
    if (!artist) {
        ArtistRow added;
        if (auto error = AddArtist(disc, name, key, added))
            return error;
        artist = added;
        saved.newArtist = added;
    }
    saved.artistId = artist->id;

    // The album's fields.
    const QString title = Trimmed(disc.Title, 255);
    QStringList columns;
    QVariantList values;
    // Adds name and value together, so both lists stay in step and the placeholders match their
    // columns. A field for which `set` is not called keeps its stored value on an update.
    auto set = [&](const char* column, const QVariant& value) {
        columns.append(QString::fromLatin1(column));
        values.append(value);
    };
    set("TOC", tocKey);
    set("TOC_Memo", toc);
    set("LookupSessionID", slot.session);
    set("Title", title);
    set("TitleSort", Trimmed(disc.TitleSort, 100));
    set("TitleThe", Trimmed(disc.TitleThe, 10));
    set("Artist", artist->artist);
    // A spine text already stored is kept, and a true SpineEdit protects even an empty one.
    // Otherwise Beatles with an article and the title "Help!" give "The Beatles - Help!".
    if (NullToBlankText(spineText).isEmpty() && !IsTrue(spineEdit)) {
        const QString spine = artist->the.isEmpty()
            ? artist->artist + QStringLiteral(" - ") + title
            : QStringLiteral("The ") + artist->artist + QStringLiteral(" - ") + title;
        set("SpineText", spine.left(kSpineWidth));
    }
    set("Year", disc.Year.left(10));
    set("Label", Trimmed(disc.Label, 100));
    set("Compilation", JetBool(disc.Compilation != 0));
    set("Jukebox_Slot", slot.slot);
    set("Location", slot.location.isEmpty() ? QStringLiteral("Home") : slot.location);
    set("UserField1Desc", gUserField1Desc);
    set("UserField2Desc", gUserField2Desc);
    set("NumTracks", disc.NumTracks);
    set("MediaId", disc.MediaId.left(100));
    set("MuiId", disc.MuiId.left(50));
    if (NullToBlankText(titleUId).isEmpty()) {
        // The title id names picture files: only a safe one is taken, and never one
        // of the program's own "M" & AlbumID form, which would share another album's
        // pictures; else the "M" key follows.
        const QString id = disc.TitleUId.left(50);
        set("TitleUId", IsSafePictureKey(id) && !IsManualPictureKey(id) ? id : QString());
    }
    set("DateAdded", DbDate(Clock().Now()));
    set("Quantity", 1);
    set("MediaType", QStringLiteral("CD"));
    set("NumberInSet", SetNumber(disc.NumberInSet));
    set("TotalInSet", SetNumber(disc.TotalInSet));
    set("ArtistID", artist->id);
    // An album already stored keeps its playing time.
    if (isNew)
        set("Total_Playing_Time", length);
    set("Revision", disc.Revision.left(50));
    // Has to run between reading the stored values and setting the two columns. With no matching
    // credit, the stored composer and conductor are written back unchanged.
    ApplyCredits(disc, composer, conductor);
    set("Composer", composer);
    set("Conductor", conductor);
    set("Notes", UniformLineBreaks(disc.Notes).left(kMemoWidth));
    set("TryLookup", 0);
    if (disc.GenreId.isEmpty()) {
        set("Genre", QString());
    } else {
        const ICddbGenreList genres = Control().GetGenreList(0);
        const ICddbGenre discGenre = genres.GetGenreById(disc.GenreId);
        // The disc's GenreId names the sub-genre, and the main genre is found through its
        // ParentId: Punk under Rock gives Genre "Rock" and SubGenre "Punk". Each column is filled
        // on its own, and only when the stored one is blank.
        if (NullToBlankText(genre).isEmpty())
            set("Genre", genres.GetGenreName(discGenre.ParentId).left(50));
        if (NullToBlankText(subGenre).isEmpty())
            set("SubGenre", genres.GetGenreName(discGenre.Id).left(50));
    }
    if (isNew) {
        QSqlQuery insert(gDB);
        if (auto error = Exec(insert, InsertSql(columns), values))
            return error;
        saved.albumId = insert.lastInsertId().toInt();
    } else {
        // Matches the AlbumID placeholder at the end of the text from UpdateSql.
        values.append(saved.albumId);
        if (auto error = Exec(gDB, UpdateSql(columns), values))
            return error;
    }

    saved.albumTitle = title;
    saved.albumArtist = artist->artist;

    // Durations from the TOC: a TOC that does not reach the last track stops the save.
    QStringList durations;
    // Takes the larger count, so there is a duration for each entry of disc.Tracks and a TOC
    // shorter than NumTracks is noticed as well. With NumTracks 12 and 10 entries, 12 durations
    // are needed.
    const int trackCount = std::max<int>(disc.NumTracks, int(disc.Tracks.size()));
    for (int i = 1; i <= trackCount; ++i) {
        // Track numbers start at 1 here, while the list starts at 0: the duration of track 1 is
        // durations.at(0).
        const std::optional<QString> duration = TrackDurationText(toc, i);
        if (!duration)
            return Error { DbError::Failed,
                QStringLiteral("The disc's table of contents has fewer tracks than the disc information") };
        durations.append(*duration);
    }

    QSqlQuery existing(gDB);
    if (auto error = Exec(
            existing, QStringLiteral("SELECT count(*) FROM tblTracks WHERE AlbumID = ?"), { saved.albumId }))
        return error;
    // Tracks are written only for an album that has none, so looking a disc up again does not
    // overwrite or double tracks the user may have edited. No track nodes are reported then.
    if (existing.next() && existing.value(0).toInt() == 0) {
        for (int i = 0; i < disc.Tracks.size(); ++i) {
            const ICddbTrack& track = disc.Tracks.at(i);
            // Every track gets the album's artist id; the track's own artist is kept only as text
            // in ArtistFullName.
            if (auto error = Exec(gDB,
                    QStringLiteral(
                        "INSERT INTO tblTracks (AlbumID, TrackID, Title, ArtistID, ArtistFullName, "
                        "TitleThe, Notes, Lyrics, Duration) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    { saved.albumId, i + 1, track.Title.left(255), artist->id, track.Artist.left(100),
                        track.TitleThe.left(10), UniformLineBreaks(track.Notes).left(kMemoWidth),
                        UniformLineBreaks(track.Lyrics).left(kMemoWidth), durations.at(i) }))
                return error;
            saved.tracks.append({ i + 1, track.Title });
        }
    }

    // The key is made from the AlbumID, which a new album has only after its insert, so a blank
    // title id is filled in as a last step. The condition leaves an id accepted earlier alone.
    return Exec(gDB,
        QStringLiteral(
            "UPDATE tblAlbums SET TitleUId = ? WHERE AlbumID = ? AND (TitleUId IS NULL OR TitleUId = '')"),
        { ManualPictureKey(saved.albumId), saved.albumId });
}

} // namespace

// Turns each kind of line break into "\r\n", so "a\nb\rc\r\nd" gets three equal breaks. Text that
// already has this form comes back unchanged.
QString UniformLineBreaks(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            result += QStringLiteral("\r\n");
            // Skips the second half of a "\r\n" pair, which would otherwise count as another
            // break.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            result += QStringLiteral("\r\n");
        } else {
            result += c;
        }
    }
    return result;
}

QString CddbArtistKey(const QString& fullName)
{
    QString key = fullName;
    // Three blanks are replaced before two, so a run of two, three or four ends as one: four
    // become two, then one.
    key.replace(QStringLiteral("   "), QStringLiteral(" "));
    key.replace(QStringLiteral("  "), QStringLiteral(" "));
    key = TrimBlanks(key.toLower());
    key.replace(QLatin1Char('"'), QLatin1Char('\''));
    key.replace(QLatin1Char('|'), QLatin1Char('/'));
    return key;
}

// Unlike the key, this keeps upper case and inner blanks, because it is also the name that is
// stored and shown for a new artist.
QString CddbArtistName(const QString& artist)
{
    QString name = artist;
    name.replace(QLatin1Char('"'), QLatin1Char('\''));
    name = TrimBlanks(name);
    name.replace(QLatin1Char('|'), QLatin1Char('/'));
    return TrimBlanks(name);
}

Message AddDiscErrorMessage(const QString& description)
{
    return Message { QStringLiteral("AddDisctoDB routine"),
        description + QStringLiteral("   (AddDisctoDB routine)") };
}

// Returns true only when everything was written. After a failure the message has been shown,
// `added` is empty and `currentDisc` still holds its disc, so the caller has to clear it.
bool AddDiscToDB(std::optional<ICddbDisc>& currentDisc, const QString& toc, const QString& length,
    const BatchSlot& slot, DiscNodes& added)
{
    added = DiscNodes();
    Hourglass::SetBusy();
    SavedDisc saved;
    std::optional<Error> error;
    // A missing disc is reported through the same path as a failed write, so the caller needs no
    // check of its own.
    if (!currentDisc)
        error = Error { DbError::Failed, QStringLiteral("There is no disc to save") };
    else
        error = InTransaction(gDB, [&] { return SaveDisc(*currentDisc, toc, length, slot, saved); });
    if (error) {
        Hourglass::SetNormal();
        ShowMessage(AddDiscErrorMessage(error->description));
        return false;
    }

    added.addedText
        = QStringLiteral("Added album: ") + saved.albumTitle + QStringLiteral(" by ") + saved.albumArtist;
    // Nodes are handed over only for what is new to the tree. Saving a known album again can
    // therefore give just the text and no nodes.
    if (saved.newArtist) {
        const ArtistRow& row = *saved.newArtist;
        added.artist = DiscNodes::Artist { row.id, ArtistNodeText(LetterPrefix(row.sortName), row.the, row.artist) };
    }
    if (saved.albumNode)
        added.album = DiscNodes::Album { saved.albumTitle, saved.albumId, saved.artistId };
    // The titles here are the ones received, not the versions cut to the column's 255 characters.
    for (const auto& [number, title] : saved.tracks)
        added.tracks.append(DiscNodes::Track { saved.albumId, number, title });

    // Emptied last, after a successful save, so the same disc cannot be saved again from this
    // variable.
    currentDisc.reset();
    Hourglass::SetNormal();
    return true;
}

} // namespace alv
