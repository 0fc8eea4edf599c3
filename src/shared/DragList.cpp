#include "shared/DragList.h"

namespace alv {

bool MoveListItem(QList<DragListItem>& items, int& selected, int target)
{
    const int source = selected;
    const int count = static_cast<int>(items.size());
    if (source < 0 || source >= count || target < 0 || target >= count || target == source)
        return false;
    // Inserted before the target, then taken out where it was; an item moved
    // down lands one place higher than the target, since it left a gap above it.
    const DragListItem moved = items.at(source);
    items.insert(target, moved);
    items.removeAt(target < source ? source + 1 : source);
    selected = target < source ? target : target - 1;
    return selected != source;
}

} // namespace alv
