// CTaFixedRingBuffer<T, N>: a fixed ring of N slots (N a power of two) with
// a push and a pop cursor, held by value with no allocation. The ring does
// not count: its user keeps the occupancy (the worker manager never lets more
// than N - 1 jobs be pending, so one slot always stays free). Push and Pop do
// not check; Push copies the unit into the push slot, Pop copies the pop slot
// out. With one producer and one consumer, the user's atomic counters carry
// the ordering. Copying copies the whole ring.
#pragma once

#include <cstdint>

template <class T, uint32_t N>
class CTaFixedRingBuffer
{
    static_assert(N >= 2 && (N & (N - 1)) == 0, "the ring size must be a power of two");

public:
    CTaFixedRingBuffer() = default;

    // Both cursors back to slot 0.
    void Initialize()
    {
        m_pushCursor = 0;
        m_popCursor = 0;
    }

    void Push(const T& unit)
    {
        m_slots[m_pushCursor] = unit;
        m_pushCursor = next_cursor(m_pushCursor);
    }

    void Pop(T& unit)
    {
        unit = m_slots[m_popCursor];
        m_popCursor = next_cursor(m_popCursor);
    }

    T Pop()
    {
        T unit = m_slots[m_popCursor];
        m_popCursor = next_cursor(m_popCursor);
        return unit;
    }

    static constexpr uint32_t next_cursor(uint32_t cursor) { return (cursor + 1u) & (N - 1u); }
    static constexpr uint32_t GetSlotCount() { return N; }

    uint32_t GetPushCursor() const { return m_pushCursor; }
    uint32_t GetPopCursor() const { return m_popCursor; }
    // True when the cursors meet (the ring itself cannot tell full from empty;
    // its users never fill the last slot).
    bool IsEmpty() const { return m_pushCursor == m_popCursor; }

private:
    uint32_t m_pushCursor = 0;
    uint32_t m_popCursor = 0;
    T m_slots[N]{};
};
