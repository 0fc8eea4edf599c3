// Times the filtered rebuild of the catalog tree on generated collections (a
// genre, the blank genre, a song title search and an artist name search as
// the filter dialog builds them, and both quick filters through their menu
// commands) against the bare read of one join of artists and albums with the
// same condition (the tracks joined where the condition looks at them), in
// the tree's order, through SQLite's own interface, forward-only, every value
// touched, nothing kept (bench/BenchReads.h); for a quick filter its read of
// the newest value first. Beside it the former reads, as an extra column: the
// artist query, then an album query prepared once and bound for each artist.
// Each rebuild is timed from the whole tree, as a user first filters it (the
// drop of the whole tree included), and again from the filtered tree it
// made, the window shown and the events each step causes handled within it;
// then "Re-sort" back to the whole collection against the bare read of the
// whole tree's two scans; best of five, each against its yardstick of the
// same round. Nothing is done to the heap between steps: each pays for what
// the step before left, as a user does. The time to drop the whole tree is
// shown apart. Each size runs in a process of its own.
//
// Usage: bench_filter [folder] [albums...]      (default 10000 50000)
// BENCH_FILTERS, a comma-separated list of the filters' names below (as
// "last session,recently added"), times only those.
#include "BenchMain.h"
#include "BenchReads.h"
#include "CollectionGenerator.h"

#include "app/Database.h"
#include "app/globals.h"
#include "catalog/Filter.h"
#include "catalog/FilterBuilder.h"
#include "catalog/QuickFilters.h"
#include "catalog/frmDataTree.h"
#include "shared/Finds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QTreeView>

