// Skeleton animations: sampling one bone (both Evals) as a table of cases,
// the matrix form against GLM, the .skelanim loader on files written field
// by field (and on damaged ones), bone arrays that grow and shrink with their
// keys, registration and loading through the resource manager, and masks.
#include "animation/TaSkeletonAnimation.h"

#include "TaAnimTestImage.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManagerManager.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace ta_test_support;
using ta_anim_test::CImage;

namespace
{
struct SKey
{
    float time;
    CTaVector3 position;
    CTaQuaternion rotation;
    CTaVector3 scale;
};

SKey PositionKey(float time, float x, float y, float z)
{
    return {time, {x, y, z}, {0, 0, 0, 1}, {1, 1, 1}};
}

void FillBone(CTaPRSAnimation& bone, const std::vector<SKey>& keys)
{
    CTaPRSAnimationKey* out = bone.AllocateKeys(static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
    {
        out[i].SetTime(keys[i].time);
        out[i].SetPosition(keys[i].position);
        out[i].SetRotation(keys[i].rotation);
        out[i].SetScale(keys[i].scale);
    }
}

// The eleven floats of a key in file order.
void PutKey(CImage& image, const SKey& k)
{
    image.F32(k.time).F32(k.position.x).F32(k.position.y).F32(k.position.z);
    image.F32(k.rotation.x).F32(k.rotation.y).F32(k.rotation.z).F32(k.rotation.w);
    image.F32(k.scale.x).F32(k.scale.y).F32(k.scale.z);
}

// Bone b's key k of the generated files: every field distinct.
SKey FileKey(int b, int k)
{
    const float base = static_cast<float>(b * 100 + k * 10);
    return {static_cast<float>(k) * 0.5f, {base + 1, base + 2, base + 3}, {0.0f, 0.0f, 0.6f, 0.8f}, {base + 4, base + 5, base + 6}};
}

Bytes MakeFile(int32_t bones, int32_t keys)
{
    CImage image;
    image.U32(static_cast<uint32_t>(bones)).U32(static_cast<uint32_t>(keys));
    for (int b = 0; b < bones; ++b)
        for (int k = 0; k < keys; ++k)
            PutKey(image, FileKey(b, k));
    return image.bytes;
}

bool LoadFile(CTaSkeletonAnimation& animation, const std::string& path)
{
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, TTaString<char>(path.c_str()), e_file_system_open_mode_read_binary, false) !=
        e_file_system_error_none)
        return false;
    const bool ok = animation.LoadResourceFromFileHandle(handle);
    CTaFileSystemUnCached::Close(handle);
    return ok;
}

