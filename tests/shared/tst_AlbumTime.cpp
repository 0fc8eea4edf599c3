/*
 * Checks how an album's track times, stored as minutes:seconds text, add up to one display string.
 * Each data row pairs stored durations with the expected total; the test fills one album in a new
 * TestCollection and has AddTrackTimes sum it through a query. The overflow test needs no database
 * and feeds a DurationSum directly, because the limit lies in the running sum. Both calls give
 * back a value that tests false on success.
 */
#include "collection/Database.h"
#include "shared/AlbumTime.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace alv;

class tst_AlbumTime : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void sumsTheAlbumsTracks_data();
    void sumsTheAlbumsTracks();
    void overflowIsAnError();
};

void tst_AlbumTime::sumsTheAlbumsTracks_data()
{
    // "<null>" stores a Null duration.
    QTest::addColumn<QStringList>("durations");
    QTest::addColumn<QString>("total");
    QTest::newRow("seconds carried") << QStringList{"3:05", "4:58"} << "8:03";
    QTest::newRow("to a whole minute") << QStringList{"0:59", "0:01"} << "1:00";
    QTest::newRow("59 seconds") << QStringList{"0:59"} << "0:59";
    QTest::newRow("60 seconds") << QStringList{"0:60"} << "1:00";
    QTest::newRow("605 seconds") << QStringList{"0:600", "0:5"} << "10:05";
    // Minutes are not folded into hours: 40 * 60 + 1325 = 3725 seconds, which is 62 minutes and 5
    // seconds.
    QTest::newRow("long album") << QStringList{"40:1325"} << "62:05";
    // A Null, an empty text and texts without a colon add nothing, and a total of zero reads "0",
    // not "0:00".
    QTest::newRow("nothing usable") << QStringList{"<null>", "", "305", "3.05"} << "0";
    QTest::newRow("no tracks") << QStringList{} << "0";
    QTest::newRow("zero time") << QStringList{"0:00"} << "0";
    // What follows the first colon is "02:03", which does not count as a number, so just the one
    // minute is added.
    QTest::newRow("second colon") << QStringList{"1:02:03"} << "1:00";
    QTest::newRow("seconds only") << QStringList{":45"} << "0:45";
    QTest::newRow("minutes only") << QStringList{"3:"} << "3:00";
    QTest::newRow("not a number") << QStringList{"x:10"} << "0:10";
    QTest::newRow("blanks around") << QStringList{" 3 : 05 "} << "3:05";
    QTest::newRow("over 59 seconds") << QStringList{"2:75"} << "3:15";
    // The running sum is rounded, halves to even: 1 + 2.5 = 3.5 gives 4, 2.5 alone gives 2.
    QTest::newRow("sum rounded") << QStringList{"1:00", "2.5:00"} << "4:00";
    QTest::newRow("half to even") << QStringList{"2.5:00"} << "2:00";
}

void tst_AlbumTime::sumsTheAlbumsTracks()
{
    QFETCH(QStringList, durations);
    QFETCH(QString, total);

    test::TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("A"));
    const int album = c.AddAlbum(artist, QStringLiteral("Summed"));
    c.AddAlbum(artist, QStringLiteral("Other"), {QStringLiteral("x")}); // its 3:00 must not count
    for (qsizetype i = 0; i < durations.size(); ++i)
        c.Run(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Duration) VALUES (?, ?, ?)"),
              {album, static_cast<int>(i + 1),
               durations.at(i) == QLatin1String("<null>") ? QVariant(QMetaType::fromType<QString>())
                                                          : QVariant(durations.at(i))});
    QString result;
    QVERIFY(!AddTrackTimes(gDB, QStringLiteral("SELECT * FROM tblTracks WHERE AlbumID=?"), {album}, result));
    QCOMPARE(result, total);
}

void tst_AlbumTime::overflowIsAnError()
{
    DurationSum sum;
    // The largest 32-bit int is still accepted as minutes, so the error below comes from adding
    // one more to the same sum, not from reading a text.
    QVERIFY(!AddDuration(sum, QStringLiteral("2147483647:00")));
    const std::optional<Error> error = AddDuration(sum, QStringLiteral("1:00"));
    QVERIFY(error);
    QCOMPARE(error->description, QStringLiteral("Overflow"));
}

QTEST_GUILESS_MAIN(tst_AlbumTime)
#include "tst_AlbumTime.moc"
