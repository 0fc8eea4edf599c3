/*
 * Runs the details window's Tracks page against a test collection and the real main window, and
 * compares three places after each action: the page's boxes and grid, the database rows, and the
 * tree's track nodes. Edits stay pending in the page until the row is left, by moving to another
 * row, changing the tab, closing the window or running a command, so many tests make an edit,
 * check that it is still unwritten or simply move on with GoTo, and then read the database with
 * Stored and AlbumValue. Messages go to a fake prompter, whose list shows what the user would have
 * been told. The data tables give typed text, starting rows and expected results for the rules and
 * commands with several cases.
 */
#include "catalog/MainWindow.h"
#include "collection/Database.h"
#include "common/CaptionButton.h"
#include "common/TrackRules.h"
#include "details/frmDetails.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlIndex>
#include <QSqlTableModel>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

// The details window's Tracks page: its rules, what a row's edits write when
// the row is left, the album's count and total, the tree's track nodes, and
// inserting and deleting tracks.
class tst_TracksPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void normalisesDurations_data();
    void normalisesDurations();
    void readsTrackNumbers_data();
    void readsTrackNumbers();
    void readsNodeTrackNumbers();
    void totalAfterDelete();

    void bindsTheAlbumsRows();
    void opensOnTheTreesTrackOnce();
    void emptyAlbumShowsOnlyInsert();
    void calculatesTheAlbumTotal_data();
    void calculatesTheAlbumTotal();
    void addsThePagesRows();
    void notesOnlyEditStampsTheRow();
    void titleEditedInGridWins();
    void renumbersRowNodeAndOrder_data();
    void renumbersRowNodeAndOrder();
    void refusesDuplicateNumbers_data();
    void refusesDuplicateNumbers();
    void commandsRefuseADuplicateNumber_data();
    void commandsRefuseADuplicateNumber();
    void refusesInvalidNumber();
    void beatsPerMinuteChecks();
    void durationBoxAndGridCell();
    void trackColumnMovesOnToTitle();
    void albumTabsWritePendingEdit();
    void closingWritesPendingEdit_data();
    void closingWritesPendingEdit();
    void failedWriteKeepsRowsAndTree();
    void insertsAfterTheHighestNumber();
    void deletesRowCountTotalAndNode_data();
    void deletesRowCountTotalAndNode();
    void deleteAnsweredNoChangesNothing();
    void failedInsertOrDeleteChangesNothing();
    void pickListPutAway();
    void artistListAndMusicFileWriteTheRow();
    void pageShowsWhole();
    void ratingCaptionStandsApartFromBpm();
    void unloadsWithACellBeingEdited();

private:
    // The window is a singleton that cleanup unloads, so a reference to it must not be kept from
    // one test to the next.
    MainWindow& Main() { return MainWindow::Instance(); }
    // Gives a node that tests as false when the key is not in the tree; the tests use this to show
    // that a node was removed or never made.
    CatalogNode Node(const QString& key) { return Main().Tree().FindByKey(key); }
    // Opens the window as the main window does on `node` and shows the Tracks page.
    frmDetails& Open(CatalogNode node);
    frmDetails& OpenAlbum(int albumId);
    // Makes the grid's row of track `trackId` current, as a click on it would.
    void GoTo(frmDetails& w, int trackId);
    int RowOf(frmDetails& w, int trackId);
    QModelIndex Cell(frmDetails& w, int trackId, const char* field);
    // Edits a grid cell as the user does: open its editor, type, Enter.
    void EditCell(frmDetails& w, int trackId, const char* field, const QString& text);
    // Reads the database and not the page's model, so pending edits do not show. A missing row
    // gives an invalid value, while a NULL column is checked with isNull.
    QVariant Stored(int albumId, int trackId, const QString& column);
    QVariant AlbumValue(int albumId, const QString& column);
    QStringList TrackNodes(int albumId) { return Children(Node(AlbumKey(albumId))); }
    // Adds tracks numbered from 1 with the given durations; the album's count and total are left
    // for the caller to set.
    void SetDurations(int albumId, const QVariantList& durations);

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    // Artist of both albums, and so the one an inserted track is expected to get.
    int mBeatles = 0;
    int mHelp = 0; // tracks 1, 2, 3, 5 and 7
    // Has no tracks until a test adds its own with SetDurations or the Insert command.
    int mEmpty = 0;
};

void tst_TracksPage::initTestCase()
{
    UseTestEnvironment();
    // The installed measure ignores its text and answers 90.0 each time, so that nothing resting
    // on it varies with the fonts of the machine.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_TracksPage::init()
{
    // Durations, dates and track numbers are read and shown by the default locale, and
    // readsTrackNumbers changes it, so it is set back before each test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mBeatles = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    mHelp = mCollection->AddAlbum(mBeatles, QStringLiteral("Help!"));
    // The gaps at 4 and 6 leave free numbers for the renumbering tests and show that an insert
    // goes after the highest number instead of filling a gap.
    const QList<std::tuple<int, const char*, const char*>> tracks = { { 1, "Help!", "2:18" },
        { 2, "The Night Before", "2:34" }, { 3, "You've Got to Hide Your Love Away", "2:11" },
        { 5, "Another Girl", "2:05" }, { 7, "Ticket to Ride", "3:10" } };
    // LastUpdateByUser is not set here, so a value in that column later on proves that the page
    // wrote the row.
    for (const auto& [track, title, duration] : tracks)
        mCollection->Run(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title, ArtistID, Duration) "
                                        "VALUES (?, ?, ?, ?, ?)"),
            { mHelp, track, QString::fromUtf8(title), mBeatles, QString::fromLatin1(duration) });
    // Plain inserts into tblTracks give no album figures, so they are set to match: five tracks,
    // and 2:18 + 2:34 + 2:11 + 2:05 + 3:10 = 12:18.
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET NumTracks=5, Total_Playing_Time='12:18' WHERE AlbumID=?"),
        { mHelp });
    mEmpty = mCollection->AddAlbum(mBeatles, QStringLiteral("Rubber Soul"));
    // The test's first use of the main window comes after the artist and the albums exist, so its
    // tree can find them.
    Main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Main()));
}

