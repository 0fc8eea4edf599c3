/*
 * Checks that a dragged item lands directly above the item it is dropped on, and that its data and
 * the selection go with it. One test drives the rule itself, MoveListItem, on a plain list. The
 * other two send Qt drag events to a DragListBox through DragTo and read the order back with
 * Items, once with the list's own drag data and once with another list's.
 */
#include "shared/DragList.h"
#include "shared/DragListBox.h"

#include "support/TestEnv.h"

#include <QMimeData>
#include <QTest>

using namespace alv;

namespace {

// The list's texts, "" standing for the empty end item; each item's data is
// the place it started in, so a test sees the data travel with its text.
QList<DragListItem> ItemsOf(const QStringList& texts)
{
    QList<DragListItem> items;
    for (int i = 0; i < texts.size(); ++i)
        items.append({ texts.at(i), i });
    return items;
}

QStringList TextsOf(const QList<DragListItem>& items)
{
    QStringList texts;
    for (const DragListItem& item : items)
        texts.append(item.text);
    return texts;
}

// The empty end item is row 4, so the valid rows are 0 to 4. The texts all differ, so comparing
// texts is enough to prove the order.
const QStringList kList = { "A", "B", "C", "D", "" };

// Shows Qt's mark as the list sets it.
class ProbeList : public DragListBox {
public:
    using DragListBox::DragListBox;
    // dropIndicatorPosition() is protected in Qt, so reading it takes a subclass.
    bool MarkAbove() const { return showDropIndicator() && dropIndicatorPosition() == AboveItem; }
};

} // namespace

// The drag list: where a dragged item lands, through the rule and through the
// list box's own drag and drop handling.
class tst_DragList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void movesSelectedItem_data();
    void movesSelectedItem();
    void dropsThroughTheList_data();
    void dropsThroughTheList();
    void refusesAnotherListsDrag();

private:
    // Sends a drag of the current item to `point` and, when `drop`, drops it there.
    bool DragTo(DragListBox& list, const QPoint& point, bool drop, const QMimeData* data = nullptr);
};

void tst_DragList::initTestCase()
{
    test::UseTestEnvironment();
}

void tst_DragList::movesSelectedItem_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedSelected");

    // Taking A out shifts C from row 2 to row 1, so a downward move ends at target - 1, here 1.
    QTest::newRow("A onto C") << kList << 0 << 2 << QStringList { "B", "A", "C", "D", "" } << 1;
    // Going up, the rows before the target do not shift, so D ends at the target row itself.
    QTest::newRow("D onto B") << kList << 3 << 1 << QStringList { "A", "D", "B", "C", "" } << 1;
    QTest::newRow("B onto the empty end item")
        << kList << 1 << 4 << QStringList { "A", "C", "D", "B", "" } << 3;
    QTest::newRow("D onto A") << kList << 3 << 0 << QStringList { "D", "A", "B", "C", "" } << 0;
    // A already stands directly above B: the landing row is 1 - 1 = 0, its own row, so nothing
    // moves.
    QTest::newRow("A onto B stays") << kList << 0 << 1 << kList << 0;
    QTest::newRow("empty end item onto B") << kList << 4 << 1 << QStringList { "A", "", "B", "C", "D" } << 1;
    // Row 5 equals the item count and is refused. The lowest target is the end item, so an item
    // dragged from above cannot land beneath it.
    QTest::newRow("past the end item") << kList << 0 << 5 << kList << 0;
    QTest::newRow("onto itself") << kList << 2 << 2 << kList << 2;
    QTest::newRow("outside") << kList << 2 << -1 << kList << 2;
    QTest::newRow("beyond the list") << kList << 2 << 6 << kList << 2;
    QTest::newRow("nothing selected") << kList << -1 << 2 << kList << -1;
    QTest::newRow("selection beyond the list") << kList << 5 << 2 << kList << 5;
}

void tst_DragList::movesSelectedItem()
{
    QFETCH(QStringList, texts);
    QFETCH(int, selected);
    QFETCH(int, target);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedSelected);

    QList<DragListItem> items = ItemsOf(texts);
    const bool moved = MoveListItem(items, selected, target);
    QCOMPARE(TextsOf(items), expected);
    QCOMPARE(selected, expectedSelected);
    // The result is true just when the order changed, so a drop that leaves the item in its place
    // reports no move.
    QCOMPARE(moved, expected != texts);
    for (const DragListItem& item : std::as_const(items))
        QCOMPARE(texts.at(item.data.toInt()), item.text);
}

