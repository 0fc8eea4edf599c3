// Artists who share a sort name stay apart in every list ordered by artist,
// in the order the catalog tree lists them: one table of such artists, read
// through the album table, the export layouts, the reports and the pick lists.
#include "catalog/AlbumGrid.h"
#include "catalog/CatalogCommands.h"
#include "catalog/CatalogReads.h"
#include "catalog/Export.h"
#include "playback/MusicChoosers.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPage.h"
#include "reports/ReportSelectionLists.h"
#include "reports/ReportSources.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace alv;
using namespace alv::test;

namespace {

struct Artist {
    QString name;
    QVariant sortName;
    QStringList albums; // titles no other album has
};

// Each group's artists in the order they are stored, so that the ids go
// against the names: a list that orders them by name, or lets the album
// titles interleave them, differs from the tree.
QList<std::pair<const char*, QList<Artist>>> Groups()
{
    return {
        { "Nirvana and Nirvana (UK)",
            { { QStringLiteral("Nirvana (UK)"), QStringLiteral("nirvana"),
                  { QStringLiteral("Dedicated"), QStringLiteral("Local Anaesthetic") } },
                { QStringLiteral("Nirvana"), QStringLiteral("nirvana"),
                    { QStringLiteral("Bleach"), QStringLiteral("Nevermind") } } } },
        // Sort names and names alike but for letter case.
        { "ABBA, Abba and aBBA",
            { { QStringLiteral("aBBA"), QStringLiteral("aBBA"), { QStringLiteral("Ring Ring") } },
                { QStringLiteral("ABBA"), QStringLiteral("ABBA"),
                    { QStringLiteral("Arrival"), QStringLiteral("Waterloo") } },
                { QStringLiteral("Abba"), QStringLiteral("Abba"), { QStringLiteral("Gold") } } } },
        { "two without a sort name",
            { { QStringLiteral("Zed"), QVariant(), { QStringLiteral("Amber"), QStringLiteral("Copper") } },
                { QStringLiteral("Alpha"), QVariant(), { QStringLiteral("Bronze") } } } },
    };
}

// The reports that list albums or tracks by artist: every key their layouts
// sort on before the artist is alike over this collection.
const char* const kReports[]
    = { "Artist/Album List", "Artist/Album List by Year", "Artist/Album/Track List", "Album List (2 columns)",
          "Album List (2 columns) by Slot", "Album Track List", "Albums by Genre", "Albums by Label",
          "Albums by Location", "Albums by Rating", "Albums by Slot", "Album Price List", "Album Trade List",
          "Borrowed or Loaned Albums", "Full Album Data", "Tracks by Track Title", "Songs by Length" };

// One list: the artist of each of its entries, in the order shown.
struct List {
    QString name;
    std::function<QList<qint64>()> read;
};

} // namespace

class tst_SortNameTies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void artistsOfOneSortNameStayApart_data();
    void artistsOfOneSortNameStayApart();
    void oneTitleKeepsTheTreeOrderOfItsArtists_data();
    void oneTitleKeepsTheTreeOrderOfItsArtists();

private:
    QList<List> Lists() const;
    QList<qint64> ReadExport(ExportLayout layout) const;
    // Every text the report prints, page by page.
    QStringList ReportTexts(const QString& name, const ReportSource& source) const;
    QList<qint64> ReadReport(const QString& name, const ReportSource& source) const;
    // The artist of an entry that ends in an album's title, or 0.
    qint64 ArtistOfText(const QString& text) const;
    QString Names(const QList<qint64>& artists) const;

    std::unique_ptr<TestCollection> mCollection;
    QHash<QString, qint64> mArtistOfTitle;
    QHash<qint64, qint64> mArtistOfAlbum;
    QHash<qint64, QString> mNames;
    QHash<QString, qint64> mArtistOfSlot; // albums of one title, told apart by their slots
};

