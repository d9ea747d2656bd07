// The engine's growable arrays, holding their elements by value in one heap
// block.
//
// CTaArray<T> keeps its order. It allocates nothing until the first growth,
// which takes the initial capacity (16 unless given); every later growth
// sets the capacity to (capacity * 4 + 4) / 3 (16, 22, 30, 41, ...), so at
// most a third of the slots are unused. SetCount allocates exactly.
//
// CTaUnorderedArray<T> grows linearly by its grow step (16) and removes in
// constant time by moving the last element into the hole.
//
// Storage is a block of `capacity` default-constructed elements released as
// a whole: slots beyond the count hold default or stale values and are never
// destroyed one by one. Plain elements (numbers, pointers) live in plain
// memory (see TaAllocateArrayStorage). Neither array checks indexes, and neither shrinks on
// its own. Counts, capacities and indexes are 32-bit signed; "not found" is -1.
// An allocation that cannot be served (out of memory, or a block whose size
// does not fit in 32 bits) ends the process with a message, except in
// SetCount and Allocate, which answer false and leave the array as it was.
#pragma once

#include "core/TaObjectArena.h"
#include "core/TaStringPrimitives.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

// Reports an allocation the process cannot survive and aborts.
[[noreturn]] void TaFatalOutOfMemory(int64_t bytes);

// Allocates `count` default-constructed elements, or null when the block
// would reach 4 GiB or memory is exhausted.
template <class T>
T* TaAllocateArrayBlock(int32_t count)
{
    if (count <= 0 || static_cast<uint64_t>(count) * sizeof(T) > 0xFFFFFFFFull)
        return nullptr;
    return new (std::nothrow) T[static_cast<size_t>(count)];
}

// Whether the arrays keep elements of type T in plain memory: a type that
// needs no construction or destruction (numbers, pointers, plain records).
template <class T>
constexpr bool TA_ARRAY_PLAIN_STORAGE = std::is_trivially_default_constructible_v<T> &&
                                        std::is_trivially_destructible_v<T> && alignof(T) <= 16;

// The storage of CTaArray and CTaUnorderedArray: `count` default-constructed
// elements, or null as TaAllocateArrayBlock. Plain elements come from
// CTaObjectArena (the arena current on the thread while a large file is
// loaded, so that a tree's child lists share its huge pages; else the heap),
// others from TaAllocateArrayBlock. Release with TaFreeArrayStorage.
template <class T>
T* TaAllocateArrayStorage(int32_t count)
{
    if constexpr (TA_ARRAY_PLAIN_STORAGE<T>)
    {
        if (count <= 0 || static_cast<uint64_t>(count) * sizeof(T) > 0xFFFFFFFFull)
            return nullptr;
        return static_cast<T*>(CTaObjectArena::Allocate(static_cast<size_t>(count) * sizeof(T)));
    }
    else
        return TaAllocateArrayBlock<T>(count);
}

template <class T>
void TaFreeArrayStorage(T* items)
{
    if constexpr (TA_ARRAY_PLAIN_STORAGE<T>)
        CTaObjectArena::Release(items);
    else
        delete[] items;
}

// The memory an element accounts for: its own size plus what it owns, when
// the element type reports it with a GetMemoryUsage member.
template <class T>
int32_t TaElementMemoryUsage(const T& element)
{
    if constexpr (requires { element.GetMemoryUsage(); })
        return static_cast<int32_t>(element.GetMemoryUsage());
    else
        return static_cast<int32_t>(sizeof(T));
}

template <class T>
class CTaArray
{
public:
    static constexpr int32_t DEFAULT_INITIAL_CAPACITY = 16;

    explicit CTaArray(int32_t initialCapacity = DEFAULT_INITIAL_CAPACITY)
        : m_initialCapacity(initialCapacity > 0 ? initialCapacity : DEFAULT_INITIAL_CAPACITY)
    {
    }

