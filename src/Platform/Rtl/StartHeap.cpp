#include "src/Platform/Rtl/StartHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

bool ReserveStartHeap(std::size_t bytes)
{
#if defined(__GLIBC__)
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    if (bytes < 4 * page)
        return false;
    // A block this large is mapped on its own; freeing it raises the size from which the allocator
    // maps blocks to the block's size, and the free space it keeps at the heap's end to twice that
    // (its documented adjustment), so that the block below comes from the heap and stays there.
    void* mapped = std::malloc(bytes);
    if (!mapped)
        return false;
    std::free(mapped);
    const std::size_t heapBytes = bytes - 2 * page;
    void* block = std::malloc(heapBytes);
    if (!block)
        return false;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~std::uintptr_t(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(block) + heapBytes) & ~std::uintptr_t(page - 1);
    const bool populated = to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
    // Back to the free space at the heap's end, which is below the limit from which it is returned.
    std::free(block);
    return populated;
#else
    (void)bytes;
    return false;
#endif
}
