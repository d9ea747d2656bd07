// The value model: policies against formulas worked out apart, GLM as the peer
// for the quaternion product and the spherical blend, the container's storage
// rules, the aligned buffer and the block pool.
#include "animation/TaAnimProperty.h"
#include "animation/TaAnimValue.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace
{
const float kHalfSqrt2 = 0.70710678f;

CTaQuaternion AxisAngle(float x, float y, float z, float degrees)
{
    CTaQuaternion q;
    q.convertFrom(CTaVector3(x, y, z), degrees * 3.14159265f / 180.0f);
    return q;
}

void ExpectQuat(const CTaQuaternion& q, float x, float y, float z, float w, float eps = 1e-5f)
{
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
    EXPECT_NEAR(q.w, w, eps);
}

void ExpectVec(const CTaVector3& v, float x, float y, float z, float eps = 1e-5f)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}
} // namespace

TEST(AnimValueTypes, DescriptionTable)
{
    struct Row
    {
        EValueTypeEnum type;
        const char* enumName;
        const char* className;
        const char* shortName;
    };
    const Row rows[] = {{e_value_type_float, "e_value_type_float", "float", "float"},
                        {e_value_type_vector3, "e_value_type_vector3", "CTaVector3", "vector3"},
                        {e_value_type_quaternion, "e_value_type_quaternion", "CTaQuaternion", "quaternion"},
                        {e_value_type_transform, "e_value_type_transform", "CTaAnimTransform", "transform"},
                        {e_value_type_value_container, "e_value_type_value_container", "CTaAnimValueContainer", "value_container"}};
    for (const Row& r : rows)
    {
        const ValueTypeInfosStruct* info = GetValueTypeInfos(r.type);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Type, r.type);
        EXPECT_STREQ(info->EnumName, r.enumName);
        EXPECT_STREQ(info->ClassName, r.className);
        EXPECT_STREQ(info->ShortName, r.shortName);
        EXPECT_EQ(info->Size, g_policyFuncTable[r.type].SizeOf());
    }
    EXPECT_EQ(GetValueTypeInfos(e_value_type_none), nullptr);
    EXPECT_EQ(g_policyFuncTable[0].SizeOf(), 4u);
    EXPECT_EQ(g_policyFuncTable[1].SizeOf(), 12u);
    EXPECT_EQ(g_policyFuncTable[2].SizeOf(), 16u);
    EXPECT_EQ(g_policyFuncTable[3].SizeOf(), 40u);
    EXPECT_EQ(&GetValueTypeInfos<CTaAnimTransform>(), &g_animValuetypesInfos[3]);
}

TEST(AnimPolicyFloat, Operations)
{
    const PolicyFuncTable& p = g_policyFuncTable[e_value_type_float];
    struct Row
    {
        const char* what;
        float expected;
        float got;
    };
    float a = 2.0f, b = 5.0f, out = 0.0f;
    std::vector<Row> rows;
    p.Add(&out, &a, &b);
    rows.push_back({"add", 7.0f, out});
    p.Mul(&out, &a, 0.25f);
    rows.push_back({"mul", 0.5f, out});
    p.MulAdd(&out, &a, &b, 0.5f);
    rows.push_back({"muladd", 4.5f, out});
    p.Lerp(&out, &a, &b, 0.2f);
    rows.push_back({"lerp", 2.6f, out});
    p.SLerp(&out, &a, &b, 0.2f);
    rows.push_back({"slerp is lerp", 2.6f, out});
    p.Interpolate(&out, &a, &b, 0.2f, 0);
    rows.push_back({"step", 2.0f, out});
    p.Identity(&out);
    rows.push_back({"identity", 0.0f, out});
    for (const Row& r : rows)
        EXPECT_NEAR(r.got, r.expected, 1e-6f) << r.what;
    float c = 2.0099f;
    EXPECT_TRUE(p.Equal(&a, &c, 0.01f));
    c = 2.5f;
    EXPECT_FALSE(p.Equal(&a, &c, 0.5f)) << "equality is strict";
}

