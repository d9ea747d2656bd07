// CTaWaitEvent: a polled flag shared between a worker job and the main
// thread. The job sets it when it finishes; the main thread waits on it
// before using the job's result. The flag is one atomic 32-bit word (1 set,
// 0 clear); Wait polls it every millisecond. A new event is set.
#pragma once

#include <atomic>
#include <cstdint>

class CTaWaitEvent
{
public:
    // Stores with release order, so that the job's writes are visible to a
    // thread that then sees the flag set.
    void Set() { m_flag.store(1, std::memory_order_release); }
    void Clear() { m_flag.store(0, std::memory_order_release); }
    bool Test() const { return m_flag.load(std::memory_order_acquire) == 1; }
    // Returns at once when the flag is not 0; otherwise sleeps 1 ms at a time
    // until another thread sets it.
    void Wait() const;

private:
    std::atomic<int32_t> m_flag{1};
};
