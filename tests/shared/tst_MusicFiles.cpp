/*
 * Checks what is read from MP3 and WMA files (names, years, notes, playing time) and which paths
 * are handed to the desktop to play. A set of sample files is made once in a temporary folder, and
 * later tests refer to them by name; tests that need other contents write files of their own
 * there. The readers fill variables passed to them, so the helpers preset these with marker values
 * to tell a field set to empty from one left alone. Reads that might block or crawl run on a
 * separate thread with a time limit. Messages and desktop calls are caught by FakeSeams, which a
 * test must create before the call it watches.
 */
#include "shared/MusicFiles.h"

#include "support/FakeSeams.h"
#include "support/MusicFixtures.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

using namespace alv;

// The data tables store their cells as QVariant, so these types must be known to Qt's meta-type
// system. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(alv::MsgIcon)
Q_DECLARE_METATYPE(alv::test::WmaFixture)

// A music file's tag names (read safely from any kind of file) and playing it
// through the desktop only when it is a regular music file.
class tst_MusicFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void tooltipNamesTheTag_data();
    void tooltipNamesTheTag();
    void fifoIsNotOpened();
    void stripAtNull();
    void catalogReadsTheTag_data();
    void catalogReadsTheTag();
    void catalogSkipsFilesItCannotRead();
    void wmaTags_data();
    void wmaTags();
    void damagedWmaHeadersGiveNoTags_data();
    void damagedWmaHeadersGiveNoTags();
    void mp3Duration_data();
    void mp3Duration();
    void hugeMp3FilesReadSmall_data();
    void hugeMp3FilesReadSmall();
    void mp3DurationReportsUnreadableFiles();
    void foundOnlyForFilesThatAreThere();
    void musicExtensions();
    void playOpensOnlyRegularMusicFiles_data();
    void playOpensOnlyRegularMusicFiles();

private:
    // Only joins the names; the file need not exist, which the tests for missing files rely on.
    QString File(const QString& name) const { return QDir(mDir.path()).filePath(name); }

    // Deletes the folder and its contents when the test object is destroyed.
    QTemporaryDir mDir;
};

