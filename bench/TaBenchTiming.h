// Timing helpers of the benchmarks that time two sides in turn inside one
// iteration: seconds since a moment, the calling thread's CPU seconds, and
// the median of the samples.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

inline double TaBenchSeconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline double TaBenchMedian(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU seconds the calling thread has used: on a loaded machine the time a
// single-threaded side spends working, without the time it waits for a core.
inline double TaBenchThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
