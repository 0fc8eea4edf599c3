/*
 * Runs the play list edit functions on a database and reads the rows back with plain SQL, so a
 * test sees what was stored and not just what the function reported. The database tests make their
 * own TestCollection first and then work through gDB. Two results are kept apart throughout: an
 * error comes back as a filled optional, while "no such row" is no error and shows in an out
 * parameter. The file name test needs no database, just the folder held by the test object.
 */
#include "playback/PlayListEdits.h"

#include "collection/Database.h"
#include "playback/PlayLists.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

// Play lists and typed-in songs as they are stored.
class tst_PlayListEdits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void namesAsStored_data();
    void namesAsStored();
    void nameTakenIgnoresCaseTrailingBlanksAndTheListItself_data();
    void nameTakenIgnoresCaseTrailingBlanksAndTheListItself();
    void addAndRenameStoreTheNameAsStored();
    void deleteRemovesBothOrNothing();
    void songTextsAsStored();
    void songEditKeepsWhatCameFromTheCatalog();
    void fileNameCheck_data();
    void fileNameCheck();

private:
    // Lives as long as the test object, so the rows of fileNameCheck share it and find the files
    // of the rows before them.
    QTemporaryDir mDir;
};

namespace {

// A fixed time, so LastUpdated can be compared as the text 2026-03-04 05:06:07.
const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7));

// A failed insert is just logged and the test goes on. The ID starts at 0, so a caller that
// depends on the list should check for a value above 0.
qint32 AddList(const QString& name)
{
    qint32 id = 0;
    const auto error = AddPlayList(gDB, name, {}, kNow, id);
    if (error)
        qWarning() << error->description;
    return id;
}

} // namespace

void tst_PlayListEdits::initTestCase()
{
    test::UseTestEnvironment();
    QVERIFY(mDir.isValid());
}

void tst_PlayListEdits::namesAsStored_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("quotes become single quotes") << "The \"Best\" of"
                                                 << "The 'Best' of";
    QTest::newRow("trailing blanks cut, leading kept") << "  Road trip  "
                                                       << "  Road trip";
    // Cutting all white space would fail this row: the tab at the end has to survive.
    QTest::newRow("a tab is no blank") << "Mix\t"
                                       << "Mix\t";
}

void tst_PlayListEdits::namesAsStored()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Quotes are replaced first, then the end is cut. "  Road trip  " loses the two blanks behind
    // it and keeps the two in front.
    QCOMPARE(StoredName(WithSingleQuotes(typed)), stored);
}

void tst_PlayListEdits::nameTakenIgnoresCaseTrailingBlanksAndTheListItself_data()
{
    QTest::addColumn<QString>("typed");
    // True passes the ID of "Rock" as the list to ignore, as a rename does; false passes 0, as for
    // a new list.
    QTest::addColumn<bool>("leaveOutRock");
    QTest::addColumn<bool>("taken");
    QTest::newRow("same name") << "Rock" << false << true;
    QTest::newRow("other case") << "ROCK" << false << true;
    QTest::newRow("trailing blanks typed") << "Rock  " << false << true;
    // SQLite's own NOCASE folds ASCII letters alone, so this row needs a comparison that knows É
    // and é.
    QTest::newRow("accented letters folded") << "ÉTÉ" << false << true;
    QTest::newRow("leading blank is another name") << " Rock" << false << false;
    QTest::newRow("case-only rename of the list itself") << "ROCK" << true << false;
    // Ignoring "Rock" must not hide the clash with the other list.
    QTest::newRow("rename onto another list") << "été" << true << true;
    QTest::newRow("free name") << "Jazz" << false << false;
}

void tst_PlayListEdits::nameTakenIgnoresCaseTrailingBlanksAndTheListItself()
{
    QFETCH(QString, typed);
    QFETCH(bool, leaveOutRock);
    QFETCH(bool, taken);
    test::TestCollection c;
    const qint32 rock = AddList(QStringLiteral("Rock"));
    QVERIFY(AddList(QStringLiteral("Été")) > 0);
    // Starts as the opposite of the expected answer, so a call that leaves it untouched fails.
    bool isTaken = !taken;
    QCOMPARE(IsPlayListNameTaken(gDB, typed, leaveOutRock ? rock : 0, isTaken), std::nullopt);
    QCOMPARE(isTaken, taken);
}