::testing::AssertionResult Near(const CTaVector3& a, const CTaVector3& b, float eps = 1e-5f)
{
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

::testing::AssertionResult Near(const CTaQuaternion& a, const CTaQuaternion& b, float eps = 1e-5f)
{
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
        std::fabs(a.w - b.w) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

CTaQuaternion AboutZ(float radians)
{
    return CTaQuaternion(0.0f, 0.0f, std::sin(radians / 2), std::cos(radians / 2));
}
} // namespace

// ---------------------------------------------------------------------------
// Sampling
// ---------------------------------------------------------------------------

TEST(PRSAnimation, SamplingCases)
{
    // Three keys over a length of 3: positions (0,0,0) at 0, (2,0,0) at 1,
    // (2,4,0) at 3; scale doubles over the first segment.
    std::vector<SKey> three = {PositionKey(0, 0, 0, 0), PositionKey(1, 2, 0, 0), PositionKey(3, 2, 4, 0)};
    three[1].scale = CTaVector3(2, 2, 2);
    three[2].scale = CTaVector3(2, 2, 2);
    const std::vector<SKey> shorter = {PositionKey(0, 0, 0, 0), PositionKey(2, 0, 0, 2)};
    const std::vector<SKey> one = {PositionKey(5, 7, 8, 9)};
    const std::vector<SKey> sameTime = {PositionKey(1, 1, 0, 0), PositionKey(1, 9, 0, 0)};
    const std::vector<SKey> zeroLength = {PositionKey(0, 3, 0, 0), PositionKey(0, 6, 0, 0)};
    const std::vector<SKey> lateStart = {PositionKey(1, 0, 0, 0), PositionKey(2, 4, 0, 0)};

    struct Row
    {
        const char* what;
        const std::vector<SKey>* keys;
        float time;
        CTaVector3 position; // three-output Eval
        CTaVector3 scale;
        CTaVector3 matrixPosition; // matrix Eval, row 3
    };
    const Row rows[] = {
        {"inside the first segment", &three, 0.5f, {1, 0, 0}, {1.5f, 1.5f, 1.5f}, {1, 0, 0}},
        {"inside the last segment", &three, 2.0f, {2, 2, 0}, {2, 2, 2}, {2, 2, 0}},
        // At the length: the last key; the matrix form wraps to time 0.
        {"at the last key's time", &three, 3.0f, {2, 4, 0}, {2, 2, 2}, {0, 0, 0}},
        {"past the end wraps", &three, 3.5f, {1, 0, 0}, {1.5f, 1.5f, 1.5f}, {1, 0, 0}},
        {"several lengths past", &three, 7.0f, {2, 0, 0}, {2, 2, 2}, {2, 0, 0}},
        // Each bone wraps by its own length.
        {"a shorter bone wraps by its own length", &shorter, 3.0f, {0, 0, 1}, {1, 1, 1}, {0, 0, 1}},
        {"before the first key extrapolates", &lateStart, 0.5f, {-2, 0, 0}, {1, 1, 1}, {-2, 0, 0}},
        {"negative time extrapolates", &three, -1.0f, {-2, 0, 0}, {0, 0, 0}, {-2, 0, 0}},
        {"one key holds it", &one, 0.0f, {7, 8, 9}, {1, 1, 1}, {7, 8, 9}},
        {"one key holds it later", &one, 12.5f, {7, 8, 9}, {1, 1, 1}, {7, 8, 9}},
        {"a segment of zero length gives its first key", &sameTime, 1.0f, {1, 0, 0}, {1, 1, 1}, {1, 0, 0}},
        {"a length of 0 wraps nothing", &zeroLength, 5.0f, {3, 0, 0}, {1, 1, 1}, {3, 0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTaPRSAnimation bone;
        FillBone(bone, *row.keys);
        CTaVector3 position(-1, -1, -1), scale(-1, -1, -1);
        CTaQuaternion rotation(0.5f, 0.5f, 0.5f, 0.5f);
        bone.Eval(row.time, position, rotation, scale);
        EXPECT_TRUE(Near(position, row.position));
        EXPECT_TRUE(Near(scale, row.scale));
        EXPECT_TRUE(Near(rotation, CTaQuaternion(0, 0, 0, 1)));
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(rotation.w));

        CTaMatrix44 m(0);
        bone.Eval(row.time, m);
        EXPECT_TRUE(Near(CTaVector3(m.m[12], m.m[13], m.m[14]), row.matrixPosition));
        EXPECT_EQ(m.m[15], 1.0f);
    }
}

TEST(PRSAnimation, WithoutKeysTheOutputsStayAsTheyWere)
{
    CTaPRSAnimation bone;
    CTaVector3 position(1, 2, 3), scale(4, 5, 6);
    CTaQuaternion rotation(0.1f, 0.2f, 0.3f, 0.4f);
    bone.Eval(1.0f, position, rotation, scale);
    EXPECT_TRUE(position == CTaVector3(1, 2, 3));
    EXPECT_TRUE(scale == CTaVector3(4, 5, 6));
    EXPECT_EQ(rotation.w, 0.4f);
    CTaMatrix44 m(1);
    m.m[12] = 42.0f;
    bone.Eval(1.0f, m);
    EXPECT_EQ(m.m[12], 42.0f);
    EXPECT_EQ(bone.GetLength(), 0.0f);
    EXPECT_EQ(bone.GetMemoryUsage(), 20);
}

TEST(PRSAnimation, SearchHintFollowsRisingTimesAndRestartsForEarlierOnes)
{
    // Keys at 0, 1, ..., 9 with x = time squared, so each segment is told
    // apart by its slope.
    std::vector<SKey> keys;
    for (int i = 0; i < 10; ++i)
        keys.push_back(PositionKey(static_cast<float>(i), static_cast<float>(i * i), 0, 0));
    CTaPRSAnimation bone;
    FillBone(bone, keys);

    struct Step
    {
        float time;
        int hint; // the segment used
    };
    // Rising times, one inside the hint's own segment, a jump forwards, then
    // earlier times (searched from 0) and the exact key times.
    const Step steps[] = {{0.5f, 0}, {2.5f, 2}, {2.75f, 2}, {3.0f, 2}, {8.25f, 8}, {1.5f, 1}, {0.0f, 0},
                          {9.0f, 8}, {4.0f, 4}, {4.5f, 4}, {-2.0f, 0}, {7.0f, 7}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.time);
        CTaVector3 position, scale;
        CTaQuaternion rotation;
        bone.Eval(step.time, position, rotation, scale);
        EXPECT_EQ(bone.GetSearchHint(), step.hint);
        // Whatever the search's path, the value is the segment's blend.
        const int i = step.hint;
        const float f = step.time - static_cast<float>(i);
        EXPECT_NEAR(position.x, static_cast<float>(i * i) + f * static_cast<float>(2 * i + 1), 1e-4f);
    }
}

TEST(PRSAnimation, RisingTimesFindTheSegmentsAFreshSearchWould)
{
    // Keys with repeated times (segments of zero length) and uneven gaps;
    // times rise by strides of one to nine keys, land on key times and
    // between them, and end past the last segment's start.
    const float times[] = {0, 1, 1, 2, 3, 3, 3, 4, 6, 7, 7.5f, 8, 8, 9, 10, 12, 13, 14, 14, 15};
    const int32_t n = static_cast<int32_t>(sizeof(times) / sizeof(times[0]));
    std::vector<SKey> keys;
    for (int32_t i = 0; i < n; ++i)
        keys.push_back(PositionKey(times[i], static_cast<float>(i * 7 % 5), static_cast<float>(i), 0));
    // The segment of a time: the hinted one while the time lies in it (its
    // end included), else the last one whose first key is not after it.
    auto expected = [&](int32_t hint, float t) {
        if (times[hint] <= t && t <= times[hint + 1])
            return hint;
        int32_t last = 0;
        for (int32_t i = 0; i <= n - 2; ++i)
            if (times[i] <= t)
                last = i;
        return last;
    };
    for (float stride : {0.25f, 0.5f, 1.0f, 2.0f, 3.0f, 4.5f, 7.0f})
    {
        CTaPRSAnimation bone;
        FillBone(bone, keys);
        for (float t = 0.0f; t < 15.0f; t += stride)
        {
            SCOPED_TRACE(testing::Message() << "stride " << stride << " time " << t);
            const int32_t hint = bone.GetSearchHint();
            CTaVector3 position, scale;
            CTaQuaternion rotation;
            bone.Eval(t, position, rotation, scale);
            const int32_t segment = expected(hint, t);
            ASSERT_EQ(bone.GetSearchHint(), segment);
            // The pose is that segment's blend, bit for bit.
            CTaPRSAnimation fresh;
            FillBone(fresh, {keys[size_t(segment)], keys[size_t(segment) + 1]});
            CTaVector3 freshPosition, freshScale;
            CTaQuaternion freshRotation;
            fresh.Eval(t, freshPosition, freshRotation, freshScale);
            EXPECT_EQ(0, memcmp(&position, &freshPosition, sizeof(position)));
        }
    }
}

TEST(PRSAnimation, RotationBlendTakesTheShorterArcAndSkipsNearUnitNormalisation)
{
    struct Row
    {
        const char* what;
        CTaQuaternion a, b;
        float f;
        CTaQuaternion expected;
        bool exact; // the raw linear blend, bit for bit
    };
    const float h = std::sqrt(0.5f);
    // The unnormalised midpoint of two rotations 0.1 rad apart: its squared
    // length is within [0.999, 1.001].
    const CTaQuaternion near1 = AboutZ(0.1f);
    const CTaQuaternion rawMid(0.0f, 0.0f, 0.0f + (near1.z - 0.0f) * 0.5f, 1.0f + (near1.w - 1.0f) * 0.5f);
    const Row rows[] = {
        // b is 90 degrees about z written on the other hemisphere: the blend
        // goes the short way, through 45 degrees, not the long way round.
        {"opposite hemispheres", {0, 0, 0, 1}, {0, 0, -h, -h}, 0.5f, AboutZ(0.785398163f), false},
        {"same hemisphere", {0, 0, 0, 1}, {0, 0, h, h}, 0.5f, AboutZ(0.785398163f), false},
        {"a rotation and its negation", {0, 0, 0, 1}, {0, 0, 0, -1}, 0.5f, {0, 0, 0, 1}, true},
        {"near unit stays unnormalised", {0, 0, 0, 1}, near1, 0.5f, rawMid, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTaPRSAnimation bone;
        FillBone(bone, {{0, {0, 0, 0}, row.a, {1, 1, 1}}, {1, {0, 0, 0}, row.b, {1, 1, 1}}});
        CTaVector3 position, scale;
        CTaQuaternion rotation;
        bone.Eval(row.f, position, rotation, scale);
        if (row.exact)
        {
            EXPECT_EQ(rotation.x, row.expected.x);
            EXPECT_EQ(rotation.y, row.expected.y);
            EXPECT_EQ(rotation.z, row.expected.z);
            EXPECT_EQ(rotation.w, row.expected.w);
        }
        else
        {
            EXPECT_TRUE(Near(rotation, row.expected));
        }
    }
    const float m = rawMid.getSquaredLength();
    EXPECT_TRUE(m >= 0.999f && m <= 1.001f && m != 1.0f) << m;
}

TEST(PRSAnimation, MatrixEvalMatchesGlmOverRandomKeys)
{
    std::mt19937 rng(20260517u);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::uniform_real_distribution<float> positive(0.25f, 2.0f);
    for (int trial = 0; trial < 200; ++trial)
    {
        SCOPED_TRACE(trial);
        std::vector<SKey> keys;
        float t = u(rng) * 2.0f;
        for (int k = 0; k < 6; ++k)
        {
            glm::quat q = glm::normalize(glm::quat(u(rng), u(rng), u(rng), u(rng)));
            keys.push_back({t, {u(rng) * 10, u(rng) * 10, u(rng) * 10}, {q.x, q.y, q.z, q.w},
                            {positive(rng), positive(rng), positive(rng)}});
            t += positive(rng);
        }
        CTaPRSAnimation bone;
        FillBone(bone, keys);
        // A time strictly inside the keys, where both Evals take one segment.
        const float time = keys.front().time + (keys.back().time - keys.front().time) * (0.01f + 0.98f * (u(rng) * 0.5f + 0.5f));
        CTaVector3 p, s;
        CTaQuaternion q;
        bone.Eval(time, p, q, s);
        CTaMatrix44 m;
        bone.Eval(time, m);

        const glm::quat gq(q.w, q.x, q.y, q.z);
        const glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, p.y, p.z)) * glm::mat4_cast(glm::conjugate(gq)) *
                                   glm::scale(glm::mat4(1.0f), glm::vec3(s.x, s.y, s.z));
        // Our row-major matrix read column-major is the column-vector form.
        const glm::mat4 ours = glm::make_mat4(m.m);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                ASSERT_NEAR(ours[c][r], expected[c][r], 1e-5f) << c << "," << r;
    }
}

