/*
 * Pins down the observable behaviour of the project's containers and singleton helper with
 * GoogleTest cases, including exact capacities and what slots past the count hold. The cases check
 * results through public accessors, and small helper types with static counters reveal
 * constructions and destructions that the accessors cannot show. Those counters outlive a single
 * test, so a case either resets its counter first or relies on being its sole user. Within a case
 * the steps build on each other, so reordering them changes the expected numbers.
 */
#include "core/TaArray.h"
#include "core/TaFixedRingBuffer.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ta_array_test
{
// Counts live objects, so that tests can see what the arrays construct.
struct SCounted
{
    static inline int live = 0;
    // The -1 marks a slot that was default-constructed and never assigned, which lets a test tell
    // fresh storage from stored values.
    int value = -1;
    SCounted() { ++live; }
    SCounted(int v) : value(v) { ++live; }
    SCounted(const SCounted& other) : value(other.value) { ++live; }
    // Assignment leaves the live count alone because it overwrites an object that has already been
    // counted.
    SCounted& operator=(const SCounted&) = default;
    ~SCounted() { --live; }
    bool operator==(const SCounted& other) const { return value == other.value; }
};

// The destructor must be virtual: DeleteAll is tested through base pointers, and deleting an
// SDerived that way has to run its destructor and release its string.
struct SVirtualBase
{
    static inline int destroyed = 0;
    virtual ~SVirtualBase() { ++destroyed; }
};
struct SDerived : SVirtualBase
{
    std::string payload = "owned";
};

// The counters are not reset by the singleton test, so its expected totals of 1 hold only while
// nothing else in the process creates this type.
struct SSingletonTarget
{
    static inline int constructed = 0;
    static inline int destroyed = 0;
    SSingletonTarget() { ++constructed; }
    ~SSingletonTarget() { ++destroyed; }
};

// Copies just the range from begin to end, so comparisons cover the counted elements and ignore
// spare capacity.
std::vector<int> Values(const CTaArray<int>& array)
{
    return std::vector<int>(array.begin(), array.end());
}

struct SJob
{
    int id = 0;
    void* user = nullptr;
};
TEST(TaArray, GrowthSequence)
{
    CTaArray<int> array;
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
    std::vector<int> capacities;
    for (int i = 0; i < 600; ++i)
    {
        array.Add(i);
        // A capacity is recorded only when it differs from the last one, so the list holds one
        // entry per allocation.
        if (capacities.empty() || capacities.back() != array.GetCapacity())
            capacities.push_back(array.GetCapacity());
    }
    // The steps fit (old capacity + 1) * 4 / 3, rounded down: 16 gives 17 * 4 / 3 = 22, and 41
    // gives 42 * 4 / 3 = 56. The 600 elements pass 588, so 785 is the last step.
    EXPECT_EQ(capacities, (std::vector<int>{16, 22, 30, 41, 56, 76, 102, 137, 184, 246, 329, 440, 588, 785}));
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(array[i], i);

    CTaArray<int> small(8);
    capacities.clear();
    for (int i = 0; i < 61; ++i)
    {
        small.Add(i);
        if (capacities.empty() || capacities.back() != small.GetCapacity())
            capacities.push_back(small.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{8, 12, 17, 24, 33, 45, 61}));
    // Deallocate also drops the custom starting size of 8, so the next Add allocates the default
    // 16.
    small.Deallocate();
    EXPECT_EQ(small.GetCapacity(), 0);
    EXPECT_EQ(small.GetInitialCapacity(), 16);
    small.Add(1);
    EXPECT_EQ(small.GetCapacity(), 16);
}

TEST(TaArray, AddOfOwnElementWhileGrowing)
{
    // The value lives in the storage that growth replaces: it must be copied first.
    CTaArray<TTaString<char>> strings;
    for (int i = 0; i < 16; ++i)
        strings.Add(TTaString<char>::FromInt(i));
    // A full array is the precondition here; with a spare slot the next Add would not replace the
    // storage.
    ASSERT_EQ(strings.GetCount(), strings.GetCapacity());
    strings.Add(strings[3]);
    EXPECT_EQ(strings.GetCapacity(), 22);
    EXPECT_EQ(strings[16], "3");
    EXPECT_EQ(strings[3], "3");

    CTaArray<int> ints;
    for (int i = 0; i < 22 + 16; ++i)
        ints.Add(i);
    ints.Add(ints[37]);
    EXPECT_EQ(ints[38], 37);

    CTaArray<TTaString<char>> inserted;
    for (int i = 0; i < 16; ++i)
        inserted.Add(TTaString<char>::FromInt(i));
    // The source is the last element, so this insert both reallocates and shifts the value it is
    // reading. The old element 15 ends up at index 16.
    inserted.InsertAt(inserted[15], 0);
    EXPECT_EQ(inserted[0], "15");
    EXPECT_EQ(inserted[16], "15");
    // There is room for this one, so only the shift matters: "4" moves from index 5 to 6, while
    // the source at index 0 stays put.
    inserted.InsertAt(inserted[0], 5);
    EXPECT_EQ(inserted[5], "15");
    EXPECT_EQ(inserted[6], "4");
}

TEST(TaArray, InsertRemoveFind)
{
    CTaArray<int> array;
    for (int v : {10, 20, 30})
        array.Add(v);
    array.InsertAt(5, 0);
    array.InsertAt(25, 3);
    // An index equal to the count, here 5, is valid and appends.
    array.InsertAt(40, 5);
    EXPECT_EQ(Values(array), (std::vector<int>{5, 10, 20, 25, 30, 40}));
    array.RemoveAt(1);
    EXPECT_EQ(Values(array), (std::vector<int>{5, 20, 25, 30, 40}));
    int index = 99;
    EXPECT_TRUE(array.Remove(30, &index));
    EXPECT_EQ(index, 3);
    // The sentinel shows that a failed Remove leaves the output index untouched.
    index = 99;
    EXPECT_FALSE(array.Remove(31, &index));
    EXPECT_EQ(index, 99);
    EXPECT_TRUE(array.Remove(5));
    EXPECT_EQ(Values(array), (std::vector<int>{20, 25, 40}));
    EXPECT_EQ(array.Find(40), 2);
    EXPECT_EQ(array.Find(41), -1);
    EXPECT_EQ(CTaArray<int>().Find(0), -1);

    // All three integers are 0, so comparing pointed-to values would wrongly match &c and would
    // find &b at index 0. The expected results require comparison by address.
    int a = 0, b = 0, c = 0;
    CTaArray<int*> pointers;
    pointers.Add(&a);
    pointers.Add(&b);
    EXPECT_FALSE(pointers.Remove(&c, &index));
    EXPECT_EQ(index, 99);
    EXPECT_EQ(pointers.Find(&b), 1);
}

// Find compares texts exactly; Contains ignores ASCII letter case and takes a
// possibly null array.
TEST(TaArray, FindAndContainsOfStrings)
{
    CTaArray<TTaString<char>> names;
    names.Add("Level.xml");
    names.Add(TTaString<char>());
    names.Add("prefab");
    EXPECT_EQ(names.Find("Level.xml"), 0);
    EXPECT_EQ(names.Find("level.xml"), -1);
    EXPECT_EQ(names.Find(""), 1); // the empty string reads as the empty text
    EXPECT_EQ(names.Find("PREFAB"), -1);

    EXPECT_TRUE(CTaArray<TTaString<char>>::Contains(&names, "level.XML"));
    EXPECT_TRUE(CTaArray<TTaString<char>>::Contains(&names, "PREFAB"));
    EXPECT_TRUE(CTaArray<TTaString<char>>::Contains(&names, ""));
    EXPECT_FALSE(CTaArray<TTaString<char>>::Contains(&names, "prefabs"));
    EXPECT_FALSE(CTaArray<TTaString<char>>::Contains(static_cast<const CTaArray<TTaString<char>>*>(nullptr), "prefab"));

    CTaArray<TTaString<wchar_t>> wide;
    wide.Add(L"Title");
    EXPECT_TRUE(CTaArray<TTaString<wchar_t>>::Contains(&wide, L"TITLE"));
    EXPECT_EQ(wide.Find(L"TITLE"), -1);
}

TEST(TaArray, SetCount)
{
    CTaArray<int> array;
    // SetCount on an empty array allocates exactly the requested 10 slots, not the default 16.
    array.SetCount(10);
    EXPECT_EQ(array.GetCapacity(), 10);
    EXPECT_EQ(array.GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        array[i] = i;
    array.SetCount(5);
    EXPECT_EQ(array.GetCapacity(), 10);
    // Shrinking only lowered the count, so raising it again within the capacity brings back the
    // old value 9.
    array.SetCount(10);
    EXPECT_EQ(array[9], 9);
    array.SetCount(12);
    EXPECT_EQ(array.GetCapacity(), 12);
    EXPECT_EQ(array[9], 9);
    // The array is full at 12, so Add returns to the growth rule: 13 * 4 / 3 = 17.
    array.Add(12);
    EXPECT_EQ(array.GetCapacity(), 17);

    // A block whose size does not fit in 32 bits fails and changes nothing.
    CTaArray<double> huge;
    huge.Add(1.0);
    // With 8-byte doubles this asks for about 16 GiB, far beyond a 32-bit size.
    EXPECT_FALSE(huge.SetCount(0x7FFFFFFF));
    EXPECT_EQ(huge.GetCount(), 1);
    EXPECT_EQ(huge.GetCapacity(), 16);
    EXPECT_EQ(huge[0], 1.0);
}

TEST(TaArray, CopyAssignConcatenate)
{
    CTaArray<int> source(8);
    for (int i = 0; i < 100; ++i)
        source.Add(i);
    CTaArray<int> copy(source);
    // The copy does not inherit the source's capacity. The source started at 8 and reached 110
    // through 61 and 82, whereas 102 is a step of the sequence that starts at 16.
    EXPECT_EQ(copy.GetCapacity(), 102);
    EXPECT_TRUE(copy == source);

    CTaArray<int> target;
    for (int i = 0; i < 200; ++i)
        target.Add(-i);
    const int capacity = target.GetCapacity();
    target = source;
    // The existing block is large enough for 100 elements, so assignment reuses it instead of
    // shrinking.
    EXPECT_EQ(target.GetCapacity(), capacity);
    EXPECT_EQ(Values(target), Values(source));

    // Assigning an array to itself keeps its elements.
    CTaArray<int>& alias = target;
    target = alias;
    EXPECT_EQ(target.GetCount(), 100);
    EXPECT_EQ(target[99], 99);

    CTaArray<TTaString<char>> ab, c;
    ab.Add("a");
    ab.Add("b");
    c.Add("c");
    const CTaArray<TTaString<char>> abc = ab + c;
    ASSERT_EQ(abc.GetCount(), 3);
    EXPECT_EQ(abc[0], "a");
    EXPECT_EQ(abc[2], "c");
    EXPECT_EQ(ab.GetCount(), 2);
    EXPECT_EQ(c.GetCount(), 1);
    EXPECT_FALSE(abc == ab);
}

TEST(TaArray, StorageConstructsAndDestroysWholeBlocks)
{
    SCounted::live = 0;
    {
        CTaArray<SCounted> array;
        EXPECT_EQ(SCounted::live, 0);
        array.Add(SCounted(7));
        // The temporary is already gone by this point, so the 16 live objects are the whole block,
        // although only one element is counted.
        EXPECT_EQ(SCounted::live, 16);
        EXPECT_EQ(array[1].value, -1); // fresh slots are default-constructed
        array.RemoveAt(0);
        // Removal lowers the count but destroys no slot; objects live until their block is
        // released.
        EXPECT_EQ(SCounted::live, 16);
        EXPECT_EQ(array.GetMemoryUsage(), 16 * static_cast<int>(sizeof(SCounted)));
    }
    EXPECT_EQ(SCounted::live, 0);
}

TEST(TaArray, DeleteAll)
{
    SVirtualBase::destroyed = 0;
    CTaArray<SVirtualBase*> objects;
    objects.Add(new SDerived);
    objects.Add(nullptr);
    objects.Add(new SDerived);
    objects.DeleteAll();
    // Two, not three: the null entry is accepted and adds no destruction.
    EXPECT_EQ(SVirtualBase::destroyed, 2);
    EXPECT_EQ(objects.GetCount(), 0);
    EXPECT_EQ(objects.GetCapacity(), 16);
    // Reads a slot past the count on purpose: the block is kept, and its first slot no longer
    // holds the deleted pointer.
    EXPECT_EQ(objects[0], nullptr);
}

TEST(TaUnorderedArray, GrowAndRemove)
{
    CTaUnorderedArray<char> array;
    EXPECT_EQ(array.GetCapacity(), 0);
    for (int i = 0; i < 33; ++i)
        array.AddGrow(static_cast<char>('a' + i % 26));
    // Growth is linear here, in steps of 16: the 33rd element takes the capacity from 32 to 48.
    EXPECT_EQ(array.GetCapacity(), 48);
    array.Deallocate();
    EXPECT_EQ(array.GetGrowStep(), 16);

    for (char v : {'A', 'B', 'C'})
        array.AddGrow(v);
    // Removal fills the hole with the last element instead of shifting, so A, B, C becomes C, B.
    // Indices held by callers may therefore refer to another element afterwards.
    array.Remove(0);
    ASSERT_EQ(array.GetCount(), 2);
    EXPECT_EQ(array[0], 'C');
    EXPECT_EQ(array[1], 'B');
    array.Remove(1);
    EXPECT_EQ(array.GetCount(), 1);
    EXPECT_EQ(array.Find('C'), 0);
    EXPECT_EQ(array.Find('B'), -1);
    array.Empty();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetCapacity(), 16);

    // Allocate sets the exact capacity, even below the current 16, and the three Adds then fill
    // it.
    EXPECT_TRUE(array.Allocate(3));
    EXPECT_EQ(array.GetCapacity(), 3);
    array.Add('x');
    array.Add('y');
    array.Add('z');
    EXPECT_EQ(array[2], 'z');

    CTaUnorderedArray<TTaString<char>> strings;
    for (int i = 0; i < 16; ++i)
        strings.AddGrow(TTaString<char>::FromInt(i));
    strings.AddGrow(strings[0]); // grows while the value lives in the old storage
    EXPECT_EQ(strings[16], "0");
    CTaUnorderedArray<TTaString<char>> copy(strings);
    EXPECT_EQ(copy.GetCount(), 17);
    // Self-assignment must not release the storage before reading from it.
    copy = copy;
    EXPECT_EQ(copy.GetCount(), 17);
    EXPECT_EQ(copy[16], "0");
}

TEST(TaSingleton, Lifecycle)
{
    using Singleton = CTaSingleton<SSingletonTarget>;
    EXPECT_FALSE(Singleton::IsInstanced());
    SSingletonTarget* first = Singleton::GetInstance();
    EXPECT_TRUE(Singleton::IsInstanced());
    EXPECT_EQ(Singleton::GetInstance(), first);
    EXPECT_EQ(SSingletonTarget::constructed, 1);
    Singleton::DeleteInstance();
    EXPECT_FALSE(Singleton::IsInstanced());
    EXPECT_EQ(SSingletonTarget::destroyed, 1);
    // Deleting with no instance present does nothing, so the destruction count stays at 1.
    Singleton::DeleteInstance();
    EXPECT_EQ(SSingletonTarget::destroyed, 1);
}

TEST(TaFixedRingBuffer, PushPopWraps)
{
    CTaFixedRingBuffer<SJob, 64> ring;
    EXPECT_TRUE(ring.IsEmpty());
    int next = 0;
    int expected = 0;
    for (int round = 0; round < 10; ++round)
    {
        // Pushing 50 jobs per round stays below the 64 slots, but the second round already crosses
        // the end, so order is checked across the wrap.
        for (int i = 0; i < 50; ++i)
            ring.Push(SJob{next++, nullptr});
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(ring.Pop().id, expected++);
    }
    EXPECT_TRUE(ring.IsEmpty());
    // The cursor is a wrapped slot index, not a running total: 500 pushes leave it at 500 - 7 * 64
    // = 52.
    EXPECT_EQ(ring.GetPushCursor(), 500u % 64u);
    EXPECT_EQ((CTaFixedRingBuffer<SJob, 64>::next_cursor(63)), 0u);

    ring.Push(SJob{1, nullptr});
    // The copy carries the cursors as well as the slots, since its pending job sits at slot 52.
    CTaFixedRingBuffer<SJob, 64> copy = ring;
    SJob job;
    copy.Pop(job);
    EXPECT_EQ(job.id, 1);
    // The original still holds its job, as only the copy was popped. Initialize discards it and
    // rewinds the pop cursor to 0.
    ring.Initialize();
    EXPECT_EQ(ring.GetPopCursor(), 0u);
    EXPECT_TRUE(ring.IsEmpty());
}

} // namespace ta_array_test
