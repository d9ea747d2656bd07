// Timing helpers of the benchmarks that time two sides in turn inside one
// iteration: seconds since a moment, the calling thread's CPU seconds, and
// the median of the samples.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include <time.h>

inline double TaBenchSeconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// CPU seconds the calling thread has used (user and system): on a loaded
// machine the figure least moved by other work.
inline double TaBenchThreadCpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double TaBenchMedian(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
