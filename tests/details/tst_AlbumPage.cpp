/*
 * Runs the album and Misc. pages of the details window against a temporary collection and a main
 * window with a real tree, and checks boxes, rows, tree nodes and messages after each step. A
 * typical test changes a row with SQL, calls Open to fill the pages, edits through SetBox or
 * simulated keys and clicks, calls SaveAlbum and reads the row back through Stored. Both windows
 * are single instances, and the last-used values and captions are globals, so init and cleanup
 * rebuild this shared state around every run. A row must be changed before Open, because the pages
 * take their values from it there. Tests of focus, popups and leave checks need the window shown
 * and active, which OpenShown arranges.
 */
#include "catalog/MainWindow.h"
#include "common/Options.h"
#include "common/RatingBox.h"
#include "details/frmDetails.h"
#include "shared/AlbumRecord.h"
#include "shared/NodeKeys.h"
#include "support/FakeMainWindow.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

namespace alv {
// The load steps of the album pages, which the window's load runs.
class AlbumPageTest {
public:
    // The result is empty on success, which is why Open tests it with a negation.
    static std::optional<Error> FillPickLists(frmDetails& w) { return w.FillPickLists(); }
    static void SetNewAlbumDefaults(frmDetails& w) { w.SetNewAlbumDefaults(); }
};
} // namespace alv

// The album and Misc. pages of the details window: what they show of an
// album's row, what they write back, their editing rules and the tree.
class tst_AlbumPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fillsPickLists();
    // Qt Test pairs a slot with the one of the same name plus _data. The data slot fills the table
    // once, then the test slot runs once per row, with init and cleanup around each run, so rows
    // cannot see each other's changes.
    void showsEachField_data();
    void showsEachField();
    void writesEachField_data();
    void writesEachField();
    void dateLines_data();
    void dateLines();
    void linkButtonAndValuesBeside();
    void spineText_data();
    void spineText();
    void keepsValuesMissingFromLists();
    void insertsThenUpdatesTheSameAlbum();
    void nextNewAlbumStartsFromLastSaved();
    void chooserAlbumStartsAsMp3AndRebuildsTree();
    void relabelsFirstAlbumOfArtistNode();
    void albumTitledTitleIsReadOnce();
    void savesWithoutTheAlbumsNode_data();
    void savesWithoutTheAlbumsNode();
    void failedSaveReturnsFalse_data();
    void failedSaveReturnsFalse();
    void missingRowOnRead();
    void flagsRiseOnlyFromUserEdits();
    void ratingBox();
    void genreLoadsSubGenres();
    void subGenreNeedsGenre();
    void leaveChecks_data();
    void leaveChecks();
    void leavingChecksOnce_data();
    void leavingChecksOnce();
    void quantityInGermanRegion();
    void pagesShowWhole();
    void longListEntriesKeepTheDesignSize();

private:
    // With the main window closed the window gets roles that say so.
    frmDetails& W()
    {
        // InstanceLoaded is asked first because Main() would create a main window again after it
        // was unloaded. Tests that close it rely on it staying closed. The window is fetched anew
        // at every call, so a test may unload it and go on using W().
        return frmDetails::Instance(MainWindow::InstanceLoaded() ? Main().Roles() : mClosedMain.Roles());
    }
    MainWindow& Main() { return MainWindow::Instance(); }
    QLabel* Cover() { return Child<QLabel>(Main(), QStringLiteral("imgAlbumCover")); }
    // Opens the window on an album as its load does: pick lists, the artist
    // page's name, then the album (a new one when albumId is 0).
    void Open(int albumId, bool fromChooser = false);
    // The same on the shown window (its own load, if any, has run first), with the album page up.
    void OpenShown(int albumId);
    // Whether a control's caption or text shows whole.
    static bool ShowsWhole(QWidget* control);
    void ShowPage(QFrame* page);
    QString Box(const QString& name);
    void SetBox(const QString& name, const QString& text);
    QVariant Stored(int albumId, const QString& column);

    std::unique_ptr<FakeSeams> mSeams;
    // Lives as long as the test object, unlike the seams and the collection, which init makes
    // anew.
    FakeMainWindow mClosedMain; // its tree reads as not loaded
    std::unique_ptr<TestCollection> mCollection;
    // The ids below are assigned in init, so they hold valid values only inside a running test,
    // not in a _data slot.
    int mBeatles = 0;
    int mHelp = 0;
    int mAbbey = 0;
};

void tst_AlbumPage::initTestCase()
{
    UseTestEnvironment();
    // A fixed width for whatever text is measured keeps node labels independent of the fonts on
    // the machine.
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
    mClosedMain.tree.loaded = false;
}

// Builds the state each run starts from. The rows are inserted before the main window is shown, so
// the tree has nodes for the Beatles and both albums. Rows that a test adds later get no node
// until the tree is rebuilt or a save adds one.
void tst_AlbumPage::init()
{
    // The expected texts are in US form, such as $12.50 and 1/2/2026, and quantityInGermanRegion
    // changes the default locale, so it is set again for every run.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    mBeatles = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    mAbbey = mCollection->AddAlbum(mBeatles, QStringLiteral("Abbey Road"));
    mHelp = mCollection->AddAlbum(mBeatles, QStringLiteral("Help!"), { QStringLiteral("Help!") });
    // Rock comes before Jazz and Psychedelic before Beat on purpose: a list in insertion order
    // would fail the tests that expect name order. Each parent occurs twice, yet the genre list
    // must show it once.
    for (const auto& [parent, child] : QList<QPair<QString, QString>> {
             { "Rock", "Psychedelic" }, { "Rock", "Beat" }, { "Jazz", "Bebop" }, { "Jazz", "Cool" } })
        mCollection->Run(QStringLiteral("INSERT INTO tblGenre (GenreParent, GenreChild) VALUES (?, ?)"),
            { parent, child });
    mCollection->Run(QStringLiteral("INSERT INTO tblMediaType (ListOrder, MediaType) VALUES (2, 'mp3')"));
    // These captions differ from the built-in "User Field 1:" and "User Field 2:", so a test can
    // tell which of the two a caption box fell back to.
    gUserField1Desc = QStringLiteral("Bought at:");
    gUserField2Desc = QStringLiteral("Signed by:");
    // Saving a new album sets both of these. Left over from an earlier run they would replace the
    // defaults CD and Home that other tests expect.
    gLastMediaType.clear();
    gLastLocation.clear();
    Main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Main()));
}

// Takes things down in the reverse order of init: the windows go first, while the collection and
// the seams they work with still exist.
void tst_AlbumPage::cleanup()
{
    frmDetails::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

// Calls the load steps directly, without showing the window. The order matters: the lists must be
// filled before the album selects entries in them, and the artist's name must be there before
// GetAlbum builds the artist line from it. A QVERIFY that fails in here leaves only this helper;
// the test that called it goes on, though it is marked as failed.
void tst_AlbumPage::Open(int albumId, bool fromChooser)
{
    frmDetails& w = W();
    w.mRequest.mode = albumId ? DetailsMode::View : DetailsMode::AddAlbum;
    w.mRequest.reloadTreeAfterSave = fromChooser;
    // The flag goes into the request and into the window's own member, because no full load runs
    // here to carry it from one to the other.
    w.mReloadTreeAfterSave = fromChooser;
    w.mArtistKey = ArtistKey(mBeatles);
    w.mAlbumKey = albumId ? AlbumKey(albumId) : QString();
    QVERIFY(!AlbumPageTest::FillPickLists(w));
    // The name box and the "The" box together give "The Beatles", which the artist line shows and
    // the spine text starts with.
    w.txtFullName->setText(QStringLiteral("Beatles"));
    w.cbArtistThe->setChecked(true);
    if (!albumId)
        AlbumPageTest::SetNewAlbumDefaults(w);
    // A missing row does not make this fail: GetAlbum reports it as a message and returns no
    // error, which missingRowOnRead depends on.
    QVERIFY(!w.GetAlbum());
}

// Selects the album in the tree first, since the request takes its table from that node's tag.
// Showing the window may run its own load, so the messages are cleared afterwards and Open then
// repeats the steps with known values.
void tst_AlbumPage::OpenShown(int albumId)
{
    Main().SelectNode(Main().Tree().FindByKey(AlbumKey(albumId)));
    W().mRequest.detailsTable = Main().Tree().FindByKey(AlbumKey(albumId)).Tag();
    W().resize(640, 461);
    W().show();
    // Waits for the window to be active, not just exposed, because QApplication::focusWidget is
    // null while no window of the program is active and the tests compare it.
    QVERIFY(QTest::qWaitForWindowActive(&W()));
    // Keeps the event loop running for a moment so that work queued by showing the window is
    // finished before the messages are cleared.
    QTest::qWait(20);
    mSeams->prompter.messages.clear();
    Open(albumId);
    W().TabStrip->setCurrentIndex(1);
    ShowPage(W().frameAlbum);
}

void tst_AlbumPage::ShowPage(QFrame* page)
{
    // The name pattern is needed because QLabel and QPlainTextEdit are QFrame classes too. Without
    // it every label and text box on the page would be hidden along with the other pages. It
    // matches names such as frameAlbum and frameMisc, with a capital after "frame".
    for (QFrame* frame : W().findChildren<QFrame*>(QRegularExpression(QStringLiteral("^frame[A-Z]"))))
        if (frame != page)
            frame->hide();
    page->show();
    QApplication::processEvents();
}

// Compares the control's width with its text in its own font, plus an allowance for borders: 6
// pixels for a line edit, and 24 for a combo box, which also has its arrow. A text 100 pixels wide
// thus needs a line edit of 106 or a combo box of 124. Labels and buttons must reach their size
// hint both ways. Other controls, such as multi-line boxes, count as whole because they can
// scroll.
bool tst_AlbumPage::ShowsWhole(QWidget* control)
{
    const QFontMetrics metrics = control->fontMetrics();
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return control->width() >= metrics.horizontalAdvance(line->text()) + 6;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return control->width() >= metrics.horizontalAdvance(combo->currentText()) + 24;
    if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control))
        return control->width() >= control->sizeHint().width()
            && control->height() >= control->sizeHint().height();
    return true;
}

