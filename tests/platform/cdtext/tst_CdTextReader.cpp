/*
 * Runs CdioCdTextReader against disc images written into a temporary directory and compares the
 * texts, track lengths and drive list it returns. Tests that need a single disc go through
 * ReadImage, which relies on the empty fake drive list set up in initTestCase; those about
 * repeated reads or several drives build their own reader. Each reader is driven in the same
 * order: Initialize, Rescan, then Drives or GetDisc. ConfigurationReadsCdText is tested apart from
 * this, on raw reply bytes without an image.
 */
#include "platform/cdtext/CdioCdTextReader.h"
#include "support/FakeCdDevice.h"
#include "support/FakeCdImage.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace alv;
using alv::test::FakeCdText;
using alv::test::FakeCdTrack;

Q_DECLARE_METATYPE(QList<alv::test::FakeCdTrack>)
Q_DECLARE_METATYPE(alv::test::FakeCdText)

namespace {

// The disc in the reader's only drive, the image at `cue`.
std::optional<CdTextDisc> ReadImage(const QString& cue)
{
    // An empty result means that either Initialize or GetDisc failed; callers check it with
    // QVERIFY before looking inside.
    CdioCdTextReader reader(cue);
    if (!reader.Initialize())
        return std::nullopt;
    reader.Rescan();
    // Index 0 below is the image only if nothing else is listed, so an extra drive aborts the run
    // instead of letting a test read the wrong disc.
    if (reader.Drives().size() != 1)
        qFatal("the image is not the only drive");
    return reader.GetDisc(0);
}

QString Length(const CdTextTrack& track)
{
    // Seconds are padded to two digits and minutes are not, so 3 minutes 5 seconds gives "3:05".
    // There is no hour part: 65 minutes stay "65:00".
    return QStringLiteral("%1:%2").arg(track.Minutes).arg(track.Seconds, 2, 10, QLatin1Char('0'));
}

} // namespace

// The CD-Text reader on libcdio, reading disc images the tests write.
class tst_CdTextReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void discAndTrackTexts();
    void packFileKeepsEveryCharacter();
    void discId_data();
    void discId();
    void discWithoutCdText();
    void everyReadSeesTheDiscNow();
    void lengths_data();
    void lengths();
    void drives();
    void cdTextBitOfTheDrive_data();
    void cdTextBitOfTheDrive();

private:
    // The images of all tests share this directory, so each needs its own name unless overwriting
    // is intended. The directory goes away with the test object.
    QTemporaryDir mDir;
    // No real drive of the machine running the tests gets in.
    std::optional<test::FakeCdDriveList> mNoDrives;
};

void tst_CdTextReader::initTestCase()
{
    test::UseTestEnvironment();
    // Created here and not with the member, so that the test environment is in place first. It
    // then stays alive through all the tests.
    mNoDrives.emplace();
}

