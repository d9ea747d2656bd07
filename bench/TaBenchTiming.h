// Timing helpers of the benchmarks that time two sides in turn inside one
// iteration: seconds since a moment, and the median of the samples.
#pragma once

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
