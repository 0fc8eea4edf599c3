/*
 * Tests the commands that delete, duplicate and move albums, artists and tracks, and the texts of
 * the messages around them. Each database test builds its own collection with TestCollection, runs
 * a command on gDB and reads the tables back with Row, Count or a plain query. A command returns
 * an optional error, so an empty result means success; other results come back through reference
 * arguments. Deleting takes two steps: the command removes rows and names picture keys, then
 * DeletePictureFiles removes the files of those keys. AddPictures and PicturesOf set up and
 * observe that second step on disk.
 */
#include "catalog/CatalogCommands.h"
#include "collection/Database.h"
#include "covers/PictureFiles.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace alv;
using alv::test::TestCollection;

namespace {

// A failed QVERIFY2 returns from this helper, not from the test that called it: the test is marked
// as failed but runs on. The bytes written are no real picture, which is enough because these
// tests look at names and existence.
void Touch(const QString& path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("jpeg");
}

// The picture files present for each key, as "KEY:FBICT" letters.
QStringList PicturesOf(const QStringList& keys)
{
    // Each key gets an entry in the order given, even without files: "K1:" when nothing is left,
    // "K1:FBICT" when all five pictures are there. The fixed order of the letters lets tests
    // compare the result as plain text.
    QStringList present;
    for (const QString& key : keys) {
        QString letters;
        for (const QChar letter : QStringLiteral("FBICT"))
            if (QFile::exists(QDir(gPicturesPath).filePath(key + letter + QStringLiteral(".jpg"))))
                letters += letter;
        present.append(key + QLatin1Char(':') + letters);
    }
    return present;
}

void AddPictures(const QString& key)
{
    // For the key K1 this writes K1F.jpg, K1B.jpg, K1I.jpg, K1C.jpg and K1T.jpg. PicturesOf looks
    // for the same five letters, so the two lists must stay alike.
    for (const QChar letter : QStringLiteral("FBICT"))
        Touch(QDir(gPicturesPath).filePath(key + letter + QStringLiteral(".jpg")));
}

// Every column of one row, by name.
QVariantMap Row(TestCollection& c, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(c.Db());
    // Exec returns an error or nothing, so a true value here means failure. A failed query and one
    // without rows both give an empty map, in which each lookup yields a null value.
    if (Exec(query, sql, values) || !query.next())
        return {};
    // QVariantMap keeps its keys sorted, so the key lists of two rows can be compared whatever the
    // order of the columns in the table.
    QVariantMap row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), query.value(i));
    return row;
}

int Count(TestCollection& c, const QString& sql, const QVariantList& values = {})
{
    // A null or non-numeric value becomes 0 here. That suits count(*), which gives a number even
    // when no row matches.
    return c.Value(sql, values).toInt();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase. A slot ending
// in _data fills the table for the slot it is named after, which then runs once for each row.
class tst_CatalogCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void trackListText_data();
    void trackListText();
    void deleteQuestions();
    void deleteTrack_data();
    void deleteTrack();
    void deleteAlbumRowsAndPictures();
    void pictureKeyOfAnAlbum_data();
    void pictureKeyOfAnAlbum();
    void deleteArtistWithEveryAlbum();
    void sharedPicturesKept_data();
    void sharedPicturesKept();
    void failedChangeLeavesTheCollection_data();
    void failedChangeLeavesTheCollection();
    void duplicateCopiesEveryColumn();
    void duplicateWithoutTracks();
    void moveAlbum();
    void moveTexts();
};

void tst_CatalogCommands::trackListText_data()
{
    QTest::addColumn<QString>("artistText");
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<QString>("text");
    // The artist text is the one a tree node shows. Letter, colon and the blanks after it are
    // dropped, be it four blanks as here or one as in "A: ABBA". Track lines keep their leading
    // blanks, and each line, the last included, ends in CR LF.
    QTest::newRow("with tracks") << "B:    The Beatles" << QStringList{"  1: Come Together", " 10: Her Majesty"}
                                 << "The Beatles\r\nAbbey Road\r\n  1: Come Together\r\n 10: Her Majesty\r\n";
    QTest::newRow("tracks not loaded") << "A: ABBA" << QStringList{} << "ABBA\r\nAbbey Road\r\n";
}

