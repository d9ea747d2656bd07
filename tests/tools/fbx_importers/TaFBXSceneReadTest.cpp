// Reading particular test scenes: folded pivot chains, geometric transforms,
// attribute kinds, cluster bind matrices, textures and axis settings, each
// checked against values read off the file.
#include "TaFBXTestSupport.h"

#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXSkin.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <cstring>

using namespace ta_fbx_test;

namespace
{
const aiBone* FindBone(const aiScene* scene, const char* name)
{
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned b = 0; b < scene->mMeshes[m]->mNumBones; ++b)
            if (std::strcmp(scene->mMeshes[m]->mBones[b]->mName.C_Str(), name) == 0)
                return scene->mMeshes[m]->mBones[b];
    return nullptr;
}
} // namespace

TEST(TaFBXSceneRead, GeometricStepsBecomeTheGeometricTransform)
{
    // box.fbx: the node "root" carries a geometric translation, rotation and
    // scaling and no local transform.
    CScopedManager manager;
    CTaFBXScene* scene = LoadScene(manager.Get(), ModelPath("box.fbx"));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetRootNode()->GetChildCount(), 1);
    const CTaFBXNode* node = scene->GetRootNode()->GetChild(0);
    EXPECT_STREQ(node->GetName(), "root");
    EXPECT_EQ(node->GetChildCount(), 0);
    ExpectVectorNear(node->GetGeometricTranslation(), 0.0291829, 0.0412421, 0.200007, 1e-6);
    ExpectVectorNear(node->GetGeometricScaling(), 0.00176812, 0.0015908, 0.0015908, 1e-8);
    EXPECT_TRUE(node->EvaluateGlobalTransform().IsIdentity(1e-6)) << "global transforms leave the geometric part out";
    // The geometric transform rebuilt from its three values is the chain's product.
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
    const aiScene* reference = importer.ReadFile(ModelPath("box.fbx"), 0);
    ASSERT_NE(reference, nullptr);
    const aiNode* t = reference->mRootNode->mChildren[0];
    const aiMatrix4x4 chain = t->mTransformation * t->mChildren[0]->mTransformation *
                              t->mChildren[0]->mChildren[0]->mTransformation;
    const CTaFBXMatrix geometric = node->GetGeometricTransform();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(geometric.Get(c, r), chain[r][c], 1e-6) << r << "," << c;
    ASSERT_NE(node->GetMesh(), nullptr);
    EXPECT_STREQ(node->GetMesh()->GetName(), "mesh_id43");
}

TEST(TaFBXSceneRead, PivotChainFoldsIntoItsNode)
{
    // The second "Cube1" of cubes_with_mirroring_and_pivot.fbx has a chain of
    // seven steps: translation, rotation pivot and its inverse, scaling offset,
    // scaling pivot, scaling and its inverse.
    CScopedManager manager;
    CTaFBXScene* scene = LoadScene(manager.Get(), ModelPath("cubes_with_mirroring_and_pivot.fbx"));
    ASSERT_NE(scene, nullptr);
    const CTaFBXNode* cube3 = scene->FindNodeByName("Cube3");
    ASSERT_NE(cube3, nullptr);
    ASSERT_EQ(cube3->GetChildCount(), 1);
    const CTaFBXNode* cube1 = cube3->GetChild(0);
    EXPECT_STREQ(cube1->GetName(), "Cube1");
    EXPECT_EQ(cube1->GetParent(), cube3);
    // Hand-composed from the steps: scale 0.773848 about the scaling pivot
    // (-0.747049, 0.917307, -1.15329), offset (0.168946, -0.207451, 0.260819),
    // translation (1.04024, -0.998289, 1.18067); the rotation pivots cancel.
    const double s = 0.773848;
    const double px = -0.747049, py = 0.917307, pz = -1.15329;
    const double tx = 1.04024 + 0.168946 + px - s * px;
    const double ty = -0.998289 - 0.207451 + py - s * py;
    const double tz = 1.18067 + 0.260819 + pz - s * pz;
    const CTaFBXMatrix& local = cube1->EvaluateLocalTransform();
    ExpectVectorNear(local.GetT(), tx, ty, tz, 1e-5);
    ExpectVectorNear(local.GetS(), s, s, s, 1e-6);
    ExpectVectorNear(cube1->GetLclTranslation(), 1.04024, -0.998289, 1.18067, 1e-5);
    ExpectVectorNear(cube1->GetLclScaling(), s, s, s, 1e-6);
    const CTaFBXMesh* mesh = cube1->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetControlPointsCount(), 768);
    EXPECT_EQ(mesh->GetPolygonCount(), 192);
    EXPECT_FALSE(mesh->IsTriangleMesh());
    ASSERT_EQ(cube1->GetMaterialCount(), 1);
    EXPECT_STREQ(cube1->GetMaterial(0)->GetName(), "Mat_Red");
}

