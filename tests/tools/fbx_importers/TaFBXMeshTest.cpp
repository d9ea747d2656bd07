// Meshes, layer elements, deformers and the scene graph built in memory, and
// triangulation with every mapping and reference mode the importers read.
#include "TaFBXTestSupport.h"

#include "TaFBXScene/TaFBXGeometryConverter.h"
#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXSkin.h"

#include <vector>

using namespace ta_fbx_test;

class TaFBXMeshTest : public ::testing::Test
{
protected:
    void SetUp() override { m_scene = CTaFBXScene::Create(m_manager.Get(), "My Scene"); }

    // A quad (0 1 2 3) and a pentagon (4 5 6 7 8) on nine control points.
    CTaFBXMesh* MakePolygonMesh()
    {
        CTaFBXMesh* mesh = CTaFBXMesh::Create(m_scene, "shape");
        mesh->InitControlPoints(9);
        for (int i = 0; i < 9; ++i)
            mesh->SetControlPointAt(CTaFBXVector4(i, 10 * i, 100 * i, 1), i);
        mesh->BeginPolygon();
        for (int i = 0; i < 4; ++i)
            mesh->AddPolygon(i);
        mesh->EndPolygon();
        const int pentagon[5] = {4, 5, 6, 7, 8};
        mesh->AddPolygon(pentagon, 5);
        return mesh;
    }

    CScopedManager m_manager;
    CTaFBXScene* m_scene = nullptr;
};

namespace
{
// Reads the value a corner stands for, the way the importers resolve it.
template <class T>
bool ReadCorner(const CTaFBXLayerElement<T>& element, const CTaFBXMesh& mesh, int polygon, int corner, T& value)
{
    int index = -1;
    const int c = mesh.GetPolygonVertexIndex(polygon) + corner;
    switch (element.GetMappingMode())
    {
    case e_fbx_mapping_by_control_point:
        index = mesh.GetPolygonVertex(polygon, corner);
        break;
    case e_fbx_mapping_by_polygon_vertex:
        index = c;
        break;
    case e_fbx_mapping_by_polygon:
        index = polygon;
        break;
    case e_fbx_mapping_all_same:
        index = 0;
        break;
    default:
        return false;
    }
    if (element.GetReferenceMode() != e_fbx_reference_direct && !element.GetIndexArray().GetAt(index, index))
        return false;
    return element.GetDirectArray().GetAt(index, value);
}
} // namespace

TEST_F(TaFBXMeshTest, PolygonsAndControlPoints)
{
    CTaFBXMesh* mesh = MakePolygonMesh();
    EXPECT_EQ(mesh->GetControlPointsCount(), 9);
    EXPECT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonVertexCount(), 9);
    EXPECT_EQ(mesh->GetPolygonSize(0), 4);
    EXPECT_EQ(mesh->GetPolygonSize(1), 5);
    EXPECT_EQ(mesh->GetPolygonSize(2), -1);
    EXPECT_EQ(mesh->GetPolygonVertexIndex(1), 4);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 4), 8);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 5), -1);
    EXPECT_EQ(mesh->GetPolygonVertex(-1, 0), -1);
    EXPECT_FALSE(mesh->IsTriangleMesh());
    EXPECT_EQ(mesh->GetControlPoints()[3][1], 30.0);
    // An empty polygon is dropped.
    mesh->BeginPolygon();
    mesh->EndPolygon();
    EXPECT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_TRUE(CTaFBXMesh::Create(m_scene, "empty")->IsTriangleMesh());
}

TEST_F(TaFBXMeshTest, ElementArraysLeaveTheOutputAloneOutside)
{
    CTaFBXMesh* mesh = MakePolygonMesh();
    CTaFBXLayerElementNormal* normals = mesh->CreateElementNormal();
    normals->GetDirectArray().Add(CTaFBXVector4(0, 0, 1));
    CTaFBXVector4 value(9, 9, 9, 9);
    EXPECT_FALSE(normals->GetDirectArray().GetAt(1, value));
    EXPECT_FALSE(normals->GetDirectArray().GetAt(-1, value));
    EXPECT_EQ(value, CTaFBXVector4(9, 9, 9, 9));
    EXPECT_TRUE(normals->GetDirectArray().GetAt(0, value));
    EXPECT_EQ(value, CTaFBXVector4(0, 0, 1));
    EXPECT_EQ(mesh->GetElementNormalCount(), 1);
    EXPECT_EQ(mesh->GetElementNormal(1), nullptr);
    EXPECT_EQ(mesh->GetElementUV(0), nullptr);
    mesh->CreateElementUV("map1");
    mesh->CreateElementUV("map2");
    EXPECT_EQ(mesh->GetUVLayerCount(), 2);
    EXPECT_STREQ(mesh->GetElementUV(1)->GetName(), "map2");
    EXPECT_EQ(mesh->GetLayerCount(), 2);
    EXPECT_EQ(mesh->GetTextureUVCount(), 0);
    mesh->GetElementUV(0)->GetDirectArray().Add(STaFBXVector2{0.5, 0.25});
    EXPECT_EQ(mesh->GetTextureUVCount(), 1);
}

