// The mesh importer's sub-mesh extraction on small scenes built in memory:
// materials, corner records and their layout, the geometry matrices,
// welding, and the sharing of one sub-mesh by several mesh nodes.
#include "TaFBXSharedTestSupport.h"

#include "TaFBXScene/TaFBXAxisSystem.h"
#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXShared/TaFBXMeshImporter.h"
#include "math/TaHalf.h"
#include "support/TaLogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace ta_fbx_test;
using ta_test_support::LogCatcher;

// Fixtures stay outside the anonymous namespace (unity builds).
class TaFBXSubMeshExtractionTest : public ::testing::Test
{
protected:
    ~TaFBXSubMeshExtractionTest() override { TaFBXConvertAxis(nullptr, false, false); }

    // A mesh node under parent (the root when null) with the control points
    // and polygons given.
    CTaFBXNode* AddMesh(const char* name, CTaFBXNode* parent, const std::vector<CTaFBXVector4>& points,
                        const std::vector<std::vector<int>>& polygons)
    {
        CTaFBXNode* node = m_scene.AddNode(name, parent, e_fbx_attribute_unknown);
        CTaFBXMesh* mesh = CTaFBXMesh::Create(m_scene.Scene(), name);
        SetGeometry(mesh, points, polygons);
        node->AddNodeAttribute(mesh);
        return node;
    }
    static void SetGeometry(CTaFBXMesh* mesh, const std::vector<CTaFBXVector4>& points,
                            const std::vector<std::vector<int>>& polygons)
    {
        mesh->InitControlPoints(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            mesh->SetControlPointAt(points[i], static_cast<int>(i));
        for (const std::vector<int>& polygon : polygons)
            mesh->AddPolygon(polygon.data(), static_cast<int>(polygon.size()));
    }
    // One triangle at x offset `x`.
    CTaFBXNode* AddTriangle(const char* name, CTaFBXNode* parent, double x)
    {
        return AddMesh(name, parent, {CTaFBXVector4(x, 0, 0, 1), CTaFBXVector4(x + 1, 0, 0, 1),
                                      CTaFBXVector4(x, 1, 0, 1)},
                       {{0, 1, 2}});
    }
    CTaFBXSurfaceMaterial* Material(const char* name) { return CTaFBXSurfaceMaterial::Create(m_scene.Scene(), name); }

    // The driver's order: skeleton, materials, mesh nodes, welding.
    bool Import()
    {
        m_importer.GetSkeleton().Build(m_scene.Root());
        m_importer.SetMaterials(TaFBXCollectMaterials(m_scene.Root(), {}), "/res/Hero.FBX", "/src/x.fbx");
        const bool ok = m_importer.AddMeshNodes(m_scene.Root());
        m_importer.SortVertices();
        return ok;
    }
    const CTaFBXSubMeshBuild& SubMesh(int s) const { return m_importer.GetSubMeshes()[static_cast<size_t>(s)]; }
    static float FloatAt(const uint8_t* record, int offset)
    {
        float value;
        std::memcpy(&value, record + offset, 4);
        return value;
    }
    static void ExpectFloats(const uint8_t* record, int offset, float x, float y, float z, float tolerance = 1e-6f)
    {
        EXPECT_NEAR(FloatAt(record, offset), x, tolerance);
        EXPECT_NEAR(FloatAt(record, offset + 4), y, tolerance);
        EXPECT_NEAR(FloatAt(record, offset + 8), z, tolerance);
    }
    // Sets the process-wide axis correction to -90 degrees about X (the
    // request "y up" on a Z-up file), with a scene of its own.
    void ForceYUp()
    {
        CTaFBXScene* other = CTaFBXScene::Create(m_manager.Get(), "axis");
        other->GetGlobalSettings().SetOriginalUpAxis(2);
        other->GetGlobalSettings().SetAxisSystem(CTaFBXAxisSystem::Make(e_fbx_axis_z, 1, e_fbx_axis_y, -1, true));
        TaFBXConvertAxis(other, true, false);
        ASSERT_TRUE(TaFBXGetAxisCorrection().Active);
    }

    CScopedManager m_manager;
    CSkinScene m_scene;
    CTaFBXMeshImporter m_importer;
};

TEST_F(TaFBXSubMeshExtractionTest, LayoutSizesAndBlockOffsets)
{
    struct SCase
    {
        STaFBXVertexLayout Layout;
        int Size, Normal, Binormal, Tangent, UV, Color, Skin;
    };
    const SCase cases[] = {
        {{1, 0, 0, 0, 0, 0, 0}, 12, 12, 12, 12, 12, 12, 12},
        {{1, 1, 0, 0, 0, 0, 0}, 24, 12, 24, 24, 24, 24, 24},
        {{1, 1, 1, 1, 1, 1, 4}, 76, 12, 24, 36, 48, 56, 64},
        {{1, 0, 0, 0, 2, 2, 0}, 44, 12, 12, 12, 12, 28, 44},
        {{1, 2, 1, 0, 0, 0, 1}, 60, 12, 36, 48, 48, 48, 48},
        {{0, 0, 0, 0, 1, 0, 0}, 8, 0, 0, 0, 0, 8, 8},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.Size);
        EXPECT_EQ(c.Layout.GetVertexSize(), c.Size);
        EXPECT_EQ(c.Layout.GetNormalOffset(), c.Normal);
        EXPECT_EQ(c.Layout.GetBinormalOffset(), c.Binormal);
        EXPECT_EQ(c.Layout.GetTangentOffset(), c.Tangent);
        EXPECT_EQ(c.Layout.GetUVOffset(), c.UV);
        EXPECT_EQ(c.Layout.GetColorOffset(), c.Color);
        EXPECT_EQ(c.Layout.GetSkinOffset(), c.Skin);
    }
}

