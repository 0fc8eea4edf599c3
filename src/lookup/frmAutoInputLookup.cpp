#include "lookup/frmAutoInput.h"

namespace alv {

// Placeholders until the lookup run and its report are built.
void frmAutoInput::cmdInternetLookup_Click() { }
void frmAutoInput::cmdReport_Click() { }

} // namespace alv
