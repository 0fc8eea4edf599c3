/*
 * Builds the location window on the shared PickListWindow base.
 */
#include "catalog/frmLocation.h"

namespace alv {

frmLocation::frmLocation(QWidget* parent)
    : PickListWindow(PickListKind::Location, parent), LocationGrid(Grid), DataLocation(Data)
{
}

} // namespace alv
