/*
 * Counts monotonic time and sleeps; counter and frequency share one constant, so their units
 * agree.
 */
#include "platform/os/TaOsTime.h"

#include <cerrno>
#include <time.h>

namespace
{
constexpr int64_t TA_OS_NANOSECONDS_PER_SECOND = 1000000000;
}

int64_t TaOsGetPerformanceCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * TA_OS_NANOSECONDS_PER_SECOND + now.tv_nsec;
}

int64_t TaOsGetPerformanceFrequency() { return TA_OS_NANOSECONDS_PER_SECOND; }

void TaOsSleepMilliseconds(uint32_t milliseconds)
{
    timespec remaining{};
    remaining.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    // 1500 ms gives 1 s and 500,000,000 ns; nanosleep rejects 1,000,000,000 or more here.
    remaining.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    // An interrupted call stores the unslept time in remaining, so the retry waits only that.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}