TEST_F(TaFBXSubMeshExtractionTest, ACornerRecordHoldsEveryBlockInOrder)
{
    CTaFBXNode* node = AddMesh("m", nullptr, {CTaFBXVector4(1, 2, 3, 1), CTaFBXVector4(4, 5, 6, 1)}, {{1, 0, 1}});
    CTaFBXMesh* mesh = node->GetMesh();
    mesh->CreateElementNormal()->GetDirectArray().Add(CTaFBXVector4(0, 0, 1));
    mesh->GetElementNormal(0)->GetDirectArray().Add(CTaFBXVector4(0, 1, 0));
    mesh->CreateElementBinormal()->GetDirectArray().Add(CTaFBXVector4(1, 0, 0));
    mesh->GetElementBinormal(0)->GetDirectArray().Add(CTaFBXVector4(0, 0, -1));
    CTaFBXLayerElementTangent* tangents = mesh->CreateElementTangent();
    tangents->SetMappingMode(e_fbx_mapping_by_polygon_vertex);
    for (int k = 0; k < 3; ++k)
        tangents->GetDirectArray().Add(CTaFBXVector4(k, 0, 0));
    mesh->CreateElementUV("uv")->GetDirectArray().Add(STaFBXVector2{0.1, 0.2});
    mesh->GetElementUV(0)->GetDirectArray().Add(STaFBXVector2{0.25, 0.75});
    CTaFBXLayerElementVertexColor* colors = mesh->CreateElementVertexColor();
    colors->GetDirectArray().Add(STaFBXColor{0, 0, 0, 0});
    colors->GetDirectArray().Add(STaFBXColor{1.0, 0.5, 0.1, 0.25});

    STaFBXVertexLayout layout{1, 1, 1, 1, 1, 1, 4};
    TaFBXInfluenceLists influences(2);
    influences[1] = {STaFBXInfluence{0, 0.75f}, STaFBXInfluence{2, 0.25f}};
    const std::vector<int32_t> boneMap = {5, 6, 7};
    std::vector<uint8_t> record(76, 0xee);
    STaFBXVertexRef ref{record.data(), 76, nullptr, 0};
    // Corner 2: control point 1.
    TaFBXExtractCornerVertex(nullptr, nullptr, ref, mesh, layout, 2, influences, &boneMap);
    EXPECT_EQ(ref.Written, 76u);
    ExpectFloats(record.data(), 0, 4, 5, 6);
    ExpectFloats(record.data(), 12, 0, 1, 0);
    ExpectFloats(record.data(), 24, 0, 0, -1);
    ExpectFloats(record.data(), 36, 2, 0, 0);
    EXPECT_FLOAT_EQ(FloatAt(record.data(), 48), 0.25f);
    EXPECT_FLOAT_EQ(FloatAt(record.data(), 52), 0.25f); // 1 - v
    const uint16_t colorHalves[4] = {0x3c00, 0x3800, TaFloatToHalf(0.1f), 0x3400};
    EXPECT_EQ(std::memcmp(record.data() + 56, colorHalves, 8), 0);
    const uint16_t weights[4] = {0x3a00, 0x3400, 0, 0};
    EXPECT_EQ(std::memcmp(record.data() + 64, weights, 8), 0);
    const uint8_t bones[4] = {5, 7, 0, 0};
    EXPECT_EQ(std::memcmp(record.data() + 72, bones, 4), 0);
}