// ---------------------------------------------------------------------------
// Bone arrays and copies
// ---------------------------------------------------------------------------

TEST(SkeletonAnimation, GrowingAndShrinkingTheBoneArrayKeepsKeysWhereTheyBelong)
{
    CTaSkeletonAnimation animation(CTaIdentifier("grow"));
    ASSERT_TRUE(animation.SetBoneAnimationCount(2));
    FillBone(animation.GetBoneAnimation(0), {PositionKey(0, 1, 0, 0), PositionKey(4, 2, 0, 0)});
    FillBone(animation.GetBoneAnimation(1), {PositionKey(0, 5, 0, 0), PositionKey(2, 6, 0, 0), PositionKey(3, 7, 0, 0)});
    animation.GetBoneAnimation(1).SetSpeed(60.0f);

    // Past the capacity: exactly 40 slots, the bones moved with their keys
    // (the old slots' destruction must not free them).
    ASSERT_TRUE(animation.SetBoneAnimationCount(40));
    ASSERT_EQ(animation.GetBoneAnimationCount(), 40);
    EXPECT_EQ(animation.GetKeyCount(), 2);
    EXPECT_EQ(animation.GetLength(), 4.0f);
    ASSERT_EQ(animation.GetBoneAnimation(1).GetKeyCount(), 3);
    EXPECT_EQ(animation.GetBoneAnimation(1).GetKey(2).GetPosition().x, 7.0f);
    EXPECT_EQ(animation.GetBoneAnimation(1).GetSpeed(), 60.0f);
    for (int i = 2; i < 40; ++i)
    {
        EXPECT_EQ(animation.GetBoneAnimation(i).GetKeyCount(), 0);
        EXPECT_EQ(animation.GetBoneAnimation(i).GetSpeed(), 0.0f);
    }
    FillBone(animation.GetBoneAnimation(30), {PositionKey(0, 1, 0, 0)});

    // Shrinking drops the keys of the bones cut off; growing again within the
    // capacity finds empty bones.
    ASSERT_TRUE(animation.SetBoneAnimationCount(2));
    ASSERT_TRUE(animation.SetBoneAnimationCount(31));
    EXPECT_EQ(animation.GetBoneAnimation(30).GetKeyCount(), 0);
    EXPECT_EQ(animation.GetBoneAnimation(1).GetKeyCount(), 3);

    int ram = -1, vram = -1;
    animation.GetResourceMemoryUsage(ram, vram);
    const int record = static_cast<int>(sizeof(CTaPRSAnimation));
    EXPECT_EQ(ram, static_cast<int>(sizeof(CTaSkeletonAnimation)) + record * (40 - 31) + 31 * record + 44 * (2 + 3));
    EXPECT_EQ(vram, 0);

    ASSERT_TRUE(animation.SetBoneAnimationCount(-3));
    EXPECT_EQ(animation.GetBoneAnimationCount(), 0);
    EXPECT_EQ(animation.GetKeyCount(), 0);
    EXPECT_EQ(animation.GetLength(), 0.0f);
}

