/*
 * Checks that CatalogMusicFiles turns a list of files into tracks of one album, with title, tags
 * and playing time, and brings the album's track count and total time up to date. Each database
 * test fills its own TestCollection with an artist and an album, catalogues files and reads the
 * tables back as text. MP3 and WMA files are written by fixtures into a folder that all tests
 * share, so their names must not clash. Many .wav names have no file behind them, which is enough
 * where only the name or the order counts.
 */
#include "playback/MusicCatalog.h"

#include "shared/MusicFiles.h"
#include "support/FakeSeams.h"
#include "support/MusicFixtures.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;

// Music files become tracks of an album, in one transaction.
class tst_MusicCatalog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void newTracksFollowTheHighestTrack();
    void tracksTakeTheFileTagsAndTime();
    void kindComesFromTheSuffix_data();
    void kindComesFromTheSuffix();
    void wmaTimeComesWithItsTags();
    void totalAddsToTheStoredOne_data();
    void totalAddsToTheStoredOne();
    void noFilesLeaveTheAlbumAlone();
    void failureStoresNothing();
    void titleFromFileName_data();
    void titleFromFileName();

private:
    // Only builds the path. Nothing is created, and several tests rely on the file not being
    // there.
    QString File(const QString& name) const { return QDir(mDir.path()).filePath(name); }
    // An MP3 of frames at a bitrate index, padded with zeros to `size`, ending in `trailer`.
    QString Mp3(const QString& name, int bitrateIndex, qsizetype size, const QByteArray& trailer = {}) const;
    static QStringList Tracks(test::TestCollection& c, int album);

    // Shared by the tests and deleted at the end; a file written by one test stays visible to the
    // later ones.
    QTemporaryDir mDir;
};

namespace {

QByteArray Id3v1(
    const QByteArray& title, const QByteArray& artist, const QByteArray& album, const QByteArray& year)
{
    // The comment text is the same in each tag, so a test that reads notes must expect it.
    return test::Id3v1Trailer(title, artist, album, year, "a comment");
}

} // namespace

void tst_MusicCatalog::initTestCase()
{
    test::UseTestEnvironment();
    QVERIFY(mDir.isValid());
    // Needed by the MP3 row with this folder in its path. The folder name contains .wma, so a
    // check of the whole path instead of the suffix would take the song for a WMA.
    QVERIFY(QDir(mDir.path()).mkpath(QStringLiteral("x.wma rips")));
}

QString tst_MusicCatalog::Mp3(
    const QString& name, int bitrateIndex, qsizetype size, const QByteArray& trailer) const
{
    const QString path = File(name);
    // Fields not set below keep the defaults of the fixture.
    test::Mp3Fixture mp3;
    mp3.bitrateIndex = bitrateIndex;
    mp3.size = size;
    mp3.trailer = trailer;
    test::WriteMp3(path, mp3);
    return path;
}

QStringList tst_MusicCatalog::Tracks(test::TestCollection& c, int album)
{
    // RowTexts returns each row as one text with bars between the columns; a column without a
    // value leaves nothing between its bars.
    return test::RowTexts(c.Db(),
        QStringLiteral("SELECT TrackID, Title, Duration FROM tblTracks WHERE AlbumID = %1 ORDER BY TrackID")
            .arg(album));
}

void tst_MusicCatalog::newTracksFollowTheHighestTrack()
{
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Band"));
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten.append(QStringLiteral("Old %1").arg(i));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"), ten);
    // Leaves nine tracks with the highest number still 10. New tracks must start at 11 and must
    // not fill the gap at 4.
    c.Run(QStringLiteral("DELETE FROM tblTracks WHERE AlbumID = ? AND TrackID = 4"), { album });

    // Not in alphabetical order on purpose: tracks must take their numbers in the order of the
    // list, so c becomes 11, a 12 and b 13.
    const QStringList files { File(QStringLiteral("c.wav")), File(QStringLiteral("a.wav")),
        File(QStringLiteral("b.wav")) };
    // The album is given as its number, its name and its artist. The last argument chooses the
    // title: false reads the tags, true takes the file name.
    const MusicCatalogOutcome outcome
        = CatalogMusicFiles(c.Db(), { album, QStringLiteral("Album"), artist }, files, false);
    QVERIFY(!outcome.error);
    QCOMPARE(outcome.added, 3);
    QCOMPARE(test::RowTexts(c.Db(),
                 QStringLiteral("SELECT TrackID, Title, FileName, ArtistID FROM tblTracks WHERE AlbumID = %1 "
                                "AND TrackID > 10 ORDER BY TrackID")
                     .arg(album)),
        (QStringList { QStringLiteral("11|c|%1|%2").arg(files[0]).arg(artist),
            QStringLiteral("12|a|%1|%2").arg(files[1]).arg(artist),
            QStringLiteral("13|b|%1|%2").arg(files[2]).arg(artist) }));
    // Nine tracks left plus three new ones make 12. Taking the highest TrackID as the count would
    // give 13.
    QCOMPARE(
        c.Value(QStringLiteral("SELECT NumTracks FROM tblAlbums WHERE AlbumID = ?"), { album }).toInt(), 12);
    QCOMPARE(TracksAddedMessage(outcome.added).text, QStringLiteral("Number of tracks added to album: 3."));
}

