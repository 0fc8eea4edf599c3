/*
 * Checks that the main window's tree shows what a filter finds, and keeps its old content when the
 * filter fails or finds nothing. Each test gets a fresh collection, fake prompts and a new window
 * from init(), changes the data if need be, then calls FilteredTreeRebuild() or triggers a menu
 * item and compares the tree as one line of text. Some tests also watch SQLite itself, counting
 * the rows returned or noting the values compared, because a slow way of reading would show the
 * same tree. Those watchers must be created after the window and just before the rebuild.
 */
#include "catalog/Filter.h"
#include "catalog/FilterBuilder.h"
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "platform/ui/Hourglass.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QPushButton>
#include <QSqlDriver>
#include <QTest>
#include <QTreeView>

#include <sqlite3.h>

#include <memory>

Q_DECLARE_METATYPE(alv::FilterField)

using namespace alv;

namespace {

// The tree below the root: each artist's text and its albums' texts in brackets.
QString TreeText(MainWindow& window)
{
    // An empty tree is reported as text, so that a comparison fails with a readable message and no
    // null node is used.
    CatalogNode root = window.Tree().Root();
    if (!root)
        return QStringLiteral("<no root>");
    QStringList artists;
    for (int i = 0; i < root.ChildCount(); ++i) {
        CatalogNode artist = root.Child(i);
        QStringList albums;
        for (int j = 0; j < artist.ChildCount(); ++j)
            albums.append(artist.Child(j).Text());
        // Albums are sorted here, so their order in the tree is not checked. Artists stay in tree
        // order, which the expected texts do check.
        albums.sort();
        artists.append(artist.Text() + QLatin1Char('[') + albums.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return artists.join(QStringLiteral("; "));
}

// Counts the rows every statement of the open collection returns while it lives.
class RowCount {
public:
    // Counting starts here, so whatever the window read while opening is left out.
    RowCount()
    {
        const QVariant handle = gDB.driver()->handle();
        // The handle is a QVariant that holds a sqlite3 pointer. data() gives the address of that
        // pointer, hence the cast to a pointer to a pointer and the dereference.
        mConnection = *static_cast<sqlite3* const*>(handle.data());
        // SQLite keeps one trace callback per connection, so a second RowCount alive at the same
        // time would take over from the first. The address of this object is registered, so it
        // must not be moved.
        sqlite3_trace_v2(mConnection, SQLITE_TRACE_ROW, &RowCount::Counted, this);
    }
    // An empty mask and a null callback end the tracing before the counter goes away; later
    // statements would otherwise call into a dead object.
    ~RowCount() { sqlite3_trace_v2(mConnection, 0, nullptr, nullptr); }
    int Rows() const { return mRows; }

private:
    // A plain C callback has no object of its own: the counter arrives as the context pointer
    // given at registration.
    static int Counted(unsigned, void* count, void*, void*)
    {
        ++static_cast<RowCount*>(count)->mRows;
        return 0;
    }
    sqlite3* mConnection = nullptr;
    int mRows = 0;
};

// Stands in for the program's jetlike() on the open collection while it
// lives, keeping each value tested in the order the read tests them.
class TestedValues {
public:
    // Reaches the connection through the driver's handle, as RowCount does, because functions in
    // SQLite are registered per connection.
    TestedValues()
    {
        const QVariant handle = gDB.driver()->handle();
        mConnection = *static_cast<sqlite3* const*>(handle.data());
        // Registering a function under a name, argument count and encoding already in use replaces
        // the earlier one, so the program's clauses call this one without being changed.
        sqlite3_create_function(
            mConnection, "jetlike", 2, SQLITE_UTF8, this, &TestedValues::Like, nullptr, nullptr);
    }
    const QStringList& Values() const { return mValues; }

private:
    // Enough of the pattern for these tests: "*text*".
    static void Like(sqlite3_context* context, int, sqlite3_value** argv)
    {
        // Null gives Null, which a WHERE clause does not accept as true. Such a value is not
        // recorded, so a test that compares the list has to give each album a value.
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
        // Recorded before the comparison, so values that do not match are in the list too. A value
        // read twice would appear twice.
        static_cast<TestedValues*>(sqlite3_user_data(context))->mValues.append(value);
        // Drops the stars and looks for the rest anywhere in the value, ignoring case: "*12*" is
        // found in "12", "112" and "120", but not in "7".
        sqlite3_result_int(
            context, value.contains(QString(pattern).remove(QLatin1Char('*')), Qt::CaseInsensitive));
    }
    sqlite3* mConnection = nullptr;
    QStringList mValues;
};

// The message both quick filters give when they have nothing to show. Tests compare it whole, icon
// included.
const Message kNoAlbums { QStringLiteral("No albums match this filter criteria"),
    QStringLiteral("There are NO albums that meet this criteria."), MsgIcon::Exclamation };

} // namespace

// Runs the window against a collection of four artists and five albums. The members hold the ids
// that init() receives, so that tests can find nodes by key and change single albums.
class tst_FilteredTree : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rebuild_data();
    void rebuild();
    void albumsSharingMatches_data();
    void albumsSharingMatches();
    void artistNameReadsAnAlbumOnce();
    void trackTestReadsAnAlbumOnce_data();
    void trackTestReadsAnAlbumOnce();
    void albumColumnReadInTableOrder_data();
    void albumColumnReadInTableOrder();
    void failedRebuildTouchesNothing_data();
    void failedRebuildTouchesNothing();
    void quickFilters_data();
    void quickFilters();
    void findSongUnderQuickFilter();

private:
    // Fetches the instance anew at each use, because cleanup() unloads the window between tests.
    MainWindow& Window() { return MainWindow::Instance(); }
    // The widgets and actions are found by object name, so renaming one in the window breaks these
    // lookups.
    QTreeView* View() { return test::Child<QTreeView>(Window(), QStringLiteral("tvwDB")); }
    QAction* Item(const char* name) { return test::Child<QAction>(Window(), QString::fromLatin1(name)); }
    QPushButton* Collapse() { return test::Child<QPushButton>(Window(), QStringLiteral("cmdCollapse")); }

    std::unique_ptr<test::FakeSeams> mSeams;
    std::unique_ptr<test::TestCollection> mCollection;
    // Filled by init() for each row; the ids are those of the current collection.
    int mBeatles = 0, mVarious = 0, mNoted = 0;
    int mAbbey = 0, mHelp = 0, mHits = 0, mOther = 0, mPlain = 0;
};

void tst_FilteredTree::initTestCase()
{
    test::UseTestEnvironment();
    // A fixed answer in place of a real measurement. The expected texts, such as "B:    The
    // Beatles", contain an exact number of blanks, which must not vary with the fonts of the
    // machine.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

// Builds the fake prompts, then the data, and opens the window last, so that it starts on a
// finished collection.
void tst_FilteredTree::init()
{
    mSeams = std::make_unique<test::FakeSeams>();
    mCollection = std::make_unique<test::TestCollection>();
    test::TestCollection& c = *mCollection;
    mBeatles = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    mVarious = c.AddArtist(QStringLiteral("Various"));
    mNoted = c.AddArtist(QStringLiteral("Noted"));
    c.AddArtist(QStringLiteral("Zed")); // no albums: never listed
    // Two of the songs contain "come", so a song search meets this album twice. The last argument,
    // ABC1, reappears in the tag of the album's node, which rebuild() checks.
    mAbbey = c.AddAlbum(mBeatles, QStringLiteral("Abbey Road"),
        { QStringLiteral("Come Together"), QStringLiteral("Come Again"), QStringLiteral("Help Me") },
        QStringLiteral("ABC1"));
    mHelp = c.AddAlbum(mBeatles, QStringLiteral("Help!"), { QStringLiteral("Help!") });
    mHits = c.AddAlbum(mVarious, QStringLiteral("Hits"), { QStringLiteral("Yellow") });
    mOther = c.AddAlbum(mVarious, QStringLiteral("Other"), { QStringLiteral("Blue") });
    mPlain = c.AddAlbum(mNoted, QStringLiteral("Plain"), { QStringLiteral("Plain Song") });
    // Only the artist has this note; its album has none. A notes search must therefore list Noted
    // without albums.
    c.Run(QStringLiteral("UPDATE tblArtists SET Notes='top secret' WHERE ArtistID=?"), { mNoted });
    // An empty date is stored as Null and not as an empty string, so that Plain counts as an album
    // without a date.
    const auto album = [&c](int id, const QString& genre, const QVariant& session, const QString& added,
                           const QString& notes) {
        c.Run(QStringLiteral(
                  "UPDATE tblAlbums SET Genre=?, LookupSessionID=?, DateAdded=?, Notes=? WHERE AlbumID=?"),
            { genre, session, added.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : added, notes,
                id });
    };
    // The newest album, then 23, 24 and 25 hours before it.
    album(mAbbey, QStringLiteral("Rock"), 1, QStringLiteral("2026-03-10 12:00:00"), QString());
    album(mHelp, QStringLiteral("Pop"), 2, QStringLiteral("2026-03-09 13:00:00"), QStringLiteral("a secret"));
    album(mHits, QStringLiteral("Pop"), 2, QStringLiteral("2026-03-09 12:00:00"), QString());
    // Other has no session and Plain below has 0. Neither is a lookup run, which leaves session 2,
    // shared by Help! and Hits, as the last one.
    album(mOther, QStringLiteral("Pop"), QVariant(QMetaType::fromType<int>()),
        QStringLiteral("2026-03-09 11:00:00"), QString());
    album(mPlain, QStringLiteral("Jazz"), 0, QString(), QString());
    // The artist's own tracks name it too: its name alone decides that it shows no albums.
    c.Run(QStringLiteral("UPDATE tblTracks SET ArtistFullName=? WHERE AlbumID=?"),
        { QStringLiteral("The Beatles"), mAbbey });
    // "Beat Boys" brings Hits into a search for "beat", while "Nobody" below keeps Other out,
    // although both albums belong to Various.
    c.Run(QStringLiteral("UPDATE tblTracks SET ArtistFullName=? WHERE AlbumID=?"),
        { QStringLiteral("Beat Boys"), mHits });
    c.Run(QStringLiteral("UPDATE tblTracks SET ArtistFullName=? WHERE AlbumID=?"),
        { QStringLiteral("Nobody"), mOther });
    // Creates the window now, so that a test which starts by changing the database does so with
    // the window already open.
    Window();
}

// Takes things down in the reverse order of init(): the window goes first, while the collection
// and the prompts it uses still exist.
void tst_FilteredTree::cleanup()
{
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

void tst_FilteredTree::rebuild_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("withTracks");
    QTest::addColumn<int>("albums");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("albumWhere");
    QTest::addColumn<QVariantList>("albumValues");
    QTest::addColumn<QString>("tree");

    // The kind of reading travels through the table as an int, which spares a meta-type
    // declaration; rebuild() casts it back.
    const int condition = static_cast<int>(FilterQuery::Albums::Condition);
    const int artistName = static_cast<int>(FilterQuery::Albums::ArtistName);
    const int textSearch = static_cast<int>(FilterQuery::Albums::TextSearch);
    // An empty album clause means that the artists' clause picks the albums too; rebuild() expects
    // the window to keep that one as its filter.
    QTest::newRow("list criterion") << " Where tblAlbums.Genre=? " << QVariantList { "Pop" } << false
                                    << condition << QString() << QString() << QVariantList {}
                                    << "B:    The Beatles[Help!]; V:    Various[Hits,Other]";
    QTest::newRow("song title: an album once however many songs match")
        << " Where jetlike(tblTracks.Title, ?) " << QVariantList { "*come*" } << true << textSearch << "come"
        << QString() << QVariantList {} << "B:    The Beatles[Abbey Road]";
    // The Beatles match by their own name and show no albums, even though the tracks of Abbey Road
    // name them as well. Various matches through a track of Hits, so that album alone is listed.
    QTest::newRow("artist name: own name without albums, track artists with theirs only")
        << " Where (jetlike(tblArtists.Artist, ?) Or jetlike(tblTracks.ArtistFullName, ?)) "
        << QVariantList { "*BEAT*", "*BEAT*" } << true << artistName << "BEAT" << QString() << QVariantList {}
        << "B:    The Beatles[]; V:    Various[Hits]";
    // "The Beatles" fits the pattern B?AT but does not contain the characters "B?AT" as typed. The
    // artist is then not treated as found by name, and Abbey Road appears through its tracks.
    QTest::newRow("artist name with a wildcard: a name it matches shows the albums of matching tracks")
        << " Where (jetlike(tblArtists.Artist, ?) Or jetlike(tblTracks.ArtistFullName, ?)) "
        << QVariantList { "*B?AT*", "*B?AT*" } << true << artistName << "B?AT" << QString() << QVariantList {}
        << "B:    The Beatles[Abbey Road]; V:    Various[Hits]";
    QTest::newRow("album title") << " Where jetlike(tblAlbums.Title, ?) " << QVariantList { "*h*" } << true
                                 << textSearch << "h" << QString() << QVariantList {}
                                 << "B:    The Beatles[Help!]; V:    Various[Hits,Other]";
    // The album clause leaves out the artist's notes and so has two values, not three. With the
    // artists' clause in its place, Plain would be listed for a note that is not its own.
    QTest::newRow("notes: an artist found by its notes alone has no albums")
        << " Where (jetlike(tblTracks.Notes, ?) OR jetlike(tblAlbums.Notes, ?) OR jetlike(tblArtists.Notes, "
           "?)) "
        << QVariantList { "*secret*", "*secret*", "*secret*" } << true << textSearch << "secret"
        << " Where (jetlike(tblTracks.Notes, ?) OR jetlike(tblAlbums.Notes, ?)) "
        << QVariantList { "*secret*", "*secret*" } << "B:    The Beatles[Help!]; N:    Noted[]";
}

void tst_FilteredTree::rebuild()
{
    QFETCH(QString, where);
    QFETCH(QVariantList, values);
    QFETCH(bool, withTracks);
    QFETCH(int, albums);
    QFETCH(QString, searchText);
    QFETCH(QString, albumWhere);
    QFETCH(QVariantList, albumValues);
    QFETCH(QString, tree);
    MainWindow& window = Window();
    // Puts the window in a state the rebuild has to change: the button enabled and an album
    // selected. Without this, the later checks could pass with nothing done.
    Collapse()->setEnabled(true);
    window.Tree().SetCurrent(window.Tree().FindByKey(AlbumKey(mAbbey)));
    QVERIFY(Window().SelectedTag().startsWith(QLatin1String("tblAlbums")));

    const FilterQuery filter { where, values, withTracks, static_cast<FilterQuery::Albums>(albums),
        searchText, albumWhere, albumValues };
    bool matched = false;
    // FilteredTreeRebuild() returns an error or nothing, and reports through its second argument
    // whether an artist was found. Both are checked, since finding nothing is not an error.
    QVERIFY(!window.FilteredTreeRebuild(filter, matched));

    QVERIFY(matched);
    QCOMPARE(TreeText(window), tree);
    CatalogNode root = window.Tree().Root();
    QCOMPARE(root.Text(), QStringLiteral(" Database=") + gDBPath);
    QCOMPARE(root.Image(), QStringLiteral("harddisk"));
    // After a rebuild the root is open and current, so the selected tag is that of the database
    // and no longer that of the album.
    QVERIFY(root.IsExpanded());
    QCOMPARE(window.Tree().Current(), root);
    QVERIFY(!View()->isHidden());
    QVERIFY(!Collapse()->isEnabled());
    QCOMPARE(Window().SelectedTag(), QStringLiteral("Database"));
    // The window keeps the clause that picks albums, not the one that picks artists; the two
    // differ in the notes row alone.
    QCOMPARE(Window().Filter().where, albumWhere.isEmpty() ? where : albumWhere);
    QCOMPARE(Window().Filter().values, albumWhere.isEmpty() ? values : albumValues);
    // Albums are complete nodes; their tracks wait for a click.
    for (CatalogNode node : window.Tree().NodesInOrder())
        if (KindOfKey(node.Key()) == NodeKind::Album)
            QCOMPARE(node.ChildCount(), 0);
    // Not each row shows Abbey Road. Where it appears, its tag must carry the table name and the
    // text given to AddAlbum().
    if (CatalogNode abbey = window.Tree().FindByKey(AlbumKey(mAbbey)))
        QCOMPARE(abbey.Tag(), QStringLiteral("tblAlbums ABC1"));
}

// Covers albums that could be merged or repeated by mistake: two with the same title, and one
// reached through several of its tracks.
void tst_FilteredTree::albumsSharingMatches_data()
{
    QTest::addColumn<bool>("noted"); // the album's artist is Noted, else the Beatles
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("trackNotes"); // of its tracks One, Two, Three
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("albumWhere");
    QTest::addColumn<QVariantList>("albumValues");
    QTest::addColumn<QString>("tree");

    // Of the new tracks both "Two" and "Three" contain a t, and in the first album "Come Together"
    // does. Three matching songs must give two nodes: albums are told apart by id, not by title.
    QTest::newRow("song title: two albums of one title, each once")
        << false << "Abbey Road" << QStringList {} << " Where jetlike(tblTracks.Title, ?) "
        << QVariantList { "*t*" } << " Where jetlike(tblTracks.Title, ?) " << QVariantList { "*t*" }
        << "B:    The Beatles[Abbey Road,Abbey Road]";
    // Every track of an artist found by its notes is read; only the one with notes shows its album.
    QTest::newRow("notes: an album shown by a track after others")
        << true << "Mixed" << QStringList { "", "a secret", "" }
        << " Where (jetlike(tblTracks.Notes, ?) OR jetlike(tblAlbums.Notes, ?) OR jetlike(tblArtists.Notes, "
           "?)) "
        << QVariantList { "*secret*", "*secret*", "*secret*" }
        << " Where (jetlike(tblTracks.Notes, ?) OR jetlike(tblAlbums.Notes, ?)) "
        << QVariantList { "*secret*", "*secret*" } << "B:    The Beatles[Help!]; N:    Noted[Mixed]";
}

void tst_FilteredTree::albumsSharingMatches()
{
    QFETCH(bool, noted);
    QFETCH(QString, title);
    QFETCH(QStringList, trackNotes);
    QFETCH(QString, where);
    QFETCH(QVariantList, values);
    QFETCH(QString, albumWhere);
    QFETCH(QVariantList, albumValues);
    QFETCH(QString, tree);
    const QStringList tracks { QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three") };
    // Added while the window is open, so the album can appear only if the rebuild reads the
    // database again.
    const int album = mCollection->AddAlbum(noted ? mNoted : mBeatles, title, tracks);
    // The first row has no track notes, so nothing is updated there. The second gives each track
    // its note by position, and the middle one is the match.
    for (qsizetype i = 0; i < trackNotes.size(); ++i)
        mCollection->Run(QStringLiteral("UPDATE tblTracks SET Notes=? WHERE AlbumID=? AND Title=?"),
            { trackNotes.at(i), album, tracks.at(i) });

    bool matched = false;
    QVERIFY(!Window().FilteredTreeRebuild(
        { where, values, true, FilterQuery::Albums::TextSearch, {}, albumWhere, albumValues }, matched));
    QVERIFY(matched);
    QCOMPARE(TreeText(Window()), tree);
}

// An artist found by its name, and an album of many songs by the artist
// named, each come as one row an album, not one a track.
void tst_FilteredTree::artistNameReadsAnAlbumOnce()
{
    // Twenty songs make the difference visible: a read that returns one row a track would exceed
    // the limit below through this album alone.
    QStringList songs;
    for (int i = 0; i < 20; ++i)
        songs.append(QStringLiteral("Song %1").arg(i));
    const int many = mCollection->AddAlbum(mVarious, QStringLiteral("Many"), songs);
    // Each of the songs matches, so the number of rows depends on how the album is read and not on
    // how many songs fit.
    mCollection->Run(QStringLiteral("UPDATE tblTracks SET ArtistFullName=? WHERE AlbumID=?"),
        { QStringLiteral("Beat Boys"), many });
    const FilterQuery filter { QStringLiteral(
                                   " Where (jetlike(tblArtists.Artist, ?) Or jetlike(tblTracks.ArtistFullName, ?)) "),
        { QStringLiteral("*BEAT*"), QStringLiteral("*BEAT*") }, true, FilterQuery::Albums::ArtistName,
        QStringLiteral("BEAT"), {}, {} };

    bool matched = false;
    // Created after the inserts and the update, right before the rebuild that it measures.
    RowCount rows;
    QVERIFY(!Window().FilteredTreeRebuild(filter, matched));

    QVERIFY(matched);
    QCOMPARE(TreeText(Window()), QStringLiteral("B:    The Beatles[]; V:    Various[Hits,Many]"));
    // Two artists and two albums are shown, so six rows leave a little room, while one row a song
    // would bring twenty for "Many". The count is printed on failure.
    QVERIFY2(rows.Rows() <= 6, qPrintable(QString::number(rows.Rows())));
}

// A search of the tracks beside the album's own column (the composer, the
// notes) comes as one row an album, however many of its songs match, and
// shows what joining every song showed.
void tst_FilteredTree::trackTestReadsAnAlbumOnce_data()
{
    // The same column name is used for the albums and the tracks, as both tables have it.
    QTest::addColumn<QString>("column");
    QTest::addColumn<FilterField>("field");
    QTest::addColumn<QString>("tree");
    QTest::newRow("composer") << "Composer" << FilterField::Composer << "N:    Noted[Plain]; V:    Various[Many]";
    // Help! joins in through the note it has from init(). Noted matches by its artist's note as
    // well, but shows Plain because that album gets a note of its own in the test.
    QTest::newRow("notes") << "Notes" << FilterField::Notes
                           << "B:    The Beatles[Help!]; N:    Noted[Plain]; V:    Various[Many]";
}

void tst_FilteredTree::trackTestReadsAnAlbumOnce()
{
    QFETCH(QString, column);
    QFETCH(FilterField, field);
    QFETCH(QString, tree);
    QStringList songs;
    for (int i = 0; i < 20; ++i)
        songs.append(QStringLiteral("Song %1").arg(i));
    // This album matches through its tracks and Plain through its own column, so both halves of
    // the clause have to work.
    const int many = mCollection->AddAlbum(mVarious, QStringLiteral("Many"), songs);
    mCollection->Run(QStringLiteral("UPDATE tblTracks SET %1=? WHERE AlbumID=?").arg(column),
        { QStringLiteral("a secret"), many });
    // One album by its own column, its song not.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET %1=? WHERE AlbumID=?").arg(column),
        { QStringLiteral("top secret"), mPlain });
    // The search as the Filter dialog builds it.
    FilterChoices choices;
    choices.searchText = QStringLiteral("secret");
    choices.field = field;
    const FilterBuild built = BuildFilter(choices);
    // A refused search would leave an empty query, so the test stops here before it could measure
    // the wrong thing.
    QVERIFY(!built.refusal);

    bool matched = false;
    RowCount rows;
    QVERIFY(!Window().FilteredTreeRebuild(built.query, matched));

    QVERIFY(matched);
    QCOMPARE(TreeText(Window()), tree);
    // The notes row shows three artists and three albums, six in all, so the limit has no room for
    // a second row for an album. Joining each song would give twenty or more.
    QVERIFY2(rows.Rows() <= 6, qPrintable(QString::number(rows.Rows())));
}

// A search of an album's own column tests each album once in one pass over
// the albums as stored (or over the column's own index), not album by album
// in the artists' order.
void tst_FilteredTree::albumColumnReadInTableOrder_data()
{
    QTest::addColumn<FilterField>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("order");
    // The values in the order in which init() added their albums. Going artist by artist would
    // give 12, 3, 120, 112, 7 instead, so the list tells the two ways of reading apart.
    const QStringList stored { "12", "3", "112", "7", "120" };
    QTest::newRow("slot") << FilterField::Slot << "Jukebox_Slot" << stored;
    QTest::newRow("label") << FilterField::Label << "Label" << stored;
    QTest::newRow("catalog number") << FilterField::CatNum << "CatalogNumber" << stored;
    // This column is read through its index, whose order is that of text and not of numbers: "112"
    // comes before "12", and "120" before "3".
    QTest::newRow("user field 1: its index")
        << FilterField::UserField1 << "UserField1" << QStringList { "112", "12", "120", "3", "7" };
}

void tst_FilteredTree::albumColumnReadInTableOrder()
{
    QFETCH(FilterField, field);
    QFETCH(QString, column);
    QFETCH(QStringList, order);
    // Stored Abbey Road, Help!, Hits, Other, Plain; the artists sort The
    // Beatles, Noted, Various.
    const QList<std::pair<int, QString>> values { { mAbbey, QStringLiteral("12") },
        { mHelp, QStringLiteral("3") }, { mHits, QStringLiteral("112") }, { mOther, QStringLiteral("7") },
        { mPlain, QStringLiteral("120") } };
    // Each of the five albums gets a value, so that none is skipped as Null and the list of tested
    // values is complete.
    for (const auto& [album, value] : values)
        mCollection->Run(
            QStringLiteral("UPDATE tblAlbums SET %1=? WHERE AlbumID=?").arg(column), { value, album });
    FilterChoices choices;
    choices.searchText = QStringLiteral("12");
    choices.field = field;
    const FilterBuild built = BuildFilter(choices);
    QVERIFY(!built.refusal);

    bool matched = false;
    // Takes over jetlike() once the window is open and the data is written, so the list holds what
    // this rebuild tests and nothing earlier.
    TestedValues tested;
    QVERIFY(!Window().FilteredTreeRebuild(built.query, matched));

    QVERIFY(matched);
    // "12" is part of 12, 112 and 120, so three albums match, one for each artist. The pass in
    // stored order must still give artists in sorted order.
    QCOMPARE(TreeText(Window()),
        QStringLiteral("B:    The Beatles[Abbey Road]; N:    Noted[Plain]; V:    Various[Hits]"));
    // Equality pins both the order and the count: testing an album a second time would make the
    // list longer.
    QCOMPARE(tested.Values(), order);
}

void tst_FilteredTree::failedRebuildTouchesNothing_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("albumWhere");
    // Whether an error is expected. A search without a match changes nothing either, but it
    // returns no error.
    QTest::addColumn<bool>("fails");
    QTest::newRow("no artist matches") << " Where tblAlbums.Genre=? "
                                       << "Classical" << QString() << false;
    QTest::newRow("artist read fails") << " Where tblAlbums.NoSuchColumn=? "
                                       << "Pop" << QString() << true;
    // The artists are read, then their album read fails: nothing of it is shown.
    QTest::newRow("album read fails") << " Where tblAlbums.Genre=? "
                                      << "Pop"
                                      << " Where tblArtists.Artist=? " << true;
}

void tst_FilteredTree::failedRebuildTouchesNothing()
{
    QFETCH(QString, where);
    QFETCH(QString, genre);
    QFETCH(QString, albumWhere);
    QFETCH(bool, fails);
    MainWindow& window = Window();
    // Starts from a filtered tree, so that there is a tree, a selection and a filter which a
    // failed rebuild could damage.
    QVERIFY(test::ShowGenre(window, QStringLiteral("Pop")));
    CatalogNode help = window.Tree().FindByKey(AlbumKey(mHelp));
    // An album and not the root is made current, because a rebuild that works moves to the root;
    // any such move would show.
    window.Tree().SetCurrent(help);
    const QString tree = TreeText(window);
    const QString selectedTable = Window().SelectedTag();

    // The value for the album clause is passed in each row, and matters where that clause is not
    // empty.
    const FilterQuery filter { where, { genre }, true, FilterQuery::Albums::TextSearch, {}, albumWhere,
        { QStringLiteral("x") } };
    bool matched = false;
    const std::optional<Error> error = window.FilteredTreeRebuild(filter, matched);

    QCOMPARE(bool(error), fails);
    QVERIFY(!matched);
    QCOMPARE(TreeText(window), tree);
    // Compares the node itself and not just its text: a tree taken down and built again with the
    // same content would not pass.
    QCOMPARE(window.Tree().FindByKey(AlbumKey(mHelp)), help);
    QCOMPARE(window.Tree().Current(), help);
    QVERIFY(!View()->isHidden());
    QCOMPARE(Window().SelectedTag(), selectedTable);
    // The window's own filter must still be the genre filter, since later actions rely on it
    // matching the tree.
    QCOMPARE(Window().Filter().where, QStringLiteral(" Where tblAlbums.Genre=? "));
    QCOMPARE(Window().Filter().values, QVariantList { QStringLiteral("Pop") });
}

void tst_FilteredTree::quickFilters_data()
{
    QTest::addColumn<bool>("lastSession"); // else the recently added albums
    // One or more SQL statements separated by semicolons; quickFilters() splits them and runs each
    // by itself.
    QTest::addColumn<QString>("change"); // made to the collection first
    // Three kinds of result: a tree text, an empty string for the no-albums message, or "<error>"
    // for a message with the database's description.
    QTest::addColumn<QString>("tree"); // empty: the no-albums message, the tree as it was
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QByteArray>("zone"); // the local time zone, empty for the machine's

    // The Beatles also have an album of session 1, and Various one without a session. Their
    // artists are shown, but those albums are not.
    QTest::newRow("last session, also of artists with other albums")
        << true << QString() << "B:    The Beatles[Help!]; V:    Various[Hits]"
        << " Where tblAlbums.LookupSessionID = ?" << QVariantList { qint64(2) } << QByteArray();
    // The range includes both ends: Hits lies exactly 24 hours before the newest album and is
    // shown, while Other, an hour older, is not. The range starts from the newest date stored, not
    // from the clock.
    QTest::newRow("recent: 23 and 24 hours before the newest shown, 25 not")
        << false << QString() << "B:    The Beatles[Abbey Road,Help!]; V:    Various[Hits]"
        << " Where tblAlbums.DateAdded between ? And ?"
        << QVariantList { "2026-03-09 12:00:00", "2026-03-10 12:00:00" } << QByteArray();
    // 2027 is not a leap year, so the day before March 1 is February 28. The time of day stays the
    // same.
    QTest::newRow("recent: the day before across a month's end")
        << false << "UPDATE tblAlbums SET DateAdded='2027-03-01 00:30:00' WHERE Title='Plain'"
        << "N:    Noted[Plain]"
        << " Where tblAlbums.DateAdded between ? And ?"
        << QVariantList { "2027-02-28 00:30:00", "2027-03-01 00:30:00" } << QByteArray();
    // Clocks went from 02:00 to 03:00 on 2026-03-29: the day before still reads 02:30.
    QTest::newRow("recent: the day before falls in a daylight-saving gap")
        << false << "UPDATE tblAlbums SET DateAdded='2026-03-30 02:30:00' WHERE Title='Plain'"
        << "N:    Noted[Plain]"
        << " Where tblAlbums.DateAdded between ? And ?"
        << QVariantList { "2026-03-29 02:30:00", "2026-03-30 02:30:00" } << QByteArray("Europe/Berlin");
    // Here the newest date itself names a time that did not exist in that zone. It must be used as
    // stored, at 02:30, and not moved to 03:30.
    QTest::newRow("recent: the newest falls in a daylight-saving gap")
        << false << "UPDATE tblAlbums SET DateAdded='2026-03-29 02:30:00' WHERE Title='Plain'"
        << "N:    Noted[Plain]"
        << " Where tblAlbums.DateAdded between ? And ?"
        << QVariantList { "2026-03-28 02:30:00", "2026-03-29 02:30:00" } << QByteArray("Europe/Berlin");
    // Albums with even ids get 0 and the others Null, so both ways of having no session are tried
    // together.
    QTest::newRow("no album from a lookup run")
        << true << "UPDATE tblAlbums SET LookupSessionID=CASE WHEN AlbumID % 2 = 0 THEN 0 ELSE NULL END"
        << QString() << QString() << QVariantList {} << QByteArray();
    QTest::newRow("no album with a date") << false << "UPDATE tblAlbums SET DateAdded=NULL" << QString()
                                          << QString() << QVariantList {} << QByteArray();
    QTest::newRow("last session: empty collection")
        << true << "DELETE FROM tblAlbums" << QString() << QString() << QVariantList {} << QByteArray();
    QTest::newRow("recent: empty collection")
        << false << "DELETE FROM tblAlbums" << QString() << QString() << QVariantList {} << QByteArray();
    // The index has to go first, because SQLite refuses to drop a column that an index uses.
    QTest::newRow("read fails") << true
                                << "DROP INDEX tblAlbums_LookupSessionIDIndex;"
                                   "ALTER TABLE tblAlbums DROP COLUMN LookupSessionID"
                                << "<error>" << QString() << QVariantList {} << QByteArray();
    // Session 3 is now the last, but its one album points to an artist that does not exist. The
    // result is the message, not a return to session 2.
    QTest::newRow("last session's albums without their artist")
        << true << "UPDATE tblAlbums SET LookupSessionID=3, ArtistID=999 WHERE Title='Plain'" << QString()
        << QString() << QVariantList {} << QByteArray();
}

void tst_FilteredTree::quickFilters()
{
    QFETCH(bool, lastSession);
    QFETCH(QString, change);
    QFETCH(QString, tree);
    QFETCH(QString, where);
    QFETCH(QVariantList, values);
    QFETCH(QByteArray, zone);
    // Set before the menu item is triggered and kept until the row ends, because the day before
    // the newest album is worked out during that call.
    const test::LocalTimeZone localZone(zone);
    MainWindow& window = Window();
    QVERIFY(test::ShowGenre(window, QStringLiteral("Pop")));
    // The Qt driver for SQLite runs one statement per call, hence the split. A row without a
    // change gives an empty list and skips the loop.
    for (const QString& statement : change.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        mCollection->Run(statement);
    // Taken after the change but from the window, which still shows the genre filter. This is the
    // tree that has to remain when nothing is found.
    const QString before = TreeText(window);

    Item(lastSession ? "mnuSearchShowLastAlbumsAdded" : "mnuSearchShowRecentAlbumsAdded")->trigger();

    // Checked before the branches, so the busy pointer must be gone after success, after the
    // message and after an error alike.
    QVERIFY(!Hourglass::IsBusy());
    if (tree.isEmpty() || tree == QLatin1String("<error>")) {
        if (tree.isEmpty()) {
            QCOMPARE(mSeams->prompter.messages, QList<Message> { kNoAlbums });
        } else {
            // The database's description alone.
            QCOMPARE(mSeams->prompter.messages.size(), 1);
            const Message& box = mSeams->prompter.messages.first();
            // WithTitle() on an empty message gives the title that an untitled one gets, so the
            // expectation does not repeat that text.
            QCOMPARE(box.title, WithTitle(Message {}).title); // no title of its own
            QCOMPARE(box.icon, MsgIcon::None);
            // The wording belongs to SQLite, so the test asks just for the name of the dropped
            // column, which shows that the description got through.
            QVERIFY2(box.text.contains(QLatin1String("LookupSessionID")), qPrintable(box.text));
        }
        QCOMPARE(TreeText(window), before);
        QCOMPARE(Window().Filter().where, QStringLiteral(" Where tblAlbums.Genre=? "));
        QCOMPARE(Window().Filter().values, QVariantList { QStringLiteral("Pop") });
        return;
    }
    QCOMPARE(mSeams->prompter.messages, QList<Message> {});
    QCOMPARE(TreeText(window), tree);
    // The quick filter replaces the genre filter in the window, with its clause and its bound
    // values.
    QCOMPARE(Window().Filter().where, where);
    QCOMPARE(Window().Filter().values, values);
    QCOMPARE(Window().SelectedTag(), QStringLiteral("Database"));
    QCOMPARE(window.Tree().Current(), window.Tree().Root());
}

void tst_FilteredTree::findSongUnderQuickFilter()
{
    MainWindow& window = Window();
    // Leaves Help! and Hits in the tree, the two albums of session 2.
    Item("mnuSearchShowLastAlbumsAdded")->trigger();
    // "Help Me" of the first session is not in the tree, so only "Help!" is found.
    mSeams->prompter.typed = { QStringLiteral("help") };

    window.mnuFindSongGoTo_Click();

    QCOMPARE(mSeams->prompter.messages, QList<Message> {});
    // The song found is the first and only one of Help!. The empty message list above shows that
    // the search ended without a complaint, and the current node shows where it stopped.
    QCOMPARE(window.Tree().Current().Key(), TrackKey(1, mHelp));
    QCOMPARE(Window().SelectedTag(), QStringLiteral("tblTracks"));
}

// The tests create a real window with a tree and buttons, so unlike a test of plain logic this one
// needs a full GUI application.
QTEST_MAIN(tst_FilteredTree)
#include "tst_FilteredTree.moc"
