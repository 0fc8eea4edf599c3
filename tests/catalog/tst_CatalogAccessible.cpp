#include "catalog/MainWindow.h"
#include "shared/NodeKeys.h"
#include "support/FakeSeams.h"
#include "support/TestCollection.h"
#include "support/TestEnv.h"
#include "support/WidgetTesting.h"

#include <QAccessible>
#include <QHash>
#include <QTest>
#include <QTreeView>

using namespace alv;
using namespace alv::test;

namespace {

// The tree's rows from top to bottom, as the view itself walks them.
QStringList RowsOnScreen(QTreeView* view)
{
    QStringList rows;
    for (QModelIndex at = view->model()->index(0, 0); at.isValid(); at = view->indexBelow(at))
        rows.append(at.data().toString());
    return rows;
}

// The child number the view gives each row on screen in the accessibility
// events it sends (focus, selection). Offscreen Qt has no platform
// accessibility, so the view sends none; Qt's own interface for a plain tree
// view gives a row's cell the number of those events, so a plain view over the
// same model, opened alike, tells them.
QList<int> NumbersInViewEvents(QTreeView* view)
{
    QTreeView plain;
    plain.setHeaderHidden(view->isHeaderHidden());
    plain.setModel(view->model());
    int rows = 0;
    for (QModelIndex at = view->model()->index(0, 0); at.isValid(); at = view->indexBelow(at), ++rows)
        if (view->isExpanded(at))
            plain.expand(at);
    plain.doItemsLayout();
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(&plain);
    QList<int> numbers;
    for (int row = 0; row < rows; ++row)
        numbers.append(qt->indexOfChild(qt->tableInterface()->cellAt(row, 0)));
    return numbers;
}

// The cell a screen reader is given for the view's focus event with `number`.
QAccessibleInterface* FocusEventCell(QTreeView* view, int number)
{
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(number);
    return event.accessibleInterface();
}

// Tells the tree's interface of a change, as Qt does when a screen reader listens.
void TellOfChange(QTreeView* view, QAccessibleTableModelChangeEvent::ModelChangeType change)
{
    QAccessibleTableModelChangeEvent event(view, change);
    QAccessible::queryAccessibleInterface(view)->tableInterface()->modelChange(&event);
}

} // namespace

// What a screen reader hears of the catalog tree: the selected row, each
// row's cell and the cells the view's own events name, all numbered as the
// rows stand on screen.
class tst_CatalogAccessible : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selectedRowIsTheRowOnScreen_data();
    void selectedRowIsTheRowOnScreen();
    void rowsStayInStepWithTheTree();

private:
    MainWindow& Window() { return MainWindow::Instance(); }
    CatalogNode Named(const QString& name) { return Window().Tree().FindByKey(mKeys.value(name)); }
    QTreeView* View() { return Child<QTreeView>(Window(), QStringLiteral("tvwDB")); }
    QAccessibleInterface* Tree() { return QAccessible::queryAccessibleInterface(View()); }
    // Every row on screen has its cell, numbered as the view numbers it.
    void CheckEveryRow(const char* step);

    std::unique_ptr<FakeSeams> mSeams;
    std::unique_ptr<TestCollection> mCollection;
    QHash<QString, QString> mKeys;
};

void tst_CatalogAccessible::initTestCase()
{
    test::UseTestEnvironment();
    SetLetterPrefixMeasure([](const QString&) { return 90.0; });
}

