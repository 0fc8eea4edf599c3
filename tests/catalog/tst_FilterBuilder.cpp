/*
 * Checks how the choices of a filter search become an SQL clause with bound values, or a message
 * that refuses them. Each row of build_data() holds the choices and what BuildFilter() must
 * answer; build() compares the clause text first and then runs the clause on a small collection to
 * see which albums it picks. That collection is made anew by init() before each row and dropped
 * after it, so no row depends on another. The columns set in init() and the expected album lists
 * belong together: changing one value there can alter the result of several rows.
 */
#include "catalog/FilterBuilder.h"
#include "collection/Database.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace alv;

// The field is a column of the test table, and addColumn() and QFETCH carry it through the
// meta-type system. The declaration has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(alv::FilterField)

namespace {

// Two refusals use this pair of texts in opposite orders: the missing number gives the purpose
// first, the invalid number gives the place to look first. Messages are compared whole, so the
// double spaces count.
const QString kSessionWhere = QStringLiteral(
    "You can obtain this number by going to the screen where you automatically add CDs from the Internet "
    "database.  You should then view the Log of CDs Already Looked Up.  That log report displays the session "
    "numbers.  You can also obtain the session numbers by viewing the report: \"Automatically Added Albums\" "
    "on "
    "the Reports screen.");
const QString kSessionPurpose = QStringLiteral(
    "This search option allows you to view and edit the albums you recently added during an Internet lookup "
    "session.");

// Puts an expected message through the same Describe() that build() applies to the real one.
// Title, text and icon are thus compared as one string, and a row without a refusal can simply
// hold an empty one.
QString Refusal(const char* title, const QString& text, MsgIcon icon)
{
    return Describe(Message { QLatin1String(title), text, icon });
}

// The albums a clause picks from the source the filter reads.
QStringList Matched(const QSqlDatabase& db, bool withTracks, const QString& where, const QVariantList& values)
{
    // The LEFT JOIN keeps albums that have no tracks, so a clause on an album column still finds
    // them. The simpler source has no tblTracks at all, so a clause naming that table fails there.
    const QString source = withTracks
        ? QStringLiteral("(tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID) "
                         "LEFT JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID ")
        : QStringLiteral("tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID ");
    // A failed statement comes back as a one-item list starting with "failed: ", so the comparison
    // in build() prints the database's error in place of the expected titles.
    QSqlQuery query(db);
    if (auto error = Exec(query,
            QStringLiteral("SELECT DISTINCT tblAlbums.Title FROM ") + source + where
                + QStringLiteral(" ORDER BY tblAlbums.Title"),
            values))
        return { QStringLiteral("failed: ") + error->description };
    // DISTINCT folds the row per track into one title: Abbey Road has two tracks and would
    // otherwise come twice. Titles therefore have to differ within the fixture, and expected lists
    // have to be in title order.
    QStringList titles;
    while (query.next())
        titles.append(query.value(0).toString());
    return titles;
}

} // namespace

class tst_FilterBuilder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Runs after a failed row too, so the next init() starts without the old collection.
    void cleanup() { mCollection.reset(); }
    void build_data();
    void build();

private:
    // Sets the named columns of one album and leaves its other columns as they were.
    void SetAlbum(int album, const QVariantMap& columns);
    std::unique_ptr<test::TestCollection> mCollection;
};

void tst_FilterBuilder::initTestCase()
{
    test::UseTestEnvironment();
    // The date rows type the month first: 12/10/02 must mean December 10, 2002. A machine set to a
    // day-first locale could read it as October 12.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_FilterBuilder::SetAlbum(int album, const QVariantMap& columns)
{
    // A column name cannot be a bound parameter, so it goes into the statement text, with one
    // UPDATE per column. The value stays bound, which lets it hold quotes, be empty or be Null.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        mCollection->Run(QStringLiteral("UPDATE tblAlbums SET %1 = ? WHERE AlbumID = ?").arg(it.key()),
            { it.value(), album });
}