void tst_CdTextReader::discAndTrackTexts()
{
    const FakeCdText disc {
        { QStringLiteral("TITLE \"Grüße aus Köln\""), QStringLiteral("PERFORMER \"Die Ärzte\"") }, {}
    };
    // The five tracks differ on purpose: all fields filled, title only, no text, arranger only,
    // and a data track with a title. The gap at the third shows whether later texts stay with
    // their own track.
    const QList<FakeCdTrack> tracks {
        { 4500, true,
            { QStringLiteral("TITLE \"First|Song\""), QStringLiteral("PERFORMER \"Singer\""),
                QStringLiteral("SONGWRITER \"Writer\""), QStringLiteral("ARRANGER \" \""),
                QStringLiteral("MESSAGE \"Live\"") } },
        { 4500, true, { QStringLiteral("TITLE \"Straße\"") } },
        { 4500 },
        { 4500, true, { QStringLiteral("ARRANGER \"Only him\"") } },
        { 3000, false, { QStringLiteral("TITLE \"Extras\"") } },
    };
    const auto read = ReadImage(test::WriteCueImage(mDir.path(), QStringLiteral("texts"), tracks, disc));
    QVERIFY(read);
    QCOMPARE(read->CDText,
        (DiscCdText { QStringLiteral("Grüße aus Köln"), QStringLiteral("Die Ärzte"), QString() }));
    QCOMPARE(read->tracks.size(), 5);

    // The fields follow the order title, performer, songwriter, arranger, message. The arranger is
    // a single space and has to come back as one, neither trimmed nor treated as missing.
    QCOMPARE(read->tracks.at(0).CDText,
        (TrackCdText { QStringLiteral("First|Song"), QStringLiteral("Singer"), QStringLiteral("Writer"),
            QStringLiteral(" "), QStringLiteral("Live") }));
    QCOMPARE(read->tracks.at(1).CDText, (TrackCdText { QStringLiteral("Straße"), {}, {}, {}, {} }));
    QVERIFY(!read->tracks.at(2).CDText); // lines then number 1, 2, 3 for tracks 1, 2, 4
    QCOMPARE(read->tracks.at(3).CDText, (TrackCdText { {}, {}, {}, QStringLiteral("Only him"), {} }));
    QCOMPARE(read->tracks.at(4).CDText, (TrackCdText { QStringLiteral("Extras"), {}, {}, {}, {} }));

    for (int i = 0; i < 4; ++i)
        QVERIFY(!read->tracks.at(i).IsData);
    QVERIFY(read->tracks.at(4).IsData);
    // A second has 75 frames, so 4500 frames are 60 seconds and the 3000 of the data track are 40.
    QCOMPARE(Length(read->tracks.at(0)), QStringLiteral("1:00"));
    QCOMPARE(Length(read->tracks.at(4)), QStringLiteral("0:40"));
}

// Only a pack file can carry a double quote; it reaches the fields whole.
void tst_CdTextReader::packFileKeepsEveryCharacter()
{
    // In each list the first string belongs to the disc and the second to track 1, as the expected
    // values below show. An empty string leaves that field empty.
    const QByteArray packs
        = test::CdTextPacks({ { 0x80, { QStringLiteral("The \"Best\" Of"), QStringLiteral("Say \"Hi\"") } },
                                { 0x81, { QStringLiteral("Packed Band"), QString() } },
                                { 0x85, { QString(), QStringLiteral("He said \"yes\"") } } },
            1);
    // A .cue line after the pack file overrides its field.
    const FakeCdText text { { QStringLiteral("PERFORMER \"Cue Band\"") }, packs };
    const auto read = ReadImage(test::WriteCueImage(mDir.path(), QStringLiteral("packs"), { { 900 } }, text));
    QVERIFY(read);
    // "Packed Band" from the packs has lost to the PERFORMER line, while the title, which no line
    // repeats, still comes from the packs.
    QCOMPARE(read->CDText,
        (DiscCdText { QStringLiteral("The \"Best\" Of"), QStringLiteral("Cue Band"), QString() }));
    QCOMPARE(read->tracks.size(), 1);
    QCOMPARE(read->tracks.at(0).CDText,
        (TrackCdText { QStringLiteral("Say \"Hi\""), {}, {}, {}, QStringLiteral("He said \"yes\"") }));
}

void tst_CdTextReader::discId_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("id");

    QTest::newRow("bar code") << QStringList { QStringLiteral("UPC_EAN \"0724384260828\"") }
                              << "0724384260828";
    QTest::newRow("disc id when no bar code")
        << QStringList { QStringLiteral("DISC_ID \"XY-12\"") } << "XY-12";
    // DISC_ID is written first here, so a reader that simply kept the first id it met would fail
    // this row.
    QTest::newRow("bar code before disc id")
        << QStringList { QStringLiteral("DISC_ID \"XY-12\""), QStringLiteral("UPC_EAN \"0724384260828\"") }
        << "0724384260828";
    // The catalog number is no CD-Text.
    QTest::newRow("catalog") << QStringList { QStringLiteral("TITLE \"A\""),
        QStringLiteral("CATALOG 0724384260828") }
                             << "";
}

