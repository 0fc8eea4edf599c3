/*
 * Runs the rearranging window against a test collection and reads the result back from the
 * database. A track source, AlbumTracks or StagedTracks, is handed to Form_Load, which fills the
 * list; Drag changes the order; OKButton_Click writes it, and the source's callback counts the
 * refresh. Each added album row carries its first number in Notes, so rows can be recognised after
 * their numbers change. The last tests go through the details window and the catalog tree. The
 * windows are single shared instances, so cleanup unloads them after each test.
 */
#include "shared/frmTrackRearrange.h"

#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "details/frmDetails.h"
#include "platform/ui/Hourglass.h"
#include "shared/DragListBox.h"
#include "shared/NodeKeys.h"
#include "shared/TrackOrder.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

// The track rearranging window: what it lists, how OK renumbers an album's
// tracks or the staged tracks of a new album without losing a track or a
// column, what Cancel leaves, and the details window's "Move tracks".
class tst_TrackRearrange : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsTracksThenBlankEntry();
    void renumbersInListOrder_data();
    void renumbersInListOrder();
    void keepsEveryColumn();
    void failureLeavesAlbumUnchanged();
    void vanishedRowChangesNothing();
    void albumWithoutTracks();
    void cancelAndCloseBoxChangeNothing_data();
    void cancelAndCloseBoxChangeNothing();
    void reordersStagedTracks();
    void windowShowsWhole();
    void movesTracksFromDetailsWindow();
    void moveButtonFollowsRows();

private:
    // Adds the album's tracks numbered `numbers` with `titles`; each row's
    // Notes name its first number, so a test can follow the row.
    int AddAlbum(const QList<int>& numbers, const QStringList& titles);
    // (TrackID, Notes) of the album's rows in track order.
    QList<QPair<int, QString>> Rows(int albumId);
    // Every column of the album's rows, in track order.
    QList<QSqlRecord> Records(const QString& table, const QString& where);
    // Drags list entry `from` onto entry `onto`, as a drop does.
    static void Drag(frmTrackRearrange& w, int from, int onto);

    // Made afresh in init for each test, the seams before the collection, and released in the
    // opposite order.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    int mArtist = 0;
    // Counted up by the callback that tests give to the track source; init sets it back to 0, so a
    // test can expect exactly 1 after a successful OK and 0 after a failure.
    int mRefreshes = 0;
};

