/*
 * Drives the add-album window through its handlers and widgets, and checks what reaches the
 * staging table, the collection and the recorded messages. Each test starts from new fakes and a
 * new database made in init, opens the window through Load with a made-up disc, acts on it, and
 * compares widget texts, Staged rows or the prompter's messages. The window is one shared instance
 * that works on that database, so cleanup unloads it before the database and the fakes go. Tests
 * that depend on focus show and activate the window first, because some checks run when a box is
 * left.
 */
#include "common/Options.h"
#include "common/ProgramInfo.h"
#include "common/TrackRules.h"
#include "common/frmHelp.h"
#include "lookup/frmAlbumAdd.h"
#include "shared/NodeKeys.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace alv;
using alv::test::FakeCatalogTree;
using alv::test::FakeSeams;
using alv::test::RowTexts;
using alv::test::TestCollection;

namespace {

// Each title carries the number its track started with, so a staged row such as "2|Song 4" shows
// that track 4 was renumbered to 2. The 3 and 30 given to every track come out as 3:30 in the
// window. An empty list makes an album without tracks.
CdTextAlbum Disc(const QList<int>& numbers = { 1, 2, 3 })
{
    CdTextAlbum album { QStringLiteral("Mira Holt"), QStringLiteral("Tides"), QStringLiteral("0123"), {} };
    for (int n : numbers)
        album.tracks.append(
            MakeCdTextTrack(n, false, QStringLiteral("Song %1").arg(n), {}, {}, 3, 30, {}, {}));
    return album;
}

} // namespace

// QTest calls these slots by name: a slot ending in _data fills the table for the test of the same
// name, which then runs once per row. init and cleanup run around each row, so one row can't see
// the window or database of another.
class tst_frmAlbumAdd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void locationChoice_data();
    void locationChoice();
    void listsEndWithSingleBlank();
    void ratingCaption_data();
    void ratingCaption();
    void subGenresReloadOnlyForAnotherGenre();
    void setNumberChecks();
    void insertNumbersAfterHighest_data();
    void insertNumbersAfterHighest();
    void deleteAndHiding();
    void rearrangeStagedTracks();
    void artistPickList();
    void trackNumberCheck_data();
    void trackNumberCheck();
    void durationInBoxAndGrid();
    void trackBoxes_data();
    void trackBoxes();
    void longStoredTitleKeptWhole();
    void gridCells();
    void loadErrorStopsTheLoad();
    void helpText();
    void bpmChecks();
    void saveWritesPendingEditAndCloses();
    void secondLoadEmptiesStaging();

private:
    // The reference is to the shared instance and dangles once UnloadInstance has run. Called
    // without an album, it loads tracks 1, 2 and 3.
    frmAlbumAdd& Load(const CdTextAlbum& album = Disc());
    // Reads the database itself rather than the window's model, so an edit still waiting in a box
    // doesn't show here until it has been submitted.
    QStringList Staged() const;
    // Made before the collection and released after it. Its prompter answers the window's
    // questions from a prepared list and records each message, so no real message box stops a
    // test.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    FakeCatalogTree mTree; // the tree a save rebuilds
};

void tst_frmAlbumAdd::initTestCase()
{
    test::UseTestEnvironment();
    // The measure ignores its argument and gives 90.0 for any text, so nothing that uses it
    // depends on the fonts of the machine.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_frmAlbumAdd::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    // The list is replaced with two known entries, which locationChoice relies on when it names
    // Car and Home.
    mCollection->Run(QStringLiteral("DELETE FROM tblLocation"));
    mCollection->Run(
        QStringLiteral("INSERT INTO tblLocation (ListOrder, Location) VALUES (1, 'Car'), (2, 'Home')"));
    // These are globals and outlive the window. A value left by one test would otherwise steer the
    // choice made by the next load.
    gLastLocation.clear();
    gLastMediaType.clear();
    // Assigning a new tree puts the reload count back, which setNumberChecks expects to be 0
    // before the first successful save.
    mTree = FakeCatalogTree();
}