void tst_CdTextReader::discId()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, id);

    // The row's tag doubles as the image name, with underscores for spaces, which gives each row a
    // file of its own.
    const QString name
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const auto read = ReadImage(test::WriteCueImage(mDir.path(), name, { { 900 } }, { lines, {} }));
    // CDText has to exist even in the catalog row, where the TITLE line provides it; only the id
    // is empty there.
    QVERIFY(read && read->CDText);
    QCOMPARE(read->CDText->Id, id);
}

void tst_CdTextReader::discWithoutCdText()
{
    const auto read
        = ReadImage(test::WriteCueImage(mDir.path(), QStringLiteral("plain"), { { 900 }, { 450 } }));
    QVERIFY(read);
    QVERIFY(!read->CDText);
    QCOMPARE(read->tracks.size(), 2);
    QVERIFY(!read->tracks.at(0).CDText && !read->tracks.at(1).CDText);

    // Without an image and with no drives in the fake list, there is nothing to index, so GetDisc
    // has to return empty for 0 as well as for a negative index.
    CdioCdTextReader reader;
    QVERIFY(reader.Initialize());
    reader.Rescan();
    QVERIFY(reader.Drives().isEmpty());
    QVERIFY(!reader.GetDisc(0));
    QVERIFY(!reader.GetDisc(-1));
}

// libcdio reads a disc once per handle; another disc in the drive must be seen.
void tst_CdTextReader::everyReadSeesTheDiscNow()
{
    const auto write = [this](const QString& title) {
        // The name is fixed, so a second call replaces the image that the reader was given.
        return test::WriteCueImage(mDir.path(), QStringLiteral("changing"), { { 900 } },
            { { QStringLiteral("TITLE \"%1\"").arg(title) }, {} });
    };
    CdioCdTextReader reader(write(QStringLiteral("Before")));
    QVERIFY(reader.Initialize());
    reader.Rescan();
    QCOMPARE(reader.GetDisc(0)->CDText->Name, QStringLiteral("Before"));
    // There is no Rescan after this write: GetDisc alone has to notice the new content.
    write(QStringLiteral("After"));
    QCOMPARE(reader.GetDisc(0)->CDText->Name, QStringLiteral("After"));
}

void tst_CdTextReader::lengths_data()
{
    QTest::addColumn<qint32>("frames");
    QTest::addColumn<QString>("length");

    // The frame counts are written as seconds times 75: 185 seconds are 3:05 and 760 are 12:40.
    QTest::newRow("3:05") << 185 * 75 << "3:05";
    QTest::newRow("12:40") << 760 * 75 << "12:40";
    QTest::newRow("65:00") << 3900 * 75 << "65:00";
    // Rounded to the nearest second, as the table of contents' durations are.
    QTest::newRow("just under half") << 185 * 75 + 37 << "3:05";
    // 38 of 75 frames is just over half a second and rounds 185 up to 186 seconds; the 37 of the
    // row before round down.
    QTest::newRow("just over half") << 185 * 75 + 38 << "3:06";
    // 59 seconds and 40 frames round to 60 seconds. Rounding must come before the split into
    // minutes, or this would read "0:60".
    QTest::newRow("up to the minute") << 59 * 75 + 40 << "1:00";
}

void tst_CdTextReader::lengths()
{
    QFETCH(qint32, frames);
    QFETCH(QString, length);

    const QString name
        = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const FakeCdTrack track { frames, true, { QStringLiteral("TITLE \"Long\"") } };
    // A 10 second track comes first, so the measured track does not start at the beginning of the
    // disc and its length cannot be mistaken for its end position.
    const auto read = ReadImage(test::WriteCueImage(mDir.path(), name, { { 750 }, track }));
    QVERIFY(read);
    QCOMPARE(read->tracks.size(), 2);
    QCOMPARE(Length(read->tracks.at(1)), length);
}

