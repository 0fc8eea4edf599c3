#pragma once

#include "shared/DragList.h"

#include <QListWidget>

class QMimeData;

namespace alv {

// A list box whose items the user puts in order by dragging one onto
// another: it lands just before the item it is dropped on (on the trailing
// empty item: at the end), follows MoveListItem, and is selected there. A drop
// on the dragged item itself, outside the items or from elsewhere changes
// nothing. While dragging, Qt's drop indicator marks the place above the item
// under the cursor and the cursor shows the list's own drag picture. Each
// item's data is kept in Qt::UserRole.
class DragListBox : public QListWidget {
    Q_OBJECT

public:
    explicit DragListBox(QWidget* parent = nullptr);

    QList<DragListItem> Items() const;
    void SetItems(const QList<DragListItem>& items);

    // What a drag of this list's current item carries; its drops take nothing else.
    QMimeData* DragData() const;

    // Moves the current item as a drop on row `target` does; false when nothing moved.
    bool MoveCurrentTo(int target);

signals:
    // An item was dropped in a new place.
    void ItemMoved();

protected:
    QStringList mimeTypes() const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Carries(const QMimeData* carried) const;
    // The row of the item under a viewport point, -1 outside the items.
    int TargetAt(const QPoint& point) const;
    void ScrollNearEdge(const QPoint& point);
};

} // namespace alv
