// Every list of texts people read from the collection follows the program's
// own order of texts, the tree's: one table of awkward names, read through
// each window's list (and the export's files), against CompareTexts.
#include "base/TextOrder.h"
#include "catalog/AlbumGrid.h"
#include "catalog/Export.h"
#include "catalog/SplitGrid.h"
#include "catalog/frmAlbumMaint.h"
#include "catalog/frmChooseSong.h"
#include "catalog/MainWindow.h"
#include "catalog/frmFilter.h"
#include "catalog/frmGenre.h"
#include "catalog/frmMoveAlbum.h"
#include "details/frmDetails.h"
#include "lookup/CdTextAlbum.h"
#include "lookup/frmAlbumAdd.h"
#include "playback/frmMP3ChooseAlbum.h"
#include "playback/frmMP3ChooseArtist.h"
#include "playback/frmPlayList.h"
#include "reports/frmReportSelection.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace alv;
using namespace alv::test;

namespace {

// The names, each an artist (its sort name the name without "The ", or Null)
// with one album, one track, one label, one play list, a main genre and a
// sub-genre of that text.
struct Name {
    // For the entry with the article this is "The Beatles", which falls under T where a list goes
    // by the text, while its sort name "Beatles" falls under B where a list goes by the artist.
    // That one entry therefore tells the two kinds of order apart.
    QString text; // as shown: "The " and the artist when it has the article
    QString the;
    QString artist;
    // Null for "Nobody Sorted" alone, so that lists ordered by sort name have a Null key to place.
    // Its text would otherwise put it in the middle of the list.
    QVariant sortName;
};

// Gives the same fourteen entries in the same order on each call, which keeps the stored rows and
// the expected lists in step. The texts are all different and hold neither a comma nor a bar.
// ExportRows cuts lines at plain commas and the rows of several columns are joined with bars, so a
// new name must keep to that.
QList<Name> Names()
{
    QList<Name> names { { QStringLiteral("Nobody Sorted"), {}, QStringLiteral("Nobody Sorted"), QVariant() },
        { QStringLiteral("The Beatles"), QStringLiteral("The"), QStringLiteral("Beatles"),
            QStringLiteral("Beatles") } };
    // Signs, digits, both cases and letters beyond ASCII are mixed because simple comparisons
    // disagree on them. By code point, for instance, "Zebra" (U+005A) comes before "abba"
    // (U+0061), which an order that looks past case turns round.
    for (const QString& text :
        { QStringLiteral("!!!"), QStringLiteral("'Til Tuesday"), QStringLiteral("(hed) p.e."),
            QStringLiteral("10cc"), QStringLiteral("2Pac"), QStringLiteral("[bracket]"),
            QStringLiteral("_underscore"), QStringLiteral("abba"), QStringLiteral("\u00e6on"),
            QStringLiteral("Zebra"), QStringLiteral("\u00e9lan"), QStringLiteral("\u00c9mile") })
        names.append({ text, {}, text, text });
    return names;
}

// The artist holding one more album for every name, titled with it.
const QString kVarious = QStringLiteral("Various");
// Every album's genre, so the sub-genre lists open on one.
const QString kGenre = QStringLiteral("Zebra");

// One entry of a list: the keys it is ordered by and its text as shown.
struct Entry {
    // The first key decides and later ones break ties. InOrder walks the keys of one entry by
    // index into the other, so the entries of one list must have the same number of keys.
    QVariantList keys;
    QString shown;
};

// The texts of the entries in the program's order of their keys, a Null key
// first; `descending` turns the first key's order round (Null last, as SQL does).
QStringList InOrder(QList<Entry> entries, bool descending = false)
{
    // The expectation rests on the program's own collator and CompareTexts, not on a list written
    // out by hand. The test thus checks that the windows agree with that order, whatever it is.
    const QCollator collator = TextCollator();
    const auto order = [&](const QVariant& a, const QVariant& b) {
        // A Null against a text gives 0 - 1 = -1 and so goes first, a text against a Null gives 1,
        // and two Nulls give 0, which hands the decision to the next key. Without this a Null
        // would be compared as an empty text.
        if (a.isNull() || b.isNull())
            return int(b.isNull()) - int(a.isNull());
        return CompareTexts(collator, a.toString(), b.toString());
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        for (qsizetype key = 0; key < a.keys.size(); ++key) {
            // Only the first key is turned round. With `descending`, a Null first key gives -1 *
            // -1 = 1 and moves behind the texts, while entries with equal first keys keep the
            // ascending order of artist and title.
            const int by = order(a.keys.at(key), b.keys.at(key)) * (key == 0 && descending ? -1 : 1);
            if (by != 0)
                return by < 0;
        }
        // Entries equal in all keys count as neither before the other, as the sort requires, and
        // the stable sort leaves them in the order they were appended.
        return false;
    });
    QStringList shown;
    for (const Entry& entry : std::as_const(entries))
        shown.append(entry.shown);
    return shown;
}

