#include "platform/os/TaOsMemory.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace
{

// The size of a transparent huge page on x86-64 and most 64-bit ARM kernels.
constexpr size_t TA_OS_HUGE_PAGE = size_t(2) << 20;

// Faults a range in for writing (Linux 5.14 on); older headers lack the name.
#ifdef MADV_POPULATE_WRITE
constexpr int TA_OS_MADV_POPULATE_WRITE = MADV_POPULATE_WRITE;
#else
constexpr int TA_OS_MADV_POPULATE_WRITE = 23;
#endif

size_t TaOsRoundToHugePages(size_t size)
{
    return (size + TA_OS_HUGE_PAGE - 1) & ~(TA_OS_HUGE_PAGE - 1);
}

} // namespace

void* TaOsAllocateLargeBlock(size_t size)
{
    if (size < TA_OS_LARGE_BLOCK_MIN)
        return std::malloc(size > 0 ? size : 1);
    const size_t rounded = TaOsRoundToHugePages(size);
    if (rounded < size)
        return nullptr; // the size leaves no room for rounding
    // One huge page more than needed, so that a 2 MiB boundary lies inside;
    // the slack before and after it is given back at once.
    const size_t reserved = rounded + TA_OS_HUGE_PAGE;
    if (reserved < rounded)
        return nullptr;
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (first + TA_OS_HUGE_PAGE - 1) & ~static_cast<uintptr_t>(TA_OS_HUGE_PAGE - 1);
    if (start > first)
        munmap(mapped, start - first);
    const uintptr_t end = start + rounded;
    if (first + reserved > end)
        munmap(reinterpret_cast<void*>(end), first + reserved - end);
    // Advice only: without huge pages the block still works page by page.
    madvise(reinterpret_cast<void*>(start), rounded, MADV_HUGEPAGE);
    // Faulted in now, in one call; a kernel without the call faults the pages
    // in one by one as they are written.
    madvise(reinterpret_cast<void*>(start), rounded, TA_OS_MADV_POPULATE_WRITE);
    return reinterpret_cast<void*>(start);
}

void TaOsFreeLargeBlock(void* block, size_t size)
{
    if (block == nullptr)
        return;
    if (size < TA_OS_LARGE_BLOCK_MIN)
        std::free(block);
    else
        munmap(block, TaOsRoundToHugePages(size));
}