TEST_F(TaFBXSubMeshExtractionTest, UnresolvedValuesKeepTheirStartingValues)
{
    // Index arrays and direct arrays too short, a negative index and a
    // mapping by polygon: zeros, UV (0, 0) stored as (0, 1), white colour.
    CTaFBXNode* node = AddMesh("m", nullptr, {CTaFBXVector4(0, 0, 0, 1), CTaFBXVector4(1, 0, 0, 1),
                                              CTaFBXVector4(0, 1, 0, 1)},
                               {{0, 1, 2}});
    node->AddMaterial(Material("mat"));
    CTaFBXMesh* mesh = node->GetMesh();
    CTaFBXLayerElementNormal* normals = mesh->CreateElementNormal();
    normals->SetMappingMode(e_fbx_mapping_by_polygon_vertex);
    normals->SetReferenceMode(e_fbx_reference_index_to_direct);
    normals->GetDirectArray().Add(CTaFBXVector4(0, 0, 1));
    normals->GetIndexArray().Add(99);
    normals->GetIndexArray().Add(-5); // corner 2 has no index entry at all
    CTaFBXLayerElementBinormal* binormals = mesh->CreateElementBinormal();
    binormals->SetMappingMode(e_fbx_mapping_by_polygon);
    binormals->GetDirectArray().Add(CTaFBXVector4(1, 0, 0));
    mesh->CreateElementUV("uv"); // empty direct array
    CTaFBXLayerElementVertexColor* colors = mesh->CreateElementVertexColor();
    colors->SetMappingMode(e_fbx_mapping_by_polygon_vertex);
    colors->GetDirectArray().Add(STaFBXColor{0, 0, 0, 0}); // only corner 0
    ASSERT_TRUE(Import());
    const CTaFBXSubMeshBuild& build = SubMesh(0);
    const STaFBXVertexLayout& layout = build.GetLayout();
    ASSERT_EQ(build.GetVertexCount(), 3);
    for (int32_t v = 0; v < 3; ++v)
    {
        SCOPED_TRACE(testing::Message() << "vertex " << v);
        const uint8_t* record = build.GetVertex(v);
        ExpectFloats(record, layout.GetNormalOffset(), 0, 0, 0);
        ExpectFloats(record, layout.GetBinormalOffset(), 0, 0, 0);
        EXPECT_EQ(FloatAt(record, layout.GetUVOffset()), 0.0f);
        EXPECT_EQ(FloatAt(record, layout.GetUVOffset() + 4), 1.0f);
        const uint16_t white[4] = {0x3c00, 0x3c00, 0x3c00, 0x3c00};
        const uint16_t black[4] = {0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(record + layout.GetColorOffset(), v == 0 ? black : white, 8), 0);
    }
}

TEST_F(TaFBXSubMeshExtractionTest, TangentBlocksWeldOnlyWhenEqualAsFloats)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct SCase
    {
        const char* Name;
        CTaFBXVector4 First, Second;
        int Vertices;
    };
    const SCase cases[] = {
        {"equal", CTaFBXVector4(1, 0, 0), CTaFBXVector4(1, 0, 0), 3},
        {"zero and minus zero", CTaFBXVector4(0, 1, 0), CTaFBXVector4(-0.0, 1, -0.0), 3},
        {"equal after rounding to float", CTaFBXVector4(1, 0, 0), CTaFBXVector4(1 + 1e-12, 0, 0), 3},
        {"one float step apart", CTaFBXVector4(1, 0, 0),
         CTaFBXVector4(std::nextafter(1.0f, 2.0f), 0, 0), 6},
        {"NaN", CTaFBXVector4(nan, 0, 0), CTaFBXVector4(nan, 0, 0), 6},
        {"NaN and a number", CTaFBXVector4(nan, 0, 0), CTaFBXVector4(1, 0, 0), 6},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CSkinScene scene;
        CTaFBXMeshImporter importer;
        // Two triangles on the same control points; the tangents (by corner)
        // are all `First` on the first and all `Second` on the second.
        CTaFBXNode* node = scene.AddNode("m", nullptr, e_fbx_attribute_unknown);
        CTaFBXMesh* mesh = CTaFBXMesh::Create(scene.Scene(), "m");
        SetGeometry(mesh, {CTaFBXVector4(0, 0, 0, 1), CTaFBXVector4(1, 0, 0, 1), CTaFBXVector4(0, 1, 0, 1)},
                    {{0, 1, 2}, {0, 1, 2}});
        node->AddNodeAttribute(mesh);
        node->AddMaterial(CTaFBXSurfaceMaterial::Create(scene.Scene(), "mat"));
        CTaFBXLayerElementTangent* tangents = mesh->CreateElementTangent();
        tangents->SetMappingMode(e_fbx_mapping_by_polygon_vertex);
        for (int k = 0; k < 6; ++k)
            tangents->GetDirectArray().Add(k < 3 ? c.First : c.Second);
        importer.SetMaterials(TaFBXCollectMaterials(scene.Root(), {}), "", "a.fbx");
        ASSERT_TRUE(importer.AddMeshNodes(scene.Root()));
        importer.SortVertices();
        const CTaFBXSubMeshBuild& build = importer.GetSubMeshes()[0];
        EXPECT_EQ(build.GetVertexCount(), c.Vertices);
        const std::vector<uint32_t> welded = {0, 1, 2, 0, 1, 2};
        const std::vector<uint32_t> apart = {0, 1, 2, 3, 4, 5};
        EXPECT_EQ(build.GetIndices(), c.Vertices == 3 ? welded : apart);
    }
}

