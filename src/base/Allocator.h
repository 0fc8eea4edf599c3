#pragma once

// The heap's policy, one for the program and its tests alike.

namespace alv {

// Keeps blocks of up to 32 MiB in the heap and trims it only when 256 MiB
// lie free at its top. Writing a report as PDF pays for it: Qt's PDF writer
// takes a compression stream and page buffers of a few hundred KiB for every
// page and lets them go again, and glibc's defaults hand such blocks back to
// the system each time and fault them in again for the next page (the track
// list of 200,000 albums: 52-65 s with it, 165-190 s without). Nothing else
// measured pays or loses time by it (start-up, the tree, the preview); what
// it costs is memory let go but kept resident until the heap is trimmed
// (after a report, ReleaseReportMemory does), some 6 MiB after start-up and
// 15 MiB after the Reports window at 200,000 albums. The program's main and
// every test program call it first thing, before any thread starts.
void TuneAllocator();

// Gives the heap's free memory back to the system now.
void TrimAllocator();

// The program's resident memory in bytes, the heap's free holes included;
// 0 where the system does not tell.
long long ResidentBytes();

} // namespace alv
