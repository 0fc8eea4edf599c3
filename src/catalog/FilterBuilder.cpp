/*
 * Turns the filter choices into one SQL condition with its values bound in order, or into a
 * message that refuses them. A search text that counts decides the outcome alone; without one, the
 * chosen lists are turned into conditions. Both ways fill the same query, with one clause for the
 * artists and one for the albums, equal except for a search in the notes. The remaining functions
 * supply the message boxes and the help text and read the entries of the drop-down lists.
 */
#include "catalog/FilterBuilder.h"

#include "base/Procedures.h"
#include "collection/Database.h"
#include "common/RegionalText.h"
#include "shared/Finds.h"

#include <cmath>

namespace alv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A list counts as chosen when its text sorts after a single blank, and as
// blank-chosen when it is exactly one blank; the empty text is neither.
bool IsChosen(const QString& text)
{
    return !IsBlank(text);
}

bool IsBlankChosen(const QString& text)
{
    return text == QStringLiteral(" ");
}

// The list criteria in their fixed order; each after the first begins with "And ".
void AddListCriteria(const FilterChoices& choices, QString& where, QVariantList& values)
{
    bool written = false;
    // Text and values grow in the same call, so the question marks and the values stay in step.
    // Each condition but the last possible one ends in a blank to keep the next "And " apart.
    // Genre Jazz with rating 5 gives "tblAlbums.Genre=? And tblAlbums.Rating=? " and the values
    // Jazz, 5.
    const auto add = [&](const QString& condition, const QVariantList& bound) {
        where += (written ? QStringLiteral("And ") : QString()) + condition;
        values += bound;
        written = true;
    };
    // Albums without a value hold Null, a single blank or the empty text.
    const QVariantList blanks { QStringLiteral(" "), QStringLiteral("") };

    // The Or tests of a blank genre stand in brackets because And binds tighter than Or: without
    // them a media type after it would limit the Null test alone. An empty genre adds nothing.
    if (IsChosen(choices.genre))
        add(QStringLiteral("tblAlbums.Genre=? "), { choices.genre });
    else if (IsBlankChosen(choices.genre))
        add(QStringLiteral("(tblAlbums.Genre=? or tblAlbums.Genre=? or tblAlbums.Genre is Null) "), blanks);
    // This list and the next two have no test for a missing value: a single blank chosen in them
    // adds no condition, just like the empty text.
    if (IsChosen(choices.subGenre))
        add(QStringLiteral("SubGenre=? "), { choices.subGenre });
    if (IsChosen(choices.mediaType))
        add(QStringLiteral("MediaType=? "), { choices.mediaType });
    if (IsChosen(choices.location))
        add(QStringLiteral("Location=? "), { choices.location });
    if (IsChosen(choices.rating))
        add(QStringLiteral("tblAlbums.Rating=? "), { choices.rating });
    else if (IsBlankChosen(choices.rating))
        add(QStringLiteral("(tblAlbums.Rating=? or tblAlbums.Rating=? or tblAlbums.Rating is Null)"), blanks);
}

// The column a plain text search looks in.
QString SearchColumn(FilterField field)
{
    // The fields without a case here have their own in BuildTextSearch. A field added to the enum
    // needs a case in one of the two places, or the clause would read jetlike(, ?), which is no
    // valid SQL.
    switch (field) {
    case FilterField::AlbumTitle:
        return QStringLiteral("tblAlbums.Title");
    case FilterField::SongTitle:
        return QStringLiteral("tblTracks.Title");
    case FilterField::UserField1:
        return QStringLiteral("tblAlbums.UserField1");
    case FilterField::UserField2:
        return QStringLiteral("tblAlbums.UserField2");
    case FilterField::Slot:
        return QStringLiteral("tblAlbums.Jukebox_Slot");
    case FilterField::Label:
        return QStringLiteral("tblAlbums.Label");
    case FilterField::CatNum:
        return QStringLiteral("tblAlbums.CatalogNumber");
    default:
        return {};
    }
}

Message InvalidDate()
{
    return { QStringLiteral("Invalid date specified"),
        QStringLiteral("The search text you specified is not a valid date.") };
}

// Shared by both session messages: InvalidSession ends with it, NoSession begins with it.
const QString kSessionPurpose = QStringLiteral(
    "This search option allows you to view and edit the albums you recently added during an Internet lookup "
    "session.");
const QString kSessionWhere = QStringLiteral(
    "You can obtain this number by going to the screen where you automatically add CDs from the Internet "
    "database.  You should then view the Log of CDs Already Looked Up.  That log report displays the session "
    "numbers.  You can also obtain the session numbers by viewing the report: \"Automatically Added Albums\" "
    "on "
    "the Reports screen.");

Message InvalidSession()
{
    return { QStringLiteral("Invalid lookup session specified"),
        QStringLiteral("You must specify a lookup session NUMBER.  ") + kSessionWhere + kCrLf + kCrLf
            + kSessionPurpose,
        MsgIcon::Exclamation };
}