// Without `drop` the sequence ends after the move event, so the caller can still read the mark.
// With it, the drop is sent even if the move was refused, which makes the drop handler refuse by
// itself.
bool tst_DragList::DragTo(DragListBox& list, const QPoint& point, bool drop, const QMimeData* data)
{
    // The events keep only a pointer to the data, so `own` has to outlive all three of them; data
    // passed in stays the caller's to delete.
    std::unique_ptr<QMimeData> own(data ? nullptr : list.DragData());
    const QMimeData* carried = data ? data : own.get();
    QDragEnterEvent enter(point, Qt::MoveAction, carried, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QDragMoveEvent move(point, Qt::MoveAction, carried, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &move);
    if (!drop)
        return move.isAccepted();
    QDropEvent dropped(point, Qt::MoveAction, carried, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &dropped);
    return dropped.isAccepted();
}

void tst_DragList::dropsThroughTheList_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("onto"); // -1: below the items
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("expectedCurrent");

    QTest::newRow("A onto C") << 0 << 2 << QStringList { "B", "A", "C", "D", "" } << 1;
    QTest::newRow("D onto B") << 3 << 1 << QStringList { "A", "D", "B", "C", "" } << 1;
    QTest::newRow("B onto the empty end item") << 1 << 4 << QStringList { "A", "C", "D", "B", "" } << 3;
    QTest::newRow("onto itself") << 2 << 2 << kList << 2;
    QTest::newRow("outside the items") << 1 << -1 << kList << 1;
}

void tst_DragList::dropsThroughTheList()
{
    QFETCH(int, dragged);
    QFETCH(int, onto);
    QFETCH(QStringList, expected);
    QFETCH(int, expectedCurrent);

    ProbeList list;
    list.SetItems(ItemsOf(kList));
    list.resize(200, 300);
    list.show();
    // The item rectangles read below depend on the list being shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setCurrentRow(dragged);
    int moves = 0;
    connect(&list, &DragListBox::ItemMoved, &list, [&moves] { ++moves; });

    // The lower half of the item: Qt's own move would put it below.
    const QRect place = onto >= 0 ? list.visualItemRect(list.item(onto)) : QRect();
    const QPoint point = onto >= 0 ? QPoint(place.center().x(), place.bottom() - 1)
                                   : QPoint(20, list.visualItemRect(list.item(4)).bottom() + 30);
    const bool accepted = DragTo(list, point, false);
    QCOMPARE(accepted, expected != kList);
    if (accepted) {
        // The mark stands above the item dropped on.
        QVERIFY(list.MarkAbove());
    }
    QCOMPARE(DragTo(list, point, true), expected != kList);

    const QList<DragListItem> items = list.Items();
    QCOMPARE(TextsOf(items), expected);
    for (const DragListItem& item : items)
        QCOMPARE(kList.at(item.data.toInt()), item.text);
    QCOMPARE(list.currentRow(), expectedCurrent);
    QVERIFY(list.currentItem()->isSelected());
    QCOMPARE(list.count(), kList.size());
    // Two drags were sent, the first without a drop, so a count of 1 shows that hovering alone
    // moves nothing. A refused drop emits no signal.
    QCOMPARE(moves, expected != kList ? 1 : 0);
}

// Both lists hold the same items with row 0 current, and dragging row 0 onto row 2 is accepted
// when the data is the list's own. The refusal here can therefore only come from where the drag
// started.
void tst_DragList::refusesAnotherListsDrag()
{
    DragListBox list;
    DragListBox other;
    list.SetItems(ItemsOf(kList));
    other.SetItems(ItemsOf(kList));
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setCurrentRow(0);
    other.setCurrentRow(0);
    std::unique_ptr<QMimeData> foreign(other.DragData());
    const QPoint point = list.visualItemRect(list.item(2)).center();
    QVERIFY(!DragTo(list, point, true, foreign.get()));
    QCOMPARE(TextsOf(list.Items()), kList);
}

QTEST_MAIN(tst_DragList)
#include "tst_DragList.moc"