// Reduces any kind of box to a string so that one table can cover them all; check boxes and option
// buttons read as "ticked" or empty. An unknown name gives a text that matches no expected value,
// so the failed comparison prints the name.
QString tst_AlbumPage::Box(const QString& name)
{
    QWidget* box = W().findChild<QWidget*>(name);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    if (auto* text = qobject_cast<QPlainTextEdit*>(box))
        return text->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(box))
        return button->isChecked() ? QStringLiteral("ticked") : QString();
    return QStringLiteral("<no box %1>").arg(name);
}

// The counterpart of Box: any text that is not empty ticks a button. Setting a line edit or a
// combo box from code emits neither textEdited nor activated, the signals of user input, so tests
// that need mAlbumChanged set it themselves.
void tst_AlbumPage::SetBox(const QString& name, const QString& text)
{
    QWidget* box = W().findChild<QWidget*>(name);
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        // An editable combo box takes any text, while a list-only one can only select an entry. An
        // empty text clears the selection; a text that is not in the list gives index -1 as well,
        // and the comparison below then fails instead of letting the test go on with an empty box.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text));
        QCOMPARE(combo->currentText(), text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->setPlainText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(box)) {
        button->setChecked(!text.isEmpty());
    } else {
        QFAIL(qPrintable(QStringLiteral("no box ") + name));
    }
}

// The column name is put into the SQL text because a placeholder can stand for a value but not for
// a name; the id is bound as usual.
QVariant tst_AlbumPage::Stored(int albumId, const QString& column)
{
    return mCollection->Value(
        QStringLiteral("SELECT %1 FROM tblAlbums WHERE AlbumID=?").arg(column), { albumId });
}

// Pins the order of the lists. Media types follow ListOrder: at 0, mp3 comes before CD, which name
// order would not give. Labels are sorted without regard to case, since by character code
// "Parlophone" would come before "apple". The album without a label adds no entry in front; the
// blank entry stands last.
void tst_AlbumPage::fillsPickLists()
{
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Label='Parlophone' WHERE AlbumID=?"), { mHelp });
    const int other = mCollection->AddAlbum(mBeatles, QStringLiteral("Other"));
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Label='apple' WHERE AlbumID=?"), { other });
    mCollection->AddAlbum(mBeatles, QStringLiteral("No label"));
    mCollection->Run(QStringLiteral("UPDATE tblMediaType SET ListOrder=0 WHERE MediaType='mp3'"));
    Open(mHelp);
    QCOMPARE(Items(W().cmbGenre), QStringList({ "Jazz", "Rock" }));
    QCOMPARE(Items(W().cmbMediaType), QStringList({ "mp3", "CD" }));
    QCOMPARE(Items(W().cmbLocation), QStringList({ "Home", "On Loan" }));
    QCOMPARE(Items(W().cmbLabel), QStringList({ "apple", "Parlophone", " " }));
    // List-only boxes restrict the user to known entries; label and rating also take free text.
    for (QComboBox* listOnly : { W().cmbGenre, W().cmbSubGenre, W().cmbMediaType, W().cmbLocation })
        QVERIFY(!listOnly->isEditable());
    QVERIFY(W().cmbLabel->isEditable());
    QVERIFY(W().cmbAlbumRating->isEditable());
}

void tst_AlbumPage::showsEachField_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("shown");

    // A null that still has the type QString. Bound to a statement it stores NULL, which is not
    // the same as the empty string used in the last row.
    const QVariant null(QMetaType::fromType<QString>());
    QTest::newRow("title") << "Title" << QVariant("Let It Be") << "txtTitle"
                           << "Let It Be";
    QTest::newRow("long title shown whole")
        << "Title" << QVariant(QString(120, 'x')) << "txtTitle" << QString(120, 'x');
    // The stored spelling differs from the list's in case. The box has to find the entry anyway
    // and show it as the list spells it; the media type and location rows check the same.
    QTest::newRow("genre") << "Genre" << QVariant("rock") << "cmbGenre"
                           << "Rock";
    QTest::newRow("year") << "Year" << QVariant("2001/08") << "txtYear"
                          << "2001/08";
    QTest::newRow("part") << "NumberInSet" << QVariant(2) << "txtNumberInSet"
                          << "2";
    // 0 counts as no value here and for the quantity and the price: the box stays empty and does
    // not show "0".
    QTest::newRow("part 0 leaves the box") << "NumberInSet" << QVariant(0) << "txtNumberInSet"
                                           << "";
    QTest::newRow("total in set") << "TotalInSet" << QVariant(1.5) << "txtTotalInSet"
                                  << "1.5";
    QTest::newRow("total time") << "Total_Playing_Time" << QVariant("47:23") << "txtPlayingTime"
                                << "47:23";
    QTest::newRow("media type") << "MediaType" << QVariant("MP3") << "cmbMediaType"
                                << "mp3";
    QTest::newRow("tracks") << "NumTracks" << QVariant(12) << "txtNumTracks"
                            << "12";
    QTest::newRow("label") << "Label" << QVariant("Apple") << "cmbLabel"
                           << "Apple";
    QTest::newRow("location") << "Location" << QVariant("on loan") << "cmbLocation"
                              << "On Loan";
    QTest::newRow("slot") << "Jukebox_Slot" << QVariant("0007") << "txtJukeboxSlot"
                          << "0007";
    QTest::newRow("rating") << "Rating" << QVariant("***") << "cmbAlbumRating"
                            << "***";
    // Yes/no columns hold -1 for yes and 0 for no. The save tests expect -1 as well.
    QTest::newRow("trade") << "Trade" << QVariant(-1) << "cbTrade"
                           << "ticked";
    QTest::newRow("compilation") << "Compilation" << QVariant(-1) << "cbCompilation"
                                 << "ticked";
    QTest::newRow("custom") << "Custom" << QVariant(0) << "cbCustom"
                            << "";
    QTest::newRow("price") << "Price" << QVariant(12.5) << "txtPrice"
                           << "$12.50";
    QTest::newRow("price 0 is empty") << "Price" << QVariant(0) << "txtPrice"
                                      << "";
    // The stored text has year first and a 24-hour clock; the box shows the region's form, so
    // 15:04:05 becomes 3:04:05 PM.
    QTest::newRow("date") << "Current_Physical_Location_date" << QVariant("2026-01-02 15:04:05")
                          << "txtAlbumDate"
                          << "1/2/2026 3:04:05 PM";
    QTest::newRow("Null date") << "Current_Physical_Location_date" << null << "txtAlbumDate"
                               << "";
    QTest::newRow("quantity") << "Quantity" << QVariant(3) << "txtQuantity"
                              << "3";
    QTest::newRow("quantity 0 leaves the box") << "Quantity" << QVariant(0) << "txtQuantity"
                                               << "";
    QTest::newRow("loaned to") << "Lent_to" << QVariant("Ada\nQuill") << "txtLentTo"
                               << "Ada\nQuill";
    QTest::newRow("owned") << "Owned" << QVariant(-1) << "optOwned"
                           << "ticked";
    QTest::newRow("borrowed") << "Borrowed" << QVariant(-1) << "optBorrowed"
                              << "ticked";
    QTest::newRow("notes") << "Notes" << QVariant("  indented") << "txtNotes"
                           << "  indented";
    QTest::newRow("composer") << "Composer" << QVariant("Lennon") << "txtComposer"
                              << "Lennon";
    QTest::newRow("conductor") << "Conductor" << QVariant("Martin") << "txtConductor"
                               << "Martin";
    QTest::newRow("catalog number") << "CatalogNumber" << QVariant("PCS 7088") << "txtCatalogNumber"
                                    << "PCS 7088";
    QTest::newRow("condition") << "Condition" << QVariant("Mint") << "txtCondition"
                               << "Mint";
    QTest::newRow("user field 1") << "UserField1" << QVariant("Leeds") << "txtUserField1"
                                  << "Leeds";
    QTest::newRow("caption 1") << "UserField1Desc" << QVariant("Shop:") << "txtUserField1Desc"
                               << "Shop:";
    // Without a caption of its own the album shows the current one that init put into
    // gUserField1Desc. The row for caption 2 checks that an empty string falls back in the same
    // way as NULL.
    QTest::newRow("empty caption 1") << "UserField1Desc" << null << "txtUserField1Desc"
                                     << "Bought at:";
    QTest::newRow("user field 2") << "UserField2" << QVariant("Paul") << "txtUserField2"
                                  << "Paul";
    QTest::newRow("empty caption 2") << "UserField2Desc" << QVariant("") << "txtUserField2Desc"
                                     << "Signed by:";
}