void tst_PlayListEdits::addAndRenameStoreTheNameAsStored()
{
    test::TestCollection c;
    qint32 id = 0;
    // The name keeps its leading blank and loses the two at the end; the notes keep their trailing
    // blank.
    QCOMPARE(AddPlayList(gDB, QStringLiteral(" Party  "), QStringLiteral("notes "), kNow, id), std::nullopt);
    QVERIFY(id > 0);
    QCOMPARE(test::RowTexts(gDB, "SELECT ListID, ListName, Notes, LastUpdated FROM tblPlayListHeader"),
        QStringList { QString::number(id) + "| Party|notes |2026-03-04 05:06:07" });

    std::optional<PlayListHeaderRow> found;
    QCOMPARE(FindPlayList(gDB, QStringLiteral(" PARTY"), found), std::nullopt);
    QVERIFY(found);
    QCOMPARE(found->listId, id);
    QCOMPARE(found->name, QStringLiteral(" Party"));
    // The variable still holds the row found before, so this also shows that a search without a
    // match empties it. The leading blank makes "Party" a different name.
    QCOMPARE(FindPlayList(gDB, QStringLiteral("Party"), found), std::nullopt);
    QVERIFY(!found);

    // A rename in letter case only goes through the name index too.
    bool updated = false;
    QCOMPARE(UpdatePlayList(gDB, id, QStringLiteral(" PARTY "), {}, kNow.addDays(1), updated), std::nullopt);
    QVERIFY(updated);
    QCOMPARE(test::RowTexts(gDB, "SELECT ListName, Notes, LastUpdated FROM tblPlayListHeader"),
        QStringList { " PARTY||2026-03-05 05:06:07" });
    // An unknown ID is no error. The flag was true from the rename above, so the call has to set
    // it back.
    QCOMPARE(UpdatePlayList(gDB, id + 1, QStringLiteral("x"), {}, kNow, updated), std::nullopt);
    QVERIFY(!updated);

    // The index still refuses what the check would: the error comes back.
    qint32 other = 0;
    // Differs from the stored " PARTY" in letter case alone.
    QVERIFY(AddPlayList(gDB, QStringLiteral(" party"), {}, kNow, other).has_value());
}

void tst_PlayListEdits::deleteRemovesBothOrNothing()
{
    test::TestCollection c;
    const qint32 keep = AddList(QStringLiteral("Keep"));
    const qint32 gone = AddList(QStringLiteral("Gone"));
    // "Gone" gets two songs, so the delete has to take more than one row, and the one of "Keep"
    // shows that it takes no others.
    for (qint32 list : { keep, gone, gone })
        QCOMPARE(AddPlayListSong(gDB, list, 1, { QStringLiteral("Song"), {}, {}, {} }, kNow), std::nullopt);

    // A failure on the second statement leaves the songs too.
    c.Run("CREATE TEMP TRIGGER refuse BEFORE DELETE ON tblPlayListHeader BEGIN SELECT RAISE(ABORT, "
          "'refused'); END");
    // The trigger refuses the header row. Three songs and two lists afterwards mean that song rows
    // already deleted were rolled back.
    QVERIFY(DeletePlayList(gDB, gone).has_value());
    QCOMPARE(c.Value("SELECT COUNT(*) FROM tblPlayListDetail").toInt(), 3);
    QCOMPARE(c.Value("SELECT COUNT(*) FROM tblPlayListHeader").toInt(), 2);

    c.Run("DROP TRIGGER refuse");
    // The same call now works, so the failed attempt left the connection usable.
    QCOMPARE(DeletePlayList(gDB, gone), std::nullopt);
    QCOMPARE(
        test::RowTexts(gDB, "SELECT ListID FROM tblPlayListDetail"), QStringList { QString::number(keep) });
    QCOMPARE(test::RowTexts(gDB, "SELECT ListName FROM tblPlayListHeader"), QStringList { "Keep" });
}

void tst_PlayListEdits::songTextsAsStored()
{
    test::TestCollection c;
    const qint32 list = AddList(QStringLiteral("L"));
    // The fields follow different rules: title, artist and file name lose trailing blanks, the
    // notes lose nothing, and double quotes stay, unlike in a list name run through
    // WithSingleQuotes.
    const PlayListSongText typed { QStringLiteral("  Intro  "), QStringLiteral("The \"Band\"  "),
        QStringLiteral("/music/a \"b\".mp3 "), QStringLiteral(" notes ") };
    QCOMPARE(AddPlayListSong(gDB, list, 4, typed, kNow), std::nullopt);
    QCOMPARE(AddPlayListSong(gDB, list, 5, { QStringLiteral("Bare"), {}, {}, {} }, kNow), std::nullopt);
    // ifnull writes a missing value as the word null, which tells columns that were left unset
    // from empty ones.
    QCOMPARE(test::RowTexts(gDB,
                 "SELECT ListID, ListTrackID, TrackTitle, ArtistName, FileName, Notes, LastUpdated, "
                 "ifnull(Duration, 'null'), ifnull(Year, 'null'), ifnull(Rating, 'null'), "
                 "ifnull(NodeKey, 'null'), ifnull(AlbumID, 'null'), ExtraLong1 "
                 "FROM tblPlayListDetail ORDER BY ListTrackID"),
        (QStringList { QString::number(list)
                + "|4|  Intro|The \"Band\"|/music/a \"b\".mp3| notes |2026-03-04 05:06:07"
                  "|null|null|null|null|null|0",
            QString::number(list) + "|5|Bare||||2026-03-04 05:06:07|null|null|null|null|null|0" }));

    std::optional<PlayListSongText> read;
    QCOMPARE(ReadPlayListSong(gDB, list, 4, read), std::nullopt);
    QVERIFY(read);
    QCOMPARE(read->title, QStringLiteral("  Intro"));
    QCOMPARE(read->notes, QStringLiteral(" notes "));
    // Position 4 exists, but not in this list, so both parts of the key must match. The earlier
    // result has to be emptied.
    QCOMPARE(ReadPlayListSong(gDB, list + 1, 4, read), std::nullopt);
    QVERIFY(!read);
}