void tst_frmAlbumAdd::cleanup()
{
    // The window goes first because its track model reads the collection's database, and the
    // database goes before the seams, the reverse of the order in init.
    frmAlbumAdd::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

frmAlbumAdd& tst_frmAlbumAdd::Load(const CdTextAlbum& album)
{
    // The tree is passed by reference and belongs to the test class, so it outlives the window
    // unloaded in cleanup.
    frmAlbumAdd& window = frmAlbumAdd::Instance(mTree);
    window.Form_Load(album);
    return window;
}

QStringList tst_frmAlbumAdd::Staged() const
{
    // Rows come in track number order, not in the order they were inserted, with the columns
    // joined by a bar. A new track 6 without a title therefore reads "6|", and last() is the
    // highest number.
    return RowTexts(
        mCollection->Db(), QStringLiteral("SELECT TrackID, Title FROM tblTracksTemp ORDER BY TrackID"));
}

void tst_frmAlbumAdd::locationChoice_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("withHome");
    QTest::addColumn<QString>("chosen");
    // The expected text is the spelling in the list, not the remembered one: "car" has to select
    // the entry Car.
    QTest::newRow("last in other case") << "car" << true << "Car";
    QTest::newRow("home in lower case") << "home" << true << "Home";
    QTest::newRow("unknown falls back to Home") << "Attic" << true << "Home";
    QTest::newRow("no Home, no last") << "" << false << "";
}

void tst_frmAlbumAdd::locationChoice()
{
    QFETCH(QString, last);
    QFETCH(bool, withHome);
    QFETCH(QString, chosen);
    // The entry isn't removed, only respelled as home. With nothing remembered the window must
    // then choose nothing, so the fallback matches Home by exact case, although a remembered
    // location is matched in any case.
    if (!withHome)
        mCollection->Run(QStringLiteral("UPDATE tblLocation SET Location = 'home' WHERE Location = 'Home'"));
    // Set before Load, because the location is chosen while the form loads.
    gLastLocation = last;
    QCOMPARE(Load().cmbLocation->currentText(), chosen);
}

void tst_frmAlbumAdd::listsEndWithSingleBlank()
{
    // The label list is drawn from albums already stored, so one album with a label is needed for
    // Blue to appear ahead of the blank.
    mCollection->AddAlbum(mCollection->AddArtist(QStringLiteral("A")), QStringLiteral("X"));
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Label = 'Blue'"));
    frmAlbumAdd& w = Load();
    // The closing entry is a single space, not an empty text.
    QCOMPARE(w.cmbLocation->itemText(w.cmbLocation->count() - 1), QStringLiteral(" "));
    QCOMPARE(w.cmbLabel->itemText(0), QStringLiteral("Blue"));
    QCOMPARE(w.cmbLabel->itemText(w.cmbLabel->count() - 1), QStringLiteral(" "));
    // The suggested sort text for Mira Holt puts the last word first and is in lower case.
    QCOMPARE(w.txtSortBy->text(), QStringLiteral("holt mira"));
    QCOMPARE(w.lbTrackArtists->isVisible(), false);
    // These combo boxes can be typed into, so the length limit sits on the line edit inside each
    // one.
    QCOMPARE(w.cmbLabel->lineEdit()->maxLength(), 100);
    QCOMPARE(w.cmbAlbumRating->lineEdit()->maxLength(), 10);
}

void tst_frmAlbumAdd::ratingCaption_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    // The count decides the wording: one star is singular, five are plural, and text that isn't
    // stars brings up the permitted range instead.
    QTest::newRow("one star") << "*"
                              << "1 star";
    QTest::newRow("five") << "*****"
                          << "5 stars";
    QTest::newRow("text") << "abc"
                          << "1 to 5 stars";
}

void tst_frmAlbumAdd::ratingCaption()
{
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    frmAlbumAdd& w = Load();
    // Setting the edit text sends the same change signal as typing, so the caption has to follow
    // at once, without the box being left.
    w.cmbAlbumRating->setEditText(typed);
    QCOMPARE(w.lblAlbumRatingText->text(), caption);
}

