// TaOsTime: the monotonic high-resolution counter behind the engine's
// timers, and sleeping. The counter counts nanoseconds of CLOCK_MONOTONIC
// (never steps back, keeps counting across wall-clock changes), so its
// frequency is 1,000,000,000 ticks per second. One system call per read.
#pragma once

#include <cstdint>

// Ticks since an unspecified start; only differences are meaningful.
int64_t TaOsGetPerformanceCounter();

// Ticks per second of TaOsGetPerformanceCounter.
int64_t TaOsGetPerformanceFrequency();

// Suspends the calling thread for at least `milliseconds` (resumed after
// signals until the time is over).
void TaOsSleepMilliseconds(uint32_t milliseconds);