void tst_MusicCatalog::tracksTakeTheFileTagsAndTime()
{
    test::FakeSeams seams;
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Band"));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"));
    const QString tagged
        = Mp3(QStringLiteral("tagged.mp3"), 9, 40000, Id3v1("Song", "Singer", "Record", "1999"));
    QString artistTag, title, year, label, credits, notes;
    // The expected texts come from the tag reader itself, so the test checks that each value lands
    // in its own column. The check of the title makes sure that the tag was really read, as empty
    // texts would otherwise match empty columns.
    ReadID3v1Tag(tagged, artistTag, title, year, label, credits, notes);
    QCOMPARE(title, QStringLiteral("Song"));

    QVERIFY(!CatalogMusicFiles(c.Db(), { album, {}, artist }, { tagged }, false).error);
    QCOMPARE(test::RowTexts(c.Db(),
                 QStringLiteral(
                     "SELECT Title, ArtistFullName, Year, Label, Credits, Notes, Duration FROM tblTracks "
                     "WHERE AlbumID = %1")
                     .arg(album)),
        QStringList(QStringList({ title, artistTag, year, label, credits, notes, QStringLiteral("0:02") })
                        .join('|')));

    // Names as titles: no tag is read, the MP3 is still timed.
    QVERIFY(!CatalogMusicFiles(c.Db(), { album, {}, artist }, { tagged }, true).error);
    // The same file was catalogued again and became track 2, so a file that is already in the
    // album is not refused. The five tag columns stay empty and only title and time are filled.
    QCOMPARE(test::RowTexts(c.Db(),
                 QStringLiteral(
                     "SELECT Title, ArtistFullName, Year, Label, Credits, Notes, Duration FROM tblTracks "
                     "WHERE AlbumID = %1 AND TrackID = 2")
                     .arg(album)),
        QStringList { QStringLiteral("tagged||||||0:02") });
    // Clears the ground for the count below: the one message found there must come from the file
    // that is gone.
    QVERIFY(seams.prompter.messages.isEmpty());

    // A file gone since it was listed still gets its name; its time is reported missing.
    QVERIFY(
        !CatalogMusicFiles(c.Db(), { album, {}, artist }, { File(QStringLiteral("gone.mp3")) }, false).error);
    // A missing file is no error for the caller: the track is stored with its name and an empty
    // Duration.
    QCOMPARE(test::RowTexts(c.Db(),
                 QStringLiteral("SELECT Title, Duration FROM tblTracks WHERE AlbumID = %1 AND TrackID = 3")
                     .arg(album)),
        QStringList { QStringLiteral("gone|") });
    QCOMPARE(seams.prompter.messages.size(), 1);
}

void tst_MusicCatalog::kindComesFromTheSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // Title|Duration

    QTest::newRow("mp3") << "plain.mp3"
                         << "Tagged|0:02";
    QTest::newRow("mp3 in a folder named .wma") << "x.wma rips/in folder.mp3"
                                                << "Tagged|0:02";
    QTest::newRow("upper-case suffix") << "LOUD.MP3"
                                       << "Tagged|0:02";
    // Only the last suffix counts. The content is a tagged MP3, yet neither tag nor time is read,
    // and the title just loses .bak.
    QTest::newRow("mp3 inside the name") << "song.mp3.bak"
                                         << "song.mp3|";
    // Here tag reading and timing differ: the title comes from the file name although the file
    // carries a tag, but the playing time is still found.
    QTest::newRow("hidden: no tag, still timed") << ".hidden.mp3"
                                                 << ".hidden|0:02";
}