void tst_frmAlbumAdd::subGenresReloadOnlyForAnotherGenre()
{
    // The known rows give two parents with one and two children. Punk is inserted before Indie, so
    // the order found at the end can't simply be the order of insertion.
    mCollection->Run(QStringLiteral("DELETE FROM tblGenre"));
    mCollection->Run(
        QStringLiteral("INSERT INTO tblGenre (GenreParent, GenreChild) VALUES ('Folk', 'Celtic'), "
                       "('Rock', 'Punk'), ('Rock', 'Indie')"));
    frmAlbumAdd& w = Load();
    // Two parents give exactly two entries, so this list has no closing blank, unlike location and
    // label.
    QCOMPARE(w.cmbGenre->count(), 2);
    // No genre is chosen after loading, so opening the sub-genre list has to produce the message
    // instead of entries.
    w.cmbSubGenre_DropDown();
    QCOMPARE(mSeams->prompter.messages, QList<Message> { NoGenreSelected() });
    w.cmbGenre->setCurrentIndex(0);
    const int listed = w.cmbSubGenre->count();
    // The marker tells a kept list from a refilled one: a reload would drop it and the count would
    // fall back to the value of listed.
    w.cmbSubGenre->addItem(QStringLiteral("marker"));
    w.cmbGenre_Click(); // same genre: the list stays
    QCOMPARE(w.cmbSubGenre->count(), listed + 1);
    // Moving from Folk to Rock is a real change, so the list is refilled: the marker is gone and
    // the two Rock children remain, sorted with Indie first.
    w.cmbGenre->setCurrentIndex(1);
    QCOMPARE(w.cmbSubGenre->count(), 2);
    QCOMPARE(w.cmbSubGenre->itemText(0), QStringLiteral("Indie"));
}

void tst_frmAlbumAdd::setNumberChecks()
{
    frmAlbumAdd& w = Load();
    w.show();
    w.activateWindow();
    // hasFocus is true only in the active window, so the check further down would fail on a window
    // that was merely created.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtTotalInSet->setText(QStringLiteral("x"));
    w.txtTotalInSet->setFocus();
    w.cmdSave_Click();
    QCOMPARE(mSeams->prompter.messages, QList<Message> { DiscTotalInvalid() });
    QVERIFY(w.txtTotalInSet->hasFocus());
    // A refused save must stop before anything is written: no album row, and no reload of the
    // tree.
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")).toInt(), 0);
    QCOMPARE(mTree.reloads, 0);
    w.txtTotalInSet->clear(); // an empty box passes and is saved as 1
    w.cmdSave_Click();
    QCOMPARE(mSeams->prompter.messages.last().title, QStringLiteral("Album added"));
    QCOMPARE(mTree.reloads, 1); // the tree shows the new album
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT TotalInSet FROM tblAlbums")).toInt(), 1);
}

void tst_frmAlbumAdd::insertNumbersAfterHighest_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("added");
    // A new number is the highest one plus 1. Gaps aren't filled: 1, 2, 5 gives 6, not 3, and an
    // album without tracks starts at 1.
    QTest::newRow("empty") << QList<int> {} << "1|";
    QTest::newRow("after a gap") << QList<int> { 1, 2, 5 } << "6|";
}

void tst_frmAlbumAdd::insertNumbersAfterHighest()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QString, added);
    frmAlbumAdd& w = Load(Disc(numbers));
    QCOMPARE(w.cmdTrackDelete->isEnabled(), !numbers.isEmpty());
    w.cmdAddNew_Click();
    QCOMPARE(Staged().last(), added);
    // Chopping the bar off "6|" leaves "6", the number the box must show, so the added track has
    // also become the current one.
    QCOMPARE(w.txtTrack->text(), added.chopped(1));
    QVERIFY(w.cmdTrackDelete->isEnabled());
}

