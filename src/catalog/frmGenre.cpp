/*
 * Builds the genre window by passing its list kind to PickListWindow.
 */
#include "catalog/frmGenre.h"

namespace alv {

frmGenre::frmGenre(QWidget* parent)
    : PickListWindow(PickListKind::Genre, parent), GenreGrid(Grid), DataGenre(Data)
{
}

} // namespace alv