void tst_SortNameTies::initTestCase()
{
    UseTestEnvironment();
    SetReportDefinitionPath(DataPath(QStringLiteral("AlvReports.xml")));
    mCollection = std::make_unique<TestCollection>();
    TestCollection& c = *mCollection;
    c.Run(QStringLiteral("BEGIN"));
    for (const auto& [group, artists] : Groups()) {
        for (const Artist& artist : artists) {
            const int id = c.AddArtist(artist.name);
            c.Run(
                QStringLiteral("UPDATE tblArtists SET SortName=? WHERE ArtistID=?"), { artist.sortName, id });
            mNames.insert(id, artist.name);
            for (const QString& title : artist.albums) {
                mArtistOfAlbum.insert(c.AddAlbum(id, title, { QStringLiteral("Intro") }), id);
                mArtistOfTitle.insert(title, id);
            }
        }
    }
    // Alike in every column a list orders by before the artist, and held by
    // every report's own condition.
    c.Run(QStringLiteral("UPDATE tblAlbums SET Jukebox_Slot='A1', Location='Home', Year='1991', Label='DGC', "
                         "MediaType='CD', Rating='***', CatalogNumber='X1', Genre='Rock', Trade=-1, "
                         "Borrowed=-1"));
    // Two artists of one sort name with an album of one title, the album of
    // the later artist stored first.
    const int uk = c.AddArtist(QStringLiteral("Prince (UK)"), {}, QStringLiteral("prince"));
    const int prince = c.AddArtist(QStringLiteral("Prince"), {}, QStringLiteral("prince"));
    for (const auto& [artist, slot] : { std::pair { prince, "P1" }, std::pair { uk, "P2" } }) {
        mNames.insert(artist, artist == uk ? QStringLiteral("Prince (UK)") : QStringLiteral("Prince"));
        mArtistOfSlot.insert(QLatin1String(slot), artist);
        c.Run(QStringLiteral("UPDATE tblAlbums SET Jukebox_Slot=?, Year='1999', Rating='***', MediaType='CD' "
                             "WHERE AlbumID=?"),
            { QLatin1String(slot), c.AddAlbum(artist, QStringLiteral("Hits"), { QStringLiteral("Intro") }) });
    }
    c.Run(QStringLiteral("COMMIT"));
}

void tst_SortNameTies::cleanupTestCase()
{
    mCollection.reset();
}

void tst_SortNameTies::artistsOfOneSortNameStayApart_data()
{
    QTest::addColumn<QList<qint64>>("artists");
    for (const auto& [group, artists] : Groups()) {
        QList<qint64> ids;
        for (const Artist& artist : artists)
            ids.append(mNames.key(artist.name));
        QTest::newRow(group) << ids;
    }
}

void tst_SortNameTies::artistsOfOneSortNameStayApart()
{
    QFETCH(QList<qint64>, artists);
    // The tree's order of the group: the order every list must keep.
    CatalogRows rows;
    const auto read = ReadArtistsWithAlbums(
        gDB, [](const QString&) { return 90.0; }, rows);
    QVERIFY2(!read, qPrintable(read ? read->description : QString()));
    QList<qint64> tree;
    for (const ArtistRow& row : rows.artists)
        if (artists.contains(row.id))
            tree.append(row.id);
    QCOMPARE(tree.size(), artists.size());

    int wrong = 0;
    for (const List& list : Lists()) {
        // Each artist once, in the tree's order: its entries all together.
        QList<qint64> shown;
        for (qint64 artist : list.read())
            if (artists.contains(artist) && (shown.isEmpty() || shown.last() != artist))
                shown.append(artist);
        if (shown != tree) {
            qWarning().noquote() << list.name + QStringLiteral(": ") + Names(shown);
            ++wrong;
        }
    }
    QVERIFY2(wrong == 0,
        qPrintable(QStringLiteral("%1 lists differ from the tree's %2").arg(wrong).arg(Names(tree))));
}

// The reports that list albums by title: an album title shared by artists of
// one sort name lists them in the tree's order too.
void tst_SortNameTies::oneTitleKeepsTheTreeOrderOfItsArtists_data()
{
    QTest::addColumn<QString>("report");
    for (const char* report : { "Albums by Title", "Albums by Composer", "Albums by Year" })
        QTest::newRow(report) << QString::fromLatin1(report);
}

void tst_SortNameTies::oneTitleKeepsTheTreeOrderOfItsArtists()
{
    QFETCH(QString, report);
    QList<qint64> artists;
    for (const QString& text : ReportTexts(report, *ReportRecordSource(report, {})))
        if (const qint64 artist = mArtistOfSlot.value(text))
            artists.append(artist);
    // The tree lists artists of one sort name by their ids.
    QCOMPARE(Names(artists), QStringLiteral("Prince (UK), Prince"));
}