namespace {

const QString kDefault = QStringLiteral("default tip");

// Some audio-like bytes followed by a 128-byte ID3v1 trailer.
QByteArray Mp3WithTag(const QByteArray& title, const QByteArray& artist)
{
    // The size includes the trailer: 400 bytes of filler and 128 of tag.
    return test::Mp3Bytes({ .frames = 0,
        .size = 528,
        .trailer = test::Id3v1Trailer(title, artist, "Album", "1999", "comment") });
}

// A file of `size` bytes ending in `trailer`.
QByteArray EndingIn(const QByteArray& trailer, qsizetype size = 400)
{
    return test::Mp3Bytes({ .frames = 0, .size = size, .trailer = trailer });
}

using test::Id3v1Trailer;

// Odd values that no sample tag contains. One that is still there after a read shows that the
// reader did not write that field.
const QStringList kUntouched = { "a?", "t?", "y?", "al?", "c?", "n?" };

// Artist, title, year, album, credits and notes after reading, each passed in as in kUntouched.
QStringList ReadCatalogTag(const QString& path)
{
    QStringList out = kUntouched;
    // A reader that refuses a file must leave all six strings as they were; one that accepts it
    // may still leave the credits alone.
    ReadID3v1Tag(path, out[0], out[1], out[2], out[3], out[4], out[5]);
    return out;
}

const QStringList kWmaUntouched = { "a?", "t?", "y?", "al?", "c?", "d?", "-1", "n?" };

// Artist, title, year, album, credits, time as text, seconds and notes after reading.
QStringList ReadWma(const QString& path)
{
    QStringList out = kWmaUntouched;
    // Starts at -1 because 0 is a real answer, given when a file states no length.
    int seconds = -1;
    ReadWMATags(path, out[0], out[1], out[2], out[3], out[4], out[5], seconds, out[7]);
    // The seconds come back as an int, so they are put into their slot as text and the whole
    // reading can be compared as one list.
    out[6] = QString::number(seconds);
    return out;
}

// The index is the bitrate code in the frame header, not a rate: in the tables below 9 means 128
// kbit/s, 11 means 192 and 0 the free format.
QByteArray Mp3Frames(int index, qsizetype size, int count = 3, int xingFrames = 0)
{
    return test::Mp3Bytes({ .bitrateIndex = index, .frames = count, .size = size, .xingFrames = xingFrames });
}

// Runs `read` on a thread of its own and waits a generous minute for it, so
// that a reader that blocks or crawls fails the test instead of stalling it;
// none when it did not finish.
std::optional<QStringList> ReadAside(std::function<QStringList()> read)
{
    // The promise is shared because the detached thread can outlive this function after a timeout
    // and must still have something to write to. For the same reason a callable passed in should
    // own what it uses, as the callers do by capturing the path by value.
    auto done = std::make_shared<std::promise<QStringList>>();
    std::future<QStringList> result = done->get_future();
    std::thread([done, read = std::move(read)] { done->set_value(read()); }).detach();
    // A future from a promise does not wait for the thread when it is destroyed, so returning here
    // really gives up on a stuck reader.
    if (result.wait_for(std::chrono::minutes(1)) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

// The most memory this process has held so far.
qint64 PeakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this figure in KiB. It never goes down, so a difference between two calls shows
    // only growth beyond the earlier peak.
    return usage.ru_maxrss;
}

} // namespace

void tst_MusicFiles::initTestCase()
{
    // Later tests depend on the files made here, so a check that fails in this function stops the
    // whole run.
    test::UseTestEnvironment();
    QVERIFY(mDir.isValid());
    // Title padded with blanks, then a NUL and leftovers of an older title.
    test::WriteBytes(
        File("tagged.mp3"), Mp3WithTag(QByteArray("Caf\xe9 del Mar  ") + '\0' + "Old title", "\x80uro Band"));
    test::WriteBytes(File("blank-artist.mp3"), Mp3WithTag("Song", "   "));
    test::WriteBytes(File("blank-title.mp3"), Mp3WithTag("", "Band"));
    QByteArray untagged = Mp3WithTag("Song", "Band");
    // Overwrites the T of the TAG marker, which stands 128 bytes before the end. The rest of the
    // tag stays intact, so the marker alone decides.
    untagged[untagged.size() - 128] = 'X';
    test::WriteBytes(File("untagged.mp3"), untagged);
    // Starts like a tag but is shorter than one.
    test::WriteBytes(File("short.mp3"), Mp3WithTag("Song", "Band").right(100));
    test::WriteBytes(File("script.sh"), "#!/bin/sh\necho hello\n");
    test::WriteBytes(File("LOUD.MP3"), Mp3WithTag("Song", "Band"));
    // A folder and a FIFO with a music extension show that the kind of file is checked and not
    // just its name.
    QVERIFY(QDir(mDir.path()).mkdir("folder.mp3"));
    QCOMPARE(::mkfifo(QFile::encodeName(File("pipe.mp3")).constData(), 0600), 0);
}

void tst_MusicFiles::tooltipNamesTheTag_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    // In Windows-1252 the byte 0xE9 is é and 0x80 is the euro sign, which Latin-1 would turn into
    // a control character. The cut at the NUL has to come before the trimming, or the blanks in
    // front of it would stay.
    QTest::newRow("Windows-1252 text up to the first NUL, trailing blanks removed")
        << "tagged.mp3" << QStringLiteral(u"Café del Mar by €uro Band");
    // The tip needs both names, so a blank one on either side gives the default text.
    QTest::newRow("blank artist") << "blank-artist.mp3" << kDefault;
    QTest::newRow("blank title") << "blank-title.mp3" << kDefault;
    QTest::newRow("no TAG") << "untagged.mp3" << kDefault;
    // The file has 100 bytes, fewer than the 128 of a whole tag.
    QTest::newRow("shorter than a tag") << "short.mp3" << kDefault;
    QTest::newRow("not a music file") << "script.sh" << kDefault;
    QTest::newRow("folder") << "folder.mp3" << kDefault;
    QTest::newRow("missing") << "gone.mp3" << kDefault;
}

void tst_MusicFiles::tooltipNamesTheTag()
{
    QFETCH(QString, name);
    QFETCH(QString, tip);
    QCOMPARE(MusicFileTooltip(File(name), kDefault), tip);
}

void tst_MusicFiles::fifoIsNotOpened()
{
    // Opening a FIFO for reading waits for a writer that never comes.
    const std::optional<QStringList> read = ReadAside([path = File("pipe.mp3")] {
        // All four readers get the FIFO in turn on the one thread, so a single one that opens it
        // would use up the minute.
        return ReadCatalogTag(path) + ReadWma(path)
            << MusicFileTooltip(path, kDefault) << (ReadId3v1Names(path) ? "names" : "none");
    });
    QVERIFY2(read, "reading a FIFO blocked");
    QCOMPARE(*read, kUntouched + kWmaUntouched << kDefault << "none");
}

