// TaSortPointerArray: the in-place, unstable sort of pointer arrays with a
// comparison callback (billboards before drawing, resource lists by name,
// pick and 2-D draw lists by a float key).
//
// Quicksort with a median-of-three pivot down to parts of at most five
// elements, then one insertion pass over the whole array. Allocates nothing:
// an explicit stack of 32 pairs suffices because the larger side is always
// the one deferred. Only pointer slots move.
#pragma once

#include <cstdint>

// Receives the addresses of two pointer slots (as qsort does) and answers
// negative when the element in the first slot comes first. Only the sign is
// tested: zero and positive mean the same.
typedef int (*TaPointerCompare)(const void* firstSlot, const void* secondSlot);

// Sorts `count` pointer slots starting at `items`. A callback that does not
// order consistently gives an unspecified order but never a read or write
// outside the array.
void TaSortPointerArray(void* items, uint32_t count, TaPointerCompare compare);

// Typed form: the callback still receives slot addresses (T* const*).
template <class T>
inline void TaSortPointerArray(T** items, uint32_t count, TaPointerCompare compare)
{
    TaSortPointerArray(static_cast<void*>(items), count, compare);
}