void tst_TrackRearrange::initTestCase()
{
    UseTestEnvironment();
    // A fixed width for every text keeps the letter prefixes independent of the fonts on the
    // machine.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_TrackRearrange::init()
{
    // A fixed locale keeps the tests independent of the machine's regional settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mArtist = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    mRefreshes = 0;
}

void tst_TrackRearrange::cleanup()
{
    // The windows go first, while the database and the seams they were used with still exist.
    // Unloading also stops list contents or a dialog result from reaching the next test through
    // the shared instance. It runs after every test, whichever of these windows that test opened.
    frmTrackRearrange::UnloadInstance();
    frmDetails::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

int tst_TrackRearrange::AddAlbum(const QList<int>& numbers, const QStringList& titles)
{
    // Every album has the same artist and title, so tests tell albums apart by the id returned
    // here. The two lists run in parallel: titles needs an entry for each number, as at(i) must
    // stay in range. Empty lists give an album without tracks.
    const int album = mCollection->AddAlbum(mArtist, QStringLiteral("Help!"));
    for (int i = 0; i < numbers.size(); ++i)
        mCollection->Run(
            QStringLiteral(
                "INSERT INTO tblTracks (AlbumID, TrackID, Title, ArtistID, Notes) VALUES (?, ?, ?, ?, ?)"),
            { album, numbers.at(i), titles.at(i), mArtist, QStringLiteral("n%1").arg(numbers.at(i)) });
    return album;
}

QList<QPair<int, QString>> tst_TrackRearrange::Rows(int albumId)
{
    // The number is the row's present one and the note its first one: { 1, "n2" } means that the
    // track once numbered 2 is now number 1. A query that fails only prints a warning and yields
    // an empty list, which the caller's comparison then has to catch.
    QList<QPair<int, QString>> rows;
    QSqlQuery query(gDB);
    query.prepare(QStringLiteral("SELECT TrackID, Notes FROM tblTracks WHERE AlbumID = ? ORDER BY TrackID"));
    query.addBindValue(albumId);
    if (!query.exec())
        qWarning("%s", qPrintable(query.lastError().text()));
    while (query.next())
        rows.append({ query.value(0).toInt(), query.value(1).toString() });
    return rows;
}

QList<QSqlRecord> tst_TrackRearrange::Records(const QString& table, const QString& where)
{
    QList<QSqlRecord> records;
    QSqlQuery query(gDB);
    // Table and condition are put into the SQL text as they are, so callers pass a fixed table
    // name and a condition built from an id of their own. SELECT * takes in columns that a test
    // never names.
    if (!query.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY TrackID").arg(table, where)))
        qWarning("%s", qPrintable(query.lastError().text()));
    while (query.next())
        records.append(query.record());
    return records;
}

void tst_TrackRearrange::Drag(frmTrackRearrange& w, int from, int onto)
{
    // MoveCurrentTo works on the current row, so the entry to be moved has to be made current
    // first. It ends up in front of the entry it is dropped on: in 1, 2, 3, dragging entry 0 onto
    // entry 2 gives 2, 1, 3.
    w.lbDetail->setCurrentRow(from);
    w.lbDetail->MoveCurrentTo(onto);
}

void tst_TrackRearrange::listsTracksThenBlankEntry()
{
    const int album = AddAlbum({ 1, 2, 5 }, { "Help!", "", "  Night  " });
    // AddAlbum stores an empty title as an empty string, so the NULL has to be set afterwards. It
    // must be listed as an empty text that still carries track number 2.
    mCollection->Run(
        QStringLiteral("UPDATE tblTracks SET Title = NULL WHERE AlbumID = ? AND TrackID = 2"), { album });
    AlbumTracks tracks(gDB, album);
    frmTrackRearrange& w = frmTrackRearrange::Instance();
    w.Form_Load(tracks);
    // Titles keep their outer blanks, and each entry carries its stored number, here 5 after 2.
    // The closing entry has an invalid QVariant instead of a number, which sets it apart from
    // track 2, whose text is empty as well.
    const QList<DragListItem> expected
        = { { "Help!", 1 }, { "", 2 }, { "  Night  ", 5 }, { "", QVariant() } };
    QCOMPARE(w.lbDetail->Items(), expected);
}

void tst_TrackRearrange::renumbersInListOrder_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("drags"); // pairs: entry dragged, entry dropped on
    QTest::addColumn<QList<int>>("order"); // the former numbers, in their new order

    const QStringList abc = { "Help!", "The Night Before", "Another Girl" };
    QTest::newRow("first onto third")
        << QList<int> { 1, 2, 3 } << abc << QList<int> { 0, 2 } << QList<int> { 2, 1, 3 };
    // A drop puts the track in front of its target, so the blank entry at index 3 is what makes
    // the last place reachable: 1, 2, 3 becomes 2, 3, 1.
    QTest::newRow("first onto the end entry")
        << QList<int> { 1, 2, 3 } << abc << QList<int> { 0, 3 } << QList<int> { 2, 3, 1 };
    // With no drags OK still renumbers: 1, 2, 5 become 1, 2, 3, and the row noted n5 ends as
    // number 3.
    QTest::newRow("no move closes gaps")
        << QList<int> { 1, 2, 5 } << abc << QList<int> {} << QList<int> { 1, 2, 5 };
    // The blank entry can be dragged too and must not use up a number. From 1, 2, 5, blank the
    // first drag gives 1, blank, 2, 5 and the second 5, 1, blank, 2; the tracks are then numbered
    // 5, 1, 2 in that order.
    QTest::newRow("end entry into the middle")
        << QList<int> { 1, 2, 5 } << abc << QList<int> { 3, 1, 3, 0 } << QList<int> { 5, 1, 2 };
    // With equal titles only the number an entry carries can tell which row it stands for; a
    // search by title could renumber the wrong one.
    QTest::newRow("duplicate titles") << QList<int> { 1, 2, 3 } << QStringList { "Intro", "Intro", "Intro" }
                                      << QList<int> { 2, 0 } << QList<int> { 3, 1, 2 };
    // Titles with quotes and outer blanks must not disturb the matching of entries to rows. The
    // drags turn 1, 2, 3 into 2, 3, 1 and then 3, 2, 1.
    QTest::newRow("quotes and outer blanks")
        << QList<int> { 1, 2, 3 } << QStringList { "He said \"Hi\"", "  Rock 'n' Roll  ", "O''Brien " }
        << QList<int> { 0, 3, 1, 0 } << QList<int> { 3, 2, 1 };
    // Zero and negative numbers are ordinary former numbers, so neither may be mistaken for the
    // blank entry or for a row already renumbered.
    QTest::newRow("numbers from zero and below")
        << QList<int> { -2, 0, 4 } << abc << QList<int> { 2, 0 } << QList<int> { 4, -2, 0 };
}

void tst_TrackRearrange::renumbersInListOrder()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, drags);
    QFETCH(QList<int>, order);

    const int album = AddAlbum(numbers, titles);
    // This album uses the numbers 1 and 2 as well, so an update that did not keep to one AlbumID
    // would show in its rows.
    const int other = AddAlbum({ 1, 2 }, { "Other", "Album" });
    AlbumTracks tracks(gDB, album, [this] { ++mRefreshes; });
    frmTrackRearrange& w = frmTrackRearrange::Instance();
    w.Form_Load(tracks);
    // Takes the drags two at a time, each pair applying to the list as the previous one left it;
    // an empty list makes no move.
    for (int i = 0; i + 1 < drags.size(); i += 2)
        Drag(w, drags.at(i), drags.at(i + 1));
    w.OKButton_Click();

    QList<QPair<int, QString>> expected;
    // New numbers run from 1 without gaps, whatever the old ones were: order 4, -2, 0 is expected
    // as { 1, "n4" }, { 2, "n-2" }, { 3, "n0" }.
    for (int k = 0; k < order.size(); ++k)
        expected.append({ k + 1, QStringLiteral("n%1").arg(order.at(k)) });
    QCOMPARE(Rows(album), expected);
    QCOMPARE(Rows(other), (QList<QPair<int, QString>> { { 1, "n1" }, { 2, "n2" } }));
    QCOMPARE(mRefreshes, 1);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!Hourglass::IsBusy());
}

