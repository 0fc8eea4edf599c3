/*
 * Checks three report finds, by song title, artist and composer, from the menu click to the
 * printed page. Before a test runs, a collection with songs around "river" is built and the main
 * window is loaded; afterwards the windows go first, then the collection and the seams. The menu
 * tests use a fake report engine that records requests and script the answers to the prompt, while
 * the row and column tests run the sources' SQL on gDB directly. The last test takes the same
 * sources through preparing, layout and PDF writing and reads the text back.
 */
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "platform/ui/Hourglass.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPage.h"
#include "reports/ReportSources.h"
#include "reports/frmPreview.h"
#include "reports/frmReportSelection.h"
#include "shared/NodeKeys.h"
#include "support/FakeReportEngine.h"
#include "support/FakeSeams.h"
#include "support/PdfTools.h"
#include "support/ReportCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QListWidget>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace alv;
using namespace alv::test;

namespace {

// Picks the menu action to trigger, the source to build and the texts to expect. It is declared as
// a metatype below so that QTest columns and QFETCH can carry it.
enum class Item { Song, Artist, Composer };

const QString kArtistPrompt = QStringLiteral(
    "Type any part of an artist name, then press the OK button.  Do not include the word \"The\" in the "
    "artist name; e.g. look for \"Copper Lanterns\" rather than \"The Copper Lanterns\".");

QStringList Words(const char* names)
{
    // The lists below are joined from several literals that end in a blank; skipping empty parts
    // keeps a doubled or trailing blank from becoming a nameless column.
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

ReportSource SourceOf(Item item, const QString& text)
{
    switch (item) {
    case Item::Song:
        return TrackTitleSource(text);
    case Item::Artist:
        return ArtistSongsSource(text);
    case Item::Composer:
        // Leaves the switch for the return after it, so the function ends in a value on every
        // path.
        break;
    }
    return ComposerSongsSource(text);
}

// "ArtistName|TrackTitle|Title" of every row of `source`, sorted.
QStringList Rows(const ReportSource& source)
{
    QSqlQuery query(gDB);
    query.prepare(source.sql);
    // Values are bound by position, so their order must be that of the question marks in the SQL.
    for (const QVariant& value : source.values)
        query.addBindValue(value);
    // A failing statement comes back as a row of its own. An empty list would pass for the case
    // that expects no rows, "the river", and hide the error.
    if (!query.exec())
        return { QStringLiteral("error: ") + query.lastError().text() };
    QStringList rows;
    // A Null reads as empty text here, so an album without tracks can show up as "Riverside||Empty
    // Banks".
    while (query.next())
        rows.append(QStringList { query.value(QStringLiteral("ArtistName")).toString(),
            query.value(QStringLiteral("TrackTitle")).toString(),
            query.value(QStringLiteral("Title")).toString() }
                        .join(QLatin1Char('|')));
    // The order of the rows is not under test; rowsFound sorts its expected rows the same way.
    rows.sort();
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(Item)
Q_DECLARE_METATYPE(std::optional<QString>)

class tst_FindSongReports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTestEnvironment(); }
    // QTest calls init and cleanup around each data row, not just around each test function, so a
    // row cannot see a text remembered by an earlier one.
    void init();
    void cleanup();
    void findMenuItems_data();
    void findMenuItems();
    void f3KeepsTheTreeFind();
    void rowsFound_data();
    void rowsFound();
    void columnsInOrder_data();
    void columnsInOrder();
    void layoutsPrintTheFoundSongs_data();
    void layoutsPrintTheFoundSongs();

private:
    // Asked for again where it is needed instead of being kept in a member, because cleanup
    // unloads the window.
    MainWindow& Window() { return MainWindow::Instance(); }
    // Runs the item's handler; a preview it shows is closed at once.
    void Run(Item item);

    // Created first in init and dropped last in cleanup, so the scripted prompts outlast the
    // windows and the collection.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
};

// The report collection with songs around "river": by an artist whose name
// holds it (with "The"), by a track artist holding it on an album that does
// not, by composers holding it (the track's or the album's), with it in
// their titles, and an album without tracks whose artist and composer hold it.
void tst_FindSongReports::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    TestCollection& c = *mCollection;
    FillReportCollection(c);
    const int riverBand = c.AddArtist(QStringLiteral("River Band"), QStringLiteral("The"));
    const int riverside = c.AddArtist(QStringLiteral("Riverside"));
    const int mara = c.AddArtist(QStringLiteral("Mara"));
    const int flow
        = c.AddAlbum(riverBand, QStringLiteral("Flow"), { QStringLiteral("Delta"), QStringLiteral("Bend") });
    // Gives the second track, Bend, another artist and a composer of its own. An artist find for
    // "river" now reaches Bend only through the album's artist, and a composer find only through
    // the track's composer.
    c.Run(QStringLiteral("UPDATE tblTracks SET ArtistFullName = 'Other Guy', Composer = 'Rivera' "
                         "WHERE AlbumID = ? AND TrackID = 2"),
        { flow });
    // No list of titles is passed, which makes this the album without tracks.
    const int empty = c.AddAlbum(riverside, QStringLiteral("Empty Banks"));
    const int water = c.AddAlbum(mara, QStringLiteral("Water Songs"),
        { QStringLiteral("River Deep"), QStringLiteral("Cry Me a River"),
            QStringLiteral("Down by the river bank"), QStringLiteral("Rain [river mix]") });
    // The album's id decides the composer: Empty Banks gets Jo Rivers, Water Songs falls to ELSE
    // and gets Riverdale. The values follow the marks in order, so `empty` is bound twice, first
    // for WHEN and then for IN.
    c.Run(QStringLiteral(
              "UPDATE tblAlbums SET Composer = CASE AlbumID WHEN ? THEN 'Jo Rivers' ELSE 'Riverdale' END "
              "WHERE AlbumID IN (?, ?)"),
        { empty, empty, water });
    // Cry Me a River, the second title on Water Songs, gets a track artist with the text in it,
    // while the album's artist Mara has none.
    c.Run(QStringLiteral(
              "UPDATE tblTracks SET ArtistFullName = 'Silver Rivers' WHERE AlbumID = ? AND TrackID = 2"),
        { water });
    // Loads the window last, when the seams are in place and the collection is complete.
    Window();
}

