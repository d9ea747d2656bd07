// CTaProfiler: the frame profiler, as far as the application reaches it: it
// is initialised at start-up, reset at the start of every update and
// released at shut-down. The timing and drawing grow here with the profiler.
// Process-wide, created on first use. Main thread only.
#pragma once

#include "core/TaSingleton.h"

class CTaProfiler : public CTaSingleton<CTaProfiler>
{
    friend class CTaSingleton<CTaProfiler>;

public:
    CTaProfiler(const CTaProfiler&) = delete;
    CTaProfiler& operator=(const CTaProfiler&) = delete;
    virtual ~CTaProfiler() = default;

    void Initialize() {}
    void Release() {}
    // Starts a new frame of chunks.
    void Reset() {}

private:
    CTaProfiler() = default;
};
