/*
 * Follows a play list out of its table: into an M3U file saved or handed to the desktop, into a
 * total playing time, and into a new album. Before each test, init sets up a fresh temporary
 * folder, fakes for the desktop and the prompter, and a database filled by AddSongs. Saving
 * returns a Message in any case, playing returns one when something went wrong at once, and a
 * launcher that fails later reports through the prompter. Files are compared byte by byte, since
 * line ends and encoding matter to players.
 */
#include "playback/PlayListFiles.h"

#include "base/PrivateFolder.h"
#include "shared/MusicFiles.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace alv;
using namespace alv::test;

namespace {

// List 1 holds songs out of insertion order, without files among them; list
// 2 is another list whose file must never show.
void AddSongs(TestCollection& c)
{
    c.Run("INSERT INTO tblPlayListHeader (ListID, ListName) VALUES (1, 'Road Trip'), (2, 'Other')");
    const auto add
        = [&c](int list, int position, const QVariant& file, const QString& title, const QVariant& duration) {
              c.Run("INSERT INTO tblPlayListDetail (ListID, ListTrackID, FileName, TrackTitle, Duration) "
                    "VALUES (?, ?, ?, ?, ?)",
                  { list, position, file, title, duration });
          };
    // The positions give the order, not the inserts. Positions 2, 4 and 5 have a null, an empty
    // and a blank file name, so the six songs of list 1 yield three names: those at 1, 3 and 6.
    add(1, 3, "/music/Été/Chanson.mp3", "Chanson", "4:05");
    add(1, 1, "/music/a b/First.mp3", "First", "3:59");
    add(1, 2, QVariant(), "No File", QVariant());
    add(1, 4, "", "Empty Name", "245");
    add(1, 5, " ", "Blank Name", "0:30");
    // The leading blanks belong to the file name and must reach the file. The duration has a colon
    // but no numbers, so it adds nothing to a total.
    add(1, 6, "  /music/lead.ogg", "Leading Blanks", "x:y");
    add(2, 1, "/music/other.mp3", "Other", "1:00");
}

// UTF-8 without a byte order mark, and a CR LF after the last name too. The escapes spell out the
// bytes of É and é.
const QByteArray kListOneBytes
    = "/music/a b/First.mp3\r\n/music/\xC3\x89t\xC3\xA9/Chanson.mp3\r\n  /music/lead.ogg\r\n";

} // namespace

class tst_PlayListFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTestEnvironment(); }
    void init();
    void cleanup();

    void m3uHoldsTheFileNamesInListOrder();
    void saveReplacesTheFileAndCountsTheNames();
    void listWithoutFilesWritesNothing();
    void namesThatWouldBreakTheLines_data();
    void namesThatWouldBreakTheLines();
    void playOpensTheTemporaryListWithTheDesktop();
    void playInAFolderThatIsNotOursWritesNothing();
    void playNeverWritesThroughALink_data();
    void playNeverWritesThroughALink();
    void totalOfTheDurations_data();
    void totalOfTheDurations();
    void albumFromTheListsSongs();
    void albumFromAListWithoutSongsIsNotMade();
    void failedAlbumStoresNothing();

private:
    // Read when the test object is made, before init changes TMPDIR. Asking later would return the
    // folder of the previous test, which cleanup has removed.
    QString mSystemTemp = QDir::tempPath();
    std::unique_ptr<QTemporaryDir> mTemp;
    // Records what would have been opened and shown, and lets a test choose how the desktop
    // answers.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
};

void tst_PlayListFiles::init()
{
    // A temporary location of the test's own, so the private folder starts afresh.
    mTemp = std::make_unique<QTemporaryDir>(mSystemTemp + QStringLiteral("/private-XXXXXX"));
    QVERIFY(mTemp->isValid());
    // Qt takes its temporary path from TMPDIR on Unix, so this has to come before a test asks for
    // the private folder.
    qputenv("TMPDIR", QFile::encodeName(mTemp->path()));
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    AddSongs(*mCollection);
}

void tst_PlayListFiles::cleanup()
{
    // Taken down in reverse order, so the folder goes last, after the objects that were made while
    // it was in place.
    mCollection.reset();
    mSeams.reset();
    mTemp.reset();
}

