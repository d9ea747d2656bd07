// Blend stacks against blends worked out by hand per value type, the limits
// of stacks and contributions, bones bound and released at the top of a
// component's graph, property results written through targets, node weights
// and the playback clock.
#include "animation/TaAnimAccumulator.h"
#include "animation/TaAnimComponent.h"
#include "animation/TaAnimNode.h"
#include "animation/TaAnimSkeleton.h"
#include "animation/TaAnimTracks.h"
#include "core/TaId.h"
#include "scene/TaMovable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// --- the blends written out by hand ---------------------------------------------------

CTaQuaternion Normalised(float x, float y, float z, float w)
{
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    return CTaQuaternion(x / n, y / n, z / n, w / n);
}
// Normalised linear blend (the two inputs chosen on the same hemisphere).
CTaQuaternion HandNLerp(const CTaQuaternion& a, const CTaQuaternion& b, float t)
{
    return Normalised((1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y, (1 - t) * a.z + t * b.z,
                      (1 - t) * a.w + t * b.w);
}
// Hamilton product p ⊗ q.
CTaQuaternion HandProduct(const CTaQuaternion& p, const CTaQuaternion& q)
{
    return CTaQuaternion(p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
                         p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z);
}
const CTaQuaternion kIdentityQ(0.0f, 0.0f, 0.0f, 1.0f);

struct FloatHand
{
    using T = float;
    static constexpr EValueTypeEnum TYPE = e_value_type_float;
    static T A() { return 2.0f; }
    static T B() { return 6.0f; }
    static T Identity() { return 0.0f; }
    static T Scale(T v, float w) { return v * w; }
    static T Lerp(T a, T b, float t) { return (1 - t) * a + t * b; }
    static T Add(T r, T v) { return r + v; }
    static void Expect(T got, T want) { EXPECT_NEAR(got, want, 1e-5f); }
};

struct Vector3Hand
{
    using T = CTaVector3;
    static constexpr EValueTypeEnum TYPE = e_value_type_vector3;
    static T A() { return T(1.0f, 2.0f, 3.0f); }
    static T B() { return T(-3.0f, 6.0f, 0.5f); }
    static T Identity() { return T(0.0f, 0.0f, 0.0f); }
    static T Scale(T v, float w) { return T(v.x * w, v.y * w, v.z * w); }
    static T Lerp(T a, T b, float t) { return T(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t); }
    static T Add(T r, T v) { return T(r.x + v.x, r.y + v.y, r.z + v.z); }
    static void Expect(const T& got, const T& want)
    {
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.z, want.z, 1e-5f);
    }
};

struct QuaternionHand
{
    using T = CTaQuaternion;
    static constexpr EValueTypeEnum TYPE = e_value_type_quaternion;
    // 60 degrees about z and 90 degrees about x.
    static T A() { return T(0.0f, 0.0f, 0.5f, 0.8660254f); }
    static T B() { return T(0.70710678f, 0.0f, 0.0f, 0.70710678f); }
    static T Identity() { return kIdentityQ; }
    static T Scale(T v, float w) { return HandNLerp(kIdentityQ, v, w); }
    static T Lerp(T a, T b, float t) { return HandNLerp(a, b, t); }
    static T Add(T r, T v) { return HandProduct(v, r); }
    static void Expect(const T& got, const T& want)
    {
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.z, want.z, 1e-5f);
        EXPECT_NEAR(got.w, want.w, 1e-5f);
    }
};

