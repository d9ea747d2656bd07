// Timing helpers of the benchmarks that time two sides in turn inside one
// iteration: seconds since a moment, and the median of the samples.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

inline double TaBenchSeconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The calling thread's CPU time in seconds: on a loaded machine it leaves out
// the time spent waiting for a core, which wall time counts.
inline double TaBenchThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU seconds of this thread that running `work` once takes.
template <class TWork>
double TaBenchCpuSecondsOf(const TWork& work)
{
    const double start = TaBenchThreadCpuSeconds();
    work();
    return TaBenchThreadCpuSeconds() - start;
}

inline double TaBenchMedian(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The wall and CPU times of the runs of one side.
struct STaBenchTimes
{
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Runs f once, adding its wall and CPU times to times.
template <class F>
void TaBenchTime(STaBenchTimes& times, F&& f)
{
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = TaBenchThreadCpuSeconds();
    f();
    times.cpu.push_back(TaBenchThreadCpuSeconds() - cpu);
    times.wall.push_back(TaBenchSeconds(wall));
}
