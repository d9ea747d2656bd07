// CTaHashTable<T, Policy>: an open-addressing set of entry pointers keyed by
// 64-bit values, behind every lookup by identifier (the identifier manager,
// the resource managers, the pools of the pooled object managers).
//
// Linear probing from the slot CreateHash(key) & (size - 1), stepping by +1
// and wrapping. The table doubles before an insert once entries x 4 reach
// the slot count, so it stays at most a quarter full and probe runs stay
// short. Removal repairs the probe cluster in place (no tombstones), so every
// remaining entry stays reachable from its home slot. The slot array (one
// pointer per slot) is allocated at construction and on each rehash; the
// table never owns or frees its entries. Keys are unique: the first entry of
// a key wins. An entry's key must not change while it is in a table.
//
// The policy is a class of three static functions, and the table calls
// nothing else of an entry:
//   GetKey(entry)          the entry's key
//   MatchKey(entry, key)   true when the entry's key equals key
//   CreateHash(key)        32-bit hash (the low 32 bits of the key's value)
#pragma once

#include "core/TaArray.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

template <class T, class Policy>
class CTaHashTable
{
public:
    using KeyType = std::decay_t<decltype(Policy::GetKey(std::declval<T*>()))>;

    static constexpr int32_t MAX_LOG2_SIZE = 30;

    // 2^log2Size slots (log2Size is kept within 0..30).
    explicit CTaHashTable(int32_t log2Size)
    {
        m_log2Size = ClampLog2(log2Size);
        m_size = 1 << m_log2Size;
        m_slots = AllocateSlots(m_size);
    }

    CTaHashTable(const CTaHashTable&) = delete;
    CTaHashTable& operator=(const CTaHashTable&) = delete;

    ~CTaHashTable() { delete[] m_slots; }

    // Adds entry. True when it was added or was already there; false for a
    // null entry or when another entry holds its key (the table is unchanged).
    bool Insert(T* entry)
    {
        if (!entry)
            return false;
        while (static_cast<int64_t>(m_entryCount) * 4 >= m_size && m_log2Size < MAX_LOG2_SIZE)
            Rehash(m_log2Size + 1);
        const KeyType& key = Policy::GetKey(entry);
        uint32_t slot = HomeSlot(key);
        for (int32_t probe = 0; probe < m_size; ++probe, slot = NextSlot(slot))
        {
            T* occupant = m_slots[slot];
            if (!occupant)
            {
                m_slots[slot] = entry;
                ++m_entryCount;
                return true;
            }
            if (occupant == entry)
                return true;
            if (Policy::MatchKey(occupant, key))
                return false;
        }
        return false;
    }

    // The entry whose key matches, or null.
    T* Find(const KeyType& key) const
    {
        uint32_t slot = HomeSlot(key);
        for (int32_t probe = 0; probe < m_size; ++probe, slot = NextSlot(slot))
        {
            T* occupant = m_slots[slot];
            if (!occupant)
                return nullptr;
            if (Policy::MatchKey(occupant, key))
                return occupant;
        }
        return nullptr;
    }

    // Removes entry (found from the home slot of its current key) and closes
    // the gap it leaves in its probe cluster. False when it is not in the table.
    bool Remove(T* entry)
    {
        if (!entry || m_entryCount == 0)
            return false;
        uint32_t hole = HomeSlot(Policy::GetKey(entry));
        int32_t probe = 0;
        for (; probe < m_size; ++probe, hole = NextSlot(hole))
        {
            if (!m_slots[hole])
                return false;
            if (m_slots[hole] == entry)
                break;
        }
        if (probe == m_size)
            return false;

        // The cluster around the hole: from just after the nearest empty slot
        // before it to the last occupied slot before the next empty one.
        const uint32_t mask = static_cast<uint32_t>(m_size - 1);
        uint32_t start = hole;
        while (m_slots[(start - 1) & mask] && ((start - 1) & mask) != hole)
            start = (start - 1) & mask;
        uint32_t end = hole;
        while (m_slots[NextSlot(end)] && NextSlot(end) != start)
            end = NextSlot(end);

        for (;;)
        {
            // Searching from the end of the cluster back towards the hole, the
            // last entry whose home slot is at or before the hole may fill it.
            const uint32_t holeDistance = (hole - start) & mask;
            uint32_t mover = hole;
            for (uint32_t candidate = end; candidate != hole; candidate = (candidate - 1) & mask)
            {
                T* occupant = m_slots[candidate];
                if (!occupant)
                    continue;
                if (((HomeSlot(Policy::GetKey(occupant)) - start) & mask) <= holeDistance)
                {
                    mover = candidate;
                    break;
                }
            }
            if (mover == hole)
            {
                m_slots[hole] = nullptr;
                --m_entryCount;
                return true;
            }
            m_slots[hole] = m_slots[mover];
            m_slots[mover] = nullptr;
            hole = mover;
        }
    }

    // Moves every entry into 2^log2Size fresh slots (in old slot order). The
    // size is raised when needed so that at least one slot stays empty.
    void Rehash(int32_t log2Size)
    {
        log2Size = ClampLog2(log2Size);
        while (log2Size < MAX_LOG2_SIZE && (1 << log2Size) <= m_entryCount)
            ++log2Size;
        T** oldSlots = m_slots;
        const int32_t oldSize = m_size;
        m_slots = AllocateSlots(1 << log2Size);
        m_size = 1 << log2Size;
        m_log2Size = log2Size;
        m_entryCount = 0;
        for (int32_t i = 0; i < oldSize; ++i)
        {
            T* entry = oldSlots[i];
            if (!entry)
                continue;
            uint32_t slot = HomeSlot(Policy::GetKey(entry));
            while (m_slots[slot])
                slot = NextSlot(slot);
            m_slots[slot] = entry;
            ++m_entryCount;
        }
        delete[] oldSlots;
    }

    // Every slot empty; the size stays.
    void Clear()
    {
        for (int32_t i = 0; i < m_size; ++i)
            m_slots[i] = nullptr;
        m_entryCount = 0;
    }

    int32_t GetCount() const { return m_entryCount; }
    int32_t GetSize() const { return m_size; }
    int32_t GetLog2Size() const { return m_log2Size; }
    // The entry in slot i (0..size-1), or null: lets owners walk every entry.
    T* GetSlot(int32_t i) const { return m_slots[i]; }

private:
    static int32_t ClampLog2(int32_t log2Size)
    {
        return log2Size < 0 ? 0 : (log2Size > MAX_LOG2_SIZE ? MAX_LOG2_SIZE : log2Size);
    }

    static T** AllocateSlots(int32_t size)
    {
        T** slots = new (std::nothrow) T*[static_cast<size_t>(size)]();
        if (!slots)
            TaFatalOutOfMemory(static_cast<int64_t>(size) * static_cast<int64_t>(sizeof(T*)));
        return slots;
    }

    uint32_t HomeSlot(const KeyType& key) const
    {
        return static_cast<uint32_t>(Policy::CreateHash(key)) & static_cast<uint32_t>(m_size - 1);
    }
    uint32_t NextSlot(uint32_t slot) const { return (slot + 1u) & static_cast<uint32_t>(m_size - 1); }

    int32_t m_log2Size = 0;
    int32_t m_size = 1;
    int32_t m_entryCount = 0;
    T** m_slots = nullptr;
};