void tst_CatalogCommands::trackListText()
{
    QFETCH(QString, artistText);
    QFETCH(QStringList, tracks);
    QFETCH(QString, text);
    QCOMPARE(AlbumTrackListText(artistText, QStringLiteral("Abbey Road"), tracks), text);
}

void tst_CatalogCommands::deleteQuestions()
{
    // Message is compared as a whole, so title, wording, icon, buttons and the trailing 2 all have
    // to match. The name goes in unchanged: "Help!" keeps its mark and is followed by a blank and
    // the question mark.
    QCOMPARE(ConfirmTrackDeletion(QStringLiteral("3: Help!")),
             (Message{QStringLiteral("Confirm Track Deletion"),
                      QStringLiteral("Are you sure you want to delete track 3: Help! ?"), MsgIcon::None,
                      MsgButtons::YesNo, 2}));
    QCOMPARE(ConfirmAlbumDeletion(QStringLiteral("Help!")),
             (Message{QStringLiteral("Confirm Album Deletion"),
                      QStringLiteral("Are you sure you want to delete album: Help! ?"), MsgIcon::None,
                      MsgButtons::YesNo, 2}));
    QCOMPARE(ConfirmArtistDeletion(QStringLiteral("The Beatles")),
             (Message{QStringLiteral("Confirm Artist and Album Deletion"),
                      QStringLiteral("Are you SURE you want to delete artist: The Beatles?  This will ALSO DELETE "
                                     "EVERY ALBUM by this artist!"),
                      MsgIcon::None, MsgButtons::YesNo, 2}));
    QCOMPARE(NothingSelectedToDelete(),
             (Message{QStringLiteral("Nothing selected to delete"),
                      QStringLiteral("You need to first select an artist, album or track to delete."),
                      MsgIcon::Information}));
}

void tst_CatalogCommands::deleteTrack_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QVariant>("numTracks"); // before
    QTest::addColumn<QVariant>("numAfter");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QList<int>>("kept");
    // The expected time follows from the tracks that are left: four give 12:00 and one gives 3:00,
    // three minutes each. With none left it is "0", not "0:00".
    QTest::newRow("middle track") << 5 << 3 << QVariant(5) << QVariant(4) << "12:00" << QList<int>{1, 2, 4, 5};
    QTest::newRow("last one left") << 1 << 1 << QVariant(1) << QVariant(0) << "0" << QList<int>{};
    // A stored count of 0 does not drop to -1, although a track is deleted and the time is worked
    // out again.
    QTest::newRow("count stays at 0") << 2 << 1 << QVariant(0) << QVariant(0) << "3:00" << QList<int>{2};
    // A QVariant made from a type alone is null and is bound as SQL NULL. An unknown count stays
    // NULL instead of turning into a number, while the playing time is still replaced.
    QTest::newRow("no count") << 2 << 2 << QVariant(QMetaType::fromType<int>()) << QVariant(QMetaType::fromType<int>())
                              << "3:00" << QList<int>{1};
}