TEST_F(TaFBXSubMeshExtractionTest, CompareVerticesIsAStrictOrder)
{
    // Records of one position block: -0 and 0 equal, NaN after numbers,
    // records that differ only by NaN ordered by address both ways.
    const float values[][3] = {{0, 0, 0}, {-0.0f, 0, 0}, {1, 0, 0}, {0, 0, NAN}, {0, 0, NAN}, {0, -1, 5}};
    STaFBXVertexLayout layout;
    layout.Positions = 1;
    const uint8_t* r[6];
    for (int i = 0; i < 6; ++i)
        r[i] = reinterpret_cast<const uint8_t*>(values[i]);
    EXPECT_FALSE(TaFBXCompareVertices(r[0], r[1], layout));
    EXPECT_FALSE(TaFBXCompareVertices(r[1], r[0], layout));
    EXPECT_TRUE(TaFBXCompareVertices(r[0], r[2], layout));
    EXPECT_TRUE(TaFBXCompareVertices(r[5], r[0], layout)); // y decides
    EXPECT_TRUE(TaFBXCompareVertices(r[0], r[3], layout)); // NaN after numbers
    EXPECT_FALSE(TaFBXCompareVertices(r[3], r[0], layout));
    EXPECT_NE(TaFBXCompareVertices(r[3], r[4], layout), TaFBXCompareVertices(r[4], r[3], layout));
    EXPECT_FALSE(TaFBXCompareVertices(r[3], r[3], layout));
}

TEST_F(TaFBXSubMeshExtractionTest, BothUVBlocksHoldTheFirstLayer)
{
    CTaFBXNode* node = AddMesh("m", nullptr, {CTaFBXVector4(0, 0, 0, 1), CTaFBXVector4(1, 0, 0, 1),
                                              CTaFBXVector4(0, 1, 0, 1)},
                               {{0, 1, 2}, {0, 1, 2}});
    node->AddMaterial(Material("mat"));
    CTaFBXMesh* mesh = node->GetMesh();
    CTaFBXLayerElementUV* first = mesh->CreateElementUV("first");
    for (int k = 0; k < 3; ++k)
        first->GetDirectArray().Add(STaFBXVector2{0.5 * k, 0.25});
    // The second layer differs on every corner: it never stops welding.
    CTaFBXLayerElementUV* second = mesh->CreateElementUV("second");
    second->SetMappingMode(e_fbx_mapping_by_polygon_vertex);
    for (int k = 0; k < 6; ++k)
        second->GetDirectArray().Add(STaFBXVector2{10.0 + k, 20.0 + k});
    ASSERT_TRUE(Import());
    const CTaFBXSubMeshBuild& build = SubMesh(0);
    ASSERT_EQ(build.GetLayout().UVSets, 2);
    ASSERT_EQ(build.GetLayout().GetVertexSize(), 28);
    ASSERT_EQ(build.GetVertexCount(), 3);
    EXPECT_EQ(build.GetIndices(), (std::vector<uint32_t>{0, 1, 2, 0, 1, 2}));
    for (int32_t v = 0; v < 3; ++v)
    {
        for (int block = 0; block < 2; ++block)
        {
            EXPECT_FLOAT_EQ(FloatAt(build.GetVertex(v), 12 + 8 * block), 0.5f * static_cast<float>(v));
            EXPECT_FLOAT_EQ(FloatAt(build.GetVertex(v), 16 + 8 * block), 0.75f);
        }
    }
}

