// CTaThread: a thread record holding one 32-bit value, zero at construction.
// It has no operations of its own and copies member-wise; worker threads are
// run by the worker manager.
#pragma once

#include <cstdint>

class CTaThread
{
public:
    CTaThread() = default;
    CTaThread(const CTaThread&) = default;
    CTaThread& operator=(const CTaThread&) = default;
    virtual ~CTaThread() = default;

    uint32_t m_value = 0;
};