// The names' artists by sort name, and the holder among them when asked.
QList<Entry> Artists(bool withHolder)
{
    // Ordered by sort name but shown with the article: "The Beatles" is expected where "Beatles"
    // belongs, and "Nobody Sorted" at the very top for its Null key.
    QList<Entry> entries;
    for (const Name& name : Names())
        entries.append({ { name.sortName }, name.text });
    if (withHolder)
        entries.append({ { kVarious }, kVarious });
    return entries;
}

// For lists whose entries are plain texts, such as labels, genres and titles. Key and shown text
// are the same here, so "The Beatles" is expected under T, unlike in Artists().
QList<Entry> Texts()
{
    QList<Entry> entries;
    for (const Name& name : Names())
        entries.append({ { name.text }, name.text });
    return entries;
}

// The rows of an export file: its first `columns` items, quotes taken off.
QStringList ExportRows(ExportLayout layout, int columns)
{
    // The folder is removed with this object on return, so the file has to be read completely
    // before that.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.csv"));
    ExportResult result;
    // A failed export is logged and gives no rows. The caller's comparison with a non-empty
    // expected list then fails, so the error cannot pass unnoticed.
    if (auto error = ExportCollection(gDB, layout, {}, {}, path, result)) {
        qWarning() << error->description;
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the piece after the last line break, which would otherwise count
    // as a row.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (!ExportHeader(layout).isEmpty())
        lines.removeFirst();
    QStringList rows;
    for (const QString& line : std::as_const(lines)) {
        // A plain split is enough because no name holds a comma. Items past `columns` are cut off
        // before they are looked at.
        QStringList items = line.split(QLatin1Char(',')).mid(0, columns);
        // The Null mark becomes an empty text; other items lose their first and last character, so
        // that "abba" in quotes, six characters, becomes the four of abba. An item written without
        // quotes would lose real characters, so callers must not rely on such a column.
        for (QString& item : items)
            item = item == QLatin1String("#NULL#") ? QString() : item.mid(1, item.size() - 2);
        rows.append(items.join(QLatin1Char('|')));
    }
    return rows;
}

// A grid column's texts, row by row.
QStringList Column(const QAbstractItemModel& model, QList<int> columns)
{
    // Reads what the grid displays, not the stored values. A Null cell comes out as an empty text,
    // which in a joined row leaves a leading bar, as in "|Various|abba".
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column : columns)
            cells.append(model.index(row, column).data().toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace

class tst_ListOrder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void listsFollowTheTextOrder_data();
    void listsFollowTheTextOrder();

private:
    MainWindow& Main() { return MainWindow::Instance(); }
    QStringList Read(const QString& list);
    QStringList ReadAlbumGrid(QRadioButton* frmAlbumMaint::*option, int column);
    frmDetails& Details(const QString& page);

    // Declared before the collection, so the seams also outlive it should the members be destroyed
    // without cleanupTestCase.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    // Ids kept from initTestCase for Read and Details. The two album ids are overwritten on each
    // pass of the filling loop, so they end as those of the last name stored, "abba": its own
    // album and the holder's album of that title.
    int mVarious = 0;
    int mAlbum = 0; // a name's album, with a track
    int mVariousAlbum = 0;
};

// Fills one collection that all the data rows share. The rows only read lists from it, so it is
// built once, and the windows are thrown away between rows by cleanup().
void tst_ListOrder::initTestCase()
{
    UseTestEnvironment();
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    TestCollection& c = *mCollection;
    const QList<Name> names = Names();
    // One transaction around the whole filling. The genre rows alone are 14 * 14 = 196 inserts,
    // which would otherwise be committed one by one.
    c.Run(QStringLiteral("BEGIN"));
    mVarious = c.AddArtist(kVarious, {}, kVarious);
    // Stored out of order, so no list owes its order to the ids.
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Steps of 5 through 14 names visit each once, as 5 and 14 have no common factor: 0, 5,
        // 10, 1, 6 and so on. If the number of names became a multiple of 5, some would be stored
        // several times and others not at all.
        const Name& name = names.at((i * 5) % names.size());
        const int artist = c.AddArtist(name.artist, name.the);
        // The sort name is written by hand afterwards so that it is exactly the entry's, including
        // the Null.
        c.Run(QStringLiteral("UPDATE tblArtists SET SortName=? WHERE ArtistID=?"), { name.sortName, artist });
        const int album = c.AddAlbum(artist, name.text, { name.text });
        mAlbum = album;
        // The name's text goes into seven columns, and the list of seven copies plus the album id
        // fills the eight placeholders. The holder's albums get none of these values, so each
        // order of the maintenance grid but the one by artist also has Null keys to place.
        c.Run(QStringLiteral("UPDATE tblAlbums SET Jukebox_Slot=?, Location=?, Year=?, Label=?, "
                             "MediaType=?, Rating=?, CatalogNumber=? WHERE AlbumID=?"),
            QVariantList(7, name.text) << album);
        mVariousAlbum = c.AddAlbum(mVarious, name.text);
        c.Run(QStringLiteral("INSERT INTO tblPlayListHeader (ListName) VALUES (?)"), { name.text });
        // Each text becomes a main genre with all fourteen texts as its sub-genres, so whichever
        // genre is chosen, the sub-genre list is expected to show the same set.
        for (const Name& child : names)
            c.Run(QStringLiteral("INSERT INTO tblGenre (GenreParent, GenreChild) VALUES (?, ?)"),
                { name.text, child.text });
    }
    // Done after the loop so that it covers the holder's albums too.
    c.Run(QStringLiteral("UPDATE tblAlbums SET Genre=?"), { kGenre });
    c.Run(QStringLiteral("COMMIT"));
}