void tst_FindSongReports::cleanup()
{
    // The windows are unloaded while the collection and the seams still exist. The steps after
    // that undo what a test may leave behind, even when a failed check ended it early: the
    // definition path, the preview's saved settings and a busy pointer.
    frmPreview::UnloadInstance();
    frmReportSelection::UnloadInstance();
    MainWindow::UnloadInstance();
    SetReportDefinitionPath(QString());
    QSettings().remove(QStringLiteral("ALVPreview"));
    Hourglass::SetNormal();
    mCollection.reset();
    mSeams.reset();
}

void tst_FindSongReports::Run(Item item)
{
    MainWindow& w = Window();
    // The handler has to be set before the action is triggered, because the preview is modal and
    // the trigger returns only once it has been closed. The cast leaves another kind of dialog
    // alone.
    WhenModal([](QWidget* modal) {
        if (auto* preview = qobject_cast<frmPreview*>(modal)) {
            QTRY_VERIFY(!preview->IsBusy());
            preview->cmdClose->click();
        }
    });
    switch (item) {
    case Item::Song:
        Child<QAction>(w, QStringLiteral("mnuFindSongReport"))->trigger();
        break;
    case Item::Artist:
        Child<QAction>(w, QStringLiteral("mnuFindArtistReport"))->trigger();
        break;
    case Item::Composer:
        Child<QAction>(w, QStringLiteral("mnuFindComposerReport"))->trigger();
        break;
    }
}