void tst_FilterBuilder::init()
{
    mCollection = std::make_unique<test::TestCollection>();
    test::TestCollection& c = *mCollection;
    // A QVariant with a type but no value is bound as SQL NULL. An empty string is stored as an
    // empty string, and the blank-genre rows need both kinds.
    const QVariant null(QMetaType::fromType<QString>());
    const int beatles = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    const int band = c.AddArtist(QStringLiteral("Label Band"));
    // This artist has notes of its own. Of its two albums only "Two Blanks" gets notes too, which
    // lets the notes row tell a match on the artist from a match on the album.
    const int notesy = c.AddArtist(QStringLiteral("Notesy"));
    c.Run(QStringLiteral("UPDATE tblArtists SET Notes = 'Live at home' WHERE ArtistID = ?"), { notesy });

    const int abbey = c.AddAlbum(beatles, QStringLiteral("Abbey Road"),
        { QStringLiteral("Come Together"), QStringLiteral("Something") });
    // The album that most rows look for: it fills nearly every searchable column, and its date is
    // exactly the midnight at which the range of the date row begins.
    SetAlbum(abbey,
        { { "Genre", "Rock" }, { "SubGenre", "Brit Pop" }, { "MediaType", "CD" }, { "Location", "Home" },
            { "Rating", "*****" }, { "DateAdded", "2002-12-10 00:00:00" }, { "LookupSessionID", 12 },
            { "Label", "Apple" }, { "CatalogNumber", "PCS 7088" }, { "Jukebox_Slot", "A12" },
            { "UserField1", "gift" }, { "UserField2", "signed" }, { "Composer", "Lennon" } });
    // The album's composer is just "Lennon", so a search for "mccartney" can find this album
    // through its tracks alone.
    c.Run(QStringLiteral("UPDATE tblTracks SET Composer = 'Lennon/McCartney' WHERE AlbumID = ?"), { abbey });
    // Dated the midnight that ends the range of the date row. It must stay out, which shows that
    // the upper bound is exclusive.
    SetAlbum(c.AddAlbum(beatles, QStringLiteral("Space Genre")),
        { { "Genre", " " }, { "Rating", " " }, { "MediaType", "Vinyl" },
            { "DateAdded", "2002-12-11 00:00:00" } });
    // One second before the day searched by the date row, so it must stay out as well.
    SetAlbum(c.AddAlbum(band, QStringLiteral("Null Genre")),
        { { "Genre", null }, { "Rating", null }, { "DateAdded", "2002-12-09 23:59:59" } });
    const int empty = c.AddAlbum(band, QStringLiteral("Empty Genre"), { QStringLiteral("Duet") });
    // The third kind of blank: neither Null nor one space. All three count as the same choice in
    // the genre and rating lists.
    SetAlbum(empty, { { "Genre", "" }, { "Rating", "" } });
    // The guest's name stands in the track and not in the artist's name, so the artist search has
    // to look at tracks to find this album.
    c.Run(QStringLiteral("UPDATE tblTracks SET ArtistFullName = 'Guest Singer', Notes = 'live take' "
                         "WHERE AlbumID = ?"),
        { empty });
    // A genre named like a column: compared as a value, "Jazz Album" (Label "Jazz") stays out.
    SetAlbum(c.AddAlbum(band, QStringLiteral("Jazz Album")),
        { { "Genre", "Jazz" }, { "Label", "Jazz" }, { "Rating", "*" },
            { "DateAdded", "2025-09-07 09:15:00" } });
    SetAlbum(c.AddAlbum(band, QStringLiteral("Labelled")),
        { { "Genre", "Label" }, { "Label", "EMI" }, { "Rating", null } });
    // Two spaces are not a blank genre: this album is absent from the blank-genre row, which
    // accepts one space, an empty string or Null.
    SetAlbum(c.AddAlbum(notesy, QStringLiteral("Two Blanks")),
        { { "Genre", "  " }, { "Rating", "**" }, { "Location", "Bob's" }, { "Notes", "a live album" } });
    SetAlbum(c.AddAlbum(notesy, QStringLiteral("Studio")), { { "Genre", "12\" Mix" }, { "Rating", "*" } });
}