void tst_TracksPage::cleanup()
{
    // Taken down against the order of creation: the details window works with the main window's
    // roles, and both windows use the database of the collection.
    frmDetails::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

frmDetails& tst_TracksPage::Open(CatalogNode node)
{
    Main().SelectNode(node);
    frmDetails& w = frmDetails::Instance(Main().Roles());
    // The node's tag names the table whose details are wanted; for a track node that is tblTracks.
    w.mRequest.detailsTable = node.Tag();
    w.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Tab 2 is Tracks. It is selected only when the page is not up yet, as for an album node; a
    // track node can open there directly, on its own row.
    if (!w.frameTracks->isVisible())
        w.TabStrip->setCurrentIndex(2);
    // Only a warning, because QVERIFY returns without a value and cannot stand in a function that
    // returns a reference. Later focus checks may fail if this appears.
    if (!QTest::qWaitForWindowActive(&w))
        qWarning("details window not active");
    return w;
}

frmDetails& tst_TracksPage::OpenAlbum(int albumId)
{
    CatalogNode album = Node(AlbumKey(albumId));
    Main().SelectNode(album);
    // The album's track nodes have to be in the tree before the page opens, since the tests look
    // for them there and watch them being renamed, moved and removed.
    Main().LoadTracks();
    return Open(album);
}

int tst_TracksPage::RowOf(frmDetails& w, int trackId)
{
    // Compares the number held by the model. After a refused renumbering from 3 to 12 the row is
    // therefore still found under 3, although the box shows 12.
    const int column = w.DataTracks->fieldIndex(QStringLiteral("TrackID"));
    for (int row = 0; row < w.DataTracks->rowCount(); ++row)
        if (w.DataTracks->index(row, column).data().toInt() == trackId)
            return row;
    // With this row number Cell returns an invalid index, so a missing track shows up as an empty
    // value and not as another track's.
    return -1;
}

QModelIndex tst_TracksPage::Cell(frmDetails& w, int trackId, const char* field)
{
    // Columns are looked up by field name, so the tests do not depend on the order of the table's
    // columns.
    return w.DataTracks->index(RowOf(w, trackId), w.DataTracks->fieldIndex(QLatin1String(field)));
}

void tst_TracksPage::GoTo(frmDetails& w, int trackId)
{
    // Changing the current row is what makes the page write the row being left. The Title cell is
    // used because a current cell in the track column moves on to Title anyway.
    w.DBGridTracks->setCurrentIndex(Cell(w, trackId, "Title"));
}

void tst_TracksPage::EditCell(frmDetails& w, int trackId, const char* field, const QString& text)
{
    const QModelIndex cell = Cell(w, trackId, field);
    w.DBGridTracks->setCurrentIndex(cell);
    w.DBGridTracks->edit(cell);
    // The open editor is normally found through its cell; the widget with the focus is the
    // fallback.
    auto* editor = qobject_cast<QLineEdit*>(
        w.DBGridTracks->indexWidget(cell) ? w.DBGridTracks->indexWidget(cell) : QApplication::focusWidget());
    // A failure here leaves only this helper: the test is marked as failed but goes on with its
    // next statement.
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits after the key has been handled.
    QTRY_VERIFY(!w.DBGridTracks->indexWidget(cell));
}

QVariant tst_TracksPage::Stored(int albumId, int trackId, const QString& column)
{
    // SQL cannot bind a column name, so it is put into the text; the two numbers are bound as
    // values.
    return mCollection->Value(
        QStringLiteral("SELECT %1 FROM tblTracks WHERE AlbumID=? AND TrackID=?").arg(column),
        { albumId, trackId });
}

QVariant tst_TracksPage::AlbumValue(int albumId, const QString& column)
{
    return mCollection->Value(
        QStringLiteral("SELECT %1 FROM tblAlbums WHERE AlbumID=?").arg(column), { albumId });
}

void tst_TracksPage::SetDurations(int albumId, const QVariantList& durations)
{
    // The position in the list gives the track number, so the first duration belongs to track 1.
    // An empty QVariant is stored as NULL, a track without a duration.
    for (int i = 0; i < durations.size(); ++i)
        mCollection->Run(
            QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title, Duration) VALUES (?, ?, ?, ?)"),
            { albumId, i + 1, QStringLiteral("Song %1").arg(i + 1), durations.at(i) });
}

// ---- Rules -------------------------------------------------------------------------

void tst_TracksPage::normalisesDurations_data()
{
    // An empty result means the text was not accepted as a duration, except in the row where
    // nothing was typed at all.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("seconds padded") << "4:7"
                                    << "4:07";
    QTest::newRow("no minutes") << ":5"
                                << "0:05";
    QTest::newRow("minutes not a number") << "x:15"
                                          << "0:15";
    // Normalising pads but does not carry over: 3:75 stays as it is and does not become 4:15.
    QTest::newRow("60 seconds or more kept") << "3:75"
                                             << "3:75";
    // Only the seconds are brought to two digits; the minutes keep the form in which they were
    // typed.
    QTest::newRow("leading zero kept") << "03:05"
                                       << "03:05";
    QTest::newRow("blanks around") << " 3 : 5"
                                   << "3:05";
    QTest::newRow("empty stays") << ""
                                 << "";
    // Without a colon the number is not taken for minutes or for seconds, it is dropped.
    QTest::newRow("no colon") << "12"
                              << "";
    QTest::newRow("no seconds") << "3:"
                                << "";
    QTest::newRow("second colon") << "1:2:3"
                                  << "";
    // Hours bring a second colon, which is refused as in 1:2:3 even though each part is a proper
    // number.
    QTest::newRow("hours") << "4:07:00"
                           << "";
}

void tst_TracksPage::normalisesDurations()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(NormalisedDuration(typed), stored);
}

void tst_TracksPage::readsTrackNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("number"); // -1: not a track number
    QTest::newRow("plain") << "en_US"
                           << "7" << 7;
    QTest::newRow("leading zero") << "en_US"
                                  << "07" << 7;
    QTest::newRow("blank before") << "en_US"
                                  << " 7" << 7;
    // A fraction is rounded to the nearest whole number and an exact half to the even neighbour,
    // so 2.5 goes down to 2 and 3.5 goes up to 4.
    QTest::newRow("half to even, down") << "en_US"
                                        << "2.5" << 2;
    QTest::newRow("half to even, up") << "en_US"
                                      << "3.5" << 4;
    QTest::newRow("exponent") << "en_US"
                              << "1E3" << 1000;
    // The decimal sign comes from the locale, so in German 2,5 reads as two and a half and then
    // rounds to 2.
    QTest::newRow("regional decimal comma") << "de_DE"
                                            << "2,5" << 2;
    QTest::newRow("empty") << "en_US"
                           << "" << -1;
    QTest::newRow("letters") << "en_US"
                             << "7a" << -1;
    // This is a valid floating-point number, but it does not fit into the 32-bit result and so
    // gives no number.
    QTest::newRow("beyond whole numbers") << "en_US"
                                          << "9E99" << -1;
}

void tst_TracksPage::readsTrackNumbers()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(int, number);
    // Set after init has chosen US English; the next test's init puts that back.
    QLocale::setDefault(QLocale(locale));
    const std::optional<qint32> read = TrackNumberOf(typed);
    // A negative expectation stands for no result. This check comes first, so the value is
    // compared only where there is one.
    QCOMPARE(read.has_value(), number >= 0);
    if (read)
        QCOMPARE(*read, number);
}

void tst_TracksPage::readsNodeTrackNumbers()
{
    // Node texts pad the number with blanks to three places before the colon; the padding is
    // skipped. A text without such a number gives no value, not zero.
    QCOMPARE(TrackNumberOfNodeText(QStringLiteral("  7: Song")), std::optional<qint32>(7));
    QCOMPARE(TrackNumberOfNodeText(QStringLiteral("Song")), std::nullopt);
}

void tst_TracksPage::totalAfterDelete()
{
    // Takes the sum of the remaining rows and how many rows remain. A usable sum becomes the new
    // total. The sum 0 gives an empty total if no track is left, and no value at all if tracks
    // without usable durations remain, which means that the stored total is kept.
    QCOMPARE(TotalAfterDelete(QStringLiteral("10:07"), 4), std::optional<QString>(QStringLiteral("10:07")));
    QCOMPARE(TotalAfterDelete(QStringLiteral("0"), 0), std::optional<QString>(QString()));
    QCOMPARE(TotalAfterDelete(QStringLiteral("0"), 2), std::nullopt);
}

// ---- Binding and positioning -----------------------------------------------------