TEST_F(TaFBXSubMeshExtractionTest, AQuadIsTriangulatedAndCornersFollow)
{
    CTaFBXNode* node = AddMesh("quad", nullptr,
                               {CTaFBXVector4(0, 0, 0, 1), CTaFBXVector4(1, 0, 0, 1), CTaFBXVector4(1, 1, 0, 1),
                                CTaFBXVector4(0, 1, 0, 1)},
                               {{0, 1, 2, 3}});
    node->AddMaterial(Material("mat"));
    // UVs by corner of the quad: u = corner number.
    CTaFBXLayerElementUV* uvs = node->GetMesh()->CreateElementUV("uv");
    uvs->SetMappingMode(e_fbx_mapping_by_polygon_vertex);
    for (int k = 0; k < 4; ++k)
        uvs->GetDirectArray().Add(STaFBXVector2{static_cast<double>(k), 0});
    ASSERT_TRUE(Import());
    const CTaFBXSubMeshBuild& build = SubMesh(0);
    ASSERT_EQ(build.GetVertexCount(), 4);
    EXPECT_EQ(build.GetIndices(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    const float x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
    for (int32_t v = 0; v < 4; ++v)
    {
        ExpectFloats(build.GetVertex(v), 0, x[v], y[v], 0);
        EXPECT_FLOAT_EQ(FloatAt(build.GetVertex(v), 12), static_cast<float>(v));
    }
}

TEST_F(TaFBXSubMeshExtractionTest, NodesSharingAMaterialFillOneSubMeshInWalkOrder)
{
    CTaFBXSurfaceMaterial* shared = Material("shared");
    CTaFBXNode* a = AddTriangle("a", nullptr, 0);
    CTaFBXNode* c = AddTriangle("c", a, 20);
    CTaFBXNode* b = AddTriangle("b", nullptr, 10);
    for (CTaFBXNode* node : {a, b, c})
        node->AddMaterial(shared);
    ASSERT_TRUE(Import());
    ASSERT_EQ(m_importer.GetMaterialCount(), 1);
    EXPECT_EQ(m_importer.GetName(), "hero");
    const CTaFBXSubMeshBuild& build = SubMesh(0);
    ASSERT_EQ(build.GetVertexCount(), 9);
    // Walk order: a, its child c, then b.
    const float offsets[3] = {0, 20, 10};
    for (int32_t v = 0; v < 9; ++v)
        EXPECT_FLOAT_EQ(FloatAt(build.GetVertex(v), 0), offsets[v / 3] + (v % 3 == 1 ? 1.0f : 0.0f));
}

TEST_F(TaFBXSubMeshExtractionTest, AllSameMappingAndMaterialsWithoutMesh)
{
    // The holder has a material but no mesh: it still becomes material 0,
    // with an empty sub-mesh. The mesh's element maps all polygons to its
    // slot 1.
    CTaFBXNode* holder = m_scene.AddNode("holder", nullptr, e_fbx_attribute_null);
    holder->AddMaterial(Material("only_on_holder"));
    CTaFBXNode* node = AddMesh("m", nullptr,
                               {CTaFBXVector4(0, 0, 0, 1), CTaFBXVector4(1, 0, 0, 1), CTaFBXVector4(0, 1, 0, 1)},
                               {{0, 1, 2}, {2, 1, 0}});
    node->AddMaterial(Material("slot0"));
    node->AddMaterial(Material("slot1"));
    CTaFBXLayerElementMaterial* element = node->GetMesh()->CreateElementMaterial();
    element->SetMappingMode(e_fbx_mapping_all_same);
    element->SetReferenceMode(e_fbx_reference_index_to_direct);
    element->GetIndexArray().Add(1);
    element->GetIndexArray().Add(0); // not read: all polygons take entry 0
    ASSERT_TRUE(Import());
    ASSERT_EQ(m_importer.GetMaterialCount(), 3);
    const std::vector<STaFBXMaterialRecord>& records = m_importer.GetMaterialRecords();
    EXPECT_EQ(records[0].Name, "only_on_holder");
    EXPECT_EQ(records[1].Name, "slot0");
    EXPECT_EQ(records[2].Name, "slot1");
    EXPECT_FALSE(records[0].HasVertices);
    EXPECT_FALSE(records[1].HasVertices);
    EXPECT_TRUE(records[2].HasVertices);
    EXPECT_EQ(SubMesh(0).GetVertexCount(), 0);
    EXPECT_EQ(SubMesh(1).GetVertexCount(), 0);
    EXPECT_EQ(SubMesh(2).GetIndices(), (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));
    // Per polygon, the index array decides.
    element->SetMappingMode(e_fbx_mapping_by_polygon);
    EXPECT_EQ(TaFBXGetPolygonMaterialIndex(node->GetMesh(), 1), 0);
    EXPECT_EQ(TaFBXGetPolygonMaterialIndex(node->GetMesh(), 2), -1);
}

TEST_F(TaFBXSubMeshExtractionTest, DuplicatedMaterialNamesAreWarnedOnce)
{
    CTaFBXNode* a = AddTriangle("a", nullptr, 0);
    CTaFBXSurfaceMaterial* first = Material("same");
    a->AddMaterial(first);
    a->AddMaterial(Material("same"));
    CTaFBXNode* b = AddTriangle("b", nullptr, 0);
    b->AddMaterial(first);
    LogCatcher log;
    const STaFBXMaterialList list = TaFBXCollectMaterials(m_scene.Root(), {});
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(log.Matching("Material name same duplicated.").size(), 1u);
}

TEST_F(TaFBXSubMeshExtractionTest, NodesWithoutMaterialAreSkipped)
{
    AddTriangle("bare", nullptr, 0);
    CTaFBXNode* dressed = AddTriangle("dressed", nullptr, 5);
    dressed->AddMaterial(Material("mat"));
    LogCatcher log;
    ASSERT_TRUE(Import());
    EXPECT_EQ(log.Matching("Skipped because it has no material").size(), 1u);
    EXPECT_EQ(log.Matching("Mesh 'bare' of node 'bare'").size(), 1u);
    EXPECT_EQ(log.Matching("Vertex Byte Size : 12").size(), 2u);
    EXPECT_EQ(log.Matching("Time Sort Vertices = ").size(), 1u);
    EXPECT_EQ(SubMesh(0).GetVertexCount(), 3);
    EXPECT_FLOAT_EQ(FloatAt(SubMesh(0).GetVertex(0), 0), 5.0f);
}

TEST_F(TaFBXSubMeshExtractionTest, PositionAndNormalMatricesPerOption)
{
    // The node: global = translate (10, 0, 0) * scale 2; geometric transform
    // = translate (0, 1, 0) * rotate 90 about Z * scale (1, 1, 3). Control
    // point (1, 2, 0) with normal (1, 0, 1).
    const float s = 1.0f / std::sqrt(2.0f);
    const float a = 3.0f / std::sqrt(10.0f), b = 1.0f / std::sqrt(10.0f);
    struct SCase
    {
        const char* Name;
        bool Transform, Worldspace, YUp;
        float Position[3];
        float Normal[3];
    };
    const SCase cases[] = {
        {"neither", false, false, false, {1, 2, 0}, {1, 0, 1}}, // no matrix: the normal stays as stored
        {"transform geometry", true, false, false, {-2, 2, 0}, {0, a, b}},
        {"worldspace", false, true, false, {12, 4, 0}, {s, 0, s}},
        {"worldspace wins", true, true, false, {12, 4, 0}, {s, 0, s}},
        {"neither, axis corrected", false, false, true, {1, 0, -2}, {s, s, 0}},
        {"transform, axis corrected", true, false, true, {-2, 0, -2}, {0, b, -a}},
        {"worldspace, axis corrected", false, true, true, {12, 0, -4}, {s, s, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TaFBXConvertAxis(nullptr, false, false);
        if (c.YUp)
            ForceYUp();
        CSkinScene scene;
        CTaFBXNode* node = scene.AddNode("m", nullptr, e_fbx_attribute_unknown);
        node->SetLocalTRS(CTaFBXVector4(10, 0, 0, 1), CTaFBXVector4(), CTaFBXVector4(2, 2, 2));
        node->SetGeometricTranslation(CTaFBXVector4(0, 1, 0, 1));
        node->SetGeometricRotation(CTaFBXVector4(0, 0, 90));
        node->SetGeometricScaling(CTaFBXVector4(1, 1, 3));
        CTaFBXMesh* mesh = CTaFBXMesh::Create(scene.Scene(), "m");
        SetGeometry(mesh, {CTaFBXVector4(1, 2, 0, 1)}, {{0, 0, 0}});
        mesh->CreateElementNormal()->GetDirectArray().Add(CTaFBXVector4(1, 0, 1));
        node->AddNodeAttribute(mesh);
        node->AddMaterial(CTaFBXSurfaceMaterial::Create(scene.Scene(), "mat"));
        CTaFBXMeshImporter importer;
        importer.SetTransformGeometry(c.Transform);
        importer.SetWorldspaceGeometry(c.Worldspace);
        importer.SetMaterials(TaFBXCollectMaterials(scene.Root(), {}), "", "a.fbx");
        ASSERT_TRUE(importer.AddMeshNodes(scene.Root()));
        importer.SortVertices();
        const CTaFBXSubMeshBuild& build = importer.GetSubMeshes()[0];
        ASSERT_EQ(build.GetVertexCount(), 1);
        ExpectFloats(build.GetVertex(0), 0, c.Position[0], c.Position[1], c.Position[2], 1e-5f);
        ExpectFloats(build.GetVertex(0), 12, c.Normal[0], c.Normal[1], c.Normal[2], 1e-5f);
    }
}

// A skinned triangle node with one cluster on `bone` covering all corners.
static CTaFBXNode* AddSkinnedTriangle(CSkinScene& scene, const char* name, CTaFBXNode* bone, double x,
                                      CTaFBXSurfaceMaterial* material)
{
    CTaFBXNode* node = scene.AddSkinnedMesh(name, nullptr, 3, CTaFBXVector4(0, x, 0));
    CTaFBXMesh* mesh = node->GetMesh();
    mesh->SetControlPointAt(CTaFBXVector4(x, 0, 0, 1), 0);
    mesh->SetControlPointAt(CTaFBXVector4(x + 1, 0, 0, 1), 1);
    mesh->SetControlPointAt(CTaFBXVector4(x, 1, 0, 1), 2);
    const int corners[3] = {0, 1, 2};
    mesh->AddPolygon(corners, 3);
    scene.AddCluster(node, bone, {0, 1, 2}, {1.0, 1.0, 1.0});
    node->AddMaterial(material);
    return node;
}

TEST_F(TaFBXSubMeshExtractionTest, SharedSubMeshHasOneLayoutAndOneBoneTable)
{
    // Node a (skinned on bone "left") and node b (skinned on "right", with
    // normals) share a material. The sub-mesh keeps a's layout; b's records
    // are made in it (its normals left out, with a warning); each vertex
    // names its own node's bone in the shared table.
    CTaFBXSurfaceMaterial* shared = Material("shared");
    CTaFBXNode* left = m_scene.AddBone("left", nullptr, CTaFBXVector4(1, 0, 0));
    CTaFBXNode* right = m_scene.AddBone("right", nullptr, CTaFBXVector4(2, 0, 0));
    AddSkinnedTriangle(m_scene, "a", left, 0, shared);
    CTaFBXNode* b = AddSkinnedTriangle(m_scene, "b", right, 10, shared);
    b->GetMesh()->CreateElementNormal()->GetDirectArray().Add(CTaFBXVector4(0, 0, 1));
    LogCatcher log;
    ASSERT_TRUE(Import());
    EXPECT_EQ(log.Matching("Node b: its vertices for material shared take that sub-mesh's layout").size(), 1u);
    const CTaFBXSubMeshBuild& build = SubMesh(0);
    ASSERT_EQ(build.GetLayout().GetVertexSize(), 24); // position and skin
    ASSERT_EQ(build.GetVertexCount(), 6);
    ASSERT_EQ(build.GetBoneIds().size(), 2u);
    const int32_t leftId = m_importer.GetSkeleton().FindBone("left")->Index;
    const int32_t rightId = m_importer.GetSkeleton().FindBone("right")->Index;
    EXPECT_EQ(build.GetBoneIds()[0], leftId);
    EXPECT_EQ(build.GetBoneIds()[1], rightId);
    for (int32_t v = 0; v < 6; ++v)
    {
        const uint8_t* record = build.GetVertex(v);
        EXPECT_FLOAT_EQ(FloatAt(record, 0), (v < 3 ? 0.0f : 10.0f) + (v % 3 == 1 ? 1.0f : 0.0f));
        uint16_t weight;
        std::memcpy(&weight, record + 12, 2);
        EXPECT_EQ(weight, 0x3c00);
        EXPECT_EQ(record[20], v < 3 ? 0 : 1) << "vertex " << v;
    }
    // Each node's bind matrix is Inverse(link global) * mesh global.
    CTaFBXMatrix expected;
    expected.SetT(CTaFBXVector4(-2, 10, 0, 1));
    EXPECT_TRUE(build.GetBindMatrices()[1].IsNear(expected, 1e-12));

    // The other way round: a node without normals after one with them gets
    // zero normals.
    CSkinScene scene;
    CTaFBXMeshImporter importer;
    CTaFBXSurfaceMaterial* material = CTaFBXSurfaceMaterial::Create(scene.Scene(), "m");
    for (int n = 0; n < 2; ++n)
    {
        CTaFBXNode* node = scene.AddNode(n ? "plain" : "lit", nullptr, e_fbx_attribute_unknown);
        CTaFBXMesh* mesh = CTaFBXMesh::Create(scene.Scene(), "mesh");
        SetGeometry(mesh, {CTaFBXVector4(n, 0, 0, 1)}, {{0, 0, 0}});
        if (n == 0)
            mesh->CreateElementNormal()->GetDirectArray().Add(CTaFBXVector4(0, 1, 0));
        node->AddNodeAttribute(mesh);
        node->AddMaterial(material);
    }
    importer.SetMaterials(TaFBXCollectMaterials(scene.Root(), {}), "", "a.fbx");
    ASSERT_TRUE(importer.AddMeshNodes(scene.Root()));
    importer.SortVertices();
    const CTaFBXSubMeshBuild& other = importer.GetSubMeshes()[0];
    ASSERT_EQ(other.GetVertexCount(), 2);
    ExpectFloats(other.GetVertex(0), 12, 0, 1, 0);
    ExpectFloats(other.GetVertex(1), 0, 1, 0, 0);
    ExpectFloats(other.GetVertex(1), 12, 0, 0, 0);
}

TEST_F(TaFBXSubMeshExtractionTest, MoreThan256BonesInOneSubMeshAreRefused)
{
    // 200 bones; two mesh nodes at different places bind each of them
    // differently: 400 entries for one sub-mesh.
    CTaFBXSurfaceMaterial* shared = Material("shared");
    std::vector<CTaFBXNode*> bones;
    CTaFBXNode* parent = nullptr;
    for (int i = 0; i < 200; ++i)
    {
        parent = m_scene.AddBone(("bone" + std::to_string(i)).c_str(), parent, CTaFBXVector4(0, 1, 0));
        bones.push_back(parent);
    }
    for (int n = 0; n < 2; ++n)
    {
        CTaFBXNode* node = m_scene.AddSkinnedMesh(n ? "b" : "a", nullptr, 3, CTaFBXVector4(n * 5.0, 0, 0));
        SetGeometry(node->GetMesh(), {CTaFBXVector4(0, 0, 0, 1), CTaFBXVector4(1, 0, 0, 1),
                                      CTaFBXVector4(0, 1, 0, 1)},
                    {{0, 1, 2}});
        for (CTaFBXNode* bone : bones)
            m_scene.AddCluster(node, bone, {0}, {0.01});
        node->AddMaterial(shared);
    }
    LogCatcher log;
    EXPECT_FALSE(Import());
    EXPECT_EQ(log.Matching("The mesh nodes of material shared use more than 256 bones (node b).").size(), 1u);
}

TEST_F(TaFBXSubMeshExtractionTest, AxisCorrectionTurnsTheBonesOnce)
{
    // Two skinned mesh nodes under a -90 degree correction about X: the bone
    // matrix becomes A * R once, not A * A * R.
    ForceYUp();
    CTaFBXSurfaceMaterial* first = Material("first");
    CTaFBXSurfaceMaterial* second = Material("second");
    CTaFBXNode* bone = m_scene.AddBone("bone", nullptr, CTaFBXVector4(0, 3, 0));
    AddSkinnedTriangle(m_scene, "a", bone, 1, first);
    AddSkinnedTriangle(m_scene, "b", bone, 2, second);
    m_importer.GetSkeleton().Build(m_scene.Root());
    const CTaFBXMatrix expected = TaFBXGetAxisCorrection().Matrix * m_importer.GetSkeleton().GetBoneMatrix();
    m_importer.SetMaterials(TaFBXCollectMaterials(m_scene.Root(), {}), "", "a.fbx");
    ASSERT_TRUE(m_importer.AddMeshNodes(m_scene.Root()));
    EXPECT_TRUE(m_importer.GetSkeleton().GetBoneMatrix().IsNear(expected, 1e-12));
    // A new skeleton takes the correction again.
    m_importer.GetSkeleton().Build(m_scene.Root());
    ASSERT_TRUE(m_importer.AddMeshNode(m_scene.Root()->GetChild(1)));
    EXPECT_TRUE(m_importer.GetSkeleton().GetBoneMatrix().IsNear(expected, 1e-12));
}

TEST_F(TaFBXSubMeshExtractionTest, MeshNameFromDestinationOrSource)
{
    struct SCase
    {
        const char* Destination;
        const char* Source;
        const char* Name;
    };
    const SCase cases[] = {
        {"/res/Resources/Hero.mesh", "/src/x.fbx", "hero"},
        {"C:\\game\\Generic\\Resources\\", "C:\\art\\Big Robot.FBX", "big robot"},
        {"", "/src/Tree.fbx", "tree"},
    };
    for (const SCase& c : cases)
    {
        CTaFBXMeshImporter importer;
        importer.SetMaterials(STaFBXMaterialList(), c.Destination, c.Source);
        EXPECT_EQ(importer.GetName(), c.Name) << c.Destination;
    }
}

TEST(TaFBXSubMeshScenes, EveryTestSceneWeldsAndSurvivesThePasses)
{
    // Every FBX scene of assimp-testmodels: each sub-mesh's indices name its
    // vertices, no two unique vertices hold the same bytes, every corner is
    // kept; the triangle order and the renumbering keep every triangle's
    // corner bytes.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ModelsFolder()))
    {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (entry.is_regular_file() && extension == ".fbx")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    size_t checked = 0, scenes = 0;
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        const char* file = path.c_str();
        CScopedManager manager;
        CTaFBXScene* scene = LoadScene(manager.Get(), path);
        if (!scene)
            continue; // the damaged one (see the scene layer's tests)
        ++scenes;
        CTaFBXMeshImporter importer;
        importer.GetSkeleton().Build(scene->GetRootNode());
        importer.SetMaterials(TaFBXCollectMaterials(scene->GetRootNode(), {}), "", file);
        ASSERT_TRUE(importer.AddMeshNodes(scene->GetRootNode()));
        std::vector<size_t> corners;
        for (int32_t s = 0; s < importer.GetMaterialCount(); ++s)
            corners.push_back(importer.GetCornerCount(s));
        importer.SortVertices();
        for (size_t s = 0; s < importer.GetSubMeshes().size(); ++s)
        {
            CTaFBXSubMeshBuild& build = importer.GetSubMeshes()[s];
            ASSERT_EQ(build.GetIndices().size(), corners[s]);
            EXPECT_EQ(importer.GetMaterialRecords()[s].HasVertices, corners[s] > 0);
            const size_t size = static_cast<size_t>(build.GetLayout().GetVertexSize());
            std::vector<std::string> records;
            for (int32_t v = 0; v < build.GetVertexCount(); ++v)
                records.emplace_back(reinterpret_cast<const char*>(build.GetVertex(v)), size);
            std::vector<std::string> sorted(records);
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "sub-mesh " << s;
            // The corner bytes, triangle by triangle, before and after the passes.
            auto triangleBytes = [&build, size]() {
                std::vector<std::string> triangles;
                const std::vector<uint32_t>& indices = build.GetIndices();
                for (size_t i = 0; i + 2 < indices.size(); i += 3)
                {
                    std::string bytes;
                    for (size_t j = 0; j < 3; ++j)
                    {
                        EXPECT_LT(indices[i + j], static_cast<uint32_t>(build.GetVertexCount()));
                        bytes.append(reinterpret_cast<const char*>(build.GetVertex(static_cast<int32_t>(indices[i + j]))),
                                     size);
                    }
                    triangles.push_back(bytes);
                }
                std::sort(triangles.begin(), triangles.end());
                return triangles;
            };
            const std::vector<std::string> before = triangleBytes();
            build.OptimizeTriangleOrder();
            build.ReorderVerticesByFirstUse();
            EXPECT_EQ(triangleBytes(), before) << "sub-mesh " << s;
            if (!build.GetIndices().empty())
            {
                EXPECT_EQ(build.GetIndices()[0], 0u);
            }
            ++checked;
        }
    }
    EXPECT_GE(scenes, 17u);
    EXPECT_GT(checked, 17u);
}