void tst_FilterBuilder::build_data()
{
    QTest::addColumn<QStringList>("lists"); // genre, sub-genre, media type, location, rating
    QTest::addColumn<QString>("text");
    QTest::addColumn<FilterField>("field");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("reading"); // Condition, TextSearch or ArtistName
    QTest::addColumn<QStringList>("albums"); // the albums the filter shows
    QTest::addColumn<QString>("refusal"); // the message that stops OK, or empty
    QTest::addColumn<QString>("cleaned"); // the search box afterwards
    QTest::addColumn<QByteArray>("zone"); // the local time zone, empty for the machine's

    // The five lists with nothing chosen, in the order in which build() reads them by position.
    const QStringList none { "", "", "", "", "" };
    // The values bound for a blank choice, in placeholder order. Null needs no value, because the
    // clause tests it with "is Null".
    const QVariantList blanks { " ", "" };
    const auto lists = [](const char* genre, const char* sub, const char* media, const char* location,
                           const char* rating) {
        return QStringList { genre, sub, media, location, rating };
    };
    // Adds a row with a search text and no list choices. The expected search box is the typed text
    // without its double quotes and otherwise unchanged, so " 12 " keeps its spaces.
    const auto text = [&](const char* name, const char* typed, FilterField field, const char* where,
                          const QVariantList& values, const char* reading, const QStringList& albums) {
        QTest::newRow(name) << none << typed << field << where << values << reading << albums << QString()
                            << QString::fromUtf8(typed).remove(QLatin1Char('"')) << QByteArray();
    };
    // Adds a row for the lists alone. The field is SongTitle merely because one has to be given:
    // without text it plays no part, and the reading is Condition.
    const auto list = [&](const char* name, const QStringList& chosen, const char* where,
                          const QVariantList& values, const QStringList& albums) {
        QTest::newRow(name) << chosen << "" << FilterField::SongTitle << where << values << "Condition"
                            << albums << QString() << QString() << QByteArray();
    };
    // Adds a row that must be refused. Its clause and values are expected to be empty; the reading
    // and the albums are placeholders, since build() does not look at them after a refusal.
    const auto refused = [&](const char* name, const QStringList& chosen, const char* typed,
                             FilterField field, const QString& refusal) {
        QTest::newRow(name) << chosen << typed << field << "" << QVariantList {} << "Condition"
                            << QStringList {} << refusal << QString::fromUtf8(typed).remove(QLatin1Char('"'))
                            << QByteArray();
    };

    // The list criteria, alone and together, in their fixed order.
    list("genre", lists("Rock", "", "", "", ""), " Where tblAlbums.Genre=? ", { "Rock" }, { "Abbey Road" });
    list("genre named like a column", lists("Label", "", "", "", ""), " Where tblAlbums.Genre=? ",
        { "Label" }, { "Labelled" });
    // Double quotes are removed from the search text but not from a list choice, which has to
    // equal the stored value.
    list("genre with a double quote", lists("12\" Mix", "", "", "", ""), " Where tblAlbums.Genre=? ",
        { "12\" Mix" }, { "Studio" });
    list("blank genre: Null, one blank or empty", lists(" ", "", "", "", ""),
        " Where (tblAlbums.Genre=? or tblAlbums.Genre=? or tblAlbums.Genre is Null) ", blanks,
        { "Empty Genre", "Null Genre", "Space Genre" });
    // This clause ends without the trailing space that the genre's form has. The text is compared
    // exactly, so the difference has to stay in the expectation.
    list("blank rating", lists("", "", "", "", " "),
        " Where (tblAlbums.Rating=? or tblAlbums.Rating=? or tblAlbums.Rating is Null)", blanks,
        { "Empty Genre", "Labelled", "Null Genre", "Space Genre" });
    // The values follow the placeholders from left to right: the genre first, then the two for the
    // blank rating.
    list("genre then blank rating", lists("Label", "", "", "", " "),
        " Where tblAlbums.Genre=? And (tblAlbums.Rating=? or tblAlbums.Rating=? or tblAlbums.Rating is Null)",
        { "Label", " ", "" }, { "Labelled" });
    // "rock" is bound as chosen and still finds the album stored as "Rock", so the row also pins
    // that the genre comparison ignores case.
    list("every list", lists("rock", "Brit Pop", "CD", "Home", "*****"),
        " Where tblAlbums.Genre=? And SubGenre=? And MediaType=? And Location=? And tblAlbums.Rating=? ",
        { "rock", "Brit Pop", "CD", "Home", "*****" }, { "Abbey Road" });
    list("first criterion after the genre has no And", lists("", "Brit Pop", "CD", "", ""),
        " Where SubGenre=? And MediaType=? ", { "Brit Pop", "CD" }, { "Abbey Road" });
    // The quote travels in a bound value, so the clause text looks the same as for any other
    // location.
    list("location with a single quote", lists("", "", "", "Bob's", ""), " Where Location=? ", { "Bob's" },
        { "Two Blanks" });
    // The rating is compared with "=", so the star is an ordinary character and not a wildcard.
    list("typed rating with a quote matches nothing", lists("", "", "", "", "*'"),
        " Where tblAlbums.Rating=? ", { "*'" }, {});
    // Once the quotes are gone no text is left, so the genre decides as if nothing had been typed.
    QTest::newRow("only quotes typed")
        << lists("Rock", "", "", "", "") << "\"\"" << FilterField::SongTitle << " Where tblAlbums.Genre=? "
        << QVariantList { "Rock" } << "Condition" << QStringList { "Abbey Road" } << QString() << ""
        << QByteArray();
    QTest::newRow("session option without text uses the lists")
        << lists("Rock", "", "", "", "") << "" << FilterField::LookupSession << " Where tblAlbums.Genre=? "
        << QVariantList { "Rock" } << "Condition" << QStringList { "Abbey Road" } << QString() << ""
        << QByteArray();

    // A search text replaces the lists; each field has its clause.
    QTest::newRow("text wins over a genre")
        << lists("Rock", "", "", "", "*") << "together" << FilterField::SongTitle
        << " Where jetlike(tblTracks.Title, ?) " << QVariantList { "*together*" } << "TextSearch"
        << QStringList { "Abbey Road" } << QString() << "together" << QByteArray();
    text("album title", "abbey", FilterField::AlbumTitle, " Where jetlike(tblAlbums.Title, ?) ",
        { "*abbey*" }, "TextSearch", { "Abbey Road" });
    // The text is bound once for each of the two columns. This search has a reading of its own,
    // ArtistName, where the other texts give TextSearch.
    text("artist name", "singer", FilterField::ArtistName,
        " Where (jetlike(tblArtists.Artist, ?) Or jetlike(tblTracks.ArtistFullName, ?)) ",
        { "*singer*", "*singer*" }, "ArtistName", { "Empty Genre" });
    text("song title, quotes removed", "Come \"Together\"", FilterField::SongTitle,
        " Where jetlike(tblTracks.Title, ?) ", { "*Come Together*" }, "TextSearch", { "Abbey Road" });
    text("composer on album or track", "mccartney", FilterField::Composer,
        " Where (jetlike(tblAlbums.Composer, ?) Or jetlike(tblTracks.Composer, ?)) ",
        { "*mccartney*", "*mccartney*" }, "TextSearch", { "Abbey Road" });
    text("user field 1", "gift", FilterField::UserField1, " Where jetlike(tblAlbums.UserField1, ?) ",
        { "*gift*" }, "TextSearch", { "Abbey Road" });
    text("user field 2", "sign", FilterField::UserField2, " Where jetlike(tblAlbums.UserField2, ?) ",
        { "*sign*" }, "TextSearch", { "Abbey Road" });
    // Lower-case "a1" finds the slot "A12": the match ignores case and may be any part of the
    // value.
    text("slot", "a1", FilterField::Slot, " Where jetlike(tblAlbums.Jukebox_Slot, ?) ", { "*a1*" },
        "TextSearch", { "Abbey Road" });
    text("label", "appl", FilterField::Label, " Where jetlike(tblAlbums.Label, ?) ", { "*appl*" },
        "TextSearch", { "Abbey Road" });
    text("catalog number", "7088", FilterField::CatNum, " Where jetlike(tblAlbums.CatalogNumber, ?) ",
        { "*7088*" }, "TextSearch", { "Abbey Road" });
    // The artist's notes find the artist; its albums need notes of their own.
    text("notes", "live", FilterField::Notes,
        " Where (jetlike(tblTracks.Notes, ?) OR jetlike(tblAlbums.Notes, ?) OR jetlike(tblArtists.Notes, "
        "?)) ",
        { "*live*", "*live*", "*live*" }, "TextSearch", { "Empty Genre", "Two Blanks" });
    // From that midnight up to, not including, the next one, as stored.
    text("date added", "12/10/02", FilterField::DateAdded,
        " Where tblAlbums.DateAdded >= ? And tblAlbums.DateAdded < ?",
        { "2002-12-10 00:00:00", "2002-12-11 00:00:00" }, "TextSearch", { "Abbey Road" });
    // Clocks went from 00:00 to 01:00 on 2025-09-07 there: the day still begins at its midnight.
    QTest::newRow("date added on a day without a midnight")
        << none << "9/7/25" << FilterField::DateAdded
        << " Where tblAlbums.DateAdded >= ? And tblAlbums.DateAdded < ?"
        << QVariantList { "2025-09-07 00:00:00", "2025-09-08 00:00:00" } << "TextSearch"
        << QStringList { "Jazz Album" } << QString() << "9/7/25" << QByteArray("America/Santiago");
    // The number is read in spite of the spaces around it and bound as an integer, while the
    // search box keeps what was typed.
    text("lookup session", " 12 ", FilterField::LookupSession, " Where tblAlbums.LookupSessionID =?",
        { qint64(12) }, "TextSearch", { "Abbey Road" });

    // What stops OK.
    refused("nothing chosen", none, "", FilterField::SongTitle,
        Refusal("No filtering criteria",
            "You did not choose any filtering criteria.  If you want to display ALL records, press the "
            "Re-sort button on the main screen.",
            MsgIcon::Exclamation));
    // A lone space counts as no number at all, so this gives the "not specified" message and not
    // the "invalid" one.
    refused("nothing chosen, session option", none, " ", FilterField::LookupSession,
        Refusal("No lookup session number specified",
            kSessionPurpose + "\r\n\r\nYou must specify a lookup session number.  " + kSessionWhere,
            MsgIcon::Exclamation));
    const QString invalidSession = Refusal("Invalid lookup session specified",
        "You must specify a lookup session NUMBER.  " + kSessionWhere + "\r\n\r\n" + kSessionPurpose,
        MsgIcon::Exclamation);
    refused("session of letters", none, "twelve", FilterField::LookupSession, invalidSession);
    // A number, but not a whole one: it is refused like letters and not rounded to session 1 or 2.
    refused("session with a fraction", none, "1.5", FilterField::LookupSession, invalidSession);
    // A genre is chosen as well, yet the bad date still stops the search: it does not fall back on
    // the lists.
    refused("no date", lists("Rock", "", "", "", ""), "yesterday", FilterField::DateAdded,
        Refusal(
            "Invalid date specified", "The search text you specified is not a valid date.", MsgIcon::None));
}

