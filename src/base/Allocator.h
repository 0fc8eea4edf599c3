#pragma once

// The heap's behaviour for a program that builds large documents page by
// page (reports written as PDF): glibc's defaults give large buffers back to
// the system on every page and take them again for the next.

namespace alv {

// Keeps buffers of up to 32 MiB in the heap and trims it only when far more
// is free; the program calls it first thing, before any thread starts.
void TuneAllocator();

// Gives the heap's free memory back to the system now.
void TrimAllocator();

// The program's resident memory in bytes, the heap's free holes included;
// 0 where the system does not tell.
long long ResidentBytes();

} // namespace alv
