// A managed class publishing one member of each kind the reflection tests
// need: an int, a float (through a setter and a getter), a colour, a vector,
// a 3x3 matrix, an enumeration, an editable string and a resource. Shared by
// the core tests (snapshots, play-mode save and reset) and the files tests
// (reflected values in script trees).
#pragma once

#include "core/TaEnum.h"
#include "core/TaManaged.h"
#include "core/TaReflectionInformation.h"
#include "core/TaRtti.h"

#include <cstdint>

namespace ta_reflection_test
{
// The enumeration the test object publishes.
struct ETestMode : public TTaEnum<ETestMode>
{
    // The underlying type is fixed to int32_t, the same type as CTestObject::m_mode, which stores
    // one of these values as a plain integer.
    enum EValue : int32_t
    {
        e_idle = 0,
        e_walk = 1,
        e_run = 2,
    };

    // The name pairs are built on the first call and kept in a function-local static, so later
    // callers get a reference to the same object.
    static const STaEnum::SEntry& GetMaps()
    {
        static const STaEnum::SEntry s_maps = [] {
            STaEnum::SEntry maps;
            maps.AddPair(e_idle, "idle");
            maps.AddPair(e_walk, "walk");
            maps.AddPair(e_run, "run");
            return maps;
        }();
        return s_maps;
    }
};

class CTestObject : public CTaManaged
{
public:
    // The record holds its parent's address, and records are told apart by address, so a second
    // record with this name would be a different type.
    static inline const CTaRTTI TYPE{"CTestObject", &CTaManaged::TYPE};

    // The colour fractions 0.5 and 0.25 are exact in binary, so a value read back can be compared
    // without rounding error.
    explicit CTestObject(const CTaIdentifier& identifier = CTaIdentifier()) : CTaManaged(identifier)
    {
        m_color.r = 1.0f;
        m_color.g = 0.5f;
        m_color.b = 0.25f;
        m_color.a = 1.0f;
        m_basis.SetIdentity();
    }

    const CTaRTTI& GetRtti() const override { return TYPE; }

    // The table is built once and shared by all objects. The parent call must stay qualified: a
    // virtual call would come back here while s_array is still being initialised.
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override
    {
        static const CTaArray<CTaReflectionInformation> s_array = BuildArray(CTaManaged::GetReflectionInformationArray());
        return s_array;
    }

    // Both pointers are untyped: object must be the address of a CTestObject and value must point
    // to a float. The call count lets a test tell a write through this setter from a direct write
    // at the member's offset.
    static void SetSpeed(void* object, const void* value)
    {
        CTestObject* self = static_cast<CTestObject*>(object);
        self->m_speed = *static_cast<const float*>(value);
        ++self->m_speedSetterCalls;
    }
    // Hands out the address of the live field rather than a copy, so the pointer lasts only as
    // long as the object and shows later writes.
    static const void* GetSpeed(const void* object) { return &static_cast<const CTestObject*>(object)->m_speed; }

    int32_t m_count = 0;
    float m_speed = 0.0f;
    CTaRGBA<float> m_color;
    CTaVector3 m_position;
    CTaMatrix33 m_basis;
    int32_t m_mode = ETestMode::e_idle;
    TTaString<char> m_label;
    CTaResource* m_resource = nullptr;
    int32_t m_speedSetterCalls = 0;

private:
    // Starts from a copy of the parent's entries, so inherited members come first and the parent's
    // own table stays unchanged. The title entry has no field behind it and passes offset 0.
    static CTaArray<CTaReflectionInformation> BuildArray(const CTaArray<CTaReflectionInformation>& parent)
    {
        typedef CTaReflectionInformation R;
        CTaArray<CTaReflectionInformation> array = parent;
        array.Add(R("Test object", R::e_title, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
        array.Add(R("count", R::e_int, TA_REFLECTION_OFFSET(CTestObject, m_count), nullptr, nullptr, nullptr, nullptr,
                    nullptr));
        array.Add(R("speed", R::e_float, TA_REFLECTION_OFFSET(CTestObject, m_speed), nullptr, nullptr, nullptr,
                    &SetSpeed, &GetSpeed));
        array.Add(R("color", R::e_color, TA_REFLECTION_OFFSET(CTestObject, m_color), nullptr, nullptr, nullptr,
                    nullptr, nullptr));
        array.Add(R("position", R::e_vector3, TA_REFLECTION_OFFSET(CTestObject, m_position), nullptr, nullptr,
                    nullptr, nullptr, nullptr));
        array.Add(R("basis", R::e_matrix33, TA_REFLECTION_OFFSET(CTestObject, m_basis), nullptr, nullptr, nullptr,
                    nullptr, nullptr));
        // Static, because the entry below is given its address and the table lives on after this
        // function returns.
        static const ETestMode s_mode;
        // This constructor form takes no type constant; the enumeration pointer stands in for it,
        // and the cast gives the argument the base pointer type.
        array.Add(R("mode", TA_REFLECTION_OFFSET(CTestObject, m_mode), nullptr, nullptr, nullptr,
                    static_cast<const STaEnum*>(&s_mode), nullptr, nullptr));
        array.Add(R("label", R::e_string_editable, TA_REFLECTION_OFFSET(CTestObject, m_label), nullptr, nullptr,
                    nullptr, nullptr, nullptr));
        // A resource entry passes one more argument than the others, the identifier of the
        // resource type, placed before the setter and getter.
        array.Add(R("texture", R::e_resource, TA_REFLECTION_OFFSET(CTestObject, m_resource), nullptr, nullptr, nullptr,
                    CTaIdentifier("resource_type_texture"), nullptr, nullptr));
        return array;
    }
};

// A derived class adding one member after its parent's.
class CTestChild : public CTestObject
{
public:
    static inline const CTaRTTI TYPE{"CTestChild", &CTestObject::TYPE};

    using CTestObject::CTestObject;

    const CTaRTTI& GetRtti() const override { return TYPE; }

    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override
    {
        // The lambda captures this only to make the qualified parent call. It runs for the first
        // object alone, which is enough because the parent's table is the same for every object.
        // Adding to a copy keeps "visible" out of CTestObject's table.
        static const CTaArray<CTaReflectionInformation> s_array = [this] {
            typedef CTaReflectionInformation R;
            CTaArray<CTaReflectionInformation> array = CTestObject::GetReflectionInformationArray();
            array.Add(R("Test child", R::e_title, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
            array.Add(R("visible", R::e_bool, TA_REFLECTION_OFFSET(CTestChild, m_visible), nullptr, nullptr, nullptr,
                        nullptr, nullptr));
            return array;
        }();
        return s_array;
    }

    bool m_visible = true;
};
} // namespace ta_reflection_test