// The row is changed before Open because the page reads it only then. The artist line and the id
// are checked for every column, and the changed flag must stay down since filling the boxes is no
// edit by the user.
void tst_AlbumPage::showsEachField()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, box);
    QFETCH(QString, shown);

    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET %1=? WHERE AlbumID=?").arg(column), { stored, mHelp });
    Open(mHelp);
    QCOMPARE(Box(box), shown);
    QCOMPARE(Box(QStringLiteral("txtAlbumArtist")), QStringLiteral("The Beatles"));
    QCOMPARE(Box(QStringLiteral("txtAlbumID")), QString::number(mHelp));
    QVERIFY(!W().mAlbumChanged);
}

// Each row names a box, the text put into it and the value the column must hold after SaveAlbum.
// isNew selects an insert instead of an update, which matters where an empty box is stored
// differently for a new album.
void tst_AlbumPage::writesEachField_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");

    const QVariant null(QMetaType::fromType<QString>());
    QTest::newRow("title trimmed") << false << "txtTitle"
                                   << "  Rubber Soul "
                                   << "Title" << QVariant("Rubber Soul");
    // Unlike the title, the year keeps its leading blank: it is stored exactly as typed.
    QTest::newRow("year as typed") << false << "txtYear"
                                   << " 1965"
                                   << "Year" << QVariant(" 1965");
    QTest::newRow("part") << false << "txtNumberInSet"
                          << "2"
                          << "NumberInSet" << QVariant(2.0);
    QTest::newRow("empty part is 1") << true << "txtNumberInSet"
                                     << ""
                                     << "NumberInSet" << QVariant(1.0);
    QTest::newRow("empty total is 1") << true << "txtTotalInSet"
                                      << ""
                                      << "TotalInSet" << QVariant(1.0);
    // The leave check would refuse this text, but SaveAlbum is called directly here, so the save
    // has to cope with it. A part that is not a number becomes 1, whereas a track count becomes 0.
    QTest::newRow("part not numeric is 1") << false << "txtNumberInSet"
                                           << "two"
                                           << "NumberInSet" << QVariant(1.0);
    // The number is read as the region writes amounts, so a currency sign is accepted and "$2"
    // gives 2.
    QTest::newRow("part with currency") << false << "txtNumberInSet"
                                        << "$2"
                                        << "NumberInSet" << QVariant(2.0);
    QTest::newRow("tracks not numeric are 0") << false << "txtNumTracks"
                                              << "x"
                                              << "NumTracks" << QVariant(0);
    QTest::newRow("tracks") << false << "txtNumTracks"
                            << "14"
                            << "NumTracks" << QVariant(14);
    QTest::newRow("label trimmed") << false << "cmbLabel"
                                   << " Parlophone "
                                   << "Label" << QVariant("Parlophone");
    QTest::newRow("new album: Home") << true << "cmbLocation"
                                     << ""
                                     << "Location" << QVariant("Home");
    // Only a new album gets Home for an empty location. An existing album keeps the user's choice
    // of none, stored as an empty string.
    QTest::newRow("existing album: empty") << false << "cmbLocation"
                                           << ""
                                           << "Location" << QVariant("");
    QTest::newRow("location") << true << "cmbLocation"
                              << "On Loan"
                              << "Location" << QVariant("On Loan");
    QTest::newRow("rating") << false << "cmbAlbumRating"
                            << "****"
                            << "Rating" << QVariant("****");
    QTest::newRow("trade") << false << "cbTrade"
                           << "ticked"
                           << "Trade" << QVariant(-1);
    QTest::newRow("custom") << false << "cbCustom"
                            << "ticked"
                            << "Custom" << QVariant(-1);
    QTest::newRow("compilation") << false << "cbCompilation"
                                 << "ticked"
                                 << "Compilation" << QVariant(-1);
    QTest::newRow("borrowed") << false << "optBorrowed"
                              << "ticked"
                              << "Borrowed" << QVariant(-1);
    QTest::newRow("price") << false << "txtPrice"
                           << "$12.50"
                           << "Price" << QVariant(12.5);
    QTest::newRow("price 0") << false << "txtPrice"
                             << "0"
                             << "Price" << QVariant(0.0);
    QTest::newRow("empty price") << false << "txtPrice"
                                 << ""
                                 << "Price" << QVariant(0.0);
    // The comma is the US group separator, so "1,000" is one thousand. In a German region a comma
    // is the decimal sign, which quantityInGermanRegion covers.
    QTest::newRow("quantity with groups") << false << "txtQuantity"
                                          << "1,000"
                                          << "Quantity" << QVariant(1000.0);
    QTest::newRow("quantity 0") << false << "txtQuantity"
                                << "0"
                                << "Quantity" << QVariant(0.0);
    QTest::newRow("empty quantity") << false << "txtQuantity"
                                    << ""
                                    << "Quantity" << QVariant(0.0);
    // A date typed without a time is stored as midnight of that day.
    QTest::newRow("date") << false << "txtAlbumDate"
                          << "1/2/2026"
                          << "Current_Physical_Location_date" << QVariant("2026-01-02 00:00:00");
    QTest::newRow("empty date is Null") << false << "txtAlbumDate"
                                        << ""
                                        << "Current_Physical_Location_date" << null;
    QTest::newRow("loaned to trimmed") << false << "txtLentTo"
                                       << " Ada "
                                       << "Lent_to" << QVariant("Ada");
    // Only the end is trimmed, so "  a  " becomes "  a" and an indented first line survives.
    QTest::newRow("notes keep leading blanks") << false << "txtNotes"
                                               << "  a  "
                                               << "Notes" << QVariant("  a");
    QTest::newRow("composer trimmed") << false << "txtComposer"
                                      << " Lennon "
                                      << "Composer" << QVariant("Lennon");
    QTest::newRow("condition trimmed") << false << "txtCondition"
                                       << " VG "
                                       << "Condition" << QVariant("VG");
    // An emptied caption is stored as the built-in text, not as "Bought at:", the current caption
    // that an empty column falls back to on reading.
    QTest::newRow("emptied caption 1") << false << "txtUserField1Desc"
                                       << " "
                                       << "UserField1Desc" << QVariant("User Field 1:");
    QTest::newRow("emptied caption 2") << true << "txtUserField2Desc"
                                       << ""
                                       << "UserField2Desc" << QVariant("User Field 2:");
    QTest::newRow("user field 2 trimmed") << false << "txtUserField2"
                                          << " x "
                                          << "UserField2" << QVariant("x");
}

void tst_AlbumPage::writesEachField()
{
    QFETCH(bool, isNew);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);

    // A new album needs a title before the save accepts it, so one is filled in ahead of the box
    // under test.
    Open(isNew ? 0 : mHelp);
    if (isNew)
        SetBox(QStringLiteral("txtTitle"), QStringLiteral("New"));
    SetBox(box, text);
    QVERIFY(W().SaveAlbum());
    // The id is taken from the window's key, because an insert only learns it during the save; for
    // an existing album it is still mHelp.
    const int albumId = IdOfKey(W().mAlbumKey).value_or(0);
    QCOMPARE(Stored(albumId, column), stored);
    QVERIFY(mSeams->prompter.messages.isEmpty());
    // Fields the pages do not show are left alone.
    if (!isNew)
        QCOMPARE(Stored(albumId, QStringLiteral("Artist")), QVariant("Beatles"));
}

