// Times the catalog tree's rebuild against the bare read of the same rows, and
// one album's tracks loading on a click, on generated collections; reports the
// peak memory of the process. Each size runs in a process of its own so the
// peak belongs to it.
//
// Usage: bench_tree [folder] [albums...]      (default 10000 50000)
#include "BenchMain.h"
#include "CollectionGenerator.h"

#include "app/Database.h"
#include "app/globals.h"
#include "catalog/CatalogNodes.h"
#include "catalog/frmDataTree.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>
#include <QTreeWidget>

namespace {

double BareReadMs()
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(gDB);
    query.setForwardOnly(true);
    query.exec(QStringLiteral(
        "SELECT ar.ArtistID, ar.Artist, ar.The, ar.SortName, al.AlbumID, al.Title, al.TitleUId "
        "FROM tblArtists ar LEFT JOIN tblAlbums al ON al.ArtistID = ar.ArtistID "
        "ORDER BY ar.SortName, ar.ArtistID, al.Title, al.AlbumID"));
    qint64 sink = 0;
    while (query.next())
        for (int i = 0; i < 7; ++i)
            sink += query.value(i).toString().size();
    Q_UNUSED(sink);
    return timer.nsecsElapsed() / 1e6;
}

int RunOne(const QString& folder, int albums)
{
    if (!alv::bench::UseGeneratedCollection(folder, albums))
        return 1;
    alv::frmDataTree& window = alv::frmDataTree::Instance(); // its load builds the tree once

    double bare = 1e18, rebuild = 1e18;
    for (int round = 0; round < 3; ++round) {
        bare = qMin(bare, BareReadMs());
        QElapsedTimer timer;
        timer.start();
        window.cmdReloadTree_Click();
        rebuild = qMin(rebuild, timer.nsecsElapsed() / 1e6);
    }
    // One album's tracks on a click: the middle album.
    QSqlQuery middle(gDB);
    middle.exec(QStringLiteral("SELECT AlbumID FROM tblAlbums ORDER BY AlbumID LIMIT 1 OFFSET %1").arg(albums / 2));
    middle.next();
    QTreeWidgetItem* album = window.Tree().FindByKey(alv::AlbumKey(middle.value(0).toLongLong()));
    QElapsedTimer click;
    click.start();
    window.tvwDB->setCurrentItem(album);
    const double clickMs = click.nsecsElapsed() / 1e6;

    QTextStream(stdout) << QStringLiteral("%1 albums: rebuild %2 ms, bare read %3 ms, ratio %4, "
                                          "tracks on click %5 ms (%6 tracks), nodes %7, peak %8 MiB")
                               .arg(albums)
                               .arg(rebuild, 0, 'f', 1)
                               .arg(bare, 0, 'f', 1)
                               .arg(rebuild / bare, 0, 'f', 2)
                               .arg(clickMs, 0, 'f', 2)
                               .arg(album ? album->childCount() : -1)
                               .arg(window.Tree().Count())
                               .arg(alv::bench::PeakMiB(), 0, 'f', 0)
                        << Qt::endl;
    alv::frmDataTree::UnloadInstance();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    return alv::bench::BenchMain(
        argc, argv, { .passes = { alv::bench::OwnProcess(QStringLiteral("--one"), RunOne) } });
}
