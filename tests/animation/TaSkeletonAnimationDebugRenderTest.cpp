// The skeleton animations' debug view on the recording back-end: one wire
// pass of the primitive effects in red, and per bone one box drawn with the
// bone's sampled matrix × the view-projection.
#include <algorithm>
#include <string>
#include <vector>

#include "animation/TaSkeletonAnimation.h"
#include "render/TaPrimitiveTestSupport.h"

using namespace ta_render_test;

namespace
{

// The effect and draw lines of the device log, in order.
std::vector<std::string> EffectAndDraws(const std::string& log) { return Select(log, {"Effect", "Draw"}); }

}  // namespace

class SkeletonDebugRender : public PrimitiveFixture
{
protected:
    void SetUp() override { StartPrimitives(TA_RENDER_BACKEND_RECORDING); }
};

TEST_F(SkeletonDebugRender, OneRedWireBoxPerBoneWithItsSampledMatrix)
{
    CTaSkeletonAnimation animation(CTaIdentifier("walk.skelanim"));
    ASSERT_TRUE(animation.SetBoneAnimationCount(2));
    // Bone 0 moves from (1, 2, 3) to (3, 2, 3) over one time unit; bone 1
    // holds its only key at (0, 0, 5).
    CTaPRSAnimationKey* keys = animation.GetBoneAnimation(0).AllocateKeys(2);
    ASSERT_NE(nullptr, keys);
    keys[0].SetPosition(1, 2, 3);
    keys[1].SetTime(1.0f);
    keys[1].SetPosition(3, 2, 3);
    CTaPRSAnimationKey* held = animation.GetBoneAnimation(1).AllocateKeys(1);
    ASSERT_NE(nullptr, held);
    held[0].SetPosition(0, 0, 5);

    const CTaMatrix44 viewProjection = OrthoViewProjection(20.0f, 10.0f);
    ClearLog();
    CTaSkeletonAnimationManager::GetInstance()->DebugRender(viewProjection, &animation, 0.5f);
    const std::vector<std::string> expected = {
        "Effect primitive_wire.fx Set mWorldViewProjection = 0.100000001 0 0 0 0 0.200000003 0 0 0 0 1 0 0 0 0 1",
        "Effect primitive_wire.fx Set DiffuseColor = 1 0 0 1",
        "Effect primitive_wire.fx Begin DefaultTechnique flags=0x0",
        "Effect primitive_wire.fx BeginPass 0",
        "Effect primitive_wire.fx CommitChanges",
        // Bone 0 at half time: translation (2, 2, 3), then × V.
        "Effect primitive_wire.fx Set mWorldViewProjection = 0.100000001 0 0 0 0 0.200000003 0 0 0 0 1 0 "
        "0.200000003 0.400000006 3 1",
        "Effect primitive_wire.fx CommitChanges",
        "DrawIndexedPrimitiveUP LINELIST 0 8 12 INDEX16 16",
        // Bone 1 holds its key.
        "Effect primitive_wire.fx Set mWorldViewProjection = 0.100000001 0 0 0 0 0.200000003 0 0 0 0 1 0 0 0 5 1",
        "Effect primitive_wire.fx CommitChanges",
        "DrawIndexedPrimitiveUP LINELIST 0 8 12 INDEX16 16",
        "Effect primitive_wire.fx EndPass",
        "Effect primitive_wire.fx End",
    };
    EXPECT_EQ(expected, EffectAndDraws(Log()));

    // No animation: nothing; an animation without bones: the pass alone.
    ClearLog();
    CTaSkeletonAnimationManager::GetInstance()->DebugRender(viewProjection, nullptr, 0.0f);
    EXPECT_TRUE(EffectAndDraws(Log()).empty());
    CTaSkeletonAnimation empty(CTaIdentifier("empty.skelanim"));
    CTaSkeletonAnimationManager::GetInstance()->DebugRender(viewProjection, &empty, 0.0f);
    const std::vector<std::string> lines = EffectAndDraws(Log());
    EXPECT_EQ(7u, lines.size());
    EXPECT_EQ(0, std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Draw", 0) == 0; }));
}