void tst_ListOrder::cleanupTestCase()
{
    // The collection goes before the seams, the reverse of the order they were made in.
    mCollection.reset();
    mSeams.reset();
}

// Runs after each data row, so the next one opens its window afresh and no earlier choice or
// filled list is carried over. The main window goes last, as several of the others were given its
// tree or its roles.
void tst_ListOrder::cleanup()
{
    frmChooseSong::UnloadInstance();
    frmMoveAlbum::UnloadInstance();
    frmMP3ChooseAlbum::UnloadInstance();
    frmMP3ChooseArtist::UnloadInstance();
    frmAlbumAdd::UnloadInstance();
    frmFilter::UnloadInstance();
    frmReportSelection::UnloadInstance();
    frmPlayList::UnloadInstance();
    frmGenre::UnloadInstance();
    frmAlbumMaint::UnloadInstance();
    frmDetails::UnloadInstance();
    MainWindow::UnloadInstance();
    ProcessDeletes();
}

// Pairs a key that Read() understands with the list expected from it. The keys are matched there
// by their beginning and end, so the wording of both places has to change together.
void tst_ListOrder::listsFollowTheTextOrder_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("expected");

    const QList<Name> names = Names();
    // Without the holder: the album being moved in that row is one of the holder's own, and the
    // list offers other artists.
    const QStringList artists = InOrder(Artists(false));
    const QStringList artistsAndHolder = InOrder(Artists(true));
    const QStringList texts = InOrder(Texts());

    QTest::newRow("move album to another artist") << "move album" << artists;
    QTest::newRow("artist chooser of the music-file catalog") << "artist chooser" << artistsAndHolder;
    QTest::newRow("album chooser of the music-file catalog") << "album chooser" << texts;
    QTest::newRow("details: track artists") << "details track artists" << artistsAndHolder;
    QTest::newRow("album entry: track artists") << "album entry track artists" << artistsAndHolder;
    for (const QString& window : { QStringLiteral("details"), QStringLiteral("album entry") }) {
        QTest::addRow("%s: labels", qPrintable(window)) << window + " labels" << texts;
        QTest::addRow("%s: genres", qPrintable(window)) << window + " genres" << texts;
        QTest::addRow("%s: sub-genres", qPrintable(window)) << window + " sub-genres" << texts;
    }
    for (const QString& window : { QStringLiteral("filter"), QStringLiteral("reports") }) {
        QTest::addRow("%s: genres", qPrintable(window)) << window + " genres" << texts;
        QTest::addRow("%s: sub-genres", qPrintable(window)) << window + " sub-genres" << texts;
    }
    QTest::newRow("play lists") << "play lists" << texts;

    QList<Entry> songs, byArtist, genrePairs;
    for (const Name& name : names) {
        // The song and its album bear the same text here, so both keys are equal and the text
        // alone settles the place. The shown line must match the chooser's wording exactly, or the
        // entry is dropped as foreign and the comparison fails.
        songs.append(
            { { name.text, name.text }, name.text + QStringLiteral(" ...on track 1 of... ") + name.text });
        // Two albums per name: one under its own artist, by sort name, and one under the holder.
        // "Nobody Sorted" leads with its Null key, and "The Beatles|The Beatles" is expected among
        // the B's.
        byArtist.append({ { name.sortName, name.text }, name.text + QLatin1Char('|') + name.text });
        byArtist.append({ { kVarious, name.text }, kVarious + QLatin1Char('|') + name.text });
        for (const Name& child : names)
            genrePairs.append({ { name.text, child.text }, name.text + QLatin1Char('|') + child.text });
    }
    QTest::newRow("song chooser") << "song chooser" << InOrder(songs);
    QTest::newRow("genre list maintenance") << "genre maintenance" << InOrder(genrePairs);
    QTest::newRow("export, albums") << "export albums" << InOrder(byArtist);
    QTest::newRow("export, tracks") << "export tracks" << InOrder(byArtist);
    // The songs layout orders by the artist as shown, "The " and all.
    QList<Entry> bySinger;
    for (const Name& name : names)
        bySinger.append({ { name.text, name.text }, name.text + QLatin1Char('|') + name.text });
    QTest::newRow("export, songs") << "export songs" << InOrder(bySinger);

    // The album table maintenance grid: the order's column, the artist and the title.
    const std::pair<const char*, bool> orders[] { { "slot", false }, { "location", false }, { "year", false },
        { "label", false }, { "media type", false }, { "rating", true }, { "catalog number", false },
        { "artist", false } };
    // The flag says whether the first key runs downwards, which holds for the rating alone.
    for (const auto& [order, descending] : orders) {
        const bool byArtistAlone = QLatin1String(order) == QLatin1String("artist");
        QList<Entry> rows;
        for (const Name& name : names) {
            const QString row = name.artist + QLatin1Char('|') + name.text;
            // The grid shows the artist without the article, hence "Beatles|The Beatles" for
            // artist and title. For the other orders the value ordered by stands in front, and the
            // sort name and title decide among equal values.
            rows.append(byArtistAlone
                    ? Entry { { name.sortName, name.text }, row }
                    : Entry { { name.text, name.sortName, name.text }, name.text + QLatin1Char('|') + row });
            const QString various = kVarious + QLatin1Char('|') + name.text;
            // The holder's albums have no value in the ordered column, so they share a Null first
            // key and are sorted among themselves by title. They come first as a block in
            // ascending orders and last under the rating.
            rows.append(byArtistAlone
                    ? Entry { { kVarious, name.text }, various }
                    : Entry { { QVariant(), kVarious, name.text }, QLatin1Char('|') + various });
        }
        QTest::addRow("album table maintenance by %s", order)
            << QStringLiteral("album grid ") + QLatin1String(order) << InOrder(rows, descending);
    }
}