void tst_frmAlbumAdd::deleteAndHiding()
{
    frmAlbumAdd& w = Load(Disc({ 1, 2 }));
    // The answers are used up in order: No keeps both tracks, the first Yes deletes track 1, and
    // the second deletes track 2. The fourth press needs no answer, as it ends in a plain message.
    mSeams->prompter.answers = { MsgResult::No, MsgResult::Yes, MsgResult::Yes };
    w.cmdTrackDelete_Click();
    QCOMPARE(Staged().size(), 2);
    QCOMPARE(mSeams->prompter.messages.last(), ConfirmTrackDelete(QStringLiteral("1")));
    w.cmdTrackDelete_Click();
    QCOMPARE(Staged(), QStringList { QStringLiteral("2|Song 2") });
    // After a delete the boxes move on to the track that is left, so the next press acts on track
    // 2.
    QCOMPARE(w.txtTrack->text(), QStringLiteral("2"));
    w.cmdTrackDelete_Click();
    QVERIFY(Staged().isEmpty());
    QVERIFY(!w.cmdTrackDelete->isEnabled());
    QVERIFY(!w.cmdTrackArrange->isEnabled());
    // The handler is called directly because the button is disabled by now and would ignore a
    // click. The handler has to cope with an empty staging table on its own.
    w.cmdTrackDelete_Click();
    QCOMPARE(mSeams->prompter.messages.last(), NoTracksToDelete());
}

void tst_frmAlbumAdd::rearrangeStagedTracks()
{
    frmAlbumAdd& w = Load(Disc({ 1, 4 }));
    // The timer is set before the call because cmdTrackArrange_Click doesn't return while its
    // dialog is open. The timer fires in the dialog's own event loop and presses OK there.
    QTimer::singleShot(0, [] {
        if (auto* ok = QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("OKButton")))
            ok->click();
    });
    w.cmdTrackArrange_Click();
    // OK without moving anything still renumbers without gaps: 1 and 4 become 1 and 2, and the
    // titles stay with their tracks.
    QCOMPARE(Staged(), (QStringList { QStringLiteral("1|Song 1"), QStringLiteral("2|Song 4") }));
}

void tst_frmAlbumAdd::artistPickList()
{
    mCollection->AddArtist(QStringLiteral("Lanterns"), QStringLiteral("The"));
    frmAlbumAdd& w = Load();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.cmdListAlbumArtists_Click();
    QVERIFY(w.lbTrackArtists->isVisible());
    // The separately stored article is put back in front of the name for display, and the same
    // full text goes into the box when the entry is picked.
    QCOMPARE(w.lbTrackArtists->item(0)->text(), QStringLiteral("The Lanterns"));
    w.lbTrackArtists->setCurrentRow(0);
    // Return takes the current row into the album artist box and hides the list.
    QTest::keyClick(w.lbTrackArtists, Qt::Key_Return);
    QCOMPARE(w.txtAlbumArtist->text(), QStringLiteral("The Lanterns"));
    QVERIFY(!w.lbTrackArtists->isVisible());
    // The same list widget serves the album artist and track artist buttons, so both have to leave
    // it hidden when done.
    w.cmdListTrackArtists_Click();
    w.cmdListTrackArtists_Click(); // the second press hides it
    QVERIFY(!w.lbTrackArtists->isVisible());
}

void tst_frmAlbumAdd::trackNumberCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // title, empty when accepted
    QTest::addColumn<QString>("after");
    QTest::newRow("duplicate restores") << "2"
                                        << "Track number already exists"
                                        << "3";
    // Numbers are compared by value, not as text, so 02 collides with the existing track 2.
    QTest::newRow("leading zero is the same track") << "02"
                                                    << "Track number already exists"
                                                    << "3";
    QTest::newRow("free number") << "7"
                                 << ""
                                 << "7";
    // Text that isn't a number stays in the box to be corrected, while a duplicate is replaced by
    // the track's former number, 3.
    QTest::newRow("not a number") << "x"
                                  << "Invalid Track number"
                                  << "x";
}

void tst_frmAlbumAdd::trackNumberCheck()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, after);
    frmAlbumAdd& w = Load();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Track 3 becomes current, so that 2 belongs to another track and counts as a duplicate.
    w.mMapper->toLast();
    w.txtTrack->setText(typed);
    w.txtTrack->setFocus();
    QTest::mouseClick(w.cmdAddNew, Qt::LeftButton); // the check runs before any button acts
    QCOMPARE(
        mSeams->prompter.messages.isEmpty() ? QString() : mSeams->prompter.messages.first().title, message);
    // An accepted 7 never stays visible here: the click goes on to add a track numbered 7 + 1, and
    // the box shows 8. When the number is refused, the box shows the text from the after column.
    QCOMPARE(w.txtTrack->text(), message.isEmpty() ? QStringLiteral("8") : after);
    if (message.isEmpty())
        QCOMPARE(Staged().size(), 4);
}