// The wording depends on two columns. A blank or NULL media id gives "Manually added", whatever
// the title id is. With a media id, a title id that starts with a capital M gives "Added" and
// another one, such as 0x55 or m5, gives "Automatically added". Without a date the line is empty.
void tst_AlbumPage::dateLines_data()
{
    QTest::addColumn<QVariant>("mediaId");
    QTest::addColumn<QVariant>("titleUId");
    QTest::addColumn<QVariant>("dateAdded");
    QTest::addColumn<QString>("added");

    const QVariant null(QMetaType::fromType<QString>());
    const QVariant date("2026-01-02 03:04:05");
    QTest::newRow("entered here") << null << QVariant("M5") << date << "Manually added 1/2/2026 3:04:05 AM";
    QTest::newRow("blank media id") << QVariant(" ") << QVariant("X1") << date
                                    << "Manually added 1/2/2026 3:04:05 AM";
    QTest::newRow("identified, own id")
        << QVariant("1a2b") << QVariant("M5") << date << "Added 1/2/2026 3:04:05 AM";
    QTest::newRow("identified by the service")
        << QVariant("1a2b") << QVariant("0x55") << date << "Automatically added 1/2/2026 3:04:05 AM";
    QTest::newRow("lower-case m") << QVariant("1a2b") << QVariant("m5") << date
                                  << "Automatically added 1/2/2026 3:04:05 AM";
    QTest::newRow("no date") << QVariant("1a2b") << QVariant("M5") << null << "";
}

void tst_AlbumPage::dateLines()
{
    QFETCH(QVariant, mediaId);
    QFETCH(QVariant, titleUId);
    QFETCH(QVariant, dateAdded);
    QFETCH(QString, added);

    // The update time is midnight, and the expected line shows the date alone;
    // insertsThenUpdatesTheSameAlbum has a time of 03:04:05 and expects it to be shown.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET MediaId=?, TitleUId=?, DateAdded=?, "
                                    "LastUpdateByUser='2026-02-03 00:00:00' WHERE AlbumID=?"),
        { mediaId, titleUId, dateAdded, mHelp });
    Open(mHelp);
    QCOMPARE(W().lblDateAlbumAdded->text(), added);
    QCOMPARE(W().lblDateAlbumUpdated->text(), QStringLiteral("Last updated 2/3/2026"));
}

// Takes one album through three states, adding to the same row each time. The window is unloaded
// between them so that each Open starts with a new window and nothing left from the state before.
void tst_AlbumPage::linkButtonAndValuesBeside()
{
    // Entered by hand: no media id, no TOC; the button offers to link.
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET SpineText='  Side  ', MuiId='77' WHERE AlbumID=?"), { mHelp });
    Open(mHelp);
    QVERIFY(!W().cmdLinkDisc->isHidden());
    QVERIFY(W().cmdLinkDisc->isEnabled());
    QCOMPARE(W().cmdLinkDisc->text(), QStringLiteral("Link album to disc"));
    // The picture key is the album's own id with an M in front here. Once the row has the title id
    // GOLD1, the key follows that.
    QCOMPARE(W().mPictureKey, QStringLiteral("M%1").arg(mHelp));
    QCOMPARE(W().mSpineText, QStringLiteral("Side"));
    QCOMPARE(W().mMuiId, QStringLiteral("77"));
    QCOMPARE(W().mAlbumToc, QString());
    frmDetails::UnloadInstance();

    // Identified: the button goes.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET TitleUId='GOLD1', MediaId='1a', TOC='150 900' "
                                    "WHERE AlbumID=?"),
        { mHelp });
    Open(mHelp);
    QVERIFY(W().cmdLinkDisc->isHidden());
    QCOMPARE(W().mPictureKey, QStringLiteral("GOLD1"));
    QCOMPARE(W().mMediaId, QStringLiteral("1a"));
    QCOMPARE(W().mAlbumToc, QStringLiteral("150 900"));
    frmDetails::UnloadInstance();

    // Linked by hand: shown whatever the rest, as the way to unlink.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET LinkedManually=-1 WHERE AlbumID=?"), { mHelp });
    // The media id, title id and TOC from the step before are still in the row. Those alone hid
    // the button, so its return shows that the manual link takes precedence.
    Open(mHelp);
    QVERIFY(!W().cmdLinkDisc->isHidden());
    QCOMPARE(W().cmdLinkDisc->text(), QStringLiteral("Unlink album from disc"));
    QCOMPARE(W().cmdLinkDisc->toolTip(),
        QStringLiteral("Pressing this button means the CD Player will no longer "
                       "display track titles for the disc linked to this album."));
}

// The spine text is built anew from artist and title at each save, unless SpineEdit is set and the
// stored text is not empty. Only then is the hand-made text kept.
void tst_AlbumPage::spineText_data()
{
    QTest::addColumn<QVariant>("spine");
    QTest::addColumn<int>("spineEdit");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");

    const QVariant null(QMetaType::fromType<QString>());
    // The title's trailing blank is kept in the spine text, although the Title column itself is
    // stored trimmed.
    QTest::newRow("none yet") << null << 0 << "Help! "
                              << "The Beatles - Help! ";
    QTest::newRow("not edited: follows the title") << QVariant("The Beatles - Old") << 0 << "New"
                                                   << "The Beatles - New";
    QTest::newRow("edited by hand: kept") << QVariant("Hand made") << -1 << "New"
                                          << "Hand made";
    QTest::newRow("edited but empty: follows") << QVariant("") << -1 << "New"
                                               << "The Beatles - New";
    // "The Beatles - " has 14 characters, so 66 of the 100 x's fit into the limit of 80.
    QTest::newRow("cut to 80") << null << 0 << QString(100, 'x')
                               << QStringLiteral("The Beatles - ") + QString(66, 'x');
}

void tst_AlbumPage::spineText()
{
    QFETCH(QVariant, spine);
    QFETCH(int, spineEdit);
    QFETCH(QString, title);
    QFETCH(QString, expected);

    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET SpineText=?, SpineEdit=? WHERE AlbumID=?"),
        { spine, spineEdit, mHelp });
    Open(mHelp);
    // A marker that no save would produce. If it is still in the member afterwards, the save left
    // the spine text alone; otherwise the member must hold the newly built text.
    W().mSpineText = QStringLiteral("before");
    SetBox(QStringLiteral("txtTitle"), title);
    QVERIFY(W().SaveAlbum());
    QCOMPARE(Stored(mHelp, QStringLiteral("SpineText")).toString(), expected);
    QCOMPARE(W().mSpineText, spineEdit && !spine.toString().isEmpty() ? QStringLiteral("before") : expected);
}

// An album may hold a genre, media type or location that its list lacks. Opening and saving must
// not lose it, so the box shows the stored value anyway and the save writes it back. The location
// list then has three entries: Home, On Loan and the album's own Attic.
void tst_AlbumPage::keepsValuesMissingFromLists()
{
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Genre='Krautrock', SubGenre='Motorik', "
                                    "MediaType='Wax cylinder', Location='Attic' WHERE AlbumID=?"),
        { mHelp });
    Open(mHelp);
    QCOMPARE(Box(QStringLiteral("cmbGenre")), QStringLiteral("Krautrock"));
    QCOMPARE(Box(QStringLiteral("cmbSubGenre")), QStringLiteral("Motorik"));
    QCOMPARE(Box(QStringLiteral("cmbMediaType")), QStringLiteral("Wax cylinder"));
    QCOMPARE(Box(QStringLiteral("cmbLocation")), QStringLiteral("Attic"));
    SetBox(QStringLiteral("txtTitle"), QStringLiteral("Help! (remastered)"));
    QVERIFY(W().SaveAlbum());
    for (const auto& [column, value] : QList<QPair<QString, QString>> { { "Genre", "Krautrock" },
             { "SubGenre", "Motorik" }, { "MediaType", "Wax cylinder" }, { "Location", "Attic" } })
        QCOMPARE(Stored(mHelp, column).toString(), value);
    // The other lists are as the collection has them.
    QCOMPARE(W().cmbLocation->count(), 3);
}

