#pragma once

// Arrays of several MiB that a large collection's tree is made of, taken from
// the system in 2 MiB pages where it offers them: filling such an array a
// page of 4 KiB at a time costs a page fault each, a large part of start-up's
// CPU at 200,000 albums (docs/performance.md). A block of less than 2 MiB
// comes from the heap as any other.

#include <cstddef>
#include <vector>

namespace alv {

// At least `bytes` bytes, never moved; throws std::bad_alloc when there is no
// memory.
void* AllocateLarge(std::size_t bytes);
// Gives back a block AllocateLarge made of that size.
void FreeLarge(void* block, std::size_t bytes);

template <typename T> struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U> LargeAllocator(const LargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLarge(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { FreeLarge(block, count * sizeof(T)); }

    template <typename U> bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

template <typename T> using LargeArray = std::vector<T, LargeAllocator<T>>;

} // namespace alv