    // Starts from the default initial capacity, not the source's.
    CTaArray(const CTaArray& other) { *this = other; }

    CTaArray(CTaArray&& other) noexcept
        : m_items(other.m_items), m_count(other.m_count), m_capacity(other.m_capacity),
          m_initialCapacity(other.m_initialCapacity)
    {
        other.m_items = nullptr;
        other.m_count = 0;
        other.m_capacity = 0;
        other.m_initialCapacity = DEFAULT_INITIAL_CAPACITY;
    }

    ~CTaArray() { Deallocate(); }

    // Count restarts at 0 and every source element is appended in order: the
    // storage is reused, grown when needed, never shrunk. Assigning an array
    // to itself changes nothing.
    CTaArray& operator=(const CTaArray& other)
    {
        if (&other == this)
            return *this;
        m_count = 0;
        for (int32_t i = 0; i < other.m_count; ++i)
            Add(other.m_items[i]);
        return *this;
    }

    CTaArray& operator=(CTaArray&& other) noexcept
    {
        if (&other != this)
        {
            Deallocate();
            std::swap(m_items, other.m_items);
            std::swap(m_count, other.m_count);
            std::swap(m_capacity, other.m_capacity);
            std::swap(m_initialCapacity, other.m_initialCapacity);
        }
        return *this;
    }

    // Appends a copy of value and returns the new element. The value may be
    // an element of this very array: it is copied before the storage moves.
    T& Add(const T& value)
    {
        if (m_count == m_capacity)
        {
            if (IsOwnElement(value))
            {
                T copy(value);
                GrowOrDie();
                m_items[m_count] = std::move(copy);
                return m_items[m_count++];
            }
            GrowOrDie();
        }
        m_items[m_count] = value;
        return m_items[m_count++];
    }

    // Inserts at index (0..count; count appends), shifting later elements up.
    void InsertAt(const T& value, int32_t index)
    {
        T copy(value); // value may live in the slots about to move
        if (m_count == m_capacity)
            GrowOrDie();
        for (int32_t i = m_count; i > index; --i)
            m_items[i] = std::move(m_items[i - 1]);
        m_items[index] = std::move(copy);
        ++m_count;
    }

    // Removes the element at index (0..count-1), keeping the order.
    void RemoveAt(int32_t index)
    {
        for (int32_t i = index; i + 1 < m_count; ++i)
            m_items[i] = std::move(m_items[i + 1]);
        --m_count;
    }

    // Removes the first element equal to value, keeping the order; writes its
    // former index when asked. False, and nothing written, when absent.
    bool Remove(const T& value, int32_t* removedIndex = nullptr)
    {
        const int32_t index = Find(value);
        if (index < 0)
            return false;
        if (removedIndex)
            *removedIndex = index;
        RemoveAt(index);
        return true;
    }

    // Index of the first element equal to value, or -1.
    int32_t Find(const T& value) const
    {
        for (int32_t i = 0; i < m_count; ++i)
        {
            if (m_items[i] == value)
                return i;
        }
        return -1;
    }

    // True when a string array holds text, ignoring ASCII letter case; false
    // for a null array.
    template <class S, class C>
    static bool Contains(const CTaArray<S>* array, const C* text)
    {
        if (!array)
            return false;
        for (int32_t i = 0; i < array->GetCount(); ++i)
        {
            if (taStrcmpNoCase(static_cast<const C*>((*array)[i]), text) == 0)
                return true;
        }
        return false;
    }

    // Sets the count. Within the capacity only the count changes (slots keep
    // what they hold); beyond it exactly n slots are allocated. False when
    // the storage cannot be obtained; the array is then unchanged.
    bool SetCount(int32_t n)
    {
        if (n < 0)
            n = 0;
        if (m_capacity >= n)
        {
            m_count = n;
            return true;
        }
        if (!Reallocate(n))
            return false;
        m_count = n;
        return true;
    }

