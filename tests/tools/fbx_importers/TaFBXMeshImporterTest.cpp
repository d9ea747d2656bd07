// The mesh importer's shared steps: the skin influences of a mesh node
// (ExtractSkin) on small scenes built in memory.
#include "TaFBXSharedTestSupport.h"

#include "TaFBXShared/TaFBXMeshImporter.h"
#include "support/TaLogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ta_fbx_test;
using ta_test_support::LogCatcher;

// Fixtures and the types their members use stay outside the anonymous
// namespace: a unity build would otherwise warn about their linkage.
struct SInfluenceView
{
    int LocalBone;
    float Weight;
};

// A skinned body under the root with bones hips -> spine -> (arm, helper),
// where helper is a Null below spine (no bone), and a loose Null outside the
// skeleton.
class TaFBXSkinTest : public ::testing::Test
{
protected:
    TaFBXSkinTest()
    {
        m_hips = m_scene.AddBone("hips", nullptr, CTaFBXVector4(0, 1, 0));
        m_spine = m_scene.AddBone("spine", m_hips, CTaFBXVector4(0, 1, 0));
        m_arm = m_scene.AddBone("arm", m_spine, CTaFBXVector4(1, 0, 0));
        m_helper = m_scene.AddNode("helper", m_spine, e_fbx_attribute_null, CTaFBXVector4(0, 0, 2));
        m_loose = m_scene.AddNode("loose", nullptr, e_fbx_attribute_null);
        m_body = m_scene.AddSkinnedMesh("body", nullptr, 6, CTaFBXVector4(0, 0, 3));
    }

    // Builds the skeleton, then extracts the body's skin.
    void Extract()
    {
        m_importer.GetSkeleton().Build(m_scene.Root());
        m_importer.ExtractSkin(m_influences, m_boneIds, m_bindMatrices, m_layout, m_body->GetMesh(), "body");
    }

    void ExpectInfluences(int controlPoint, const std::vector<SInfluenceView>& expected)
    {
        SCOPED_TRACE(testing::Message() << "control point " << controlPoint);
        ASSERT_LT(static_cast<size_t>(controlPoint), m_influences.size());
        const std::vector<STaFBXInfluence>& list = m_influences[static_cast<size_t>(controlPoint)];
        ASSERT_EQ(list.size(), expected.size());
        for (size_t i = 0; i < list.size(); ++i)
        {
            EXPECT_EQ(list[i].LocalBone, expected[i].LocalBone) << "influence " << i;
            EXPECT_FLOAT_EQ(list[i].Weight, expected[i].Weight) << "influence " << i;
        }
    }

    int BoneIndex(const char* name) { return m_importer.GetSkeleton().FindBone(name)->Index; }

    CSkinScene m_scene;
    CTaFBXNode* m_hips;
    CTaFBXNode* m_spine;
    CTaFBXNode* m_arm;
    CTaFBXNode* m_helper;
    CTaFBXNode* m_loose;
    CTaFBXNode* m_body;
    CTaFBXMeshImporter m_importer;
    TaFBXInfluenceLists m_influences;
    std::vector<int32_t> m_boneIds;
    std::vector<CTaFBXMatrix> m_bindMatrices;
    STaFBXVertexLayout m_layout;
};