void tst_TrackRearrange::keepsEveryColumn()
{
    const int album = AddAlbum({ 1, 2 }, { "Help!", "The Night Before" });
    mCollection->Run(
        QStringLiteral(
            "UPDATE tblTracks SET TitleSort='night before', TitleThe='120', ArtistFullName='The Beatles', "
            "Duration='2:34', Rating='****', FileName='/music/night.mp3', Year='1965', Label='Parlophone', "
            "Credits='Lennon, McCartney', Genre='Rock', GenreID=7, Lyrics='We said our goodbyes', "
            "Skip=-1, LastUpdateByUser='2026-01-02 03:04:05', Composer='Lennon' "
            "WHERE AlbumID=? AND TrackID=2"),
        { album });
    // Both rows are read in full before the move, so the comparison also covers columns the UPDATE
    // above does not set.
    const QList<QSqlRecord> before
        = Records(QStringLiteral("tblTracks"), QStringLiteral("AlbumID=%1").arg(album));
    AlbumTracks tracks(gDB, album);
    frmTrackRearrange& w = frmTrackRearrange::Instance();
    w.Form_Load(tracks);
    Drag(w, 1, 0);
    w.OKButton_Click();

    const QList<QSqlRecord> after
        = Records(QStringLiteral("tblTracks"), QStringLiteral("AlbumID=%1").arg(album));
    QCOMPARE(after.size(), 2);
    for (int k = 0; k < 2; ++k) {
        // The two tracks change places, so the row now at k was at 1 - k: the new number 1 is
        // compared with the old number 2. Every field but TrackID must be equal, and a failure
        // names the column.
        const QSqlRecord& moved = before.at(1 - k);
        QCOMPARE(after.at(k).value(QStringLiteral("TrackID")).toInt(), k + 1);
        for (int field = 0; field < moved.count(); ++field)
            if (moved.fieldName(field) != QLatin1String("TrackID"))
                QVERIFY2(after.at(k).value(moved.fieldName(field)) == moved.value(field),
                    qPrintable(moved.fieldName(field)));
    }
}

