/*
 * Fills a test database with a fixed set of artists, albums, tracks, play lists and cover files
 * that mixes ordinary values with Null, empty, quoted and oversized ones. Rows built here go
 * through one insert helper that returns the new rowid, and those ids tie later rows to earlier
 * ones. Artists therefore come before albums, and albums before the play list songs that point at
 * them. Covers go to the folder in gPicturesPath, which has to be set up before the call. The ids
 * are returned together for tests to look rows up by.
 */
#include "support/ReportCollection.h"

#include "collection/Database.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace alv::test {

namespace {

// A variant of string type that holds no value, for a Null column. It is distinct from an empty
// string, and the rows below use both.
const QVariant kNull = QVariant(QMetaType::fromType<QString>());

// Filled by position from braces, so the order of the fields matters. The ones left out at the end
// stay Null; to reach a later one, those between are given as kNull.
struct Track {
    QString title;
    QString duration;
    QVariant rating = kNull;
    QVariant titleThe = kNull;
    QVariant artist = kNull;
    QVariant composer = kNull;
};

// Inserts a row with the named columns set; returns its rowid.
int Insert(TestCollection& c, const QString& table, const QList<std::pair<QString, QVariant>>& fields)
{
    // The three lists grow in step, so the nth mark belongs to the nth name and value. Columns A
    // and B give "INSERT INTO t (A,B) VALUES (?,?)". Table and column names are pasted into the
    // statement, while values are bound, so quotes in them need no escaping.
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto& [name, value] : fields) {
        names.append(name);
        marks.append(QStringLiteral("?"));
        values.append(value);
    }
    c.Run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
        values);
    // SQLite keeps this for the latest insert on the connection, so it has to be read before
    // another row goes in. Callers use it as the AlbumID, ArtistID or ListID of the new row.
    return c.Value(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

// Writes the album row, then its tracks, which need the album's id. The fields are taken by value
// because the common columns are put in front of them; callers must not list ArtistID, Title or
// NumTracks again, or the INSERT would name a column twice.
int AddAlbum(TestCollection& c, int artistId, const QString& title,
    QList<std::pair<QString, QVariant>> fields, const QList<Track>& tracks)
{
    // Counted from the list, so an album given no tracks gets 0.
    fields.prepend({ QStringLiteral("NumTracks"), int(tracks.size()) });
    fields.prepend({ QStringLiteral("Title"), title });
    fields.prepend({ QStringLiteral("ArtistID"), artistId });
    const int albumId = Insert(c, QStringLiteral("tblAlbums"), fields);
    // The album row keeps its own copy of the artist's name. Taking it from tblArtists keeps the
    // two equal, and needs the artist to be there already; otherwise the copy would be Null.
    c.Run(QStringLiteral("UPDATE tblAlbums SET Artist = (SELECT Artist FROM tblArtists WHERE ArtistID = ?) "
                         "WHERE AlbumID = ?"),
        { artistId, albumId });
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const Track& t = tracks.at(i);
        // TrackID counts from 1 in list order. Tracks get the album's ArtistID even on a
        // compilation, where the performer is told by ArtistFullName.
        Insert(c, QStringLiteral("tblTracks"),
            { { QStringLiteral("AlbumID"), albumId }, { QStringLiteral("TrackID"), int(i + 1) },
                { QStringLiteral("Title"), t.title }, { QStringLiteral("ArtistID"), artistId },
                { QStringLiteral("Duration"), t.duration }, { QStringLiteral("Rating"), t.rating },
                { QStringLiteral("TitleThe"), t.titleThe }, { QStringLiteral("ArtistFullName"), t.artist },
                { QStringLiteral("Composer"), t.composer } });
    }
    return albumId;
}

void SaveCover(const QString& path)
{
    QImage cover(40, 40, QImage::Format_RGB32);
    cover.fill(Qt::darkBlue);
    // On failure QVERIFY2 records it and returns from this function only; the caller goes on. The
    // image format follows from the file name's extension.
    QVERIFY2(cover.save(path), qPrintable(path));
}

} // namespace