void tst_PlayListEdits::songEditKeepsWhatCameFromTheCatalog()
{
    test::TestCollection c;
    const qint32 list = AddList(QStringLiteral("L"));
    // Inserted directly because PlayListSongText has no fields for the duration, the IDs and the
    // other catalog values. The two blanks inside NodeKey show that it stays as it was, character
    // for character.
    c.Run(
        "INSERT INTO tblPlayListDetail (ListID, ListTrackID, TrackTitle, ArtistName, FileName, Duration, "
        "Year, "
        "Rating, ArtistID, AlbumID, AlbumTrackID, NodeKey, Notes, LastUpdated) "
        "VALUES (?, 2, 'Old', 'Artist', '/a.mp3', '3:59', '1999', '5', 7, 8, 3, 'TrackID=3  and AlbumID=8', "
        "NULL, '2020-01-01 00:00:00')",
        { list });
    bool found = false;
    // An empty artist clears the stored "Artist"; it does not mean "leave as it is".
    QCOMPARE(UpdatePlayListSong(
                 gDB, list, 2, { QStringLiteral("New "), {}, QStringLiteral("/b.mp3"), "n" }, kNow, found),
        std::nullopt);
    QVERIFY(found);
    QCOMPARE(test::RowTexts(gDB,
                 "SELECT ListTrackID, TrackTitle, ArtistName, FileName, Notes, LastUpdated, Duration, "
                 "Year, Rating, ArtistID, AlbumID, AlbumTrackID, NodeKey FROM tblPlayListDetail"),
        QStringList { "2|New||/b.mp3|n|2026-03-04 05:06:07|3:59|1999|5|7|8|3|TrackID=3  and AlbumID=8" });
    // Position 3 holds no song: no error, and the flag falls back to false.
    QCOMPARE(
        UpdatePlayListSong(gDB, list, 3, { QStringLiteral("x"), {}, {}, {} }, kNow, found), std::nullopt);
    QVERIFY(!found);
}

void tst_PlayListEdits::fileNameCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("a file") << "song.mp3" << true;
    QTest::newRow("missing") << "other.mp3" << false;
    QTest::newRow("star") << "s*.mp3" << true;
    QTest::newRow("question mark") << "son?.mp3" << true;
    // Read as a character set, [s] would match song.mp3, so false proves that brackets are taken
    // literally.
    QTest::newRow("brackets are no wildcard") << "[s]ong.mp3" << false;
    QTest::newRow("bracket name itself") << "[x].mp3" << true;
    QTest::newRow("hidden file") << ".hidden.mp3" << false;
    QTest::newRow("wildcard finds only hidden") << "*hidden*" << false;
    // The folder bears a music file's name, so its kind has to be checked and not just its
    // existence.
    QTest::newRow("a folder") << "folder.mp3" << false;
    QTest::newRow("wildcard finds only a folder") << "fold*" << false;
    QTest::newRow("in a missing folder") << "nowhere/song.mp3" << false;
}

void tst_PlayListEdits::fileNameCheck()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    const QDir dir(mDir.path());
    // Runs again for each row; opening for writing simply empties a file that is already there.
    for (const char* file : { "song.mp3", "[x].mp3", ".hidden.mp3" }) {
        QFile f(dir.filePath(QLatin1String(file)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // mkpath also succeeds when the folder exists, whereas mkdir would fail from the second row
    // on.
    QVERIFY(dir.mkpath(QStringLiteral("folder.mp3")));
    QCOMPARE(MusicFileNameExists(dir.filePath(name)), exists);
}

// The moc file has to be included below because the Q_OBJECT class is declared in this source
// file.
QTEST_GUILESS_MAIN(tst_PlayListEdits)
#include "tst_PlayListEdits.moc"
