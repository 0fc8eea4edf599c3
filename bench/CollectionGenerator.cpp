/*
 * Makes collection files filled with invented artists, albums and tracks that come out the same on
 * each run for a given size. GeneratedCollection reuses a file of the right size and generator
 * version, and otherwise has GenerateCollection make it: create, open, upgrade the schema, then
 * fill the pick lists and rows in one transaction. Two random streams with fixed seeds supply the
 * values, so the number and order of draws are part of the result. A change to either calls for a
 * new kGeneratorVersion, or files already on disk would be taken for current.
 */
#include "CollectionGenerator.h"

#include "collection/ConvertDB.h"
#include "collection/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace alv::bench {

namespace {

// Raised whenever the generated rows change, so older files are made again.
constexpr int kGeneratorVersion = 2;

// Words draws by index, so adding, removing or moving an entry changes the generated titles and
// names.
const char* const kWords[] = { "Love", "Night", "River", "Blue", "Fire", "Heart", "Road", "Summer", "Dream",
    "Stone", "Light", "Rain", "Gold", "Shadow", "Sky", "Wild", "City", "Moon" };

QString Words(QRandomGenerator& random, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QString::fromLatin1(kWords[random.bounded(int(std::size(kWords)))]));
    return words.join(QLatin1Char(' '));
}