void tst_TracksPage::bindsTheAlbumsRows()
{
    frmDetails& w = OpenAlbum(mHelp);
    QVERIFY(w.frameTracks->isVisible());
    // The model has to use the application's own connection, so that its writes belong to the same
    // transactions as the album's.
    QCOMPARE(w.DataTracks->database().connectionName(), gDB.connectionName());
    // Track numbers repeat from album to album, so a single column could not pick out one row for
    // an update.
    QCOMPARE(w.DataTracks->primaryKey().count(), 2);
    QCOMPARE(w.DataTracks->rowCount(), 5);
    QCOMPARE(w.txtTrack->text(), QStringLiteral("1"));
    QCOMPARE(w.txtTrackTitle->text(), QStringLiteral("Help!"));
    QCOMPARE(w.txtTrackAlbumTitle->text(), QStringLiteral("Help!"));
    QStringList shown;
    for (int column = 0; column < w.DataTracks->columnCount(); ++column)
        if (!w.DBGridTracks->isColumnHidden(column))
            shown.append(w.DataTracks->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(shown, (QStringList { "Track", "Title", "Duration" }));
    // The width is given in hundredths of a millimetre, 2540 to the inch. At 96 dpi, 5503 * 96 /
    // 2540 is 207.99, which rounds to 208 pixels.
    const double dpi = w.DBGridTracks->logicalDpiX();
    QCOMPARE(w.DBGridTracks->columnWidth(w.DataTracks->fieldIndex(QStringLiteral("Title"))),
        qRound(5503 * dpi / 2540));
    // The page's limits and tips.
    QCOMPARE(w.txtTrack->maxLength(), 4);
    QCOMPARE(w.txtTrackTitle->maxLength(), 120);
    QCOMPARE(w.txtDuration->maxLength(), 10);
    QCOMPARE(w.txtBPM->maxLength(), 4);
    QCOMPARE(w.txtMusicFileName->maxLength(), 255);
    QCOMPARE(w.txtDuration->toolTip(), QStringLiteral("Format is minutes:seconds, like 3:59"));
    QVERIFY(w.cmdTrackArrange->isEnabled());
    QVERIFY(w.cmdPrintNotesLyrics->isEnabled());
    QVERIFY(w.cmdTrackDelete->isEnabled());
    // Moving through the rows writes nothing.
    GoTo(w, 5);
    QCOMPARE(w.txtTrackTitle->text(), QStringLiteral("Another Girl"));
    QCOMPARE(w.txtDuration->text(), QStringLiteral("2:05"));
    GoTo(w, 1);
    QVERIFY(Stored(mHelp, 5, QStringLiteral("LastUpdateByUser")).isNull());
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_TracksPage::opensOnTheTreesTrackOnce()
{
    CatalogNode album = Node(AlbumKey(mHelp));
    Main().SelectNode(album);
    Main().LoadTracks();
    // Found only because LoadTracks has put the album's tracks into the tree.
    CatalogNode seven = Node(TrackKey(7, mHelp));
    QCOMPARE(seven.Text(), QStringLiteral("  7: Ticket to Ride"));
    frmDetails& w = Open(seven);
    QCOMPARE(w.txtTrack->text(), QStringLiteral("7"));
    QCOMPARE(w.DBGridTracks->currentIndex().row(), RowOf(w, 7));
    // A later visit binds again from the first row.
    w.TabStrip->setCurrentIndex(1);
    w.TabStrip->setCurrentIndex(2);
    QCOMPARE(w.txtTrack->text(), QStringLiteral("1"));
}

void tst_TracksPage::emptyAlbumShowsOnlyInsert()
{
    frmDetails& w = OpenAlbum(mEmpty);
    QCOMPARE(w.DataTracks->rowCount(), 0);
    for (QWidget* control : std::initializer_list<QWidget*> { w.txtTrack, w.lblTrack, w.txtTrackTitle,
             w.txtDuration, w.txtTrackArtist, w.cmdListTrackArtists, w.cmbTrackRating, w.lblRatingText,
             w.txtBPM, w.txtTrackNotes, w.txtLyrics, w.txtMusicFileName, w.cmdPlayTrack, w.cmdMusicFileBrowse,
             w.lblMusicFile })
        QVERIFY2(!control->isVisible(), qPrintable(control->objectName()));
    QVERIFY(w.DBGridTracks->isVisible());
    QVERIFY(w.cmdAddNew->isEnabled());
    QVERIFY(!w.cmdTrackDelete->isEnabled());
    QVERIFY(!w.cmdPrintNotesLyrics->isEnabled());
    // Called directly because the button is disabled and a click on it would do nothing; the
    // handler has its own check for an empty album.
    w.cmdTrackDelete_Click();
    QCOMPARE(mSeams->prompter.messages,
        QList<Message> { WithTitle(Message { "Nothing to delete", "No tracks to delete." }) });

    // The first track of an empty album gets number 1, and the controls that were hidden for lack
    // of a row come back.
    w.cmdAddNew_Click();
    QCOMPARE(w.txtTrack->text(), QStringLiteral("1"));
    for (QWidget* control :
        std::initializer_list<QWidget*> { w.txtTrack, w.txtTrackTitle, w.txtLyrics, w.cmdPlayTrack })
        QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
    QVERIFY(w.cmdTrackDelete->isEnabled());
    QVERIFY(w.cmdPrintNotesLyrics->isEnabled());
    QCOMPARE(AlbumValue(mEmpty, QStringLiteral("NumTracks")).toInt(), 1);
    // The new track has no title yet, so its node text ends after the colon and the blank.
    QCOMPARE(TrackNodes(mEmpty), QStringList { QStringLiteral("  1: ") });
}

// ---- Album total -------------------------------------------------------------------

void tst_TracksPage::calculatesTheAlbumTotal_data()
{
    QTest::addColumn<QVariantList>("durations"); // the album's tracks; the first is edited
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("grid"); // empty: not edited in the grid
    QTest::addColumn<QString>("total"); // empty: nothing written
    // The rows add up to 43:00, yet 99:99 stays: without a change to the current track's duration
    // the total is not calculated again.
    QTest::newRow("unchanged duration, stale total kept")
        << QVariantList { "3:00", "20:00", "20:00" } << "3:00"
        << ""
        << "";
    // The edited duration replaces the stored one in the sum: 4:30 + 20:00 + 20:00 = 44:30.
    QTest::newRow("box edit") << QVariantList { "3:00", "20:00", "20:00" } << "4:30"
                              << ""
                              << "44:30";
    // Box and grid differ here, and the grid's value counts: 5:00 + 20:00 + 20:00 = 45:00.
    QTest::newRow("grid wins over box") << QVariantList { "3:00", "20:00", "20:00" } << "4:30"
                                        << "5:00"
                                        << "45:00";
    // The first duration is emptied, the second is NULL and 305 has no colon, so nothing can be
    // added. The total is still written, because the first duration did change.
    QTest::newRow("nothing usable gives 0:00") << QVariantList { "3:00", QVariant(), "305" } << ""
                                               << ""
                                               << "0:00";
}

void tst_TracksPage::calculatesTheAlbumTotal()
{
    QFETCH(QVariantList, durations);
    QFETCH(QString, box);
    QFETCH(QString, grid);
    QFETCH(QString, total);
    SetDurations(mEmpty, durations);
    // A total that no sum of these rows gives, so that a calculated value cannot be mistaken for
    // the old one.
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET Total_Playing_Time='99:99' WHERE AlbumID=?"), { mEmpty });
    frmDetails& w = OpenAlbum(mEmpty);
    // Run with the album's change mark both clear and set, because putting the new total into the
    // box must leave the mark as it was in either case.
    for (const bool albumChanged : { false, true }) {
        w.mAlbumChanged = albumChanged;
        w.txtPlayingTime->setText(QStringLiteral("99:99"));
        w.txtDuration->setText(box);
        // Written straight into the model, which leaves the box with its own text, so the two
        // really disagree.
        if (!grid.isEmpty())
            w.DataTracks->setData(Cell(w, 1, "Duration"), grid);
        // False is the answer of a run that went through, also when there was nothing to write;
        // AddTrackTimes answers in the same way.
        QVERIFY(!w.CalculateTotalAlbumTime());
        QCOMPARE(AlbumValue(mEmpty, QStringLiteral("Total_Playing_Time")).toString(),
            total.isEmpty() ? QStringLiteral("99:99") : total);
        QCOMPARE(w.txtPlayingTime->text(), total.isEmpty() ? QStringLiteral("99:99") : total);
        QCOMPARE(w.mAlbumChanged, albumChanged);
        // Nothing of the track itself is written yet.
        QCOMPARE(Stored(mEmpty, 1, QStringLiteral("Duration")), durations.first());
        // Puts the old total back into the database, so that the second pass starts like the
        // first.
        mCollection->Run(
            QStringLiteral("UPDATE tblAlbums SET Total_Playing_Time='99:99' WHERE AlbumID=?"), { mEmpty });
    }
}

void tst_TracksPage::addsThePagesRows()
{
    // 3:05 + 4:58 = 8:03, with 63 seconds carried into the minutes. NULL and x add nothing and do
    // not spoil the sum.
    SetDurations(mEmpty, { "3:05", "4:58", QVariant(), "x" });
    frmDetails& w = OpenAlbum(mEmpty);
    QString total;
    QVERIFY(!w.AddTrackTimes(total));
    QCOMPARE(total, QStringLiteral("8:03"));
    // A pending edit is not part of the rows, also when the grid put it into the model.
    EditCell(w, 1, "Duration", QStringLiteral("9:00"));
    QCOMPARE(Cell(w, 1, "Duration").data().toString(), QStringLiteral("9:00"));
    QVERIFY(!w.AddTrackTimes(total));
    QCOMPARE(total, QStringLiteral("8:03"));

    // The open page holds the rows it has read, so the window is unloaded and opened again to see
    // the durations set to NULL.
    frmDetails::UnloadInstance();
    mCollection->Run(QStringLiteral("UPDATE tblTracks SET Duration=NULL WHERE AlbumID=?"), { mEmpty });
    frmDetails& again = OpenAlbum(mEmpty);
    QVERIFY(!again.AddTrackTimes(total));
    // Without a usable duration the sum is a bare 0, not 0:00; TotalAfterDelete recognises this
    // form.
    QCOMPARE(total, QStringLiteral("0"));
}

// ---- Leaving a row -----------------------------------------------------------------

void tst_TracksPage::notesOnlyEditStampsTheRow()
{
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 3);
    const QStringList nodes = TrackNodes(mHelp);
    w.txtTrackNotes->setPlainText(QStringLiteral("Acoustic."));
    // A click on another row: the rows are read again while the click goes on.
    QTest::mouseClick(w.DBGridTracks->viewport(), Qt::LeftButton, {},
        w.DBGridTracks->visualRect(Cell(w, 5, "Duration")).center());
    QCOMPARE(w.DBGridTracks->currentIndex(), Cell(w, 5, "Duration"));
    QCOMPARE(Stored(mHelp, 3, QStringLiteral("Notes")).toString(), QStringLiteral("Acoustic."));
    // The fake clock's time, stored in a fixed form that does not depend on the locale; the label
    // below shows the same moment in the US format.
    QCOMPARE(Stored(mHelp, 3, QStringLiteral("LastUpdateByUser")).toString(),
        QStringLiteral("2026-01-02 03:04:05"));
    // Notes do not touch the duration, so the total is as before, and the node texts do not change
    // either.
    QCOMPARE(AlbumValue(mHelp, QStringLiteral("Total_Playing_Time")).toString(), QStringLiteral("12:18"));
    QCOMPARE(TrackNodes(mHelp), nodes);
    QVERIFY(Stored(mHelp, 5, QStringLiteral("LastUpdateByUser")).isNull());
    QCOMPARE(w.txtTrack->text(), QStringLiteral("5"));
    QVERIFY(w.lblLastTrackUpdateByUser->text().isEmpty());
    GoTo(w, 3);
    QCOMPARE(w.lblLastTrackUpdateByUser->text(),
        QStringLiteral("This track was last updated manually on 1/2/2026 3:04:05 AM"));
    // Edits to a track are written with its row and must not mark the album itself as changed.
    QVERIFY(!w.mAlbumChanged);
}

void tst_TracksPage::titleEditedInGridWins()
{
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 2);
    w.txtTrackTitle->setText(QStringLiteral("Typed in the box"));
    // Finishing the cell's edit copies its text into the box and so replaces what was typed there
    // before; both then agree when the row is written.
    EditCell(w, 2, "Title", QStringLiteral("Night Before"));
    QCOMPARE(w.txtTrackTitle->text(), QStringLiteral("Night Before"));
    GoTo(w, 7);
    QCOMPARE(Stored(mHelp, 2, QStringLiteral("Title")).toString(), QStringLiteral("Night Before"));
    QCOMPARE(Node(TrackKey(2, mHelp)).Text(), QStringLiteral("  2: Night Before"));
    QCOMPARE(w.txtTrackTitle->text(), QStringLiteral("Ticket to Ride"));
    QCOMPARE(Stored(mHelp, 2, QStringLiteral("LastUpdateByUser")).toString(),
        QStringLiteral("2026-01-02 03:04:05"));
}

