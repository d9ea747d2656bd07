#include "core/TaSort.h"

#include <cstring>

namespace
{
// Slots are moved as bytes, so that arrays of any pointer type can be sorted
// without reading them through another pointer type.
class CTaPointerSlots
{
public:
    CTaPointerSlots(void* items, TaPointerCompare compare)
        : m_base(static_cast<unsigned char*>(items)), m_compare(compare)
    {
    }

    bool Less(int64_t a, int64_t b) const { return m_compare(Slot(a), Slot(b)) < 0; }

    void Swap(int64_t a, int64_t b)
    {
        unsigned char temporary[sizeof(void*)];
        std::memcpy(temporary, Slot(a), sizeof(void*));
        std::memcpy(Slot(a), Slot(b), sizeof(void*));
        std::memcpy(Slot(b), temporary, sizeof(void*));
    }

    // Moves slot `from` to `to` (to < from), shifting the slots between up by one.
    void Rotate(int64_t to, int64_t from)
    {
        unsigned char temporary[sizeof(void*)];
        std::memcpy(temporary, Slot(from), sizeof(void*));
        std::memmove(Slot(to + 1), Slot(to), static_cast<size_t>(from - to) * sizeof(void*));
        std::memcpy(Slot(to), temporary, sizeof(void*));
    }

private:
    unsigned char* Slot(int64_t i) const { return m_base + static_cast<size_t>(i) * sizeof(void*); }

    unsigned char* m_base;
    TaPointerCompare m_compare;
};

// Parts of at most this many elements plus one are left to the final pass.
constexpr int64_t TA_SORT_SMALL_PART = 4;
constexpr int TA_SORT_STACK_PAIRS = 32;
} // namespace

void TaSortPointerArray(void* items, uint32_t count, TaPointerCompare compare)
{
    if (count == 0 || !items || !compare)
        return;
    CTaPointerSlots slots(items, compare);

    if (count > TA_SORT_SMALL_PART)
    {
        struct SPart
        {
            int64_t lo;
            int64_t hi;
        };
        SPart stack[TA_SORT_STACK_PAIRS + 1];
        int top = 0;
        stack[top++] = {-1, -1}; // sentinel: popping it ends the phase

        int64_t lo = 0;
        int64_t hi = static_cast<int64_t>(count) - 1;
        for (;;)
        {
            int64_t mid = lo + ((hi - lo) >> 1);
            if (slots.Less(mid, lo))
                slots.Swap(mid, lo);
            if (slots.Less(hi, mid))
            {
                slots.Swap(mid, hi);
                if (slots.Less(mid, lo))
                    slots.Swap(mid, lo);
            }

            int64_t left = lo + 1;
            int64_t right = hi - 1;
            do
            {
                // The bounds only matter for a callback that orders
                // inconsistently; the median of three stops a consistent one.
                while (left < hi && slots.Less(left, mid))
                    ++left;
                while (right > lo && slots.Less(mid, right))
                    --right;
                if (left < right)
                {
                    slots.Swap(left, right);
                    if (mid == left)
                        mid = right;
                    else if (mid == right)
                        mid = left;
                    ++left;
                    --right;
                }
                else if (left == right)
                {
                    ++left;
                    --right;
                    break;
                }
            } while (left <= right);

            const int64_t leftSize = right - lo;
            const int64_t rightSize = hi - left;
            if (leftSize <= TA_SORT_SMALL_PART && rightSize <= TA_SORT_SMALL_PART)
            {
                const SPart part = stack[--top];
                if (part.lo < 0)
                    break;
                lo = part.lo;
                hi = part.hi;
            }
            else if (leftSize <= TA_SORT_SMALL_PART)
            {
                lo = left;
            }
            else if (rightSize <= TA_SORT_SMALL_PART)
            {
                hi = right;
            }
            else if (top <= TA_SORT_STACK_PAIRS)
            {
                if (leftSize > rightSize)
                {
                    stack[top++] = {lo, right};
                    lo = left;
                }
                else
                {
                    stack[top++] = {left, hi};
                    hi = right;
                }
            }
            else
            {
                // Cannot happen for 32-bit counts; leave the rest to the final pass.
                break;
            }
        }
    }

    // Final pass: the smallest of the first five slots goes to slot 0 (a
    // consistent callback puts the overall smallest there), then insertion.
    const int64_t n = static_cast<int64_t>(count);
    const int64_t firstEnd = n - 1 < TA_SORT_SMALL_PART ? n - 1 : TA_SORT_SMALL_PART;
    int64_t smallest = 0;
    for (int64_t run = 1; run <= firstEnd; ++run)
    {
        if (slots.Less(run, smallest))
            smallest = run;
    }
    if (smallest != 0)
        slots.Swap(0, smallest);

    for (int64_t run = 2; run < n; ++run)
    {
        int64_t t = run - 1;
        while (t >= 0 && slots.Less(run, t))
            --t;
        ++t;
        if (t != run)
            slots.Rotate(t, run);
    }
}