TEST_F(TaFBXSkinTest, MoreThanFourInfluencesKeepTheFourLargestRenormalised)
{
    // Control point 0 has five influences with the largest last; point 1 has
    // five too, with a tie; point 2 has four that do not sum to 1.
    CTaFBXNode* extra = m_scene.AddBone("extra", m_arm);
    CTaFBXNode* more = m_scene.AddBone("more", m_arm);
    m_scene.AddCluster(m_body, m_hips, {0, 1, 2}, {0.1, 0.2, 0.1});
    m_scene.AddCluster(m_body, m_spine, {0, 1, 2}, {0.1, 0.2, 0.1});
    m_scene.AddCluster(m_body, m_arm, {0, 1, 2}, {0.2, 0.1, 0.1});
    m_scene.AddCluster(m_body, extra, {0, 1, 2}, {0.2, 0.2, 0.1});
    m_scene.AddCluster(m_body, more, {0, 1}, {0.4, 0.3});
    LogCatcher log;
    Extract();

    EXPECT_EQ(m_layout.Influences, 4);
    // Point 0: 0.4, 0.2 (arm), 0.2 (extra), 0.1 (hips, the first of the two 0.1).
    ExpectInfluences(0, {{4, 0.4f / 0.9f}, {2, 0.2f / 0.9f}, {3, 0.2f / 0.9f}, {0, 0.1f / 0.9f}});
    // Point 1: 0.3 (more), then the three 0.2 in cluster order; arm's 0.1 goes.
    ExpectInfluences(1, {{4, 0.3f / 0.9f}, {0, 0.2f / 0.9f}, {1, 0.2f / 0.9f}, {3, 0.2f / 0.9f}});
    ExpectInfluences(2, {{0, 0.1f}, {1, 0.1f}, {2, 0.1f}, {3, 0.1f}});
    float sum = 0.0f;
    for (const STaFBXInfluence& influence : m_influences[0])
        sum += influence.Weight;
    EXPECT_FLOAT_EQ(sum, 1.0f);
    // One warning for the node, however many points were cut.
    EXPECT_EQ(log.Matching("Vertices skinned with more than 4 bones found in body (extra weights removed and "
                           "remaining ones renormalized).")
                  .size(),
              1u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(TaFBXSkinTest, WeightsAtOrBelowZeroAddNothing)
{
    struct SCase
    {
        const char* Name;
        std::vector<double> HipsWeights; // control points 0, 1, 2
        std::vector<double> SpineWeights;
        int Influences;
    };
    const SCase cases[] = {
        {"all zero or negative", {0.0, -0.5, 0.0}, {0.0, 0.0, -1.0}, 0},
        {"one weight left", {0.0, 0.25, 0.0}, {0.0, 0.0, -1.0}, 1},
        {"two weights on one point", {0.5, 0.0, 0.0}, {0.25, 0.0, 0.0}, 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CSkinScene scene;
        CTaFBXNode* hips = scene.AddBone("hips", nullptr);
        CTaFBXNode* spine = scene.AddBone("spine", hips);
        CTaFBXNode* body = scene.AddSkinnedMesh("body", nullptr, 3);
        scene.AddCluster(body, hips, {0, 1, 2}, c.HipsWeights);
        scene.AddCluster(body, spine, {0, 1, 2}, c.SpineWeights);
        CTaFBXMeshImporter importer;
        importer.GetSkeleton().Build(scene.Root());
        TaFBXInfluenceLists influences;
        std::vector<int32_t> boneIds;
        std::vector<CTaFBXMatrix> bindMatrices;
        STaFBXVertexLayout layout;
        layout.Influences = 3;
        importer.ExtractSkin(influences, boneIds, bindMatrices, layout, body->GetMesh(), "body");
        EXPECT_EQ(layout.Influences, c.Influences);
        ASSERT_EQ(influences.size(), 3u);
        size_t total = 0;
        for (const std::vector<STaFBXInfluence>& list : influences)
        {
            total += list.size();
            for (const STaFBXInfluence& influence : list)
                EXPECT_GT(influence.Weight, 0.0f);
        }
        EXPECT_EQ(total, static_cast<size_t>(c.Influences == 0 ? 0 : c.Influences == 1 ? 1 : 2));
    }
}

TEST_F(TaFBXSkinTest, BoneTablesAndBindMatrices)
{
    // Two clusters on one bone give two local bones; bind matrices are
    // Inverse(TransformLink) * Transform of each cluster.
    CTaFBXCluster* first = m_scene.AddCluster(m_body, m_arm, {0}, {0.5});
    m_scene.AddCluster(m_body, m_hips, {1}, {0.75});
    CTaFBXCluster* again = m_scene.AddCluster(m_body, m_arm, {2}, {1.0});
    again->SetTransformLinkMatrix(CTaFBXMatrix(CTaFBXVector4(5, 0, 0), CTaFBXVector4(0, 90, 0), CTaFBXVector4(1, 1, 1)));
    Extract();

    EXPECT_EQ(m_boneIds, (std::vector<int32_t>{BoneIndex("arm"), BoneIndex("hips"), BoneIndex("arm")}));
    ASSERT_EQ(m_bindMatrices.size(), 3u);
    EXPECT_TRUE(m_bindMatrices[0].IsNear(first->GetTransformLinkMatrix().Inverse() * first->GetTransformMatrix(), 1e-12));
    // Body at z 3, arm at (1, 2, 0): the bind moves body space into arm space.
    ExpectVectorNear(m_bindMatrices[0].GetT(), -1, -2, 3);
    EXPECT_TRUE(m_bindMatrices[2].IsNear(again->GetTransformLinkMatrix().Inverse() * again->GetTransformMatrix(), 1e-12));
    ExpectInfluences(0, {{0, 0.5f}});
    ExpectInfluences(1, {{1, 0.75f}});
    ExpectInfluences(2, {{2, 1.0f}});
    ExpectInfluences(3, {});
    EXPECT_EQ(m_layout.Influences, 1);
    EXPECT_EQ(m_influences.size(), 6u);
}

TEST_F(TaFBXSkinTest, ClusterOnANonBoneUsesItsNearestBoneAncestor)
{
    // helper (a Null below spine) comes first: spine has no cluster of its own
    // yet, so it joins the table, bound as it stood to helper.
    CTaFBXCluster* helperCluster = m_scene.AddCluster(m_body, m_helper, {0, 1}, {0.5, 0.25});
    m_scene.AddCluster(m_body, m_spine, {1, 2}, {0.5, 1.0});
    m_scene.AddCluster(m_body, m_helper, {2}, {0.125});
    Extract();

    ASSERT_EQ(m_boneIds, (std::vector<int32_t>{BoneIndex("spine"), BoneIndex("spine")}));
    const CTaFBXMatrix helperBind =
        helperCluster->GetTransformLinkMatrix().Inverse() * helperCluster->GetTransformMatrix();
    EXPECT_TRUE(m_bindMatrices[0].IsNear(
        m_spine->EvaluateGlobalTransform().Inverse() * m_helper->EvaluateGlobalTransform() * helperBind, 1e-12));
    // In the default pose that is spine's own bind.
    EXPECT_TRUE(m_bindMatrices[0].IsNear(m_bindMatrices[1], 1e-12));
    ExpectInfluences(0, {{0, 0.5f}});
    ExpectInfluences(1, {{0, 0.25f}, {1, 0.5f}});
    // The later helper cluster finds spine at its first position.
    ExpectInfluences(2, {{1, 1.0f}, {0, 0.125f}});
}

TEST_F(TaFBXSkinTest, ClusterWithoutABoneAncestorJoinsTheLastInfluence)
{
    m_scene.AddCluster(m_body, m_hips, {0}, {0.5});
    m_scene.AddCluster(m_body, m_loose, {0, 1}, {0.25, 0.75});
    m_scene.AddCluster(m_body, nullptr, {0}, {0.125});
    Extract();

    EXPECT_EQ(m_boneIds, (std::vector<int32_t>{BoneIndex("hips")}));
    // Point 0: hips 0.5 + loose 0.25 + no link 0.125 on the one influence.
    ExpectInfluences(0, {{0, 0.875f}});
    // Point 1 had nothing yet: the node's first bone takes it.
    ExpectInfluences(1, {{0, 0.75f}});
}

TEST_F(TaFBXSkinTest, WeightsOfANodeWithoutBonesAreDropped)
{
    m_scene.AddCluster(m_body, m_loose, {0, 1}, {0.25, 0.75});
    LogCatcher log;
    Extract();
    EXPECT_TRUE(m_boneIds.empty());
    EXPECT_TRUE(m_bindMatrices.empty());
    EXPECT_EQ(m_layout.Influences, 0);
    for (const std::vector<STaFBXInfluence>& list : m_influences)
        EXPECT_TRUE(list.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "[WARNING] Skin weights of body name no bone of the skeleton and were dropped.");
}

TEST_F(TaFBXSkinTest, NothingForStaticImportsOrMeshesWithoutSkin)
{
    m_scene.AddCluster(m_body, m_hips, {0}, {1.0});
    // Out-of-range control points are skipped, not written past the lists.
    m_scene.AddCluster(m_body, m_spine, {-1, 6, 1}, {1.0, 1.0, 1.0});
    m_importer.SetStatic(true);
    Extract();
    EXPECT_TRUE(m_influences.empty());
    EXPECT_TRUE(m_boneIds.empty());
    EXPECT_EQ(m_layout.Influences, 0);

    m_importer.SetStatic(false);
    Extract();
    EXPECT_EQ(m_layout.Influences, 1);
    ExpectInfluences(1, {{1, 1.0f}});

    CTaFBXMesh* bare = CTaFBXMesh::Create(m_scene.Scene(), "bare");
    bare->InitControlPoints(3);
    m_importer.ExtractSkin(m_influences, m_boneIds, m_bindMatrices, m_layout, bare, "bare");
    EXPECT_TRUE(m_influences.empty());
    EXPECT_TRUE(m_boneIds.empty());
    EXPECT_EQ(m_layout.Influences, 0);
    m_importer.ExtractSkin(m_influences, m_boneIds, m_bindMatrices, m_layout, nullptr, nullptr);
    EXPECT_TRUE(m_influences.empty());
}

TEST(TaFBXVertexLayout, VertexSize)
{
    STaFBXVertexLayout layout;
    EXPECT_EQ(layout.GetVertexSize(), 0);
    layout = {1, 1, 1, 1, 2, 1, 0};
    EXPECT_EQ(layout.GetVertexSize(), 12 * 4 + 8 * 3);
    layout.Influences = 4;
    EXPECT_EQ(layout.GetVertexSize(), 12 * 4 + 8 * 3 + 12);
}