// Covers the change from a new album to an existing one inside the same window. The first save
// inserts the row, sets the key and adds the node; the second has to find that key and update, or
// the album would be stored twice.
void tst_AlbumPage::insertsThenUpdatesTheSameAlbum()
{
    CatalogNode artist = Main().Tree().FindByKey(ArtistKey(mBeatles));
    // Another album is selected and its cover shown beforehand, so that the checks after the save
    // can see the selection move to the new album and the cover disappear.
    Main().SelectNode(Main().Tree().FindByKey(AlbumKey(mHelp)));
    Cover()->show();
    Open(0);
    // The load's defaults of a new album.
    QCOMPARE(Box(QStringLiteral("txtTitle")), QString());
    QCOMPARE(Box(QStringLiteral("optOwned")), QStringLiteral("ticked"));
    QCOMPARE(Box(QStringLiteral("txtQuantity")), QStringLiteral("1"));
    QCOMPARE(Box(QStringLiteral("cmbMediaType")), QStringLiteral("CD"));
    QCOMPARE(Box(QStringLiteral("txtUserField1Desc")), QStringLiteral("Bought at:"));
    QVERIFY(W().cmdLinkDisc->isHidden());
    QCOMPARE(W().mAlbumKey, QString());
    QCOMPARE(Box(QStringLiteral("txtAlbumID")), QString());

    SetBox(QStringLiteral("txtTitle"), QStringLiteral(" Revolver "));
    // Set by hand because SetBox raises no flag here; the save has to lower it again.
    W().mAlbumChanged = true;
    QVERIFY(W().SaveAlbum());
    // Counted after the first save, so the second save can be checked to add no row.
    const int albums = mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")).toInt();
    // The row just inserted has the highest id, which gives the test the id without asking the
    // window.
    const int id = mCollection->Value(QStringLiteral("SELECT MAX(AlbumID) FROM tblAlbums")).toInt();
    QCOMPARE(W().mAlbumKey, AlbumKey(id));
    QCOMPARE(Box(QStringLiteral("txtAlbumID")), QString::number(id));
    QCOMPARE(Stored(id, QStringLiteral("ArtistID")).toInt(), mBeatles);
    QCOMPARE(Stored(id, QStringLiteral("TitleUId")).toString(), QStringLiteral("M%1").arg(id));
    // A constant can be expected because the test set-up holds the clock still. Both dates of a
    // new album get the same time.
    QCOMPARE(Stored(id, QStringLiteral("DateAdded")).toString(), QStringLiteral("2026-01-02 03:04:05"));
    QCOMPARE(
        Stored(id, QStringLiteral("LastUpdateByUser")).toString(), QStringLiteral("2026-01-02 03:04:05"));
    QCOMPARE(Stored(id, QStringLiteral("Quantity")).toDouble(), 1.0);
    QCOMPARE(Stored(id, QStringLiteral("Owned")).toInt(), -1);
    QCOMPARE(W().mPictureKey, QStringLiteral("M%1").arg(id));
    QCOMPARE(Main().SelectedTag(), QStringLiteral("tblAlbums"));
    QVERIFY(Cover()->isHidden());
    QVERIFY(!W().mAlbumChanged);
    QCOMPARE(W().lblDateAlbumUpdated->text(), QStringLiteral("Last updated 1/2/2026 3:04:05 AM"));
    CatalogNode node = Main().Tree().FindByKey(AlbumKey(id));
    QVERIFY(node);
    QCOMPARE(node.Parent(), artist);
    QCOMPARE(node.Text(), QStringLiteral("Revolver"));
    // The tag joins the table name and the album's title id, while the main window's SelectedTag
    // gives the table name alone.
    QCOMPARE(node.Tag(), QStringLiteral("tblAlbums M%1").arg(id));
    QCOMPARE(node.Image(), QStringLiteral("CD"));
    QCOMPARE(Main().Tree().Current(), node);

    // Saved again (a refusal kept the window open): the same row.
    SetBox(QStringLiteral("txtTitle"), QStringLiteral("Revolver (mono)"));
    // The node fetched after the first save is used again below: it must be relabelled in place.
    // The artist then has three children: Abbey Road, Help! and the new album.
    QVERIFY(W().SaveAlbum());
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")).toInt(), albums);
    QCOMPARE(Stored(id, QStringLiteral("Title")).toString(), QStringLiteral("Revolver (mono)"));
    QCOMPARE(node.Text(), QStringLiteral("Revolver (mono)"));
    QCOMPARE(artist.ChildCount(), 3);
}

// A successful save stores media type, location and both captions in globals, and the next new
// album takes its defaults from them. An emptied caption is carried over as the built-in text, and
// " Shelf: " without its blanks.
void tst_AlbumPage::nextNewAlbumStartsFromLastSaved()
{
    Open(0);
    SetBox(QStringLiteral("txtTitle"), QStringLiteral("Revolver"));
    SetBox(QStringLiteral("cmbMediaType"), QStringLiteral("mp3"));
    SetBox(QStringLiteral("txtUserField1Desc"), QString());
    SetBox(QStringLiteral("txtUserField2Desc"), QStringLiteral(" Shelf: "));
    QVERIFY(W().SaveAlbum());
    QCOMPARE(gLastMediaType, QStringLiteral("mp3"));
    QCOMPARE(gLastLocation, QStringLiteral("Home"));
    QCOMPARE(gUserField1Desc, QStringLiteral("User Field 1:"));
    QCOMPARE(gUserField2Desc, QStringLiteral("Shelf:"));
    frmDetails::UnloadInstance();

    // The next new album of the run starts with them.
    gLastMediaType = QStringLiteral("MP3");
    // The media type was put into capitals just before, so this also checks that the remembered
    // value is matched to the list entry without regard to case.
    Open(0);
    QCOMPARE(Box(QStringLiteral("cmbMediaType")), QStringLiteral("mp3"));
    QCOMPARE(Box(QStringLiteral("cmbLocation")), QStringLiteral("Home"));
    QCOMPARE(Box(QStringLiteral("txtUserField1Desc")), QStringLiteral("User Field 1:"));
    QCOMPARE(Box(QStringLiteral("txtUserField2Desc")), QStringLiteral("Shelf:"));
    QVERIFY(!W().mAlbumChanged);
}

void tst_AlbumPage::chooserAlbumStartsAsMp3AndRebuildsTree()
{
    // With fromChooser set a new album starts as mp3, where an ordinary one starts as CD.
    Open(0, true);
    QCOMPARE(Box(QStringLiteral("cmbMediaType")), QStringLiteral("mp3"));
    SetBox(QStringLiteral("txtTitle"), QStringLiteral("Revolver"));
    // Rows the tree does not show yet appear with the rebuild.
    const int stones = mCollection->AddArtist(QStringLiteral("Stones"));
    // The artist added above has no node yet. Finding it after the save proves that the whole tree
    // was read again, since adding the album's node alone would not bring it in.
    QVERIFY(W().SaveAlbum());
    const int id = IdOfKey(W().mAlbumKey).value_or(0);
    QVERIFY(Main().Tree().FindByKey(ArtistKey(stones)));
    QVERIFY(Main().Tree().FindByKey(AlbumKey(id)));
}

// The artist node is selected here, not the album. The save has to find the album's node by its
// key, relabel that one without touching the artist's text, and then make it the current node.
void tst_AlbumPage::relabelsFirstAlbumOfArtistNode()
{
    // Opened from the artist node: the window shows the artist's first album node.
    CatalogNode artist = Main().Tree().FindByKey(ArtistKey(mBeatles));
    Main().SelectNode(artist);
    // Taken from the tree instead of using mAbbey or mHelp, so the test does not depend on how
    // albums are sorted.
    const int first = IdOfKey(artist.Child(0).Key()).value_or(0);
    Open(first);
    SetBox(QStringLiteral("txtTitle"), QStringLiteral("  Abbey Road (2019 mix)"));
    QVERIFY(W().SaveAlbum());
    QCOMPARE(artist.Child(0).Text(), QStringLiteral("Abbey Road (2019 mix)"));
    QCOMPARE(artist.Text().endsWith(QStringLiteral("Beatles")), true);
    QCOMPARE(Main().Tree().Current(), artist.Child(0));
}

// The album page reads its album once, whatever its title: an edit stays when
// the user turns to another page and back.
void tst_AlbumPage::albumTitledTitleIsReadOnce()
{
    // "Title" is also what the box holds when no album has been read, as missingRowOnRead shows.
    // The page therefore must not conclude from this text that the album still has to be loaded.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Title = 'Title' WHERE AlbumID = ?"), { mHelp });
    OpenShown(mHelp);
    QCOMPARE(Box(QStringLiteral("txtTitle")), QStringLiteral("Title"));
    // The year exists only in the box. A second read on coming back to the page would overwrite it
    // with the stored value.
    SetBox(QStringLiteral("txtYear"), QStringLiteral("1965"));
    W().TabStrip->setCurrentIndex(0);
    W().TabStrip->setCurrentIndex(1);
    QCOMPARE(Box(QStringLiteral("txtYear")), QStringLiteral("1965"));
    QVERIFY(mSeams->prompter.messages.isEmpty());
}

void tst_AlbumPage::savesWithoutTheAlbumsNode_data()
{
    QTest::addColumn<bool>("mainWindowOpen");
    QTest::newRow("node not in the tree") << true;
    QTest::newRow("main window closed") << false;
}

// The tree is left alone when it lacks the album; an open one counts the album as selected.
void tst_AlbumPage::savesWithoutTheAlbumsNode()
{
    // Only the node is removed, the row stays. In the other case the main window goes away
    // entirely, and W() passes roles that report an unloaded tree.
    QFETCH(bool, mainWindowOpen);
    if (mainWindowOpen)
        Main().Tree().Remove(Main().Tree().FindByKey(AlbumKey(mHelp)));
    else
        MainWindow::UnloadInstance();
    Open(mHelp);
    SetBox(QStringLiteral("txtTitle"), QStringLiteral("Help! (remastered)"));
    QVERIFY(W().SaveAlbum());
    QCOMPARE(Stored(mHelp, QStringLiteral("Title")).toString(), QStringLiteral("Help! (remastered)"));
    // The save must neither close an open main window nor bring back a closed one, which a
    // careless call of Main() would do.
    QCOMPARE(MainWindow::InstanceLoaded(), mainWindowOpen);
    if (mainWindowOpen)
        QCOMPARE(Main().SelectedTag(), QStringLiteral("tblAlbums"));
    QVERIFY(!W().mAlbumChanged);
}