void tst_CdTextReader::drives()
{
    const QString image = test::WriteCueImage(mDir.path(), QStringLiteral("drives"), { { 900 } });
    // Has to exist before Rescan, which picks up the listed drives. The image takes index 0 and
    // this drive follows at 1.
    test::FakeCdDriveList system({ CdDriveInfo { QStringLiteral("/dev/sr7"), QStringLiteral("ASUS"),
        QStringLiteral("DRW-24D5MT"), QStringLiteral("1.00") } });

    CdioCdTextReader reader(image);
    QVERIFY(reader.Initialize());
    reader.Rescan();
    const auto found = reader.Drives();
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(0)->Vendor(), QStringLiteral("Disc image"));
    QCOMPARE(found.at(0)->Name(), QStringLiteral("drives.cue"));
    QCOMPARE(found.at(0)->DevicePath(), image);
    QVERIFY(found.at(0)->HasCapability(kCdTextCapability)); // an image always can
    QVERIFY(!found.at(0)->HasCapability(35));
    QCOMPARE(found.at(1)->Vendor(), QStringLiteral("ASUS"));
    QCOMPARE(found.at(1)->Name(), QStringLiteral("DRW-24D5MT"));
    QCOMPARE(found.at(1)->Revision(), QStringLiteral("1.00"));
    QCOMPARE(found.at(1)->DevicePath(), QStringLiteral("/dev/sr7"));
    // A drive that cannot be asked is taken to read CD-Text; its read decides.
    QVERIFY(found.at(1)->HasCapability(kCdTextCapability));
    // A listed drive may still give no disc, so callers have to handle an empty result for a valid
    // index too.
    QVERIFY(!reader.GetDisc(1));
    found.at(0)->OpenTray(); // nothing happens to an image
    QVERIFY(reader.GetDisc(0));

    // A setting that names no image (an old drive letter, a missing file) adds no drive.
    for (const QString& setting :
        { QStringLiteral("E"), QDir(mDir.path()).filePath(QStringLiteral("gone.cue")) }) {
        // Initialize still succeeds with such a setting, and the system drive moves up to index 0
        // because no image precedes it.
        CdioCdTextReader other(setting);
        QVERIFY(other.Initialize());
        other.Rescan();
        QCOMPARE(other.Drives().size(), 1);
        QCOMPARE(other.Drives().at(0)->DevicePath(), QStringLiteral("/dev/sr7"));
    }
}

void tst_CdTextReader::cdTextBitOfTheDrive_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("reads");

    // Header: the length of what follows its first 4 bytes, then the "CD Read" feature.
    const QByteArray header = QByteArray::fromHex("0000000c00000008");
    // The length 0x0c is 12: the 4 remaining header bytes plus the 8 bytes of the feature appended
    // here.
    QTest::newRow("CD-Text bit") << header + QByteArray::fromHex("001e0b0401000000") << true;
    QTest::newRow("C2 and DAP but no CD-Text") << header + QByteArray::fromHex("001e0b0482000000") << false;
    // A length of 4 covers just the rest of the header, so no feature follows.
    QTest::newRow("no such feature") << QByteArray::fromHex("0000000400000008") << false;
    QTest::newRow("another feature") << header + QByteArray::fromHex("001f0b0401000000") << false;
}

void tst_CdTextReader::cdTextBitOfTheDrive()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, reads);

    // Zeros fill the reply up to 64 bytes, so the size passed in is larger than the length the
    // header states. QFETCH made a local copy, which leaves the row's data untouched.
    reply.resize(64, '\0');
    QCOMPARE(ConfigurationReadsCdText(
                 reinterpret_cast<const unsigned char*>(reply.constData()), int(reply.size())),
        reads);
}

// No widgets are used, so a QCoreApplication is enough and no display is needed. The .moc include
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_CdTextReader)
#include "tst_CdTextReader.moc"