void tst_frmAlbumAdd::durationInBoxAndGrid()
{
    frmAlbumAdd& w = Load(Disc({ 1, 2 }));
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtDuration->setFocus();
    QTest::keyClicks(w.txtDuration, QStringLiteral("a"));
    QCOMPARE(w.txtDuration->text(), QStringLiteral("3:30")); // letters never reach the box
    w.txtDuration->setText(QStringLiteral("3:5"));
    // Leaving the box writes its text to the row in normal form, so 3:5 becomes 3:05 in the grid.
    w.txtTrackTitle->setFocus();
    const int duration = w.DataTracks->record().indexOf(QStringLiteral("Duration"));
    QCOMPARE(w.DataTracks->index(0, duration).data().toString(), QStringLiteral("3:05"));
    // Edits made through the model follow the same rule and come back to the box: :45 gains its
    // zero minutes and reads 0:45.
    w.DataTracks->setData(w.DataTracks->index(0, duration), QStringLiteral(":45"));
    QCOMPARE(w.txtDuration->text(), QStringLiteral("0:45"));
    // Digits without a colon aren't taken as seconds, nor as 3:59. The duration ends up empty in
    // both the box and the grid.
    w.DataTracks->setData(w.DataTracks->index(0, duration), QStringLiteral("359"));
    QCOMPARE(w.txtDuration->text(), QString());
    QCOMPARE(w.DataTracks->index(0, duration).data().toString(), QString());
}

void tst_frmAlbumAdd::trackBoxes_data()
{
    // The box column holds a widget's object name, which the test looks up with findChild. An
    // empty tip means that the box has none.
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("tip");
    QTest::newRow("track") << "txtTrack" << 4 << "";
    QTest::newRow("duration") << "txtDuration" << 10 << "Format is minutes:seconds, like 3:59";
    // 32767 is the length limit every QLineEdit starts with, so artist and composer have no limit
    // of their own.
    QTest::newRow("artist") << "txtTrackArtist" << 32767
                            << "The artist for this track.  Used for compilation albums.";
    QTest::newRow("composer") << "txtTrackComposer" << 32767 << "The composer of this track.";
    QTest::newRow("bpm") << "txtBPM" << 4 << "Beats per Minute";
}

void tst_frmAlbumAdd::trackBoxes()
{
    QFETCH(QString, box);
    QFETCH(int, limit);
    QFETCH(QString, tip);
    frmAlbumAdd& w = Load();
    auto* line = w.findChild<QLineEdit*>(box);
    QVERIFY(line);
    QCOMPARE(line->maxLength(), limit);
    QCOMPARE(line->toolTip(), tip);
}

void tst_frmAlbumAdd::longStoredTitleKeptWhole()
{
    CdTextAlbum album = Disc({});
    const QString title(200, QLatin1Char('x'));
    album.tracks.append(MakeCdTextTrack(1, false, title, {}, {}, 3, 30, {}, {}));
    frmAlbumAdd& w = Load(album);
    QCOMPARE(w.txtTrackTitle->text(), title); // longer than the box takes when typed
    // Submitting writes the box back to staging. If the box had cut the title on loading, the
    // shortened text would now replace the stored one.
    w.mMapper->submit();
    QCOMPARE(Staged(), QStringList { QStringLiteral("1|") + title });
}

