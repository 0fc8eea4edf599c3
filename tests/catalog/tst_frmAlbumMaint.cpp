/*
 * Drives the album table window with real key presses and mouse clicks and checks what the grid
 * shows, what the database holds and which messages were prompted. An edit passes through three
 * states that the tests tell apart: text in an open cell box, a change taken into the row but
 * still pending, and a row written to the tables. Each test starts from the same four albums and
 * opens the window through Open(), or through the menu. The windows are shared single instances,
 * so cleanup() unloads them before the collection goes.
 */
#include "catalog/AlbumMaintTexts.h"
#include "catalog/DesignLine.h"
#include "catalog/SplitGrid.h"
#include "catalog/frmAlbumMaint.h"
#include "catalog/MainWindow.h"
#include "common/DesignUnits.h"
#include "common/frmHelp.h"
#include "platform/ui/DataNavigator.h"
#include "platform/ui/Hourglass.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace alv;
using namespace alv::test;
namespace Col = alv::AlbumGridColumn;

// The helpers between the slots and the members split the work: Type() and ClickCell() act as the
// user, Shown() reads the grid and Stored() reads the database. Comparing the last two shows
// whether a change is still pending.
class tst_frmAlbumMaint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseTestEnvironment(); }
    void init();
    void cleanup();
    void opensFromTheEditMenu();
    void refusedCellKeepsItsTextAndTheFocus();
    void escapeRestoresTheStoredValue();
    void rowWrittenWhenTheCursorLeavesIt();
    void rowThatCannotBeWrittenKeepsTheCursor();
    void treeRebuiltAtClose_data();
    void treeRebuiltAtClose();
    void optionSortsWhenItTakesTheFocus();
    void splitBoxOpensASecondView();
    void help();
    void resizeRules();
    void captionsShowWhole_data();
    void captionsShowWhole();

private:
    // Waits for the window to be active because the tests depend on where the keyboard focus is. A
    // timeout gives a warning only: QVERIFY returns without a value, so it can't be used in a
    // function that returns a reference.
    frmAlbumMaint& Open()
    {
        frmAlbumMaint& window = frmAlbumMaint::Load(&MainWindow::Instance(), MainWindow::Instance().Roles().tree);
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
        return window;
    }
    // Asks the current instance each time, so it also serves inside a callback that runs while the
    // window is modal.
    QTableView* Grid() { return frmAlbumMaint::Instance(MainWindow::Instance().Roles().tree).AlbumGrid->Main(); }
    QModelIndex Cell(int row, int column) { return Grid()->model()->index(row, column); }
    // Reads the display text, which includes changes not yet written. A Null field comes out as an
    // empty string.
    QString Shown(int row, int column) { return Cell(row, column).data().toString(); }
    // Opens the cell's box and types `text` into it.
    QLineEdit* Type(int row, int column, const QString& text)
    {
        // Focus and current cell are set first, as a user would have them, so moving here from
        // another row also counts as leaving that row.
        Grid()->setFocus();
        Grid()->setCurrentIndex(Cell(row, column));
        Grid()->edit(Cell(row, column));
        QLineEdit* editor = frmAlbumMaint::Instance(MainWindow::Instance().Roles().tree).AlbumGrid->Editor();
        // The box is left open with the text in it; the caller decides with Return, Tab or Escape
        // what becomes of it. The result is null if the cell opened no box.
        if (editor) {
            editor->selectAll();
            QTest::keyClicks(editor, text);
        }
        return editor;
    }
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // table itself. The cell has to be scrolled into view.
    void ClickCell(int row, int column)
    {
        QTest::mouseClick(
            Grid()->viewport(), Qt::LeftButton, {}, Grid()->visualRect(Cell(row, column)).center());
    }
    // Goes past the window's model to the table, so a pending change does not show here. Null
    // reads as an empty string.
    QString Stored(const QString& sql) { return mCollection->Value(sql).toString(); }

    // Created first and released last, so the fake prompter is there for as long as a window or
    // the collection may be in use.
    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
};