Message NoSession()
{
    return { QStringLiteral("No lookup session number specified"),
        kSessionPurpose + kCrLf + kCrLf + QStringLiteral("You must specify a lookup session number.  ")
            + kSessionWhere,
        MsgIcon::Exclamation };
}

Message NothingChosen()
{
    return { QStringLiteral("No filtering criteria"),
        QStringLiteral(
            "You did not choose any filtering criteria.  If you want to display ALL records, press "
            "the Re-sort button on the main screen."),
        MsgIcon::Exclamation };
}

// A session number is a whole number; a typed fraction names no session.
std::optional<qint64> SessionNumber(const QString& text)
{
    if (!IsNumericText(text))
        return std::nullopt;
    const double value = TrimBlanks(text).toDouble();
    // A double holds whole numbers of this size exactly (the limit is 2^53, about 9e15), so the
    // cast below neither rounds nor overflows. 12 passes, 12.5 is refused, and so is an infinite
    // value.
    if (value != std::floor(value) || std::fabs(value) > 1e15)
        return std::nullopt;
    return static_cast<qint64>(value);
}

// The text search of `field` for the cleaned text; false with `refusal` set
// when the text is no date or no session number where one is needed.
bool BuildTextSearch(
    const FilterChoices& choices, const QString& text, FilterQuery& query, std::optional<Message>& refusal)
{
    const QString pattern = SongPattern(text);
    // Set ahead of the switch, so the date and session searches, whose clauses test tblAlbums
    // alone, are marked as text searches with tracks too.
    query.withTracks = true;
    query.albums = FilterQuery::Albums::TextSearch;
    query.searchText = text;
    switch (choices.field) {
    case FilterField::ArtistName:
        query.albums = FilterQuery::Albums::ArtistName;
        // The second test looks at the artist named on a track, which finds a song by the searched
        // artist on a compilation album, as the help text promises.
        query.where = QStringLiteral(
            " Where (jetlike(tblArtists.Artist, ?) Or jetlike(tblTracks.ArtistFullName, ?)) ");
        query.values = { pattern, pattern };
        break;
    case FilterField::Notes:
        query.where = QStringLiteral(" Where (jetlike(tblTracks.Notes, ?) OR jetlike(tblAlbums.Notes, ?) OR "
                                     "jetlike(tblArtists.Notes, ?)) ");
        query.values = { pattern, pattern, pattern };
        // The albums shown, and the filter kept, leave the artist's notes out.
        query.albumWhere
            = QStringLiteral(" Where (jetlike(tblTracks.Notes, ?) OR jetlike(tblAlbums.Notes, ?)) ");
        query.albumValues = { pattern, pattern };
        query.trackColumn = QStringLiteral("Notes");
        // Returns here because the shared ending would replace the two-test album clause with the
        // three-test one, and its two values with three.
        return true;
    case FilterField::Composer:
        query.where
            = QStringLiteral(" Where (jetlike(tblAlbums.Composer, ?) Or jetlike(tblTracks.Composer, ?)) ");
        query.values = { pattern, pattern };
        query.trackColumn = QStringLiteral("Composer");
        break;
    case FilterField::DateAdded: {
        const std::optional<DayAndTime> from = ReadDayAndTime(text, choices.today);
        if (!from) {
            refusal = InvalidDate();
            return false;
        }
        // Built as stored text: a local midnight that daylight saving skips
        // would make no valid moment.
        query.where = QStringLiteral(" Where tblAlbums.DateAdded >= ? And tblAlbums.DateAdded < ?");
        // The range is one day long and leaves its end out: 5 March at 00:00 finds albums added
        // from then until just before 6 March at 00:00. An album added at that second midnight
        // belongs to the next day.
        query.values = { DbDateText(from->day, from->time), DbDateText(from->day.addDays(1), from->time) };
        break;
    }
    case FilterField::LookupSession: {
        const std::optional<qint64> session = SessionNumber(text);
        if (!session) {
            refusal = InvalidSession();
            return false;
        }
        // Compared as a number and not as a pattern, so 12 does not find session 120.
        query.where = QStringLiteral(" Where tblAlbums.LookupSessionID =?");
        query.values = { *session };
        break;
    }
    default:
        query.where = QStringLiteral(" Where jetlike(%1, ?) ").arg(SearchColumn(choices.field));
        query.values = { pattern };
        break;
    }
    // The shared ending of every field but the notes: the albums are read, and the filter is kept,
    // with the very clause that picked the artists.
    query.albumWhere = query.where;
    query.albumValues = query.values;
    return true;
}

} // namespace