void tst_MusicCatalog::kindComesFromTheSuffix()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    test::FakeSeams seams;
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Band"));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"));
    // Each row writes the same tagged content, so a difference in the result can come only from
    // the name.
    const QString path = Mp3(name, 9, 40000, Id3v1("Tagged", "", "", "    "));
    QVERIFY(!CatalogMusicFiles(c.Db(), { album, {}, artist }, { path }, false).error);
    QCOMPARE(test::RowTexts(c.Db(),
                 QStringLiteral("SELECT Title, Duration FROM tblTracks WHERE AlbumID = %1").arg(album)),
        QStringList { expected });
    // A file that is not timed because of its suffix, such as song.mp3.bak, must not raise a
    // message either.
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_MusicCatalog::wmaTimeComesWithItsTags()
{
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Band"));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"));
    test::WmaFixture wma;
    wma.title = QStringLiteral("Windows Song");
    wma.author = QStringLiteral("Singer");
    wma.attributes = { { QStringLiteral("WM/AlbumTitle"), QStringLiteral("Record") } };
    // 183,000 ms are 183 s, which is three minutes and three seconds, stored as 3:03.
    wma.lengthMs = 183000;
    wma.size = 4000;
    const QString path = File(QStringLiteral("Track.WMA"));
    test::WriteWma(path, wma);

    // A header that claims more than it holds gives nothing, however much it claims.
    wma.claimedDescriptors = 60000;
    // Written from the same fixture, so title, author and length are set here too, and none of
    // them may reach the track.
    const QString damaged = File(QStringLiteral("Damaged.wma"));
    test::WriteWma(damaged, wma);

    QVERIFY(!CatalogMusicFiles(c.Db(), { album, {}, artist }, { path }, false).error);
    // With names as titles the WMA gets no time at all, unlike an MP3, because its length is read
    // together with its tags.
    QVERIFY(!CatalogMusicFiles(c.Db(), { album, {}, artist }, { path }, true).error);
    // Set only now, after the two calls that are expected to stay quiet. The test fails if this
    // warning does not come.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^No tags read from .*/Damaged\\.wma: ")));
    QVERIFY(!CatalogMusicFiles(c.Db(), { album, {}, artist }, { damaged }, false).error);
    QCOMPARE(
        test::RowTexts(c.Db(),
            QStringLiteral("SELECT Title, ArtistFullName, Label, Duration FROM tblTracks WHERE AlbumID = %1 "
                           "ORDER BY TrackID")
                .arg(album)),
        (QStringList { QStringLiteral("Windows Song|Singer|Record|3:03"), QStringLiteral("Track|||"),
            QStringLiteral("Damaged|||") }));
    // One of the three tracks has a time, so the total is that time alone; tracks without one add
    // nothing.
    QCOMPARE(c.Value(QStringLiteral("SELECT Total_Playing_Time FROM tblAlbums WHERE AlbumID = ?"), { album })
                 .toString(),
        QStringLiteral("3:03"));
}

void tst_MusicCatalog::totalAddsToTheStoredOne_data()
{
    // A QVariant and not a QString, so that one row can store a real NULL.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("timed"); // the new file has 600 s, else no time
    QTest::addColumn<QString>("expected");

    // 45:30 is 2,730 s; with 600 s more it is 3,330 s, or 55:30.
    QTest::newRow("m:ss plus 600 s") << QVariant(QStringLiteral("45:30")) << true << "55:30";
    // A stored text without a colon counts as zero and not as seconds, otherwise the result would
    // be 20:00.
    QTest::newRow("without colon") << QVariant(QStringLiteral("600")) << true << "10:00";
    QTest::newRow("parts not numbers") << QVariant(QStringLiteral("ab:cd")) << true << "10:00";
    QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << true << "10:00";
    QTest::newRow("no new time keeps it") << QVariant(QStringLiteral("45:30")) << false << "45:30";
    // Without a new time the stored text is not even rewritten, so an unreadable one survives as
    // it is.
    QTest::newRow("no new time keeps an unreadable one")
        << QVariant(QStringLiteral("ab:cd")) << false << "ab:cd";
}

