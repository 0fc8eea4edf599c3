// Times the album table maintenance window on generated collections: opening
// it until the grid's first screen is painted, each of the eight re-sorts,
// the jump to the last row and the writing of one changed row, against the
// bare forward-only read of the same ordered query with every grid column in
// the same run; reports the peak memory of the process. Each size runs in a
// process of its own so the peak belongs to it.
//
// Usage: bench_albumgrid [folder] [albums...]      (default 10000 50000)
#include "BenchMain.h"
#include "CollectionGenerator.h"

#include "catalog/AlbumGrid.h"
#include "catalog/SplitGrid.h"
#include "catalog/frmAlbumMaint.h"
#include "collection/Database.h"
#include "support/FakeMainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTextStream>

namespace {

using alv::AlbumGridOrder;

// The values the grid shows beside the generated ones, so every order has something to sort.
std::optional<alv::Error> FillGridColumns(QSqlDatabase& db)
{
    return alv::InTransaction(db, [&]() -> std::optional<alv::Error> {
        return alv::Exec(db,
            QStringLiteral(
                "UPDATE tblAlbums SET Jukebox_Slot = printf('%05d', (AlbumID * 7919) % 100000), "
                "Location = CASE AlbumID % 3 WHEN 0 THEN 'Home' WHEN 1 THEN 'On Loan' ELSE 'Shelf ' || "
                "(AlbumID % 40) END, "
                "MediaType = CASE AlbumID % 5 WHEN 0 THEN 'LP' ELSE 'CD' END, "
                "Rating = substr('*****', 1, (AlbumID * 31) % 6), Price = ((AlbumID * 37) % 5000) / 100.0, "
                "Quantity = 1, NumberInSet = 1, TotalInSet = 1, Condition = 'Good', "
                "CatalogNumber = printf('CAT-%06d', (AlbumID * 7919) % 1000003), "
                "Current_Physical_Location_date = printf('20%02d-%02d-%02d 00:00:00', AlbumID % 25, 1 + "
                "AlbumID % 12, "
                "1 + AlbumID % 28), Composer = 'Composer ' || (AlbumID % 900), Conductor = NULL"));
    });
}

const QList<AlbumGridOrder> kOrders = { AlbumGridOrder::Slot, AlbumGridOrder::Location, AlbumGridOrder::Year,
    AlbumGridOrder::Label, AlbumGridOrder::MediaType, AlbumGridOrder::Rating, AlbumGridOrder::Artist,
    AlbumGridOrder::CatalogNumber };
const QStringList kOrderNames
    = { "Slot", "Location", "Year", "Label", "Media Type", "Rating", "Artist/Album", "Catalog #" };

// The grid's query read the plain way: every column of every row, in order.
double BareReadMs(AlbumGridOrder order)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(gDB);
    query.setForwardOnly(true);
    query.exec(
        QStringLiteral(
            "SELECT CASE WHEN tblArtists.The > ' ' THEN 'The ' || ifnull(tblArtists.Artist, '') || '/' || "
            "ifnull(tblAlbums.Title, '') ELSE ifnull(tblArtists.Artist, '') || '/' || "
            "ifnull(tblAlbums.Title, '') END, "
            "tblArtists.SortName, tblArtists.Artist, tblAlbums.AlbumID, tblAlbums.ArtistID, tblAlbums.Title, "
            "tblAlbums.Jukebox_Slot, tblAlbums.Location, tblAlbums.MediaType, tblAlbums.Rating, "
            "tblAlbums.Year, "
            "tblAlbums.Price, tblAlbums.Quantity, tblAlbums.Label, tblAlbums.CatalogNumber, "
            "tblAlbums.Condition, "
            "tblAlbums.NumberInSet, tblAlbums.TotalInSet, tblAlbums.Current_Physical_Location_date, "
            "tblAlbums.UserField1Desc, tblAlbums.UserField1, tblAlbums.UserField2Desc, tblAlbums.UserField2, "
            "tblAlbums.Conductor, tblAlbums.Composer "
            "FROM tblArtists INNER JOIN tblAlbums ON tblArtists.ArtistID = tblAlbums.ArtistID ORDER BY ")
        + alv::AlbumGridOrderBy(order));
    const int columns = query.record().count();
    qint64 sink = 0;
    while (query.next())
        for (int i = 0; i < columns; ++i)
            sink += query.value(i).toString().size();
    Q_UNUSED(sink);
    return timer.nsecsElapsed() / 1e6;
}