void tst_MusicFiles::stripAtNull()
{
    QCOMPARE(StripAtNull(QString()), QString());
    QCOMPARE(StripAtNull(QStringLiteral("abc")), QStringLiteral("abc"));
    // The length is passed explicitly because the text would otherwise end at the NUL that is
    // being tested.
    QCOMPARE(StripAtNull(QString::fromLatin1("ab\0c", 4)), QStringLiteral("ab"));
    QCOMPARE(StripAtNull(QString::fromLatin1("\0c", 2)), QString());
}

void tst_MusicFiles::catalogReadsTheTag_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("read"); // artist, title, year, album, credits, notes

    const QByteArray plain = Id3v1Trailer("Song", "Band", "Album", "1999", "Nice");
    // Credits are built as title, dash, artist. The notes hold the year, the album and the comment
    // on lines of their own, ended by a carriage return and line feed.
    const QStringList plainRead
        = { "Band", "Song", "1999", "Album", "Song - Band", "Year=1999\r\nAlbum=Album\r\nNice" };
    // The smallest file that is read has 131 bytes, three more than the tag itself. This row and
    // the next stand on either side of that limit.
    QTest::newRow("130 bytes") << EndingIn(plain, 130) << kUntouched;
    QTest::newRow("131 bytes") << EndingIn(plain, 131) << plainRead;
    QTest::newRow("marker in lower case")
        << EndingIn(Id3v1Trailer("Song", "Band", "Album", "1999", "Nice", "tag")) << kUntouched;
    // Double quotes become apostrophes and blanks go from both ends, but the comment keeps its
    // leading blanks. The year 99 is returned yet gets no Year line, while the four-character
    // years 0000 and 199x further down do.
    QTest::newRow("quotes, NUL padding and blanks")
        << EndingIn(Id3v1Trailer(
               QByteArray(" Say \"Hi\" ") + '\0' + "old", "The \"B\"", "  Al  ", " 99 ", "  two  "))
        << QStringList { "The 'B'", "Say 'Hi'", "99", "Al", "Say 'Hi' - The 'B'", "Album=Al\r\n  two" };
    // Without an artist there are no credits to build, so that field keeps its marker, whereas the
    // blank artist and year are set to empty.
    QTest::newRow("blank year, album only") << EndingIn(Id3v1Trailer("Song", "", "Album", "    ", ""))
                                            << QStringList { "", "Song", "", "Album", "c?", "Album=Album" };
    // The tab stays in the title, and the credits are then left alone although both names are
    // there. A comment of nothing but blanks and a tab adds nothing to the notes.
    QTest::newRow("tabs are not blanks")
        << EndingIn(Id3v1Trailer("\tSong", "Band", "", QByteArray(4, '\0'), " \t "))
        << QStringList { "Band", "\tSong", "", "", "c?", "" };
    // The comment field has 30 bytes: Nice, NULs up to byte 29, then the track number 5. Cutting
    // at the first NUL keeps that number out of the notes.
    QTest::newRow("ID3v1.1 track number after the comment")
        << EndingIn(Id3v1Trailer("", "Band", "", "0000", QByteArray("Nice").leftJustified(29, '\0') + '\x05'))
        << QStringList { "Band", "", "0000", "", "c?", "Year=0000\r\nNice" };
    QTest::newRow("year 199x") << EndingIn(Id3v1Trailer("", "", "", "199x", ""))
                               << QStringList { "", "", "199x", "", "c?", "Year=199x" };
    // The curly quotes 0x93 and 0x94 are kept as they are; only the straight double quote is
    // replaced.
    QTest::newRow("Windows-1252, in a comment too")
        << EndingIn(Id3v1Trailer("\x80uro", "Caf\xe9", "", "", "\x93Hi\x94 \x80"))
        << QStringList { QStringLiteral(u"Café"), QStringLiteral(u"€uro"), "", "",
               QStringLiteral(u"€uro - Café"), QStringLiteral(u"“Hi” €") };
}

void tst_MusicFiles::catalogReadsTheTag()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, read);
    const QString path = File("catalog.mp3");
    test::WriteBytes(path, bytes);
    QCOMPARE(ReadCatalogTag(path), read);
}