void tst_PlayListFiles::m3uHoldsTheFileNamesInListOrder()
{
    QStringList names;
    // An empty optional means no error, hence the negation.
    QVERIFY(!PlayListFileNames(gDB, 1, names));
    QCOMPARE(names, QStringList({ "/music/a b/First.mp3", "/music/Été/Chanson.mp3", "  /music/lead.ogg" }));
    QCOMPARE(M3uBytes(names), kListOneBytes);
    // M3uBytes skips empty and blank names by itself, even though PlayListFileNames has already
    // left them out.
    QCOMPARE(M3uBytes({ "", " ", "/x.mp3" }), QByteArray("/x.mp3\r\n"));
    QCOMPARE(M3uBytes({}), QByteArray());
}

void tst_PlayListFiles::saveReplacesTheFileAndCountsTheNames()
{
    // A "%1" in the chosen name stays as typed: the count goes after "was".
    const QString path = mTemp->filePath("My %1 list");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than the new list, so old bytes would show at the end if the file were overwritten
    // without being cut.
    old.write(QByteArray(500, 'x'));
    old.close();

    QCOMPARE(SavePlayListFile(gDB, 1, path),
        Message({ "Finished", "Number of song file names written to play list file \"" + path + "\" was 3.",
            MsgIcon::Information }));
    QCOMPARE(Bytes(path), kListOneBytes);
    // The chosen name is used as it is; no ending is added.
    QVERIFY(!QFile::exists(path + ".m3u"));
}

void tst_PlayListFiles::listWithoutFilesWritesNothing()
{
    // List 3 has no header row. The names come from the song rows, so these are enough, and they
    // cover the three ways of having no file.
    mCollection->Run("INSERT INTO tblPlayListDetail (ListID, ListTrackID, FileName) VALUES (3, 1, NULL), "
                     "(3, 2, ''), (3, 3, ' ')");
    const QString path = mTemp->filePath("none.m3u");
    QCOMPARE(SavePlayListFile(gDB, 3, path),
        Message({ "No sound files for these songs",
            "No music files were associated with any of the songs in this Play List, so Play List file was "
            "not created.",
            MsgIcon::Exclamation }));
    QVERIFY(!QFile::exists(path));

    QCOMPARE(PlayPlayList(gDB, 3),
        std::optional(Message({ "No sound files for these songs",
            "No music files were associated with any of the songs in this Play List, so there is nothing to "
            "play.",
            MsgIcon::Exclamation })));
    // With nothing to play, neither the desktop is called nor the temporary file made.
    QVERIFY(mSeams->desktop.opened.isEmpty());
    QVERIFY(!QFile::exists(QDir(PrivateTempFolderPath()).filePath("ALVPlayList.m3u")));
}

void tst_PlayListFiles::namesThatWouldBreakTheLines_data()
{
    QTest::addColumn<QStringList>("names"); // of list 3's songs, in order
    // The number of CR LF pairs in here also serves as the count expected in the closing message.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("leftOutText"); // follows the closing message
    const QString one
        = QStringLiteral("\r\n\r\n1 song could not be written: its file name holds a line break.");
    const QString two
        = QStringLiteral("\r\n\r\n2 songs could not be written: their file names hold a line break.");
    QTest::newRow("a line feed") << QStringList { "/m/a.mp3", "/m/b\n.mp3" } << QByteArray("/m/a.mp3\r\n")
                                 << one;
    // Written as it is, the last name would take two lines, the second one a directive. Both names
    // with breaks are dropped and the one between them stays.
    QTest::newRow("a carriage return, both, and a comment after one")
        << QStringList { "/m/a\r.mp3", "/m/c.mp3", "/m/b.mp3\r\n#EXTINF:1,x" } << QByteArray("/m/c.mp3\r\n")
        << two;
    // A line starting with # is a comment in M3U. "./" in front avoids that and still names the
    // same relative file. "/m/#2.mp3" starts with a slash and needs no change.
    QTest::newRow("names starting with #")
        << QStringList { "#1 hit.mp3", "/m/#2.mp3", "##" }
        << QByteArray("./#1 hit.mp3\r\n/m/#2.mp3\r\n./##\r\n") << QString();
    // Differs from a list without files: these songs have names, so saving reports 0 written and
    // explains why, while playing is refused.
    QTest::newRow("every name") << QStringList { "x\n", "a\rb" } << QByteArray() << two;
}