// Qt Test calls this slot before init has run for its rows, so mHelp is not set yet. The message
// text keeps %1 in place of the id, and the test fills it in.
void tst_AlbumPage::failedSaveReturnsFalse_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("fault"); // "gone", "refused" or "blank"
    QTest::addColumn<Message>("message");

    const Message gone { QStringLiteral("Album not found in database"),
        QStringLiteral("Album record not found, so cannot update.  AlbumID=%1.") };
    const Message blank { QStringLiteral("No album title"), QStringLiteral("Album Title cannot be blank") };
    QTest::newRow("row gone") << false << "gone" << gone;
    QTest::newRow("update refused") << false << "refused"
                                    << Message { QString(), QStringLiteral("disk says no") };
    QTest::newRow("insert refused") << true << "refused"
                                    << Message { QString(), QStringLiteral("disk says no") };
    QTest::newRow("blank title") << true << "blank" << blank;
}

void tst_AlbumPage::failedSaveReturnsFalse()
{
    QFETCH(bool, isNew);
    QFETCH(QString, fault);
    QFETCH(Message, message);

    Open(isNew ? 0 : mHelp);
    SetBox(QStringLiteral("txtTitle"),
        fault == QLatin1String("blank") ? QStringLiteral(" ") : QStringLiteral("X"));
    // A year that no other album has, so a search for it shows whether any part of the refused
    // save reached the table.
    SetBox(QStringLiteral("txtYear"), QStringLiteral("1999"));
    W().mAlbumChanged = true;
    if (fault == QLatin1String("gone"))
        mCollection->Run(QStringLiteral("DELETE FROM tblAlbums WHERE AlbumID=?"), { mHelp });
    // The triggers make SQLite itself refuse the statement, as a real database fault would. They
    // are created after Open, so set-up and reading are not affected.
    if (fault == QLatin1String("refused"))
        for (const char* event : { "INSERT", "UPDATE" })
            mCollection->Run(QStringLiteral("CREATE TRIGGER refuse%1 BEFORE %1 ON tblAlbums "
                                            "BEGIN SELECT RAISE(ABORT, 'disk says no'); END")
                                 .arg(QLatin1String(event)));
    // Counted after the fault is in place. With "gone" the row is already deleted, and the save
    // must not add it again.
    const int albums = mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")).toInt();
    const int nodes = Main().Tree().Count();

    QVERIFY(!W().SaveAlbum());
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    Message shown = mSeams->prompter.messages.first();
    // The database layer may put its own words around the trigger's text, so only the text it must
    // contain is checked. The other messages have to match in full.
    if (fault == QLatin1String("refused"))
        QVERIFY2(shown.text.contains(message.text), qPrintable(shown.text));
    else
        QCOMPARE(Describe(shown),
            Describe({ message.title, message.text.replace(QStringLiteral("%1"), QString::number(mHelp)) }));
    QCOMPARE(mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM tblAlbums")).toInt(), albums);
    QCOMPARE(
        mCollection->Value(QStringLiteral("SELECT COUNT(*) FROM tblAlbums WHERE Year='1999'")).toInt(), 0);
    QCOMPARE(Main().Tree().Count(), nodes);
    // The flag stays up because the edits are still unsaved, and a new album has no key, so
    // another attempt would insert it. The remembered location must not change either, as it
    // follows successful saves.
    QVERIFY(W().mAlbumChanged);
    QCOMPARE(W().mAlbumKey, isNew ? QString() : AlbumKey(mHelp));
    QCOMPARE(gLastLocation, QString());
}

// The node is still in the tree but the row is gone. The window opens all the same: one message
// names the id, the title box shows its own "Title" and the date line is empty.
void tst_AlbumPage::missingRowOnRead()
{
    mCollection->Run(QStringLiteral("DELETE FROM tblAlbums WHERE AlbumID=?"), { mHelp });
    Open(mHelp);
    const Message notFound { QString(),
        QStringLiteral("GetAlbum procedure:  AlbumID=%1 not found.").arg(mHelp) };
    QCOMPARE(Described(mSeams->prompter.messages), Described({ WithTitle(notFound) }));
    QCOMPARE(Box(QStringLiteral("txtTitle")), QStringLiteral("Title"));
    QCOMPARE(W().lblDateAlbumAdded->text(), QString());
}

void tst_AlbumPage::flagsRiseOnlyFromUserEdits()
{
    // Fills several boxes that raise the flag when a user edits them, so the check after Open
    // shows that loading them does not.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Notes='n', Lent_to='l', Rating='**', Genre='Rock', "
                                    "Owned=-1 WHERE AlbumID=?"),
        { mHelp });
    Open(mHelp);
    QVERIFY(!W().mAlbumChanged);
    frmDetails& w = W();
    // Each entry imitates one kind of user input: keys in single-line, multi-line and editable
    // combo boxes, clicks on buttons, and picks from a list.
    const QList<std::function<void()>> edits = {
        [&] { QTest::keyClick(w.txtTitle, Qt::Key_A); },
        [&] { QTest::keyClick(w.txtNotes, Qt::Key_A); },
        [&] { QTest::keyClick(w.txtLentTo, Qt::Key_A); },
        [&] { QTest::keyClick(w.txtUserField1Desc, Qt::Key_A); },
        [&] { QTest::keyClick(w.cmbLabel->lineEdit(), Qt::Key_A); },
        [&] { w.cbTrade->click(); },
        [&] { w.optBorrowed->click(); },
        [&] {
            // setCurrentIndex emits no activated signal, which Qt reserves for a choice by the
            // user, so the signal is emitted by hand with the same index.
            w.cmbLocation->setCurrentIndex(1);
            emit w.cmbLocation->activated(1);
        },
        [&] {
            w.cmbSubGenre->setCurrentIndex(0);
            emit w.cmbSubGenre->activated(0);
        },
    };
    // The flag is lowered before each edit so that each has to raise it by itself. A lambda has no
    // name to print, so a failure shows its index.
    for (qsizetype i = 0; i < edits.size(); ++i) {
        w.mAlbumChanged = false;
        edits[i]();
        QVERIFY2(w.mAlbumChanged, qPrintable(QString::number(i)));
    }
    // Code that fills or reformats boxes raises nothing, the artist line neither.
    w.mAlbumChanged = false;
    w.txtPlayingTime->setText(QStringLiteral("40:00"));
    w.txtNumTracks->setText(QStringLiteral("9"));
    w.cmbAlbumRating->setEditText(QStringLiteral("*"));
    QTest::keyClick(w.txtAlbumArtist, Qt::Key_A);
    QVERIFY(!w.mAlbumChanged);

    // Held to 255 characters, whatever is typed.
    w.txtLentTo->clear();
    w.txtLentTo->setFocus();
    // Five more than the limit are typed; the last five must be dropped, not the whole input.
    QTest::keyClicks(w.txtLentTo, QString(260, 'y'));
    QCOMPARE(w.txtLentTo->toPlainText().size(), 255);
}

