// The player's lookup of an unknown disc on the CDDB service, and its add to
// the collection.

#include "playback/frmCDPlay.h"

namespace alv {

void frmCDPlay::cmdLookupCD_Click() { }

void frmCDPlay::cmdAddCD_Click() { }

} // namespace alv