namespace {

using alv::FilterQuery;

struct Sink {
    qint64 chars = 0;
    int rows = 0;
};

// Every row of a prepared, bound query read forward-only, every column touched.
bool ReadRows(QSqlQuery& query, Sink& sink)
{
    if (!query.exec()) {
        QTextStream(stderr) << alv::ErrorOf(query).description << Qt::endl;
        return false;
    }
    const int columns = query.record().count();
    while (query.next()) {
        ++sink.rows;
        for (int i = 0; i < columns; ++i)
            sink.chars += query.value(i).toString().size();
    }
    return true;
}

// The statements of the filtered rebuild, as the tree reads them.
QString ArtistSql(const FilterQuery& filter)
{
    return QStringLiteral("SELECT DISTINCT tblArtists.The, tblArtists.Artist, tblArtists.ArtistID, "
                          "tblArtists.SortName FROM ")
        + (filter.withTracks
                ? QStringLiteral("(tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = "
                                 "tblAlbums.ArtistID) LEFT JOIN tblTracks ON tblAlbums.AlbumID = "
                                 "tblTracks.AlbumID ")
                : QStringLiteral("tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = "
                                 "tblAlbums.ArtistID "))
        + filter.where + QStringLiteral(" Order By SortName, tblArtists.ArtistID");
}

QString AlbumWhere(const FilterQuery& filter)
{
    return filter.albumWhere.isEmpty() ? filter.where : filter.albumWhere;
}

QVariantList AlbumValues(const FilterQuery& filter)
{
    return filter.albumWhere.isEmpty() ? filter.values : filter.albumValues;
}

QString AlbumSql(const FilterQuery& filter)
{
    switch (filter.albums) {
    case FilterQuery::Albums::Condition:
        return QStringLiteral("select Title, AlbumID, TitleUid from tblAlbums Where ArtistID = ? And ")
            + AlbumWhere(filter).mid(7);
    case FilterQuery::Albums::ArtistName:
        return QStringLiteral(
            "SELECT DISTINCT tblAlbums.Title, tblAlbums.AlbumID, tblAlbums.TitleUid FROM (tblAlbums LEFT "
            "JOIN "
            "tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID) INNER JOIN tblArtists ON tblAlbums.ArtistID "
            "= "
            "tblArtists.ArtistID WHERE tblAlbums.ArtistID= ? AND jetlike(tblTracks.ArtistFullName, ?) ");
    case FilterQuery::Albums::TextSearch:
        return QStringLiteral(
                   "select Distinct tblAlbums.Title, tblAlbums.AlbumID, TitleUid from tblAlbums LEFT "
                   "JOIN tblTracks ON tblAlbums.AlbumID = tblTracks.AlbumID Where tblAlbums.ArtistID = ? "
                   "And ")
            + AlbumWhere(filter).mid(7);
    }
    return {};
}

// The former reads: the artist query, then the album query prepared once and
// bound per artist, through Qt as the tree made them.
double PerArtistReadMs(const FilterQuery& filter, Sink& sink)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery artists(gDB);
    artists.setForwardOnly(true);
    artists.prepare(ArtistSql(filter));
    for (const QVariant& value : filter.values)
        artists.addBindValue(value);
    if (!artists.exec())
        return -1;
    QList<qint64> ids;
    while (artists.next()) {
        ++sink.rows;
        sink.chars += artists.value(0).toString().size() + artists.value(3).toString().size();
        // The artist name exception reads no albums for a name that holds the text.
        if (filter.albums == FilterQuery::Albums::ArtistName
            && artists.value(1).toString().contains(filter.searchText, Qt::CaseInsensitive))
            continue;
        ids.append(artists.value(2).toLongLong());
    }
    QSqlQuery albums(gDB);
    albums.setForwardOnly(true);
    albums.prepare(AlbumSql(filter));
    const QVariantList values = filter.albums == FilterQuery::Albums::ArtistName
        ? QVariantList { alv::SongPattern(filter.searchText) }
        : AlbumValues(filter);
    for (qint64 id : std::as_const(ids)) {
        albums.addBindValue(id);
        for (const QVariant& value : values)
            albums.addBindValue(value);
        if (!ReadRows(albums, sink))
            return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

struct Case {
    QString name;
    FilterQuery filter;
    // A quick filter: its read of the newest value, and its menu command.
    QString maxSql;
    void (alv::frmDataTree::*command)() = nullptr;
};

// The quick filter's own read of the newest value, as its command reads it.
double MaxReadMs(const QString& sql, Sink& sink)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(gDB);
    query.setForwardOnly(true);
    query.prepare(sql);
    if (!ReadRows(query, sink))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// The yardstick: a quick filter's read of the newest value, then the one join.
double JoinReadMs(const Case& one, qint64& rows)
{
    double ms = 0;
    if (!one.maxSql.isEmpty()) {
        const alv::bench::BareRead max = alv::bench::ReadBare(one.maxSql);
        if (max.ms < 0)
            return -1;
        ms += max.ms;
    }
    const alv::bench::BareRead join = alv::bench::FilterJoinRead(one.filter);
    if (join.ms < 0)
        return -1;
    rows = join.rows;
    return ms + join.ms;
}

FilterQuery QuickFilter(std::optional<alv::Error> (*read)(const QSqlDatabase&, std::optional<FilterQuery>&))
{
    std::optional<FilterQuery> filter;
    if (read(gDB, filter) || !filter)
        return {};
    return *filter;
}

// The filter the dialog builds from these choices.
FilterQuery DialogFilter(alv::FilterChoices choices)
{
    return alv::BuildFilter(choices).query;
}

QList<Case> Cases()
{
    using alv::FilterField;
    alv::FilterChoices genre;
    genre.genre = alv::bench::kCommonGenre;
    alv::FilterChoices blankGenre;
    blankGenre.genre = QStringLiteral(" ");
    alv::FilterChoices songTitle;
    songTitle.searchText = QStringLiteral("Moon River");
    songTitle.field = FilterField::SongTitle;
    alv::FilterChoices artistName;
    artistName.searchText = QStringLiteral("Blue Sky");
    artistName.field = FilterField::ArtistName;
    return {
        { QStringLiteral("genre"), DialogFilter(genre), {}, nullptr },
        { QStringLiteral("blank genre"), DialogFilter(blankGenre), {}, nullptr },
        { QStringLiteral("song title"), DialogFilter(songTitle), {}, nullptr },
        { QStringLiteral("artist name"), DialogFilter(artistName), {}, nullptr },
        { QStringLiteral("last session"), QuickFilter(&alv::LastSessionFilter),
            QStringLiteral("SELECT max(LookupSessionID) as MaxLookupSessionID from tblAlbums"),
            &alv::frmDataTree::mnuSearchShowLastAlbumsAdded_Click },
        { QStringLiteral("recently added"), QuickFilter(&alv::RecentAlbumsFilter),
            QStringLiteral("SELECT max(DateAdded) as MaxDateAdded from tblAlbums"),
            &alv::frmDataTree::mnuSearchShowRecentAlbumsAdded_Click },
    };
}

// One way of rebuilding, timed with the events it causes (`best`) and
// without (`bestCommand`); false when the tree was not filtered.
bool TimedRebuild(alv::frmDataTree& window, const Case& one, double& best, double& bestCommand)
{
    gFilterWhere.clear();
    QElapsedTimer timer;
    timer.start();
    bool matched = true;
    if (one.command) {
        (window.*one.command)();
    } else if (auto error = window.FilteredTreeRebuild(one.filter, matched)) {
        QTextStream(stderr) << one.name << ": " << error->description << Qt::endl;
        return false;
    }
    bestCommand = qMin(bestCommand, timer.nsecsElapsed() / 1e6);
    QApplication::processEvents();
    best = qMin(best, timer.nsecsElapsed() / 1e6);
    if (!matched || gFilterWhere.isEmpty()) {
        QTextStream(stderr) << one.name << ": the tree was not filtered" << Qt::endl;
        return false;
    }
    return true;
}

int RunOne(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    alv::frmDataTree& window = alv::frmDataTree::Instance(); // its load builds the whole tree
    // Shown, so each step pays for the layout and painting it causes, as the user waits for them.
    window.show();
    QApplication::processEvents();

    // Dropping the whole tree: what a filter applied to it pays beyond its reads.
    double drop = 1e18;
    for (int round = 0; round < 5; ++round) {
        window.cmdReloadTree_Click();
        QElapsedTimer timer;
        timer.start();
        window.tvwDB->hide();
        window.Tree().Clear();
        window.tvwDB->show();
        QApplication::processEvents();
        drop = qMin(drop, timer.nsecsElapsed() / 1e6);
    }
    window.cmdReloadTree_Click();
    QTextStream(stdout) << QStringLiteral("%1 albums: whole tree %2 nodes, dropped in %3 ms")
                               .arg(albums)
                               .arg(window.Tree().Count())
                               .arg(drop, 0, 'f', 1)
                        << Qt::endl;

    const QStringList only = qEnvironmentVariable("BENCH_FILTERS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const Case& one : Cases()) {
        if (!only.isEmpty() && !only.contains(one.name))
            continue;
        if (one.filter.where.isEmpty()) {
            QTextStream(stderr) << one.name << ": nothing to filter" << Qt::endl;
            return 1;
        }
        double join = 1e18, perArtist = 1e18, fromWhole = 1e18, fromFiltered = 1e18, scans = 1e18,
               resort = 1e18;
        double commandFromWhole = 1e18, commandFromFiltered = 1e18;
        qint64 joinRows = 0;
        Sink sink;
        int filteredNodes = 0;
        for (int round = 0; round < 5; ++round) {
            window.cmdReloadTree_Click();
            const double joined = JoinReadMs(one, joinRows);
            sink = {};
            const double max = one.command ? MaxReadMs(one.maxSql, sink) : 0;
            const double read = PerArtistReadMs(one.filter, sink);
            if (joined < 0 || max < 0 || read < 0)
                return 1;
            join = qMin(join, joined);
            perArtist = qMin(perArtist, max + read);
            if (!TimedRebuild(window, one, fromWhole, commandFromWhole))
                return 1;
            if (!TimedRebuild(window, one, fromFiltered, commandFromFiltered))
                return 1;
            filteredNodes = window.Tree().Count();
            const alv::bench::BareRead scansRead = alv::bench::TreeScansRead();
            if (scansRead.ms < 0)
                return 1;
            scans = qMin(scans, scansRead.ms);
            QElapsedTimer timer;
            timer.start();
            window.cmdReloadTree_Click();
            QApplication::processEvents();
            resort = qMin(resort, alv::bench::Ms(timer));
        }
        QTextStream(stdout) << QStringLiteral("%1 albums, %2: %3 nodes; one join's bare read %4 ms (%5 "
                                              "rows); rebuild from the whole tree %6 ms "
                                              "(%7x; before its events %8 ms, %9x), from a filtered tree %10 "
                                              "ms (%11x; before its events %12 ms, "
                                              "%13x); the per-artist reads %14 ms (%15x the join); re-sort "
                                              "%16 ms against the two scans' bare read "
                                              "%17 ms (%18x)")
                                   .arg(albums)
                                   .arg(one.name)
                                   .arg(filteredNodes)
                                   .arg(join, 0, 'f', 2)
                                   .arg(joinRows)
                                   .arg(fromWhole, 0, 'f', 1)
                                   .arg(fromWhole / join, 0, 'f', 2)
                                   .arg(commandFromWhole, 0, 'f', 2)
                                   .arg(commandFromWhole / join, 0, 'f', 2)
                                   .arg(fromFiltered, 0, 'f', 2)
                                   .arg(fromFiltered / join, 0, 'f', 2)
                                   .arg(commandFromFiltered, 0, 'f', 2)
                                   .arg(commandFromFiltered / join, 0, 'f', 2)
                                   .arg(perArtist, 0, 'f', 2)
                                   .arg(perArtist / join, 0, 'f', 2)
                                   .arg(resort, 0, 'f', 1)
                                   .arg(scans, 0, 'f', 1)
                                   .arg(resort / scans, 0, 'f', 2)
                            << Qt::endl;
    }
    QTextStream(stdout)
        << QStringLiteral("%1 albums: peak %2 MiB").arg(albums).arg(alv::bench::PeakMiB(), 0, 'f', 0)
        << Qt::endl;
    alv::frmDataTree::UnloadInstance();
    return 0;
}

const QString kUsage = QStringLiteral("Usage: bench_filter [folder] [albums...]\n"
    "Times filtering the tree from the filter dialog and the Filter menu, on\n"
    "collections of the given sizes (default 10000 50000 albums) generated in folder\n"
    "(default: the temporary folder). BENCH_FILTERS=\"last session,recently added\"\n"
    "times only the filters named.");

} // namespace

int main(int argc, char* argv[])
{
    return alv::bench::BenchMain(
        argc, argv, { .usage = kUsage, .passes = { alv::bench::OwnProcess(QStringLiteral("--one"), RunOne) } });
}