// Follows the rating from caption text to typing, picking and key rules. One to five stars and
// nothing else give a count; an empty text, six stars, letters or a leading blank give the general
// caption.
void tst_AlbumPage::ratingBox()
{
    QCOMPARE(RatingCaption(QStringLiteral("*")), QStringLiteral("1 star"));
    QCOMPARE(RatingCaption(QStringLiteral("***")), QStringLiteral("3 stars"));
    QCOMPARE(RatingCaption(QStringLiteral("*****")), QStringLiteral("5 stars"));
    for (const char* other : { "", "******", "abc", " *" })
        QCOMPARE(RatingCaption(QLatin1String(other)), QStringLiteral("1 to 5 stars"));

    Open(mHelp);
    frmDetails& w = W();
    QComboBox* box = w.cmbAlbumRating;
    QCOMPARE(box->count(), 5);
    QCOMPARE(box->itemText(4), QStringLiteral("*****"));
    QCOMPARE(w.lblAlbumRatingText->text(), QStringLiteral("(1 to 5 stars)"));
    // A key that is refused must leave the text and the changed flag alone, while an accepted star
    // raises the flag.
    QTest::keyClick(box, Qt::Key_X);
    QCOMPARE(box->currentText(), QString());
    QVERIFY(!w.mAlbumChanged);
    QTest::keyClicks(box, QStringLiteral("**"));
    QCOMPARE(box->currentText(), QStringLiteral("**"));
    QCOMPARE(w.lblAlbumRatingText->text(), QStringLiteral("2 stars"));
    QVERIFY(w.mAlbumChanged);
    // Two stars are there already, so the first three of these four are taken and the fourth,
    // which would be the sixth star, is dropped. Backspace then leaves four.
    QTest::keyClicks(box, QStringLiteral("****"));
    QCOMPARE(box->currentText(), QStringLiteral("*****"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(w.lblAlbumRatingText->text(), QStringLiteral("4 stars"));
    // Picked from the list.
    w.mAlbumChanged = false;
    box->setCurrentIndex(2);
    emit box->activated(2);
    QCOMPARE(w.lblAlbumRatingText->text(), QStringLiteral("3 stars"));
    QVERIFY(w.mAlbumChanged);
    box->setEditText(QString());
    QCOMPARE(w.lblAlbumRatingText->text(), QStringLiteral("1 to 5 stars"));
    // A stored word: no star is added to it, Backspace still works.
    box->setEditText(QStringLiteral("Superb"));
    // Puts the cursor at the end with nothing selected. A selection would be replaced by the star
    // or removed by Backspace, and the test would check something else.
    box->lineEdit()->end(false);
    QTest::keyClick(box, Qt::Key_Asterisk);
    QCOMPARE(box->currentText(), QStringLiteral("Superb"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->currentText(), QStringLiteral("Super"));
    // The filter's rule: a star only while at most five characters result.
    QVERIFY(RatingBox::KeyAllowed(QStringLiteral("*****"), 1, QStringLiteral("*")));
    // With five stars and none of them replaced the result would be six. In the line above one
    // character is replaced, 5 - 1 + 1 = 5, so the star is allowed. Backspace passes at any
    // length, and a digit is refused even in an empty box.
    QVERIFY(!RatingBox::KeyAllowed(QStringLiteral("*****"), 0, QStringLiteral("*")));
    QVERIFY(RatingBox::KeyAllowed(QStringLiteral("******"), 0, QStringLiteral("\b")));
    QVERIFY(!RatingBox::KeyAllowed(QString(), 0, QStringLiteral("1")));
}

void tst_AlbumPage::genreLoadsSubGenres()
{
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET Genre='Rock', SubGenre='beat' WHERE AlbumID=?"), { mHelp });
    // A genre row without a sub-genre. It shows up as an empty entry at the top of the Jazz list,
    // so that list has three entries while Rock has two.
    mCollection->Run(QStringLiteral("INSERT INTO tblGenre (GenreParent, GenreChild) VALUES ('Jazz', NULL)"));
    Open(mHelp);
    frmDetails& w = W();
    QCOMPARE(w.mPreviousGenre, QStringLiteral("Rock"));
    QCOMPARE(Box(QStringLiteral("cmbSubGenre")), QStringLiteral("Beat"));
    QCOMPARE(w.cmbSubGenre->count(), 2);

    // Another genre: its sub-genres in name order, none selected.
    const int jazz = w.cmbGenre->findText(QStringLiteral("Jazz"));
    w.cmbGenre->setCurrentIndex(jazz);
    // The handler runs on activated, so the index is set first and the signal follows, in the
    // order a user's pick gives.
    emit w.cmbGenre->activated(jazz);
    QCOMPARE(Items(w.cmbSubGenre), QStringList({ "", "Bebop", "Cool" }));
    QCOMPARE(w.cmbSubGenre->currentIndex(), -1);
    QVERIFY(w.mAlbumChanged);
    QCOMPARE(w.mPreviousGenre, QStringLiteral("Jazz"));

    // The loaded genre again changes nothing.
    w.cmbSubGenre->setCurrentIndex(2);
    w.mAlbumChanged = false;
    // Jazz equals mPreviousGenre, so the list is not loaded again. Reloading would clear the
    // selected Cool and raise the flag although nothing changed.
    emit w.cmbGenre->activated(jazz);
    QCOMPARE(w.cmbSubGenre->currentText(), QStringLiteral("Cool"));
    QVERIFY(!w.mAlbumChanged);

    // Saved before a sub-genre of the new genre is picked: none.
    w.cmbGenre->setCurrentIndex(w.cmbGenre->findText(QStringLiteral("Rock")));
    emit w.cmbGenre->activated(w.cmbGenre->currentIndex());
    // Changing the genre cleared the selection, so the old "beat" must not stay in the row, even
    // though it belongs to Rock as well.
    QVERIFY(w.SaveAlbum());
    QCOMPARE(Stored(mHelp, QStringLiteral("Genre")).toString(), QStringLiteral("Rock"));
    QCOMPARE(Stored(mHelp, QStringLiteral("SubGenre")).toString(), QString());
}

// The album has no genre. Opening the sub-genre list and typing into it are two separate ways in,
// and both must show the message, leave the album unchanged and move the focus to the genre box.
void tst_AlbumPage::subGenreNeedsGenre()
{
    OpenShown(mHelp);
    frmDetails& w = W();
    const Message needed { QStringLiteral("No Genre selected"),
        QStringLiteral("You must select a Genre before you can select a Sub-Genre.") };

    w.cmbSubGenre->setFocus();
    w.cmbSubGenre->showPopup();
    QCOMPARE(Described(mSeams->prompter.messages), Described({ needed }));
    // The message alone is not enough: the popup must not be left open under it.
    QVERIFY(!w.cmbSubGenre->view()->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.cmbGenre);

    w.cmbSubGenre->setFocus();
    QTest::keyClick(w.cmbSubGenre, Qt::Key_B);
    // The messages add up over the test, so 2 means one more here. The same 2 further down means
    // that no further message came once a genre was chosen.
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    QCOMPARE(QApplication::focusWidget(), w.cmbGenre);
    QVERIFY(!w.mAlbumChanged);

    // With a genre the key goes through and marks the album changed.
    w.cmbGenre->setCurrentIndex(w.cmbGenre->findText(QStringLiteral("Rock")));
    emit w.cmbGenre->activated(w.cmbGenre->currentIndex());
    w.mAlbumChanged = false;
    w.cmbSubGenre->setFocus();
    // The key now reaches the combo box, whose search by first letter selects Beat from Beat and
    // Psychedelic.
    QTest::keyClick(w.cmbSubGenre, Qt::Key_B);
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    QCOMPARE(w.cmbSubGenre->currentText(), QStringLiteral("Beat"));
    QVERIFY(w.mAlbumChanged);
}

// Each row gives the text left in a box, the message expected, if any, and the text the box holds
// afterwards. A refused text stays as typed so that the user can correct it.
void tst_AlbumPage::leaveChecks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Message>("refusal"); // empty text: accepted
    QTest::addColumn<QString>("after");

    const auto refusal = [](const char* title, const char* text) {
        return Message { QLatin1String(title), QLatin1String(text), MsgIcon::Exclamation };
    };
    const Message none;
    QTest::newRow("date") << "txtAlbumDate"
                          << "yesterday" << refusal("Date is invalid", "Not a valid date.") << "yesterday";
    // An accepted date is left as it was typed, while an accepted price is rewritten in the
    // region's currency form, 1234.5 becoming $1,234.50.
    QTest::newRow("date accepted as typed") << "txtAlbumDate"
                                            << "8/15" << none << "8/15";
    QTest::newRow("price") << "txtPrice"
                           << "cheap" << refusal("Price is invalid", "Price has to be numeric.") << "cheap";
    QTest::newRow("price reformatted") << "txtPrice"
                                       << "1234.5" << none << "$1,234.50";
    QTest::newRow("quantity") << "txtQuantity"
                              << "many" << refusal("Quantity is invalid", "Quantity has to be numeric.")
                              << "many";
    QTest::newRow("negative quantity passes") << "txtQuantity"
                                              << "-2" << none << "-2";
    QTest::newRow("disc number") << "txtNumberInSet"
                                 << "A"
                                 << refusal("Disc number is invalid",
                                        "The disc number in the set must be numeric.")
                                 << "A";
    QTest::newRow("disc total") << "txtTotalInSet"
                                << "B"
                                << refusal("Disc total is invalid",
                                       "The total number of discs in the set must be numeric.")
                                << "B";
    QTest::newRow("empty passes") << "txtPrice"
                                  << "" << none << "";
    // Only a truly empty box skips the check. A single blank is text and fails as not numeric.
    QTest::newRow("blank is checked")
        << "txtQuantity"
        << " " << refusal("Quantity is invalid", "Quantity has to be numeric.") << " ";
}

void tst_AlbumPage::leaveChecks()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(Message, refusal);
    QFETCH(QString, after);

    OpenShown(mHelp);
    frmDetails& w = W();
    auto* checked = w.findChild<QLineEdit*>(box);
    checked->setFocus();
    checked->setText(text);
    // Moving the focus to the year box is what triggers the check. Processing events afterwards
    // lets a refusal that is queued bring the focus back before it is compared.
    w.txtYear->setFocus();
    QApplication::processEvents();
    if (refusal.text.isEmpty()) {
        QVERIFY(mSeams->prompter.messages.isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.txtYear);
    } else {
        QCOMPARE(Described(mSeams->prompter.messages), Described({ refusal }));
        QCOMPARE(QApplication::focusWidget(), checked);
    }
    QCOMPARE(checked->text(), after);
}

void tst_AlbumPage::leavingChecksOnce_data()
{
    QTest::addColumn<QString>("how");
    for (const char* how :
        { "close button", "another tab", "escape", "close box", "check box", "option button" })
        QTest::newRow(how) << QString::fromLatin1(how);
}

// However the user leaves a box whose text is refused, the refusal shows
// once, the window stays on its page and the click that tried does nothing.
void tst_AlbumPage::leavingChecksOnce()
{
    QFETCH(QString, how);
    OpenShown(mHelp);
    frmDetails& w = W();
    w.txtPrice->setFocus();
    QTest::keyClicks(w.txtPrice, QStringLiteral("abc"));
    // Remembered before the click, because the refusal has to leave both buttons as they were; the
    // test does not depend on what the album has stored.
    const bool traded = w.cbTrade->isChecked();
    const bool borrowed = w.optBorrowed->isChecked();
    if (how == QLatin1String("close button"))
        QTest::mouseClick(w.cmdClose, Qt::LeftButton);
    else if (how == QLatin1String("another tab"))
        QTest::mouseClick(w.TabStrip, Qt::LeftButton, {}, w.TabStrip->tabRect(3).center());
    else if (how == QLatin1String("escape"))
        QTest::keyClick(w.txtPrice, Qt::Key_Escape);
    else if (how == QLatin1String("close box"))
        w.close();
    else if (how == QLatin1String("check box"))
        QTest::mouseClick(w.cbTrade, Qt::LeftButton);
    else
        QTest::mouseClick(w.optBorrowed, Qt::LeftButton);
    QApplication::processEvents();
    const Message refusal { QStringLiteral("Price is invalid"), QStringLiteral("Price has to be numeric."),
        MsgIcon::Exclamation };
    // Closing or changing the page moves the focus as well, so the check could run twice for one
    // action. Comparing the whole list of messages catches a second one.
    QCOMPARE(Described(mSeams->prompter.messages), Described({ refusal }));
    QVERIFY(w.isVisible());
    QCOMPARE(w.TabStrip->currentIndex(), 1);
    QVERIFY(w.frameAlbum->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.txtPrice);
    QCOMPARE(w.txtPrice->text(), QStringLiteral("abc"));
    QCOMPARE(w.cbTrade->isChecked(), traded);
    QCOMPARE(w.optBorrowed->isChecked(), borrowed);

    // Once the text passes, the next click acts.
    w.txtPrice->setText(QStringLiteral("12"));
    // This click also takes the focus from the price box, whose text now passes. The box toggles
    // and the message count stays at one.
    QTest::mouseClick(w.cbTrade, Qt::LeftButton);
    QCOMPARE(w.cbTrade->isChecked(), !traded);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
}

// Runs a read and a save in a region where the point groups digits and the comma is the decimal
// sign. The price is shown as 1.234,50 with a no-break space before the euro sign and must be read
// back as 1234.5. Reading it by US rules would store another number. The next init sets the locale
// back.
void tst_AlbumPage::quantityInGermanRegion()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET Price=1234.5, NumberInSet=1.5 WHERE AlbumID=?"), { mHelp });
    Open(mHelp);
    QCOMPARE(Box(QStringLiteral("txtPrice")), QStringLiteral("1.234,50\u00A0€"));
    QCOMPARE(Box(QStringLiteral("txtNumberInSet")), QStringLiteral("1,5"));
    SetBox(QStringLiteral("txtQuantity"), QStringLiteral("1,5"));
    // The leave check has to accept the same spelling that the save reads, or the user could not
    // get past the box.
    QVERIFY(!AlbumCheckRefusal(AlbumCheck::Quantity, QStringLiteral("1,5")));
    QVERIFY(W().SaveAlbum());
    QCOMPARE(Stored(mHelp, QStringLiteral("Quantity")).toDouble(), 1.5);
    QCOMPARE(Stored(mHelp, QStringLiteral("Price")).toDouble(), 1234.5);
    QCOMPARE(Stored(mHelp, QStringLiteral("NumberInSet")).toDouble(), 1.5);
}