void tst_FindSongReports::findMenuItems_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("searched"); // empty: no report
    // An empty optional stands for a cancelled prompt, which differs from an answer made of
    // blanks, though neither gives a report.
    const std::optional<QString> cancel;
    QTest::newRow("song") << Item::Song << std::optional(QStringLiteral("river")) << "river";
    QTest::newRow("artist") << Item::Artist << std::optional(QStringLiteral("river")) << "river";
    QTest::newRow("composer") << Item::Composer << std::optional(QStringLiteral("river")) << "river";
    // Each double quote is dropped, inside the word as well as around it: "ri"ver" becomes river.
    // The report's title puts its own quotes around the text.
    QTest::newRow("double quotes removed")
        << Item::Artist << std::optional(QStringLiteral("\"ri\"ver\"")) << "river";
    QTest::newRow("blanks around kept")
        << Item::Song << std::optional(QStringLiteral(" river ")) << " river ";
    QTest::newRow("blanks only") << Item::Song << std::optional(QStringLiteral("   ")) << "";
    // Taking out the two quotes leaves two blanks, and blanks alone give no report.
    QTest::newRow("only quotes and blanks") << Item::Artist << std::optional(QStringLiteral(" \"\" ")) << "";
    QTest::newRow("cancelled") << Item::Artist << cancel << "";
    QTest::newRow("composer cancelled") << Item::Composer << cancel << "";
}

void tst_FindSongReports::findMenuItems()
{
    // Two tree finds set up the remembered texts, then the action is triggered and the prompt, the
    // remembered texts and the request to the engine are checked. A row with an empty `searched`
    // must stop after the prompt.
    QFETCH(Item, item);
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, searched);
    struct Expected {
        QString prompt, title, name, heading;
    };
    const Expected expected = item == Item::Song
        ? Expected { QStringLiteral("Type any part of a song title, then press the OK button."),
              QStringLiteral("Find a song and display in a report"), QStringLiteral("Tracks by Track Title"),
              QStringLiteral("Songs Titles Containing ") }
        : item == Item::Artist
        ? Expected { kArtistPrompt, QStringLiteral("Find all songs by an artist"),
              QStringLiteral("Find All Songs by Artist"),
              QStringLiteral("Songs by artist names containing ") }
        : Expected { QStringLiteral("Type any part of a composer name, then press the OK button."),
              QStringLiteral("Find all songs by a composer"), QStringLiteral("Songs by Composer"),
              QStringLiteral("Songs by composer names containing ") };
    QAction* action = Child<QAction>(Window(),
        item == Item::Song         ? QStringLiteral("mnuFindSongReport")
            : item == Item::Artist ? QStringLiteral("mnuFindArtistReport")
                                   : QStringLiteral("mnuFindComposerReport"));
    QVERIFY(action->isEnabled());

    // Takes the report engine's place while it is in scope and keeps the requests in `prepared`.
    FakeReportEngine engine;
    MainWindow& w = Window();
    // What the finds remember: a song find's text, then an album find's
    // (neither finds anything).
    mSeams->prompter.typed = { QStringLiteral("last song"), QStringLiteral("last artist") };
    w.mnuFindSongGoTo_Click();
    w.mnuFindAlbumGoTo_Click();
    // Drops the prompts of the two set-up finds, so that the count of inputs below is that of the
    // menu item alone.
    mSeams->prompter.inputs.clear();
    mSeams->prompter.messages.clear();
    const bool ran = !searched.isEmpty();
    QWidget* owner = nullptr;
    // Arranged before the trigger, and only where a preview is due. The helper fills in `owner`,
    // which is compared with the main window further down.
    if (ran)
        ClosePreviewWhenDone(owner);
    mSeams->prompter.typed = { typed };
    action->trigger();

    const auto& inputs = mSeams->prompter.inputs;
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(inputs.at(0).prompt, expected.prompt);
    QCOMPARE(inputs.at(0).title, expected.title);
    // The song item offers the last song text and the artist item the text it shares with the
    // album find. The composer item offers nothing.
    QCOMPARE(inputs.at(0).defaultText,
        item == Item::Song         ? QStringLiteral("last song")
            : item == Item::Artist ? QStringLiteral("last artist")
                                   : QString());
    // The album find was the last tree find, and a report must not change which kind is
    // remembered.
    QVERIFY(w.Finds().kind == FindKind::Album);
    QVERIFY(!frmReportSelection::IsLoaded());
    QVERIFY(!Hourglass::IsBusy());

    // A text is remembered only when a report was run, and in the form searched: "ri"ver" typed
    // for an artist is kept as river, while blanks typed for a song leave "last song" as it was.
    QCOMPARE(w.Finds().songText, ran && item == Item::Song ? searched : QStringLiteral("last song"));
    QCOMPARE(w.Finds().text, ran && item == Item::Artist ? searched : QStringLiteral("last artist"));
    if (!ran) {
        QVERIFY(engine.prepared.isEmpty());
        QVERIFY(!frmPreview::IsLoaded());
        return;
    }
    QCOMPARE(owner, &w);
    QCOMPARE(engine.prepared.size(), 1);
    const FakeReportEngine::Request& request = engine.prepared.at(0);
    QCOMPARE(request.name, expected.name);
    QCOMPARE(request.title, expected.heading + QLatin1Char('"') + searched + QLatin1Char('"'));
    // Building the source again from the cleaned text shows that the action passed on exactly that
    // text.
    const ReportSource source = SourceOf(item, searched);
    QCOMPARE(request.source.sql, source.sql);
    QCOMPARE(request.source.values, source.values);
    QVERIFY(request.source.search); // read in one statement, through the carrier too
    // The text travels as a bound value, so an apostrophe in it cannot end a string in the
    // statement.
    QVERIFY(!request.source.sql.contains(QLatin1String("river")));
    // The carrier was unloaded: the Reports window starts again from its 31 names.
    QCOMPARE(frmReportSelection::Instance().lbReports->count(), 31);
}