void tst_frmAlbumMaint::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    // Albums are added out of title order, so the order shown in the grid can't come from their
    // ids.
    const int abba = mCollection->AddArtist(QStringLiteral("Abba"));
    const int beatles = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    // In the opening order (artist, title): Arrival, Gold, Abbey Road, Help.
    mCollection->AddAlbum(abba, QStringLiteral("Gold"));
    mCollection->AddAlbum(abba, QStringLiteral("Arrival"));
    mCollection->AddAlbum(beatles, QStringLiteral("Help"));
    mCollection->AddAlbum(beatles, QStringLiteral("Abbey Road"));
    // The one rating in the data: it puts Help first when sorting by rating, and it is the single
    // row counted at the end of escapeRestoresTheStoredValue.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Rating='*****' WHERE Title='Help'"));
}

void tst_frmAlbumMaint::cleanup()
{
    // Windows go before the collection they show. Without unloading, the next test would get the
    // same instance with its old rows, sort order and filter.
    frmHelp::UnloadInstance();
    frmAlbumMaint::UnloadInstance();
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

void tst_frmAlbumMaint::opensFromTheEditMenu()
{
    MainWindow& tree = MainWindow::Instance();
    QAction* albumTable = Child<QAction>(tree, QStringLiteral("mnuEditAlbum"));
    QVERIFY(albumTable->isEnabled());
    bool seen = false;
    // Set up before the trigger below, because the checks have to run while the window is modal.
    WhenModal([&](QWidget* modal) {
        seen = true;
        QCOMPARE(modal->objectName(), QStringLiteral("frmAlbumMaint"));
        QCOMPARE(modal->windowTitle(), QStringLiteral("Album Table Maintenance"));
        QCOMPARE(modal->parentWidget(), &tree);
        QVERIFY(!Hourglass::IsBusy());
        QCOMPARE(Grid()->model()->rowCount(), 4);
        QCOMPARE(Shown(0, Col::ArtistAlbum), QStringLiteral("Abba/Arrival"));
        QCOMPARE(Shown(3, Col::ArtistAlbum), QStringLiteral("The Beatles/Help"));
        QVERIFY(frmAlbumMaint::Instance(MainWindow::Instance().Roles().tree).optArtist->isChecked());
    });
    albumTable->trigger();
    // A failed check inside the callback returns from the callback alone, and a callback that is
    // not run fails nothing. This flag proves that the window did appear.
    QVERIFY(seen);
    QVERIFY(!frmAlbumMaint::IsLoaded());
}

// A refused text has to hold the user in its box whichever way out is tried. The message count is
// the measure: each attempt adds exactly one, from 1 after Tab to 8 after the attempt to close.
void tst_frmAlbumMaint::refusedCellKeepsItsTextAndTheFocus()
{
    frmAlbumMaint& window = Open();
    const QString tooLong(21, QLatin1Char('7'));
    QLineEdit* editor = Type(0, Col::Slot, tooLong);
    QVERIFY(editor);

    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(mSeams->prompter.messages, QList<Message> { SlotTooLong() });
    QCOMPARE(window.AlbumGrid->Editor(), editor);
    QCOMPARE(editor->text(), tooLong);

    // Clicking another row, a sort option or the navigator leaves the box where it is.
    ClickCell(2, Col::Title);
    QTest::mouseClick(window.optRating, Qt::LeftButton);
    QTest::mouseClick(window.DataAlbum->LastButton(), Qt::LeftButton);
    // Clicks the row selector of row 2, four pixels inside its top left corner: another way to
    // change rows that does not go through a cell.
    QHeaderView* selectors = Grid()->verticalHeader();
    QTest::mouseClick(
        selectors->viewport(), Qt::LeftButton, {}, QPoint(4, selectors->sectionViewportPosition(2) + 4));
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    // Lets queued focus and selection changes run, so that a late second message would be counted
    // too.
    QCoreApplication::processEvents();
    // One from Tab, then five more: the cell, the sort option, the navigator, the row selector and
    // Ctrl+End.
    QCOMPARE(mSeams->prompter.messages.size(), 6);
    // Nor does a click in the other view of a split grid.
    window.AlbumGrid->SetSplitPosition(150);
    QTableView* left = window.AlbumGrid->Left();
    QTest::mouseClick(
        left->viewport(), Qt::LeftButton, {}, left->visualRect(Cell(2, Col::ArtistName)).center());
    QCoreApplication::processEvents();
    QCOMPARE(mSeams->prompter.messages.size(), 7);
    // The same box is still open and focused, not a new one opened on the same cell, so the cursor
    // position and typed text are kept.
    QCOMPARE(window.AlbumGrid->Editor(), editor);
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(Grid()->currentIndex(), Cell(0, Col::Slot));
    // The click on the rating option was refused as well, so the option chosen before it stays
    // checked.
    QVERIFY(window.optArtist->isChecked());
    // Nor does closing the window.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());

    // A text that passes is taken.
    editor->selectAll();
    // The refused text is selected first, so these keys replace it instead of adding to it.
    QTest::keyClicks(editor, QStringLiteral("B-12"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!window.AlbumGrid->Editor());
    QCOMPARE(Shown(0, Col::Slot), QStringLiteral("B-12"));
    // Still 8, so taking a valid text prompts nothing.
    QCOMPARE(mSeams->prompter.messages.size(), 8);
}

// Escape works in steps: in an open box it returns that cell to its stored value, and in the grid
// with no box open it drops what is still pending in the row. In neither case may it close the
// window.
void tst_frmAlbumMaint::escapeRestoresTheStoredValue()
{
    frmAlbumMaint& window = Open();
    QLineEdit* editor = Type(1, Col::Rating, QStringLiteral("******"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(mSeams->prompter.messages, QList<Message> { InvalidRating() });
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!window.AlbumGrid->Editor());
    QVERIFY(window.isVisible());
    QCOMPARE(Shown(1, Col::Rating), QString());

    // A change taken but not yet written goes back too, cell by cell or the whole row.
    QTest::keyClick(Type(1, Col::Rating, QStringLiteral("**")), Qt::Key_Return);
    QTest::keyClick(Type(1, Col::Year, QStringLiteral("1976")), Qt::Key_Return);
    QCOMPARE(Shown(1, Col::Rating), QStringLiteral("**"));
    // The cell held a pending "**" when the box opened. Escape goes back past it to the stored
    // Null, so an empty text is expected, while the pending year of the same row stays.
    QTest::keyClick(Type(1, Col::Rating, QStringLiteral("***")), Qt::Key_Escape);
    QCOMPARE(Shown(1, Col::Rating), QString());
    QCOMPARE(Shown(1, Col::Year), QStringLiteral("1976"));
    // Sent to the grid, not to a box, so it undoes the year that is left.
    QTest::keyClick(Grid(), Qt::Key_Escape);
    QCOMPARE(Shown(1, Col::Year), QString());
    QVERIFY(window.isVisible());

    // Leaving the row would write anything still pending. The count of 1 is the rating of Help
    // from init(), so nothing of row 1 reached the table.
    ClickCell(3, Col::Title);
    QCOMPARE(
        Stored(QStringLiteral("SELECT count(*) FROM tblAlbums WHERE Rating IS NOT NULL OR Year IS NOT NULL")),
        QStringLiteral("1"));
}

// Follows one pending row into two tables: the location belongs to the album, the sort name to its
// artist. Leaving the row has to write both.
void tst_frmAlbumMaint::rowWrittenWhenTheCursorLeavesIt()
{
    frmAlbumMaint& window = Open();
    QTest::keyClick(Type(2, Col::Location, QStringLiteral("on loan")), Qt::Key_Return);
    QTest::keyClick(Type(2, Col::SortName, QStringLiteral("Beatles, The")), Qt::Key_Return);
    // The sort name turns to lower case as soon as it is taken, before anything is written.
    QCOMPARE(Shown(2, Col::SortName), QStringLiteral("beatles, the"));
    // ifnull makes a Null visible as "-", since Stored() would show Null and an empty text alike.
    QCOMPARE(Stored(QStringLiteral("SELECT ifnull(Location, '-') FROM tblAlbums WHERE Title='Abbey Road'")),
        QStringLiteral("-"));

    // Moves from row 2 to row 3 through the navigator, which has to write the row just as a click
    // in the grid does.
    window.DataAlbum->NextButton()->click();
    QCOMPARE(Grid()->currentIndex().row(), 3);
    QCOMPARE(Stored(QStringLiteral("SELECT Location FROM tblAlbums WHERE Title='Abbey Road'")),
        QStringLiteral("on loan"));
    QCOMPARE(Stored(QStringLiteral("SELECT SortName FROM tblArtists WHERE Artist='Beatles'")),
        QStringLiteral("beatles, the"));

    // The last change is written when the window closes.
    QTest::keyClick(Type(3, Col::Price, QStringLiteral("12.5")), Qt::Key_Return);
    // Row 3 is not left by moving the cursor, so closing has to write the price itself.
    window.cmdClose->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(
        Stored(QStringLiteral("SELECT Price FROM tblAlbums WHERE Title='Help'")), QStringLiteral("12.5"));
    QVERIFY(!Hourglass::IsBusy());
}

void tst_frmAlbumMaint::rowThatCannotBeWrittenKeepsTheCursor()
{
    frmAlbumMaint& window = Open();
    // Makes SQLite refuse every update of an album while reads go on working, so the edit can be
    // taken into the row but not written.
    mCollection->Run(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON tblAlbums "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QTest::keyClick(Type(1, Col::Year, QStringLiteral("1976")), Qt::Key_Return);

    // Leaving the row, sorting again and closing each tell the error and keep the row as typed.
    ClickCell(3, Col::Title);
    QCOMPARE(mSeams->prompter.messages.size(), 1);
    QCOMPARE(Grid()->currentIndex(), Cell(1, Col::Year));
    // The click had already chosen another cell, so the selection has to go back together with the
    // cursor; otherwise the highlight and the current row would differ.
    QCOMPARE(Grid()->selectionModel()->selectedIndexes(), QModelIndexList { Cell(1, Col::Year) });
    QTest::mouseClick(window.optYear, Qt::LeftButton);
    QCOMPARE(mSeams->prompter.messages.size(), 2);
    // Both the checked option and the order of the rows must stay, or the button would show a sort
    // that did not take place.
    QVERIFY(window.optArtist->isChecked());
    QCOMPARE(window.Rows().Order(), AlbumGridOrder::Artist);
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(mSeams->prompter.messages.size(), 3);
    // The text raised by the trigger has to reach the user in all three messages.
    for (const Message& message : std::as_const(mSeams->prompter.messages))
        QVERIFY2(message.text.contains(QStringLiteral("refused")), qPrintable(message.text));
    QCOMPARE(Shown(1, Col::Title), QStringLiteral("Gold"));
    QCOMPARE(Shown(1, Col::Year), QStringLiteral("1976"));
    // The row is still marked as pending, which is what lets a later attempt write it without
    // typing the year again.
    QCOMPARE(window.Rows().PendingRow(), 1);

    // With the cause gone, the same pending row is written by closing, and the window may go.
    mCollection->Run(QStringLiteral("DROP TRIGGER refuse"));
    window.cmdClose->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(Stored(QStringLiteral("SELECT Year FROM tblAlbums WHERE Title='Gold'")), QStringLiteral("1976"));
}

void tst_frmAlbumMaint::treeRebuiltAtClose_data()
{
    // The int() casts below match this column type, which QTest checks for each value streamed
    // into a row.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("album title") << int(Col::Title) << "Arrival (Remastered)" << true;
    QTest::newRow("artist name") << int(Col::ArtistName) << "ABBA" << true;
    // Slot and sort name must leave the tree as it is, so the filter set by the test has to
    // survive these edits.
    QTest::newRow("slot only") << int(Col::Slot) << "12" << false;
    QTest::newRow("sort name only") << int(Col::SortName) << "zz abba" << false;
}

void tst_frmAlbumMaint::treeRebuiltAtClose()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, rebuilt);
    MainWindow& tree = MainWindow::Instance();
    // The filter serves as a marker: if it is gone after closing, the whole tree was rebuilt. It
    // selects Arrival, the album in row 0 that the test then edits.
    FilterQuery filter; // a rebuild of the whole tree drops it
    filter.where = QStringLiteral(" Where tblAlbums.Title = ?");
    filter.values = { QStringLiteral("Arrival") };
    bool matched = false;
    QVERIFY(!tree.FilteredTreeRebuild(filter, matched));
    QVERIFY(matched);
    frmAlbumMaint& window = Open();
    QTest::keyClick(Type(0, column, text), Qt::Key_Return);
    window.cmdClose->click();
    QCOMPARE(tree.Filter().where.isEmpty(), rebuilt);
    if (rebuilt) {
        CatalogNode artist = tree.Tree().Root().Child(0);
        // One condition serves both rebuilding rows: "ABBA" shows in the artist's own text,
        // "Arrival (Remastered)" among its children.
        QVERIFY2(artist.Text().contains(QStringLiteral("ABBA")) || Children(artist).contains(text),
            qPrintable(artist.Text() + QLatin1Char(' ') + Children(artist).join(QLatin1Char(','))));
    }
}

void tst_frmAlbumMaint::optionSortsWhenItTakesTheFocus()
{
    frmAlbumMaint& window = Open();
    QTest::mouseClick(window.optRating, Qt::LeftButton);
    QVERIFY(window.optRating->isChecked());
    QCOMPARE(Shown(0, Col::Title), QStringLiteral("Help"));
    QCOMPARE(Shown(0, Col::Rating), QStringLiteral("*****"));

    // Taking the focus again sorts again, also when the option is already chosen.
    mCollection->Run(QStringLiteral("UPDATE tblAlbums SET Rating='*****' WHERE Title='Abbey Road'"));
    // Takes the focus off the option, so the next click gives it the focus anew. The option is
    // already checked, so a sort tied to a change of choice would not run here.
    Grid()->setFocus();
    QTest::mouseClick(window.optRating, Qt::LeftButton);
    // Abbey Road and Help now both have five stars, and Abbey Road comes first of the two. Its
    // rating was changed directly in the table, so seeing it here shows that sorting reads the
    // rows again.
    QCOMPARE(Shown(0, Col::Title), QStringLiteral("Abbey Road"));
    QCOMPARE(Grid()->currentIndex().row(), 0);
}

// Checks where the split box stands, then drags it open, tests what the two views share, and
// closes the split again by setting its position to 0.
void tst_frmAlbumMaint::splitBoxOpensASecondView()
{
    frmAlbumMaint& window = Open();
    SplitGrid* grid = window.AlbumGrid;
    QVERIFY(grid->Left()->isHidden());
    QWidget* box = grid->SplitBox();
    QVERIFY(box->isVisible());
    // At the grid's lower left, where the arrow points.
    const QPoint boxAt = box->mapTo(&window, QPoint(box->width() / 2, box->height()));
    QVERIFY(qAbs(boxAt.x() - window.Line1->From().x()) <= 2);
    QVERIFY(boxAt.y() < window.Line1->From().y());
    QVERIFY(boxAt.x() - grid->mapTo(&window, QPoint()).x() < 12);

    // The drag runs from x = 2 to x = 150, a distance of 148, and the split may differ from that
    // by 4 pixels.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(box, QPoint(150, 2));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(150, 2));
    QVERIFY(qAbs(grid->SplitPosition() - 148) <= 4);
    QVERIFY(!grid->Left()->isHidden());
    QCOMPARE(grid->Left()->model(), grid->Main()->model());
    // Sharing the selection model is what keeps both views on one current cell, so that editing
    // and leaving a row follow the same rules in either view.
    QCOMPARE(grid->Left()->selectionModel(), grid->Main()->selectionModel());

    // The two views keep their own columns in view and share the rows.
    grid->Main()->horizontalScrollBar()->setValue(grid->Main()->horizontalScrollBar()->maximum());
    QCOMPARE(grid->Left()->horizontalScrollBar()->value(), 0);
    grid->Left()->setCurrentIndex(Cell(3, Col::Title));
    QCOMPARE(Grid()->currentIndex(), Cell(3, Col::Title));
    // Saves a picture when the variable names a directory. It has no part in the result of the
    // test.
    if (const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR"); !grabs.isEmpty())
        window.grab().save(QDir(grabs).filePath(QStringLiteral("frmAlbumMaint-split.png")));

    grid->SetSplitPosition(0);
    QVERIFY(grid->Left()->isHidden());
}

void tst_frmAlbumMaint::help()
{
    frmAlbumMaint& window = Open();
    // A button writes the row's changes before it acts.
    QTest::keyClick(Type(0, Col::Year, QStringLiteral("1999")), Qt::Key_Return);
    // Filled while the help window is open and compared afterwards. Reading the year at that
    // moment shows that the row was written before the help appeared, not when it closed.
    QString heading, body, year;
    WhenModal([&](QWidget* help) {
        heading = ShownHelp(help).heading;
        body = ShownHelp(help).body;
        year = Stored(QStringLiteral("SELECT Year FROM tblAlbums WHERE Title='Arrival'"));
    });
    window.cmdHelpAlbumMaint->click();
    QCOMPARE(year, QStringLiteral("1999"));
    QCOMPARE(heading, QStringLiteral("Album Maintenance"));
    QCOMPARE(body, AlbumMaintHelpBody());
    // Five blank lines, so six paragraphs, with line ends of the form CR LF.
    QCOMPARE(body.count(QStringLiteral("\r\n\r\n")), 5);
    QVERIFY(
        body.startsWith(QStringLiteral("Use this screen to view or edit information about your albums.  ")));
    QVERIFY(body.endsWith(QStringLiteral("dragging it to the right or left.")));
}

void tst_frmAlbumMaint::resizeRules()
{
    frmAlbumMaint& window = Open();
    const double dpi = window.logicalDpiX();
    // The rules are given in twips and converted with the window's own resolution, so the test
    // does not depend on the screen. At 96 dpi, 200 twips are about 13 pixels.
    const auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
    window.resize(window.size() + QSize(120, 80));
    // Lets the resize and the layout that follows it finish before positions are read.
    QCoreApplication::processEvents();
    const int w = window.width(), h = window.height();
    QCOMPARE(window.AlbumGrid->width(), w - px(200));
    QCOMPARE(window.AlbumGrid->height(), h - px(2200));
    QCOMPARE(window.Label2->y(), h - px(1570));
    QCOMPARE(window.Line1->From().y(), h - px(1600));
    QCOMPARE(window.Line4->From(), window.Line1->To());
    QCOMPARE(window.Label3->y(), window.Line4->From().y() - px(100));
    QCOMPARE(window.cmdClose->y(), h - window.cmdClose->height() - px(100));
    // Positions form a chain: this button is placed from the middle of the window, and Frame1 from
    // the button's right edge, so a shift here moves both.
    QCOMPARE(window.cmdClose->x(), w / 2 - window.cmdClose->width() / 2 - px(1400));
    QCOMPARE(window.Frame1->x(), window.cmdClose->x() + window.cmdClose->width() + px(200));
    QCOMPARE(window.Frame1->y(), h - window.Frame1->height() - px(100));

    // At an outer width of 8000 twips or less nothing moves.
    QList<QRect> before;
    QList<QWidget*> controls = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    controls.removeIf(
        [](const QWidget* control) { return control->objectName().isEmpty(); }); // the size grip
    // Guards the comparison below: a named control added to or taken from the window changes this
    // number.
    QCOMPARE(controls.size(), 12);
    for (QWidget* control : controls)
        before.append(control->geometry());
    // The minimum size would otherwise stop the window from getting as narrow as the next line
    // asks.
    window.setMinimumSize(0, 0);
    // The limit counts the outer width while resize() sets the inner one, so the width of the
    // frame is taken off. The height shrinks by 40 too, and that must not move anything either.
    window.resize(px(8000) - (window.frameGeometry().width() - window.width()), h - 40);
    QCoreApplication::processEvents();
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls.at(i)->geometry(), before.at(i));
}

void tst_frmAlbumMaint::captionsShowWhole_data()
{
    QTest::addColumn<QSize>("grow"); // from the size the window opens at
    // A default QSize is invalid, which the test takes as "do not resize".
    QTest::newRow("default size") << QSize();
    // Far more than the window can shrink: resize() stops at the minimum size, so this row tests
    // that size without naming it.
    QTest::newRow("smallest") << QSize(-2000, -2000);
    QTest::newRow("larger") << QSize(300, 200);
}

void tst_frmAlbumMaint::captionsShowWhole()
{
    QFETCH(QSize, grow);
    frmAlbumMaint& window = Open();
    if (grow.isValid())
        window.resize(window.size() + grow);
    // Geometry is read only after the resize has been handled.
    QCoreApplication::processEvents();
    // The picture's name carries the row's tag, so the three sizes do not overwrite one another.
    const QString grabs = qEnvironmentVariable("ALV_GRAB_DIR");
    if (!grabs.isEmpty())
        window.grab().save(
            QDir(grabs).filePath(QStringLiteral("frmAlbumMaint-%1.png").arg(QTest::currentDataTag())));

    // Every control inside the window, none over another, each caption whole.
    QList<QWidget*> controls = { window.lblHeading, window.DataAlbum, window.AlbumGrid, window.Label2,
        window.Label3, window.cmdHelpAlbumMaint, window.cmdClose, window.Frame1 };
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* control = controls.at(i);
        QVERIFY2(window.rect().contains(control->geometry()), qPrintable(control->objectName()));
        // Starting at i + 1 compares each pair once and leaves out a control with itself.
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!control->geometry().intersects(controls.at(j)->geometry()),
                qPrintable(control->objectName() + QStringLiteral(" over ") + controls.at(j)->objectName()));
    }
    for (QLabel* label : { window.lblHeading, window.Label2, window.Label3 }) {
        // Measures the text wrapped to the label's present width. If it needs more lines than fit,
        // the rectangle grows past the label and the check fails.
        const QRect needed
            = label->fontMetrics().boundingRect(label->contentsRect(), Qt::TextWordWrap, label->text());
        QVERIFY2(label->contentsRect().contains(needed), qPrintable(label->objectName()));
    }
    // Searches at every depth, so buttons inside a frame are covered as well. The size hint
    // includes the caption, so a narrower button could cut it off.
    for (QWidget* control : window.findChildren<QWidget*>())
        if (qobject_cast<QRadioButton*>(control) || qobject_cast<QPushButton*>(control))
            QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(control->objectName()));
    QHeaderView* header = window.AlbumGrid->Main()->horizontalHeader();
    // Checks that no column is narrower than its heading needs.
    for (int column = 0; column < Col::Count; ++column)
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
            qPrintable(header->model()->headerData(column, Qt::Horizontal).toString()));
    // The arrow stays below the grid, beside its labels.
    for (DesignLine* line : { window.Line1, window.Line2, window.Line3, window.Line4 })
        QVERIFY(!line->geometry().intersects(window.AlbumGrid->geometry()));
}

// These tests show widgets, so they need the full QApplication this macro creates.
QTEST_MAIN(tst_frmAlbumMaint)
#include "tst_frmAlbumMaint.moc"