struct TransformHand
{
    using T = CTaAnimTransform;
    static constexpr EValueTypeEnum TYPE = e_value_type_transform;
    static T A() { return T(Vector3Hand::A(), QuaternionHand::A(), CTaVector3(2.0f, 2.0f, 2.0f)); }
    static T B() { return T(Vector3Hand::B(), QuaternionHand::B(), CTaVector3(0.5f, 1.0f, 3.0f)); }
    static T Identity() { return T(); }
    static T Scale(const T& v, float w)
    {
        const CTaVector3 s(v.m_scale.x - 1.0f, v.m_scale.y - 1.0f, v.m_scale.z - 1.0f);
        return T(Vector3Hand::Scale(v.m_position, w), HandNLerp(kIdentityQ, v.m_rotation, w),
                 CTaVector3(s.x * w + 1.0f, s.y * w + 1.0f, s.z * w + 1.0f));
    }
    static T Lerp(const T& a, const T& b, float t)
    {
        return T(Vector3Hand::Lerp(a.m_position, b.m_position, t), HandNLerp(a.m_rotation, b.m_rotation, t),
                 Vector3Hand::Lerp(a.m_scale, b.m_scale, t));
    }
    static T Add(const T& r, const T& v)
    {
        return T(Vector3Hand::Add(r.m_position, v.m_position), HandProduct(v.m_rotation, r.m_rotation),
                 CTaVector3(r.m_scale.x * v.m_scale.x, r.m_scale.y * v.m_scale.y, r.m_scale.z * v.m_scale.z));
    }
    static void Expect(const T& got, const T& want)
    {
        Vector3Hand::Expect(got.m_position, want.m_position);
        QuaternionHand::Expect(got.m_rotation, want.m_rotation);
        Vector3Hand::Expect(got.m_scale, want.m_scale);
    }
};

// A root node with two children that publish one value each (a first, b
// second): the root's stack holds {a, b}.
template <class Hand>
class TwoContributions
{
public:
    using T = typename Hand::T;

    TwoContributions()
        : m_root(CTaIdentifier("root")), m_propA(Hand::TYPE, CTaIdentifier("value")),
          m_propB(Hand::TYPE, CTaIdentifier("value"))
    {
        m_a = new CTaAnimNode(CTaIdentifier("a"));
        m_b = new CTaAnimNode(CTaIdentifier("b"));
        EXPECT_TRUE(m_a->SetParent(&m_root));
        EXPECT_TRUE(m_b->SetParent(&m_root));
        *m_propA.template GetValueAs<T>() = Hand::A();
        *m_propB.template GetValueAs<T>() = Hand::B();
    }
    ~TwoContributions()
    {
        m_a->GetAccumulator().PopResults();
        m_b->GetAccumulator().PopResults();
    }
    void PublishA() { m_a->GetAccumulator().PushResult(&m_propA); }
    void PublishB() { m_b->GetAccumulator().PushResult(&m_propB); }
    T Evaluate()
    {
        m_root.GetAccumulator().Evaluate();
        const CTaAnimAccumulator::stack_struct* stack = m_root.GetAccumulator().GetStack(&m_propA);
        EXPECT_NE(stack, nullptr);
        return stack ? *stack->m_pResult->template GetValueAs<T>() : Hand::Identity();
    }
    CTaAnimProperty* Result() { return m_root.GetAccumulator().GetStack(&m_propA)->m_pResult; }

    CTaAnimNode m_root;
    CTaAnimNode* m_a;
    CTaAnimNode* m_b;
    CTaAnimProperty m_propA;
    CTaAnimProperty m_propB;
};

template <class Hand>
class TaAnimBlendStackTest : public ::testing::Test
{
};
using HandTypes = ::testing::Types<FloatHand, Vector3Hand, QuaternionHand, TransformHand>;
TYPED_TEST_SUITE(TaAnimBlendStackTest, HandTypes);

