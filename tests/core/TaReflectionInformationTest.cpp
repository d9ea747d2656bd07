/*
 * Checks the records that describe one member of an object, and the snapshots and states built
 * from them. A record reaches its value through a setter or getter if it has one, otherwise
 * through a separate value address or the owner's address plus an offset. A snapshot captures a
 * value when it is constructed, and BackUp exchanges it with the current one, so two calls cancel
 * out. A state copies the small types into words, in record order. The plain structure here is
 * reached by raw offsets, so a record's offset has to match the member that the accessor reads or
 * writes.
 */
#include "core/TaReflectionInformation.h"
#include "core/TaReflectionInformationSnapShot.h"
#include "core/TaReflectionState.h"

#include "core/TaReflectionTestObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace ta_reflection_information_test
{
typedef CTaReflectionInformation R;
using ta_reflection_test::CTestObject;
using ta_reflection_test::ETestMode;

// A plain structure whose members the tests reach by offset.
struct SPlain
{
    int32_t i = 0;
    // Target of the setter and getter below, kept apart from `i` so that a test can tell which of
    // the two paths a write took.
    int32_t shadow = 0;
    int64_t big = 0;
    float f = 0.0f;
    bool b = false;
    CTaManaged* object = nullptr;
    CTaResource* resource = nullptr;
    TTaString<char> text;
    TTaString<wchar_t> wide;
    CTaArray<CTaResource*> resources;
    CTaVector2 v2;
    CTaVector4 v4;
    CTaEulerAngles euler;
    CTaMatrix44 m44;
    taUUID uuid;
    int32_t setterCalls = 0;
};

// A setter gets the address of the new value, not the value itself. The counter lets tests prove
// that a write came through here.
void SetShadow(void* object, const void* value)
{
    SPlain* plain = static_cast<SPlain*>(object);
    plain->shadow = *static_cast<const int32_t*>(value);
    ++plain->setterCalls;
}

// A getter likewise returns the address of the stored value, and the record reads from there with
// the width of the accessor called.
const void* GetShadow(const void* object) { return &static_cast<const SPlain*>(object)->shadow; }
const void* GetBig(const void* object) { return &static_cast<const SPlain*>(object)->big; }

// The resource setter receives the pointer itself; the object setter the
// address of the pointer.
void SetResourceDirect(void* object, const void* value)
{
    // Here `value` is already the resource pointer, so it is cast and not dereferenced. Reading
    // through it would access the made-up address.
    static_cast<SPlain*>(object)->resource = static_cast<CTaResource*>(const_cast<void*>(value));
}

void SetObjectByAddress(void* object, const void* value)
{
    static_cast<SPlain*>(object)->object = *static_cast<CTaManaged* const*>(value);
}

// Pointers above 4 GiB: only the pointer values travel, nothing is dereferenced.
CTaResource* const kHighResource = reinterpret_cast<CTaResource*>(uintptr_t(0x00007FFF12345678ull));
// The low half, 0x87654320, has its top bit set, so both cutting the pointer to 32 bits and
// sign-extending that half would give a different address.
CTaManaged* const kHighObject = reinterpret_cast<CTaManaged*>(uintptr_t(0x00007FFE87654320ull));

TEST(TaReflectionInformation, Construction)
{
    const R plain;
    // A fresh record is an int at offset 0 with the null flag already set. Later tests depend on
    // that starting flag.
    EXPECT_EQ(plain.GetType(), R::e_int);
    EXPECT_TRUE(plain.GetIdentifier().IsNull());
    EXPECT_TRUE(plain.GetSubType().IsNull());
    EXPECT_EQ(plain.GetValueOffset(), 0);
    EXPECT_EQ(plain.GetEnumReflexionInformation(), nullptr);
    EXPECT_EQ(plain.GetSetter(), nullptr);
    EXPECT_TRUE(plain.IsNull());

    // The enum object only leads to its table: the record ends up with the same map address as the
    // one given the table directly. Neither constructor takes a type, both set e_enum.
    const ETestMode mode;
    const R byObject("mode", 12, nullptr, nullptr, nullptr, static_cast<const STaEnum*>(&mode), nullptr, nullptr);
    EXPECT_EQ(byObject.GetType(), R::e_enum);
    EXPECT_EQ(byObject.GetEnumReflexionInformation(), &ETestMode::GetMaps());
    EXPECT_EQ(byObject.GetValueOffset(), 12);
    const R byTable("mode", 4, nullptr, nullptr, nullptr, &ETestMode::GetMaps(), nullptr, nullptr);
    EXPECT_EQ(byTable.GetType(), R::e_enum);
    EXPECT_EQ(byTable.GetEnumReflexionInformation(), &ETestMode::GetMaps());

    // The record keeps the pointer to the minimum and not the number, so the variable has to live
    // as long as the record's limit is used.
    const int32_t minimum = 1;
    const R withSubType("texture", R::e_resource, 8, nullptr, &minimum, nullptr, CTaIdentifier("resource_type_texture"),
                        nullptr, nullptr);
    EXPECT_EQ(withSubType.GetSubType(), CTaIdentifier("resource_type_texture"));
    EXPECT_EQ(withSubType.GetMinValue(), &minimum);

    CTaArray<R> members;
    members.Add(R("x", R::e_float, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
    const R sub("offset", R::e_sub_object, 16, members, nullptr, nullptr);
    EXPECT_EQ(sub.GetSubReflectionInformation().GetCount(), 1);
    EXPECT_EQ(sub.GetDefaultValue(), nullptr);
    SPlain object;
    // The address is only computed, by adding 16 to the owner's, and nothing is read there. That
    // is why the offset need not match a real sub-object of this structure.
    EXPECT_EQ(sub.GetValueSubObject(&object), reinterpret_cast<unsigned char*>(&object) + 16);
}

TEST(TaReflectionInformation, CopyIsDeepAndSelfAssignmentIsHarmless)
{
    CTaArray<R> members;
    members.Add(R("x", R::e_float, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
    R record("offset", R::e_sub_object, 16, members, nullptr, nullptr);
    // Only the address of `widget` is used. The user lists hold bare pointers, so a copied record
    // points at the same widget while its sub-records are separate elements.
    int widget = 0;
    record.GetUserList1().Add(&widget);
    record.GetUserList2().Add(&widget);
    // False differs from the state of a fresh record, so finding it in the copy proves that the
    // flag was copied and not just initialised.
    record.SetIsNull(false);

    R copy(record);
    EXPECT_EQ(copy.GetIdentifier(), record.GetIdentifier());
    EXPECT_EQ(copy.GetUserList1().GetCount(), 1);
    EXPECT_EQ(copy.GetUserList2()[0], &widget);
    EXPECT_FALSE(copy.IsNull());
    ASSERT_EQ(copy.GetSubReflectionInformation().GetCount(), 1);
    EXPECT_NE(&copy.GetSubReflectionInformation()[0], &record.GetSubReflectionInformation()[0]);

    // The reference names `copy` itself, which makes the next line a self-assignment. An operator
    // that cleared its arrays before copying would lose the sub-record and the user entry here.
    R& self = copy;
    copy = self;
    EXPECT_EQ(copy.GetSubReflectionInformation().GetCount(), 1);
    EXPECT_EQ(copy.GetUserList1().GetCount(), 1);
}

TEST(TaReflectionInformation, SetterTakesPrecedenceOverTheOffset)
{
    SPlain object;
    // Offset of i, but a setter that writes the shadow: i is never written.
    const R record("value", R::e_int, offsetof(SPlain, i), nullptr, nullptr, nullptr, &SetShadow, &GetShadow);
    record.SetValueInt(&object, 42);
    EXPECT_EQ(object.i, 0);
    EXPECT_EQ(object.shadow, 42);
    EXPECT_EQ(object.setterCalls, 1);
    EXPECT_EQ(record.GetValueInt(&object), 42); // through the getter
    // The enum and unsigned accessors go through the same setter, taking the counter from 1 to 3
    // while `i` stays 0.
    record.SetValueEnum(&object, 7);
    record.SetValueUInt(&object, 8u);
    EXPECT_EQ(object.i, 0);
    EXPECT_EQ(object.setterCalls, 3);

    const R byOffset("value", R::e_int, offsetof(SPlain, i), nullptr, nullptr, nullptr, nullptr, nullptr);
    byOffset.SetValueInt(&object, -5);
    EXPECT_EQ(object.i, -5);
    EXPECT_EQ(byOffset.GetValueInt(&object), -5);
}

TEST(TaReflectionInformation, ValuesByOffset)
{
    SPlain object;
    const R f("f", R::e_float, offsetof(SPlain, f), nullptr, nullptr, nullptr, nullptr, nullptr);
    f.SetValueFloat(&object, 2.5f);
    EXPECT_EQ(object.f, 2.5f);
    EXPECT_EQ(f.GetValueFloat(&object), 2.5f);

    const R b("b", R::e_bool, offsetof(SPlain, b), nullptr, nullptr, nullptr, nullptr, nullptr);
    b.SetValueBool(&object, true);
    EXPECT_TRUE(object.b);
    EXPECT_TRUE(b.GetValueBool(&object));

    const R big("big", R::e_int64, offsetof(SPlain, big), nullptr, nullptr, nullptr, nullptr, nullptr);
    // This number needs more than 32 bits, so a narrower store would change it. The unsigned value
    // below also has its top bit set and goes through the same eight bytes.
    big.SetValueInt64(&object, -0x123456789ll);
    EXPECT_EQ(object.big, -0x123456789ll);
    big.SetValueUInt64(&object, 0xFEDCBA9876543210ull);
    EXPECT_EQ(big.GetValueUInt64(&object), 0xFEDCBA9876543210ull);

    const R text("text", R::e_string_editable, offsetof(SPlain, text), nullptr, nullptr, nullptr, nullptr, nullptr);
    text.SetValueString(&object, "hello");
    EXPECT_STREQ(object.text.GetText(), "hello");
    // The string getter returns a reference to the member itself and not a copy, so the result is
    // valid only as long as the owner.
    EXPECT_EQ(&text.GetValueString(&object), &object.text);

    const R wide("wide", R::e_wstring, offsetof(SPlain, wide), nullptr, nullptr, nullptr, nullptr, nullptr);
    wide.SetValueWString(&object, L"wide");
    EXPECT_EQ(wide.GetValueWString(&object), TTaString<wchar_t>(L"wide"));

    const R v2("v2", R::e_vector2, offsetof(SPlain, v2), nullptr, nullptr, nullptr, nullptr, nullptr);
    v2.SetValueVector2(&object, CTaVector2(1.0f, 2.0f));
    EXPECT_EQ(object.v2.y, 2.0f);
    const R v4("v4", R::e_vector4, offsetof(SPlain, v4), nullptr, nullptr, nullptr, nullptr, nullptr);
    v4.SetValueVector4(&object, CTaVector4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(v4.GetValueVector4(&object).w, 4.0f);
    // The 2x2 matrix shares the 16-byte store with the 4-D vector.
    v4.SetValueMatrix22(&object, CTaMatrix22(5.0f, 6.0f, 7.0f, 8.0f));
    EXPECT_EQ(object.v4.x, 5.0f);
    EXPECT_EQ(v4.GetValueMatrix22(&object).m[3], 8.0f);

    const R euler("euler", R::e_euler, offsetof(SPlain, euler), nullptr, nullptr, nullptr, nullptr, nullptr);
    euler.SetValueEulerAngles(&object, CTaEulerAngles(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(object.euler.z, 0.3f);
    const R m44("m44", R::e_matrix44, offsetof(SPlain, m44), nullptr, nullptr, nullptr, nullptr, nullptr);
    m44.SetValueMatrix44(&object, CTaMatrix44(1));
    EXPECT_EQ(m44.GetValueMatrix44(&object).m[15], 1.0f);

    // The bytes run 0, 7, 14 up to 105 without repeating, so a shifted or shortened copy would
    // show in the comparison.
    taUUID uuid;
    for (int i = 0; i < 16; ++i)
        uuid.bytes[i] = static_cast<uint8_t>(i * 7);
    const R id("uuid", R::e_title, offsetof(SPlain, uuid), nullptr, nullptr, nullptr, nullptr, nullptr);
    id.SetValueUUID(&object, uuid);
    EXPECT_EQ(std::memcmp(id.GetValueUUID(&object).bytes, uuid.bytes, 16), 0);
}

TEST(TaReflectionInformation, Int64ThroughAGetterReadsAllBits)
{
    SPlain object;
    object.big = 0x7654321000000001ll;
    // The offset leads to `i`, which is 0, and the getter to `big`. A read by offset would miss
    // the value, and a read of only the low 32 bits would give 1.
    const R record("big", R::e_int64, offsetof(SPlain, i), nullptr, nullptr, nullptr, nullptr, &GetBig);
    EXPECT_EQ(record.GetValueInt64(&object), 0x7654321000000001ll);
    EXPECT_EQ(record.GetValueUInt64(&object), 0x7654321000000001ull);
}

// The null flag is kept in the record, even a const one, and not per owner. It tells what the last
// object, resource or resource array setter stored, so with several owners it describes only the
// latest write.
TEST(TaReflectionInformation, NullFlagFollowsObjectAndResourceValues)
{
    SPlain object;
    const R resource("resource", R::e_resource, offsetof(SPlain, resource), nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    EXPECT_TRUE(resource.IsNull()); // fresh record
    resource.SetValueResource(&object, kHighResource);
    EXPECT_FALSE(resource.IsNull());
    EXPECT_EQ(object.resource, kHighResource);
    EXPECT_EQ(resource.GetValueResource(&object), kHighResource);
    // This overwrites four bytes of the stored pointer with zero, yet the flag stays false because
    // only the object and resource setters update it.
    resource.SetValueInt(&object, 0); // not an object or resource setter
    EXPECT_FALSE(resource.IsNull());
    resource.SetValueResource(&object, nullptr);
    EXPECT_TRUE(resource.IsNull());
    resource.SetValueResource(&object, kHighResource);
    EXPECT_FALSE(resource.IsNull());

    // Through setters: the resource setter takes the pointer itself, the
    // object setter the pointer's address; the flag follows on both paths.
    const R viaSetter("resource", R::e_resource, 0, nullptr, nullptr, nullptr, &SetResourceDirect, nullptr);
    viaSetter.SetValueResource(&object, nullptr);
    EXPECT_EQ(object.resource, nullptr);
    EXPECT_TRUE(viaSetter.IsNull());
    viaSetter.SetValueResource(&object, kHighResource);
    EXPECT_EQ(object.resource, kHighResource);
    EXPECT_FALSE(viaSetter.IsNull());

    const R managed("object", R::e_object, 0, nullptr, nullptr, nullptr, &SetObjectByAddress, nullptr);
    managed.SetValueObject(&object, kHighObject);
    EXPECT_EQ(object.object, kHighObject);
    EXPECT_FALSE(managed.IsNull());
    managed.SetValueObject(&object, nullptr);
    EXPECT_TRUE(managed.IsNull());

    const R byOffset("object", R::e_object, offsetof(SPlain, object), nullptr, nullptr, nullptr, nullptr, nullptr);
    byOffset.SetValueObject(&object, kHighObject);
    EXPECT_EQ(byOffset.GetValueObject(&object), kHighObject);

    const R array("resources", R::e_title, offsetof(SPlain, resources), nullptr, nullptr, nullptr, nullptr, nullptr);
    // An array has no null pointer to test, so emptiness takes that role: the empty list sets the
    // flag and one entry clears it.
    CTaArray<CTaResource*> list;
    array.SetValueResourceArray(&object, list);
    EXPECT_TRUE(array.IsNull());
    list.Add(kHighResource);
    array.SetValueResourceArray(&object, list);
    EXPECT_FALSE(array.IsNull());
    EXPECT_EQ(array.GetValueResourceArray(&object)[0], kHighResource);
}

// A value kept apart from its owner (farther away than any 32-bit offset
// reaches) is read and written by its own address; copies and snapshots keep
// going there, and the owner's bytes at the offset are never touched.
TEST(TaReflectionInformation, ValueAddressStandsForOwnerPlusOffset)
{
    struct SOwner
    {
        int32_t atOffset = 11;
    } owner;
    // A separate heap allocation cannot lie inside the owner, so owner plus offset never leads to
    // it. The record does not take ownership, which is why the test deletes the value at the end.
    auto* apart = new int32_t(5);
    CTaReflectionInformation information("apart", CTaReflectionInformation::e_int, 0, nullptr, nullptr, nullptr,
                                         nullptr, nullptr);
    // From here the owner passed to the accessors no longer decides where the value is: reads give
    // 5 from the heap and not the 11 stored in the owner.
    information.SetValueAddress(apart);
    EXPECT_EQ(information.GetValueAddress(), apart);
    EXPECT_EQ(information.GetValueInt(&owner), 5);
    information.SetValueInt(&owner, 6);
    EXPECT_EQ(*apart, 6);
    const CTaReflectionInformation copy(information);
    EXPECT_EQ(copy.GetValueInt(&owner), 6);
    EXPECT_EQ(copy.GetValueSubObject(&owner), apart);
    // The snapshot captures 6 at this point. After the change to 9, the first BackUp writes 6 and
    // keeps 9, and the second writes 9 again. It is built from the copied record, so the address
    // has to survive both steps.
    CTaReflectionInformationSnapShot snapShot(copy, &owner);
    *apart = 9;
    snapShot.BackUp();
    EXPECT_EQ(*apart, 6);
    snapShot.BackUp();
    EXPECT_EQ(*apart, 9);
    EXPECT_EQ(owner.atOffset, 11);
    // A null address switches the record back to owner plus offset, where the untouched 11 is
    // found.
    information.SetValueAddress(nullptr);
    EXPECT_EQ(information.GetValueInt(&owner), 11);
    delete apart;
}

TEST(TaReflectionInformation, FindTakesTheFirstRecordOfAName)
{
    CTaArray<R> array;
    array.Add(R("speed", R::e_float, 4, nullptr, nullptr, nullptr, nullptr, nullptr));
    array.Add(R("speed", R::e_int, 8, nullptr, nullptr, nullptr, nullptr, nullptr));
    R found;
    // "SPEED" finds records named "speed", so identifiers compare without regard to case. Of the
    // two matches the first is taken, a float at offset 4, and copied into `found`.
    EXPECT_TRUE(TaFindReflectionInformation(CTaIdentifier("SPEED"), array, found));
    EXPECT_EQ(found.GetType(), R::e_float);
    EXPECT_EQ(found.GetValueOffset(), 4);

    // A failed search must not write to the output, so a caller can fill it with a fallback
    // beforehand. The name and type here differ from a fresh record to make an overwrite visible.
    R untouched("keep", R::e_bool, 3, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(TaFindReflectionInformation(CTaIdentifier("missing"), array, untouched));
    EXPECT_EQ(untouched.GetType(), R::e_bool);
    EXPECT_FALSE(TaFindReflectionInformation(CTaIdentifier("speed"), CTaArray<R>(), untouched));
}

// --- snapshots ------------------------------------------------------------------

TEST(TaReflectionSnapShot, BackUpSwapsTheValueAndTwiceRestores)
{
    CTestObject object;
    object.m_count = 1;
    object.m_label = "first";
    object.m_resource = kHighResource;
    const CTaArray<R>& records = object.GetReflectionInformationArray();
    R count, label, texture;
    ASSERT_TRUE(TaFindReflectionInformation("count", records, count));
    ASSERT_TRUE(TaFindReflectionInformation("label", records, label));
    ASSERT_TRUE(TaFindReflectionInformation("texture", records, texture));

    // Values are captured on construction, so the snapshots have to be made before the members
    // change below. Each keeps the object's address, and the object must outlive it.
    CTaReflectionInformationSnapShot countShot(count, &object);
    CTaReflectionInformationSnapShot labelShot(label, &object);
    CTaReflectionInformationSnapShot textureShot(texture, &object);
    EXPECT_EQ(countShot.GetValue().GetEType(), CTaBasicVariant::e_int);
    EXPECT_EQ(textureShot.GetResource(), kHighResource); // the whole pointer

    object.m_count = 2;
    object.m_label = "second";
    object.m_resource = nullptr;
    // Each call writes the captured value and keeps the one it replaced: the count snapshot held
    // 1, now holds 2, and gives 2 back on the next call.
    countShot.BackUp();
    labelShot.BackUp();
    textureShot.BackUp();
    EXPECT_EQ(object.m_count, 1);
    EXPECT_STREQ(object.m_label.GetText(), "first");
    EXPECT_EQ(object.m_resource, kHighResource);

    countShot.BackUp();
    labelShot.BackUp();
    textureShot.BackUp();
    EXPECT_EQ(object.m_count, 2);
    EXPECT_STREQ(object.m_label.GetText(), "second");
    EXPECT_EQ(object.m_resource, nullptr);
}

TEST(TaReflectionSnapShot, UncapturedTypesRestoreNothing)
{
    SPlain object;
    object.text = "read only";
    object.object = kHighObject;
    // Plain e_string and e_object values are not captured. BackUp then has nothing to write and
    // leaves the later changes in place, the null pointer included.
    const R text("text", R::e_string, offsetof(SPlain, text), nullptr, nullptr, nullptr, nullptr, nullptr);
    const R managed("object", R::e_object, offsetof(SPlain, object), nullptr, nullptr, nullptr, nullptr, nullptr);
    CTaReflectionInformationSnapShot textShot(text, &object);
    CTaReflectionInformationSnapShot objectShot(managed, &object);
    object.text = "changed";
    object.object = nullptr;
    textShot.BackUp();
    objectShot.BackUp();
    EXPECT_STREQ(object.text.GetText(), "changed");
    EXPECT_EQ(object.object, nullptr);

    CTaReflectionInformationSnapShot empty;
    empty.BackUp(); // no object: nothing to do
    EXPECT_EQ(empty.GetObject(), nullptr);
}

TEST(TaReflectionSnapShot, CopiesAndSaveReflectionInformation)
{
    CTestObject first;
    CTestObject second;
    first.m_count = 10;
    second.m_count = 20;
    const CTaArray<R>& records = first.GetReflectionInformationArray();

    // The two arrays run in parallel: the record list at an index describes the object at the same
    // index.
    CTaArray<CTaArray<R>> informations;
    informations.Add(records);
    informations.Add(records);
    CTaArray<void*> objects;
    objects.Add(&first);
    objects.Add(&second);
    CTaArray<CTaReflectionInformationSnapShot*> shots;
    CTaReflectionInformationSnapShot::SaveReflectionInformation(informations, objects, shots);
    // The snapshots come object by object and in record order within each, so an entry sits at
    // object index times record count plus record index. The second object therefore starts at
    // records.GetCount().
    ASSERT_EQ(shots.GetCount(), 2 * records.GetCount());
    EXPECT_EQ(shots[0]->GetObject(), &first);
    EXPECT_EQ(shots[records.GetCount()]->GetObject(), &second);

    CTaReflectionInformationSnapShot copy(*shots[1]); // "count" of the first object
    CTaReflectionInformationSnapShot assigned;
    assigned = copy;
    CTaReflectionInformationSnapShot& self = assigned;
    assigned = self;
    first.m_count = 11;
    // The value 10 has passed through a copy, an assignment and a self-assignment, and still goes
    // back to `first`, since copies keep the object they were taken from.
    assigned.BackUp();
    EXPECT_EQ(first.m_count, 10);
    // The snapshots were created by the save call and handed over as pointers, so the caller has
    // to delete them.
    shots.DeleteAll();
}

TEST(TaReflectionState, CapturesTheSmallTypes)
{
    CTestObject object;
    object.m_count = -3;
    object.m_speed = 0.5f;
    object.m_position = CTaVector3(1.0f, 2.0f, 3.0f);
    const CTaReflectionState state(&object, object.GetReflectionInformationArray());
    const CTaArray<CTaReflectionState::SValue>& values = state.GetValues();
    ASSERT_EQ(values.GetCount(), object.GetReflectionInformationArray().GetCount());
    ASSERT_EQ(state.GetInformations().GetCount(), values.GetCount());
    // The title stores no member value but still takes a slot, which keeps value indexes equal to
    // record indexes.
    EXPECT_EQ(values[0].type, R::e_title);
    EXPECT_EQ(values[1].type, R::e_int);
    // Words are raw bits: -3 is stored as 0xFFFFFFFD and compared after the same conversion to
    // unsigned.
    EXPECT_EQ(values[1].words[0], static_cast<uint32_t>(-3));
    float f;
    // Floats are stored by bit pattern, so they have to be copied back into a float. Converting
    // the word as a number would give a large integer instead of 0.5.
    std::memcpy(&f, &values[2].words[0], 4);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(values[3].type, R::e_color);
    // A colour takes four words in the order r, g, b, a, so word 3 is alpha. The test never sets
    // it, and 1 is what the object starts with.
    std::memcpy(&f, &values[3].words[3], 4);
    EXPECT_EQ(f, 1.0f);
    std::memcpy(&f, &values[4].words[2], 4);
    EXPECT_EQ(f, 3.0f);
    // For a resource the slot records the type and leaves the first word at zero, so the pointer
    // cannot be recovered from a state.
    EXPECT_EQ(values[8].type, R::e_resource); // type only
    EXPECT_EQ(values[8].words[0], 0u);

    const CTaReflectionState copy(state);
    EXPECT_EQ(copy.GetValues().GetCount(), values.GetCount());
}
} // namespace ta_reflection_information_test