void tst_TrackRearrange::failureLeavesAlbumUnchanged()
{
    const int album = AddAlbum({ 1, 2, 3 }, { "Help!", "The Night Before", "Another Girl" });
    // The second track to take its new number fails, after the first has.
    mCollection->Run(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblTracks WHEN NEW.TrackID = 2 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QList<QPair<int, QString>> before = Rows(album);
    AlbumTracks tracks(gDB, album, [this] { ++mRefreshes; });
    frmTrackRearrange& w = frmTrackRearrange::Instance();
    w.Form_Load(tracks);
    // The list becomes 2, 1, 3, so the former track 2 takes number 1 before the former track 1
    // asks for number 2 and is refused. Unchanged rows afterwards mean that the first change was
    // taken back too.
    Drag(w, 0, 2);
    w.OKButton_Click();

    QCOMPARE(Rows(album), before);
    QCOMPARE(mRefreshes, 0);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    const Message shown = mSeams->prompter.messages.first();
    QCOMPARE(shown.title, QStringLiteral("Error"));
    QCOMPARE(shown.icon, MsgIcon::Critical);
    // The number in the live message comes from the database driver, so only the shape of the text
    // is checked here. The exact wording is checked below with a made-up error 19.
    QVERIFY2(shown.text.startsWith(QStringLiteral("Error number:"))
            && shown.text.contains(QStringLiteral(".  ")) && shown.text.endsWith(QStringLiteral("refused")),
        qPrintable(shown.text));
    QCOMPARE(TrackRearrangeError({ 19, "refused" }),
        (Message { "Error", "Error number:19.  refused", MsgIcon::Critical }));
    // Rejected is 0, which is also the result of a dialog that has not finished, so this shows
    // only that OK did not accept the window.
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!Hourglass::IsBusy());
}

void tst_TrackRearrange::vanishedRowChangesNothing()
{
    const int album = AddAlbum({ 1, 2, 3 }, { "Help!", "The Night Before", "Another Girl" });
    AlbumTracks tracks(gDB, album, [this] { ++mRefreshes; });
    frmTrackRearrange& w = frmTrackRearrange::Instance();
    w.Form_Load(tracks);
    Drag(w, 2, 0);
    // The row goes after the list was read, so the list still has an entry for it. In the new
    // order 3, 1, 2 it comes last, yet tracks 3 and 1 must keep their numbers: one missing row
    // cancels the whole renumbering.
    mCollection->Run(QStringLiteral("DELETE FROM tblTracks WHERE AlbumID=? AND TrackID=2"), { album });
    w.OKButton_Click();

    QCOMPARE(Rows(album), (QList<QPair<int, QString>> { { 1, "n1" }, { 3, "n3" } }));
    QCOMPARE(mRefreshes, 0);
    // No title of its own: the box shows the product name.
    const QList<Message> expected = { WithTitle(Message { QString(),
        "When re-ordering Tracks in frmTrackRearrange, Match not found on Track Title: The Night Before" }) };
    QCOMPARE(mSeams->prompter.messages, expected);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!Hourglass::IsBusy());
}