// Every name takes one line of its own and none reads as a comment. Play does
// not open a list it could write no name of.
void tst_PlayListFiles::namesThatWouldBreakTheLines()
{
    QFETCH(QStringList, names);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, leftOutText);
    // The row's names become positions 1, 2 and so on of list 3, which AddSongs leaves unused.
    for (qsizetype i = 0; i < names.size(); ++i)
        mCollection->Run("INSERT INTO tblPlayListDetail (ListID, ListTrackID, FileName) VALUES (3, ?, ?)",
            { static_cast<int>(i + 1), names.at(i) });
    const int written = static_cast<int>(bytes.count("\r\n"));
    const QString path = mTemp->filePath("list.m3u");

    QCOMPARE(SavePlayListFile(gDB, 3, path),
        Message({ "Finished",
            "Number of song file names written to play list file \"" + path + "\" was "
                + QString::number(written) + "." + leftOutText,
            MsgIcon::Information }));
    QCOMPARE(Bytes(path), bytes);

    const std::optional<Message> played = PlayPlayList(gDB, 3);
    // When at least one name could be written, playing succeeds and does not mention the songs
    // left out; saving does.
    if (written > 0) {
        QCOMPARE(played, std::nullopt);
        QCOMPARE(Bytes(*PlayListTempFile()), bytes);
    } else {
        QCOMPARE(played,
            std::optional(Message({ "Play List cannot be played", "Play List cannot be played." + leftOutText,
                MsgIcon::Critical })));
        QVERIFY(mSeams->desktop.opened.isEmpty());
    }
}

void tst_PlayListFiles::playOpensTheTemporaryListWithTheDesktop()
{
    const QString path = QDir(PrivateTempFolderPath()).filePath("ALVPlayList.m3u");
    QCOMPARE(PlayListTempFile(), std::optional(path));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Old content longer than the list, as in the save test: playing has to replace it completely.
    old.write(QByteArray(500, 'x'));
    old.close();

    QCOMPARE(PlayPlayList(gDB, 1), std::nullopt);
    QCOMPARE(mSeams->desktop.opened, QList<QUrl>({ QUrl::fromLocalFile(path) }));
    QCOMPARE(Bytes(path), kListOneBytes);
    // A launcher that took it and then fails says so when it ends.
    QVERIFY(mSeams->prompter.messages.isEmpty());
    // PlayPlayList has returned by now, so this failure can reach the user through the prompter
    // alone.
    mSeams->desktop.FailLater(QStringLiteral("xdg-open: no method available"));
    QCOMPARE(Described(mSeams->prompter.messages),
        Described({ { "Play List cannot be played",
            "Play List cannot be played.\n\nxdg-open: no method available", MsgIcon::Critical } }));

    // Here the desktop refuses at once, so the message is the return value.
    mSeams->desktop.result = false;
    mSeams->desktop.failure = QStringLiteral("No program to open it was found: xdg-open is not installed.");
    QCOMPARE(PlayPlayList(gDB, 2),
        std::optional(Message({ "Play List cannot be played",
            "Play List cannot be played.\n\nNo program to open it was found: xdg-open is not installed.",
            MsgIcon::Critical })));
    // The list is written before the desktop is asked, so the file holds list 2 even though
    // opening it failed.
    QCOMPARE(Bytes(path), QByteArray("/music/other.mp3\r\n"));
}

void tst_PlayListFiles::playInAFolderThatIsNotOursWritesNothing()
{
    QTemporaryDir victim;
    // Making the link works because asking for the path does not create the folder. The link leads
    // to a folder outside the private one.
    QVERIFY(QFile::link(victim.path(), PrivateTempFolderPath()));
    const std::optional<Message> message = PlayPlayList(gDB, 1);
    QVERIFY(message);
    // This refusal is told from "cannot be played", which has the critical icon, and its text
    // names the folder.
    QCOMPARE(message->icon, MsgIcon::None);
    QVERIFY2(message->text.contains(PrivateTempFolderPath()), qPrintable(message->text));
    QVERIFY(QDir(victim.path()).isEmpty());
    QVERIFY(mSeams->desktop.opened.isEmpty());
}