void tst_CatalogCommands::deleteTrack()
{
    QFETCH(int, tracks);
    QFETCH(int, deleted);
    QFETCH(QVariant, numTracks);
    QFETCH(QVariant, numAfter);
    QFETCH(QString, time);
    QFETCH(QList<int>, kept);

    TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("A"));
    QStringList titles;
    // An album's tracks are numbered from 1, which the lists of kept ids rely on. Deleting 3 of 5
    // leaves 1, 2, 4 and 5: the gap stays and the later tracks are not renumbered.
    for (int i = 1; i <= tracks; ++i)
        titles.append(QStringLiteral("T%1").arg(i));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"), titles);
    const int other = c.AddAlbum(artist, QStringLiteral("Other"), titles);
    // Without a WHERE clause both albums get the same count and a total that their tracks do not
    // add up to. Afterwards the first album must show a newly worked out time and the second still
    // 99:00, which shows that the command updated one album.
    c.Run(QStringLiteral("UPDATE tblAlbums SET NumTracks=?, Total_Playing_Time='99:00'"), {numTracks});

    QVERIFY(!DeleteTrack(gDB, deleted, album));

    QList<int> left;
    QSqlQuery query(c.Db());
    QVERIFY(!Exec(query, QStringLiteral("SELECT TrackID FROM tblTracks WHERE AlbumID=? ORDER BY TrackID"), {album}));
    while (query.next())
        left.append(query.value(0).toInt());
    QCOMPARE(left, kept);
    const QVariantMap row = Row(c, QStringLiteral("SELECT NumTracks, Total_Playing_Time FROM tblAlbums WHERE AlbumID=?"),
                                {album});
    // NULL is checked first because toInt() would read it as 0 and hide the difference between an
    // unknown count and a count of 0.
    QCOMPARE(row.value(QStringLiteral("NumTracks")).isNull(), numAfter.isNull());
    if (!numAfter.isNull())
        QCOMPARE(row.value(QStringLiteral("NumTracks")).toInt(), numAfter.toInt());
    QCOMPARE(row.value(QStringLiteral("Total_Playing_Time")).toString(), time);
    // The other album is untouched.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblTracks WHERE AlbumID=?"), {other}), tracks);
    QCOMPARE(c.Value(QStringLiteral("SELECT Total_Playing_Time FROM tblAlbums WHERE AlbumID=?"), {other}).toString(),
             QStringLiteral("99:00"));
}

void tst_CatalogCommands::deleteAlbumRowsAndPictures()
{
    TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("A"));
    const int album = c.AddAlbum(artist, QStringLiteral("Gone"), {QStringLiteral("x"), QStringLiteral("y")},
                                 QStringLiteral("K1"));
    const int kept = c.AddAlbum(artist, QStringLiteral("Kept"), {QStringLiteral("z")}, QStringLiteral("K2"));
    AddPictures(QStringLiteral("K1"));
    AddPictures(QStringLiteral("K2"));

    QStringList keys;
    // DeleteAlbum touches the rows and merely names the key whose pictures may go. The files are
    // removed in a call of their own once the rows are gone, because a file deletion could not be
    // rolled back with the database.
    QVERIFY(!DeleteAlbum(gDB, album, keys));
    QCOMPARE(keys, QStringList{QStringLiteral("K1")});
    QVERIFY(!DeletePictureFiles(gPicturesPath, keys));

    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumID=?"), {album}), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblTracks WHERE AlbumID=?"), {album}), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblTracks WHERE AlbumID=?"), {kept}), 1);
    // Every picture of the album goes, its CD label too; the other album keeps all of its own.
    QCOMPARE(PicturesOf({QStringLiteral("K1"), QStringLiteral("K2")}),
             (QStringList{QStringLiteral("K1:"), QStringLiteral("K2:FBICT")}));
}

void tst_CatalogCommands::pictureKeyOfAnAlbum_data()
{
    QTest::addColumn<QVariant>("titleUId");
    QTest::addColumn<QString>("key");
    QTest::newRow("title id") << QVariant(QStringLiteral("7F3A-b_2")) << "7F3A-b_2";
    // Without a usable id the key is "M" followed by the album's number, so album 42 goes by M42.
    QTest::newRow("none") << QVariant(QMetaType::fromType<QString>()) << "M42";
    QTest::newRow("blank") << QVariant(QStringLiteral("")) << "M42";
    // The key becomes part of a file name. A value that holds a path or a wildcard is therefore
    // not taken over, and the album falls back to its M key.
    QTest::newRow("reaches outside") << QVariant(QStringLiteral("../x")) << "M42";
    QTest::newRow("wildcard") << QVariant(QStringLiteral("*")) << "M42";
}