TEST(AnimPolicyVector3, Operations)
{
    const PolicyFuncTable& p = g_policyFuncTable[e_value_type_vector3];
    const CTaVector3 a(1, 2, 3), b(4, 6, 8);
    CTaVector3 out;
    p.Add(&out, &a, &b);
    ExpectVec(out, 5, 8, 11);
    p.Mul(&out, &a, 2.0f);
    ExpectVec(out, 2, 4, 6);
    p.MulAdd(&out, &a, &b, 0.5f);
    ExpectVec(out, 3, 5, 7);
    p.Lerp(&out, &a, &b, 0.5f);
    ExpectVec(out, 2.5f, 4, 5.5f);
    p.Identity(&out);
    ExpectVec(out, 0, 0, 0);
}

TEST(AnimPolicyQuaternion, AddIsRightOperandFirst)
{
    const PolicyFuncTable& p = g_policyFuncTable[e_value_type_quaternion];
    const CTaQuaternion rz = AxisAngle(0, 0, 1, 90), rx = AxisAngle(1, 0, 0, 90);
    CTaQuaternion out;
    p.Add(&out, &rz, &rx); // b ⊗ a = Rx ⊗ Rz
    ExpectQuat(out, 0.5f, -0.5f, 0.5f, 0.5f);
    p.Add(&out, &rx, &rz); // the other order differs
    ExpectQuat(out, 0.5f, 0.5f, 0.5f, 0.5f);
}

TEST(AnimPolicyQuaternion, SphericalBlendCases)
{
    const PolicyFuncTable& p = g_policyFuncTable[e_value_type_quaternion];
    const CTaQuaternion id(0, 0, 0, 1);
    const CTaQuaternion rz120 = AxisAngle(0, 0, 1, 120);
    const CTaQuaternion rz60 = AxisAngle(0, 0, 1, 60);
    CTaQuaternion out;
    p.SLerp(&out, &id, &rz120, 0.5f);
    ExpectQuat(out, rz60.x, rz60.y, rz60.z, rz60.w);
    // The same rotation given as -b goes the same (shorter) way.
    const CTaQuaternion neg(-rz120.x, -rz120.y, -rz120.z, -rz120.w);
    p.SLerp(&out, &id, &neg, 0.5f);
    ExpectQuat(out, rz60.x, rz60.y, rz60.z, rz60.w);

    // Nearly parallel: a plain linear blend, not renormalised.
    const CTaQuaternion a(0, 0, 0, 1);
    const CTaQuaternion b(0.0f, 0.0f, 0.0004f, 0.9999999f);
    p.SLerp(&out, &a, &b, 0.5f);
    ExpectQuat(out, 0.0f, 0.0f, 0.0002f, 0.99999995f, 1e-7f);
    const CTaQuaternion c(0, 0, 0, 2.0f);
    const CTaQuaternion d(0, 0, 0, 2.0f);
    p.SLerp(&out, &c, &d, 0.5f); // |d| = 4 > 1: still linear, length kept
    ExpectQuat(out, 0, 0, 0, 2.0f);

    // Mul weighs from the identity: 0 gives the identity, 1 the rotation.
    p.Mul(&out, &rz120, 0.0f);
    ExpectQuat(out, 0, 0, 0, 1);
    p.Mul(&out, &rz120, 1.0f);
    ExpectQuat(out, rz120.x, rz120.y, rz120.z, rz120.w);
    p.Identity(&out);
    ExpectQuat(out, 0, 0, 0, 1);
}