TEST(SkeletonAnimation, CopiesOwnTheirKeysAndMovesHandThemOver)
{
    CTaPRSAnimation* source = new CTaPRSAnimation;
    FillBone(*source, {PositionKey(0, 1, 0, 0), PositionKey(1, 2, 0, 0)});
    source->SetSpeed(60.0f);
    CTaPRSAnimation copy(*source);
    CTaPRSAnimation assigned;
    FillBone(assigned, {PositionKey(0, 9, 0, 0)});
    assigned = *source;
    CTaPRSAnimation moved(std::move(*source));
    EXPECT_EQ(source->GetKeyCount(), 0);
    delete source;
    for (const CTaPRSAnimation* bone : {&copy, &assigned, &moved})
    {
        ASSERT_EQ(bone->GetKeyCount(), 2);
        EXPECT_EQ(bone->GetKey(1).GetPosition().x, 2.0f);
        EXPECT_EQ(bone->GetSpeed(), 60.0f);
    }
    EXPECT_NE(&copy.GetKey(0), &moved.GetKey(0));
    copy = copy; // self-assignment keeps the keys
    EXPECT_EQ(copy.GetKeyCount(), 2);
    moved.Release();
    EXPECT_EQ(moved.GetKeyCount(), 0);
    EXPECT_EQ(copy.GetKey(0).GetPosition().x, 1.0f);
}