QString Duration(int seconds)
{
    // 125 seconds give "2:05". There is no hours part: 3725 seconds give "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A typed Null for binding, kept apart from the empty text, which some columns hold as a value of
// its own.
const QVariant kNull = QVariant(QMetaType::fromType<QString>());

struct Weighted {
    const char* value; // nullptr: Null
    int weight;
};

// Picks one value with a chance in proportion to its weight, at the cost of one draw. For the
// weights 70, 10, 15 and 5 a draw of 82 leaves 12 after the first and 2 after the second, which is
// below 15: the third is picked. The weights need not add up to 100, but their sum must be above
// 0.
QVariant Pick(QRandomGenerator& random, std::initializer_list<Weighted> choices)
{
    int total = 0;
    for (const Weighted& choice : choices)
        total += choice.weight;
    int at = random.bounded(total);
    for (const Weighted& choice : choices) {
        if (at < choice.weight)
            return choice.value ? QVariant(QString::fromUtf8(choice.value)) : kNull;
        at -= choice.weight;
    }
    return kNull;
}

// A value in `percent` of the calls, Null in the others.
template <typename Make> QVariant Sometimes(QRandomGenerator& random, int percent, Make&& make)
{
    // `make` runs only on a hit, so its own draws are taken from the stream only then. The draw
    // for the percentage is taken in either case, even at 0 percent.
    return random.bounded(100) < percent ? QVariant(make()) : kNull;
}

struct Genre {
    const char* parent;
    int weight;
    QList<const char*> children; // nullptr: a sub-genre row whose child is Null
};

// These weights add up to 92 and those of kNoGenre to 8. Together they make 100, which is what
// lets each be read as a percentage of all albums; a new genre has to take its weight from another
// to keep that.
const QList<Genre> kGenres = {
    { "Rock", 30, { "Classic Rock", "Hard Rock", "Punk", "Alternative", nullptr } },
    { "Jazz", 12, { "Bebop", "Swing", "Fusion" } },
    { "Classical", 10, { "Baroque", "Opera", "Symphony" } },
    { "Pop", 12, { "Dance", "Synth-Pop" } },
    { "Blues", 6, { "Delta", "Chicago" } },
    { "Country", 6, { "Bluegrass", "Honky Tonk" } },
    { "Electronic", 6, { "Ambient", "House", "Techno" } },
    { "Folk", 5, { "Celtic", "Singer \"Songwriter\"" } },
    { "Children's", 2, { "Sing-Along" } },
    { "Rhythm & Blues", 3, { "Soul", "Funk" } },
};

// Albums without a genre: Null, a single blank or the empty text (percent of all albums).
const Weighted kNoGenre[] = { { nullptr, 4 }, { " ", 2 }, { "", 2 } };

// The albums' media types and locations are picked from lists written out again in
// GenerateCollection; a value changed here has to change there too, or albums would name an entry
// missing from the pick lists.
const char* const kMediaTypes[] = { "CD", "CD-R", "LP", "Cassette", "DVD-Audio" };
const char* const kLocations[] = { "Home", "On Loan", "Car", "Office", "Storage" };

std::optional<Error> FillPickLists(QSqlDatabase& db)
{
    // One row for each sub-genre, with the parent repeated: Rock gives five rows, the last with a
    // Null child.
    for (const Genre& genre : kGenres)
        for (const char* child : genre.children)
            if (auto error
                = Exec(db, QStringLiteral("INSERT INTO tblGenre (GenreParent, GenreChild) VALUES (?, ?)"),
                    { QString::fromUtf8(genre.parent), child ? QVariant(QString::fromUtf8(child)) : kNull }))
                return error;
    // Both tables are emptied first, so that they hold just the values below, numbered from 1 in
    // ListOrder.
    if (auto error = Exec(db, QStringLiteral("DELETE FROM tblMediaType")))
        return error;
    if (auto error = Exec(db, QStringLiteral("DELETE FROM tblLocation")))
        return error;
    for (int i = 0; i < int(std::size(kMediaTypes)); ++i)
        if (auto error
            = Exec(db, QStringLiteral("INSERT INTO tblMediaType (ListOrder, MediaType) VALUES (?, ?)"),
                { i + 1, QString::fromUtf8(kMediaTypes[i]) }))
            return error;
    for (int i = 0; i < int(std::size(kLocations)); ++i)
        if (auto error
            = Exec(db, QStringLiteral("INSERT INTO tblLocation (ListOrder, Location) VALUES (?, ?)"),
                { i + 1, QString::fromUtf8(kLocations[i]) }))
            return error;
    return std::nullopt;
}

struct AlbumGenre {
    QVariant genre;
    QVariant subGenre;
};

// One draw runs through both tables as if they were a single list. A draw of 95 passes the 92 of
// the genres and leaves 3, below the 4 of the first entry of kNoGenre: Null. A draw of 97 leaves
// 5, then 1: the single blank.
AlbumGenre PickGenre(QRandomGenerator& random)
{
    int total = 0;
    for (const Genre& genre : kGenres)
        total += genre.weight;
    for (const Weighted& none : kNoGenre)
        total += none.weight;
    int at = random.bounded(total);
    for (const Genre& genre : kGenres) {
        if (at < genre.weight) {
            // One album in five gets no sub-genre. Rock's Null child adds to that: 1/5 + 4/5 ×
            // 1/5, so 36 percent of the Rock albums have none.
            const char* child = random.bounded(5) == 0
                ? nullptr
                : genre.children.at(random.bounded(int(genre.children.size())));
            return { QString::fromUtf8(genre.parent), child ? QVariant(QString::fromUtf8(child)) : kNull };
        }
        at -= genre.weight;
    }
    for (const Weighted& none : kNoGenre) {
        if (at < none.weight)
            return { none.value ? QVariant(QString::fromUtf8(none.value)) : kNull, kNull };
        at -= none.weight;
    }
    // Not reached while `total` is the sum of both tables, since `at` starts below it.
    return { kNull, kNull };
}

// The album's table of contents: frame offsets from 150, then the lead-out.
QString Toc(const QList<int>& lengths)
{
    QStringList offsets;
    // A CD has 75 frames to the second. Tracks of 120 and 200 seconds give "150 9150 24150": each
    // track's start, then the end of the last, so always one number more than there are tracks.
    int frame = 150;
    for (int length : lengths) {
        offsets.append(QString::number(frame));
        frame += length * 75;
    }
    offsets.append(QString::number(frame));
    return offsets.join(QLatin1Char(' '));
}

bool CurrentVersion(const QString& path)
{
    QSqlDatabase db;
    // A file that cannot be opened counts as not current, which makes GeneratedCollection remove
    // it and start again.
    if (OpenCollection(path, db))
        return false;
    bool current = false;
    {
        // The inner block destroys the query before the connection is closed, as a statement still
        // alive would keep the database in use.
        QSqlQuery query(db);
        current = query.exec(QStringLiteral("PRAGMA user_version")) && query.next()
            && query.value(0).toInt() == kGeneratorVersion;
    }
    CloseCollection(db);
    return current;
}

} // namespace