void tst_ListOrder::listsFollowTheTextOrder()
{
    QFETCH(QString, list);
    QFETCH(QStringList, expected);
    // Entries that are not the names' (a closing blank, the holder's album
    // in a list of the names' own) are not weighed.
    QStringList read = Read(list);
    // An entry missing from the list, standing in the wrong place or appearing twice still fails
    // the comparison below, since what is dropped here are just the texts that were not expected
    // at all.
    read.removeIf([&](const QString& text) { return !expected.contains(text); });
    QCOMPARE(read, expected);
}

// Opens the window the key names, brings it to the state in which its list is filled, and returns
// the shown texts in their order. An unknown key is logged and gives an empty list, which matches
// none of the expected ones.
QStringList tst_ListOrder::Read(const QString& list)
{
    const MainWindowRoles roles = MainWindow::Instance().Roles();
    QStringList read;
    if (list == QLatin1String("move album")) {
        Main().SelectNode(Main().Tree().FindByKey(AlbumKey(mVariousAlbum)));
        // The reading is set up before the command runs, since the list has to be read while the
        // modal window is up, during the call that follows.
        WhenModal([&](QWidget*) { read = Lines(frmMoveAlbum::Instance(roles.tree).lbArtists); });
        Main().mnuPopupMoveAlbum_Click();
    } else if (list == QLatin1String("artist chooser")) {
        read = Lines(frmMP3ChooseArtist::Instance(roles).lbArtists);
    } else if (list == QLatin1String("album chooser")) {
        bool cancelled = false;
        // The holder has one album per name, so its list covers all the texts.
        read = Lines(frmMP3ChooseAlbum::Instance(roles, mVarious, kVarious, cancelled).lbAlbums);
    } else if (list == QLatin1String("song chooser")) {
        // The answer has to be waiting before the command asks for the text to look for.
        mSeams->prompter.typed = { QStringLiteral("?") };
        WhenModal([&](QWidget*) { read = Lines(frmChooseSong::Instance().lbSongs); });
        Main().mnuFindSongGoTo_Click();
    } else if (list.startsWith(QLatin1String("details"))) {
        frmDetails& details = Details(
            list.endsWith(QLatin1String("artists")) ? QStringLiteral("Tracks") : QStringLiteral("Album"));
        if (list.endsWith(QLatin1String("track artists"))) {
            details.cmdListTrackArtists->click();
            read = Lines(details.lbTrackArtists);
        } else {
            // The sub-genre needs no choice of genre first, as the album shown was stored with
            // one. What ends in neither "labels" nor "sub-genres" is taken as the main genre.
            read = Items(list.endsWith(QLatin1String("labels"))  ? details.cmbLabel
                    : list.endsWith(QLatin1String("sub-genres")) ? details.cmbSubGenre
                                                                 : details.cmbGenre);
        }
    } else if (list.startsWith(QLatin1String("album entry"))) {
        frmAlbumAdd& entry = frmAlbumAdd::Instance(roles.tree);
        entry.Form_Load(CdTextAlbum {});
        // Choosing an index from code does not send the signal of a user's choice, so the handler
        // is called by hand to have the sub-genres follow.
        entry.cmbGenre->setCurrentIndex(entry.cmbGenre->findText(kGenre));
        entry.cmbGenre_Click();
        if (list.endsWith(QLatin1String("track artists"))) {
            entry.cmdListTrackArtists_Click();
            read = Lines(entry.lbTrackArtists);
        } else {
            read = Items(list.endsWith(QLatin1String("labels"))  ? entry.cmbLabel
                    : list.endsWith(QLatin1String("sub-genres")) ? entry.cmbSubGenre
                                                                 : entry.cmbGenre);
        }
    } else if (list.startsWith(QLatin1String("filter"))) {
        frmFilter& filter = frmFilter::Load(Main(), Main());
        filter.cmbGenre->setCurrentIndex(filter.cmbGenre->findText(kGenre));
        read = Items(list.endsWith(QLatin1String("sub-genres")) ? filter.cmbSubGenre : filter.cmbGenre);
    } else if (list.startsWith(QLatin1String("reports"))) {
        frmReportSelection& reports = frmReportSelection::Instance();
        const int genre = reports.cmbGenre->findText(kGenre);
        reports.cmbGenre->setCurrentIndex(genre);
        // The combo box sends this signal for a user's choice but not for setCurrentIndex, so it
        // is sent here as if the genre had been picked.
        emit reports.cmbGenre->activated(genre);
        read = Items(list.endsWith(QLatin1String("sub-genres")) ? reports.cmbSubGenre : reports.cmbGenre);
    } else if (list == QLatin1String("play lists")) {
        read = Items(frmPlayList::Instance(roles).cmbHeader);
    } else if (list == QLatin1String("genre maintenance")) {
        frmGenre& genres = frmGenre::Instance();
        genres.show();
        read = Column(*genres.Grid->model(), { 0, 1 });
    } else if (list == QLatin1String("export albums")) {
        read = ExportRows(ExportLayout::AlbumsCsv, 2);
    } else if (list == QLatin1String("export tracks")) {
        // Four columns are needed to reach the title. The parts between are left out, which turns
        // artist, sort name, id and title into "The Beatles|The Beatles", the same form as for the
        // albums layout.
        const QStringList rows = ExportRows(ExportLayout::TracksCsv, 4);
        for (const QString& row : rows) // artist, sort name, album id, title
            read.append(
                row.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + row.section(QLatin1Char('|'), 3));
    } else if (list == QLatin1String("export songs")) {
        read = ExportRows(ExportLayout::Songs, 2);
    } else if (list.startsWith(QLatin1String("album grid"))) {
        const QString order = list.mid(QStringLiteral("album grid ").size());
        using G = frmAlbumMaint;
        // Ties each order to its radio button, as a pointer to member since the window does not
        // exist yet, and to the grid column it sorts by. The artist has -1 because its column is
        // read in any case. The order must be one of these keys: a missing one would yield a null
        // button pointer.
        const QHash<QString, std::pair<QRadioButton * G::*, int>> options {
            { QStringLiteral("slot"), { &G::optSlot, AlbumGridColumn::Slot } },
            { QStringLiteral("location"), { &G::optLocation, AlbumGridColumn::Location } },
            { QStringLiteral("year"), { &G::optYear, AlbumGridColumn::Year } },
            { QStringLiteral("label"), { &G::optLabel, AlbumGridColumn::Label } },
            { QStringLiteral("media type"), { &G::optMediaType, AlbumGridColumn::MediaType } },
            { QStringLiteral("rating"), { &G::optRating, AlbumGridColumn::Rating } },
            { QStringLiteral("catalog number"), { &G::optCatalogNumber, AlbumGridColumn::CatalogNumber } },
            { QStringLiteral("artist"), { &G::optArtist, -1 } },
        };
        const auto [option, column] = options.value(order);
        read = ReadAlbumGrid(option, column);
    } else {
        qWarning() << "no such list" << list;
    }
    return read;
}

