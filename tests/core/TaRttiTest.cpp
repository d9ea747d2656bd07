/*
 * Checks the runtime type records and the type filter built on them. A record is a name and a
 * pointer to its parent, so the tests rely on two things: walking parent pointers answers
 * derivation, and a record's address is its identity. The engine's table is first compared with a
 * hand-written hierarchy, then single records are queried, copied and measured. The filter tests
 * use the same records to show which way a listed type matches and how exclude mode turns the
 * answer round.
 */
#include "core/TaId.h"
#include "core/TaManaged.h"
#include "core/TaRtti.h"
#include "core/TaRttiRecords.h"
#include "core/TaStringPrimitives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace ta_rtti_test
{
namespace R = TaRttiRecords;

// The engine's records as the class hierarchy lists them: class -> parent
// ("" for a root).
const std::map<std::string, std::string>& ExpectedParents()
{
    // Has 40 entries. CTaManaged appears only as a parent, never as a key, since its record is not
    // part of the engine's table. A record added to the engine needs an entry here too.
    static const std::map<std::string, std::string> s_parents = [] {
        std::map<std::string, std::string> parents;
        parents["CTaObject"] = "CTaManaged";
        parents["CTaMovable"] = "CTaObject";
        for (const char* name : {"CTaCamera", "CTaPrefab", "CTaPoint", "CTaLayerObject", "CTaCollisionSegment",
                                 "CTaCollisionSegmentPoint", "CTaPath", "CTaPathTangentPoint",
                                 "CTaParticleSystemBucket", "CTaShapeInstance"})
            parents[name] = "CTaMovable";
        // The one class placed below CTaPoint, which gives IsDerived a longer chain to walk:
        // CTaPathPoint, CTaPoint, CTaMovable, CTaObject, CTaManaged.
        parents["CTaPathPoint"] = "CTaPoint";
        for (const char* name : {"CTaBillboard", "CTaDummyAABB2", "CTaDummyAABB3", "CTaDummyCircle", "CTaDummySphere",
                                 "CTaEntity2", "CTaEntity3", "CTaLight", "CTaParticleSystemInstance", "CTaRuler",
                                 "CTaTextZone"})
            parents[name] = "CTaLayerObject";
        parents["CTaAnimNode"] = "";
        parents["CTaAnimLayerNode"] = "CTaAnimNode";
        parents["CTaAnimPlaybackNode"] = "CTaAnimNode";
        parents["CTaMetaAnimationKeyFrame"] = "";
        for (const char* name :
             {"CTaMetaAnimationKeyFrameAttachMesh", "CTaMetaAnimationKeyFrameEmitLight",
              "CTaMetaAnimationKeyFramePlayParticleSystem", "CTaMetaAnimationKeyFramePlaySound",
              "CTaMetaAnimationKeyFrameStartEffect", "CTaMetaAnimationKeyFrameTriggerEvent"})
            parents[name] = "CTaMetaAnimationKeyFrame";
        for (const char* name : {"CTaPathShape", "CTaGlobalSettings", "CTaShape", "CTaGameEvent", "CTaPlugin",
                                 "CTaPostEffect"})
            parents[name] = "";
        return parents;
    }();
    return s_parents;
}

TEST(TaRtti, EngineRecordsFollowTheClassHierarchy)
{
    const std::map<std::string, std::string>& expected = ExpectedParents();
    // Comparing the counts first also exposes duplicate names: two records with one name would
    // collapse into one map entry, leaving the actual map shorter than the expected one.
    ASSERT_EQ(static_cast<size_t>(R::RECORD_COUNT), expected.size());
    std::map<std::string, std::string> actual;
    for (int32_t i = 0; i < R::RECORD_COUNT; ++i)
    {
        const CTaRTTI* record = R::GetAll()[i];
        // A null parent is turned into the empty string, the mark ExpectedParents uses for a root.
        actual[record->GetName()] = record->GetParent() ? record->GetParent()->GetName() : "";
    }
    EXPECT_EQ(actual, expected);
    EXPECT_STREQ(CTaManaged::TYPE.GetName(), "CTaManaged");
    EXPECT_EQ(CTaManaged::TYPE.GetParent(), nullptr);
    EXPECT_EQ(R::CTaObject.GetParent(), &CTaManaged::TYPE);
}

TEST(TaRtti, IsDerivedWalksTheParentChain)
{
    // A type counts as derived from itself, so the walk has to test the starting record before
    // moving to its parent.
    EXPECT_TRUE(R::CTaCamera.IsDerived(R::CTaCamera));
    EXPECT_TRUE(R::CTaPathPoint.IsDerived(R::CTaMovable)); // through CTaPoint
    EXPECT_TRUE(R::CTaPathPoint.IsDerived(R::CTaPoint));
    EXPECT_TRUE(R::CTaTextZone.IsDerived(CTaManaged::TYPE));
    EXPECT_FALSE(R::CTaMovable.IsDerived(R::CTaPathPoint));
    EXPECT_TRUE(R::CTaMetaAnimationKeyFramePlaySound.IsDerived(R::CTaMetaAnimationKeyFrame));
    // Siblings share a parent, but neither lies on the other's chain.
    EXPECT_FALSE(R::CTaMetaAnimationKeyFramePlaySound.IsDerived(R::CTaMetaAnimationKeyFrameEmitLight));
    // A root is derived from nothing but itself.
    EXPECT_FALSE(CTaManaged::TYPE.IsDerived(R::CTaObject));
    EXPECT_FALSE(R::CTaPlugin.IsDerived(R::CTaGameEvent));
    EXPECT_FALSE(R::CTaAnimNode.IsDerived(R::CTaAnimLayerNode));
}

TEST(TaRtti, IsExactlyComparesRecordsNotNames)
{
    // Same name and same parent as the engine's camera record, but another object, so only a
    // comparison by address can tell them apart.
    const CTaRTTI twin("CTaCamera", &R::CTaMovable);
    EXPECT_FALSE(twin.IsExactly(R::CTaCamera));
    EXPECT_TRUE(R::CTaCamera.IsExactly(R::CTaCamera));
    EXPECT_FALSE(R::CTaCamera.IsDerived(twin));

    const CTaRTTI copy(R::CTaCamera);
    // On character pointers this compares addresses, so the copy must share the name text and not
    // duplicate it.
    EXPECT_EQ(copy.GetName(), R::CTaCamera.GetName());
    EXPECT_EQ(copy.GetParent(), R::CTaCamera.GetParent());
    EXPECT_FALSE(copy.IsExactly(R::CTaCamera));
}

TEST(TaRtti, MemoryCounters)
{
    // The first 9 is the length of "CTaCamera" without its terminator; the second term is the same
    // for "Extra" below, which gives 5 + 9.
    EXPECT_EQ(R::CTaCamera.GetMemoryUsage(), 9 + 9);
    EXPECT_EQ(R::CTaCamera.GetDebugInfosMemoryUsage(), 9 + 5);

    // Every record built so far is counted; a new one adds its share, a copy nothing.
    const int32_t total = CTaRTTI::GetTotalMemoryUsage();
    const int32_t debug = CTaRTTI::GetTotalDebugInfosMemoryUsage();
    // CTaManaged's record is added by hand because the loop over the engine's table does not reach
    // it.
    int32_t expected = CTaManaged::TYPE.GetMemoryUsage();
    for (int32_t i = 0; i < R::RECORD_COUNT; ++i)
        expected += R::GetAll()[i]->GetMemoryUsage();
    // Only a lower bound, since records defined elsewhere in the test program, such as those of
    // test classes, may be counted as well.
    EXPECT_GE(total, expected);

    const CTaRTTI extra("Extra", nullptr);
    EXPECT_EQ(CTaRTTI::GetTotalMemoryUsage(), total + 5 + 9);
    EXPECT_EQ(CTaRTTI::GetTotalDebugInfosMemoryUsage(), debug + 5 + 5);
    const CTaRTTI copy(extra);
    EXPECT_EQ(CTaRTTI::GetTotalMemoryUsage(), total + 5 + 9);
}

TEST(TaRttiFilter, ContainsMatchesListedTypesAndTheirAncestors)
{
    TTaFilter<const CTaRTTI*> filter;
    // Listing the layer node also matches its parent, because the listed type is the one asked
    // whether it derives from the queried type. The playback node is only a sibling and does not
    // match.
    filter.AddType(&R::CTaAnimLayerNode);
    const CTaRTTI* layer = &R::CTaAnimLayerNode;
    const CTaRTTI* node = &R::CTaAnimNode;
    const CTaRTTI* playback = &R::CTaAnimPlaybackNode;
    const CTaRTTI* none = nullptr;
    EXPECT_TRUE(filter.Contains(layer));
    EXPECT_TRUE(filter.Contains(node));
    EXPECT_FALSE(filter.Contains(playback));
    EXPECT_FALSE(filter.Contains(none));
    EXPECT_TRUE(filter.Include(node));
    EXPECT_FALSE(filter.Include(none));

    // The reverse case: listing a parent does not bring in its children.
    TTaFilter<const CTaRTTI*> parentOnly;
    parentOnly.AddType(&R::CTaAnimNode);
    EXPECT_FALSE(parentOnly.Contains(layer));
    EXPECT_TRUE(parentOnly.Contains(node));
}

TEST(TaRttiFilter, ExcludeMode)
{
    // Mode 1 with an empty list includes every non-null type, and a null type too.
    TTaFilter<const CTaRTTI*> filter(1);
    const CTaRTTI* camera = &R::CTaCamera;
    const CTaRTTI* none = nullptr;
    EXPECT_TRUE(filter.Include(camera));
    EXPECT_TRUE(filter.Include(none));
    // Include now gives the opposite of Contains: the listed camera is refused, while the light,
    // neither listed nor an ancestor of the camera, still passes.
    filter.AddType(&R::CTaCamera);
    EXPECT_FALSE(filter.Include(camera));
    const CTaRTTI* light = &R::CTaLight;
    EXPECT_TRUE(filter.Include(light));

    // Copies carry the mode and the list.
    TTaFilter<const CTaRTTI*> copy(filter);
    EXPECT_EQ(copy.GetMode(), 1);
    EXPECT_FALSE(copy.Include(camera));
    // Starts in the default mode, in which a listed camera would be included. The refusal below
    // therefore shows that assignment replaced the mode as well as the list.
    TTaFilter<const CTaRTTI*> assigned;
    assigned = filter;
    EXPECT_EQ(assigned.GetTypes().GetCount(), 1);
    EXPECT_FALSE(assigned.Include(camera));
}
} // namespace ta_rtti_test