void tst_CatalogCommands::pictureKeyOfAnAlbum()
{
    QFETCH(QVariant, titleUId);
    QFETCH(QString, key);
    QCOMPARE(AlbumPictureKey(titleUId, 42), key);
}

void tst_CatalogCommands::deleteArtistWithEveryAlbum()
{
    TestCollection c;
    const int gone = c.AddArtist(QStringLiteral("Gone"));
    const int stays = c.AddArtist(QStringLiteral("Stays"));
    // The artist's three albums cover three cases: One has a key of its own, Two has no id and
    // goes by "M" plus its number, and Moved belongs to the other artist by the time the artist is
    // deleted.
    const int a1 = c.AddAlbum(gone, QStringLiteral("One"), {QStringLiteral("x")}, QStringLiteral("G1"));
    const int a2 = c.AddAlbum(gone, QStringLiteral("Two"), {QStringLiteral("y")});
    const int moved = c.AddAlbum(gone, QStringLiteral("Moved"), {QStringLiteral("m")}, QStringLiteral("S1"));
    c.AddAlbum(stays, QStringLiteral("Own"), {QStringLiteral("o")});
    // An album moved away keeps its tracks' old artist id and must survive.
    int changed = 0;
    QVERIFY(!MoveAlbum(gDB, moved, stays, changed));
    QCOMPARE(changed, 1);
    AddPictures(QStringLiteral("G1"));
    AddPictures(QStringLiteral("M%1").arg(a2));
    AddPictures(QStringLiteral("S1"));
    // Seen from a pictures folder directly inside c.Folder(), the key "../outside" with the letter
    // F and ".jpg" names this file. It has to survive the deletion below.
    Touch(QDir(c.Folder()).filePath(QStringLiteral("outsideF.jpg")));

    QStringList keys;
    int albums = 0;
    QVERIFY(!DeleteArtist(gDB, gone, keys, albums));
    QCOMPARE(albums, 2);
    // The test does not depend on the order in which keys are named, so it sorts them first; "G1"
    // then stands before the M key.
    keys.sort();
    QCOMPARE(keys, (QStringList{QStringLiteral("G1"), QStringLiteral("M%1").arg(a2)}));
    // A key that leads out of the pictures folder is passed over without an error, and the proper
    // keys beside it are still dealt with.
    QVERIFY(!DeletePictureFiles(gPicturesPath, keys + QStringList{QStringLiteral("../outside")}));

    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblArtists WHERE ArtistID=?"), {gone}), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblAlbums WHERE AlbumID IN (?, ?)"), {a1, a2}), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblTracks WHERE AlbumID IN (?, ?)"), {a1, a2}), 0);
    // The two albums left are Moved and Own.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblAlbums")), 2);
    // MoveAlbum leaves the artist id of the tracks as it was, so this one still names the deleted
    // artist. Deleting tracks by ArtistID would take it along; they have to be found through their
    // albums.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblTracks WHERE ArtistID=?"), {gone}), 1); // moved's
    QCOMPARE(PicturesOf({QStringLiteral("G1"), QStringLiteral("M%1").arg(a2), QStringLiteral("S1")}),
             (QStringList{QStringLiteral("G1:"), QStringLiteral("M%1:").arg(a2), QStringLiteral("S1:FBICT")}));
    QVERIFY(QFile::exists(QDir(c.Folder()).filePath(QStringLiteral("outsideF.jpg"))));
}