std::optional<Error> GenerateCollection(const QString& path, int albums)
{
    if (auto error = CreateCollection(path))
        return error;
    QSqlDatabase db;
    if (auto error = OpenCollection(path, db))
        return error;
    // From here on an error is carried along instead of returned, so that CloseCollection runs on
    // every path.
    std::optional<Error> error = UpgradeSchema(db);
    // Titles, years and track lengths keep the stream they always had; every
    // other value comes from `extra`.
    QRandomGenerator random(20261214);
    // A separate stream lets the other columns change their draws without shifting the titles,
    // years and track lengths. A draw added to `random` would alter all of those that follow it.
    QRandomGenerator extra(20260423);
    const QDateTime firstAdded(QDate(2025, 1, 1), QTime(8, 0));
    const qint64 year = 365LL * 24 * 3600;
    constexpr int kSessionBlock = 25; // albums of one batch lookup run
    // Blocks count from 0: 100 albums fill blocks 0 to 3, so this is 3.
    const int lastBlock = (albums - 1) / kSessionBlock;
    if (!error)
        error = InTransaction(db, [&]() -> std::optional<Error> {
            if (auto e = FillPickLists(db))
                return e;
            // Each statement is prepared once and executed for many rows. Values are bound by
            // position, so the addBindValue calls have to keep the order of the columns in the
            // SQL.
            QSqlQuery artist(db), album(db), track(db);
            artist.prepare(
                QStringLiteral("INSERT INTO tblArtists (Artist, The, SortName, Notes) VALUES (?, ?, ?, ?)"));
            album.prepare(QStringLiteral(
                "INSERT INTO tblAlbums (ArtistID, Artist, Title, TitleUId, NumTracks, Total_Playing_Time, "
                "Genre, "
                "SubGenre, Year, Label, Location, MediaType, Rating, Jukebox_Slot, TryLookup, DateAdded, "
                "LookupSessionID, Notes, Compilation, Owned, Trade, Borrowed, Custom, Price, Quantity, "
                "TotalInSet, NumberInSet, Current_Physical_Location_date, SpineText, Composer, Conductor, "
                "CatalogNumber, Condition, UserField1, UserField2, TOC, TOC_Memo, MediaId, MuiId) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            track.prepare(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title, ArtistID, "
                                         "Duration, ArtistFullName, Composer, "
                                         "Rating, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            qint64 artistId = 0;
            QString artistName;
            int session = 0;
            int sessionBlock = -1;
            for (int a = 0; a < albums; ++a) {
                // Each artist has two albums, an even one and the odd one after it; `artistId` and
                // `artistName` carry over to the second. The number a / 2 keeps the names
                // distinct: albums 6 and 7 belong to the artist ending in 3.
                if (a % 2 == 0) {
                    artistName = Words(random, 2) + QStringLiteral(" %1").arg(a / 2);
                    const bool the = random.bounded(10) == 0;
                    if (extra.bounded(200) == 0)
                        artistName = QStringLiteral("\"Little\" ") + artistName;
                    // The bindings come after the quoted prefix, so the name, SortName and the
                    // copies in the albums all carry it.
                    artist.addBindValue(artistName);
                    artist.addBindValue(the ? QStringLiteral("The") : QString());
                    artist.addBindValue(artistName.toLower());
                    artist.addBindValue(
                        Sometimes(extra, 10, [&] { return Words(extra, 5 + extra.bounded(20)); }));
                    if (!artist.exec())
                        return ErrorOf(artist);
                    artistId = artist.lastInsertId().toLongLong();
                }
                // 10 to 20 tracks, each of 120 to 359 seconds. The lengths are kept because the
                // total, the table of contents and the tracks' own durations must agree.
                const int trackCount = 10 + random.bounded(11);
                int total = 0;
                QList<int> lengths;
                for (int t = 0; t < trackCount; ++t) {
                    lengths.append(120 + random.bounded(240));
                    total += lengths.last();
                }
                // Every third album, beginning with the first, counts as not looked up: it has
                // Null in TitleUId, TOC, TOC_Memo, MediaId and MuiId.
                const bool lookedUp = a % 3 != 0;
                const AlbumGenre genre = PickGenre(extra);
                const bool classical = genre.genre.toString() == QLatin1String("Classical");
                const bool compilation = extra.bounded(100) < 8;
                // Dates added run over a year, the newest album last; a few albums have none.
                const bool last = a == albums - 1;
                // Three albums fall at the start, the middle and the end of the year. qMax keeps
                // the divisor at 1 for a single album.
                QDateTime added = firstAdded.addSecs(qint64(a) * year / qMax(albums - 1, 1));
                // Up to an hour is taken off, so albums close together can change places: with
                // 50000 they lie about 630 seconds apart. The last one is left alone and always
                // gets a date, which keeps it the newest.
                if (!last)
                    added = added.addSecs(-extra.bounded(3600));
                const bool noDate = !last && extra.bounded(100) == 0;
                const int block = a / kSessionBlock;
                // Every third block and the last one form a lookup session, numbered from 1 at the
                // block's first album. With 100 albums, 0 to 24 are session 1 and 75 to 99 session
                // 2; those between store 0. The last block always counts, so the newest albums
                // belong to the latest session.
                if (block != sessionBlock && (block % 3 == 0 || block == lastBlock)) {
                    sessionBlock = block;
                    ++session;
                }
                const QString toc = Toc(lengths);
                QString title = Words(random, 3);
                if (extra.bounded(100) == 0)
                    title += QStringLiteral(" \"Live\"");

                album.addBindValue(artistId);
                album.addBindValue(artistName);
                album.addBindValue(title);
                // Hexadecimal and distinct for each album: album 26 gives "1000001a". MediaId and
                // MuiId begin at 0x20000000 and 0x30000000, so the three do not coincide.
                album.addBindValue(
                    lookedUp ? QVariant(QStringLiteral("%1").arg(0x10000000 + a, 0, 16)) : kNull);
                album.addBindValue(trackCount);
                album.addBindValue(Duration(total));
                album.addBindValue(genre.genre);
                album.addBindValue(genre.subGenre);
                album.addBindValue(QString::number(1960 + random.bounded(66)));
                album.addBindValue(QStringLiteral("Label %1").arg(a / 10));
                album.addBindValue(Pick(extra,
                    { { "Home", 60 }, { "Storage", 15 }, { "Car", 10 }, { "Office", 10 },
                        { "On Loan", 5 } }));
                album.addBindValue(Pick(extra,
                    { { "CD", 70 }, { "CD-R", 10 }, { "LP", 10 }, { "Cassette", 5 }, { "DVD-Audio", 5 } }));
                // Null, the empty text and a single blank are all stored besides the stars, so a
                // reader of this column meets each of them.
                album.addBindValue(Pick(extra,
                    { { nullptr, 30 }, { "", 5 }, { " ", 2 }, { "*", 5 }, { "**", 8 }, { "***", 20 },
                        { "****", 20 }, { "*****", 10 } }));
                album.addBindValue(
                    Sometimes(extra, 40, [&] { return QString::number(1 + extra.bounded(300)); }));
                // TryLookup is a fixed 0 in the SQL, so nothing is bound for it between
                // Jukebox_Slot and this date.
                album.addBindValue(noDate ? kNull : DbDate(added));
                album.addBindValue(block == sessionBlock ? session : 0);
                album.addBindValue(Sometimes(extra, 15, [&] { return Words(extra, 6 + extra.bounded(15)); }));
                album.addBindValue(JetBool(compilation));
                album.addBindValue(JetBool(extra.bounded(10) != 0));
                album.addBindValue(JetBool(extra.bounded(20) == 0));
                album.addBindValue(JetBool(extra.bounded(30) == 0));
                album.addBindValue(JetBool(extra.bounded(50) == 0));
                const double prices[] = { 12.5, 9.99, 15, 7.25, 20 };
                album.addBindValue(
                    Sometimes(extra, 70, [&] { return prices[extra.bounded(int(std::size(prices)))]; }));
                album.addBindValue(Sometimes(extra, 90, [&] { return extra.bounded(20) == 0 ? 2.0 : 1.0; }));
                // One album in ten is part of a set of two, as number 1 when `a` is even and 2
                // when odd. Each album draws for itself, so the other half of a set may be absent.
                // The rest have a total of 1 or Null and the number 1.
                const bool set = extra.bounded(10) == 0;
                album.addBindValue(set ? QVariant(2.0) : Sometimes(extra, 50, [] { return 1.0; }));
                album.addBindValue(set ? QVariant(double(1 + a % 2)) : QVariant(1.0));
                // Counted from `added` even when the album itself is stored without a date.
                album.addBindValue(
                    Sometimes(extra, 20, [&] { return DbDate(added.addDays(extra.bounded(60))); }));
                album.addBindValue(
                    Sometimes(extra, 30, [&] { return artistName + QStringLiteral(" - ") + title; }));
                // Composers and conductors go mostly with classical albums; the others have no
                // conductor at all, though the draw for it is still taken.
                album.addBindValue(Sometimes(extra, classical ? 90 : 5, [&] { return Words(extra, 2); }));
                album.addBindValue(Sometimes(extra, classical ? 50 : 0, [&] { return Words(extra, 2); }));
                album.addBindValue(Sometimes(
                    extra, 60, [&] { return QStringLiteral("ALV-%1").arg(a, 5, 10, QLatin1Char('0')); }));
                album.addBindValue(
                    Pick(extra, { { nullptr, 70 }, { "Mint", 10 }, { "Good", 15 }, { "Fair", 5 } }));
                album.addBindValue(Sometimes(extra, 10, [&] { return Words(extra, 1); }));
                album.addBindValue(Sometimes(extra, 5, [&] { return Words(extra, 2); }));
                // TOC takes at most 253 characters and TOC_Memo the whole text. Twenty tracks give
                // 21 numbers of up to six digits, under 150 characters, so here both hold the
                // same.
                album.addBindValue(lookedUp ? QVariant(toc.left(253)) : kNull);
                album.addBindValue(lookedUp ? QVariant(toc) : kNull);
                album.addBindValue(
                    lookedUp ? QVariant(QStringLiteral("%1").arg(0x20000000 + a, 0, 16)) : kNull);
                album.addBindValue(
                    lookedUp ? QVariant(QStringLiteral("%1").arg(0x30000000 + a, 0, 16)) : kNull);
                if (!album.exec())
                    return ErrorOf(album);
                // The tracks below refer to the album by this key, so it is fetched straight after
                // the insert.
                const qint64 albumId = album.lastInsertId().toLongLong();
                for (int t = 0; t < trackCount; ++t) {
                    QString songTitle = Words(random, 1 + random.bounded(4));
                    if (extra.bounded(300) == 0)
                        songTitle = QStringLiteral("\"") + songTitle + QStringLiteral("\"");
                    track.addBindValue(albumId);
                    track.addBindValue(t + 1);
                    track.addBindValue(songTitle);
                    track.addBindValue(artistId);
                    // The lengths drawn before the album was stored, so the tracks add up to its
                    // Total_Playing_Time.
                    track.addBindValue(Duration(lengths.at(t)));
                    // Compilations name each track's artist; a lookup stores the empty text otherwise.
                    track.addBindValue(compilation ? QVariant(Words(extra, 2)
                                           + QStringLiteral(" %1").arg(extra.bounded(albums / 2 + 1)))
                            : lookedUp             ? QVariant(QString())
                                                   : kNull);
                    track.addBindValue(Sometimes(extra, classical ? 80 : 3, [&] { return Words(extra, 2); }));
                    track.addBindValue(Pick(extra, { { nullptr, 90 }, { "***", 5 }, { "*****", 5 } }));
                    track.addBindValue(
                        Sometimes(extra, 2, [&] { return Words(extra, 4 + extra.bounded(10)); }));
                    if (!track.exec())
                        return ErrorOf(track);
                }
            }
            // The version is stamped after the last row, so a run that fails earlier never gets as
            // far as marking its file as current.
            return Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kGeneratorVersion));
        });
    CloseCollection(db);
    return error;
}

std::optional<Error> GeneratedCollection(const QString& folder, int albums, QString& path)
{
    // The size is part of the name, so collections of several sizes can share a folder. `path` is
    // set even when making the file fails.
    path = QDir(folder).filePath(QStringLiteral("bench-%1.mdb").arg(albums));
    if (QFileInfo::exists(path)) {
        if (CurrentVersion(path))
            return std::nullopt;
        QFile::remove(path);
    }
    return GenerateCollection(path, albums);
}

} // namespace alv::bench