TEST(SkeletonAnimation, DefaultKeyAndMemoryFigures)
{
    const CTaPRSAnimationKey key;
    EXPECT_EQ(key.GetTime(), 0.0f);
    EXPECT_TRUE(key.GetPosition() == CTaVector3(0, 0, 0));
    EXPECT_TRUE(Near(key.GetRotation(), CTaQuaternion(0, 0, 0, 1), 0.0f));
    EXPECT_TRUE(key.GetScale() == CTaVector3(1, 1, 1));
    EXPECT_EQ(key.GetMemoryUsage(), 44);
    CTaPRSAnimation bone;
    FillBone(bone, {PositionKey(0, 0, 0, 0), PositionKey(1, 0, 0, 0), PositionKey(2, 0, 0, 0)});
    EXPECT_EQ(bone.GetMemoryUsage(), 44 * 3 + 20);
    CTaSkeletonAnimation animation(CTaIdentifier("kinds"));
    EXPECT_EQ(animation.ResourceType(), CTaResource::e_resource_type_skeleton_animation);
    EXPECT_STREQ(animation.ResourceDescription(), "skeletonanimation");
    EXPECT_EQ(animation.GetTypeIdentifier(), CTaIdentifier("resource_type_skeleton_animation"));
    EXPECT_EQ(animation.GetStatus(), CTaResource::e_status_unloaded);
}

