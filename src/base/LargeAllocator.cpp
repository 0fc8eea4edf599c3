#include "base/LargeAllocator.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace alv {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kPage = 4096;

// Whole small pages: the tail past the last whole 2 MiB takes small pages,
// so nothing is resident beyond what is written. Taking the tail as a large
// page too saves a few hundred page faults at start-up but holds up to 2 MiB
// unused for each array.
std::size_t MappedSize(std::size_t bytes)
{
    return (bytes + kPage - 1) & ~(kPage - 1);
}

} // namespace

void* AllocateLarge(std::size_t bytes)
{
    if (bytes < kHugePage)
        return ::operator new(bytes);
    // Mapped with room to start on a 2 MiB boundary, the rest given back: a
    // huge page covers only an aligned 2 MiB wholly inside the mapping.
    const std::size_t size = MappedSize(bytes);
    const std::size_t span = size + kHugePage - kPage;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t end = start + span; end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
#if defined(MADV_HUGEPAGE)
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* block, std::size_t bytes)
{
    if (!block)
        return;
    if (bytes < kHugePage)
        ::operator delete(block);
    else
        munmap(block, MappedSize(bytes));
}

} // namespace alv
