#include "shared/DragListBox.h"

#include "platform/ui/NestedWait.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace alv {

namespace {

constexpr const char* kDragFormat = "application/x-albumvault-draglist";

// The cursor while an item is dragged: an arrow with a small list beside it
// whose middle line is lifted out.
QPixmap DragCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(11, 19);
    arrow.lineTo(8, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(14, 16, 17, 15);
    painter.setBrush(QColor(0, 0, 128));
    painter.drawRect(16, 18, 13, 2);
    painter.drawRect(19, 23, 12, 2);
    painter.drawRect(16, 28, 13, 2);
    return picture;
}

} // namespace

DragListBox::DragListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

QList<DragListItem> DragListBox::Items() const
{
    QList<DragListItem> items;
    items.reserve(count());
    for (int row = 0; row < count(); ++row)
        items.append({ item(row)->text(), item(row)->data(Qt::UserRole) });
    return items;
}

void DragListBox::SetItems(const QList<DragListItem>& items)
{
    clear();
    for (const DragListItem& entry : items) {
        auto* added = new QListWidgetItem(entry.text, this);
        added->setData(Qt::UserRole, entry.data);
    }
}

QMimeData* DragListBox::DragData() const
{
    auto* carried = new QMimeData;
    // Which list the drag came from: another list's items are not ours to move.
    carried->setData(QLatin1String(kDragFormat), QByteArray::number(reinterpret_cast<quintptr>(this)));
    return carried;
}

bool DragListBox::Carries(const QMimeData* carried) const
{
    return carried
        && carried->data(QLatin1String(kDragFormat)) == QByteArray::number(reinterpret_cast<quintptr>(this));
}

bool DragListBox::MoveCurrentTo(int target)
{
    QList<DragListItem> items = Items();
    int selected = currentRow();
    if (!MoveListItem(items, selected, target))
        return false;
    // The same items in their new order: each row takes the text and data moved into it.
    for (int row = 0; row < items.size(); ++row) {
        item(row)->setText(items.at(row).text);
        item(row)->setData(Qt::UserRole, items.at(row).data);
    }
    setCurrentRow(selected);
    return true;
}

QStringList DragListBox::mimeTypes() const
{
    return { QLatin1String(kDragFormat) };
}

void DragListBox::startDrag(Qt::DropActions)
{
    if (currentRow() < 0)
        return;
    // Qt's own drag would remove the item when a move ends; the drop has
    // already put it in its new place.
    auto* drag = new QDrag(this);
    drag->setMimeData(DragData());
    drag->setDragCursor(DragCursor(), Qt::MoveAction);
    const NestedWait wait;
    drag->exec(Qt::MoveAction);
}

int DragListBox::TargetAt(const QPoint& point) const
{
    QListWidgetItem* under = itemAt(point);
    return under ? row(under) : -1;
}

void DragListBox::ScrollNearEdge(const QPoint& point)
{
    const QRect area = viewport()->rect();
    const int margin = autoScrollMargin();
    if (hasAutoScroll() && (point.y() - area.top() < margin || area.bottom() - point.y() < margin))
        startAutoScroll();
}

void DragListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!Carries(event->mimeData())) {
        event->ignore();
        return;
    }
    QListWidget::dragEnterEvent(event);
}

void DragListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!Carries(event->mimeData())) {
        event->ignore();
        return;
    }
    const QPoint cursor = event->position().toPoint();
    const int target = TargetAt(cursor);
    ScrollNearEdge(cursor);
    if (target < 0 || target == currentRow()) {
        // Nowhere to go: no mark, and a drop here is refused.
        setDropIndicatorShown(false);
        viewport()->update();
        event->ignore();
        return;
    }
    // Qt puts its mark above or below an item by the half the cursor is in;
    // the item lands before the one under the cursor, so the mark is asked for
    // at that item's top edge.
    setDropIndicatorShown(true);
    const QRect place = visualItemRect(item(target));
    QDragMoveEvent atTop(QPoint(cursor.x(), place.top()), event->possibleActions(), event->mimeData(),
        event->buttons(), event->modifiers());
    QListWidget::dragMoveEvent(&atTop);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void DragListBox::dropEvent(QDropEvent* event)
{
    const int target = Carries(event->mimeData()) ? TargetAt(event->position().toPoint()) : -1;
    stopAutoScroll();
    setState(NoState);
    setDropIndicatorShown(true);
    viewport()->update();
    if (target < 0 || !MoveCurrentTo(target)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    emit ItemMoved();
}

} // namespace alv