// ---------------------------------------------------------------------------
// The .skelanim file
// ---------------------------------------------------------------------------

class SkelAnimFileTest : public TempFolderTest
{
protected:
    SkelAnimFileTest() : TempFolderTest("ta_skelanim_") {}
};

TEST_F(SkelAnimFileTest, TwoBonesOfThreeKeys)
{
    const Bytes bytes = MakeFile(2, 3);
    ASSERT_EQ(bytes.size(), 272u);
    // Bone 1's first key starts at offset 8 + 3 x 44: its time, then x.
    float at140, at144;
    std::memcpy(&at140, &bytes[140], 4);
    std::memcpy(&at144, &bytes[144], 4);
    EXPECT_EQ(at140, FileKey(1, 0).time);
    EXPECT_EQ(at144, FileKey(1, 0).position.x);

    WriteBytes("walk.skelanim", bytes);
    CTaSkeletonAnimation animation(CTaIdentifier("walk"));
    ASSERT_TRUE(LoadFile(animation, Path("walk.skelanim")));
    ASSERT_EQ(animation.GetBoneAnimationCount(), 2);
    EXPECT_EQ(animation.GetKeyCount(), 3);
    EXPECT_EQ(animation.GetLength(), 1.0f);
    for (int b = 0; b < 2; ++b)
    {
        const CTaPRSAnimation& bone = animation.GetBoneAnimation(b);
        ASSERT_EQ(bone.GetKeyCount(), 3);
        EXPECT_EQ(bone.GetSpeed(), 60.0f);
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(std::to_string(b) + "/" + std::to_string(k));
            const SKey expected = FileKey(b, k);
            const CTaPRSAnimationKey& key = bone.GetKey(k);
            EXPECT_EQ(key.GetTime(), expected.time);
            EXPECT_TRUE(key.GetPosition() == expected.position);
            EXPECT_TRUE(Near(key.GetRotation(), expected.rotation, 0.0f));
            EXPECT_TRUE(key.GetScale() == expected.scale);
        }
    }
}

