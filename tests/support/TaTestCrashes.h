// Two ways to crash, for the crash handler's tests: a write through a null
// pointer and a recursion that runs out of stack. Exported under C names (a
// crash report reads names from the dynamic symbol table), kept whole by the
// optimiser (no inlined or cloned copies, whose local names the dynamic
// table lacks) and left uninstrumented by the sanitizers, so that the fault
// reaches the process as a signal.
#pragma once

namespace ta_test_crashes
{
// Opaque to the compiler, so that the write is a real one at run time.
inline int* volatile g_nowhere = nullptr;
inline volatile int g_depthLimit = -1;  // never reached: negative
} // namespace ta_test_crashes

extern "C" __attribute__((visibility("default"), noipa, no_sanitize_address, no_sanitize_undefined)) inline void
TaTestWriteThroughNull()
{
    *ta_test_crashes::g_nowhere = 135;
}

extern "C" __attribute__((visibility("default"), noipa, no_sanitize_undefined)) inline int
TaTestOverflowStack(int depth)
{
    volatile char block[4096];
    block[depth % 4096] = char(depth);
    if (ta_test_crashes::g_depthLimit >= 0 && depth >= ta_test_crashes::g_depthLimit)
        return block[0];
    return TaTestOverflowStack(depth + 1) + block[depth % 4096];
}