ReportCollectionIds FillReportCollection(TestCollection& c)
{
    ReportCollectionIds ids;
    // Decodes as UTF-8 so that "Édith" survives. s("") is an empty string, not Null; kNull is for
    // that.
    const auto s = [](const char* text) { return QVariant(QString::fromUtf8(text)); };

    // The first element is spelled std::pair so that the list's type can be deduced; the bare
    // braces after it convert to it.
    for (const auto& [parent, child] : { std::pair { s("Rock"), s("British") }, { s("Rock"), s("Classic") },
             { s("Say \"Hi\""), s("Greeting") }, { s("Genre"), s("Meta") }, { s("Pop"), kNull } })
        c.Run(QStringLiteral("INSERT INTO tblGenre (GenreParent, GenreChild) VALUES (?, ?)"),
            { parent, child });
    c.Run(QStringLiteral("INSERT INTO tblMediaType (ListOrder, MediaType) VALUES (2, 'LP')"));
    // The doubled quote is SQL's escape inside a literal: the stored name is Mom's. The album
    // further down has to spell its location the same way.
    c.Run(QStringLiteral("INSERT INTO tblLocation (ListOrder, Location) VALUES (3, 'Mom''s')"));

    ids.beatles = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"), QStringLiteral("beatles"));
    // QString("") is empty but not null, unlike QString(), so this artist's The differs from the
    // Null given to the next one.
    ids.piaf = c.AddArtist(QStringLiteral("Édith Piaf"), QString(""), QStringLiteral("piaf, édith"));
    // Inserted directly so that The can be given as kNull.
    ids.low = Insert(c, QStringLiteral("tblArtists"),
        { { QStringLiteral("Artist"), s("Low") }, { QStringLiteral("The"), kNull },
            { QStringLiteral("SortName"), s("low") } });
    ids.various = c.AddArtist(QStringLiteral("Various Artists"));

    const QString notes = QStringLiteral(
        "Recorded at the studio on the road of the same name in the summer of the year, the last album the "
        "four recorded together, with a long medley on its second side and a photograph on its cover.");
    // Flags such as Trade and Owned are set with -1. The second track passes kNull as its artist
    // just to reach the composer field.
    ids.abbeyRoad = AddAlbum(c, ids.beatles, QStringLiteral("Abbey Road"),
        { { QStringLiteral("Genre"), s("Rock") }, { QStringLiteral("SubGenre"), s("British") },
            { QStringLiteral("MediaType"), s("CD") }, { QStringLiteral("Location"), s("Home") },
            { QStringLiteral("Rating"), s("*****") }, { QStringLiteral("Year"), s("1969") },
            { QStringLiteral("Jukebox_Slot"), s("0012") }, { QStringLiteral("Label"), s("Apple") },
            { QStringLiteral("Price"), 10.5 }, { QStringLiteral("Quantity"), 2 },
            { QStringLiteral("Trade"), -1 }, { QStringLiteral("Owned"), -1 },
            { QStringLiteral("Composer"), s("Lennon/McCartney") },
            { QStringLiteral("Conductor"), s("George Martin") }, { QStringLiteral("Condition"), s("Mint") },
            { QStringLiteral("CatalogNumber"), s("PCS 7088") }, { QStringLiteral("UserField1"), s("Blue") },
            { QStringLiteral("UserField1Desc"), s("Colour") }, { QStringLiteral("UserField2"), s("Signed") },
            { QStringLiteral("UserField2Desc"), s("Extra") }, { QStringLiteral("NumberInSet"), 1 },
            { QStringLiteral("TotalInSet"), 2 }, { QStringLiteral("Notes"), notes },
            { QStringLiteral("Total_Playing_Time"), s("47:03") }, { QStringLiteral("TitleUId"), s("abbey1") },
            { QStringLiteral("LookupSessionID"), 1 },
            { QStringLiteral("DateAdded"), s("2026-01-02 03:04:05") } },
        { { QStringLiteral("Come Together"), QStringLiteral("4:20"), s("***"), s("120") },
            { QStringLiteral("Something"), QStringLiteral("3:03"), s("*****"), s("12.5"), kNull,
                s("Harrison") },
            { QStringLiteral("Octopus's Garden"), QStringLiteral("2:51"), kNull, s("The") } });
    // Genre and location are Null here, where other albums have text or "".
    ids.letItBe = AddAlbum(c, ids.beatles, QStringLiteral("Let It Be"),
        { { QStringLiteral("Genre"), kNull }, { QStringLiteral("MediaType"), s("LP") },
            { QStringLiteral("Location"), kNull }, { QStringLiteral("Rating"), s("****") },
            { QStringLiteral("Year"), s("1970") }, { QStringLiteral("Jukebox_Slot"), s("0007") },
            { QStringLiteral("Label"), s("Apple") }, { QStringLiteral("Price"), 7.25 },
            { QStringLiteral("Quantity"), 1 }, { QStringLiteral("TitleUId"), s("letitbe1") },
            { QStringLiteral("LookupSessionID"), 1 },
            { QStringLiteral("DateAdded"), s("2026-01-02 03:10:00") } },
        { { QStringLiteral("Two of Us"), QStringLiteral("3:59"), kNull, s("-9E9") },
            { QStringLiteral("Dig It"), QStringLiteral("12:01"), kNull, s("9999999999") } });
    // Shares lookup session 2 with La Vie en rose. It is inserted first but its time, 14:20:00, is
    // later than the other's 14:05:06, so row order and time order differ within the session.
    ids.secretName = AddAlbum(c, ids.low, QStringLiteral("Secret Name"),
        { { QStringLiteral("Genre"), s("Genre") }, { QStringLiteral("SubGenre"), s("Meta") },
            { QStringLiteral("MediaType"), s("CD") }, { QStringLiteral("Location"), s("On Loan") },
            { QStringLiteral("Rating"), s("*") }, { QStringLiteral("Year"), s("1999") },
            { QStringLiteral("Label"), s("Kranky") }, { QStringLiteral("Price"), 5 },
            { QStringLiteral("Quantity"), 1 }, { QStringLiteral("Trade"), -1 },
            { QStringLiteral("LookupSessionID"), 2 },
            { QStringLiteral("DateAdded"), s("2026-02-03 14:20:00") } },
        { { QStringLiteral("Starfire"), QStringLiteral("5:02"), s("***") } });
    // The empty list at the end makes this the album with no tracks. Its label is "" while La Vie
    // en rose has a Null one.
    ids.thingsLost = AddAlbum(c, ids.low, QStringLiteral("Things We Lost in the Fire"),
        { { QStringLiteral("Genre"), s("Say \"Hi\"") }, { QStringLiteral("SubGenre"), s("Greeting") },
            { QStringLiteral("MediaType"), s("CD") }, { QStringLiteral("Location"), s("Home") },
            { QStringLiteral("Borrowed"), -1 }, { QStringLiteral("Year"), kNull },
            { QStringLiteral("Label"), s("") }, { QStringLiteral("TitleUId"), s("../Outside") } },
        {});
    ids.vieEnRose = AddAlbum(c, ids.piaf, QStringLiteral("La Vie en rose"),
        { { QStringLiteral("Genre"), s("") }, { QStringLiteral("MediaType"), s("CD") },
            { QStringLiteral("Location"), s("Mom's") }, { QStringLiteral("Year"), s("1950") },
            { QStringLiteral("Label"), kNull }, { QStringLiteral("Price"), 3 },
            { QStringLiteral("Quantity"), 3 }, { QStringLiteral("Lent_to"), s("Anne") },
            { QStringLiteral("Lent_to_date"), s("2026-03-01 00:00:00") },
            { QStringLiteral("TitleUId"), s("vie1") }, { QStringLiteral("LookupSessionID"), 2 },
            { QStringLiteral("DateAdded"), s("2026-02-03 14:05:06") } },
        { { QStringLiteral("La Vie en rose"), QStringLiteral("3:07"), s("**") } });
    // Track artists differ from the album's artist here, and the last one is "" rather than Null.
    ids.summerHits = AddAlbum(c, ids.various, QStringLiteral("Summer Hits"),
        { { QStringLiteral("Genre"), s("Pop") }, { QStringLiteral("MediaType"), s("CD") },
            { QStringLiteral("Location"), s("Home") }, { QStringLiteral("Year"), s("2001") },
            { QStringLiteral("Label"), s("Hits Inc") }, { QStringLiteral("Compilation"), -1 },
            { QStringLiteral("Composer"), s("House Writer") } },
        { { QStringLiteral("Sunny Day"), QStringLiteral("3:30"), s("***"), kNull, s("Alpha Band"),
              s("Carla Bley") },
            { QStringLiteral("Rainy Night"), QStringLiteral("4:10"), kNull, kNull, s("The Beta Singers") },
            { QStringLiteral("Hometown"), QStringLiteral("2:45"), kNull, kNull, s("") } });
    // Bypasses AddAlbum, which would set an artist, a title and a track count that this row has to
    // lack.
    ids.pending = Insert(c, QStringLiteral("tblAlbums"),
        { { QStringLiteral("TOC"), s("150 23456 45678") },
            { QStringLiteral("TOC_Memo"), s("150 23456 45678") }, { QStringLiteral("TryLookup"), 1 },
            { QStringLiteral("FileName"), s("1") } });

    QDir pictures(gPicturesPath);
    // A cover is named after the album's TitleUId plus "F.jpg", so "abbey1" gives abbey1F.jpg. No
    // file is written for "vie1", which leaves that album with a key but no picture.
    SaveCover(pictures.filePath(QStringLiteral("abbey1F.jpg")));
    SaveCover(pictures.filePath(QStringLiteral("letitbe1F.jpg")));
    // Where the unsafe key would reach, were it used.
    SaveCover(QDir(c.Folder()).filePath(QStringLiteral("OutsideF.jpg")));

    // List headers go in before the songs, which carry their ids as ListID.
    ids.roadTrip = Insert(c, QStringLiteral("tblPlayListHeader"),
        { { QStringLiteral("ListName"), s("Road Trip") },
            { QStringLiteral("FileName"), s("/lists/road trip.m3u") },
            { QStringLiteral("Notes"), s("For the car") } });
    ids.momsMix
        = Insert(c, QStringLiteral("tblPlayListHeader"), { { QStringLiteral("ListName"), s("Mom's Mix") } });
    // The file is a QVariant while title and artist are plain text, so that a song can have a
    // path, a Null or an empty file name.
    const auto song = [&](int list, int position, const char* title, const char* artist, int album,
                          const QVariant& file, const char* duration) {
        Insert(c, QStringLiteral("tblPlayListDetail"),
            { { QStringLiteral("ListID"), list }, { QStringLiteral("ListTrackID"), position },
                { QStringLiteral("TrackTitle"), s(title) }, { QStringLiteral("ArtistName"), s(artist) },
                { QStringLiteral("AlbumID"), album }, { QStringLiteral("FileName"), file },
                { QStringLiteral("Duration"), s(duration) } });
    };
    // Title, artist and duration are typed out again, not read from the track rows, so a change to
    // a track above has to be repeated here. Positions count from 1 in each list.
    song(ids.roadTrip, 1, "Come Together", "The Beatles", ids.abbeyRoad, s("/music/Come Together.mp3"),
        "4:20");
    song(ids.roadTrip, 2, "Sunny Day", "Alpha Band", ids.summerHits, s("/music/Sunny Day.mp3"), "3:30");
    song(ids.momsMix, 1, "La Vie en rose", "Édith Piaf", ids.vieEnRose, kNull, "3:07");
    song(ids.momsMix, 2, "Starfire", "Low", ids.secretName, s(""), "5:02");
    return ids;
}

} // namespace alv::test