TEST_F(TaFBXMeshTest, TriangulationFansAndRelaysEveryMapping)
{
    CTaFBXMesh* mesh = MakePolygonMesh();
    // One element per mapping and reference mode; values name their source.
    CTaFBXLayerElementNormal* byPoint = mesh->CreateElementNormal();
    for (int i = 0; i < 9; ++i)
        byPoint->GetDirectArray().Add(CTaFBXVector4(i, 0, 0));
    CTaFBXLayerElementTangent* byCornerDirect = mesh->CreateElementTangent();
    byCornerDirect->SetMappingMode(e_fbx_mapping_by_polygon_vertex);
    for (int c = 0; c < 9; ++c)
        byCornerDirect->GetDirectArray().Add(CTaFBXVector4(100 + c, 0, 0));
    CTaFBXLayerElementUV* byCornerIndexed = mesh->CreateElementUV("map1");
    byCornerIndexed->SetMappingMode(e_fbx_mapping_by_polygon_vertex);
    byCornerIndexed->SetReferenceMode(e_fbx_reference_index_to_direct);
    byCornerIndexed->GetDirectArray().Add(STaFBXVector2{0, 0});
    byCornerIndexed->GetDirectArray().Add(STaFBXVector2{1, 1});
    for (int c = 0; c < 9; ++c)
        byCornerIndexed->GetIndexArray().Add(c % 2);
    CTaFBXLayerElementVertexColor* allSame = mesh->CreateElementVertexColor();
    allSame->SetMappingMode(e_fbx_mapping_all_same);
    allSame->GetDirectArray().Add(STaFBXColor{0.25, 0.5, 0.75, 1.0});
    CTaFBXLayerElementMaterial* byPolygon = mesh->CreateElementMaterial();
    byPolygon->GetIndexArray().Add(1);
    byPolygon->GetIndexArray().Add(0);
    CTaFBXLayerElementBinormal* byPolygonDirect = mesh->CreateElementBinormal();
    byPolygonDirect->SetMappingMode(e_fbx_mapping_by_polygon);
    byPolygonDirect->GetDirectArray().Add(CTaFBXVector4(7, 0, 0));
    byPolygonDirect->GetDirectArray().Add(CTaFBXVector4(8, 0, 0));
    CTaFBXSkin* skin = CTaFBXSkin::Create(m_scene, "skin");
    mesh->AddDeformer(skin);
    CTaFBXNode* node = CTaFBXNode::Create(m_scene, "node");
    m_scene->GetRootNode()->AddChild(node);
    node->AddNodeAttribute(mesh);

    CTaFBXGeometryConverter* converter = CTaFBXGeometryConverter::Create(m_manager.Get(), "");
    CTaFBXNodeAttribute* result = converter->Triangulate(mesh, false, false);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetAttributeType(), e_fbx_attribute_mesh);
    const CTaFBXMesh* triangles = static_cast<CTaFBXMesh*>(result);
    EXPECT_EQ(node->GetMesh(), mesh) << "without replace the node keeps its mesh";
    EXPECT_STREQ(triangles->GetName(), "shape");
    ASSERT_TRUE(triangles->IsTriangleMesh());
    // Quad -> 2 triangles, pentagon -> 3, fans from the first corner.
    const int expectedPoints[5][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {4, 7, 8}};
    const int expectedCorners[5][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {4, 7, 8}};
    const int expectedPolygon[5] = {0, 0, 1, 1, 1};
    ASSERT_EQ(triangles->GetPolygonCount(), 5);
    EXPECT_EQ(triangles->GetControlPointsCount(), 9);
    EXPECT_EQ(triangles->GetDeformerCount(e_fbx_deformer_skin), 1);
    EXPECT_EQ(triangles->GetSkin(0), skin);
    for (int t = 0; t < 5; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(testing::Message() << "triangle " << t << " corner " << k);
            EXPECT_EQ(triangles->GetPolygonVertex(t, k), expectedPoints[t][k]);
            CTaFBXVector4 v;
            ASSERT_TRUE(ReadCorner(*triangles->GetElementNormal(), *triangles, t, k, v));
            EXPECT_EQ(v[0], expectedPoints[t][k]);
            ASSERT_TRUE(ReadCorner(*triangles->GetElementTangent(), *triangles, t, k, v));
            EXPECT_EQ(v[0], 100 + expectedCorners[t][k]);
            STaFBXVector2 uv;
            ASSERT_TRUE(ReadCorner(*triangles->GetElementUV(), *triangles, t, k, uv));
            EXPECT_EQ(uv.U, expectedCorners[t][k] % 2);
            STaFBXColor color;
            ASSERT_TRUE(ReadCorner(*triangles->GetElementVertexColor(), *triangles, t, k, color));
            EXPECT_EQ(color.Green, 0.5);
            ASSERT_TRUE(ReadCorner(*triangles->GetElementBinormal(), *triangles, t, k, v));
            EXPECT_EQ(v[0], 7 + expectedPolygon[t]);
        }
        int slot = -1;
        ASSERT_TRUE(triangles->GetElementMaterial()->GetIndexArray().GetAt(t, slot));
        EXPECT_EQ(slot, 1 - expectedPolygon[t]);
    }
    EXPECT_EQ(triangles->GetElementMaterial()->GetMappingMode(), e_fbx_mapping_by_polygon);

    // With replace the node carries the new mesh.
    CTaFBXMesh* replaced = converter->TriangulateMesh(mesh, true);
    EXPECT_EQ(node->GetMesh(), replaced);
    EXPECT_EQ(replaced->GetNode(), node);
    EXPECT_EQ(mesh->GetNodeCount(), 0);
    // Not a mesh: nothing.
    EXPECT_EQ(converter->Triangulate(CTaFBXNodeAttribute::Create(m_scene, e_fbx_attribute_null, "n"), false), nullptr);
    EXPECT_EQ(converter->Triangulate(nullptr, false), nullptr);
}

