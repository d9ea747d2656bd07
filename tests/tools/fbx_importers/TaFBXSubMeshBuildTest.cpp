// CTaFBXSubMeshBuild's passes on sub-meshes made by the test: the
// tangent-frame fix, the triangle order, renumbering by first use and the
// vertex remapping.
#include "TaFBXShared/TaFBXSubMeshBuild.h"
#include "support/TaLogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

using ta_test_support::LogCatcher;

// A vertex of the frame layout: position, normal, binormal, tangent, UV.
struct SFrameVertex
{
    float Position[3];
    float Normal[3];
    float Binormal[3];
    float Tangent[3];
    float UV[2];
};
static_assert(sizeof(SFrameVertex) == 56, "the record of a frame layout");

class TaFBXSubMeshBuildTest : public ::testing::Test
{
protected:
    static STaFBXVertexLayout FrameLayout()
    {
        STaFBXVertexLayout layout;
        layout.Positions = layout.Normals = layout.Binormals = layout.Tangents = layout.UVSets = 1;
        return layout;
    }
    // Vertices on the XY plane facing +Z with tangent +X and binormal +Y.
    static SFrameVertex Vertex(float x, float y, float u, float w)
    {
        return SFrameVertex{{x, y, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {u, w}};
    }
    void Make(const std::vector<SFrameVertex>& vertices, const std::vector<uint32_t>& indices)
    {
        m_build = CTaFBXSubMeshBuild();
        m_build.TakeLayout(FrameLayout());
        std::vector<uint8_t> bytes(vertices.size() * sizeof(SFrameVertex));
        if (!vertices.empty())
            std::memcpy(bytes.data(), vertices.data(), bytes.size());
        m_build.SetVertexBytes(bytes, indices);
    }
    SFrameVertex Get(int32_t vertex) const
    {
        SFrameVertex v;
        std::memcpy(&v, m_build.GetVertex(vertex), sizeof(v));
        return v;
    }
    void ExpectRefsConsistent() const
    {
        ASSERT_EQ(m_build.GetVertexBytes().size(), m_build.GetUniqueVertices().size() * sizeof(SFrameVertex));
        for (int32_t i = 0; i < m_build.GetVertexCount(); ++i)
        {
            const STaFBXVertexRef& ref = m_build.GetUniqueVertices()[static_cast<size_t>(i)];
            EXPECT_EQ(ref.Data, m_build.GetVertex(i));
            EXPECT_EQ(ref.Size, sizeof(SFrameVertex));
            EXPECT_EQ(ref.Build, &m_build);
            EXPECT_EQ(ref.Written, 0u);
        }
        for (uint32_t index : m_build.GetIndices())
            EXPECT_LT(index, static_cast<uint32_t>(m_build.GetVertexCount()));
    }

    CTaFBXSubMeshBuild m_build;
};

TEST_F(TaFBXSubMeshBuildTest, MirroredIslandGetsReversedCopies)
{
    // Triangle A (0, 1, 2) has u along +X and w along +Y, as the frames say.
    // Triangle B (0, 2, 3) is mirrored: u grows towards -X. Its corners get
    // copies with the tangent reversed; vertex 3 is used only by B, so its
    // original goes: 3 copies made, 2 vertices more in the end.
    Make({Vertex(0, 0, 0, 0), Vertex(1, 0, 1, 0), Vertex(0, 1, 0, 1), Vertex(-1, 0, 1, 0)}, {0, 1, 2, 0, 2, 3});
    LogCatcher log;
    m_build.FixTangentFrames();
    ASSERT_EQ(log.Matching("Fixed tangent/binormals : 3 vertices modified, 2 total added").size(), 1u);
    ASSERT_EQ(m_build.GetVertexCount(), 6);
    ExpectRefsConsistent();
    const std::vector<uint32_t>& indices = m_build.GetIndices();
    ASSERT_EQ(indices.size(), 6u);
    // Triangle A keeps its vertices; B names three copies with -X tangents.
    EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.begin() + 3), (std::vector<uint32_t>{0, 1, 2}));
    const float expectedX[3] = {0, 0, -1};
    const float expectedY[3] = {0, 1, 0};
    for (int j = 0; j < 3; ++j)
    {
        const SFrameVertex v = Get(static_cast<int32_t>(indices[3 + static_cast<size_t>(j)]));
        EXPECT_GE(indices[3 + static_cast<size_t>(j)], 2u);
        EXPECT_FLOAT_EQ(v.Position[0], expectedX[j]);
        EXPECT_FLOAT_EQ(v.Position[1], expectedY[j]);
        EXPECT_FLOAT_EQ(v.Tangent[0], -1.0f);
        EXPECT_FLOAT_EQ(v.Binormal[1], 1.0f);
        EXPECT_FLOAT_EQ(v.Normal[2], 1.0f);
    }
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Get(i).Tangent[0], 1.0f);
}