void tst_frmAlbumAdd::gridCells()
{
    frmAlbumAdd& w = Load(Disc({ 1, 2 }));
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QSqlRecord record = w.DataTracks->record();
    const int track = record.indexOf(QStringLiteral("TrackID"));
    const int duration = record.indexOf(QStringLiteral("Duration"));
    // Track numbers change in the box only: the grid steps over their column.
    w.DBGridTracks->setFocus();
    // The current cell is set on the track number column on purpose. The grid must move it on to
    // the title in the same row.
    w.DBGridTracks->setCurrentIndex(w.DataTracks->index(1, track));
    QCOMPARE(w.DBGridTracks->currentIndex().column(), record.indexOf(QStringLiteral("Title")));

    // A letter typed onto a duration cell starts no edit; digits do, and the
    // editor keeps letters out too.
    const QModelIndex cell = w.DataTracks->index(1, duration);
    w.DBGridTracks->setCurrentIndex(cell);
    // indexWidget gives the open editor of a cell, or null when none is open, which is how the
    // test sees whether a key began an edit.
    QTest::keyClicks(w.DBGridTracks, QStringLiteral("x"));
    QCOMPARE(w.DBGridTracks->indexWidget(cell), nullptr);
    QTest::keyClicks(w.DBGridTracks, QStringLiteral("4"));
    auto* editor = qobject_cast<QLineEdit*>(w.DBGridTracks->indexWidget(cell));
    QVERIFY(editor);
    // The 4 that opened the editor is already in it. Of the keys that follow, only the colon, 0
    // and 5 are kept, giving 4:05.
    QTest::keyClicks(editor, QStringLiteral("a:b0c5"));
    QCOMPARE(editor->text(), QStringLiteral("4:05"));
    QTest::keyClick(editor, Qt::Key_Return); // the grid ends the edit on its next turn
    QTRY_COMPARE(w.DataTracks->index(1, duration).data().toString(), QStringLiteral("4:05"));
}

void tst_frmAlbumAdd::loadErrorStopsTheLoad()
{
    // Without this table the load fails partway. The leftover staged track 9 shows how far it
    // came: it would be gone had the staging table been emptied.
    mCollection->Run(QStringLiteral("DROP TABLE tblMediaType"));
    mCollection->Run(
        QStringLiteral("INSERT INTO tblTracksTemp (AlbumID, TrackID, Title) VALUES (0, 9, 'Old')"));
    frmAlbumAdd& w = Load();
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(mSeams->prompter.messages.first().title, gAppName); // untitled: the product name
    QVERIFY(mSeams->prompter.messages.first().text.contains(QStringLiteral("tblMediaType")));
    // The steps after the failing one were skipped: nothing staged, no location, grid unbound.
    QCOMPARE(w.cmbLocation->count(), 0);
    QCOMPARE(w.txtAlbumArtist->text(), QString());
    QCOMPARE(Staged(), QStringList { QStringLiteral("9|Old") });
    QCOMPARE(w.DBGridTracks->model(), nullptr);
}

void tst_frmAlbumAdd::helpText()
{
    frmAlbumAdd& w = Load();
    w.show();
    QString heading;
    QString body;
    QWidget* owner = nullptr;
    // Armed before the click, since the help is modal and cmdHelp_Click returns only once it is
    // closed. The texts are copied out while the help is still open.
    test::WhenModal([&](QWidget* modal) {
        auto* help = qobject_cast<frmHelp*>(modal);
        owner = modal->parentWidget();
        heading = test::ShownHelp(help).heading;
        body = test::ShownHelp(help).body;
        help->OKButton->click();
    });
    w.cmdHelp_Click();
    QCOMPARE(owner, &w);
    QCOMPARE(heading, QStringLiteral("Help Adding an Album"));
    // Splitting at the blank lines lets a failed comparison point to one paragraph instead of the
    // whole text.
    const QStringList paragraphs = body.split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(paragraphs,
        (QStringList {
            QStringLiteral("Change any information about the album, then press the SAVE button to add this "
                           "album to your database.  If the artist name is not already in your database, the "
                           "artist will also be added."),
            QStringLiteral("PAY ATTENTION to the \"Sort by\" field.  In many cases you will need to change "
                           "this field in order for the artist to sort under the letter you expect.  New "
                           "artists will sort in the main list based on the value in this \"Sort by\" "
                           "field.  If the artist is already in your database, adding a new album by that "
                           "artist will not change the existing sort order, no matter what is specified in "
                           "the \"Sort by\" field on this screen.  You must change existing artist sort "
                           "orders by going to the Artist details screen."),
            QStringLiteral("TO ADD NEW TRACKS: You must first press the \"Insert track\" button near the "
                           "bottom of the screen.  Press that button once for each track you want to add.  "
                           "THEN you can add the track titles (and ratings, notes and lyrics if you want) "
                           "for each track you added."),
            QStringLiteral("To delete a track, first click on that track in the grid on the left side of "
                           "the screen, then press the \"Delete track\" button.  TO RE-NUMBER ALL TRACKS: "
                           "Press the \"Move tracks\" button and then press the OK button on the next "
                           "screen."),
            QStringLiteral("To re-arrange the track order, press the \"Move tracks\" button.  This "
                           "displays a screen where you can drag and drop tracks within the list."),
            QStringLiteral("You can change a track title or duration on either the grid (on the left side) "
                           "or on the Title or Duration text boxes (on the right side). You can change the "
                           "track number on the Track text box on the right side only. "),
        }));
}