void tst_PlayListFiles::playNeverWritesThroughALink_data()
{
    QTest::addColumn<QString>("there"); // what is left at the temporary name
    QTest::newRow("link to a file") << "link";
    QTest::newRow("link to nothing") << "dangling";
    QTest::newRow("folder") << "folder";
}

void tst_PlayListFiles::playNeverWritesThroughALink()
{
    QFETCH(QString, there);
    // Has to be asked first: it creates the private folder, without which neither the link nor the
    // subfolder below could be made.
    const std::optional<QString> path = PlayListTempFile();
    QVERIFY(path);
    const QString target = mTemp->filePath("elsewhere");
    // For "dangling" the target is not created, so a write through the link would bring it into
    // being and be noticed.
    if (there == "link")
        WriteBytes(target, "kept");
    if (there == "folder")
        QVERIFY(QDir().mkdir(*path));
    else
        QVERIFY(QFile::link(target, *path));

    const std::optional<Message> message = PlayPlayList(gDB, 1);
    // Whatever the link pointed at is left as it was.
    if (there == "link")
        QCOMPARE(Bytes(target), QByteArray("kept"));
    else
        QVERIFY(!QFileInfo::exists(target));
    // A folder in the way is not removed: playing stops with a message that names the path, and
    // the folder stays empty.
    if (there == "folder") {
        QVERIFY(message);
        QVERIFY2(message->text.contains(*path), qPrintable(message->text));
        QVERIFY(mSeams->desktop.opened.isEmpty());
        QVERIFY(QDir(*path).isEmpty());
    } else {
        // A link is replaced by a regular file with the list in it, so playing succeeds whether or
        // not the link had a target.
        QCOMPARE(message, std::nullopt);
        QVERIFY(!QFileInfo(*path).isSymLink());
        QCOMPARE(Bytes(*path), kListOneBytes);
    }
}

void tst_PlayListFiles::totalOfTheDurations_data()
{
    QTest::addColumn<QStringList>("durations");
    QTest::addColumn<QString>("total"); // empty: none
    // 59 + 5 + 30 is 94 seconds, or 1:34; with 3 + 4 minutes that makes 8:34.
    QTest::newRow("seconds carry into minutes") << QStringList { "3:59", "4:05", "0:30" } << "8:34";
    // 50 + 20 seconds carry one minute and leave 10, which needs no zero in front.
    QTest::newRow("exact ten seconds") << QStringList { "1:50", "1:20" } << "3:10";
    // 3 + 4 seconds are written as 07.
    QTest::newRow("leading zero") << QStringList { "2:03", "3:04" } << "5:07";
    QTest::newRow("no colon, empty or Null add nothing") << QStringList { "245", "", "2:00" } << "2:00";
    // 1:02:03 counts as 1:00, so five more seconds give 1:05.
    QTest::newRow("hours form adds its minutes only") << QStringList { "1:02:03", "0:05" } << "1:05";
    // A part that is no number counts as 0 and the other part still counts: 0:30 and 1:00.
    QTest::newRow("parts that are not numbers") << QStringList { "x:30", "1:yy" } << "1:30";
    // A sum of zero gives no total at all, not "0:00".
    QTest::newRow("nothing usable") << QStringList { "245", "", "a:b", "0:00" } << "";
}

void tst_PlayListFiles::totalOfTheDurations()
{
    QFETCH(QStringList, durations);
    QFETCH(QString, total);
    QCOMPARE(TotalPlayingTime(durations), total.isEmpty() ? std::nullopt : std::optional(total));
}