void tst_FindSongReports::f3KeepsTheTreeFind()
{
    // Goes from a tree find through two report finds and back to the tree. Two artists match
    // "river", so F3 moves to the other one and a second F3 comes round to the first. That holds
    // only if the reports left the tree's place and its kind of find alone.
    FakeReportEngine engine;
    MainWindow& w = Window();
    const auto current = [&w] { return w.Tree().Current().Key(); };
    mSeams->prompter.typed = { QStringLiteral("river") };
    w.mnuFindArtistGoTo_Click();
    const QString first = current();
    QVERIFY(!first.isEmpty());

    // The composer item remembers nothing; the artist item's answer is the
    // text F3 repeats, still as an artist find.
    mSeams->prompter.typed = { QStringLiteral("bley"), QStringLiteral("river") };
    Run(Item::Composer);
    Run(Item::Artist);
    QCOMPARE(engine.prepared.size(), 2);
    // Neither report moved the tree's selection.
    QCOMPARE(current(), first);
    // 114 is the key code of F3.
    w.Form_KeyDown(114);
    QVERIFY(current() != first);
    QVERIFY(current().startsWith(QLatin1String("ArtistID=")));
    w.Form_KeyDown(114);
    QCOMPARE(current(), first);
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_FindSongReports::rowsFound_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    // Bend is found through the album's artist although the row shows Other Guy, and Cry Me a
    // River through its track artist. The other songs on Water Songs stay out, since Mara does not
    // match.
    QTest::newRow("artist: album artist without The, track artist, album without tracks")
        << Item::Artist << "river"
        << QStringList { "Other Guy|Bend|Flow", "Riverside||Empty Banks",
               "Silver Rivers|Cry Me a River|Water Songs", "The River Band|Delta|Flow" };
    // The row prints as The River Band, but the article is kept apart from the name and is not
    // searched.
    QTest::newRow("artist: The is not part of the name") << Item::Artist << "the river" << QStringList();
    // The capitals show that case does not matter. Bend matches by its own composer while Delta on
    // the same album stays out; the songs on Water Songs match by the album's composer, Riverdale.
    QTest::newRow("composer: the track's or the album's, album without tracks")
        << Item::Composer << "RIVER"
        << QStringList { "Mara|Down by the river bank|Water Songs", "Mara|River Deep|Water Songs",
               "Mara|Rain [river mix]|Water Songs", "Other Guy|Bend|Flow", "Riverside||Empty Banks",
               "Silver Rivers|Cry Me a River|Water Songs" };
    QTest::newRow("title: never an album without tracks")
        << Item::Song << "river"
        << QStringList { "Mara|Down by the river bank|Water Songs", "Mara|River Deep|Water Songs",
               "Mara|Cry Me a River|Water Songs", "Mara|Rain [river mix]|Water Songs" };
    // Of the four titles with "river", this one alone has a blank on both sides of the word.
    QTest::newRow("title: blanks around stay")
        << Item::Song << " river " << QStringList { "Mara|Down by the river bank|Water Songs" };
    // The question mark matches one character, so d?wn finds Down.
    QTest::newRow("title: typed wildcard")
        << Item::Song << "d?wn" << QStringList { "Mara|Down by the river bank|Water Songs" };
    // An opening bracket would begin a character list in a wildcard pattern; without its closing
    // bracket it is matched as a plain character.
    QTest::newRow("title: unclosed bracket stands for itself")
        << Item::Song << "[river" << QStringList { "Mara|Rain [river mix]|Water Songs" };
    // The apostrophe needs no doubling because the text is bound.
    QTest::newRow("title: apostrophe")
        << Item::Song << "us's" << QStringList { "The Beatles|Octopus's Garden|Abbey Road" };
}