QList<List> tst_SortNameTies::Lists() const
{
    QList<List> lists;
    const std::pair<const char*, AlbumGridOrder> orders[]
        = { { "slot", AlbumGridOrder::Slot }, { "location", AlbumGridOrder::Location },
              { "year", AlbumGridOrder::Year }, { "label", AlbumGridOrder::Label },
              { "media type", AlbumGridOrder::MediaType }, { "rating", AlbumGridOrder::Rating },
              { "artist", AlbumGridOrder::Artist }, { "catalog number", AlbumGridOrder::CatalogNumber } };
    for (const auto& [name, order] : orders)
        lists.append({ QStringLiteral("album table maintenance by ") + QLatin1String(name), [order] {
                          AlbumGrid grid(gDB);
                          QList<qint64> artists;
                          if (auto error = grid.Requery(order))
                              qWarning() << error->description;
                          for (int row = 0; row < grid.rowCount(); ++row)
                              artists.append(grid.ArtistIdAt(row));
                          return artists;
                      } });
    const std::pair<const char*, ExportLayout> layouts[]
        = { { "albums, text", ExportLayout::AlbumsText }, { "albums, csv", ExportLayout::AlbumsCsv },
              { "tracks, text", ExportLayout::TracksText }, { "tracks, csv", ExportLayout::TracksCsv } };
    for (const auto& [name, layout] : layouts)
        lists.append({ QStringLiteral("export of ") + QLatin1String(name),
            [this, layout] { return ReadExport(layout); } });
    for (const char* report : kReports) {
        const QString name = QString::fromLatin1(report);
        lists.append({ QStringLiteral("report ") + name,
            [this, name] { return ReadReport(name, *ReportRecordSource(name, {})); } });
    }
    lists.append({ QStringLiteral("report of the song titles found"), [this] {
                      return ReadReport(
                          QStringLiteral("Tracks by Track Title"), TrackTitleSource(QStringLiteral("Intro")));
                  } });
    lists.append({ QStringLiteral("album list of the Reports window"), [this] {
                      AlbumPickerRows rows;
                      if (auto error = ReadAlbumPicker(gDB, {}, rows))
                          qWarning() << error->description;
                      QList<qint64> artists;
                      for (qint64 album : rows.AlbumIds())
                          artists.append(mArtistOfAlbum.value(album));
                      return artists;
                  } });
    lists.append({ QStringLiteral("artists to move an album to"), [] {
                      QList<ArtistChoice> choices;
                      if (auto error = OtherArtists(gDB, 0, choices))
                          qWarning() << error->description;
                      QList<qint64> artists;
                      for (const ArtistChoice& choice : std::as_const(choices))
                          artists.append(choice.artistId);
                      return artists;
                  } });
    lists.append({ QStringLiteral("artist chooser of the music-file catalog"), [] {
                      QList<ChooserArtist> choices;
                      if (auto error = ArtistsForChooser(gDB, choices))
                          qWarning() << error->description;
                      QList<qint64> artists;
                      for (const ChooserArtist& choice : std::as_const(choices))
                          artists.append(choice.artistId);
                      return artists;
                  } });
    return lists;
}

QList<qint64> tst_SortNameTies::ReadExport(ExportLayout layout) const
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.txt"));
    ExportResult result;
    if (auto error = ExportCollection(gDB, layout, {}, {}, path, result))
        qWarning() << error->description;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<qint64> artists;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n")))
        for (const QString& item : line.split(QLatin1Char(',')))
            if (const qint64 artist = mArtistOfTitle.value(item.mid(1, item.size() - 2)))
                artists.append(artist);
    return artists;
}

QStringList tst_SortNameTies::ReportTexts(const QString& name, const ReportSource& source) const
{
    PreparedReport prepared;
    ReportPages pages;
    if (auto error = PrepareReport(gDB, name, source, QStringLiteral("T"), gPicturesPath, prepared))
        qWarning() << name << error->description;
    else if (auto laidOut = LayoutReport(prepared, PaperSetup(), pages))
        qWarning() << name << laidOut->description;
    QStringList texts;
    for (const auto& page : std::as_const(pages))
        for (const ReportOp& op : page->ops)
            texts.append(page->Text(op));
    return texts;
}

QList<qint64> tst_SortNameTies::ReadReport(const QString& name, const ReportSource& source) const
{
    QList<qint64> artists;
    for (const QString& text : ReportTexts(name, source))
        if (const qint64 artist = ArtistOfText(text))
            artists.append(artist);
    return artists;
}

qint64 tst_SortNameTies::ArtistOfText(const QString& text) const
{
    // The title alone, or last after the artist (and the song).
    const qsizetype dash = text.lastIndexOf(QLatin1String(" - "));
    return mArtistOfTitle.value(dash < 0 ? text : text.mid(dash + 3));
}

QString tst_SortNameTies::Names(const QList<qint64>& artists) const
{
    QStringList names;
    for (qint64 artist : artists)
        names.append(mNames.value(artist));
    return names.join(QLatin1String(", "));
}

QTEST_MAIN(tst_SortNameTies)
#include "tst_SortNameTies.moc"