    // Deletes every non-null pointee, nulls its slot and empties the array;
    // the storage stays. Pointer elements only.
    void DeleteAll()
        requires std::is_pointer_v<T>
    {
        for (int32_t i = 0; i < m_count; ++i)
        {
            delete m_items[i];
            m_items[i] = nullptr;
        }
        m_count = 0;
    }

    // Releases the storage; the initial capacity returns to 16.
    void Deallocate()
    {
        TaFreeArrayStorage(m_items);
        m_items = nullptr;
        m_count = 0;
        m_capacity = 0;
        m_initialCapacity = DEFAULT_INITIAL_CAPACITY;
    }

    // A new array of this array's elements followed by the other's.
    CTaArray operator+(const CTaArray& other) const
    {
        CTaArray result;
        for (int32_t i = 0; i < m_count; ++i)
            result.Add(m_items[i]);
        for (int32_t i = 0; i < other.m_count; ++i)
            result.Add(other.m_items[i]);
        return result;
    }

    bool operator==(const CTaArray& other) const
    {
        if (m_count != other.m_count)
            return false;
        for (int32_t i = 0; i < m_count; ++i)
        {
            if (!(m_items[i] == other.m_items[i]))
                return false;
        }
        return true;
    }
    bool operator!=(const CTaArray& other) const { return !(*this == other); }

    // Bytes: the unused slots plus, for each live element, its size and what
    // it owns.
    int32_t GetMemoryUsage() const
    {
        int32_t bytes = (m_capacity - m_count) * static_cast<int32_t>(sizeof(T));
        for (int32_t i = 0; i < m_count; ++i)
            bytes += TaElementMemoryUsage(m_items[i]);
        return bytes;
    }

    T& operator[](int32_t index) { return m_items[index]; }
    const T& operator[](int32_t index) const { return m_items[index]; }
    int32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetInitialCapacity() const { return m_initialCapacity; }
    T* GetData() { return m_items; }
    const T* GetData() const { return m_items; }

    T* begin() { return m_items; }
    T* end() { return m_items + m_count; }
    const T* begin() const { return m_items; }
    const T* end() const { return m_items + m_count; }

    // Makes room for one more element: the initial capacity at first, then
    // (capacity * 4 + 4) / 3. False when the storage cannot be obtained.
    bool Grow()
    {
        if (!m_items)
        {
            T* items = TaAllocateArrayStorage<T>(m_initialCapacity);
            if (!items)
                return false;
            m_items = items;
            m_count = 0;
            m_capacity = m_initialCapacity;
            return true;
        }
        int64_t next = (static_cast<int64_t>(m_capacity) * 4 + 4) / 3;
        if (next > INT32_MAX)
            next = INT32_MAX;
        if (next <= m_capacity)
            return false;
        return Reallocate(static_cast<int32_t>(next));
    }

private:
    bool IsOwnElement(const T& value) const
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(&value);
        const uintptr_t first = reinterpret_cast<uintptr_t>(m_items);
        return m_items && address >= first && address < first + static_cast<uintptr_t>(m_capacity) * sizeof(T);
    }

    void GrowOrDie()
    {
        if (!Grow())
            TaFatalOutOfMemory(static_cast<int64_t>(m_capacity) * static_cast<int64_t>(sizeof(T)));
    }

    // Moves the live elements into a block of exactly `capacity` slots; the
    // array is untouched when the block cannot be obtained.
    bool Reallocate(int32_t capacity)
    {
        T* items = TaAllocateArrayStorage<T>(capacity);
        if (!items)
            return false;
        for (int32_t i = 0; i < m_count; ++i)
            items[i] = std::move(m_items[i]);
        TaFreeArrayStorage(m_items);
        m_items = items;
        m_capacity = capacity;
        return true;
    }

    T* m_items = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_initialCapacity = DEFAULT_INITIAL_CAPACITY;
};