void tst_MusicCatalog::totalAddsToTheStoredOne()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, timed);
    QFETCH(QString, expected);
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Band"));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"), { QStringLiteral("One") });
    // Set after AddAlbum, so that the album has one track and exactly this stored total when the
    // file is added.
    c.Run(QStringLiteral("UPDATE tblAlbums SET Total_Playing_Time = ? WHERE AlbumID = ?"), { stored, album });
    // 2,400,000 bytes at 32 kbit/s last 600 s.
    const QString path
        = timed ? Mp3(QStringLiteral("long.mp3"), 1, 2400000) : File(QStringLiteral("untimed.wav"));

    const MusicCatalogOutcome outcome = CatalogMusicFiles(c.Db(), { album, {}, artist }, { path }, false);
    QVERIFY(!outcome.error);
    // The count goes from 1 to 2 in each row, whether or not the new file has a time.
    QCOMPARE(test::RowTexts(c.Db(),
                 QStringLiteral("SELECT NumTracks, Total_Playing_Time FROM tblAlbums WHERE AlbumID = %1")
                     .arg(album)),
        QStringList { QStringLiteral("2|") + expected });
}

void tst_MusicCatalog::noFilesLeaveTheAlbumAlone()
{
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Band"));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"), { QStringLiteral("One") });
    // A count that is wrong for an album with one track: any recount would turn the 99 into 1 and
    // show that the album was touched.
    c.Run(QStringLiteral("UPDATE tblAlbums SET NumTracks = 99 WHERE AlbumID = ?"), { album });
    const MusicCatalogOutcome outcome = CatalogMusicFiles(c.Db(), { album, {}, artist }, {}, false);
    QVERIFY(!outcome.error);
    QCOMPARE(outcome.added, 0);
    QCOMPARE(
        c.Value(QStringLiteral("SELECT NumTracks FROM tblAlbums WHERE AlbumID = ?"), { album }).toInt(), 99);
}

void tst_MusicCatalog::failureStoresNothing()
{
    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Band"));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"), { QStringLiteral("One") });
    // Makes SQLite refuse a track titled boom. RAISE(ABORT) undoes only the failing statement, so
    // a track stored earlier in the same transaction goes away only if the code rolls back.
    c.Run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblTracks WHEN NEW.Title = 'boom' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = Tracks(c, album);

    // The accepted file has to come first: its insert succeeds before boom fails, which gives the
    // rollback something to undo.
    const MusicCatalogOutcome outcome = CatalogMusicFiles(c.Db(), { album, {}, artist },
        { File(QStringLiteral("fine.wav")), File(QStringLiteral("boom.wav")) }, false);
    QVERIFY(outcome.error);
    // The text given in the trigger must reach the caller as part of the error description.
    QVERIFY2(outcome.error->description.contains(QStringLiteral("refused")),
        qPrintable(outcome.error->description));
    // One insert had succeeded, but since it was rolled back the count must be 0.
    QCOMPARE(outcome.added, 0);
    QCOMPARE(Tracks(c, album), before);
    QCOMPARE(
        c.Value(QStringLiteral("SELECT NumTracks FROM tblAlbums WHERE AlbumID = ?"), { album }).toInt(), 1);
}

void tst_MusicCatalog::titleFromFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("three-letter extension") << "/music/My Song.mp3"
                                            << "My Song";
    // Only a dot followed by three characters is cut off, so a longer extension stays in the
    // title.
    QTest::newRow("four-letter extension") << "/music/My Song.flac"
                                           << "My Song.flac";
    QTest::newRow("dots inside") << "/music/a.b.wav"
                                 << "a.b";
    // The blanks at the end must go before the extension is looked for, as the last four
    // characters would otherwise be "ma" and two blanks.
    QTest::newRow("blanks trimmed first") << "/music/  Tune.wma  "
                                          << "Tune";
    QTest::newRow("short name") << "/music/abc"
                                << "abc";
    // Nothing is left once the extension is cut off, and the title is empty instead of falling
    // back to the full name.
    QTest::newRow("extension only") << "/music/.mp3"
                                    << "";
    // The title is worked out from the text of the path, so the file need not exist.
    QTest::newRow("missing file") << "/nowhere/gone.mp3"
                                  << "gone";
}

void tst_MusicCatalog::titleFromFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TitleFromFileName(path), title);
}

// Runs without a GUI; tests that expect message boxes read them from a FakeSeams.
QTEST_GUILESS_MAIN(tst_MusicCatalog)
#include "tst_MusicCatalog.moc"
