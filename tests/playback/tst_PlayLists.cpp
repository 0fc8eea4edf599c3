/*
 * Checks the play list functions by running them on a new TestCollection and comparing the rows of
 * tblPlayListHeader and tblPlayListDetail afterwards. Lists and songs are first inserted with
 * plain SQL through AddList and AddSongs, and Songs reads a list back as text. The functions
 * return a value that tests false on success, so QVERIFY(!call) expects success and QVERIFY(call)
 * expects a refusal. One fixed time is handed to the calls that take a time, which makes the
 * LastUpdated stamps comparable as text.
 */
#include "playback/PlayLists.h"

#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace alv;
using alv::test::RowTexts;
using alv::test::TestCollection;

// Play lists in the collection: adding the tree's tracks, removing songs and
// lists, and writing a dragged order.
class tst_PlayLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }

    void titleOfNodeText_data();
    void titleOfNodeText();
    void addedSongsFollowTheLast();
    void addedSongCopiesTheTrack_data();
    void addedSongCopiesTheTrack();
    void deletingASongClosesTheGap();
    void deletingAListTakesItsSongs();
    void failedListDeletionKeepsBoth();
    void draggedOrderIsWrittenByOldPosition();
    void orderWithAMissingSongChangesNothing();

private:
    // Comes out in the table as "2026-03-04 05:06:07"; its one-digit parts make a lost zero
    // padding show.
    const QDateTime mNow = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
};

namespace {

// Reads the new ListID back by name, so names must differ within a test: with two lists of one
// name the select could give either.
int AddList(TestCollection& c, const QString& name)
{
    c.Run(QStringLiteral("Insert into tblPlayListHeader (ListName) Values (?)"), { name });
    return c.Value(QStringLiteral("Select ListID from tblPlayListHeader Where ListName=?"), { name }).toInt();
}

// Numbers the songs from 1 on each call, so it suits only a list that is still empty; a second
// call for the same list would repeat positions.
void AddSongs(TestCollection& c, int listId, const QStringList& titles)
{
    for (qsizetype i = 0; i < titles.size(); ++i)
        c.Run(
            QStringLiteral("Insert into tblPlayListDetail (ListID, ListTrackID, TrackTitle) Values (?,?,?)"),
            { listId, static_cast<int>(i + 1), titles.at(i) });
}

// Gives "position|title" for each song, ordered by position, so that a gap or a repeated number
// shows in the comparison as plainly as a wrong title.
QStringList Songs(TestCollection& c, int listId)
{
    return RowTexts(c.Db(),
        QStringLiteral(
            "Select ListTrackID, TrackTitle from tblPlayListDetail Where ListID=%1 Order by ListTrackID")
            .arg(listId));
}

} // namespace

void tst_PlayLists::titleOfNodeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title"); // null: no title
    QTest::newRow("padded number") << " 3: Something"
                                   << "Something";
    QTest::newRow("blanks trimmed") << "12:   Let It Be  "
                                    << "Let It Be";
    QTest::newRow("double quotes") << "1: Say \"Hello\""
                                   << "Say 'Hello'";
    // The rest of the text belongs to the title whatever it holds; cutting at the last colon would
    // give "Part 1".
    QTest::newRow("only the first colon") << "2: Live: Part 1"
                                          << "Live: Part 1";
    // QString() is null, which the test reads as "expect no value". An empty literal would not be
    // null and would ask for a title of no characters.
    QTest::newRow("no colon") << "Abbey Road" << QString();
}

void tst_PlayLists::titleOfNodeText()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    const std::optional<QString> got = SongTitleOfNodeText(text);
    // Comes before the dereference: a row that expects a title but gets none fails here, and a row
    // that expects none ends without comparing.
    QCOMPARE(got.has_value(), !title.isNull());
    if (got)
        QCOMPARE(*got, title);
}