void tst_MusicFiles::catalogSkipsFilesItCannotRead()
{
    test::WriteBytes(File(".hidden.mp3"), Mp3WithTag("Song", "Band"));
    const test::WmaFixture wma { .title = "Song", .author = "Band" };
    test::WriteWma(File("song.wma"), wma);
    test::WriteWma(File(".hidden.wma"), wma);
    // At 1500 bytes the file is long enough to be read as WMA, so it is refused for its contents
    // and not for its size.
    test::WriteBytes(File("not-asf.wma"), QByteArray(1500, '\0'));
    // These two reads must succeed first: they show that the readers do fill the fields, so the
    // untouched fields below mean a refusal.
    QCOMPARE(ReadCatalogTag(File("tagged.mp3")).at(4), QStringLiteral(u"Café del Mar - €uro Band"));
    QCOMPARE(ReadWma(File("song.wma")).at(4), QStringLiteral("Song - Band"));
    for (const QString& path : { File(".hidden.mp3"), File(".hidden.wma"), File("not-asf.wma"),
             File("gone.mp3"), File("folder.mp3"), QStringLiteral("  "), QString() }) {
        // Both readers get each path, whatever its extension, and neither may change a field.
        QCOMPARE(ReadCatalogTag(path), kUntouched);
        QCOMPARE(ReadWma(path), kWmaUntouched);
    }
}

void tst_MusicFiles::wmaTags_data()
{
    using test::WmaAttribute;
    using test::WmaFixture;
    using test::WmaMcdi;
    // The fixture's values are given by position: title, author, attributes, header length in
    // milliseconds, file size, picture size. Those left out keep their defaults.
    QTest::addColumn<WmaFixture>("wma");
    QTest::addColumn<QStringList>("read"); // artist, title, year, album, credits, time, seconds, notes

    // Track 1 runs 4,613 frames: 61.5 s.
    const QList<WmaAttribute> tagged = { { "WM/AlbumTitle", QStringLiteral(u"Café \"Live\"") },
        { "WM/MCDI", WmaMcdi({ 150, 4763, 9000 }, 12000) }, { "WM/TrackNumber", 1u },
        { "WM/Year", QStringLiteral("1999") } };
    const QStringList taggedRead = { QStringLiteral(u"Björk"), "Say 'Hi'", "1999",
        QStringLiteral(u"Café 'Live'"), QStringLiteral(u"Say 'Hi' - Björk"), "1:02", "62",
        QStringLiteral(u"Year=1999\r\nAlbum=Café 'Live'") };
    const QString sayHi = QStringLiteral("Say \"Hi\"");
    const QString bjork = QStringLiteral(u"Björk");
    // The limit lies between this row and the next: the same tags are ignored in 1000 bytes and
    // read in 1001.
    QTest::newRow("1000 bytes") << WmaFixture { sayHi, bjork, tagged, 0, 1000 } << kWmaUntouched;
    QTest::newRow("1001 bytes, MCDI track 1") << WmaFixture { sayHi, bjork, tagged, 0, 1001 } << taggedRead;

    QList<quint32> starts;
    // Track 16 starts at frame 150 + 15 * 1000 = 15150. As the last track it ends at the disc's
    // end, 22500 frames later, which at 75 frames a second is 300 seconds.
    for (quint32 track = 0; track < 16; ++track)
        starts.append(150 + 1000 * track);
    QTest::newRow("16-track disc, track 16") << WmaFixture { "Last", "",
        { { "WM/MCDI", WmaMcdi(starts, 15150 + 75 * 300) }, { "WM/TrackNumber", 16u } } }
                                             << QStringList { "", "Last", "", "", "c?", "5:00", "300", "" };
    // The numbers are hexadecimal: three tracks, their starts, then the end of the disc. Track 2
    // runs from 4B0 (1200) to 960 (2400), and 1200 frames at 75 a second are 16 seconds.
    QTest::newRow("track number and MCDI as text") << WmaFixture { "", "",
        { { "WM/MCDI", QStringLiteral("3+0+4B0+960+E10") }, { "WM/TrackNumber", QStringLiteral("2") } } }
                                                   << QStringList { "", "", "", "", "c?", "0:16", "16", "" };
    // Unlike the year of an MP3 tag, this one keeps its trailing blank, in the field and in the
    // notes.
    QTest::newRow("year stored before the album, kept as stored") << WmaFixture {
        "", "", { { "WM/Year", QStringLiteral("1999 ") }, { "WM/AlbumTitle", QStringLiteral("Al") } }
    } << QStringList { "", "", "1999 ", "Al", "c?", "", "0", "Year=1999 \r\nAlbum=Al" };

    // A disc of two tracks. The rows that use it name no track, track 0 or track 3, so each has to
    // fall back on the length in the header.
    const QList<WmaAttribute> mcdi = { { "WM/MCDI", WmaMcdi({ 150, 4763 }, 9000) } };
    // 2500 ms are 2.5 s and become 2, while the 3500 ms in the rows below become 4: a half goes to
    // the even neighbour.
    QTest::newRow("no MCDI: header length, half to even")
        << WmaFixture { "", "", {}, 2500 } << QStringList { "", "", "", "", "c?", "0:02", "2", "" };
    // An unknown length gives an empty text with 0 seconds, not "0:00".
    QTest::newRow("no MCDI, no header length")
        << WmaFixture { "", "", {}, 0 } << QStringList { "", "", "", "", "c?", "", "0", "" };
    QTest::newRow("no track number: header length")
        << WmaFixture { "", "", mcdi, 3500 } << QStringList { "", "", "", "", "c?", "0:04", "4", "" };
    QTest::newRow("track 0: header length")
        << WmaFixture { "", "", mcdi + QList<WmaAttribute> { { "WM/TrackNumber", 0u } }, 3500 }
        << QStringList { "", "", "", "", "c?", "0:04", "4", "" };
    QTest::newRow("MCDI without the track: header length")
        << WmaFixture { "", "", mcdi + QList<WmaAttribute> { { "WM/TrackNumber", 3u } }, 3500 }
        << QStringList { "", "", "", "", "c?", "0:04", "4", "" };
    // The end is the largest signed 64-bit number, so the length must be checked before it is
    // narrowed to an int of seconds.
    QTest::newRow("MCDI track longer than any time: header length") << WmaFixture {
        "", "", { { "WM/MCDI", QStringLiteral("1+0+7FFFFFFFFFFFFFFF") }, { "WM/TrackNumber", 1u } }, 3500
    } << QStringList { "", "", "", "", "c?", "0:04", "4", "" };
    // A large object that holds no description must not cost the file its tags: the result is the
    // same as without the picture.
    QTest::newRow("3 MB picture in a header extension")
        << WmaFixture { sayHi, bjork, tagged, 0, 3'100'000, 3'000'000 } << taggedRead;
    QTest::newRow("malformed MCDI: header length")
        << WmaFixture { "", "", { { "WM/MCDI", QStringLiteral("2+x+y+z") }, { "WM/TrackNumber", 1u } }, 3500 }
        << QStringList { "", "", "", "", "c?", "0:04", "4", "" };
}

