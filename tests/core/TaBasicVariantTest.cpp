#include "core/TaBasicVariant.h"
#include "core/TaEnum.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ta_basic_variant_test
{
typedef CTaBasicVariant V;

TEST(TaBasicVariant, TypeTable)
{
    struct SRow
    {
        const char* name;
        int32_t size;
        int32_t components;
        V::EType scalar;
    };
    const SRow rows[V::e_count] = {
        {"matrix4x4", 64, 16, V::e_float}, {"matrix3x3", 36, 9, V::e_float}, {"matrix2x2", 16, 4, V::e_float},
        {"vector4", 16, 4, V::e_float},    {"ivector4", 16, 4, V::e_int},    {"uvector4", 16, 4, V::e_uint},
        {"bvector4", 4, 4, V::e_bool},     {"rgbaf", 16, 4, V::e_float},     {"vector3", 12, 3, V::e_float},
        {"eulerangles", 12, 3, V::e_float}, {"ivector3", 12, 3, V::e_int},   {"uvector3", 12, 3, V::e_uint},
        {"bvector3", 3, 3, V::e_bool},     {"rgbf", 12, 3, V::e_float},      {"vector2", 8, 2, V::e_float},
        {"ivector2", 8, 2, V::e_int},      {"uvector2", 8, 2, V::e_uint},    {"bvector2", 2, 2, V::e_bool},
        {"float", 4, 1, V::e_float},       {"int", 4, 1, V::e_int},          {"uint", 4, 1, V::e_uint},
        {"bool", 1, 1, V::e_bool},
    };
    for (int32_t t = 0; t < V::e_count; ++t)
    {
        const V::EType type = static_cast<V::EType>(t);
        SCOPED_TRACE(t);
        EXPECT_STREQ(V::GetETypeName(type), rows[t].name);
        EXPECT_EQ(V::GetETypeByteSize(type), rows[t].size);
        EXPECT_EQ(V::GetETypeNumComponents(type), rows[t].components);
        EXPECT_EQ(V::GetETypeComponentScalarType(type), rows[t].scalar);
        EXPECT_EQ(V::GetETypeEnumFromName(rows[t].name), type);
    }
}

TEST(TaBasicVariant, NameLookupAndValidity)
{
    EXPECT_EQ(V::GetETypeEnumFromName("eulerangles"), 9);
    EXPECT_EQ(V::GetETypeEnumFromName("bool"), 21);
    EXPECT_EQ(V::GetETypeEnumFromName("Float"), -1);
    EXPECT_EQ(V::GetETypeEnumFromName(""), -1);
    EXPECT_EQ(V::GetETypeEnumFromName(nullptr), -1);
    EXPECT_EQ(V::GetETypeNumComponents(V::e_matrix3x3), 9);
    EXPECT_EQ(V::GetETypeNumComponents(V::e_bvector3), 3);
    EXPECT_EQ(V::GetETypeByteSize(V::e_bvector3), 3);
    EXPECT_EQ(V::GetETypeByteSize(V::e_rgbaf), 16);
    EXPECT_TRUE(V::IsValidEType(21));
    EXPECT_TRUE(V::IsValidEType(0));
    EXPECT_FALSE(V::IsValidEType(22));
    EXPECT_FALSE(V::IsValidEType(-1));
}

TEST(TaBasicVariant, SetValueCopiesExactlyTheTypeSize)
{
    V variant;
    variant.SetValue(V::BasicBool3{true, false, true});
    EXPECT_EQ(variant.GetEType(), V::e_bvector3);
    EXPECT_EQ(variant.ByteSize(), 3);
    unsigned char out[8];
    std::memset(out, 0xAB, sizeof(out));
    variant.MemoryCopyTo(out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 0xAB);

    variant.SetValue(V::BasicMat4x4{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}});
    EXPECT_EQ(variant.ByteSize(), 64);
    float matrix[16];
    variant.MemoryCopyTo(matrix);
    EXPECT_EQ(matrix[15], 16.0f);

    variant.SetValue(int32_t(-7));
    EXPECT_EQ(variant.GetEType(), V::e_int);
    int32_t i = 0;
    variant.MemoryCopyTo(&i);
    EXPECT_EQ(i, -7);

    variant.SetValue(uint32_t(7));
    EXPECT_EQ(variant.GetEType(), V::e_uint);
    variant.SetValue(true);
    EXPECT_EQ(variant.GetEType(), V::e_bool);
    EXPECT_EQ(variant.ByteSize(), 1);
    variant.SetValue(V::BasicRGBAf{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(variant.GetEType(), V::e_rgbaf);
    variant.SetValue(V::BasicEulerAngles{1, 2, 3});
    EXPECT_EQ(variant.GetEType(), V::e_eulerangles);
}

TEST(TaBasicVariant, FromMemoryAndCopy)
{
    const float source[3] = {1.5f, 2.5f, 3.5f};
    V variant;
    variant.SetValueFromMemory(source, V::e_vector3);
    EXPECT_EQ(variant.GetEType(), V::e_vector3);
    EXPECT_EQ(std::memcmp(variant.GetConstDataPtr(), source, sizeof(source)), 0);

    V copy;
    copy = variant;
    EXPECT_EQ(copy.GetEType(), V::e_vector3);
    EXPECT_EQ(std::memcmp(copy.GetConstDataPtr(), variant.GetConstDataPtr(), V::max_value_byte_size), 0);

    static_cast<float*>(copy.GetMutableDataPtr())[0] = 9.0f;
    EXPECT_EQ(static_cast<const float*>(variant.GetConstDataPtr())[0], 1.5f);

    // An invalid type is refused and changes nothing.
    copy.SetValueFromMemory(source, static_cast<V::EType>(40));
    EXPECT_EQ(copy.GetEType(), V::e_vector3);
}

// --- enumeration tables ---------------------------------------------------------

struct EColorName : public TTaEnum<EColorName>
{
    static const STaEnum::SEntry& GetMaps()
    {
        static const STaEnum::SEntry s_maps = [] {
            STaEnum::SEntry maps;
            maps.AddPair(0, "red");
            maps.AddPair(1, "green");
            maps.AddPair(2, "red"); // the same name twice: the first wins
            maps.AddPair(1, "lime"); // the same value twice: the first wins
            return maps;
        }();
        return s_maps;
    }
};

TEST(TaEnum, TableLookups)
{
    const STaEnum::SEntry& maps = EColorName::GetMaps();
    EXPECT_EQ(&maps, &EColorName::GetMaps()); // built once
    EXPECT_EQ(maps.GetCount(), 4);

    int32_t value = 99;
    EXPECT_TRUE(maps.FindValue("red", value));
    EXPECT_EQ(value, 0);
    EXPECT_STREQ(maps.FindName(1), "green");
    value = 99;
    EXPECT_FALSE(maps.FindValue("Red", value)); // case matters
    EXPECT_EQ(value, 99);
    EXPECT_FALSE(maps.FindValue(nullptr, value));
    EXPECT_EQ(maps.FindName(7), nullptr);

    EXPECT_EQ(EColorName::GetAsValue("lime"), 1);
    EXPECT_EQ(EColorName::GetAsValue("blue"), -1);
    EXPECT_STREQ(EColorName::DebugString(0), "red");
    EXPECT_EQ(EColorName::DebugString(5), nullptr);

    const EColorName instance;
    const STaEnum& base = instance;
    EXPECT_EQ(&base.GetInstanceMaps(), &maps);

    STaEnum::SEntry empty;
    EXPECT_FALSE(empty.FindValue("red", value));
    EXPECT_EQ(empty.FindName(0), nullptr);
}

TEST(TaEnum, FreshSlotsHoldMinusOneAndNoName)
{
    STaEnum::SEntry maps;
    ASSERT_TRUE(maps.SetCount(3));
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(maps[i].value, -1);
        EXPECT_EQ(maps[i].name, nullptr);
    }
    EXPECT_EQ(maps.FindName(-1), nullptr);
}
} // namespace ta_basic_variant_test