void tst_FindSongReports::rowsFound()
{
    QFETCH(Item, item);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    rows.sort();
    QCOMPARE(Rows(SourceOf(item, text)), rows);
}

void tst_FindSongReports::columnsInOrder_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("Find All Songs by Artist")
        << Item::Artist
        << Words("ArtistName TrackTitle AlbumTitle TrackID Jukebox_Slot MediaType ArtistNameOrig Artist "
                 "SortName "
                 "Compilation TrackDuration TrackArtist Title BPM Rating");
    // The artist report's columns in the same order, with two more at the end.
    QTest::newRow("Songs by Composer")
        << Item::Composer
        << Words("ArtistName TrackTitle AlbumTitle TrackID Jukebox_Slot MediaType ArtistNameOrig Artist "
                 "SortName "
                 "Compilation TrackDuration TrackArtist Title BPM Rating SortComposer Conductor");
    QTest::newRow("Tracks by Track Title")
        << Item::Song
        << Words("ArtistName Artist SortName ArtistID AlbumID Title Label ReleaseYear Genre SubGenre "
                 "TotalInSet NumberInSet "
                 "NumTracks Owned Trade Borrowed Price Quantity Owner Lent_to Lent_to_date Lent_to_email "
                 "Lent_to_phone Lent_to_address Location Custom Compilation Total_Playing_Time MediaType "
                 "Current_Physical_Location Current_Physical_Location_date Jukebox_Slot Rating TrackID "
                 "TrackTitle "
                 "TrackDuration TrackRating TrackArtist TrackComposer Notes TitleUid");
}

