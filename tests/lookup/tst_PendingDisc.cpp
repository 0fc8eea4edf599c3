/*
 * Tests how AddTOC files a disc in tblAlbums and what it returns: 0 for a new pending row, 1 for a
 * pending row that was already there, 2 for an album already identified, 99 for an empty TOC, and
 * some other number for a database error. Each test builds its own TestCollection, calls AddTOC
 * and then reads the table back with SQL. mLoaded receives the album's text, and FakeSeams catches
 * the messages that would be shown.
 */
#include "collection/Database.h"
#include "lookup/PendingDisc.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"

#include <QTest>

using namespace alv;
using alv::test::FakeSeams;
using alv::test::TestCollection;

namespace {
const QString kToc = QStringLiteral("150 18000 36000");
// Deliberately independent of kToc, whose addresses give (36000 - 150) / 75 = 478 seconds, or
// 7:58. Finding 7:30 in the table shows that the length passed in is stored, not a computed one.
const QString kLength = QStringLiteral("7:30");
}

class tst_PendingDisc : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void sameDiscTwiceInOneBatch();
    void identifiedAlbum_data();
    void identifiedAlbum();
    void onlyTheFirst253CharactersCount();
    void firstOfTwoAlbumsWithTheSameToc();
    void emptyTocStoresNothing();
    void databaseErrorIsShownAndNeverReadsAsAResult();

private:
    QString mLoaded; // the identified album's text AddTOC gives
};

void tst_PendingDisc::init()
{
    // Text that AddTOC has to overwrite or clear, so an output it never touched can't pass for an
    // empty one.
    mLoaded = QStringLiteral("left over");
}

void tst_PendingDisc::sameDiscTwiceInOneBatch()
{
    FakeSeams seams;
    TestCollection c;
    QCOMPARE(AddTOC(kToc, kLength, 4, mLoaded), 0);
    QCOMPARE(mLoaded, QString());
    QSqlQuery row(c.Db());
    QVERIFY(!Exec(row,
        QStringLiteral("SELECT TOC, TOC_Memo, TryLookup, Total_Playing_Time, FileName, ArtistID, "
                       "TitleUId, MediaId FROM tblAlbums")));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), kToc);
    QCOMPARE(row.value(1).toString(), kToc);
    QCOMPARE(row.value(2).toInt(), 1);
    QCOMPARE(row.value(3).toString(), kLength);
    // The number passed to AddTOC is kept as text in FileName. A pending row has neither a
    // TitleUId nor a MediaId.
    QCOMPARE(row.value(4).toString(), QStringLiteral("4"));
    QCOMPARE(row.value(5).toInt(), 0);
    QVERIFY(row.value(6).isNull());
    QVERIFY(row.value(7).isNull());
    QVERIFY(!row.next());

    // Switches the lookup off, so the 1 found at the end can only come from the second AddTOC.
    // That call updates the existing row and replaces FileName "4" with "9" instead of adding a
    // row.
    c.Run(QStringLiteral("UPDATE tblAlbums SET TryLookup = 0"));
    QCOMPARE(AddTOC(kToc, kLength, 9, mLoaded), 1);
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 1);
    QCOMPARE(c.Value(QStringLiteral("SELECT FileName FROM tblAlbums")).toString(), QStringLiteral("9"));
    QCOMPARE(c.Value(QStringLiteral("SELECT TryLookup FROM tblAlbums")).toInt(), 1);
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_PendingDisc::identifiedAlbum_data()
{
    QTest::addColumn<bool>("artistRow");
    QTest::addColumn<QString>("text");
    QTest::newRow("artist found") << true << " (Abbey Road by Beatles)";
    // The album still counts as identified and gives 2; only its text stays empty when the artist
    // can't be found.
    QTest::newRow("artist row missing") << false << "";
}