void tst_PlayListFiles::albumFromTheListsSongs()
{
    TestCollection& c = *mCollection;
    const int artist = c.AddArtist("Lanterns", "The");
    // Five characters more than the 255 a title keeps. The result has to carry the shortened
    // title, not the one passed in.
    const QString name = QString(260, 'n');
    PlayListAlbum album;
    // Takes over all six songs, not just the three with a usable file name; null, empty and blank
    // names arrive in the tracks as they were.
    QVERIFY(!CreateAlbumFromPlayList(gDB, 1, name, artist, "The Lanterns", album));
    QVERIFY(album.built);
    QCOMPARE(album.title, QString(255, 'n'));

    const QStringList row = RowTexts(gDB,
        QStringLiteral(
            "SELECT TitleUId, DateAdded, LastUpdateByUser IS NULL, length(Title), ArtistID, Location, "
            "MediaType, SpineText, NumTracks, Quantity, NumberInSet, TotalInSet, Total_Playing_Time "
            "FROM tblAlbums WHERE AlbumID = %1")
            .arg(album.albumId));
    // The UId is an M followed by the new album's ID. "The Lanterns - " takes 15 of the 80
    // characters of the spine text, which leaves room for 65 of the title. The total is 3:59 +
    // 4:05 + 0:30; "245" and "x:y" add nothing.
    QCOMPARE(row,
        QStringList({ QStringLiteral("M%1|2026-01-02 03:04:05|1|255|%2|Home|CD|%3|6|1|1|1|8:34")
                          .arg(album.albumId)
                          .arg(artist)
                          .arg(("The Lanterns - " + QString(255, 'n')).left(80)) }));
    // In list order; a song without a file keeps its place.
    QCOMPARE(RowTexts(gDB,
                 QStringLiteral("SELECT TrackID, Title, ifnull(FileName, 'null'), ifnull(Duration, 'null'), "
                                "ArtistID IS NULL FROM tblTracks WHERE AlbumID = %1 ORDER BY TrackID")
                     .arg(album.albumId)),
        QStringList({ "1|First|/music/a b/First.mp3|3:59|1", "2|No File|null|null|1",
            "3|Chanson|/music/Été/Chanson.mp3|4:05|1", "4|Empty Name||245|1", "5|Blank Name| |0:30|1",
            "6|Leading Blanks|  /music/lead.ogg|x:y|1" }));
    // The list itself is unchanged.
    QCOMPARE(c.Value("SELECT count(*) FROM tblPlayListDetail WHERE ListID = 1").toInt(), 6);
}

void tst_PlayListFiles::albumFromAListWithoutSongsIsNotMade()
{
    // Compared with the count before the call, so the test does not depend on what the collection
    // starts with.
    const int albums = mCollection->Value("SELECT count(*) FROM tblAlbums").toInt();
    PlayListAlbum album;
    // Set beforehand, so the call has to clear it itself. A list without songs is no error.
    album.built = true;
    QVERIFY(!CreateAlbumFromPlayList(gDB, 9, "Nothing", 1, "Anyone", album));
    QVERIFY(!album.built);
    QCOMPARE(mCollection->Value("SELECT count(*) FROM tblAlbums").toInt(), albums);
}

void tst_PlayListFiles::failedAlbumStoresNothing()
{
    TestCollection& c = *mCollection;
    const int albums = c.Value("SELECT count(*) FROM tblAlbums").toInt();
    const int tracks = c.Value("SELECT count(*) FROM tblTracks").toInt();
    // Track 3 is the one refused, so the failure comes in the middle of the six songs and not at
    // the start.
    c.Run("CREATE TEMP TRIGGER fail_third BEFORE INSERT ON tblTracks WHEN NEW.TrackID = 3 "
          "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    PlayListAlbum album;
    const std::optional<Error> error = CreateAlbumFromPlayList(gDB, 1, "Road Trip", 1, "Anyone", album);
    QVERIFY(error);
    // The trigger's own text has to come through in the error.
    QVERIFY2(error->description.contains("disk is full"), qPrintable(error->description));
    QVERIFY(!album.built);
    // Both counts are back where they were, so neither an album without tracks nor tracks without
    // an album remain.
    QCOMPARE(c.Value("SELECT count(*) FROM tblAlbums").toInt(), albums);
    QCOMPARE(c.Value("SELECT count(*) FROM tblTracks").toInt(), tracks);
}

QTEST_GUILESS_MAIN(tst_PlayListFiles)
#include "tst_PlayListFiles.moc"