TEST_F(SkelAnimFileTest, CountCases)
{
    struct Row
    {
        const char* what;
        Bytes bytes;
        bool loads;
        int bones;
        int keys;
    };
    Bytes cutShort = MakeFile(2, 3);
    cutShort.pop_back();
    Bytes oneMore = MakeFile(2, 3);
    oneMore.push_back(0);
    Bytes keysOfBoneZeroOnly = MakeFile(1, 3);
    keysOfBoneZeroOnly[0] = 2; // announces two bones, holds one
    const auto counts = [](uint32_t b, uint32_t k, size_t extra) {
        CImage image;
        image.U32(b).U32(k);
        image.bytes.resize(image.bytes.size() + extra);
        return image.bytes;
    };
    const Row rows[] = {
        {"no bones", MakeFile(0, 0), true, 0, 0},
        {"no bones, keys announced", MakeFile(0, 5), true, 0, 0},
        {"bones without keys", MakeFile(3, 0), true, 3, 0},
        {"1024 bones without keys", MakeFile(1024, 0), true, 1024, 0},
        {"one bone, one key", MakeFile(1, 1), true, 1, 1},
        {"empty file", {}, false, 0, 0},
        {"bone count only", Bytes{1, 0, 0, 0}, false, 0, 0},
        {"seven bytes", Bytes(7, 0), false, 0, 0},
        {"cut short by a byte", cutShort, false, 0, 0},
        {"one byte too many", oneMore, false, 0, 0},
        {"fewer bones than announced", keysOfBoneZeroOnly, false, 0, 0},
        {"negative bone count", counts(0xFFFFFFFFu, 1, 44), false, 0, 0},
        {"negative key count", counts(1, 0x80000000u, 44), false, 0, 0},
        {"both negative: the product is positive", counts(0xFFFFFFFFu, 0xFFFFFFFFu, 44), false, 0, 0},
        {"huge counts", counts(0x7FFFFFFFu, 0x7FFFFFFFu, 44), false, 0, 0},
        {"huge counts whose 32-bit product wraps to the size", counts(0x40000000u, 0x40000000u, 0), false, 0, 0},
        {"huge bone count without keys", counts(0x7FFFFFFFu, 0, 0), false, 0, 0},
        {"1025 bones without keys", MakeFile(1025, 0), false, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        WriteBytes("case.skelanim", row.bytes);
        // Loaded over an animation that already holds bones: a failed load
        // leaves none.
        CTaSkeletonAnimation animation(CTaIdentifier("case"));
        ASSERT_TRUE(animation.SetBoneAnimationCount(4));
        FillBone(animation.GetBoneAnimation(0), {PositionKey(0, 1, 0, 0)});
        EXPECT_EQ(LoadFile(animation, Path("case.skelanim")), row.loads);
        EXPECT_EQ(animation.GetBoneAnimationCount(), row.bones);
        EXPECT_EQ(animation.GetKeyCount(), row.keys);
        for (int b = 0; b < animation.GetBoneAnimationCount(); ++b)
            EXPECT_EQ(animation.GetBoneAnimation(b).GetSpeed(), row.keys > 0 ? 60.0f : 0.0f);
    }
    CTaSkeletonAnimation animation(CTaIdentifier("null"));
    EXPECT_FALSE(animation.LoadResourceFromFileHandle(nullptr));
}

// ---------------------------------------------------------------------------
// The resource manager
// ---------------------------------------------------------------------------

class SkelAnimManagerTest : public SkelAnimFileTest
{
protected:
    void SetUp() override
    {
        SkelAnimFileTest::SetUp();
        CTaSkeletonAnimationManager::DeleteInstance();
        CTaResourceManagerManager::DeleteInstance();
        CTaResourceManagerManager::GetInstance()->Initialize();
    }
    void TearDown() override
    {
        CTaSkeletonAnimationManager::DeleteInstance();
        CTaResourceManagerManager::DeleteInstance();
        SkelAnimFileTest::TearDown();
    }
};

TEST_F(SkelAnimManagerTest, RegistersTheFolderAndLoadsOnFirstLookup)
{
    WriteBytes("Resources/Animations/hero.walk.skelanim", MakeFile(2, 3));
    WriteBytes("Resources/Animations/sub/broken.skelanim", Bytes{1, 0, 0});
    WriteBytes("Resources/Animations/hero.walk.anm", Bytes{0, 0, 0, 0});
    CTaSkeletonAnimationManager* manager = CTaSkeletonAnimationManager::GetInstance();
    manager->Initialize(TTaString<char>(EngineSpelling(Path("Resources/Animations/")).c_str()),
                        TTaString<char>(EngineSpelling(Path("BF-skelanim.bf")).c_str()));

    EXPECT_EQ(manager->GetIdentifier(), CTaIdentifier("resource_type_skeleton_animation"));
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(manager->GetIdentifier()), manager);
    ASSERT_EQ(manager->GetSkeletonAnimationCount(), 2);
    const CTaArray<CTaIdentifier> names = manager->GetSkeletonAnimationNameArray();
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_NE(names.Find(CTaIdentifier("hero.walk")), -1);
    EXPECT_NE(names.Find(CTaIdentifier("broken")), -1);

    // Registered unloaded; the first lookup loads.
    CTaSkeletonAnimation* registered = manager->FindExist(CTaIdentifier("hero.walk"));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(registered->GetBoneAnimationCount(), 0);
    CTaSkeletonAnimation* walk = manager->FindSkeletonAnimation(CTaIdentifier("hero.walk"));
    ASSERT_EQ(walk, registered);
    EXPECT_EQ(walk->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(walk->GetBoneAnimationCount(), 2);
    EXPECT_EQ(walk->GetBoneAnimation(1).GetKey(2).GetPosition().x, FileKey(1, 2).position.x);
    EXPECT_EQ(manager->FindSkeletonAnimation(CTaIdentifier("hero.walk")), walk);

    // A damaged file fails its load and stays empty.
    CTaSkeletonAnimation* broken = manager->FindSkeletonAnimation(CTaIdentifier("broken"));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetStatus(), CTaResource::e_status_failed);
    EXPECT_EQ(broken->GetBoneAnimationCount(), 0);
    EXPECT_EQ(manager->FindSkeletonAnimation(CTaIdentifier("hero.run")), nullptr);

    // Drawing the bones has no primitives to draw with yet: it draws nothing
    // and touches nothing.
    manager->DebugRender(CTaMatrix44(1), walk, 0.5f);
    EXPECT_EQ(walk->GetBoneAnimationCount(), 2);
}

