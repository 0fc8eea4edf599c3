#pragma once

// The heap's policy, one for the program and its tests alike.

namespace alv {

// Keeps blocks of up to 32 MiB in the heap and trims it only when 256 MiB
// lie free at its top. It was set for Qt's PDF writer, which takes a
// compression stream and page buffers of a few hundred KiB for every page and
// lets them go again: glibc's defaults hand such blocks back to the system
// each time and fault them in again for the next page. What it saves is
// measured in docs/performance.md (little, with the report engine as it is
// now); what it costs is memory let go but kept resident until the heap is
// trimmed (after a report, ReleaseReportMemory does). The program's main and
// every test program call it first thing, before any thread starts.
void TuneAllocator();

// Gives the heap's free memory back to the system now.
void TrimAllocator();

// The program's resident memory in bytes, the heap's free holes included;
// 0 where the system does not tell.
long long ResidentBytes();

} // namespace alv