template <class T>
class CTaUnorderedArray
{
public:
    static constexpr int32_t DEFAULT_GROW_STEP = 16;

    CTaUnorderedArray() = default;
    CTaUnorderedArray(const CTaUnorderedArray& other) { *this = other; }
    ~CTaUnorderedArray() { Deallocate(); }

    // Count 0, then every source element appended in order.
    CTaUnorderedArray& operator=(const CTaUnorderedArray& other)
    {
        if (&other == this)
            return *this;
        m_count = 0;
        for (int32_t i = 0; i < other.m_count; ++i)
            AddGrow(other.m_items[i]);
        return *this;
    }

    // Makes room for grow-step more elements. False when the storage cannot
    // be obtained; the array is then unchanged.
    bool Grow()
    {
        if (!m_items)
        {
            T* items = TaAllocateArrayStorage<T>(m_growStep);
            if (!items)
                return false;
            m_items = items;
            m_count = 0;
            m_capacity = m_growStep;
            return true;
        }
        const int64_t next = static_cast<int64_t>(m_capacity) + m_growStep;
        if (next > INT32_MAX)
            return false;
        T* items = TaAllocateArrayStorage<T>(static_cast<int32_t>(next));
        if (!items)
            return false;
        for (int32_t i = 0; i < m_count; ++i)
            items[i] = std::move(m_items[i]);
        TaFreeArrayStorage(m_items);
        m_items = items;
        m_capacity = static_cast<int32_t>(next);
        return true;
    }

    // Appends, growing when full. The value may be an element of this array.
    T& AddGrow(const T& value)
    {
        if (m_count == m_capacity)
        {
            T copy(value);
            if (!Grow())
                TaFatalOutOfMemory(static_cast<int64_t>(m_capacity + m_growStep) * static_cast<int64_t>(sizeof(T)));
            m_items[m_count] = std::move(copy);
            return m_items[m_count++];
        }
        m_items[m_count] = value;
        return m_items[m_count++];
    }

    // Appends without checking the capacity: the caller made room with Allocate.
    T& Add(const T& value)
    {
        m_items[m_count] = value;
        return m_items[m_count++];
    }

    // Moves the last element into the slot at index; the order is not kept.
    void Remove(int32_t index)
    {
        if (index != m_count - 1)
            m_items[index] = std::move(m_items[m_count - 1]);
        --m_count;
    }

    // Index of the first element equal to value, or -1.
    int32_t Find(const T& value) const
    {
        for (int32_t i = 0; i < m_count; ++i)
        {
            if (m_items[i] == value)
                return i;
        }
        return -1;
    }

    // Releases any storage, then allocates exactly n slots (none for n <= 0).
    // False when the storage cannot be obtained; the array is then empty.
    bool Allocate(int32_t n)
    {
        TaFreeArrayStorage(m_items);
        m_items = nullptr;
        m_count = 0;
        m_capacity = 0;
        if (n <= 0)
            return true;
        m_items = TaAllocateArrayStorage<T>(n);
        if (!m_items)
            return false;
        m_capacity = n;
        return true;
    }

    // Count 0 and storage released; the grow step stays.
    void Deallocate()
    {
        TaFreeArrayStorage(m_items);
        m_items = nullptr;
        m_count = 0;
        m_capacity = 0;
    }

    // Count 0, storage kept.
    void Empty() { m_count = 0; }

    int32_t GetCount() const { return m_count; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetGrowStep() const { return m_growStep; }
    T& operator[](int32_t index) { return m_items[index]; }
    const T& operator[](int32_t index) const { return m_items[index]; }

    T* begin() { return m_items; }
    T* end() { return m_items + m_count; }
    const T* begin() const { return m_items; }
    const T* end() const { return m_items + m_count; }

private:
    int32_t m_count = 0;
    T* m_items = nullptr;
    int32_t m_capacity = 0;
    int32_t m_growStep = DEFAULT_GROW_STEP;
};