TEST_F(TaFBXMeshTest, TriangulationKeepsMissingEntriesMissing)
{
    CTaFBXMesh* mesh = MakePolygonMesh();
    // A lines polygon and a by-corner array that stops after five corners.
    const int line[2] = {0, 1};
    mesh->AddPolygon(line, 2);
    CTaFBXLayerElementNormal* normals = mesh->CreateElementNormal();
    normals->SetMappingMode(e_fbx_mapping_by_polygon_vertex);
    for (int c = 0; c < 5; ++c)
        normals->GetDirectArray().Add(CTaFBXVector4(c, 0, 0));
    CTaFBXGeometryConverter* converter = CTaFBXGeometryConverter::Create(m_manager.Get(), "");
    const CTaFBXMesh* triangles = converter->TriangulateMesh(mesh, false);
    EXPECT_EQ(triangles->GetPolygonCount(), 5) << "the two-corner polygon is dropped";
    const CTaFBXLayerElementNormal* element = triangles->GetElementNormal();
    // Corners 0..4 of the old mesh still read; the pentagon's later ones do not.
    CTaFBXVector4 v(-1, -1, -1, -1);
    ASSERT_TRUE(ReadCorner(*element, *triangles, 2, 0, v)); // old corner 4
    EXPECT_EQ(v[0], 4.0);
    v = CTaFBXVector4(-1, -1, -1, -1);
    EXPECT_FALSE(ReadCorner(*element, *triangles, 2, 1, v)); // old corner 5
    EXPECT_EQ(v[0], -1.0);
}