// Runs one row: first the refusal, the search box and the clause as text, then, unless refused,
// the albums that the clauses really find.
void tst_FilterBuilder::build()
{
    QFETCH(QStringList, lists);
    QFETCH(QString, text);
    QFETCH(FilterField, field);
    QFETCH(QString, where);
    QFETCH(QVariantList, values);
    QFETCH(QString, reading);
    QFETCH(QStringList, albums);
    QFETCH(QString, refusal);
    QFETCH(QString, cleaned);
    QFETCH(QByteArray, zone);
    // Has to come before BuildFilter(), which works out the bounds of a day, and holds until the
    // row ends.
    const test::LocalTimeZone localZone(zone);

    FilterChoices choices { lists.at(0), lists.at(1), lists.at(2), lists.at(3), lists.at(4), text, field };
    const FilterBuild built = BuildFilter(choices);
    QCOMPARE(built.refusal ? Describe(*built.refusal) : QString(), refusal);
    QCOMPARE(built.searchText, cleaned);
    const FilterQuery& query = built.query;
    // Compared for refused rows too, where both must be empty.
    QCOMPARE(query.where, where);
    QCOMPARE(query.values, values);
    if (refusal.isEmpty()) {
        // Indexed by the value of query.albums, so the names must stay in the order of that enum.
        // A new kind of reading needs its name here before a row can expect it.
        const char* const readings[] = { "Condition", "ArtistName", "TextSearch" };
        QCOMPARE(QLatin1String(readings[static_cast<int>(query.albums)]), reading);
        QCOMPARE(query.withTracks, reading != QLatin1String("Condition"));
        if (reading != QLatin1String("Condition"))
            QCOMPARE(query.searchText, cleaned);
        QCOMPARE(Matched(mCollection->Db(), query.withTracks, query.albumWhere, query.albumValues), albums);
        // Every album shown is one the artists' clause also finds.
        const QStringList found = Matched(mCollection->Db(), query.withTracks, query.where, query.values);
        // The artists' clause may find more than is shown, so this asks for containment and not
        // equality. In the notes row it also finds "Studio" through the artist's notes, though
        // that album is not listed.
        for (const QString& album : albums)
            QVERIFY2(found.contains(album), qPrintable(album));
    }
}

// The filter is built without a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_FilterBuilder)
#include "tst_FilterBuilder.moc"