void tst_FindSongReports::columnsInOrder()
{
    QFETCH(Item, item);
    QFETCH(QStringList, columns);
    const ReportSource source = SourceOf(item, QStringLiteral("river"));
    QSqlQuery query(gDB);
    QVERIFY(query.prepare(source.sql));
    for (const QVariant& value : source.values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QStringList names;
    // The names come from the result's record, which needs no row to be read. Comparing them as a
    // list makes an inserted or moved column fail as well as a missing one.
    for (int i = 0; i < query.record().count(); ++i)
        names.append(query.record().fieldName(i));
    QCOMPARE(names, columns);
}

void tst_FindSongReports::layoutsPrintTheFoundSongs_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<QString>("name");
    // The first entry is both the title given to the report and the first line expected. The lines
    // must appear in this order, but others may stand between them.
    QTest::addColumn<QStringList>("lines");
    // Text that must appear nowhere in the PDF; empty means there is no such check.
    QTest::addColumn<QString>("absent");
    // Artists in order of their names without "The"; a matching album
    // without tracks prints its heading and one row without track columns.
    QTest::newRow("Find All Songs by Artist")
        << Item::Artist << "Find All Songs by Artist"
        << QStringList { "Songs by artist names containing \"river\"",
               "Artist/Track Title - Album Track Time Slot", "Other Guy",
               "Bend - Flow - The River Band 2 3:00", "The River Band", "Delta - Flow 1 3:00", "Riverside",
               "Empty Banks", "Silver Rivers", "Cry Me a River - Water Songs - Mara 2 3:00" }
        << "";
    // The composers are the headings, in alphabetical order. A line names the song, its album and
    // its artist, then the track number and the time: Bend is track 2 and runs 3:00.
    QTest::newRow("Songs by Composer")
        << Item::Composer << "Songs by Composer"
        << QStringList { "Songs by composer names containing \"river\"", "Jo Rivers",
               "Empty Banks - Riverside", "Rivera", "Bend - Flow - Other Guy 2 3:00", "Riverdale",
               "Cry Me a River - Water Songs - Silver Rivers 2 3:00" }
        << "";
    // Riverside must be absent because that artist's album has no tracks, and so no title to
    // match.
    QTest::newRow("Tracks by Track Title")
        << Item::Song << "Tracks by Track Title"
        << QStringList { "Songs Titles Containing \"river\"", "Cry Me a River - Mara - Water Songs 2 3:00",
               "Down by the river bank - Mara - Water Songs 3 3:00",
               "River Deep - Mara - Water Songs 1 3:00" }
        << "Riverside";
}

void tst_FindSongReports::layoutsPrintTheFoundSongs()
{
    // No fake engine is involved here: the source is prepared, laid out and written as a PDF,
    // whose text is then compared. A step hands back an error or nothing, so the checks want an
    // empty result.
    QFETCH(Item, item);
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    QFETCH(QString, absent);
    // Points to the definitions in the test data; cleanup takes the path back.
    SetReportDefinitionPath(DataPath(QStringLiteral("AlvReports.xml")));
    PreparedReport prepared;
    const std::optional<Error> prepareError = PrepareReport(
        gDB, name, SourceOf(item, QStringLiteral("river")), lines.first(), gPicturesPath, prepared);
    QVERIFY2(!prepareError, prepareError ? qPrintable(prepareError->description) : "");
    ReportPages pages;
    const std::optional<Error> layoutError = LayoutReport(prepared, {}, pages);
    QVERIFY2(!layoutError, layoutError ? qPrintable(layoutError->description) : "");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(!WriteReportPdf(pages, {}, lines.first(), pdf));

    const QStringList printed = TextLines(PdfPages(pdf).join(QLatin1Char('\n')));
    // The search in the list matches whole lines. Starting after the last hit enforces the order
    // and keeps one printed line from answering for two expected ones.
    qsizetype from = 0;
    for (const QString& line : std::as_const(lines)) {
        const qsizetype at = printed.indexOf(line, from);
        QVERIFY2(at >= 0,
            qPrintable(QStringLiteral("missing or out of order: %1 in\n%2")
                           .arg(line, printed.join(QLatin1Char('\n')))));
        from = at + 1;
    }
    // The guard is needed because contains() is true for an empty string.
    if (!absent.isEmpty())
        QVERIFY(!printed.join(QLatin1Char('\n')).contains(absent));
}

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
QTEST_MAIN(tst_FindSongReports)
#include "tst_FindSongReports.moc"