TEST(TaFBXSceneRead, AttributeKindsAndSkeletonNodes)
{
    CScopedManager manager;
    CTaFBXScene* scene = LoadScene(manager.Get(), ModelPath("huesitos.fbx"));
    ASSERT_NE(scene, nullptr);
    struct SCase
    {
        const char* Node;
        int Type; // -1: no attribute
        const char* AttributeName;
    };
    const SCase cases[] = {
        {"Armature", e_fbx_attribute_null, "Armature"},
        {"Bone", e_fbx_attribute_skeleton, "Bone"},
        {"Bone.004", e_fbx_attribute_skeleton, "Bone.004"},
        {"Bone.006_end", e_fbx_attribute_skeleton, "Bone.006_end"}, // below a linked bone
        {"Cylinder", e_fbx_attribute_mesh, "Cylinder"},
        {"Lamp", e_fbx_attribute_light, "Lamp"},
        {"Camera", e_fbx_attribute_camera, "Camera"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Node);
        const CTaFBXNode* node = scene->FindNodeByName(c.Node);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->GetNodeAttributeCount(), 1);
        EXPECT_EQ(node->GetNodeAttribute()->GetAttributeType(), c.Type);
        EXPECT_STREQ(node->GetNodeAttribute()->GetName(), c.AttributeName);
        EXPECT_EQ(node->GetNodeAttribute()->GetNode(), node);
    }
    EXPECT_EQ(scene->GetRootNode()->GetNodeAttributeCount(), 0);
}

TEST(TaFBXSceneRead, ClusterBindProductIsTheFilesOffset)
{
    const std::string path = ModelPath("huesitos.fbx");
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
    const aiScene* reference = importer.ReadFile(path, 0);
    ASSERT_NE(reference, nullptr);

    CScopedManager manager;
    CTaFBXScene* scene = LoadScene(manager.Get(), path);
    ASSERT_NE(scene, nullptr);
    const CTaFBXMesh* mesh = scene->FindNodeByName("Cylinder")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetDeformerCount(e_fbx_deformer_skin), 1);
    EXPECT_EQ(mesh->GetDeformerCount(e_fbx_deformer_blend_shape), 0);
    const CTaFBXSkin* skin = mesh->GetSkin(0);
    ASSERT_EQ(skin->GetClusterCount(), 9);
    for (int i = 0; i < skin->GetClusterCount(); ++i)
    {
        const CTaFBXCluster* cluster = skin->GetCluster(i);
        SCOPED_TRACE(cluster->GetName());
        const aiBone* bone = FindBone(reference, cluster->GetLink()->GetName());
        ASSERT_NE(bone, nullptr);
        EXPECT_TRUE(cluster->GetTransformLinkMatrix().IsNear(cluster->GetLink()->EvaluateGlobalTransform(), 0.0));
        const CTaFBXMatrix bind = cluster->GetTransformLinkMatrix().Inverse() * cluster->GetTransformMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(bind.Get(c, r), bone->mOffsetMatrix[r][c], 1e-9 * 500.0) << r << "," << c;
        ASSERT_EQ(cluster->GetControlPointIndicesCount(), static_cast<int>(bone->mNumWeights));
        for (unsigned w = 0; w < bone->mNumWeights; ++w)
        {
            EXPECT_EQ(cluster->GetControlPointIndices()[w], static_cast<int>(bone->mWeights[w].mVertexId));
            EXPECT_EQ(cluster->GetControlPointWeights()[w], static_cast<double>(bone->mWeights[w].mWeight));
        }
    }
}

