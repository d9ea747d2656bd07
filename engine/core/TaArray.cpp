/*
 * Prints the failed block's size to stderr and flushes it before aborting the process.
 */
#include "core/TaArray.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

void TaFatalOutOfMemory(int64_t bytes)
{
    std::fprintf(stderr, "fatal: out of memory (a block of %" PRId64 " bytes could not be allocated)\n", bytes);
    std::fflush(stderr);
    std::abort();
}