void tst_TracksPage::renumbersRowNodeAndOrder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("nodes");
    // The number takes up three places, so 12 has one blank before it where 3 had two, and the
    // node moves behind 7.
    QTest::newRow("3 to 12") << 3 << "12" << 12
                             << QStringList { "  1: Help!", "  2: The Night Before", "  5: Another Girl",
                                    "  7: Ticket to Ride", " 12: You've Got to Hide Your Love Away" };
    // The number is stored by its value, so the typed zero shows neither in the row nor in the
    // node.
    QTest::newRow("5 to 06, a leading zero")
        << 5 << "06" << 6
        << QStringList { "  1: Help!", "  2: The Night Before", "  3: You've Got to Hide Your Love Away",
               "  6: Another Girl", "  7: Ticket to Ride" };
    // Rounds to the even number 4, which is free, and the track moves from the end to a place
    // before 5.
    QTest::newRow("7 to 4.5") << 7 << "4.5" << 4
                              << QStringList { "  1: Help!", "  2: The Night Before",
                                     "  3: You've Got to Hide Your Love Away", "  4: Ticket to Ride",
                                     "  5: Another Girl" };
}

void tst_TracksPage::renumbersRowNodeAndOrder()
{
    QFETCH(int, from);
    QFETCH(QString, typed);
    QFETCH(int, to);
    QFETCH(QStringList, nodes);
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, from);
    // Kept so that the row found under the new number can be recognised as the same track.
    const QString title = w.txtTrackTitle->text();
    const QString duration = w.txtDuration->text();
    w.txtTrack->setText(typed);
    // setText does not move the focus, so the check that leaving the box would trigger is called
    // by hand. It returns true when the number may stay.
    QVERIFY(w.txtTrack_Validate());
    GoTo(w, 1);
    // The row itself was updated, not another one.
    QVERIFY(!Stored(mHelp, from, QStringLiteral("Title")).isValid());
    QCOMPARE(Stored(mHelp, to, QStringLiteral("Title")).toString(), title);
    QCOMPARE(Stored(mHelp, to, QStringLiteral("Duration")).toString(), duration);
    // Still five rows: the renumbering changed the key in place, and neither left the old row
    // behind nor overwrote another track.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM tblTracks WHERE AlbumID=?"), { mHelp })
                 .toInt(),
        5);
    QCOMPARE(TrackNodes(mHelp), nodes);
    QVERIFY(!Node(TrackKey(from, mHelp)));
    QVERIFY(Node(TrackKey(to, mHelp)));
    // The rows follow the numbers.
    QCOMPARE(RowOf(w, to), nodes.indexOf(TrackNodeText(to, title)));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_TracksPage::refusesDuplicateNumbers_data()
{
    // Both texts mean track 7, which exists. Numbers are compared by value, so the leading zero
    // does not get past the check.
    QTest::addColumn<QString>("typed");
    QTest::newRow("7") << "7";
    QTest::newRow("07") << "07";
}

namespace {

// The duplicate message names the number as the box shows it.
Message Duplicate(const QString& typed)
{
    return WithTitle(Message { "Track number already exists",
        "You already have a track number " + typed
            + ".  Your change to the track number has been cancelled to prevent a duplicate track number." });
}

} // namespace