TEST(AnimPolicyTransform, WeightingAndCombining)
{
    const PolicyFuncTable& p = g_policyFuncTable[e_value_type_transform];
    const CTaAnimTransform t(CTaVector3(2, 4, 6), AxisAngle(0, 0, 1, 90), CTaVector3(3, 3, 3));
    CTaAnimTransform out;
    p.Mul(&out, &t, 0.0f);
    ExpectVec(out.m_position, 0, 0, 0);
    ExpectQuat(out.m_rotation, 0, 0, 0, 1);
    ExpectVec(out.m_scale, 1, 1, 1);

    p.Mul(&out, &t, 0.5f);
    const CTaQuaternion rz45 = AxisAngle(0, 0, 1, 45);
    ExpectVec(out.m_position, 1, 2, 3);
    ExpectQuat(out.m_rotation, rz45.x, rz45.y, rz45.z, rz45.w);
    ExpectVec(out.m_scale, 2, 2, 2);

    p.Mul(&out, &t, 1.0f);
    ExpectVec(out.m_position, 2, 4, 6);
    ExpectQuat(out.m_rotation, 0, 0, kHalfSqrt2, kHalfSqrt2);
    ExpectVec(out.m_scale, 3, 3, 3);

    const CTaAnimTransform u(CTaVector3(1, 1, 1), AxisAngle(1, 0, 0, 90), CTaVector3(2, 0.5f, 1));
    p.Add(&out, &t, &u);
    ExpectVec(out.m_position, 3, 5, 7);
    ExpectQuat(out.m_rotation, 0.5f, -0.5f, 0.5f, 0.5f); // u.rot ⊗ t.rot
    ExpectVec(out.m_scale, 6, 1.5f, 3);

    p.MulAdd(&out, &u, &t, 0.0f); // a + (b × 0) = a
    ExpectVec(out.m_position, 1, 1, 1);
    ExpectVec(out.m_scale, 2, 0.5f, 1);

    p.Identity(&out);
    EXPECT_TRUE(p.Equal(&out, &CTaAnimTransform::identity(), 1e-9f));
}

// GLM as the peer: the product and the spherical blend over seeded pairs.
TEST(AnimPolicyQuaternion, AgreesWithGlm)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    auto random = [&]() {
        glm::quat q(u(rng), u(rng), u(rng), u(rng)); // (w, x, y, z)
        return glm::normalize(q);
    };
    const PolicyFuncTable& p = g_policyFuncTable[e_value_type_quaternion];
    for (int i = 0; i < 10000; ++i)
    {
        const glm::quat ga = random(), gb = random();
        const float t = (u(rng) + 1.0f) * 0.5f;
        const CTaQuaternion a(ga.x, ga.y, ga.z, ga.w), b(gb.x, gb.y, gb.z, gb.w);
        CTaQuaternion out;
        p.Add(&out, &a, &b); // b ⊗ a
        const glm::quat prod = gb * ga;
        ASSERT_NEAR(out.x, prod.x, 1e-5f);
        ASSERT_NEAR(out.y, prod.y, 1e-5f);
        ASSERT_NEAR(out.z, prod.z, 1e-5f);
        ASSERT_NEAR(out.w, prod.w, 1e-5f);

        p.SLerp(&out, &a, &b, t);
        const glm::quat s = glm::slerp(ga, gb, t);
        ASSERT_NEAR(out.x, s.x, 1e-5f) << i;
        ASSERT_NEAR(out.y, s.y, 1e-5f) << i;
        ASSERT_NEAR(out.z, s.z, 1e-5f) << i;
        ASSERT_NEAR(out.w, s.w, 1e-5f) << i;
    }
}