FilterBuild BuildFilter(const FilterChoices& choices)
{
    FilterBuild build;
    build.searchText = choices.searchText;
    if (IsChosen(build.searchText))
        build.searchText.remove(QLatin1Char('"'));

    FilterQuery& query = build.query;
    // Tested again after the removal: a text of nothing but double quotes counted before it, is
    // empty now and leaves the decision to the lists.
    if (IsChosen(build.searchText)) {
        // The search marks the query before it can refuse the text, so a refusal resets the query:
        // the caller gets the message with an empty filter, not a half-filled one.
        if (!BuildTextSearch(choices, build.searchText, query, build.refusal))
            build.query = {};
        return build;
    }

    QString condition;
    AddListCriteria(choices, condition, query.values);
    if (condition.isEmpty()) {
        // With the session field picked and no text, the message explains where the number is
        // found; with any other field it says that nothing was chosen.
        build.refusal = choices.field == FilterField::LookupSession ? NoSession() : NothingChosen();
        query.values.clear();
        return build;
    }
    // withTracks and albums keep their defaults here, since the list criteria test albums alone
    // and need no join to the tracks.
    query.where = QStringLiteral(" Where ") + condition;
    query.albumWhere = query.where;
    query.albumValues = query.values;
    return build;
}

Message FilterNoMatch()
{
    return { QStringLiteral("No albums match your filter criteria"),
        QStringLiteral("There are NO albums that match your filtering criteria."), MsgIcon::Exclamation };
}

Message FilterErrorMessage(const Error& error)
{
    // Error 13 gives the description, a line break and "Error number:13"; the box has no title of
    // its own.
    return { {},
        error.description + kCrLf + QStringLiteral("Error number:") + QString::number(error.number) };
}

QString FilterHelpHeading()
{
    return QStringLiteral("Limiting the Artists and Albums Displayed");
}

QString FilterHelpBody()
{
    // These paragraphs describe the rules of BuildFilter: lists joined by And, a search text that
    // overrides them, a blank genre or rating that finds missing values. A change to those rules
    // has to be made here as well.
    const QStringList paragraphs {
        QStringLiteral("When Albumvault starts up, it always displays every artist and album in your "
                       "database.  Sometimes "
                       "you may want to display only the albums in a certain music genre, or all albums you "
                       "have given a "
                       "5-star rating, or all your CD-Rs, or all CDs containing a certain song, or CDs "
                       "recently added, etc."),
        QStringLiteral(
            "Specify the criteria to limit the albums displayed by selecting values from any or all of the "
            "drop-down lists, or from the text search box.  You can limit the albums displayed to a certain "
            "Genre, Media Type, Album Location, and/or Album Rating.  Choose as many or as few of these "
            "fields as "
            "you like.  If you choose more than one field, only albums that match ALL the fields you "
            "selected "
            "will be displayed.  However, if you search for specific text the other selections are ignored."),
        QStringLiteral(
            "Choosing a blank genre or a blank rating from the list will display all albums that lack "
            "information in those fields.   This is very useful to identify albums that you still need to "
            "rate "
            "or assign to a genre."),
        QStringLiteral(
            "You can search for text contained in any of the indicated fields.  This will display only those "
            "artists or albums containing that text.  If the text is found only in some of the albums by an "
            "artist, only those albums will be shown under that artist.  If the text is found in the artist "
            "name "
            "but not in any albums by that artist, double-clicking on the artist will then display all "
            "albums by "
            "that artist.  All tracks contained in an album are always displayed, even if the text you "
            "search "
            "for is contained in only one track in that album."),
        QStringLiteral(
            "Artist and composer name searches will also look for a song by that artist or composer in "
            "compilation albums, and display the artist and album containing that song.  "),
        QStringLiteral("Choose the \"Lookup Session\" field to display all albums added during an Internet "
                       "lookup session."),
    };
    return paragraphs.join(kCrLf + kCrLf);
}

std::optional<Error> ReadFilterLists(const QSqlDatabase& db, FilterLists& lists)
{
    lists = {};
    // The genres are sorted by the collation TEXTORDER, which the connection has to know; without
    // it the first read fails and the two after it are not tried.
    const std::pair<QString, QStringList*> reads[] = {
        { QStringLiteral("SELECT GenreParent FROM qtotGenreParent ORDER BY GenreParent COLLATE TEXTORDER"),
            &lists.genres },
        { QStringLiteral("SELECT MediaType FROM tblMediaType ORDER BY ListOrder"), &lists.mediaTypes },
        { QStringLiteral("SELECT Location FROM tblLocation ORDER BY ListOrder"), &lists.locations },
    };
    for (const auto& [sql, list] : reads) {
        // The failing list gets no blank entry, and the lists after it stay empty.
        if (auto error = ReadTextColumn(db, sql, *list))
            return error;
        // For the genres this is the entry that BuildFilter takes as a wish for albums without
        // one; for the media types and locations it means no condition.
        list->append(QStringLiteral(" "));
    }
    return std::nullopt;
}

} // namespace alv