void tst_CatalogAccessible::init()
{
    mSeams = std::make_unique<FakeSeams>();
    mCollection = std::make_unique<TestCollection>();
    const int abba = mCollection->AddArtist(QStringLiteral("ABBA"));
    const int beatles = mCollection->AddArtist(QStringLiteral("Beatles"), QStringLiteral("The"));
    const int zed = mCollection->AddArtist(QStringLiteral("Zed"));
    const int gold = mCollection->AddAlbum(abba, QStringLiteral("Gold"), {}, QStringLiteral("GOLD1"));
    for (int track : { 7, 42, 100 })
        mCollection->Run(QStringLiteral("INSERT INTO tblTracks (AlbumID, TrackID, Title) VALUES (?, ?, ?)"),
            { gold, track, QStringLiteral("Song %1").arg(track) });
    const int help = mCollection->AddAlbum(beatles, QStringLiteral("Help!"), { QStringLiteral("Help!") });
    const int abbey = mCollection->AddAlbum(beatles, QStringLiteral("Abbey Road"));
    mKeys = { { "ABBA", ArtistKey(abba) }, { "Beatles", ArtistKey(beatles) }, { "Zed", ArtistKey(zed) },
        { "Gold", AlbumKey(gold) }, { "Help!", AlbumKey(help) }, { "Abbey Road", AlbumKey(abbey) },
        { "Song 42", TrackKey(42, gold) }, { "Song 100", TrackKey(100, gold) } };
    Window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window()));
    // Gold's tracks are read when it is first selected; then only the root shows open.
    Window().Tree().SetCurrent(Named("Gold"));
    Named("ABBA").SetExpanded(false);
}

void tst_CatalogAccessible::cleanup()
{
    MainWindow::UnloadInstance();
    mCollection.reset();
    mSeams.reset();
}

void tst_CatalogAccessible::selectedRowIsTheRowOnScreen_data()
{
    QTest::addColumn<QStringList>("expand");
    QTest::addColumn<QStringList>("collapse");
    QTest::addColumn<QString>("select");
    QTest::addColumn<int>("row");

    // On screen with everything open: the root 0, ABBA 1, Gold 2, its songs
    // 3 to 5, The Beatles 6, Abbey Road 7, Help! 8, Zed 9.
    const QStringList all { "ABBA", "Gold", "Beatles" };
    QTest::newRow("artist under the root") << QStringList() << QStringList() << "Beatles" << 2;
    QTest::newRow("artist below an open artist") << QStringList { "ABBA" } << QStringList() << "Beatles" << 3;
    QTest::newRow("artist below open albums") << all << QStringList() << "Zed" << 9;
    QTest::newRow("album of an open artist") << QStringList { "Beatles" } << QStringList() << "Help!" << 4;
    QTest::newRow("album below an open album") << all << QStringList() << "Help!" << 8;
    QTest::newRow("song of an open album") << all << QStringList() << "Song 42" << 4;
    QTest::newRow("album below a closed album") << all << QStringList { "Gold" } << "Help!" << 5;
    QTest::newRow("artist below a closed artist") << all << QStringList { "ABBA" } << "Zed" << 5;
}

void tst_CatalogAccessible::selectedRowIsTheRowOnScreen()
{
    QFETCH(QStringList, expand);
    QFETCH(QStringList, collapse);
    QFETCH(QString, select);
    QFETCH(int, row);

    for (const QString& name : expand)
        Named(name).SetExpanded(true);
    for (const QString& name : collapse)
        Named(name).SetExpanded(false);
    const CatalogNode node = Named(select);
    QVERIFY(node);
    Window().Tree().SetCurrent(node);
    const QStringList rows = RowsOnScreen(View());
    QCOMPARE(rows.indexOf(node.Text()), row);

    QAccessibleInterface* tree = Tree();
    QAccessibleTableInterface* table = tree->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), rows.size());
    QCOMPARE(table->selectedRows(), QList<int> { row });
    QCOMPARE(table->selectedRowCount(), 1);
    QVERIFY(table->isRowSelected(row));
    const QList<QAccessibleInterface*> selected = table->selectedCells();
    QCOMPARE(table->selectedCellCount(), 1);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->text(QAccessible::Name), node.Text());
    QCOMPARE(selected.first()->tableCellInterface()->rowIndex(), row);

    QAccessibleInterface* cell = table->cellAt(row, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), node.Text());
    QVERIFY(cell->state().selected);
    QVERIFY(cell->state().focused);
    QCOMPARE(tree->focusChild(), cell);

    // The view tells of the new current row by a child number of its own.
    const int number = NumbersInViewEvents(View()).value(row, -1);
    QCOMPARE(FocusEventCell(View(), number), cell);
    QCOMPARE(tree->indexOfChild(cell), number);
}