void tst_TracksPage::refusesDuplicateNumbers()
{
    QFETCH(QString, typed);
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 3);
    w.txtTrack->setFocus();
    // Emptying the box already raises the message about an invalid number, so the list is cleared
    // before the duplicate is typed.
    QTest::keyClick(w.txtTrack, Qt::Key_Backspace);
    mSeams->prompter.messages.clear();
    QTest::keyClicks(w.txtTrack, typed);
    // Leaving the box checks it; the focus stays.
    w.txtTrackTitle->setFocus();
    QCOMPARE(mSeams->prompter.messages, QList<Message> { Duplicate(typed) });
    QCOMPARE(w.txtTrack->text(), QStringLiteral("3"));
    // The focus is polled, as it may come back to the box only after further events have been
    // handled.
    QTRY_COMPARE(QApplication::focusWidget(), w.txtTrack);
    GoTo(w, 1);
    QCOMPARE(Stored(mHelp, 3, QStringLiteral("Title")).toString(),
        QStringLiteral("You've Got to Hide Your Love Away"));
    // The number was put back to 3, so the row counts as unchanged and leaving it writes nothing.
    QVERIFY(Stored(mHelp, 3, QStringLiteral("LastUpdateByUser")).isNull());
}

void tst_TracksPage::commandsRefuseADuplicateNumber_data()
{
    QTest::addColumn<int>("key"); // with Alt, typed in the number box; 0: Insert clicked
    QTest::addColumn<QString>("typed");
    QTest::newRow("Alt+I from the box") << int(Qt::Key_I) << "7";
    QTest::newRow("Alt+D from the box") << int(Qt::Key_D) << "7";
    QTest::newRow("Insert with the number not checked yet") << 0 << "07";
}

void tst_TracksPage::commandsRefuseADuplicateNumber()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 3);
    // A second, valid edit in the same row, used to show that refusing the number neither loses
    // nor writes it.
    const QString title = QStringLiteral("You've Got to Hide Your Love Away (live)");
    w.txtTrackTitle->setFocus();
    // Moves the cursor to the end without selecting, so the typed text is added to the title.
    w.txtTrackTitle->end(false);
    QTest::keyClicks(w.txtTrackTitle, QStringLiteral(" (live)"));
    if (key) {
        // A button's access key clicks it without taking the focus from the box.
        w.txtTrack->setFocus();
        w.txtTrack->selectAll();
        QTest::keyClicks(w.txtTrack, typed);
        QTest::keyClick(w.txtTrack, Qt::Key(key), Qt::AltModifier);
    } else {
        w.txtTrack->setText(typed);
        // No focus change has checked 07 yet, so the command has to check it itself before it
        // writes the pending row and inserts.
        w.cmdAddNew_Click();
    }
    QTRY_COMPARE(mSeams->prompter.messages, QList<Message> { Duplicate(typed) });
    QCOMPARE(w.txtTrack->text(), QStringLiteral("3"));
    QTRY_COMPARE(QApplication::focusWidget(), w.txtTrack);
    // Nothing inserted, deleted or written; the title's edit is still the row's.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM tblTracks WHERE AlbumID=?"), { mHelp })
                 .toInt(),
        5);
    QCOMPARE(w.DataTracks->rowCount(), 5);
    QCOMPARE(TrackNodes(mHelp).size(), 5);
    QCOMPARE(w.txtTrackTitle->text(), title);
    QCOMPARE(Stored(mHelp, 3, QStringLiteral("Title")).toString(),
        QStringLiteral("You've Got to Hide Your Love Away"));
    // With the number back at 3 the row can be left normally, and only now is the title written
    // and the node renamed.
    GoTo(w, 1);
    QCOMPARE(Stored(mHelp, 3, QStringLiteral("Title")).toString(), title);
    QCOMPARE(Node(TrackKey(3, mHelp)).Text(), TrackNodeText(3, title));
    // Still the one message from the refused command; leaving the row raised no second one.
    QCOMPARE(mSeams->prompter.messages.size(), 1);
}

void tst_TracksPage::refusesInvalidNumber()
{
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 3);
    w.txtTrack->setFocus();
    w.txtTrack->end(false);
    // The box held only 3, so this empties it, and the message comes with the key and not when the
    // box is left.
    QTest::keyClick(w.txtTrack, Qt::Key_Backspace);
    const Message invalid
        = WithTitle(Message { "Invalid Track number", "Track is invalid.  It must be a number." });
    QCOMPARE(mSeams->prompter.messages, QList<Message> { invalid });
    QTest::keyClicks(w.txtTrack, QStringLiteral("x"));
    QCOMPARE(mSeams->prompter.messages, (QList<Message> { invalid, invalid }));
    // The wrong text is left selected, so the next key replaces it.
    QCOMPARE(w.txtTrack->selectedText(), QStringLiteral("x"));
    // Marked unchanged: leaving the row writes nothing of it.
    GoTo(w, 1);
    QCOMPARE(Stored(mHelp, 3, QStringLiteral("Title")).toString(),
        QStringLiteral("You've Got to Hide Your Love Away"));
    QVERIFY(Stored(mHelp, 3, QStringLiteral("LastUpdateByUser")).isNull());
}

void tst_TracksPage::beatsPerMinuteChecks()
{
    // The beats-per-minute box is bound to the column TitleThe, which can also hold an article
    // such as The. The page has to show that text without complaint.
    mCollection->Run(
        QStringLiteral("UPDATE tblTracks SET TitleThe='The' WHERE AlbumID=? AND TrackID=2"), { mHelp });
    frmDetails& w = OpenAlbum(mHelp);
    // A lookup's article shown and passed over raises nothing.
    GoTo(w, 2);
    QCOMPARE(w.txtBPM->text(), QStringLiteral("The"));
    // The check lets a text that is not a number pass as long as the user has not changed it.
    QVERIFY(w.txtBPM_Validate());
    GoTo(w, 3);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QVERIFY(Stored(mHelp, 2, QStringLiteral("LastUpdateByUser")).isNull());

    w.txtBPM->setFocus();
    // The 1 is accepted and the a raises the message, hence exactly one.
    QTest::keyClicks(w.txtBPM, QStringLiteral("1a"));
    QCOMPARE(mSeams->prompter.messages,
        QList<Message> { WithTitle(
            Message { "Invalid Beats per Minute", "Beats per Minute is invalid.  It must be a number." }) });
    mSeams->prompter.messages.clear();
    // A lone blank is taken out at once and does not count as a wrong number, so no message
    // follows.
    w.txtBPM->setText(QStringLiteral(" "));
    QCOMPARE(w.txtBPM->text(), QString());
    // Reads as the number 100000, so the check made while typing is content and the upper limit is
    // found only on leaving the box.
    w.txtBPM->setText(QStringLiteral("1E5"));
    QVERIFY(mSeams->prompter.messages.isEmpty());
    QVERIFY(!w.txtBPM_Validate());
    QCOMPARE(mSeams->prompter.messages,
        QList<Message> { WithTitle(Message { "", "Beats per minute cannot be greater than 9999." }) });
    // The blanks around the number do not reach the database.
    w.txtBPM->setText(QStringLiteral(" 120 "));
    QVERIFY(w.txtBPM_Validate());
    GoTo(w, 1);
    QCOMPARE(Stored(mHelp, 3, QStringLiteral("TitleThe")).toString(), QStringLiteral("120"));
}