void tst_PlayLists::addedSongsFollowTheLast()
{
    TestCollection c;
    const int album = c.AddAlbum(c.AddArtist(QStringLiteral("Kinks")), QStringLiteral("Arthur"),
        { QStringLiteral("Victoria"), QStringLiteral("Shangri-La") });
    const int list = AddList(c, QStringLiteral("Mix"));
    const int other = AddList(c, QStringLiteral("Other"));
    // The other list already holds two songs. Numbering by the highest ListTrackID of the whole
    // table would put the first added song at 3 instead of 1.
    AddSongs(c, other, { QStringLiteral("x"), QStringLiteral("y") });

    // Set by each successful call to the number the song got in its list.
    qint32 position = 0;
    QVERIFY(!AddTrackToPlayList(c.Db(), list, QStringLiteral("Victoria"), 1, album, mNow, position));
    QCOMPARE(position, 1);
    QVERIFY(!AddTrackToPlayList(c.Db(), list, QStringLiteral("Shangri-La"), 2, album, mNow, position));
    // A track may stand in a list more than once: the repeat becomes a row of its own at position
    // 3.
    QVERIFY(!AddTrackToPlayList(c.Db(), list, QStringLiteral("Victoria"), 1, album, mNow, position));
    QCOMPARE(position, 3);
    QCOMPARE(Songs(c, list), QStringList({ "1|Victoria", "2|Shangri-La", "3|Victoria" }));
    QCOMPARE(Songs(c, other), QStringList({ "1|x", "2|y" }));
}

void tst_PlayLists::addedSongCopiesTheTrack_data()
{
    QTest::addColumn<QString>("the");
    QTest::addColumn<QVariant>("ownArtist");
    QTest::addColumn<QString>("artistName");
    // The blank at the end is expected back, so an artist of the track's own is copied untrimmed;
    // blanks matter only in deciding whether there is one.
    QTest::newRow("own artist kept") << "The" << QVariant(QStringLiteral("Ray Davies ")) << "Ray Davies ";
    QTest::newRow("blank: album artist with The") << "The" << QVariant(QStringLiteral("  ")) << "The Kinks";
    // QVariant() is stored as NULL. The empty "The" must not leave a blank before "Kinks".
    QTest::newRow("null: album artist") << "" << QVariant() << "Kinks";
}

void tst_PlayLists::addedSongCopiesTheTrack()
{
    QFETCH(QString, the);
    QFETCH(QVariant, ownArtist);
    QFETCH(QString, artistName);
    TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Kinks"), the);
    // Another album of the same artist with a track 1 of its own: a search by track number alone
    // could copy "Sunny Afternoon".
    c.AddAlbum(artist, QStringLiteral("Face to Face"), { QStringLiteral("Sunny Afternoon") });
    const int album = c.AddAlbum(artist, QStringLiteral("Arthur"), { QStringLiteral("Victoria") });
    c.Run(
        QStringLiteral("Update tblTracks Set ArtistFullName=?, FileName='/m/v.mp3', Year='1969', Rating='4', "
                       "Notes='n', Duration='3:41' Where AlbumID=?"),
        { ownArtist, album });
    const int list = AddList(c, QStringLiteral("Mix"));

    qint32 position = 0;
    QVERIFY(!AddTrackToPlayList(c.Db(), list, QStringLiteral("Victoria"), 1, album, mNow, position));
    // The pattern follows the order of the selected columns. %4 stands in it twice, as AlbumID and
    // inside NodeKey, and arg() replaces both; NodeKey has two blanks before "and".
    QCOMPARE(
        RowTexts(c.Db(),
            QStringLiteral("Select ListID, ListTrackID, TrackTitle, ArtistName, FileName, Duration, Year, "
                           "ArtistID, AlbumID, Rating, Notes, AlbumTrackID, NodeKey, LastUpdated "
                           "from tblPlayListDetail")),
        QStringList(
            { QStringLiteral("%1|1|Victoria|%2|/m/v.mp3|3:41|1969|%3|%4|4|n|1|TrackID=1  and AlbumID=%4|"
                             "2026-03-04 05:06:07")
                    .arg(list)
                    .arg(artistName)
                    .arg(artist)
                    .arg(album) }));
}

void tst_PlayLists::deletingASongClosesTheGap()
{
    TestCollection c;
    const int list = AddList(c, QStringLiteral("Mix"));
    AddSongs(c, list, { "a", "b", "c", "d" });
    // Taking out position 2 moves c from 3 to 2 and d from 4 to 3.
    QVERIFY(!DeletePlayListSong(c.Db(), list, 2, mNow));
    QCOMPARE(Songs(c, list), QStringList({ "1|a", "2|c", "3|d" }));
    // Now the two ends: removing d at 3 leaves nothing to move, then removing a at 1 brings c from
    // 2 to 1.
    QVERIFY(!DeletePlayListSong(c.Db(), list, 3, mNow));
    QVERIFY(!DeletePlayListSong(c.Db(), list, 1, mNow));
    QCOMPARE(Songs(c, list), QStringList({ "1|c" }));
}