// Runs `work`, then has the grid paint what it shows; the milliseconds of both.
template <typename Work> double TimedWithPaint(alv::frmAlbumMaint& window, Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    window.AlbumGrid->Main()->viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

int RunOne(const QString& folder, int albums)
{
    const QString path = QDir(folder).filePath(QStringLiteral("grid-%1.mdb").arg(albums));
    if (!QFileInfo::exists(path)) {
        std::optional<alv::Error> error = alv::bench::GenerateCollection(path, albums);
        QSqlDatabase db;
        if (!error)
            error = alv::OpenCollection(path, db);
        if (!error)
            error = FillGridColumns(db);
        alv::CloseCollection(db);
        if (error) {
            QTextStream(stderr) << error->description << Qt::endl;
            QFile::remove(path);
            return 1;
        }
    }
    gDBPath = path;
    if (auto error = alv::OpenCollection(path, gDB)) {
        QTextStream(stderr) << error->description << Qt::endl;
        return 1;
    }

    // The album table alone, with no main window whose tree it would tell of changes.
    alv::test::FakeCatalogTree noMainWindow;
    noMainWindow.loaded = false;
    QList<double> bare(kOrders.size(), 1e18), sorted(kOrders.size(), 1e18);
    double open = 1e18, last = 1e18, write = 1e18;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kOrders.size(); ++i)
            bare[i] = qMin(bare[i], BareReadMs(kOrders.at(i)));

        QElapsedTimer timer;
        timer.start();
        alv::frmAlbumMaint& window = alv::frmAlbumMaint::Load(nullptr, noMainWindow);
        window.show();
        // Until the grid's first screen is on it.
        bool painted = false;
        struct PaintSeen : QObject {
            bool* seen;
            explicit PaintSeen(bool* s) : seen(s) { }
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    *seen = true;
                return false;
            }
        } seen(&painted);
        window.AlbumGrid->Main()->viewport()->installEventFilter(&seen);
        while (!painted)
            QCoreApplication::processEvents();
        open = qMin(open, timer.nsecsElapsed() / 1e6);
        window.AlbumGrid->Main()->viewport()->removeEventFilter(&seen);

        using Handler = void (alv::frmAlbumMaint::*)();
        const Handler handlers[]
            = { &alv::frmAlbumMaint::optSlot_GotFocus, &alv::frmAlbumMaint::optLocation_GotFocus,
                  &alv::frmAlbumMaint::optYear_GotFocus, &alv::frmAlbumMaint::optLabel_GotFocus,
                  &alv::frmAlbumMaint::optMediaType_GotFocus, &alv::frmAlbumMaint::optRating_GotFocus,
                  &alv::frmAlbumMaint::optArtist_GotFocus, &alv::frmAlbumMaint::optCatalogNumber_GotFocus };
        for (int i = 0; i < kOrders.size(); ++i)
            sorted[i] = qMin(sorted[i], TimedWithPaint(window, [&] { (window.*handlers[i])(); }));

        QTableView* view = window.AlbumGrid->Main();
        QAbstractItemModel* model = view->model();
        last = qMin(last,
            TimedWithPaint(window, [&] { view->setCurrentIndex(model->index(model->rowCount() - 1, 0)); }));
        // One changed row, written as the cursor leaves it; the commit's wait for
        // the disk varies from write to write, so several rows are timed.
        for (int i = 0; i < 5; ++i) {
            const int row = model->rowCount() / 2 + 2 * i;
            view->setCurrentIndex(model->index(row, alv::AlbumGridColumn::Slot));
            view->scrollTo(view->currentIndex());
            write = qMin(write, TimedWithPaint(window, [&] {
                model->setData(
                    model->index(row, alv::AlbumGridColumn::Slot), QStringLiteral("R%1").arg(round));
                view->setCurrentIndex(model->index(row + 1, alv::AlbumGridColumn::Slot));
            }));
        }
        window.close();
        alv::frmAlbumMaint::UnloadInstance();
    }

    QTextStream out(stdout);
    out << QStringLiteral(
        "%1 albums: open %2 ms (bare read %3 ms, ratio %4), last row %5 ms, row write %6 ms, "
        "peak %7 MiB")
               .arg(albums)
               .arg(open, 0, 'f', 1)
               .arg(bare.at(6), 0, 'f', 1)
               .arg(open / bare.at(6), 0, 'f', 2)
               .arg(last, 0, 'f', 2)
               .arg(write, 0, 'f', 2)
               .arg(alv::bench::PeakMiB(), 0, 'f', 0)
        << Qt::endl;
    for (int i = 0; i < kOrders.size(); ++i)
        out << QStringLiteral("  sort by %1: %2 ms, bare read %3 ms, ratio %4")
                   .arg(kOrderNames.at(i), -13)
                   .arg(sorted.at(i), 6, 'f', 1)
                   .arg(bare.at(i), 6, 'f', 1)
                   .arg(sorted.at(i) / bare.at(i), 0, 'f', 2)
            << Qt::endl;
    alv::CloseCollection(gDB);
    return 0;
}

const QString kUsage = QStringLiteral("Usage: bench_albumgrid [folder] [albums...]\n"
    "Times the album table maintenance window, on collections of the given sizes\n"
    "(default 10000 50000 albums) generated in folder (default: the temporary folder).");

} // namespace

int main(int argc, char* argv[])
{
    return alv::bench::BenchMain(argc, argv,
        { .usage = kUsage,
            .picturesFolder = false,
            .passes = { alv::bench::OwnProcess(QStringLiteral("--one"), RunOne) } });
}