void tst_TrackRearrange::albumWithoutTracks()
{
    const int album = AddAlbum({}, {});
    AlbumTracks tracks(gDB, album, [this] { ++mRefreshes; });
    frmTrackRearrange& w = frmTrackRearrange::Instance();
    w.Form_Load(tracks);
    // The one entry is the blank one at the end. OK then has nothing to number: it accepts the
    // window without calling the refresh or showing a message.
    QCOMPARE(w.lbDetail->count(), 1);
    w.OKButton_Click();
    QVERIFY(Rows(album).isEmpty());
    QCOMPARE(mRefreshes, 0);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void tst_TrackRearrange::cancelAndCloseBoxChangeNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void tst_TrackRearrange::cancelAndCloseBoxChangeNothing()
{
    QFETCH(bool, closeBox);
    const int album = AddAlbum({ 1, 2, 3 }, { "Help!", "The Night Before", "Another Girl" });
    const QList<QPair<int, QString>> before = Rows(album);
    QWidget owner;
    owner.resize(600, 500);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // A failed QVERIFY inside the handler leaves only the handler, and a handler that never runs
    // checks nothing. The flag, set as its last step, lets the test itself notice both.
    bool checked = false;
    // Has to be set up before Open, which does not return until the modal window has closed.
    WhenModal([&](QWidget* modal) {
        auto* w = qobject_cast<frmTrackRearrange*>(modal);
        QVERIFY(w);
        // Owned by the window that opened it, modal over it, centred on it.
        QCOMPARE(w->parentWidget(), &owner);
        QVERIFY(w->isModal());
        QVERIFY((w->geometry().center() - owner.geometry().center()).manhattanLength() < 40);
        // Moves a track first, so that there is a changed order for Cancel or the close box to
        // throw away.
        Drag(*w, 0, 3);
        if (closeBox)
            w->close();
        else
            QTest::mouseClick(w->CancelButton, Qt::LeftButton);
        checked = true;
    });
    AlbumTracks tracks(gDB, album, [this] { ++mRefreshes; });
    frmTrackRearrange::Open(&owner, tracks);
    QVERIFY(checked);
    // Open also unloads the shared instance once the window has closed, so the next opening starts
    // with a new one.
    QVERIFY(!frmTrackRearrange::IsLoaded());
    QCOMPARE(Rows(album), before);
    QCOMPARE(mRefreshes, 0);
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_TrackRearrange::reordersStagedTracks()
{
    // Two staged rows share number and title; leftovers under other ids.
    const QList<std::tuple<int, int, const char*, const char*>> staged = { { 0, 1, "Song", "a" },
        { 0, 2, "Intro", "b" }, { 0, 2, "Intro", "c" }, { 1, 1, "Leftover", "d" }, { 7, 1, "Copy", "e" } };
    for (const auto& [albumId, track, title, notes] : staged)
        mCollection->Run(
            QStringLiteral("INSERT INTO tblTracksTemp (AlbumID, TrackID, Title, Notes, Composer, Skip) "
                           "VALUES (?, ?, ?, ?, ?, -1)"),
            { albumId, track, QString::fromLatin1(title), QString::fromLatin1(notes),
                QStringLiteral("Lennon") });
    const int album = AddAlbum({ 1, 2 }, { "Help!", "The Night Before" });
    const QList<QPair<int, QString>> stored = Rows(album);

    StagedTracks tracks(gDB, [this] { ++mRefreshes; });
    frmTrackRearrange& w = frmTrackRearrange::Instance();
    w.Form_Load(tracks);
    // Three staged rows with AlbumID 0 and the blank entry; the rows under ids 1 and 7 are not
    // listed.
    QCOMPARE(w.lbDetail->count(), 4);
    Drag(w, 2, 0); // the second "Intro" first
    w.OKButton_Click();

    QSqlQuery query(gDB);
    // Reads the table without an AlbumID condition, so the expected three rows also show that OK
    // removed the leftovers under ids 1 and 7. The Notes column tells the two "Intro" rows apart:
    // a, b, c became c, a, b.
    QVERIFY(query.exec(QStringLiteral(
        "SELECT AlbumID, TrackID, Title, Notes, Composer, Skip FROM tblTracksTemp ORDER BY TrackID")));
    QStringList rows;
    while (query.next())
        rows.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString(), query.value(4).toString(), query.value(5).toString()));
    QCOMPARE(
        rows, (QStringList { "0 1 Intro c Lennon -1", "0 2 Song a Lennon -1", "0 3 Intro b Lennon -1" }));
    // The stored album shares the numbers 1 and 2 with the staged rows and must not be touched by
    // their renumbering.
    QCOMPARE(Rows(album), stored);
    QCOMPARE(mRefreshes, 1);
    QVERIFY(mSeams->prompter.messages.isEmpty());

    // The next opening works on an album's tracks again.
    frmTrackRearrange::UnloadInstance();
    AlbumTracks albumTracks(gDB, album);
    frmTrackRearrange& next = frmTrackRearrange::Instance();
    next.Form_Load(albumTracks);
    Drag(next, 1, 0);
    next.OKButton_Click();
    QCOMPARE(Rows(album), (QList<QPair<int, QString>> { { 1, "n2" }, { 2, "n1" } }));
}