// The blend cases of each value type, one row each.
TYPED_TEST(TaAnimBlendStackTest, BlendModesAndWeights)
{
    using Hand = TypeParam;
    using T = typename Hand::T;
    struct Case
    {
        const char* name;
        bool second;          // b contributes too
        EBlendModeEnum modeA; // the first entry
        float mainA;
        EBlendModeEnum modeB;
        float mainB;
        float transitionB;
        T expected;
    };
    const T a = Hand::A();
    const T b = Hand::B();
    const Case cases[] = {
        {"override 0.5", false, e_blend_mode_override, 0.5f, e_blend_mode_override, 1, 1, Hand::Scale(a, 0.5f)},
        {"override 1", false, e_blend_mode_override, 1.0f, e_blend_mode_override, 1, 1, a},
        {"override 0 resets", false, e_blend_mode_override, 0.0f, e_blend_mode_override, 1, 1, Hand::Identity()},
        {"first blend counts as override", false, e_blend_mode_blend, 0.5f, e_blend_mode_blend, 1, 1,
         Hand::Scale(a, 0.5f)},
        {"blend b at 0.25 (main)", true, e_blend_mode_blend, 1.0f, e_blend_mode_blend, 0.25f, 1.0f,
         Hand::Lerp(a, b, 0.25f)},
        {"blend b at 0.25 (transition)", true, e_blend_mode_blend, 1.0f, e_blend_mode_blend, 1.0f, 0.25f,
         Hand::Lerp(a, b, 0.25f)},
        {"blend b at 0", true, e_blend_mode_blend, 1.0f, e_blend_mode_blend, 1.0f, 0.0f, a},
        {"blend b at 1", true, e_blend_mode_blend, 1.0f, e_blend_mode_blend, 1.0f, 1.0f, b},
        {"additive b", true, e_blend_mode_override, 1.0f, e_blend_mode_additive, 1.0f, 1.0f, Hand::Add(a, b)},
        {"additive b at 0", true, e_blend_mode_override, 1.0f, e_blend_mode_additive, 0.0f, 1.0f, a},
        {"additive b at 0.5", true, e_blend_mode_override, 1.0f, e_blend_mode_additive, 0.5f, 1.0f,
         Hand::Add(a, Hand::Scale(b, 0.5f))},
        {"override b at 0.5 after a", true, e_blend_mode_override, 1.0f, e_blend_mode_override, 0.5f, 1.0f,
         Hand::Scale(b, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TwoContributions<Hand> graph;
        graph.m_a->SetBlendMode(c.modeA);
        graph.m_a->GetWeight().SetMainWeight(c.mainA);
        graph.m_b->SetBlendMode(c.modeB);
        graph.m_b->GetWeight().SetMainWeight(c.mainB);
        graph.m_b->GetWeight().SetTransitionWeight(c.transitionB);
        graph.PublishA();
        if (c.second)
            graph.PublishB();
        Hand::Expect(graph.Evaluate(), c.expected);
    }

    // A first additive entry leaves the result as it was.
    TwoContributions<Hand> graph;
    graph.m_a->SetBlendMode(e_blend_mode_additive);
    graph.PublishA();
    *graph.Result()->template GetValueAs<T>() = b;
    Hand::Expect(graph.Evaluate(), b);
}

TEST(TaAnimAccumulator, NinthContributionAndHundredTwentyNinthValueAreDropped)
{
    CTaAnimNode root(CTaIdentifier("root"));
    std::vector<std::unique_ptr<CTaAnimProperty>> props;
    std::vector<CTaAnimNode*> children;
    for (int i = 0; i < 9; ++i)
    {
        CTaAnimNode* child = new CTaAnimNode(CTaIdentifier("child"));
        ASSERT_TRUE(child->SetParent(&root));
        props.emplace_back(new CTaAnimProperty(e_value_type_float, CTaIdentifier("value")));
        *props.back()->GetValueAs<float>() = static_cast<float>(i + 1);
        child->GetAccumulator().PushResult(props.back().get());
        children.push_back(child);
    }
    CTaAnimAccumulator& top = root.GetAccumulator();
    ASSERT_EQ(top.GetStackCount(), 1);
    EXPECT_EQ(top.GetStackAt(0).GetCount(), 8);
    top.Evaluate();
    // Each later blend entry at weight 1 takes over: the 8th value, not the 9th.
    EXPECT_EQ(*top.GetStackAt(0).m_pResult->GetValueAs<float>(), 8.0f);

    // 129 values from one child: 128 stacks.
    CTaAnimNode many(CTaIdentifier("many"));
    CTaAnimNode* source = new CTaAnimNode(CTaIdentifier("source"));
    ASSERT_TRUE(source->SetParent(&many));
    std::vector<std::unique_ptr<CTaAnimProperty>> values;
    for (int i = 0; i < 129; ++i)
    {
        values.emplace_back(new CTaAnimProperty(e_value_type_float, CTaIdentifier(("v" + std::to_string(i)).c_str())));
        source->GetAccumulator().PushResult(values.back().get());
    }
    EXPECT_EQ(source->GetAccumulator().GetStackCount(), 128);
    EXPECT_EQ(many.GetAccumulator().GetStackCount(), 128);
    EXPECT_EQ(many.GetAccumulator().GetStack(values[128].get()), nullptr);
    source->GetAccumulator().PopResults();
    EXPECT_TRUE(many.GetAccumulator().IsEmpty());
    for (CTaAnimNode* child : children)
        child->GetAccumulator().PopResults();
    EXPECT_TRUE(top.IsEmpty());
}

TEST(TaAnimAccumulator, GraphInstanceBindsBonesAndPropertyTargets)
{
    CTaAnimSkeleton skeleton;
    skeleton.AddBone("hips");
    skeleton.AddBone("spine");
    CTaMovable owner(TAID::GetSingleton()->global, CTaIdentifier("owner"));
    CTaAnimComponent component;
    component.SetOwner(&owner);

    CTaAnimNode* root = new CTaAnimNode(CTaIdentifier("root"));
    ASSERT_TRUE(component.SetGraphInstance(root));
    EXPECT_EQ(root->GetComponent(), &component);
    // The owner is no entity: the skeleton is handed over.
    component.SetSkeleton(&skeleton);
    root->GetAccumulator().InitSkeleton(skeleton);
    CTaAnimNode* layer = new CTaAnimNode(CTaIdentifier("layer"));
    CTaAnimNode* leaf = new CTaAnimNode(CTaIdentifier("leaf"));
    ASSERT_TRUE(layer->SetParent(root));
    ASSERT_TRUE(leaf->SetParent(layer));
    EXPECT_EQ(leaf->GetComponent(), &component);

    CTaAnimProperty bone(e_value_type_transform, CTaIdentifier("spine"), 1);
    bone.GetValueAs<CTaAnimTransform>()->m_position = CTaVector3(0.0f, 3.0f, 0.0f);
    CTaAnimPropertyTrack track("self.position.y", e_value_type_float, e_interpolation_linear, 1.0f);
    CTaAnimProperty height(e_value_type_float, CTaIdentifier("self.position.y"), -1, &track);
    *height.GetValueAs<float>() = 7.0f;

    CTaAnimAccumulator& top = root->GetAccumulator();
    EXPECT_EQ(top.GetWritableBoneTransform(1), nullptr);
    leaf->GetAccumulator().PushResult(&bone);
    leaf->GetAccumulator().PushResult(&height);
    ASSERT_NE(top.GetWritableBoneTransform(1), nullptr);
    EXPECT_EQ(top.GetWritableBoneTransform(0), nullptr);
    ASSERT_EQ(top.GetTargets().GetCount(), 1);

    root->Update(0.1f); // children first: the layer's blend, then the root's
    EXPECT_EQ(top.GetBoneTransform(1).m_position.y, 3.0f);
    top.UpdatePropertyTargets();
    EXPECT_EQ(owner.GetRelativePosition().y, 7.0f);

    // The last contribution gone, the bone is back on its bind transform and
    // the target is destroyed.
    leaf->GetAccumulator().PopResults();
    EXPECT_EQ(top.GetWritableBoneTransform(1), nullptr);
    EXPECT_EQ(&top.GetBoneTransform(1), &skeleton.GetBoneTransform(1));
    EXPECT_EQ(top.GetTargets().GetCount(), 0);
    EXPECT_TRUE(top.IsEmpty());
    // The leaf stays linked and can publish again.
    leaf->GetAccumulator().PushResult(&bone);
    EXPECT_NE(top.GetWritableBoneTransform(1), nullptr);
    delete root;
    EXPECT_TRUE(component.GetNodes().IsEmpty());
    CTaProperties::DeleteInstance();
}

TEST(TaAnimWeight, ClampsAndMultiplies)
{
    struct Case
    {
        float main;
        float transition;
        float wantMain;
        float wantTransition;
    };
    const Case cases[] = {{1.5f, 1.0f, 1.0f, 1.0f}, {0.5f, -2.0f, 0.5f, 0.0f}, {-1.0f, 0.5f, 0.0f, 0.5f},
                          {0.5f, 0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        CTaAnimWeight weight;
        weight.SetMainWeight(c.main);
        weight.SetTransitionWeight(c.transition);
        EXPECT_EQ(weight.GetMainWeight(), c.wantMain);
        EXPECT_EQ(weight.GetTransitionWeight(), c.wantTransition);
        EXPECT_EQ(weight.GetGlobalWeight(), c.wantMain * c.wantTransition);
    }
}

TEST(TaAnimNormalizedTime, CyclesNormalisedAndTrackTime)
{
    struct Case
    {
        float cycle;
        float time;
        float cycles;
        float normalised;
        float track;
        float once; // GetTrackTime(false)
    };
    const Case cases[] = {
        {2.0f, 5.0f, 2.0f, 0.5f, 1.0f, 2.0f},
        {2.0f, -0.5f, -1.0f, 0.75f, 1.5f, 0.0f},
        {2.0f, 1.0f, 0.0f, 0.5f, 1.0f, 1.0f},
        {2.0f, 4.0f, 2.0f, 0.0f, 0.0f, 2.0f},
        {0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        CTaAnimNormalizedTime time(c.cycle);
        time.SetTime(c.time);
        EXPECT_EQ(time.GetNbCycles(), c.cycles) << c.cycle << " " << c.time;
        EXPECT_FLOAT_EQ(time.GetNormalizedTime(), c.normalised) << c.time;
        EXPECT_FLOAT_EQ(time.GetCycleTime(), c.track) << c.time;
        EXPECT_EQ(time.GetTrackTime(true), time.GetCycleTime());
        EXPECT_EQ(time.GetTrackTime(false), c.once) << c.time;
        EXPECT_EQ(static_cast<float>(time), c.time);
    }

    CTaAnimNormalizedTime time(2.0f);
    time = 1.0f;
    time += 0.5f;
    EXPECT_EQ(time.GetCumulativeTime(), 1.5f);
    CTaAnimNormalizedTime other(4.0f);
    other = 2.0f;
    time += other;
    EXPECT_EQ(time.GetCumulativeTime(), 3.5f);
    EXPECT_FLOAT_EQ(time.GetNormalizedTime(), 0.75f);
    time.SetCycle(-1.0f);
    EXPECT_EQ(time.GetCycle(), 0.0f);
    EXPECT_EQ(time.GetCycleInv(), 0.0f);
    EXPECT_EQ(time.GetNormalizedTime(), 0.0f);
    EXPECT_EQ(time.GetCycleTime(), 0.0f);
    time.SetCycle(7.0f);
    EXPECT_FLOAT_EQ(time.GetNormalizedTime(), 0.5f);
}

TEST(TaAnimWrapMode, NamesAndConfig)
{
    EXPECT_STREQ(EWrapModeEnum::DebugString(0), "none");
    EXPECT_STREQ(EWrapModeEnum::DebugString(1), "loop");
    EXPECT_EQ(EWrapModeEnum::GetAsValue("loop"), 1);
    EXPECT_EQ(EWrapModeEnum::GetAsValue("pingpong"), -1);
    EXPECT_FALSE(CTaAnimConfig::Instance.GetSkipLags());
}

} // namespace