void tst_MusicFiles::wmaTags()
{
    QFETCH(test::WmaFixture, wma);
    QFETCH(QStringList, read);
    const QString path = File("catalog.wma");
    test::WriteWma(path, wma);
    // Makes sure the fixture came out at the requested size; the 1000 and 1001 byte rows would
    // prove nothing otherwise.
    QCOMPARE(QFileInfo(path).size(), wma.size);
    QCOMPARE(ReadWma(path), read);
}

void tst_MusicFiles::damagedWmaHeadersGiveNoTags_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("damage"); // as the log notes it

    // Found by fuzzing: each claimed tens of thousands of descriptors.
    const QString claims = QStringLiteral(
        "its extended content description claims %1 descriptors, more than its %2 bytes hold");
    const QStringList found = { claims.arg(27396).arg(182), claims.arg(47620).arg(182),
        "object 4 of 4 does not fit in the header's 498 bytes", claims.arg(47620).arg(182),
        claims.arg(40512).arg(72), claims.arg(27396).arg(182), claims.arg(64004).arg(182) };
    // The sample files are numbered from 1 and the list of messages from 0, so the two must be
    // kept in the same order.
    for (int i = 1; i <= found.size(); ++i) {
        const QString name = QStringLiteral("slow-%1.wma").arg(i);
        QTest::newRow(qPrintable(name))
            << test::Bytes(test::FixturePath("slow-music-files/" + name)) << found.at(i - 1);
    }

    // A sound file to start from. Each row below alters a copy of it, so the message can be put
    // down to that one change.
    const test::WmaFixture tagged { "Song", "Band", { { "WM/AlbumTitle", QStringLiteral("Album") } } };
    const auto damaged = [&tagged](const std::function<void(test::WmaFixture&)>& damage) {
        test::WmaFixture wma = tagged;
        damage(wma);
        return test::WmaBytes(wma);
    };
    QTest::newRow("header longer than the file")
        << damaged([](test::WmaFixture& wma) { wma.claimedHeaderSize = 1'000'000; })
        << "its header claims 1000000 bytes of a file of 1500";
    // The header really holds four objects, so looking for a fifth runs past its end.
    QTest::newRow("more objects than the header holds")
        << damaged([](test::WmaFixture& wma) { wma.claimedObjects = 5; })
        << "object 5 of 5 does not fit in the header's 356 bytes";
    // Refused on the count alone, before any object is looked for, as the message names no object.
    QTest::newRow("more objects than any real header")
        << damaged([](test::WmaFixture& wma) { wma.claimedObjects = 100'000; })
        << "its header claims 100000 objects";
    QTest::newRow("title longer than its object")
        << damaged([](test::WmaFixture& wma) { wma.claimedTitleBytes = 60'000; })
        << "its content description runs past its 30 bytes";
    QTest::newRow("more descriptors than their object holds")
        << damaged([](test::WmaFixture& wma) { wma.claimedDescriptors = 60'000; })
        << "its extended content description claims 60000 descriptors, more than its 48 bytes hold";
    // Twenty values of 60,000 bytes make 1,200,000, above the limit of 1,048,576 for a single
    // object.
    QTest::newRow("descriptors of more than 1 MiB") << damaged([](test::WmaFixture& wma) {
        for (int i = 0; i < 20; ++i)
            wma.attributes.append({ QStringLiteral("Big %1").arg(i), QByteArray(60'000, 'x') });
    }) << "object 4 claims 1200452 bytes, more than any real description";
    // One copy has about 600,000 bytes and passes. The second, object 5, would bring the sum to
    // about 1,200,000, so the limit applies to the total as well.
    QTest::newRow("descriptions of more than 1 MiB together") << damaged([](test::WmaFixture& wma) {
        for (int i = 0; i < 10; ++i)
            wma.attributes.append({ QStringLiteral("Big %1").arg(i), QByteArray(60'000, 'x') });
        wma.descriptionCopies = 3;
    }) << "object 5 would take the descriptions past 1048576 bytes";
}

void tst_MusicFiles::damagedWmaHeadersGiveNoTags()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, damage);
    const QString path = File("damaged.wma");
    test::WriteBytes(path, bytes);
    // Has to be set up before the read. It also makes the test fail if the warning does not come,
    // so path and wording must match exactly.
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable(QStringLiteral("No tags read from %1: %2").arg(path, damage)));
    // A header with false counts could keep a reader busy for long, so the time limit is part of
    // what is tested.
    const std::optional<QStringList> read = ReadAside([path] { return ReadWma(path); });
    QVERIFY2(read, "reading the header did not finish");
    QCOMPARE(*read, kWmaUntouched);
}

void tst_MusicFiles::mp3Duration_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");

    // The time is the file size divided by the byte rate: 4,000,000 / 16,000 = 250 seconds. At 192
    // kbit/s the next row gives 4,000,000 / 24,000 = 166.7, rounded to 167.
    QTest::newRow("128 kbit/s") << "a.mp3" << Mp3Frames(9, 4000000) << "4:10" << 250;
    QTest::newRow("192 kbit/s, rounded up") << "a.MP3" << Mp3Frames(11, 4000000) << "2:47" << 167;
    QTest::newRow("2.5 s, half to even") << "a.Mp3" << Mp3Frames(9, 40000) << "0:02" << 2;
    QTest::newRow("3.5 s, half to even") << "a.mp3" << Mp3Frames(9, 56000) << "0:04" << 4;
    QTest::newRow("free format: 128 kbit/s") << "a.mp3" << Mp3Frames(0, 40000) << "0:02" << 2;
    QTest::newRow("no frame: 128 kbit/s") << "a.mp3" << QByteArray(56000, '\0') << "0:04" << 4;
    // 48,000 bytes at 128 kbit/s are 3 seconds, so the rate in the false sync was not used.
    QTest::newRow("false sync in an ID3v2 tag")
        << "a.mp3"
        << test::Mp3Bytes({ .bitrateIndex = 9, .size = 48000, .prefix = test::Id3v2WithFalseSync(1000, 5) })
        << "0:03" << 3;
    // Index 8 means 64 kbit/s in MPEG-2.5 but 112 in MPEG-1 Layer III, so the table must follow
    // the version: 40,000 / 8,000 = 5 seconds, where the wrong one would give 3.
    QTest::newRow("MPEG-2.5 at 64 kbit/s")
        << "a.mp3"
        << test::Mp3Bytes({ .bitrateIndex = 8, .version = test::MpegVersion::Mpeg25, .size = 40000 })
        << "0:05" << 5;
    // 2,000 bytes last an eighth of a second. A known length that rounds to zero is shown as
    // "0:00", unlike the empty text for other extensions.
    QTest::newRow("short file") << "a.mp3" << Mp3Frames(9, 2000) << "0:00" << 0;
    // 1,148 frames of 1,152 samples at 44.1 kHz are 29.99 s.
    QTest::newRow("VBR header") << "a.mp3" << Mp3Frames(9, 4000000, 3, 1148) << "0:30" << 30;
    // The name is not trimmed, so the blank makes this another extension. Such a file gives no
    // time and no message.
    QTest::newRow("blank after .mp3") << "a.mp3 " << Mp3Frames(9, 40000) << "" << 0;
    QTest::newRow("other extension") << "a.mp4" << Mp3Frames(9, 40000) << "" << 0;
}

void tst_MusicFiles::mp3Duration()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, seconds);
    test::FakeSeams seams;
    const QString path = File(name);
    test::WriteBytes(path, bytes);
    const Mp3Duration duration = GetMP3Duration(path);
    QCOMPARE(duration.text, text);
    QCOMPARE(duration.seconds, seconds);
    QVERIFY(seams.prompter.messages.isEmpty());
    // The rows use different names, so each removes its own file.
    QFile::remove(path);
}

void tst_MusicFiles::hugeMp3FilesReadSmall_data()
{
    QTest::addColumn<qint64>("tagBytes");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("noted"); // the log notes that no frame was found

    // 200,000,000 bytes in all.
    const QByteArray trailer = Id3v1Trailer("Song", "Band", "Album", "1999", "Nice");
    // The time is taken from the whole file, picture included: 200,000,000 / 24,000 = 8333
    // seconds. The rate comes from the frames in the last 48,000 bytes, so the reader has to get
    // past the tag to find it.
    QTest::newRow("200 MB picture in the ID3v2 tag, then 192 kbit/s")
        << qint64(199'952'000) << test::Mp3Bytes({ .bitrateIndex = 11, .size = 48'000, .trailer = trailer })
        << "138:53" << 8333 << false;
    // With no tag in front and no frame to be found, the time rests on the assumed rate:
    // 200,000,000 / 16,000 = 12,500 seconds.
    QTest::newRow("200 MB without a frame: 128 kbit/s") << qint64(0) << trailer << "208:20" << 12500 << true;
}

void tst_MusicFiles::hugeMp3FilesReadSmall()
{
    QFETCH(qint64, tagBytes);
    QFETCH(QByteArray, tail);
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QFETCH(bool, noted);
    test::FakeSeams seams;
    const QString path = File("huge.mp3");
    test::WriteSparseMp3(path, 200'000'000, tagBytes, tail);
    if (noted)
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(
                QStringLiteral("No MPEG audio frame near the start of %1; timed at 128 kbit/s").arg(path)));

    // Taken after the file is written, so memory used for making it does not count as growth.
    const qint64 peakBefore = PeakKiB();
    const std::optional<QStringList> read = ReadAside([path] {
        const Mp3Duration duration = GetMP3Duration(path);
        return ReadCatalogTag(path) << duration.text << QString::number(duration.seconds);
    });
    const qint64 growth = PeakKiB() - peakBefore;
    // Removed before the checks, because a failing check returns at once and would leave the large
    // file behind.
    QFile::remove(path);
    QVERIFY2(read, "reading the file did not finish");
    QCOMPARE(*read,
        (QStringList { "Band", "Song", "1999", "Album", "Song - Band", "Year=1999\r\nAlbum=Album\r\nNice",
            text, QString::number(seconds) }));
    // Reading it in whole would take at least 200 MB.
    QVERIFY2(growth < 64 * 1024, qPrintable(QStringLiteral("the peak memory grew by %1 KiB").arg(growth)));
    // The missing frame is a matter for the log only; the user is not shown a message.
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_MusicFiles::mp3DurationReportsUnreadableFiles()
{
    for (const QString& path : { File("gone.mp3"), File("folder.mp3"), File("pipe.mp3") }) {
        // A fresh set for each path, so exactly one message is expected every time.
        test::FakeSeams seams;
        const Mp3Duration duration = GetMP3Duration(path);
        QVERIFY2(duration.text.isEmpty() && duration.seconds == 0, qPrintable(path));
        // Unlike a wrong extension, a path with the right one that cannot be read is reported, and
        // the message has to name it.
        QCOMPARE(seams.prompter.messages.size(), 1);
        QVERIFY(seams.prompter.messages.front().text.contains(path));
    }
}

void tst_MusicFiles::foundOnlyForFilesThatAreThere()
{
    // Found is enough for Play to be offered: what it opens is checked when clicked.
    for (const char* name : { "tagged.mp3", "script.sh", "pipe.mp3" })
        QVERIFY2(MusicFileFound(File(QString::fromLatin1(name))), name);
    // The folder does exist but is no file, so it counts as not found, as do blank and empty
    // names.
    for (const QString& name : { File("gone.mp3"), File("folder.mp3"), QStringLiteral("   "), QString() })
        QVERIFY2(!MusicFileFound(name), qPrintable(name));
}

void tst_MusicFiles::musicExtensions()
{
    for (const char* name :
        { "a.mp3", "a.wav", "a.wma", "a.m3u", "a.flac", "a.ogg", "a.opus", "a.m4a", "B.Mp3" })
        QVERIFY2(HasMusicFileExtension(QString::fromLatin1(name)), name);
    // Only the text after the last dot counts, and it must match in full: m3u8 is not m3u, a name
    // without a dot has no extension, and a dot in a folder name does not help.
    for (const char* name : { "a.sh", "a.desktop", "a.mp3.sh", "mp3", "a.mp3/b", "a.m3u8", "" })
        QVERIFY2(!HasMusicFileExtension(QString::fromLatin1(name)), name);
}

void tst_MusicFiles::playOpensOnlyRegularMusicFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("desktopAccepts");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text"); // "%1" stands for the path
    QTest::addColumn<MsgIcon>("icon");

    const QString cannotPlay = QStringLiteral("File cannot be played");
    const QString notFound = QStringLiteral("File not found");
    QTest::newRow("music file") << "tagged.mp3" << true << true << ""
                                << "" << MsgIcon::None;
    QTest::newRow("extension in capitals") << "LOUD.MP3" << true << true << ""
                                           << "" << MsgIcon::None;
    // Here opened is true although playing fails: the column says that the desktop was asked, not
    // that it agreed.
    QTest::newRow("desktop refuses")
        << "tagged.mp3" << false << true << cannotPlay
        << "File %1 cannot be played.\n\nNo program to open it was found: xdg-open is "
           "not installed."
        << MsgIcon::Critical;
    // In this row and those below the desktop would accept, so a refusal can only come from
    // PlayMusicFile itself, before the desktop is asked.
    QTest::newRow("script") << "script.sh" << true << false << cannotPlay << "File %1 cannot be played."
                            << MsgIcon::Critical;
    QTest::newRow("FIFO") << "pipe.mp3" << true << false << cannotPlay << "File %1 cannot be played."
                          << MsgIcon::Critical;
    QTest::newRow("folder") << "folder.mp3" << true << false << cannotPlay << "File %1 cannot be played."
                            << MsgIcon::Critical;
    // The folder is there and only the file is missing. When the folder is missing too, as in the
    // next row, the text suggests a disc that is not in the drive and the icon is milder.
    QTest::newRow("missing file") << "gone.mp3" << true << false << notFound
                                  << "File %1 cannot be found to play." << MsgIcon::Critical;
    QTest::newRow("missing folder (disc not in the drive)")
        << "no-disc/track.mp3" << true << false << notFound
        << "The file you want to play is not found.  If the file is on a removable disc, possibly the disc "
           "containing this file is not in the drive."
        << MsgIcon::Exclamation;
}

void tst_MusicFiles::playOpensOnlyRegularMusicFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, desktopAccepts);
    QFETCH(bool, opened);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(MsgIcon, icon);

    test::FakeSeams seams;
    seams.desktop.result = desktopAccepts;
    // Set for each row, but it may show up only where the desktop refuses.
    seams.desktop.failure = QStringLiteral("No program to open it was found: xdg-open is not installed.");
    const QString path = File(name);
    const std::optional<Message> refusal = PlayMusicFile(path);

    // Checked in both directions: the exact file URL once, or no call to the desktop at all.
    QCOMPARE(seams.desktop.opened, opened ? QList<QUrl> { QUrl::fromLocalFile(path) } : QList<QUrl> {});
    // An empty title in the table stands for no refusal.
    if (title.isEmpty()) {
        QVERIFY2(!refusal, refusal ? qPrintable(Describe(*refusal)) : "");
        // A launcher that took it and then fails says so when it ends.
        QVERIFY(seams.prompter.messages.isEmpty());
        // By now PlayMusicFile has returned, so a later failure can no longer be its result and
        // must reach the user through the prompter.
        seams.desktop.FailLater(QStringLiteral("xdg-open: no method available"));
        QCOMPARE(test::Described(seams.prompter.messages),
            test::Described({ { QStringLiteral("File cannot be played"),
                QStringLiteral("File ") + path
                    + QStringLiteral(" cannot be played.\n\nxdg-open: no method available"),
                MsgIcon::Critical } }));
        // The checks below need a refusal, which these rows do not have.
        return;
    }
    QVERIFY(refusal);
    // The text about the removable disc has no %1, and QString::arg logs a warning when there is
    // nothing to replace.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(path);
    QCOMPARE(Describe(*refusal), Describe(Message { title, text, icon }));
}

// No display is needed, since the tests that reach the desktop or the prompter use the fakes.
QTEST_GUILESS_MAIN(tst_MusicFiles)
#include "tst_MusicFiles.moc"