void tst_CatalogCommands::sharedPicturesKept_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("goneKey"); // "manual": the other album's "M" key
    QTest::addColumn<QString>("otherKey"); // the TitleUId of an album that stays; "" none
    // True when the five files must survive, in which case the command names no key for deletion
    // either.
    QTest::addColumn<bool>("kept");
    QTest::newRow("album: another album has its key") << "album"
                                                      << "K1"
                                                      << "K1" << true;
    // Another file name: nothing of the other album's goes with them.
    QTest::newRow("album: key differs only in case") << "album"
                                                     << "K1"
                                                     << "k1" << false;
    // The deleted album's stored id is spelled like the M key of an album that has no id. Both
    // then use the same files, although a search of the stored ids alone would find just one of
    // them.
    QTest::newRow("album: another album's manual key") << "album"
                                                       << "manual"
                                                       << "" << true;
    QTest::newRow("album: key used by none") << "album"
                                             << "K1"
                                             << "K2" << false;
    QTest::newRow("artist: another artist's album has its key") << "artist"
                                                                << "K1"
                                                                << "K1" << true;
    QTest::newRow("artist: key used by none") << "artist"
                                              << "K1"
                                              << "K2" << false;
}

void tst_CatalogCommands::sharedPicturesKept()
{
    QFETCH(QString, command);
    QFETCH(QString, goneKey);
    QFETCH(QString, otherKey);
    QFETCH(bool, kept);

    TestCollection c;
    const int stays = c.AddArtist(QStringLiteral("Stays"));
    // This album is created first because the "manual" rows need its number. An empty otherKey is
    // passed on as a null string, so that the album goes by its M key.
    const int other = c.AddAlbum(
        stays, QStringLiteral("Other"), { QStringLiteral("o") }, otherKey.isEmpty() ? QString() : otherKey);
    // With album number 1 this gives "M1". It has to be settled before the deleted album and the
    // pictures are made, since both use goneKey.
    if (goneKey == QLatin1String("manual"))
        goneKey = QStringLiteral("M%1").arg(other);
    const int gone = c.AddArtist(QStringLiteral("Gone"));
    const int album = c.AddAlbum(gone, QStringLiteral("Gone"), { QStringLiteral("x") }, goneKey);
    // A second album of a deleted artist with the same key: its key is named once.
    if (command == QLatin1String("artist"))
        c.AddAlbum(gone, QStringLiteral("Gone too"), {}, goneKey);
    AddPictures(goneKey);

    QStringList keys;
    if (command == QLatin1String("album")) {
        QVERIFY(!DeleteAlbum(gDB, album, keys));
    } else {
        int albums = 0;
        QVERIFY(!DeleteArtist(gDB, gone, keys, albums));
        // The count is of album rows, not of keys: it is 2 even though keys holds one key or none.
        QCOMPARE(albums, 2);
    }
    // If another album still uses the key, keys is empty, so this call removes nothing and all
    // five files stay.
    QVERIFY(!DeletePictureFiles(gPicturesPath, keys));
    QCOMPARE(keys, kept ? QStringList() : QStringList { goneKey });
    QCOMPARE(PicturesOf({ goneKey }),
        QStringList { goneKey + (kept ? QStringLiteral(":FBICT") : QStringLiteral(":")) });
}

void tst_CatalogCommands::failedChangeLeavesTheCollection_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("command");
    // Deleting the track row itself sets off no trigger here; the update of the album's count and
    // time does. The track must be back afterwards.
    QTest::newRow("track: album update fails") << "BEFORE UPDATE ON tblAlbums" << "track";
    QTest::newRow("album: album row fails") << "BEFORE DELETE ON tblAlbums" << "album";
    QTest::newRow("artist: artist row fails") << "BEFORE DELETE ON tblArtists" << "artist";
    // The first copied track sets the trigger off, so an album row written for the copy before
    // that has to disappear again.
    QTest::newRow("duplicate: a track fails") << "BEFORE INSERT ON tblTracks" << "duplicate";
    QTest::newRow("move fails") << "BEFORE UPDATE ON tblAlbums" << "move";
}

