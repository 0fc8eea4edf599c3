/*
 * Builds the media type window on the shared PickListWindow base.
 */
#include "catalog/frmMediaType.h"

namespace alv {

frmMediaType::frmMediaType(QWidget* parent)
    : PickListWindow(PickListKind::MediaType, parent), MediaTypeGrid(Grid), DataMediaType(Data)
{
}

} // namespace alv
