#pragma once

namespace alv {

// The checks before the main window: installs the program folder on the very
// first start, sets gAppName, gDBPath (the collection used last when it still
// exists, else the default one) and gPicturesPath (the "Pictures" folder beside
// the collection, made when missing), checks that the collection file can be
// written and opens as a collection, and shows the boxes of the checks.
// Returns false when the program must end.
bool ResolveStartupPaths();

} // namespace alv