void tst_TracksPage::durationBoxAndGridCell()
{
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 3);
    // The box takes only a duration's characters.
    w.txtDuration->setFocus();
    w.txtDuration->selectAll();
    // Letters are dropped as they are typed, so 4a:7x arrives as 4:7. Padding it to 4:07 is left
    // to the check made on leaving the box.
    QTest::keyClicks(w.txtDuration, QStringLiteral("4a:7x"));
    QCOMPARE(w.txtDuration->text(), QStringLiteral("4:7"));
    QVERIFY(w.txtDuration_Validate());
    QCOMPARE(w.txtDuration->text(), QStringLiteral("4:07"));
    // The check also copies the result into the grid's cell, so box and grid agree before the row
    // is written.
    QCOMPARE(Cell(w, 3, "Duration").data().toString(), QStringLiteral("4:07"));
    GoTo(w, 5);
    QCOMPARE(Stored(mHelp, 3, QStringLiteral("Duration")).toString(), QStringLiteral("4:07"));
    // 12:18 less the old 2:11 is 10:07, and with the new 4:07 it is 14:14.
    QCOMPARE(AlbumValue(mHelp, QStringLiteral("Total_Playing_Time")).toString(), QStringLiteral("14:14"));
    QCOMPARE(w.txtPlayingTime->text(), QStringLiteral("14:14"));

    // An invalid duration empties box and cell, without a message.
    w.txtDuration->setText(QStringLiteral("12"));
    QVERIFY(w.txtDuration_Validate());
    QCOMPARE(w.txtDuration->text(), QString());
    QCOMPARE(Cell(w, 5, "Duration").data().toString(), QString());

    // The grid's cell: the same characters, normalised after the edit, copied to the box.
    GoTo(w, 7);
    w.DBGridTracks->setFocus();
    w.DBGridTracks->setCurrentIndex(Cell(w, 7, "Duration"));
    // Typing normally opens the cell's editor, but a character that no duration can contain must
    // not open it.
    QTest::keyClicks(w.DBGridTracks, QStringLiteral("x"));
    QVERIFY(!w.DBGridTracks->indexWidget(Cell(w, 7, "Duration")));
    // The y is dropped by the editor, and the remaining 5:9 is padded once the edit is finished.
    EditCell(w, 7, "Duration", QStringLiteral("5:9y"));
    QCOMPARE(Cell(w, 7, "Duration").data().toString(), QStringLiteral("5:09"));
    QCOMPARE(w.txtDuration->text(), QStringLiteral("5:09"));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_TracksPage::trackColumnMovesOnToTitle()
{
    frmDetails& w = OpenAlbum(mHelp);
    w.DBGridTracks->setCurrentIndex(Cell(w, 5, "TrackID"));
    // Making the number's cell current goes on to the title of the same row, so the number is
    // changed in the box and not in the grid.
    QCOMPARE(w.DBGridTracks->currentIndex(), Cell(w, 5, "Title"));
    QCOMPARE(w.txtTrack->text(), QStringLiteral("5"));
    w.DBGridTracks->edit(Cell(w, 5, "TrackID"));
    // Asking for an editor explicitly does not open one for the number either.
    QVERIFY(!w.DBGridTracks->indexWidget(Cell(w, 5, "TrackID")));
}

void tst_TracksPage::albumTabsWritePendingEdit()
{
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 5);
    w.txtTrackComposer->setText(QStringLiteral("Lennon"));
    w.TabStrip->setCurrentIndex(3); // Misc.
    QCOMPARE(Stored(mHelp, 5, QStringLiteral("Composer")).toString(), QStringLiteral("Lennon"));
    // Set while another tab is in front: each change of tab writes the pending row, not only the
    // one that leaves the Tracks page.
    w.txtTrackComposer->setText(QStringLiteral("McCartney"));
    w.TabStrip->setCurrentIndex(1); // Album
    QCOMPARE(Stored(mHelp, 5, QStringLiteral("Composer")).toString(), QStringLiteral("McCartney"));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_TracksPage::closingWritesPendingEdit_data()
{
    QTest::addColumn<bool>("inGrid");
    QTest::newRow("box") << false;
    QTest::newRow("cell still being edited") << true;
}

void tst_TracksPage::closingWritesPendingEdit()
{
    QFETCH(bool, inGrid);
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 7);
    if (inGrid) {
        const QModelIndex cell = Cell(w, 7, "Title");
        w.DBGridTracks->edit(cell);
        // The editor is left open and its text not committed, so closing has to finish the cell's
        // edit before it writes the row.
        auto* editor = qobject_cast<QLineEdit*>(w.DBGridTracks->indexWidget(cell));
        QVERIFY(editor);
        editor->setText(QStringLiteral("Ticket To Ride"));
    } else {
        w.txtTrackTitle->setText(QStringLiteral("Ticket To Ride"));
    }
    // Closing goes the way the user does, in contrast to UnloadInstance, which drops a pending
    // edit.
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(Stored(mHelp, 7, QStringLiteral("Title")).toString(), QStringLiteral("Ticket To Ride"));
    QCOMPARE(Node(TrackKey(7, mHelp)).Text(), QStringLiteral("  7: Ticket To Ride"));
    // Only a track was edited: nothing to ask.
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_TracksPage::failedWriteKeepsRowsAndTree()
{
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 3);
    // From here on any update of a track fails with the text refused, until the trigger is
    // dropped.
    mCollection->Run(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblTracks BEGIN "
                                    "SELECT RAISE(ABORT, 'refused'); END"));
    // Number and duration are changed together, as a successful write would touch the row, the
    // album's total and the node all at once.
    w.txtTrack->setText(QStringLiteral("12"));
    w.txtDuration->setText(QStringLiteral("9:00"));
    // The move to row 5 is undone by the failed write; the checks below expect track 3 to be
    // current again.
    GoTo(w, 5);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QVERIFY(mSeams->prompter.messages.first().text.contains(QStringLiteral("refused")));
    // Neither the total nor the node moved, nor the rows.
    QCOMPARE(AlbumValue(mHelp, QStringLiteral("Total_Playing_Time")).toString(), QStringLiteral("12:18"));
    QCOMPARE(Stored(mHelp, 3, QStringLiteral("Duration")).toString(), QStringLiteral("2:11"));
    QVERIFY(Node(TrackKey(3, mHelp)));
    QVERIFY(!Node(TrackKey(12, mHelp)));
    QCOMPARE(w.DataTracks->rowCount(), 5);
    QCOMPARE(Cell(w, 3, "Duration").data().toString(), QStringLiteral("2:11"));
    // The track stays current with the user's edits, to be written once it can be.
    QCOMPARE(w.DBGridTracks->currentIndex().row(), RowOf(w, 3));
    QCOMPARE(w.txtTrack->text(), QStringLiteral("12"));
    QCOMPARE(w.txtDuration->text(), QStringLiteral("9:00"));
    QCOMPARE(w.txtPlayingTime->text(), QStringLiteral("12:18"));
    mCollection->Run(QStringLiteral("DROP TRIGGER refuse"));
    // The same move once more: the kept edits are now written under the new number, and this time
    // row 5 becomes current.
    GoTo(w, 5);
    QCOMPARE(Stored(mHelp, 12, QStringLiteral("Duration")).toString(), QStringLiteral("9:00"));
    // 12:18 less the old 2:11 is 10:07, and with the new 9:00 it is 19:07.
    QCOMPARE(AlbumValue(mHelp, QStringLiteral("Total_Playing_Time")).toString(), QStringLiteral("19:07"));
    QVERIFY(Node(TrackKey(12, mHelp)));
    QCOMPARE(w.txtTrack->text(), QStringLiteral("5"));
    QCOMPARE(mSeams->prompter.messages.size(), 1);
}

// ---- Commands ----------------------------------------------------------------------