// Fills nearly all boxes with values of realistic length, such as long captions and a date with
// seconds, then measures both pages at the window's design size of 640 by 461.
void tst_AlbumPage::pagesShowWhole()
{
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET Genre='Rock', SubGenre='Psychedelic', Year='1965', "
                       "NumberInSet=1, TotalInSet=2, Total_Playing_Time='34:21', MediaType='CD', "
                       "NumTracks=14, Label='Parlophone', Location='On Loan', Jukebox_Slot='0042', "
                       "Rating='****', Price=12.5, Quantity=1, "
                       "Current_Physical_Location_date='2026-12-28 12:04:05', "
                       "Lent_to='Ada Quill', Notes='First pressing.', Composer='Lennon', "
                       "UserField1Desc='Where I bought this album:', UserField2Desc='Signed by the band?', "
                       "LastUpdateByUser='2026-12-29 23:59:59' WHERE AlbumID=?"),
        { mHelp });
    OpenShown(mHelp);
    frmDetails& w = W();
    // ALV_GRAB_DIR=<folder> keeps a picture of each page to look at.
    const QString folder = qEnvironmentVariable("ALV_GRAB_DIR");
    for (QFrame* frame : { w.frameAlbum, w.frameMisc }) {
        // The album page is tab 1 and the Misc. page tab 3. ShowPage then makes sure that exactly
        // this page is up.
        w.TabStrip->setCurrentIndex(frame == w.frameAlbum ? 1 : 3);
        ShowPage(frame);
        // The Misc. page's headings are filled from the album page's boxes here, so that their
        // texts are measured too.
        w.txtMiscTabArtist->setText(w.txtAlbumArtist->text());
        w.txtMiscTabAlbum->setText(w.txtTitle->text());
        QApplication::processEvents();
        if (!folder.isEmpty())
            QVERIFY(w.grab().save(QDir(folder).filePath(frame->objectName() + QStringLiteral(".png"))));
        // The window keeps its size; nothing is squeezed below its least size, every caption and text whole.
        QCOMPARE(w.size(), QSize(640, 461));
        // The layout's minimum must fit into the page. If it did not, controls would overlap or be
        // cut off, even where each one looks wide enough by itself.
        QVERIFY(frame->layout()->minimumSize().width() <= frame->width());
        QVERIFY(frame->layout()->minimumSize().height() <= frame->height());
        // Controls hidden by the album's state have no meaningful size and are skipped.
        for (QWidget* control : frame->findChildren<QWidget*>())
            if (control->isVisibleTo(&w))
                QVERIFY2(ShowsWhole(control), qPrintable(control->objectName()));
    }
}

void tst_AlbumPage::longListEntriesKeepTheDesignSize()
{
    // 96 wide letters and " end" make 100 characters for the label. The other lists get the first
    // 50, and the rating gets 10. Combo boxes that sized themselves by their entries would push
    // the window beyond its design size.
    const QString longText = QString(96, QLatin1Char('W')) + QStringLiteral(" end");
    const QString genre = longText.left(50);
    mCollection->Run(QStringLiteral("INSERT INTO tblGenre (GenreParent, GenreChild) VALUES (?, ?)"),
        { genre, longText.left(50) });
    mCollection->Run(QStringLiteral("INSERT INTO tblMediaType (ListOrder, MediaType) VALUES (3, ?)"),
        { longText.left(50) });
    mCollection->Run(
        QStringLiteral("INSERT INTO tblLocation (ListOrder, Location) VALUES (9, ?)"), { longText.left(50) });
    mCollection->Run(
        QStringLiteral("UPDATE tblAlbums SET Label=?, Genre=?, SubGenre=?, MediaType=?, Location=?, "
                       "Rating=? WHERE AlbumID=?"),
        { longText, genre, genre, genre, genre, longText.left(10), mHelp });
    CatalogNode node = Main().Tree().FindByKey(AlbumKey(mHelp));
    Main().SelectNode(node);
    // This test does not call Open. The request gets the node's tag and show() runs the window's
    // own load, so the size checked at the end is the one a user would see. No resize is made here
    // for the same reason.
    W().mRequest.detailsTable = node.Tag();
    W().show();
    QVERIFY(QTest::qWaitForWindowExposed(&W()));
    QTest::qWait(20);
    QVERIFY(W().frameAlbum->isVisible());
    QCOMPARE(W().cmbLabel->currentText(), longText);
    QCOMPARE(W().size(), QSize(640, 461));
}

// The test class with its Q_OBJECT macro is declared in a .cpp, so the moc output has to be
// included here after it. Without that the class's meta-object would be undefined when linking.
QTEST_MAIN(tst_AlbumPage)
#include "tst_AlbumPage.moc"