void tst_CatalogCommands::failedChangeLeavesTheCollection()
{
    QFETCH(QString, trigger);
    QFETCH(QString, command);

    TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("A"));
    const int other = c.AddArtist(QStringLiteral("B"));
    const int album = c.AddAlbum(artist, QStringLiteral("Album"), {QStringLiteral("x"), QStringLiteral("y")},
                                 QStringLiteral("K1"));
    AddPictures(QStringLiteral("K1"));
    // Artist ids, albums with artist and track count, and track ids are joined into one string for
    // comparing before and after. For an album with id 1 and two tracks the last part reads
    // "1,1,1,2".
    const QString snapshot = QStringLiteral(
        "SELECT (SELECT group_concat(ArtistID) FROM tblArtists) || '|' || "
        "(SELECT group_concat(AlbumID || ',' || ArtistID || ',' || NumTracks) FROM tblAlbums) || '|' || "
        "(SELECT group_concat(AlbumID || ',' || TrackID) FROM tblTracks)");
    const QString before = c.Value(snapshot).toString();
    // RAISE(ABORT) undoes the statement that set the trigger off but keeps earlier statements of
    // an open transaction. The command has to roll those back itself, or the two snapshots differ.
    c.Run(QStringLiteral("CREATE TRIGGER fail %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(trigger));

    QStringList keys;
    std::optional<Error> error;
    if (command == QLatin1String("track"))
        error = DeleteTrack(gDB, 1, album);
    else if (command == QLatin1String("album"))
        error = DeleteAlbum(gDB, album, keys);
    else if (command == QLatin1String("artist")) {
        int albums = 0;
        error = DeleteArtist(gDB, artist, keys, albums);
    } else if (command == QLatin1String("duplicate")) {
        std::optional<DuplicatedAlbum> copy;
        error = DuplicateAlbum(gDB, album, QDateTime::currentDateTime(), copy);
        // A failed command hands out no result: copy stays empty here, and changed stays 0 for a
        // failed move.
        QVERIFY(!copy);
    } else {
        int changed = 0;
        error = MoveAlbum(gDB, album, other, changed);
        QCOMPARE(changed, 0);
    }
    QVERIFY(error);
    QVERIFY2(error->description.contains(QLatin1String("disk full")), qPrintable(error->description));
    QVERIFY(keys.isEmpty()); // no picture is named for deletion
    c.Run(QStringLiteral("DROP TRIGGER fail"));
    QCOMPARE(c.Value(snapshot).toString(), before);
}

void tst_CatalogCommands::duplicateCopiesEveryColumn()
{
    TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("A"));
    // 250 characters plus the 12 of " [Duplicate]" make 262. Titles are cut at 255, so 5
    // characters of the ending remain: " [Dup".
    const QString title = QString(250, QLatin1Char('t'));
    const int source = c.AddAlbum(artist, title, {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")},
                                  QStringLiteral("SRC"));
    // A distinct value in every column that has none yet.
    QSqlQuery columns(c.Db());
    // The columns are read from the table's definition, so a column added later is filled and
    // checked without a change here.
    QVERIFY(!Exec(columns, QStringLiteral("SELECT name, type FROM pragma_table_info('tblAlbums')")));
    while (columns.next()) {
        const QString name = columns.value(0).toString();
        const QString type = columns.value(1).toString().toUpper();
        if (name == QLatin1String("AlbumID") || name == QLatin1String("Title") || name == QLatin1String("ArtistID")
            || name == QLatin1String("TitleUId"))
            continue;
        // -1 suits the Yes/No columns too.
        const QVariant value = type.startsWith(QLatin1String("INTEGER")) ? QVariant(-1)
            : type == QLatin1String("REAL")                              ? QVariant(2.5)
                                                                         : QVariant(name + QStringLiteral(" value"));
        // A column name cannot be bound as a parameter, so it goes into the statement in quotes,
        // while the value and the album id are bound.
        c.Run(QStringLiteral("UPDATE tblAlbums SET \"%1\"=? WHERE AlbumID=?").arg(name), {value, source});
    }
    // Notes and FileName differ from track to track, so mixed-up tracks show. LastUpdateByUser is
    // filled so that its return to NULL in the copy can be seen.
    c.Run(QStringLiteral("UPDATE tblTracks SET Notes='n' || TrackID, LastUpdateByUser='2020-01-01 00:00:00', "
                         "FileName='/m/' || TrackID || '.mp3', Skip=-1 WHERE AlbumID=?"),
          {source});
    // Copying tracks without regard to their album would give the copy four tracks instead of
    // three.
    const int otherAlbum = c.AddAlbum(artist, QStringLiteral("Other"), {QStringLiteral("Not copied")});

    std::optional<DuplicatedAlbum> copy;
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    QVERIFY(!DuplicateAlbum(gDB, source, now, copy));
    QVERIFY(copy);
    QVERIFY(copy->albumId != source && copy->albumId != otherAlbum);
    QCOMPARE(copy->artistId, artist);
    QCOMPARE(copy->title, title + QStringLiteral(" [Dup"));

    const QVariantMap from = Row(c, QStringLiteral("SELECT * FROM tblAlbums WHERE AlbumID=?"), {source});
    const QVariantMap to = Row(c, QStringLiteral("SELECT * FROM tblAlbums WHERE AlbumID=?"), {copy->albumId});
    QCOMPARE(to.keys(), from.keys());
    // Five columns follow rules of their own. The copy gets its own number, an M key made from
    // that number so that it does not share the source's pictures, the time of copying, no user
    // update and the shortened title. The rest, ArtistID among them, must equal the source and
    // must not be null, which proves that the loop above filled them.
    for (auto it = from.constBegin(); it != from.constEnd(); ++it) {
        const QString& name = it.key();
        if (name == QLatin1String("AlbumID"))
            QCOMPARE(to.value(name).toLongLong(), copy->albumId);
        else if (name == QLatin1String("TitleUId"))
            QCOMPARE(to.value(name).toString(), QStringLiteral("M%1").arg(copy->albumId));
        else if (name == QLatin1String("DateAdded"))
            QCOMPARE(to.value(name).toString(), QStringLiteral("2026-03-04 05:06:07"));
        else if (name == QLatin1String("LastUpdateByUser"))
            QVERIFY(to.value(name).isNull());
        else if (name == QLatin1String("Title"))
            QCOMPARE(to.value(name).toString().size(), 255);
        else
            QVERIFY2(to.value(name) == it.value() && !it.value().isNull(), qPrintable(name));
    }

    // Each track once, every column kept but the album and the update date.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblTracks WHERE AlbumID=?"), {copy->albumId}), 3);
    // Tracks keep their numbers in the copy, so each pair is matched by TrackID.
    for (int track = 1; track <= 3; ++track) {
        const QVariantMap a = Row(c, QStringLiteral("SELECT * FROM tblTracks WHERE AlbumID=? AND TrackID=?"),
                                  {source, track});
        const QVariantMap b = Row(c, QStringLiteral("SELECT * FROM tblTracks WHERE AlbumID=? AND TrackID=?"),
                                  {copy->albumId, track});
        for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
            if (it.key() == QLatin1String("AlbumID"))
                continue;
            if (it.key() == QLatin1String("LastUpdateByUser"))
                QVERIFY(b.value(it.key()).isNull());
            else
                QVERIFY2(b.value(it.key()) == it.value(), qPrintable(it.key()));
        }
    }
    // The source album is unchanged.
    QCOMPARE(Row(c, QStringLiteral("SELECT * FROM tblAlbums WHERE AlbumID=?"), {source}), from);
}