void tst_TrackRearrange::windowShowsWhole()
{
    const int album
        = AddAlbum({ 1, 2, 3 }, { "Help!", "The Night Before", "You've Got to Hide Your Love Away" });
    AlbumTracks tracks(gDB, album);
    frmTrackRearrange& w = frmTrackRearrange::Instance();
    w.Form_Load(tracks);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Re-arrange Tracks"));
    QCOMPARE(w.lblInstructions->text(),
        QStringLiteral("To change track order, drag and drop song names in this list to a new position."));
    QCOMPARE(w.OKButton->text(), QStringLiteral("OK"));
    QCOMPARE(w.CancelButton->text(), QStringLiteral("Cancel"));
    QVERIFY(w.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, so everything
    // has to fit as it opens. The checks below measure that with the fonts in use.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // ALV_GRAB_DIR=<folder> keeps a picture of the window to look at.
    const QString folder = qEnvironmentVariable("ALV_GRAB_DIR");
    if (!folder.isEmpty())
        QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("frmTrackRearrange.png"))));
    const QLabel* label = w.lblInstructions;
    // The instructions may wrap, so the height needed depends on the width the label was given.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    for (QPushButton* button : { w.OKButton, w.CancelButton })
        QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 8);
    const QFontMetrics metrics = w.lbDetail->fontMetrics();
    // Entry 2 is the longest title, so the others fit if it does. The viewport is measured because
    // it leaves out the list's frame; the 8 pixels allow for the margins around the text.
    QVERIFY(w.lbDetail->viewport()->width() >= metrics.horizontalAdvance(w.lbDetail->item(2)->text()) + 8);
}