TEST_F(SkelAnimManagerTest, AMissingFolderRegistersNothing)
{
    CTaSkeletonAnimationManager* manager = CTaSkeletonAnimationManager::GetInstance();
    manager->Initialize(TTaString<char>(EngineSpelling(Path("Nowhere/")).c_str()), TTaString<char>(""));
    EXPECT_EQ(manager->GetSkeletonAnimationCount(), 0);
    EXPECT_EQ(manager->FindSkeletonAnimation(CTaIdentifier("anything")), nullptr);
}

// ---------------------------------------------------------------------------
// Masks
// ---------------------------------------------------------------------------

TEST(AnimationMask, ChannelsAddedAreFalseAndCopiesCarryTheWeight)
{
    CTaAnimationMask mask;
    EXPECT_EQ(mask.GetWeight(), 1.0f);
    mask.Initialize(3);
    ASSERT_EQ(mask.GetChannelCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(mask.GetChannelValue(i));
    mask.SetChannelValue(1, true);
    mask.SetChannelValue(2, true);
    mask.Initialize(2); // channel 2 goes...
    mask.Initialize(5); // ...and comes back false
    const bool expected[] = {false, true, false, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(mask.GetChannelValue(i), expected[i]) << i;

    mask.SetWeight(0.25f);
    CTaAnimationMask copy(mask);
    CTaAnimationMask assigned;
    assigned = mask;
    for (const CTaAnimationMask* m : {&copy, &assigned})
    {
        EXPECT_EQ(m->GetWeight(), 0.25f);
        ASSERT_EQ(m->GetChannelCount(), 5);
        EXPECT_TRUE(m->GetChannelValue(1));
    }
    mask.Release();
    EXPECT_EQ(mask.GetChannelCount(), 0);
    EXPECT_GE(mask.GetChannels().GetCapacity(), 5);
}
