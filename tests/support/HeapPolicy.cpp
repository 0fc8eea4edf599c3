// Linked into every test program: it runs on the heap the program's main
// sets up, from before its own main starts.
#include "base/Allocator.h"

namespace {

[[maybe_unused]] const bool sHeapPolicy = [] {
    alv::TuneAllocator();
    return true;
}();

} // namespace
