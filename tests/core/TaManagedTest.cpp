/*
 * Checks how a managed object publishes, saves and resets its reflected variables, using test
 * objects whose members are all derived from one number. SetValues writes a set for `n`,
 * SaveVariables appends a saved entry for each published record, and ResetVariables puts saved
 * values back, after which ExpectValues recomputes the same set and compares. The order of calls
 * matters: a reset exchanges saved and current values, so what a later reset gives depends on what
 * the earlier ones left behind. The other tests cover the bare base class, the inherited record
 * array, and copies of the saved entries.
 */
#include "core/TaId.h"
#include "core/TaManaged.h"

#include "core/TaReflectionTestObject.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ta_managed_test
{
using ta_reflection_test::CTestChild;
using ta_reflection_test::CTestObject;
using ta_reflection_test::ETestMode;

CTaResource* FakeResource(uintptr_t address)
{
    // Never dereferenced: only the pointer value travels.
    return reinterpret_cast<CTaResource*>(address);
}

// One full set of values; `n` varies every member.
void SetValues(CTestObject& object, int n)
{
    object.m_count = n;
    object.m_speed = 1.5f * static_cast<float>(n);
    object.m_color.r = 0.1f * static_cast<float>(n);
    object.m_color.a = 0.5f;
    object.m_position = CTaVector3(static_cast<float>(n), 2.0f, 3.0f);
    object.m_basis.m[4] = static_cast<float>(n);
    // Keeps the mode within 0 to 2. The sets saved and then overwritten in these tests still
    // differ here: 5 gives 2 while 6 gives 0.
    object.m_mode = n % 3;
    object.m_label = TTaString<char>::FromInt(n);
    // Only the upper half of the address depends on `n`: 1 gives 0x7F0100001000 and 2 gives
    // 0x7F0200001000. A save that kept just 32 bits would hold 0x00001000 for both and fail the
    // comparison.
    object.m_resource = FakeResource(0x7F0000001000ull + static_cast<uintptr_t>(n) * 0x100000000ull);
}

// Repeats the exact expressions of SetValues, so the floats can be compared for equality without a
// tolerance. A change to one function has to be made in the other.
void ExpectValues(const CTestObject& object, int n)
{
    SCOPED_TRACE(n);
    EXPECT_EQ(object.m_count, n);
    EXPECT_EQ(object.m_speed, 1.5f * static_cast<float>(n));
    EXPECT_EQ(object.m_color.r, 0.1f * static_cast<float>(n));
    EXPECT_EQ(object.m_color.a, 0.5f);
    EXPECT_EQ(object.m_position.x, static_cast<float>(n));
    EXPECT_EQ(object.m_basis.m[4], static_cast<float>(n));
    EXPECT_EQ(object.m_mode, n % 3);
    EXPECT_STREQ(object.m_label.GetText(), TTaString<char>::FromInt(n).GetText());
    EXPECT_EQ(object.m_resource, FakeResource(0x7F0000001000ull + static_cast<uintptr_t>(n) * 0x100000000ull));
}

TEST(TaManaged, BaseOperations)
{
    const TAID* ids = TAID::GetSingleton();
    CTaManaged managed(CTaIdentifier("crate_01"));
    EXPECT_EQ(managed.GetIdentifier(), CTaIdentifier("crate_01"));
    EXPECT_EQ(managed.GetTypeIdentifier(), ids->empty_identifier);
    EXPECT_EQ(managed.GetManagerIdentifier(), ids->empty_identifier);
    EXPECT_EQ(managed.GetPoolIdentifier(), ids->empty_identifier);
    EXPECT_TRUE(managed.GetRtti().IsExactly(CTaManaged::TYPE));
    EXPECT_EQ(managed.GetReflectionInformationArray().GetCount(), 0);
    // The same array address from two separate objects shows that the records belong to the class
    // and not to the instance.
    EXPECT_EQ(&managed.GetReflectionInformationArray(), &CTaManaged().GetReflectionInformationArray());

    managed.SetIdentifier(CTaIdentifier("crate_02"));
    EXPECT_STREQ(managed.GetIdentifier().GetName(), "crate_02");

    // Publishing nothing, the base saves nothing.
    managed.SaveVariables();
    EXPECT_EQ(managed.GetSavedValues().GetCount(), 0);
    managed.ResetVariables();
}

TEST(TaManaged, PublishedArrayStartsWithTheParentsRecords)
{
    CTestChild child;
    const CTaArray<CTaReflectionInformation>& array = child.GetReflectionInformationArray();
    EXPECT_EQ(&array, &child.GetReflectionInformationArray()); // built once
    // The temporary object is gone after this statement, so the loop below relies on the array
    // outliving the instance it was asked from.
    const CTaArray<CTaReflectionInformation>& parent = CTestObject().GetReflectionInformationArray();
    // The child adds two records after the parent's: a title, then "visible". Parent indexes
    // therefore stay valid in the child's array.
    ASSERT_EQ(array.GetCount(), parent.GetCount() + 2);
    for (int32_t i = 0; i < parent.GetCount(); ++i)
        EXPECT_EQ(array[i].GetIdentifier(), parent[i].GetIdentifier());
    EXPECT_EQ(array[parent.GetCount()].GetType(), CTaReflectionInformation::e_title);
    EXPECT_STREQ(array[parent.GetCount() + 1].GetIdentifier().GetName(), "visible");
    EXPECT_TRUE(child.GetRtti().IsDerived(CTestObject::TYPE));
    EXPECT_TRUE(child.GetRtti().IsDerived(CTaManaged::TYPE));
}

TEST(TaManaged, SaveAndResetTwiceInARow)
{
    CTestObject object(CTaIdentifier("player"));
    const int32_t published = object.GetReflectionInformationArray().GetCount();

    // First play: started with values 1, changed to 2, stopped.
    SetValues(object, 1);
    object.SaveVariables();
    EXPECT_EQ(object.GetSavedValues().GetCount(), published);
    SetValues(object, 2);
    object.ResetVariables();
    ExpectValues(object, 1);

    // Second play: the values at its start (1) come back again.
    object.SaveVariables();
    // A reset does not empty the saved list, so the second save appends another full set behind
    // the first.
    EXPECT_EQ(object.GetSavedValues().GetCount(), 2 * published);
    SetValues(object, 3);
    // By now the older set holds the 2 that the first reset swapped out. Ending at 1 requires the
    // newer set to be the last one applied.
    object.ResetVariables();
    ExpectValues(object, 1);

    // The setter ran for the float member (not only the offset).
    EXPECT_GT(object.m_speedSetterCalls, 0);
}

TEST(TaManaged, NewestSaveDecidesAndASecondResetUndoesTheFirst)
{
    CTestObject object;
    SetValues(object, 4);
    object.SaveVariables();
    SetValues(object, 5);
    object.SaveVariables();
    SetValues(object, 6);
    object.ResetVariables();
    ExpectValues(object, 5);

    // With one saved set, a second reset puts back what the first replaced.
    CTestObject single;
    SetValues(single, 7);
    single.SaveVariables();
    SetValues(single, 8);
    single.ResetVariables();
    ExpectValues(single, 7);
    single.ResetVariables();
    ExpectValues(single, 8);
}

TEST(TaManaged, CopiesCarryTheSavedValues)
{
    CTestObject object(CTaIdentifier("original"));
    SetValues(object, 7);
    object.SaveVariables();
    // Copying into the base type keeps only the base part, which is where the identifier and the
    // saved values live.
    CTaManaged copy(object);
    EXPECT_EQ(copy.GetIdentifier(), CTaIdentifier("original"));
    EXPECT_EQ(copy.GetSavedValues().GetCount(), object.GetSavedValues().GetCount());
    CTaManaged assigned;
    assigned = object;
    EXPECT_EQ(assigned.GetSavedValues().GetCount(), object.GetSavedValues().GetCount());
    // Entry 1 is the first one after the title. Its object pointer is unchanged by the assignment,
    // so the saved entries still refer to the original and not to `assigned`.
    EXPECT_EQ(assigned.GetSavedValues()[1].GetObject(), object.GetSavedValues()[1].GetObject());
}
} // namespace ta_managed_test