void tst_PendingDisc::identifiedAlbum()
{
    QFETCH(bool, artistRow);
    QFETCH(QString, text);

    FakeSeams seams;
    TestCollection c;
    // The article "The" is held apart from the name and doesn't appear in the expected text.
    const int artist = c.AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    const int album = c.AddAlbum(artist, QStringLiteral("Abbey Road"));
    // Entered by hand and linked to the disc: the "M" key marks it identified too.
    c.Run(QStringLiteral("UPDATE tblAlbums SET TOC = ?, TitleUId = 'M' || AlbumID"), { kToc });
    if (!artistRow)
        c.Run(QStringLiteral("DELETE FROM tblArtists"));

    QCOMPARE(AddTOC(kToc, kLength, 3, mLoaded), 2);
    QCOMPARE(mLoaded, text);
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 1);
    // AddTOC was given 3 but FileName is still NULL: an identified album is reported and not
    // changed.
    QVERIFY(c.Value(QStringLiteral("SELECT FileName FROM tblAlbums WHERE AlbumID = ?"), { album }).isNull());
}

void tst_PendingDisc::onlyTheFirst253CharactersCount()
{
    FakeSeams seams;
    TestCollection c;
    QString common = QStringLiteral("150");
    // Stops at the first length of 253 or more. The numbers 1150 to 9150 bring the text to 48
    // characters, and 35 longer ones of 6 characters each bring it to 258. The two TOCs therefore
    // differ only after the part that is compared.
    for (int i = 1; common.size() < 253; ++i)
        common += QStringLiteral(" %1").arg(150 + i * 1000);
    const QString first = common + QStringLiteral(" 99000");
    const QString second = common + QStringLiteral(" 88000");

    QCOMPARE(AddTOC(first, kLength, 1, mLoaded), 0);
    QCOMPARE(c.Value(QStringLiteral("SELECT length(TOC) FROM tblAlbums")).toInt(), 253);
    // TOC holds the shortened text used for matching, while TOC_Memo keeps the full one.
    QCOMPARE(c.Value(QStringLiteral("SELECT TOC_Memo FROM tblAlbums")).toString(), first);
    QCOMPARE(AddTOC(second, kLength, 2, mLoaded), 1);
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 1);
}

void tst_PendingDisc::firstOfTwoAlbumsWithTheSameToc()
{
    FakeSeams seams;
    TestCollection c;
    const int artist = c.AddArtist(QStringLiteral("Nina Vale"));
    c.AddAlbum(artist, QStringLiteral("Harbour"), {}, QStringLiteral("M1"));
    c.AddAlbum(artist, QStringLiteral("Harbour (pending copy)"));
    // There is no WHERE, so both albums get the same TOC. The first one added, which has the key
    // "M1", must win over the pending copy; otherwise the result would be 1.
    c.Run(QStringLiteral("UPDATE tblAlbums SET TOC = ?"), { kToc });
    QCOMPARE(AddTOC(kToc, kLength, 1, mLoaded), 2);
    QCOMPARE(mLoaded, QStringLiteral(" (Harbour by Nina Vale)"));
}

void tst_PendingDisc::emptyTocStoresNothing()
{
    FakeSeams seams;
    TestCollection c;
    // An empty TOC is turned down quietly: no row, no message, and the old text in mLoaded is
    // cleared.
    QCOMPARE(AddTOC(QString(), kLength, 1, mLoaded), 99);
    QCOMPARE(mLoaded, QString());
    QCOMPARE(c.Value(QStringLiteral("SELECT count(*) FROM tblAlbums")).toInt(), 0);
    QVERIFY(seams.prompter.messages.isEmpty());
}

void tst_PendingDisc::databaseErrorIsShownAndNeverReadsAsAResult()
{
    FakeSeams seams;
    TestCollection c;
    // Renaming the table makes the SQL in AddTOC fail. Passed on as it is, the code 1 would read
    // as "already pending", so the check below rules out all four regular results.
    c.Run(QStringLiteral("ALTER TABLE tblAlbums RENAME TO tblAlbumsGone")); // SQLite reports 1 for this
    const int result = AddTOC(kToc, kLength, 1, mLoaded);
    QVERIFY2(result != 0 && result != 1 && result != 2 && result != 99, qPrintable(QString::number(result)));
    QCOMPARE(seams.prompter.messages.size(), 1);
    const Message shown = seams.prompter.messages.first();
    QCOMPARE(shown.title, QStringLiteral("Albumvault"));
    QVERIFY(shown.text.contains(QStringLiteral("tblAlbums")));
    QCOMPARE(shown.icon, MsgIcon::None);
    QCOMPARE(shown.buttons, MsgButtons::OkOnly);
}

QTEST_GUILESS_MAIN(tst_PendingDisc)
#include "tst_PendingDisc.moc"