// Clicks the order's radio button and returns the grid's rows as bar-joined texts: the ordered
// column if there is one, then artist and title, which is the form the data function builds.
QStringList tst_ListOrder::ReadAlbumGrid(QRadioButton* frmAlbumMaint::*option, int column)
{
    frmAlbumMaint& window = frmAlbumMaint::Load(&Main(), MainWindow::Instance().Roles().tree);
    window.show();
    // A window that does not become active is only reported, as the click is sent to the button
    // directly. The message helps to explain a failed comparison afterwards.
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the window did not become active");
    QTest::mouseClick(window.*option, Qt::LeftButton);
    QList<int> columns { AlbumGridColumn::ArtistName, AlbumGridColumn::Title };
    if (column >= 0)
        columns.prepend(column);
    return Column(*window.AlbumGrid->Main()->model(), columns);
}

// Selects the stored name's album in the tree and opens its details on the given page. The main
// window is shown first, and the album chosen has the genre and the track that the lists are to
// show.
frmDetails& tst_ListOrder::Details(const QString& page)
{
    Main().show();
    Main().SelectNode(Main().Tree().FindByKey(AlbumKey(mAlbum)));
    return OpenAlbumDetails(MainWindow::Instance().Roles(), page);
}

QTEST_MAIN(tst_ListOrder)
#include "tst_ListOrder.moc"