void tst_TracksPage::insertsAfterTheHighestNumber()
{
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 2);
    w.txtTrackTitle->setText(QStringLiteral("Pending"));
    const bool albumChanged = w.mAlbumChanged;
    // The highest number is 7, so the new track gets 8 although 4 and 6 are free.
    w.cmdAddNew_Click();
    // The pending edit was written first.
    QCOMPARE(Stored(mHelp, 2, QStringLiteral("Title")).toString(), QStringLiteral("Pending"));
    QCOMPARE(Stored(mHelp, 8, QStringLiteral("AlbumID")).toInt(), mHelp);
    QCOMPARE(Stored(mHelp, 8, QStringLiteral("ArtistID")).toInt(), mBeatles);
    QCOMPARE(Stored(mHelp, 8, QStringLiteral("Title")).toString(), QString());
    QCOMPARE(AlbumValue(mHelp, QStringLiteral("NumTracks")).toInt(), 6);
    QCOMPARE(w.txtNumTracks->text(), QStringLiteral("6"));
    // The new track brings no duration, so only the album's count changes and the total stays.
    QCOMPARE(AlbumValue(mHelp, QStringLiteral("Total_Playing_Time")).toString(), QStringLiteral("12:18"));
    QCOMPARE(w.mAlbumChanged, albumChanged);
    QCOMPARE(w.txtTrack->text(), QStringLiteral("8"));
    // Rows count from 0, so the sixth and last row is 5; the node's place among the album's
    // children below counts the same way.
    QCOMPARE(w.DBGridTracks->currentIndex().row(), 5);
    // The focus goes to the number box, ready for the user to change the suggested number.
    QCOMPARE(QApplication::focusWidget(), w.txtTrack);
    QCOMPARE(TrackNodes(mHelp).last(), QStringLiteral("  8: "));
    QCOMPARE(Node(AlbumKey(mHelp)).Child(5).Key(), TrackKey(8, mHelp));
    QCOMPARE(Node(TrackKey(8, mHelp)).Tag(), QStringLiteral("tblTracks"));
    QCOMPARE(Node(TrackKey(8, mHelp)).Image(), QStringLiteral("song"));
    // Its title, once typed, names the node.
    w.txtTrackTitle->setText(QStringLiteral("Dizzy Miss Lizzy"));
    GoTo(w, 1);
    QCOMPARE(Node(TrackKey(8, mHelp)).Text(), QStringLiteral("  8: Dizzy Miss Lizzy"));
}

void tst_TracksPage::deletesRowCountTotalAndNode_data()
{
    QTest::addColumn<QVariantList>("durations"); // the album's tracks 1..n
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QVariant>("total"); // after the deletion
    QTest::addColumn<QString>("current"); // the track then shown
    // 12:18 less the deleted 2:11 leaves 10:07, and the row that followed the deleted one becomes
    // current.
    QTest::newRow("remaining total") << QVariantList { "2:18", "2:34", "2:11", "2:05", "3:10" } << 3
                                     << QVariant(QStringLiteral("10:07")) << "4";
    QTest::newRow("the last row: the one before")
        << QVariantList { "2:18", "2:34" } << 2 << QVariant(QStringLiteral("2:18")) << "1";
    // With no track left there is nothing to add up, so the total is cleared and the number box is
    // empty.
    QTest::newRow("the only track: emptied") << QVariantList { "2:18" } << 1 << QVariant(QString()) << "";
    // The remaining track has no duration, which says nothing about the album's length, so the old
    // total is left alone.
    QTest::newRow("no usable duration left: kept")
        << QVariantList { "3:00", QVariant() } << 1 << QVariant(QStringLiteral("99:99")) << "2";
}

void tst_TracksPage::deletesRowCountTotalAndNode()
{
    QFETCH(QVariantList, durations);
    QFETCH(int, deleted);
    QFETCH(QVariant, total);
    QFETCH(QString, current);
    SetDurations(mEmpty, durations);
    // The total is set to a value that does not fit the rows, so it is plain whether the deletion
    // calculated a new one or kept the old.
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET Total_Playing_Time='99:99', NumTracks=? WHERE AlbumID=?"),
        { durations.size(), mEmpty });
    frmDetails& w = OpenAlbum(mEmpty);
    GoTo(w, deleted);
    // The answer has to be waiting before the command runs, because the command asks for
    // confirmation first.
    mSeams->prompter.answers = { MsgResult::Yes };
    w.cmdTrackDelete_Click();
    QCOMPARE(mSeams->prompter.messages,
        QList<Message> { WithTitle(Message { "Confirm Deletion",
            QStringLiteral("Are you sure you want to delete track %1?").arg(deleted), MsgIcon::None,
            MsgButtons::YesNo, 2 }) });
    const int remaining = static_cast<int>(durations.size()) - 1;
    QVERIFY(!Stored(mEmpty, deleted, QStringLiteral("Title")).isValid());
    QCOMPARE(AlbumValue(mEmpty, QStringLiteral("NumTracks")).toInt(), remaining);
    QCOMPARE(w.txtNumTracks->text(), QString::number(remaining));
    QCOMPARE(AlbumValue(mEmpty, QStringLiteral("Total_Playing_Time")).toString(), total.toString());
    QCOMPARE(w.txtPlayingTime->text(), total.toString());
    // The node of the deleted track goes and the others keep their numbers; nothing closes the
    // gap.
    QVERIFY(!Node(TrackKey(deleted, mEmpty)));
    QCOMPARE(TrackNodes(mEmpty).size(), remaining);
    QCOMPARE(w.txtTrack->text(), current);
    // An album without tracks shows no track boxes and offers no deletion, just as when it is
    // opened empty.
    QCOMPARE(w.txtTrack->isVisible(), remaining > 0);
    QCOMPARE(w.cmdTrackDelete->isEnabled(), remaining > 0);
    QVERIFY(!w.mAlbumChanged);
}

void tst_TracksPage::deleteAnsweredNoChangesNothing()
{
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 3);
    mSeams->prompter.answers = { MsgResult::No };
    w.cmdTrackDelete_Click();
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(w.DataTracks->rowCount(), 5);
    QVERIFY(Stored(mHelp, 3, QStringLiteral("Title")).isValid());
    QCOMPARE(AlbumValue(mHelp, QStringLiteral("NumTracks")).toInt(), 5);
    QVERIFY(Node(TrackKey(3, mHelp)));
    QCOMPARE(w.txtTrack->text(), QStringLiteral("3"));
}

void tst_TracksPage::failedInsertOrDeleteChangesNothing()
{
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 3);
    // The trigger sits on tblAlbums, so a change to tblTracks would succeed by itself and the
    // album's update after it fails. The track's change therefore has to be rolled back as well.
    mCollection->Run(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tblAlbums BEGIN "
                                    "SELECT RAISE(ABORT, 'refused'); END"));
    mSeams->prompter.answers = { MsgResult::Yes };
    w.cmdTrackDelete_Click();
    w.cmdAddNew_Click();
    // The confirmation of the deletion, then one refusal from the deletion and one from the
    // insert.
    QCOMPARE(mSeams->prompter.messages.size(), 3);
    QCOMPARE(mSeams->prompter.messages.at(1).text, QStringLiteral("refused"));
    QCOMPARE(mSeams->prompter.messages.at(2).text, QStringLiteral("refused"));
    // Rows, count and nodes as they were: one transaction each, the tree after it.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM tblTracks WHERE AlbumID=?"), { mHelp })
                 .toInt(),
        5);
    QCOMPARE(TrackNodes(mHelp).size(), 5);
    QVERIFY(Node(TrackKey(3, mHelp)));
    QCOMPARE(w.DataTracks->rowCount(), 5);
    // The failed deletion has not moved the page either: track 3 is still current.
    QCOMPARE(w.txtTrack->text(), QStringLiteral("3"));
}

void tst_TracksPage::pickListPutAway()
{
    frmDetails& w = OpenAlbum(mHelp);
    // Fills and shows the list directly, without the button that normally opens it, and tells
    // whether it can be seen.
    const auto shown = [&w] {
        w.lbTrackArtists->addItem(QStringLiteral("The Beatles"));
        w.lbTrackArtists->show();
        return w.lbTrackArtists->isVisible();
    };
    // It covers the page's right below the artist box.
    QVERIFY(shown());
    const QRect list = w.lbTrackArtists->geometry();
    // The artist box lies inside other widgets, so its lower edge is converted to the frame's
    // coordinates before the comparison.
    QCOMPARE(list.top(), w.txtTrackArtist->mapTo(w.frameTracks, QPoint(0, w.txtTrackArtist->height())).y());
    QCOMPARE(list.bottom(), w.frameTracks->rect().bottom());
    // Labels take no focus, so the list cannot rely on losing the focus and has to notice the
    // click itself. For the grid it is the viewport that receives the mouse.
    for (QWidget* clicked : std::initializer_list<QWidget*> { w.lblTrack, w.lblMusicFile, w.txtTrack,
             w.txtDuration, w.txtTrackAlbumTitle, w.DBGridTracks->viewport() }) {
        QVERIFY(shown());
        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY2(!w.lbTrackArtists->isVisible(), qPrintable(clicked->objectName()));
    }
    QVERIFY(shown());
    // Answered with No, so the track stays and only the effect on the list is tested.
    mSeams->prompter.answers = { MsgResult::No };
    w.cmdTrackDelete->click();
    QVERIFY(!w.lbTrackArtists->isVisible());
    QVERIFY(shown());
    w.TabStrip->setCurrentIndex(1);
    QVERIFY(!w.lbTrackArtists->isVisible());
    w.TabStrip->setCurrentIndex(2);
    QVERIFY(shown());
    // Arranged before the click, because the help window is modal and the click does not return
    // until it is closed.
    WhenModal([](QWidget* help) { help->close(); });
    w.cmdHelp->click();
    QVERIFY(!w.lbTrackArtists->isVisible());
}

