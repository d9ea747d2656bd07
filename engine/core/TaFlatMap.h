// TTaFlatMap<V>: a map from 64-bit keys (identifier values, addresses) to
// values, held in one array of slots. It serves the book-keeping kept beside
// every object of a scene (per-identifier counts, which lists hold an
// object), where a map of one allocated node per entry spends most of its
// time in the allocator and in cache misses once the scene is large.
//
// Linear probing from the slot the multiplicative hash of the key names
// (its high bits, so that addresses, which differ in their middle bits,
// spread too). The array doubles before an insertion that would leave it
// more than half full; it starts at 16 slots, allocated on the first
// insertion. Erase shifts the later entries of the probe run back (no
// tombstones). A pointer or reference to a value stays valid until the next
// insertion or erasure. No iteration: the order of the entries is not kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class V>
class TTaFlatMap
{
public:
    static constexpr int32_t INITIAL_LOG2_SLOTS = 4;

    // The value of key, or null.
    V* Find(uint64_t key)
    {
        const size_t slot = SlotOf(key);
        return slot == NONE ? nullptr : &m_slots[slot].value;
    }
    const V* Find(uint64_t key) const
    {
        const size_t slot = SlotOf(key);
        return slot == NONE ? nullptr : &m_slots[slot].value;
    }

    // The value of key, a default-constructed one added when missing.
    V& operator[](uint64_t key)
    {
        const size_t found = SlotOf(key);
        if (found != NONE)
            return m_slots[found].value;
        if (m_slots.empty() || (m_count + 1) * 2 > m_slots.size())
            Rehash(m_slots.empty() ? INITIAL_LOG2_SLOTS : m_log2Slots + 1);
        size_t slot = Home(key);
        while (m_slots[slot].used)
            slot = Next(slot);
        m_slots[slot].key = key;
        m_slots[slot].used = true;
        ++m_count;
        return m_slots[slot].value;
    }

    // Removes key and its value; false when the key is missing.
    bool Erase(uint64_t key)
    {
        size_t hole = SlotOf(key);
        if (hole == NONE)
            return false;
        // Each later entry of the run moves into the hole when its home slot
        // does not lie after the hole (cyclically), so that it stays reachable.
        const size_t mask = m_slots.size() - 1;
        for (size_t next = Next(hole); m_slots[next].used; next = Next(next))
        {
            const size_t home = Home(m_slots[next].key);
            if (((next - home) & mask) >= ((next - hole) & mask))
            {
                m_slots[hole].key = m_slots[next].key;
                m_slots[hole].value = std::move(m_slots[next].value);
                hole = next;
            }
        }
        m_slots[hole].used = false;
        m_slots[hole].value = V();
        --m_count;
        return true;
    }

    size_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // No entries, no storage.
    void Clear()
    {
        std::vector<SSlot>().swap(m_slots);
        m_count = 0;
        m_log2Slots = 0;
    }

private:
    static constexpr size_t NONE = ~size_t(0);

    struct SSlot
    {
        uint64_t key = 0;
        V value{};
        bool used = false;
    };

    size_t Home(uint64_t key) const
    {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - m_log2Slots));
    }
    size_t Next(size_t slot) const { return (slot + 1) & (m_slots.size() - 1); }

    size_t SlotOf(uint64_t key) const
    {
        if (m_count == 0)
            return NONE;
        for (size_t slot = Home(key);; slot = Next(slot))
        {
            if (!m_slots[slot].used)
                return NONE;
            if (m_slots[slot].key == key)
                return slot;
        }
    }

    void Rehash(int32_t log2Slots)
    {
        std::vector<SSlot> old(size_t(1) << log2Slots);
        old.swap(m_slots);
        m_log2Slots = log2Slots;
        for (SSlot& entry : old)
        {
            if (!entry.used)
                continue;
            size_t slot = Home(entry.key);
            while (m_slots[slot].used)
                slot = Next(slot);
            m_slots[slot].key = entry.key;
            m_slots[slot].value = std::move(entry.value);
            m_slots[slot].used = true;
        }
    }

    std::vector<SSlot> m_slots;
    size_t m_count = 0;
    int32_t m_log2Slots = 0;
};
