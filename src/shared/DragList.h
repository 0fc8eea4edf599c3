#pragma once

// Reordering a list by dragging one of its items onto another, the rule every
// drag list of the program shares (the track rearranging, play list and
// music-file catalog windows). Each list ends with an empty item: dropping on
// it moves an item to the end.

#include <QList>
#include <QString>
#include <QVariant>

namespace alv {

// One item of a drag list: its text and the value it carries, which travels with it.
struct DragListItem {
    QString text;
    QVariant data;

    bool operator==(const DragListItem&) const = default;
};

// Moves the selected item, with its data, to just before the item at
// `target` (the empty end item of a list puts it last among the real ones) and
// selects it where it lands. Nothing happens when the selection or the target
// is negative or not an item, or the target is the selected item itself.
// Returns whether the order changed.
bool MoveListItem(QList<DragListItem>& items, int& selected, int target);

} // namespace alv