TEST(TaFBXSceneRead, TexturesFileAndEmbedded)
{
    CScopedManager manager;
    {
        CTaFBXScene* scene = LoadScene(manager.Get(), ModelPath("box_orphant_embedded_texture.fbx"));
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->GetMaterialCount(), 1);
        const CTaFBXProperty diffuse = scene->GetMaterial(0)->FindProperty("DiffuseColor");
        ASSERT_TRUE(diffuse.IsValid());
        ASSERT_EQ(diffuse.GetSrcFileTextureCount(), 1);
        const CTaFBXFileTexture* texture = diffuse.GetSrcFileTexture(0);
        EXPECT_STREQ(texture->GetName(), "..\\Primitives\\GridGrey.tga");
        EXPECT_STREQ(texture->GetRelativeFileName(), "..\\Primitives\\GridGrey.tga");
        EXPECT_STREQ(texture->GetFileName(), "..\\Primitives\\GridGrey.tga");
        EXPECT_TRUE(scene->GetMaterial(0)->FindProperty("NormalMap").IsValid()) << "every surface has it";
        EXPECT_EQ(scene->GetMaterial(0)->FindProperty("NormalMap").GetSrcFileTextureCount(), 0);
        EXPECT_FALSE(scene->GetMaterial(0)->FindProperty("Glossiness").IsValid());
        EXPECT_FALSE(scene->GetMaterial(0)->FindProperty("diffusecolor").IsValid()) << "names are case-sensitive";
    }
    {
        // An embedded texture ("*0" in the file) takes the embedded file's name;
        // one texture object serves both properties that name it.
        CTaFBXScene* scene = LoadScene(manager.Get(), ModelPath("embedded_ascii/box_embedded_texture_fragmented.fbx"));
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->GetMaterialCount(), 1);
        const CTaFBXSurfaceMaterial* material = scene->GetMaterial(0);
        const CTaFBXProperty diffuse = material->FindProperty("DiffuseColor");
        const CTaFBXProperty transparent = material->FindProperty("TransparentColor");
        ASSERT_EQ(diffuse.GetSrcFileTextureCount(), 1);
        ASSERT_EQ(transparent.GetSrcFileTextureCount(), 1);
        EXPECT_STREQ(diffuse.GetSrcFileTexture(0)->GetName(), "paper.png");
        EXPECT_EQ(diffuse.GetSrcFileTexture(0), transparent.GetSrcFileTexture(0));
        EXPECT_EQ(scene->GetTextureCount(), 1);
    }
}

TEST(TaFBXSceneRead, AxisSettingsAndStacks)
{
    CScopedManager manager;
    CTaFBXScene* scene = LoadScene(manager.Get(), ModelPath("animation_with_skeleton.fbx"));
    ASSERT_NE(scene, nullptr);
    const CTaFBXAxisSystem& axes = scene->GetGlobalSettings().GetAxisSystem();
    EXPECT_EQ(axes.GetUpAxis(), e_fbx_axis_y);
    EXPECT_EQ(axes.GetFrontAxis(), e_fbx_axis_z);
    EXPECT_EQ(axes.GetCoordAxis(), e_fbx_axis_x);
    EXPECT_TRUE(axes.IsRightHanded());
    // The file records no original up axis (-1): the current one stands in.
    EXPECT_EQ(scene->GetGlobalSettings().GetOriginalUpAxis(), 1);

    ASSERT_EQ(scene->GetAnimStackCount(), 1);
    EXPECT_EQ(scene->GetAnimStack(0)->Name, "Armature|ArmatureAction");
    // 20 frames at 24 per second.
    EXPECT_NEAR(scene->GetAnimStack(0)->LocalTimeSpan.Stop.GetSecondDouble(), 20.0 / 24.0, 1e-9);

    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager.Get(), "");
    ASSERT_TRUE(importer->Initialize(ModelPath("animation_with_skeleton.fbx").c_str()));
    EXPECT_TRUE(importer->IsFBX());
    int major = 0, minor = 0, revision = 0;
    importer->GetFileVersion(major, minor, revision);
    EXPECT_EQ(major * 1000 + minor * 100 + revision, 7400);
    ASSERT_EQ(importer->GetAnimStackCount(), 1);
    EXPECT_STREQ(importer->GetActiveAnimStackName(), "Armature|ArmatureAction");
    const STaFBXTakeInfo* take = importer->GetTakeInfo(0);
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->ImportName, take->Name);
    EXPECT_TRUE(take->Select);
    EXPECT_EQ(take->Description, "");
    EXPECT_EQ(importer->GetTakeInfo(1), nullptr);
    EXPECT_EQ(importer->GetTakeInfo(-1), nullptr);
    importer->Destroy();
}
