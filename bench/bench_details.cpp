// Times opening the details window on an album of a generated collection (its
// load fills the pick lists and reads the artist and the album) against the
// bare reads of the same lists and rows, in the same run; the Tracks page
// binding that album's tracks against the bare read of those rows; and the
// track artist pick list filled from every artist against the bare read.
//
// Usage: bench_details [folder] [albums...]      (default 10000 50000)
#include "BenchMain.h"
#include "CollectionGenerator.h"

#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "details/frmDetails.h"
#include "shared/NodeKeys.h"
#include "shared/TrackWidgets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTextStream>
#include <QTreeView>

namespace {

// Runs one statement on gDB and turns every column of every row into text, so the time a caller
// measures covers fetching and conversion as well as the query itself. `values` bind by position,
// the first to the first `?`. The result is the total number of characters read, 0 when no row
// comes back; the callers here want only the time spent.
qint64 ReadAll(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(gDB);
    // Set before the statement runs: the driver then need not keep rows already passed, and
    // caching them would add to the bare time.
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    query.exec();
    qint64 sink = 0;
    // Taken once after exec(), since the column count is the same for every row of a result.
    const int columns = query.record().count();
    while (query.next())
        for (int i = 0; i < columns; ++i)
            sink += query.value(i).toString().size();
    return sink;
}

// The yardstick for OpenMs: four pick list reads, then the artist's and the album's row by key,
// all under one clock. Nanoseconds are divided by 1e6 to keep the fraction, so 2,500,000 ns gives
// 2.5 ms.
double BareReadsMs(qint64 artistId, qint64 albumId)
{
    QElapsedTimer timer;
    timer.start();
    ReadAll(QStringLiteral("SELECT * FROM qtotGenreParent"));
    ReadAll(QStringLiteral("SELECT MediaType FROM tblMediaType ORDER BY ListOrder"));
    ReadAll(QStringLiteral("SELECT Location FROM tblLocation ORDER BY ListOrder"));
    ReadAll(QStringLiteral("SELECT DISTINCT Label FROM tblAlbums ORDER BY Label"));
    ReadAll(QStringLiteral("SELECT * FROM tblArtists WHERE ArtistID = ?"), { artistId });
    ReadAll(QStringLiteral("SELECT * FROM tblAlbums WHERE AlbumID = ?"), { albumId });
    return timer.nsecsElapsed() / 1e6;
}

// From the request to the album page shown with its row.
double OpenMs(alv::CatalogNode album)
{
    // Selecting the node and fetching the roles come before the clock starts, so neither counts as
    // opening time.
    alv::MainWindow::Instance().SelectNode(album);
    const alv::MainWindowRoles roles = alv::MainWindow::Instance().Roles();
    QElapsedTimer timer;
    timer.start();
    alv::frmDetails& window = alv::frmDetails::Instance(roles);
    // The node's tag tells the window which album is wanted, so it is set before show().
    window.mRequest.detailsTable = album.Tag();
    window.show();
    // Both conditions must hold: the title box no longer reads "Title" and the album frame is
    // visible. Events are processed inside the timed span because filling the page may depend on
    // them.
    while (window.txtTitle->text() == QLatin1String("Title") || !window.frameAlbum->isVisible())
        QCoreApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    // Unloaded after the time is taken, so closing is not counted and the next round loads the
    // window afresh.
    alv::frmDetails::UnloadInstance();
    return ms;
}

// Filling the track artist pick list from every artist of the collection.
double ArtistListMs(int& artists)
{
    QListWidget list;
    QPushButton button;
    QLineEdit box;
    list.hide();
    // Declared after the three widgets it points to, so it is destroyed before them.
    alv::TrackArtistList picker(&list, &button, &box);
    QElapsedTimer timer;
    timer.start();
    picker.Toggle();
    const double ms = timer.nsecsElapsed() / 1e6;
    artists = list.count();
    return ms;
}

// The Tracks page's first visit: binding the album's rows to the grid and the boxes.
double TracksPageMs(qint64 artistId, qint64 albumId, int& tracks)
{
    // The window is never shown here; only GetTracks() is timed, without the layout and painting
    // of a visible page.
    alv::frmDetails& window = alv::frmDetails::Instance(alv::MainWindow::Instance().Roles());
    window.mArtistKey = alv::ArtistKey(artistId);
    // GetTracks() takes no arguments, so the album has to be in the window's own keys before the
    // call.
    window.mAlbumKey = alv::AlbumKey(albumId);
    QElapsedTimer timer;
    timer.start();
    if (auto error = window.GetTracks())
        QTextStream(stderr) << error->description << Qt::endl;
    const double ms = timer.nsecsElapsed() / 1e6;
    // Read before UnloadInstance(), while the window and its track data still exist.
    tracks = window.DataTracks->rowCount();
    alv::frmDetails::UnloadInstance();
    return ms;
}

// The yardstick for TracksPageMs: the same album's rows, read in TrackID order.
double BareTracksMs(qint64 albumId)
{
    QElapsedTimer timer;
    timer.start();
    ReadAll(QStringLiteral("SELECT * FROM tblTracks WHERE AlbumID = ? ORDER BY TrackID"), { albumId });
    return timer.nsecsElapsed() / 1e6;
}

// Takes three measurements on one collection: the details window, its Tracks page and the track
// artist list. Each is paired with its bare read in the same round and reported as the best of
// five. Returns 1 when the collection can't be used or the chosen album has no node in the tree.
int Run(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    // Comes before the first query, because nothing else in this function opens gDB; the tree
    // searched below also belongs to this window.
    alv::MainWindow& tree = alv::MainWindow::Instance();

    // Picks an album from the middle of the AlbumID order: for 10000 albums the offset is 5000,
    // which gives the 5001st row.
    QSqlQuery middle(gDB);
    middle.exec(QStringLiteral("SELECT AlbumID, ArtistID FROM tblAlbums ORDER BY AlbumID LIMIT 1 OFFSET %1")
                    .arg(albums / 2));
    middle.next();
    const qint64 albumId = middle.value(0).toLongLong();
    const qint64 artistId = middle.value(1).toLongLong();
    // Replacing the query drops its statement, which has stepped to a row but not to the end, so
    // it doesn't stay active on gDB during the timed steps.
    middle = QSqlQuery();
    alv::CatalogNode album = tree.Tree().FindByKey(alv::AlbumKey(albumId));
    if (!album) {
        QTextStream(stderr) << "album node not found" << Qt::endl;
        return 1;
    }

    // 1e18 is larger than any real time, so the first round always replaces it. Keeping the
    // minimum leaves out rounds slowed by other activity.
    double bare = 1e18, open = 1e18;
    for (int round = 0; round < 5; ++round) {
        bare = qMin(bare, BareReadsMs(artistId, albumId));
        open = qMin(open, OpenMs(album));
    }
    QTextStream(stdout) << QStringLiteral("%1 albums: details window on an album %2 ms, bare reads %3 ms, ratio %4")
                               .arg(albums)
                               .arg(open, 0, 'f', 1)
                               .arg(bare, 0, 'f', 1)
                               .arg(open / bare, 0, 'f', 2)
                        << Qt::endl;

    double bareTracks = 1e18, page = 1e18;
    int tracks = 0;
    for (int round = 0; round < 5; ++round) {
        bareTracks = qMin(bareTracks, BareTracksMs(albumId));
        page = qMin(page, TracksPageMs(artistId, albumId, tracks));
    }
    const QString line = QStringLiteral("%1 albums: tracks page binds the album's %2 tracks %3 ms, bare read %4 ms")
                             .arg(albums)
                             .arg(tracks)
                             .arg(page, 0, 'f', 2)
                             .arg(bareTracks, 0, 'f', 2);
    QTextStream(stdout) << line << QStringLiteral(", ratio %1").arg(page / bareTracks, 0, 'f', 1) << Qt::endl;

    double bareArtists = 1e18, list = 1e18;
    int artists = 0;
    for (int round = 0; round < 5; ++round) {
        // The clock covers preparing the statement as well as reading its rows, as in the other
        // bare reads.
        QElapsedTimer timer;
        timer.start();
        ReadAll(QStringLiteral("SELECT Artist, The FROM tblArtists ORDER BY SortName"));
        bareArtists = qMin(bareArtists, timer.nsecsElapsed() / 1e6);
        list = qMin(list, ArtistListMs(artists));
    }
    QTextStream(stdout) << QStringLiteral("%1 albums: track artist list of %2 artists %3 ms, bare read %4 ms, ratio %5")
                               .arg(albums)
                               .arg(artists)
                               .arg(list, 0, 'f', 1)
                               .arg(bareArtists, 0, 'f', 1)
                               .arg(list / bareArtists, 0, 'f', 2)
                        << Qt::endl;
    // The window is a single shared instance, so it is unloaded here to let a later run in this
    // process load the tree of its own collection.
    alv::MainWindow::UnloadInstance();
    return 0;
}

const QString kUsage = QStringLiteral("Usage: bench_details [folder] [albums...]\n"
    "Times opening the details window on an album and binding its tracks, on\n"
    "collections of the given sizes (default 10000 50000 albums) generated in folder\n"
    "(default: the temporary folder).");

} // namespace

int main(int argc, char* argv[])
{
    // The sizes share this process, and no peak memory is reported. Options not named keep their
    // defaults; `.widgets` is not turned off, since the pass creates windows.
    return alv::bench::BenchMain(argc, argv, { .usage = kUsage, .passes = { alv::bench::ThisProcess(Run) } });
}