void tst_CatalogCommands::duplicateWithoutTracks()
{
    TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("A"));
    const int source = c.AddAlbum(artist, QStringLiteral("Empty"));
    std::optional<DuplicatedAlbum> copy;
    QVERIFY(!DuplicateAlbum(gDB, source, QDateTime::currentDateTime(), copy));
    QVERIFY(copy);
    QCOMPARE(copy->title, QStringLiteral("Empty [Duplicate]"));
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblAlbums")), 2);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblTracks")), 0);

    // An album that is not there gives no copy and no error.
    QVERIFY(!DuplicateAlbum(gDB, 999, QDateTime::currentDateTime(), copy));
    QVERIFY(!copy);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM tblAlbums")), 2);
}

void tst_CatalogCommands::moveAlbum()
{
    TestCollection c;
    // The arguments are name, article and sort name. Zed's article is a single blank, which counts
    // as none, so his text is plain "Zed".
    const int beatles = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"), QStringLiteral("beatles"));
    const int abba = c.AddArtist(QStringLiteral("ABBA"), QString(), QStringLiteral("abba"));
    const int zed = c.AddArtist(QStringLiteral("Zed"), QStringLiteral(" "), QStringLiteral("zed"));
    const int album = c.AddAlbum(beatles, QStringLiteral("Help!"), {QStringLiteral("Help!")});

    QList<ArtistChoice> artists;
    // The list leaves out the artist asked about and follows the sort names, abba before zed.
    QVERIFY(!OtherArtists(gDB, beatles, artists));
    QCOMPARE(artists.size(), 2);
    QCOMPARE(artists.at(0).text, QStringLiteral("ABBA"));
    QCOMPARE(artists.at(0).artistId, abba);
    QCOMPARE(artists.at(1).text, QStringLiteral("Zed"));
    // The same list is passed again and its old entries have to go: "The Beatles" now stands
    // first, where ABBA was.
    QVERIFY(!OtherArtists(gDB, abba, artists));
    QCOMPARE(artists.at(0).text, QStringLiteral("The Beatles"));

    int changed = 0;
    QVERIFY(!MoveAlbum(gDB, album, zed, changed));
    QCOMPARE(changed, 1);
    QCOMPARE(c.Value(QStringLiteral("SELECT ArtistID FROM tblAlbums WHERE AlbumID=?"), {album}).toInt(), zed);
    QCOMPARE(c.Value(QStringLiteral("SELECT ArtistID FROM tblTracks WHERE AlbumID=?"), {album}).toInt(), beatles);
    // A missing album is no error. The count falls from 1 back to 0, and that is how a caller can
    // tell that nothing was moved.
    QVERIFY(!MoveAlbum(gDB, 999, zed, changed));
    QCOMPARE(changed, 0);
}

