/*
 * Sets glibc's heap thresholds, trims the heap on request and reads the process's resident size
 * from /proc.
 */
#include "base/Allocator.h"

#include <cstdio>
#include <cstdlib> // defines __GLIBC__ on glibc

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace alv {

void TuneAllocator()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

void TrimAllocator()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

long long ResidentBytes()
{
    // The first two fields are total and resident size in pages, so 2560 resident pages of 4096
    // bytes give 10485760.
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    long long size = 0;
    long long resident = 0;
    const bool read = std::fscanf(file, "%lld %lld", &size, &resident) == 2;
    std::fclose(file);
    return read ? resident * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace alv