TEST(AnimValueContainer, StorageFollowsTheType)
{
    CTaAnimValueContainer c(e_value_type_float, nullptr);
    EXPECT_EQ(c.GetValueType(), e_value_type_float);
    const uint8_t* self = reinterpret_cast<const uint8_t*>(&c);
    const uint8_t* value = static_cast<const uint8_t*>(c.GetValue());
    EXPECT_TRUE(value >= self && value < self + sizeof(c)) << "a float lives inside its container";
    EXPECT_EQ(*c.GetValueAs<float>(), 0.0f);

    c.SetValueType(e_value_type_transform);
    ASSERT_EQ(c.GetValueType(), e_value_type_transform);
    value = static_cast<const uint8_t*>(c.GetValue());
    EXPECT_FALSE(value >= self && value < self + sizeof(c));
    EXPECT_TRUE(g_policyFuncTable[3].Equal(c.GetValue(), &CTaAnimTransform::identity(), 1e-9f));

    c.SetValueType(static_cast<EValueTypeEnum>(7)); // unknown: empty
    EXPECT_EQ(c.GetValueType(), e_value_type_none);
    EXPECT_EQ(c.GetValue(), nullptr);

    // Lent memory is used and not freed.
    alignas(8) uint8_t memory[64];
    {
        CTaAnimValueContainer lent(e_value_type_quaternion, memory);
        EXPECT_EQ(lent.GetValue(), memory);
        ExpectQuat(*lent.GetValueAs<CTaQuaternion>(), 0, 0, 0, 1);
    }

    // Assignment takes the type and the value.
    CTaAnimValueContainer src(e_value_type_vector3, nullptr);
    *src.GetValueAs<CTaVector3>() = CTaVector3(1, 2, 3);
    CTaAnimValueContainer dst(e_value_type_float, nullptr);
    dst = src;
    ASSERT_EQ(dst.GetValueType(), e_value_type_vector3);
    ExpectVec(*dst.GetValueAs<CTaVector3>(), 1, 2, 3);
    EXPECT_NE(dst.GetValue(), src.GetValue());
}

TEST(AnimValueContainer, PolicyRunsOnHeldValues)
{
    const PolicyFuncTable& p = g_policyFuncTable[e_value_type_value_container];
    CTaAnimValueContainer a(e_value_type_float, nullptr), b(e_value_type_float, nullptr), out(e_value_type_float, nullptr);
    *a.GetValueAs<float>() = 1.0f;
    *b.GetValueAs<float>() = 3.0f;
    p.Lerp(&out, &a, &b, 0.5f);
    EXPECT_FLOAT_EQ(*out.GetValueAs<float>(), 2.0f);
    // A mismatched operand is skipped, never read as another type.
    CTaAnimValueContainer t(e_value_type_transform, nullptr);
    p.Add(&out, &a, &t);
    EXPECT_FLOAT_EQ(*out.GetValueAs<float>(), 2.0f);
    EXPECT_FALSE(p.SaveToStream(&a, nullptr));
}

TEST(AnimStdBuffer, CapacityRoundsToTheGranularity)
{
    CTaAnimStdBuffer buffer;
    EXPECT_TRUE(buffer.SetCapacity(1));
    EXPECT_EQ(buffer.GetCapacity(), 32u);
    EXPECT_TRUE(buffer.SetSize(40));
    EXPECT_EQ(buffer.GetSize(), 40u);
    EXPECT_EQ(buffer.GetCapacity(), 64u);
    EXPECT_EQ(buffer.GetSizeBytes(), 160u);
    EXPECT_NE(buffer[39], nullptr);
    EXPECT_EQ(buffer[40], nullptr);
    EXPECT_FALSE(buffer.Align(8, 4)) << "data is held";
    EXPECT_FALSE(buffer.SetPrependSize(3));
    EXPECT_TRUE(buffer.SetCapacity(0));
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetDatas(), nullptr);

    CTaAnimStdBuffer aligned;
    ASSERT_TRUE(aligned.Create(64, 16, 3));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned.GetDatas()) % 64, 0u);
    EXPECT_FALSE(CTaAnimStdBuffer().Create(3, 4, 1));
}

TEST(AnimPool, CreationRules)
{
    struct Row
    {
        uint32_t size, count, alignment, blockAlignment;
        bool ok;
        uint32_t blockSize;
    };
    const Row rows[] = {{48, 3, 4, 4, false, 0}, // 3 × 64 is not a power of two
                        {48, 4, 4, 4, true, 64},  {17, 8, 4, 4, true, 32}, {8, 8, 4, 16, true, 16},
                        {0, 4, 4, 4, false, 0},   {48, 0, 4, 4, false, 0}, {48, 4, 3, 4, false, 0},
                        {48, 4, 4, 6, false, 0}};
    for (const Row& r : rows)
    {
        CTaAnimPool pool;
        EXPECT_EQ(pool.Create(r.size, r.count, r.alignment, r.blockAlignment), r.ok) << r.size << " " << r.count;
        EXPECT_EQ(pool.GetBlockSize(), r.blockSize);
        EXPECT_EQ(pool.GetCapacity(), r.ok ? r.count : 0u);
    }
    CTaAnimPool twice(48, 4, 4, 4);
    EXPECT_FALSE(twice.Create(48, 4, 4, 4));
}