void tst_CatalogCommands::moveTexts()
{
    // Caption and label show the title as it is written, while the confirmation below puts all
    // three names in capitals.
    QCOMPARE(MoveAlbumCaption(QStringLiteral("Help!")), QStringLiteral("Move album \"Help!\" to another artist"));
    QCOMPARE(MoveAlbumNameLabel(QStringLiteral("Help!")), QStringLiteral("\"Help!\" album:"));
    QCOMPARE(MoveConfirmation(QStringLiteral("Help!"), QStringLiteral("The Beatles"), QStringLiteral("The Who")),
             (Message{QStringLiteral("Confirmation of move"),
                      QStringLiteral("You have chosen to move album: HELP! from old artist: THE BEATLES to new "
                                     "artist: THE WHO.\r\n\r\nIs this correct?"),
                      MsgIcon::Question, MsgButtons::YesNo}));
    // The fields left out here rely on Message's defaults, so a change to those defaults also
    // changes what this comparison expects.
    QCOMPARE(MoveCanceled(), (Message{QStringLiteral("Canceled"),
                                      QStringLiteral("Move canceled.  Try again or press the Cancel button to exit.")}));
    QCOMPARE(MoveCompleted(),
             (Message{QStringLiteral("Success"),
                      QStringLiteral("Move completed.  The data tree must now be reloaded after you press OK.")}));
    QCOMPARE(MustSelectAlbumFirst(), (Message{QString(), QStringLiteral("You must select an album first.")}));
}

// Starts a QCoreApplication, since no test here needs a widget. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_CatalogCommands)
#include "tst_CatalogCommands.moc"