void tst_frmAlbumAdd::bpmChecks()
{
    frmAlbumAdd& w = Load();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtBPM->setFocus();
    // A letter is refused as it is typed, so the message comes without the box being left.
    QTest::keyClicks(w.txtBPM, QStringLiteral("a"));
    QCOMPARE(mSeams->prompter.messages, QList<Message> { InvalidBpm() });
    // Four digits fit the box; a longer stored value shows whole and is refused on leaving.
    mCollection->Run(QStringLiteral("UPDATE tblTracksTemp SET TitleThe = '99999' WHERE TrackID = 1"));
    // The BPM box is bound to the TitleThe column. The direct update goes past the model, so the
    // rows are read again and the mapper moved before the box can show it.
    w.DataTracks->select();
    w.mMapper->toFirst();
    QCOMPARE(w.txtBPM->text(), QStringLiteral("99999"));
    // The box needs the focus first: the check runs when the click on the button takes the focus
    // away.
    w.txtBPM->setFocus();
    QTest::mouseClick(w.cmdAddNew, Qt::LeftButton);
    QCOMPARE(mSeams->prompter.messages.last().text, BpmTooLarge().text); // untitled: the product name
    // The refusal also holds back the button's own action, so the three loaded tracks are still
    // all there are.
    QCOMPARE(Staged().size(), 3);
    // This value passes the check, so the same click now goes through and adds the fourth track.
    w.txtBPM->setText(QStringLiteral(" 9999 "));
    QTest::mouseClick(w.cmdAddNew, Qt::LeftButton);
    QCOMPARE(Staged().size(), 4);
}

void tst_frmAlbumAdd::saveWritesPendingEditAndCloses()
{
    frmAlbumAdd& w = Load(Disc({ 1, 2 }));
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtDuration->setText(QStringLiteral("10:00")); // typed, not yet written
    w.cmdSave_Click();
    QCOMPARE(mSeams->prompter.messages,
        QList<Message> { AlbumAdded(QStringLiteral("Tides"), QStringLiteral("Mira Holt"), true) });
    // The total is 10:00 plus the untouched 3:30, that is 13:30. Had the pending edit been missed,
    // it would be 7:00.
    QCOMPARE(RowTexts(mCollection->Db(),
                 QStringLiteral("SELECT Total_Playing_Time, CatalogNumber FROM tblAlbums")),
        QStringList { QStringLiteral("13:30|0123") });
    QCOMPARE(RowTexts(mCollection->Db(), QStringLiteral("SELECT Duration FROM tblTracks ORDER BY TrackID")),
        (QStringList { QStringLiteral("10:00"), QStringLiteral("3:30") }));
    // A successful save closes the window.
    QVERIFY(!w.isVisible());
}

void tst_frmAlbumAdd::secondLoadEmptiesStaging()
{
    Load(Disc({ 1, 2, 3 }));
    // Unloading between the loads gives the second one a new window on the same database, where
    // the rows of the first may still be staged. Only track 7 may remain after it.
    frmAlbumAdd::UnloadInstance();
    Load(Disc({ 7 }));
    QCOMPARE(Staged(), QStringList { QStringLiteral("7|Song 7") });
}

// Makes the QApplication and runs the slots. The moc include below is needed because a Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(tst_frmAlbumAdd)
#include "tst_frmAlbumAdd.moc"