TEST_F(TaFBXMeshTest, SceneGraphRefusesCyclesAndForeignNodes)
{
    CTaFBXNode* a = CTaFBXNode::Create(m_scene, "a");
    CTaFBXNode* b = CTaFBXNode::Create(m_scene, "b");
    CTaFBXNode* c = CTaFBXNode::Create(m_scene, "c");
    EXPECT_TRUE(m_scene->GetRootNode()->AddChild(a));
    EXPECT_TRUE(a->AddChild(b));
    EXPECT_TRUE(b->AddChild(c));
    EXPECT_FALSE(c->AddChild(a)) << "a has a parent";
    EXPECT_FALSE(c->AddChild(c));
    EXPECT_FALSE(c->AddChild(nullptr));
    EXPECT_FALSE(a->AddChild(b)) << "b has a parent already";
    CTaFBXScene* other = CTaFBXScene::Create(m_manager.Get(), "other");
    CTaFBXNode* stranger = CTaFBXNode::Create(other, "stranger");
    EXPECT_FALSE(a->AddChild(stranger));
    EXPECT_EQ(c->GetParent(), b);
    EXPECT_EQ(m_scene->FindNodeByName("c"), c);
    EXPECT_EQ(m_scene->GetNode(0), m_scene->GetRootNode());
    EXPECT_STREQ(m_scene->GetRootNode()->GetName(), "RootNode");
    EXPECT_EQ(a->GetFbxManager(), m_manager.Get());

    // Global = parent's global * local.
    a->SetLocalTRS(CTaFBXVector4(1, 0, 0), CTaFBXVector4(0, 0, 90), CTaFBXVector4(2, 2, 2));
    b->SetLocalTRS(CTaFBXVector4(0, 1, 0), CTaFBXVector4(), CTaFBXVector4(1, 1, 1));
    const CTaFBXVector4 origin = b->EvaluateGlobalTransform().GetT();
    // (0, 1, 0) scaled by 2 -> (0, 2, 0), turned 90 about Z -> (-2, 0, 0), moved -> (-1, 0, 0).
    EXPECT_NEAR(origin[0], -1.0, 1e-12);
    EXPECT_NEAR(origin[1], 0.0, 1e-12);
    EXPECT_EQ(a->GetLclRotation()[2], 90.0);
    // The geometric transform stays out of the global one.
    a->SetGeometricTranslation(CTaFBXVector4(50, 0, 0));
    EXPECT_NEAR(b->EvaluateGlobalTransform().GetT()[0], -1.0, 1e-12);
    EXPECT_EQ(a->GetGeometricTransform().GetT()[0], 50.0);

    // Attributes: the first is the default, SetNodeAttribute replaces it.
    CTaFBXNodeAttribute* skeleton = CTaFBXNodeAttribute::Create(m_scene, e_fbx_attribute_skeleton, "bone");
    CTaFBXMesh* mesh = static_cast<CTaFBXMesh*>(CTaFBXNodeAttribute::Create(m_scene, e_fbx_attribute_mesh, "m"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetAttributeType(), e_fbx_attribute_mesh);
    EXPECT_TRUE(a->AddNodeAttribute(skeleton));
    EXPECT_FALSE(a->AddNodeAttribute(skeleton));
    EXPECT_EQ(a->GetMesh(), nullptr);
    a->SetNodeAttribute(mesh);
    EXPECT_EQ(a->GetMesh(), mesh);
    EXPECT_EQ(a->GetNodeAttributeCount(), 1);
    EXPECT_EQ(skeleton->GetNodeCount(), 0);
}

TEST_F(TaFBXMeshTest, MaterialsPropertiesAndTextures)
{
    CTaFBXSurfaceMaterial* material = CTaFBXSurfaceMaterial::Create(m_scene, "Body");
    CTaFBXFileTexture* brick = CTaFBXFileTexture::Create(m_scene, "brick");
    brick->SetFileName("C:\\art\\Brick Wall.PNG");
    brick->SetRelativeFileName("Brick Wall.PNG");
    material->AddProperty("SpecularColor");
    material->ConnectTexture("DiffuseColor", brick);
    material->ConnectTexture("DiffuseColor", brick);
    EXPECT_TRUE(material->FindProperty("SpecularColor").IsValid());
    EXPECT_EQ(material->FindProperty("SpecularColor").GetSrcFileTextureCount(), 0);
    const CTaFBXProperty diffuse = material->FindProperty("DiffuseColor");
    ASSERT_TRUE(diffuse.IsValid());
    EXPECT_STREQ(diffuse.GetName(), "DiffuseColor");
    ASSERT_EQ(diffuse.GetSrcFileTextureCount(), 1);
    EXPECT_EQ(diffuse.GetSrcFileTexture(0), brick);
    EXPECT_EQ(diffuse.GetSrcFileTexture(1), nullptr);
    EXPECT_STREQ(diffuse.GetSrcFileTexture(0)->GetRelativeFileName(), "Brick Wall.PNG");
    const CTaFBXProperty missing = material->FindProperty("NormalMap");
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.GetSrcFileTextureCount(), 0);
    EXPECT_STREQ(missing.GetName(), "");

    CTaFBXNode* node = CTaFBXNode::Create(m_scene, "node");
    EXPECT_EQ(node->AddMaterial(material), 0);
    EXPECT_EQ(node->AddMaterial(nullptr), -1);
    EXPECT_EQ(node->GetMaterial(0), material);
    EXPECT_EQ(node->GetMaterial(1), nullptr);
    EXPECT_EQ(m_scene->GetMaterialCount(), 1);
    EXPECT_EQ(m_scene->GetTextureCount(), 1);
}
