/*
 * Tests TaSortPointerArray, which orders an array of pointers through a callback in the style of
 * qsort. SortedKeys does the common work: it takes the address of each item, sorts those pointers
 * and returns the keys in the resulting order. The cases vary the input size, the number of equal
 * keys, the starting order and how well the callback behaves.
 */
#include "core/TaSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace ta_sort_test
{
struct SItem
{
    int key;
    int order;
};

// Counts calls of CompareAscending, including those made through CompareDescending. A test that
// reads it must reset it first.
int g_calls = 0;

// The arguments point at array elements, which are themselves pointers, hence the double
// indirection.
int CompareAscending(const void* a, const void* b)
{
    ++g_calls;
    const SItem* x = *static_cast<SItem* const*>(a);
    const SItem* y = *static_cast<SItem* const*>(b);
    return x->key < y->key ? -1 : (x->key > y->key ? 1 : 0);
}

// Answers -1 or 0 only, as the resource-name comparison does.
int CompareLessOnly(const void* a, const void* b)
{
    // Equal and greater both give 0: keys (2, 1) yield 0 and (1, 2) yield -1. The sort may
    // therefore not take 0 to mean equal.
    return (*static_cast<SItem* const*>(a))->key < (*static_cast<SItem* const*>(b))->key ? -1 : 0;
}

int CompareDescending(const void* a, const void* b) { return -CompareAscending(a, b); }

// Orders nothing consistently.
int CompareAlwaysLess(const void*, const void*) { return -1; }

// Only the pointers move, so items keeps its order and can be sorted again with another callback.
std::vector<int> SortedKeys(std::vector<SItem>& items, TaPointerCompare compare)
{
    std::vector<SItem*> pointers;
    for (SItem& item : items)
        pointers.push_back(&item);
    TaSortPointerArray(pointers.data(), static_cast<uint32_t>(pointers.size()), compare);
    std::vector<int> keys;
    for (SItem* p : pointers)
        keys.push_back(p->key);
    return keys;
}
TEST(TaSort, SmallCounts)
{
    std::vector<SItem> none;
    g_calls = 0;
    TaSortPointerArray(static_cast<SItem**>(nullptr), 0, CompareAscending);
    std::vector<SItem> one = {{5, 0}};
    EXPECT_EQ(SortedKeys(one, CompareAscending), std::vector<int>{5});
    // Neither zero items nor a single one may reach the callback.
    EXPECT_EQ(g_calls, 0);
    std::vector<SItem> nine = {{3, 0}, {1, 0}, {2, 0}, {5, 0}, {4, 0}, {9, 0}, {8, 0}, {7, 0}, {6, 0}};
    EXPECT_EQ(SortedKeys(nine, CompareAscending), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(TaSort, AgainstStdSortForSizes0To200)
{
    // The fixed seed repeats the same inputs on each run.
    std::mt19937 random(7);
    for (int size = 0; size <= 200; ++size)
    {
        // A range of 3 forces many equal keys, at least 67 of one value at size 200, while 1000
        // leaves most keys distinct.
        for (int keyRange : {3, 1000})
        {
            std::vector<SItem> items(static_cast<size_t>(size));
            for (int i = 0; i < size; ++i)
                items[static_cast<size_t>(i)] = {static_cast<int>(random() % keyRange), i};
            std::vector<int> expected;
            for (const SItem& item : items)
                expected.push_back(item.key);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(SortedKeys(items, CompareAscending), expected) << size;
            EXPECT_EQ(SortedKeys(items, CompareLessOnly), expected) << size;
            std::vector<int> descending(expected.rbegin(), expected.rend());
            EXPECT_EQ(SortedKeys(items, CompareDescending), descending) << size;
        }
    }
}

TEST(TaSort, PresortedAndReversedInputs)
{
    for (int size : {5, 6, 31, 1000, 5000})
    {
        std::vector<SItem> items(static_cast<size_t>(size));
        for (int i = 0; i < size; ++i)
            items[static_cast<size_t>(i)] = {i, i};
        std::vector<int> expected;
        for (int i = 0; i < size; ++i)
            expected.push_back(i);
        EXPECT_EQ(SortedKeys(items, CompareAscending), expected);
        // The first sort left items ascending, so this reversal gives a strictly descending input.
        std::reverse(items.begin(), items.end());
        EXPECT_EQ(SortedKeys(items, CompareAscending), expected);
    }
}

TEST(TaSort, InconsistentCallbackStaysInBounds)
{
    for (int size : {0, 1, 2, 5, 17, 64})
    {
        std::vector<SItem> items(static_cast<size_t>(size));
        for (int i = 0; i < size; ++i)
            items[static_cast<size_t>(i)] = {i, i};
        std::vector<int> keys = SortedKeys(items, CompareAlwaysLess);
        // No particular order can be expected from this callback, so the keys are sorted before
        // the check. A pointer lost to a duplicate would show: 0, 1, 2, 2, 4 fails at index 3.
        std::sort(keys.begin(), keys.end());
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(keys[static_cast<size_t>(i)], i); // a permutation, nothing lost
    }
}

} // namespace ta_sort_test