void tst_TrackRearrange::movesTracksFromDetailsWindow()
{
    const int album = AddAlbum({ 1, 2, 5 }, { "Help!", "The Night Before", "Another Girl" });
    MainWindow& main = MainWindow::Instance();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    CatalogNode albumNode = main.Tree().FindByKey(AlbumKey(album));
    main.SelectNode(albumNode);
    // Track nodes are looked up by key just below, so they have to be loaded under the album node
    // first.
    QVERIFY(main.LoadTracks());
    // Opened on the track node of 2, whose title is being edited.
    main.SelectNode(main.Tree().FindByKey(TrackKey(2, album)));
    frmDetails& w = frmDetails::Instance(main.Roles());
    w.mRequest.detailsTable = QStringLiteral("tblTracks");
    w.show();
    // Lets the work queued by showing the window run before its controls are read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(w.frameTracks->isVisible());
    QCOMPARE(w.txtTrack->text(), QStringLiteral("2"));
    // The new title is so far only in the box; the table still has "The Night Before".
    w.txtTrackTitle->setText(QStringLiteral("Night Before"));
    // The tree's selection has moved on meanwhile, as a rebuild of the tree moves it to the root.
    main.SelectNode(main.Tree().Root());

    QStringList listed;
    // Prepared before the click on cmdTrackArrange, because that click returns only after the
    // rearranging window has closed.
    WhenModal([&](QWidget* modal) {
        auto* r = qobject_cast<frmTrackRearrange*>(modal);
        QVERIFY(r);
        QCOMPARE(r->parentWidget(), &w);
        for (const DragListItem& item : r->lbDetail->Items())
            listed.append(item.text);
        // Entries 1, 2, 5, blank become 2, 5, 1, blank, so former 2 gets number 1, former 5 number
        // 2 and former 1 number 3.
        Drag(*r, 0, 3);
        QTest::mouseClick(r->OKButton, Qt::LeftButton);
    });
    QVERIFY(w.cmdTrackArrange->isEnabled());
    QTest::mouseClick(w.cmdTrackArrange, Qt::LeftButton);

    // The edit was written before the list was read.
    QCOMPARE(listed, (QStringList { "Help!", "Night Before", "Another Girl", "" }));
    QCOMPARE(Rows(album), (QList<QPair<int, QString>> { { 1, "n2" }, { 2, "n5" }, { 3, "n1" } }));
    QStringList grid;
    // The details window keeps its own model of the tracks, which must show the new numbers and
    // order without being reopened.
    for (int row = 0; row < w.DataTracks->rowCount(); ++row)
        grid.append(w.DataTracks->record(row).value(QStringLiteral("TrackID")).toString() + QLatin1Char(' ')
            + w.DataTracks->record(row).value(QStringLiteral("Title")).toString());
    QCOMPARE(grid, (QStringList { "1 Night Before", "2 Another Girl", "3 Help!" }));
    // The track being edited was number 2 and is now number 1.
    QCOMPARE(w.txtTrack->text(), QStringLiteral("1"));
    // The node is looked up again because the refresh may have rebuilt the tree. It must be the
    // current one although the root was selected before the move: the window goes by its own
    // album, not by the tree's selection.
    albumNode = main.Tree().FindByKey(AlbumKey(album));
    QCOMPARE(main.Tree().Current(), albumNode);
    QCOMPARE(Children(albumNode), (QStringList { "  1: Night Before", "  2: Another Girl", "  3: Help!" }));
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(albumNode.Child(k - 1).Key(), TrackKey(k, album));
    // Three tracks now take the keys 1 to 3, so a node left under the old number 5 would be stale.
    QVERIFY(!main.Tree().FindByKey(TrackKey(5, album)));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_TrackRearrange::moveButtonFollowsRows()
{
    const int album = AddAlbum({}, {});
    MainWindow& main = MainWindow::Instance();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.SelectNode(main.Tree().FindByKey(AlbumKey(album)));
    frmDetails& w = frmDetails::Instance(main.Roles());
    w.mRequest.detailsTable = QStringLiteral("tblAlbums");
    w.show();
    QCoreApplication::processEvents();
    w.TabStrip->setCurrentIndex(2);
    QVERIFY(w.frameTracks->isVisible());
    QVERIFY(!w.cmdTrackArrange->isEnabled());
    // Adding a row is enough to enable the button, even though the album had no tracks when the
    // window opened.
    w.cmdAddNew_Click();
    QVERIFY(w.cmdTrackArrange->isEnabled());
    // The deletion asks for confirmation, so the answer has to be ready before the call. Once the
    // only row is gone the button must be disabled again.
    mSeams->prompter.answers = { MsgResult::Yes };
    w.cmdTrackDelete_Click();
    QCOMPARE(w.DataTracks->rowCount(), 0);
    QVERIFY(!w.cmdTrackArrange->isEnabled());
}

QTEST_MAIN(tst_TrackRearrange)
#include "tst_TrackRearrange.moc"