void tst_TracksPage::artistListAndMusicFileWriteTheRow()
{
    QTemporaryDir folder;
    const QString song = QDir(folder.path()).filePath(QStringLiteral("help.mp3"));
    QFile file(song);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200, 'x'));
    file.close();
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 2);
    // Playing needs a music file in the row, and none was stored by init.
    QVERIFY(!w.cmdPlayTrack->isEnabled()); // no file yet

    // The "..." list puts its artist into the box; Browse the chosen file.
    w.cmdListTrackArtists->click();
    QVERIFY(w.lbTrackArtists->isVisible());
    // The first entry is The Beatles, the collection's only artist; Enter takes it over into the
    // box.
    w.lbTrackArtists->setCurrentRow(0);
    QTest::keyClick(w.lbTrackArtists, Qt::Key_Return);
    QCOMPARE(w.txtTrackArtist->text(), QStringLiteral("The Beatles"));
    // The fake dialog needs its answer before Browse opens it.
    mSeams->dialogs.Choose({ song });
    w.cmdMusicFileBrowse->click();
    QCOMPARE(w.txtMusicFileName->text(), song);
    QVERIFY(w.cmdPlayTrack->isEnabled());

    // Both are the row's edits: written when the row is left.
    GoTo(w, 3);
    QCOMPARE(Stored(mHelp, 2, QStringLiteral("ArtistFullName")).toString(), QStringLiteral("The Beatles"));
    QCOMPARE(Stored(mHelp, 2, QStringLiteral("FileName")).toString(), song);
    // Row 3 has no music file, so the button follows the current row; going back to row 2 enables
    // it again.
    QVERIFY(!w.cmdPlayTrack->isEnabled());
    GoTo(w, 2);
    QVERIFY(w.cmdPlayTrack->isEnabled());
}

void tst_TracksPage::pageShowsWhole()
{
    // Every row is filled in, so that the boxes and the label with the last update are measured
    // with text in them.
    mCollection->Run(
        QStringLiteral("UPDATE tblTracks SET ArtistFullName='The Beatles', Composer='Lennon', "
                       "Rating='****', TitleThe='120', Notes='Single.', FileName='/music/help.mp3', "
                       "LastUpdateByUser='2026-12-29 23:59:59' WHERE AlbumID=?"),
        { mHelp });
    frmDetails& w = OpenAlbum(mHelp);
    const QString folder = qEnvironmentVariable("ALV_GRAB_DIR");
    // The first, invalid size means the size in which the window opens; the second checks the
    // layout when stretched.
    for (const QSize size : { QSize(), QSize(900, 640) }) {
        if (size.isValid())
            w.resize(size);
        // Lets the layout settle after a resize before anything is measured.
        QApplication::processEvents();
        // ALV_GRAB_DIR=<folder> keeps a picture of the page to look at.
        if (!folder.isEmpty())
            QVERIFY(
                w.grab().save(QDir(folder).filePath(QStringLiteral("frameTracks-%1.png").arg(w.width()))));
        if (!size.isValid())
            QCOMPARE(w.size(), QSize(640, 461));
        // The four large buttons are one size.
        for (QPushButton* button : { w.cmdTrackDelete, w.cmdTrackArrange, w.cmdPrintNotesLyrics })
            QVERIFY2(button->size() == w.cmdAddNew->size(), qPrintable(button->objectName()));
        // A minimum larger than the frame would mean that the layout cannot fit and has to squeeze
        // or cut controls.
        QVERIFY(w.frameTracks->layout()->minimumSize().width() <= w.frameTracks->width());
        QVERIFY(w.frameTracks->layout()->minimumSize().height() <= w.frameTracks->height());
        for (QWidget* control : w.frameTracks->findChildren<QWidget*>()) {
            // Controls hidden in their own right are skipped, as they need no room.
            if (!control->isVisibleTo(&w))
                continue;
            // Kinds of control without a rule below count as whole, such as the grid and the text
            // fields.
            bool whole = true;
            const QFontMetrics metrics = control->fontMetrics();
            if (auto* line = qobject_cast<QLineEdit*>(control)) {
                // Six pixels are allowed for the frame and the margins beside the text.
                whole = line->width() >= metrics.horizontalAdvance(line->text()) + 6;
            } else if (auto* picture = qobject_cast<CaptionButton*>(control)) {
                // On one line below the picture.
                const QRect room = picture->CaptionRect();
                // The caption is measured with word wrap in the room it has, so a caption that is
                // too wide shows as two or more lines high.
                const QRect needed = metrics.boundingRect(
                    room, Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, picture->text());
                // The room is cut down to the height really needed before it is compared with the
                // button, since the caption room itself may reach further than the text.
                whole = needed.height() < 2 * metrics.height() && room.contains(needed)
                    && picture->rect().contains(room.adjusted(0, 0, 0, -room.height() + needed.height()));
            } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                // The ampersand marks the access key and is not drawn, so it must not count
                // towards the width.
                whole = button->width()
                        >= metrics.horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 8
                    && button->height() >= metrics.height() + 4;
            } else if (qobject_cast<QLabel*>(control)) {
                whole = control->width() >= control->sizeHint().width()
                    && control->height() >= control->sizeHint().height();
            }
            QVERIFY2(whole, qPrintable(control->objectName()));
        }
    }
}

void tst_TracksPage::ratingCaptionStandsApartFromBpm()
{
    frmDetails& w = OpenAlbum(mHelp);
    QCOMPARE(w.lblRatingText->text(), QStringLiteral("(1 to 5 stars)"));
    // QRect::right is the last pixel inside the label, hence the extra 1: with the label ending at
    // pixel 99 and the next starting at 106, 6 pixels lie between.
    const int gap = w.lblBPM->x() - w.lblRatingText->geometry().right() - 1;
    QVERIFY2(gap >= 6, qPrintable(QString::number(gap)));
}

void tst_TracksPage::unloadsWithACellBeingEdited()
{
    frmDetails& w = OpenAlbum(mHelp);
    GoTo(w, 5);
    const QModelIndex cell = Cell(w, 5, "Title");
    w.DBGridTracks->setFocus();
    w.DBGridTracks->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(w.DBGridTracks->indexWidget(cell));
    QVERIFY(editor);
    // The editor must really have the focus, since losing it while the window is torn down is what
    // could commit the text.
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    editor->setText(QStringLiteral("Dropped"));
    // Unloading is not closing: the edit goes with the window, and the
    // window's handlers, half gone, never see it.
    QSignalSpy written(w.DataTracks, &QAbstractItemModel::dataChanged);
    frmDetails::UnloadInstance();
    QVERIFY(!frmDetails::IsLoaded());
    QCOMPARE(written.count(), 0);
    QCOMPARE(Stored(mHelp, 5, QStringLiteral("Title")).toString(), QStringLiteral("Another Girl"));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

// As the class is declared in this source file, its moc output is included below.
QTEST_MAIN(tst_TracksPage)
#include "tst_TracksPage.moc"