TEST_F(TaFBXSubMeshBuildTest, VariantsReverseTangentBinormalOrBoth)
{
    // One triangle per variant: the frame's w direction or u direction (or
    // both) turned against the stored frame. Each corner of each triangle
    // gets its own copy; no original is used any more.
    struct SCase
    {
        const char* Name;
        float UScale;
        float WScale;
        float TangentX;
        float BinormalY;
    };
    const SCase cases[] = {
        {"tangent", -1, 1, -1, 1},
        {"binormal", 1, -1, 1, -1},
        {"both", -1, -1, -1, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Make({Vertex(0, 0, 0, 0), Vertex(1, 0, c.UScale, 0), Vertex(0, 1, 0, c.WScale)}, {0, 1, 2});
        LogCatcher log;
        m_build.FixTangentFrames();
        EXPECT_EQ(log.Matching("Fixed tangent/binormals : 3 vertices modified, 0 total added").size(), 1u);
        ASSERT_EQ(m_build.GetVertexCount(), 3);
        ExpectRefsConsistent();
        for (int32_t i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(Get(i).Tangent[0], c.TangentX);
            EXPECT_FLOAT_EQ(Get(i).Binormal[1], c.BinormalY);
        }
    }
}

TEST_F(TaFBXSubMeshBuildTest, AgreeingFramesAndDegenerateUVsChangeNothing)
{
    struct SCase
    {
        const char* Name;
        std::vector<SFrameVertex> Vertices;
    };
    const SCase cases[] = {
        {"agreeing", {Vertex(0, 0, 0, 0), Vertex(1, 0, 1, 0), Vertex(0, 1, 0, 1), Vertex(1, 1, 1, 1)}},
        // All corners share one UV: a zero determinant, NaN directions.
        {"degenerate", {Vertex(0, 0, 0.5f, 0.5f), Vertex(1, 0, 0.5f, 0.5f), Vertex(0, 1, 0.5f, 0.5f),
                        Vertex(1, 1, 0.5f, 0.5f)}},
        // UVs on a line: also a zero determinant.
        {"collinear", {Vertex(0, 0, 0, 0), Vertex(1, 0, 1, 1), Vertex(0, 1, 2, 2), Vertex(1, 1, 3, 3)}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::vector<uint32_t> indices = {0, 1, 2, 2, 1, 3};
        Make(c.Vertices, indices);
        const std::vector<uint8_t> before = m_build.GetVertexBytes();
        LogCatcher log;
        m_build.FixTangentFrames();
        EXPECT_TRUE(log.Matching("Fixed tangent").empty());
        EXPECT_EQ(m_build.GetVertexBytes(), before);
        EXPECT_EQ(m_build.GetIndices(), indices);
    }
}

TEST_F(TaFBXSubMeshBuildTest, NoFixWithoutAFullFrameOrUVs)
{
    STaFBXVertexLayout layout = FrameLayout();
    layout.Binormals = 0; // position, normal, tangent, UV: 44 bytes
    CTaFBXSubMeshBuild build;
    build.TakeLayout(layout);
    std::vector<uint8_t> bytes(3 * 44, 0);
    const float u1 = -1.0f, x1 = 1.0f;
    std::memcpy(&bytes[44], &x1, 4);
    std::memcpy(&bytes[44 + 36], &u1, 4);
    build.SetVertexBytes(bytes, {0, 1, 2});
    build.FixTangentFrames();
    EXPECT_EQ(build.GetVertexBytes(), bytes);
}

TEST_F(TaFBXSubMeshBuildTest, RemapDropsTrianglesThatLoseACorner)
{
    Make({Vertex(0, 0, 0, 0), Vertex(1, 0, 0, 0), Vertex(2, 0, 0, 0), Vertex(3, 0, 0, 0)}, {0, 1, 2, 1, 3, 2, 3, 2, 0});
    // Vertex 1 goes, 3 becomes 0, 0 becomes 2, 2 becomes 1.
    m_build.RemapVertices({2, -1, 1, 0});
    ASSERT_EQ(m_build.GetVertexCount(), 3);
    ExpectRefsConsistent();
    EXPECT_EQ(m_build.GetIndices(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(Get(0).Position[0], 3.0f);
    EXPECT_FLOAT_EQ(Get(1).Position[0], 2.0f);
    EXPECT_FLOAT_EQ(Get(2).Position[0], 0.0f);

    // Unused vertices: counted and dropped, order kept; none: 0 and no change.
    Make({Vertex(0, 0, 0, 0), Vertex(1, 0, 0, 0), Vertex(2, 0, 0, 0), Vertex(3, 0, 0, 0)}, {3, 1, 3});
    EXPECT_EQ(m_build.RemoveUnusedVertices(), 2);
    EXPECT_EQ(m_build.GetIndices(), (std::vector<uint32_t>{1, 0, 1}));
    EXPECT_FLOAT_EQ(Get(0).Position[0], 1.0f);
    EXPECT_EQ(m_build.RemoveUnusedVertices(), 0);
    EXPECT_EQ(m_build.GetVertexCount(), 2);

    // Growing keeps the vertices and adds zeros.
    m_build.ResizeVertices(4);
    ExpectRefsConsistent();
    EXPECT_FLOAT_EQ(Get(1).Position[0], 3.0f);
    EXPECT_EQ(Get(3).Normal[2], 0.0f);
}

// A grid of side x side vertices (x along position X), its triangles shuffled.
static void MakeShuffledGrid(CTaFBXSubMeshBuild& build, uint32_t width, uint32_t height, uint32_t seed)
{
    STaFBXVertexLayout layout;
    layout.Positions = 1;
    build = CTaFBXSubMeshBuild();
    build.TakeLayout(layout);
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 12);
    for (uint32_t i = 0; i < width * height; ++i)
    {
        const float p[3] = {static_cast<float>(i % width), static_cast<float>(i / width), 0.0f};
        std::memcpy(&bytes[12 * static_cast<size_t>(i)], p, 12);
    }
    std::vector<std::array<uint32_t, 3>> triangles;
    for (uint32_t y = 0; y + 1 < height; ++y)
    {
        for (uint32_t x = 0; x + 1 < width; ++x)
        {
            const uint32_t a = y * width + x;
            triangles.push_back({a, a + 1, a + width});
            triangles.push_back({a + 1, a + width + 1, a + width});
        }
    }
    std::shuffle(triangles.begin(), triangles.end(), std::mt19937(seed));
    std::vector<uint32_t> indices;
    for (const auto& t : triangles)
        indices.insert(indices.end(), t.begin(), t.end());
    build.SetVertexBytes(bytes, indices);
}

TEST_F(TaFBXSubMeshBuildTest, OptimisesBelow65536VerticesOnly)
{
    CTaFBXSubMeshBuild build;
    // 65535 = 3 x 5 x 17 x 257 vertices: optimised.
    MakeShuffledGrid(build, 257, 255, 1);
    ASSERT_EQ(build.GetVertexCount(), 65535);
    std::vector<uint32_t> before = build.GetIndices();
    build.OptimizeTriangleOrder();
    EXPECT_NE(build.GetIndices(), before);
    std::vector<std::array<uint32_t, 3>> a, b;
    for (size_t i = 0; i < before.size(); i += 3)
    {
        a.push_back({before[i], before[i + 1], before[i + 2]});
        b.push_back({build.GetIndices()[i], build.GetIndices()[i + 1], build.GetIndices()[i + 2]});
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);

    // 65536 vertices: left as it is.
    MakeShuffledGrid(build, 256, 256, 2);
    ASSERT_EQ(build.GetVertexCount(), 65536);
    before = build.GetIndices();
    build.OptimizeTriangleOrder();
    EXPECT_EQ(build.GetIndices(), before);
}

TEST_F(TaFBXSubMeshBuildTest, AfterOptimisingVerticesFollowFirstUse)
{
    CTaFBXSubMeshBuild build;
    MakeShuffledGrid(build, 20, 20, 3);
    // Positions by old number, to follow the vertices through the renumbering.
    std::vector<std::array<float, 3>> oldPositions;
    for (int32_t i = 0; i < build.GetVertexCount(); ++i)
    {
        std::array<float, 3> p;
        std::memcpy(p.data(), build.GetVertex(i), 12);
        oldPositions.push_back(p);
    }
    build.OptimizeTriangleOrder();
    const std::vector<uint32_t> optimised = build.GetIndices();
    build.ReorderVerticesByFirstUse();
    const std::vector<uint32_t>& indices = build.GetIndices();
    ASSERT_EQ(indices.size(), optimised.size());
    EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.begin() + 3), (std::vector<uint32_t>{0, 1, 2}));
    // Each new number is the next unused one when first met, and its bytes
    // are those of the old vertex at that place.
    uint32_t next = 0;
    for (size_t i = 0; i < indices.size(); ++i)
    {
        ASSERT_LE(indices[i], next);
        if (indices[i] == next)
            ++next;
        std::array<float, 3> p;
        std::memcpy(p.data(), build.GetVertex(static_cast<int32_t>(indices[i])), 12);
        ASSERT_EQ(p, oldPositions[optimised[i]]) << "corner " << i;
    }
    EXPECT_EQ(next, 400u);
}

TEST_F(TaFBXSubMeshBuildTest, BoneTableSharesEqualEntriesAndStopsAt256)
{
    CTaFBXSubMeshBuild build;
    CTaFBXMatrix moved;
    moved.SetT(CTaFBXVector4(1, 0, 0, 1));
    EXPECT_EQ(build.AddBone(7, CTaFBXMatrix()), 0);
    EXPECT_EQ(build.AddBone(3, CTaFBXMatrix()), 1);
    EXPECT_EQ(build.AddBone(7, CTaFBXMatrix()), 0);
    // The same bone bound elsewhere is another entry.
    EXPECT_EQ(build.AddBone(7, moved), 2);
    for (int32_t i = 3; i < CTaFBXSubMeshBuild::MAX_BONES; ++i)
        ASSERT_EQ(build.AddBone(100 + i, CTaFBXMatrix()), i);
    EXPECT_EQ(build.AddBone(999, CTaFBXMatrix()), -1);
    EXPECT_EQ(build.AddBone(3, CTaFBXMatrix()), 1);
    EXPECT_EQ(build.GetBoneIds().size(), 256u);
}