void tst_PlayLists::deletingAListTakesItsSongs()
{
    TestCollection c;
    const int list = AddList(c, QStringLiteral("Mix"));
    const int other = AddList(c, QStringLiteral("Other"));
    AddSongs(c, list, { "a", "b" });
    // A song in another list, to show that the deletion is limited to one ListID in both tables.
    AddSongs(c, other, { "x" });
    QVERIFY(!DeletePlayList(c.Db(), list));
    QCOMPARE(
        RowTexts(c.Db(), QStringLiteral("Select ListName from tblPlayListHeader")), QStringList({ "Other" }));
    QCOMPARE(RowTexts(c.Db(), QStringLiteral("Select ListID, TrackTitle from tblPlayListDetail")),
        QStringList({ QStringLiteral("%1|x").arg(other) }));
}

void tst_PlayLists::failedListDeletionKeepsBoth()
{
    TestCollection c;
    const int list = AddList(c, QStringLiteral("Mix"));
    AddSongs(c, list, { "a", "b" });
    // Makes the deletion of the header fail. Abort undoes just the failing statement, so songs
    // deleted before it come back only if both deletions share a transaction that is rolled back.
    c.Run(QStringLiteral("Create Temp Trigger refuse Before Delete On main.tblPlayListHeader Begin "
                         "Select Raise(Abort, 'refused'); End"));
    const std::optional<Error> error = DeletePlayList(c.Db(), list);
    QVERIFY(error);
    // The text raised by the trigger has to reach the caller inside the error's description.
    QVERIFY(error->description.contains(QStringLiteral("refused")));
    QCOMPARE(Songs(c, list), QStringList({ "1|a", "2|b" }));
    QCOMPARE(c.Value(QStringLiteral("Select Count(*) from tblPlayListHeader")).toInt(), 1);
}

void tst_PlayLists::draggedOrderIsWrittenByOldPosition()
{
    TestCollection c;
    const int list = AddList(c, QStringLiteral("Mix"));
    // Equal titles and a title with leading blanks: only positions tell them apart.
    AddSongs(c, list, { "Intro", "  Opening", "Intro", "End" });
    // Notes record where each row started, the one thing that tells the two "Intro" rows apart
    // once they have moved.
    c.Run(QStringLiteral("Update tblPlayListDetail Set Notes='row' || ListTrackID"));
    std::optional<int> missing;
    // The index in the order is the new place, the value the old position: { 3, 4, 2, 1 } puts old
    // 3 first, old 4 second, old 2 third and old 1 last.
    QVERIFY(!WritePlayListOrder(c.Db(), list, { 3, 4, 2, 1 }, mNow, missing));
    QVERIFY(!missing);
    QCOMPARE(RowTexts(c.Db(),
                 QStringLiteral("Select ListTrackID, TrackTitle, Notes, LastUpdated from tblPlayListDetail "
                                "Order by ListTrackID")),
        QStringList({ "1|Intro|row3|2026-03-04 05:06:07", "2|End|row4|2026-03-04 05:06:07",
            "3|  Opening|row2|2026-03-04 05:06:07", "4|Intro|row1|2026-03-04 05:06:07" }));
}

void tst_PlayLists::orderWithAMissingSongChangesNothing()
{
    TestCollection c;
    const int list = AddList(c, QStringLiteral("Mix"));
    AddSongs(c, list, { "a", "b", "c" });
    std::optional<int> missing;
    QVERIFY(WritePlayListOrder(c.Db(), list, { 2, 7, 1 }, mNow, missing));
    // An index into the order, counted from 0: the 7 at index 1 names no song of the three.
    QCOMPARE(missing, std::optional<int>(1));
    QCOMPARE(Songs(c, list), QStringList({ "1|a", "2|b", "3|c" }));
    // A song left out of the order is a mismatch too.
    QVERIFY(WritePlayListOrder(c.Db(), list, { 2, 1 }, mNow, missing));
    // Two entries for three songs: the index reported is 2, the first place the order leaves
    // unfilled.
    QCOMPARE(missing, std::optional<int>(2));
    // Positions 2 and 1 do exist, so a write made before the whole order was checked would show
    // here as swapped songs.
    QCOMPARE(Songs(c, list), QStringList({ "1|a", "2|b", "3|c" }));
}

QTEST_GUILESS_MAIN(tst_PlayLists)
#include "tst_PlayLists.moc"