TEST(AnimPool, ReleaseRefusesFreeBlocksAndInnerAddresses)
{
    CTaAnimPool pool(48, 4, 4, 4);
    uint8_t* a = static_cast<uint8_t*>(pool.MemGrab());
    uint8_t* b = static_cast<uint8_t*>(pool.MemGrab());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pool.GetNbFreeSlots(), 2u);
    EXPECT_FALSE(pool.MemRelease(a + 8)) << "an address inside a block";
    EXPECT_TRUE(pool.MemRelease(a));
    EXPECT_FALSE(pool.MemRelease(a)) << "a block already free";
    EXPECT_FALSE(pool.MemRelease(nullptr));
    int outside = 0;
    EXPECT_FALSE(pool.MemRelease(&outside));
    EXPECT_EQ(pool.GetNbFreeSlots(), 3u);
    // Later grabs get distinct blocks.
    std::vector<void*> got;
    while (void* p = pool.MemGrab())
        got.push_back(p);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NE(got[0], got[1]);
    EXPECT_NE(got[1], got[2]);
    EXPECT_NE(got[0], got[2]);
}

TEST(AnimProperty, PoolThenHeap)
{
    delete new CTaAnimProperty(); // makes the pool
    CTaAnimPool& pool = CTaAnimProperty::m_pool;
    ASSERT_EQ(pool.GetCapacity(), CTaAnimProperty::POOL_BLOCK_COUNT);
    EXPECT_EQ(pool.GetBlockSize(), 64u);
    const uint32_t free = pool.GetNbFreeSlots();
    std::vector<CTaAnimProperty*> live;
    live.reserve(free + 1);
    for (uint32_t i = 0; i < free; ++i)
        live.push_back(new CTaAnimProperty(e_value_type_transform, CTaIdentifier("p"), static_cast<int32_t>(i)));
    EXPECT_EQ(pool.GetNbFreeSlots(), 0u);
    for (CTaAnimProperty* p : live)
        ASSERT_TRUE(pool.Contains(p));
    CTaAnimProperty* extra = new CTaAnimProperty(e_value_type_float);
    EXPECT_FALSE(pool.Contains(extra)) << "the property past the pool comes from the heap";
    EXPECT_EQ(extra->GetBoneIndex(), -1);
    delete extra; // back to the heap (ASan checks the pairing)
    for (CTaAnimProperty* p : live)
        delete p;
    EXPECT_EQ(pool.GetNbFreeSlots(), free);
}

TEST(AnimProperty, AssignmentCopiesTheValueOnly)
{
    CTaAnimProperty a(e_value_type_vector3, CTaIdentifier("a"), 3);
    *a.GetValueAs<CTaVector3>() = CTaVector3(1, 2, 3);
    CTaAnimProperty b(e_value_type_float, CTaIdentifier("b"), 5);
    b = a;
    EXPECT_EQ(b.GetIdentifier(), CTaIdentifier("b"));
    EXPECT_EQ(b.GetBoneIndex(), 5);
    ASSERT_EQ(b.GetValueType(), e_value_type_vector3);
    ExpectVec(*b.GetValueAs<CTaVector3>(), 1, 2, 3);
}

TEST(AnimMemFileReader, ThreeArgumentRead)
{
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    CTaAnimMemFileReader reader(bytes, 6);
    uint8_t out[4] = {};
    EXPECT_EQ(reader.Read(nullptr, 4, 2), e_file_system_error_read);
    EXPECT_EQ(reader.Read(out, 2, 3), e_file_system_error_read) << "destination too small";
    EXPECT_EQ(reader.Read(out, 4, 4), e_file_system_error_none);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(reader.Read(out, 4, 3), e_file_system_error_read) << "two bytes left";
    EXPECT_EQ(reader.GetBytesLeft(), 2);
}