void tst_CatalogAccessible::CheckEveryRow(const char* step)
{
    const QStringList rows = RowsOnScreen(View());
    const QList<int> numbers = NumbersInViewEvents(View());
    QAccessibleInterface* tree = Tree();
    QAccessibleTableInterface* table = tree->tableInterface();
    QVERIFY2(table, step);
    QVERIFY2(table->rowCount() == rows.size(), step);
    QVERIFY2(tree->childCount() == (rows.size() + 1) * table->columnCount(), step);
    for (int row = 0; row < rows.size(); ++row) {
        const QByteArray what = QByteArray(step) + ", row " + QByteArray::number(row);
        QAccessibleInterface* cell = table->cellAt(row, 0);
        QVERIFY2(cell, what);
        QCOMPARE(cell->text(QAccessible::Name), rows.at(row));
        QVERIFY2(cell->tableCellInterface()->rowIndex() == row, what);
        QVERIFY2(tree->indexOfChild(cell) == numbers.at(row), what);
        QVERIFY2(FocusEventCell(View(), numbers.at(row)) == cell, what);
    }
    const CatalogNode current = Window().Tree().Current();
    QVERIFY2(current, step);
    QAccessibleInterface* focused = tree->focusChild();
    QVERIFY2(focused, step);
    QCOMPARE(focused->text(QAccessible::Name), current.Text());
    QVERIFY2(table->selectedRows() == QList<int> { static_cast<int>(rows.indexOf(current.Text())) }, step);
}

void tst_CatalogAccessible::rowsStayInStepWithTheTree()
{
    CatalogTree& tree = Window().Tree();
    QTreeView* view = View();
    const auto inStep = [this](const char* step) {
        CheckEveryRow(step);
        return !QTest::currentTestFailed();
    };
    if (!inStep("at first"))
        return;

    // Opened through the cell's own action, as a screen reader does.
    QAccessibleInterface* beatles = Tree()->tableInterface()->cellAt(2, 0);
    QVERIFY(beatles);
    QVERIFY(beatles->state().expandable);
    QVERIFY(beatles->state().collapsed);
    QVERIFY(beatles->actionInterface());
    QVERIFY(beatles->actionInterface()->actionNames().contains(QStringLiteral("expand")));
    beatles->actionInterface()->doAction(QStringLiteral("expand"));
    QVERIFY(Named("Beatles").IsExpanded());
    QVERIFY(beatles->state().expanded);
    if (!inStep("a cell opened"))
        return;

    Named("ABBA").SetExpanded(true);
    Named("Gold").SetExpanded(true);
    tree.SetCurrent(Named("Song 100"));
    if (!inStep("songs shown"))
        return;

    Named("ABBA").SetExpanded(false); // the selection moves up to ABBA
    if (!inStep("an artist closed"))
        return;

    tree.Add(Named("Beatles"), QStringLiteral("AlbumID=999"), QStringLiteral("Beatles for Sale"),
        QStringLiteral("tblAlbums "), QStringLiteral("CD"));
    TellOfChange(view, QAccessibleTableModelChangeEvent::RowsInserted);
    tree.SetSorted(Named("Beatles")); // Help! moves down a row
    tree.SetCurrent(Named("Help!"));
    if (!inStep("an album added and sorted in"))
        return;

    tree.Remove(Named("Abbey Road"));
    TellOfChange(view, QAccessibleTableModelChangeEvent::RowsRemoved);
    if (!inStep("an album removed"))
        return;

    Named("Beatles").SetExpanded(false);
    if (!inStep("an artist with the selection closed"))
        return;

    Window().cmdReloadTree_Click();
    TellOfChange(view, QAccessibleTableModelChangeEvent::ModelReset);
    inStep("rebuilt");
}

QTEST_MAIN(tst_CatalogAccessible)
#include "tst_CatalogAccessible.moc"
