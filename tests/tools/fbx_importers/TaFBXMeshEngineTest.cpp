// The FBX mesh importer's meshes in the engine, the whole road: box.fbx,
// huesitos.fbx and animation_with_skeleton.fbx imported by the real program
// into a project, the project compiled for Linux/OpenGL3 by the real asset
// compiler (descriptors and material lists as SML, the descriptors packed in
// BF-mesh.bf, the sub-meshes in BF-submesh.bf), then each mesh found through
// CTaMeshManager on those big files with its sub-mesh, its four materials,
// its skeleton and its bounding volumes; released and found again.
#include "TaFBXTestSupport.h"

#include "objects/TaMesh.h"
#include "objects/TaMeshManager.h"
#include "objects/TaSubMeshManager.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaMaterial.h"
#include "render/TaMaterialLibrary.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

#include <assimp/cimport.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace ta_fbx_mesh_engine_test
{

const char* const kScenes[] = {"box", "huesitos", "animation_with_skeleton"};

class FBXMeshesInTheEngine : public ta_render_test::DisplayDriverFixture
{
protected:
    // Imports the three scenes into a project and compiles it once for the suite.
    static void SetUpTestSuite()
    {
        s_root = fs::path(::testing::TempDir()) / ("ta_fbx_mesh_engine_" + std::to_string(getpid()));
        fs::remove_all(s_root);
        const fs::path game = s_root / "game";
        const fs::path resources = game / "Generic" / "Resources";
        for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
            fs::create_directories(resources / folder);
        ta_test_support::WriteFileText(game / "game.project",
                                       "<project project_version=\"1.1\"><project_settings><general>"
                                       "<setting name=\"generalgeneric\" value=\"Generic\"/>"
                                       "<setting name=\"generaltmp\" value=\"Temp\"/>"
                                       "</general></project_settings></project>\n");
        // The project's settings (events, input actions, sounds) are the sample's.
        fs::copy(fs::path(TA_EXAMPLES_DIR) / "SampleGame" / "Generic" / "Settings", game / "Generic" / "Settings",
                 fs::copy_options::recursive);
        for (const char* scene : kScenes)
        {
            const ta_test_support::SToolRun run = ta_test_support::RunTool(
                "TaFBXMeshImporter", {ta_fbx_test::ModelPath(std::string(scene) + ".fbx"), resources.string() + "/"});
            if (run.ExitCode != 0)
                s_failure += std::string(scene) + ": " + run.Out + run.Err;
        }
        const fs::path previous = fs::current_path();
        fs::current_path(game);
        const ta_test_support::SToolRun run =
            ta_test_support::RunTool("TaAssetCompiler", {"game.project", "Linux", "OpenGL3"});
        fs::current_path(previous);
        if (run.ExitCode != 0)
            s_failure += "TaAssetCompiler: " + run.Out + run.Err;
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        fs::remove_all(s_root, ec);
    }
    void SetUp() override
    {
        ASSERT_EQ(s_failure, "");
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
    }
    void TearDown() override
    {
        CTaMeshManager::DeleteInstance();
        CTaSubMeshManager::DeleteInstance();
        CTaMaterialManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
    }
    static fs::path Compiled() { return s_root / "game" / "Temp" / "Linux" / "OpenGL3"; }
    // The engine's managers on the compiled content, as the application
    // starts them: material libraries, then sub-meshes, then meshes.
    static CTaMeshManager* StartManagers()
    {
        CTaMaterialManager::GetInstance()->Initialize((Compiled() / "Resources" / "Material").string().c_str(), "");
        CTaSubMeshManager::GetInstance()->Initialize("", (Compiled() / "BF-submesh.bf").string().c_str());
        CTaMeshManager* meshes = CTaMeshManager::GetInstance();
        meshes->Initialize("", (Compiled() / "BF-mesh.bf").string().c_str());
        return meshes;
    }

    static inline fs::path s_root;
    static inline std::string s_failure;
};

// For each bone of assimp's scene (a node some mesh names as a bone and
// weights at least one vertex with), the name of its nearest ancestor that
// is also such a bone ("" for none).
std::map<std::string, std::string> AssimpBoneParents(const std::string& path)
{
    std::map<std::string, std::string> parents;
    const aiScene* scene = aiImportFile(path.c_str(), 0);
    if (!scene)
        return parents;
    std::set<std::string> bones;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned b = 0; b < scene->mMeshes[m]->mNumBones; ++b)
            if (scene->mMeshes[m]->mBones[b]->mNumWeights > 0)
                bones.insert(scene->mMeshes[m]->mBones[b]->mName.C_Str());
    std::vector<const aiNode*> open = {scene->mRootNode};
    while (!open.empty())
    {
        const aiNode* node = open.back();
        open.pop_back();
        for (unsigned c = 0; c < node->mNumChildren; ++c)
            open.push_back(node->mChildren[c]);
        if (!bones.count(node->mName.C_Str()))
            continue;
        std::string parent;
        for (const aiNode* up = node->mParent; up; up = up->mParent)
        {
            if (bones.count(up->mName.C_Str()))
            {
                parent = up->mName.C_Str();
                break;
            }
        }
        parents[node->mName.C_Str()] = parent;
    }
    aiReleaseImport(scene);
    return parents;
}

TEST_F(FBXMeshesInTheEngine, TheCompiledMeshesLoadWithTheirMaterialsAndSkeletons)
{
    ASSERT_TRUE(fs::exists(Compiled() / "BF-mesh.bf"));
    ASSERT_TRUE(fs::exists(Compiled() / "BF-materials.bf"));
    ta_test_support::LogCatcher log;
    CTaMeshManager* manager = StartManagers();
    ASSERT_EQ(manager->GetMeshCount(), 3);
    for (const char* name : kScenes)
    {
        SCOPED_TRACE(name);
        CTaMesh* mesh = manager->FindMesh(CTaIdentifier(name));
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetStatus(), CTaResource::e_status_loaded);
        ASSERT_EQ(mesh->GetSubMeshCount(), 1);
        EXPECT_EQ(mesh->GetCollisionSubMeshCount(), 0);
        const CTaSubMesh* subMesh = mesh->GetSubMesh(0);
        EXPECT_EQ(subMesh, CTaSubMeshManager::GetInstance()->ExistSubMesh(
                               CTaIdentifier((std::string(name) + "_000").c_str())));
        EXPECT_NE(subMesh->GetIndexBuffer(), nullptr);
        const CTaMaterial* main = subMesh->GetMaterial(CTaSubMesh::e_material_main);
        ASSERT_NE(main, nullptr);
        const std::string base = main->GetName().GetText();
        const char* const suffixes[CTaSubMesh::e_material_count] = {"", "_NormalDepth", "_Shadow",
                                                                    "_LightPrePassFinal"};
        for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
        {
            const CTaMaterial* material = subMesh->GetMaterial(CTaSubMesh::EMaterial(m));
            ASSERT_NE(material, nullptr) << m;
            EXPECT_EQ(std::string(material->GetName().GetText()), base + suffixes[m]);
            EXPECT_EQ(material->GetCurrentTechnique(), "Solid");
        }
        EXPECT_EQ(mesh->GetMaxBoneCount(), mesh->GetSkeleton().GetBoneCount());
    }
    // The sub-mesh files' own warning of four influences on a vertex is the
    // only one: nothing of the meshes.
    for (const std::string& line : log.Matching("[WARNING]"))
        EXPECT_NE(line.find("Bone influence per vertex: 4 > 3"), std::string::npos) << line;

    // box.fbx: a cube of half size 100 round the origin.
    const CTaMesh* box = manager->ExistMesh(CTaIdentifier("box"));
    EXPECT_EQ(box->GetBoundingSphere().GetCenter(), CTaVector3(0, 0, 0));
    EXPECT_NEAR(box->GetBoundingSphere().GetRadius(), 173.20508f, 1e-3f);
    EXPECT_EQ(box->GetSkeleton().GetBoneCount(), 0);

    // huesitos: the eight bones of assimp's node tree, each under its
    // nearest bone ancestor.
    const std::map<std::string, std::string> expected = AssimpBoneParents(ta_fbx_test::ModelPath("huesitos.fbx"));
    ASSERT_EQ(expected.size(), 8u);
    const CTaAnimSkeleton& skeleton = manager->ExistMesh(CTaIdentifier("huesitos"))->GetSkeleton();
    ASSERT_EQ(skeleton.GetBoneCount(), 8);
    std::map<std::string, std::string> read;
    for (int b = 0; b < skeleton.GetBoneCount(); ++b)
    {
        const int parent = skeleton.GetBoneParent(b);
        read[skeleton.GetBoneName(b).GetText()] = parent < 0 ? "" : skeleton.GetBoneName(parent).GetText();
    }
    EXPECT_EQ(read, expected);
}

// Released meshes and sub-meshes load again on the next look-up, the same.
TEST_F(FBXMeshesInTheEngine, ReleaseAndReload)
{
    CTaMeshManager* manager = StartManagers();
    std::map<std::string, int> bones;
    for (const char* name : kScenes)
        bones[name] = manager->FindMesh(CTaIdentifier(name))->GetSkeleton().GetBoneCount();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        for (int m = 0; m < manager->GetMeshCount(); ++m)
            manager->GetMesh(m)->Release();
        CTaSubMeshManager* subMeshes = CTaSubMeshManager::GetInstance();
        for (int s = 0; s < subMeshes->GetSubMeshCount(); ++s)
            subMeshes->GetSubMesh(s)->Release();
        for (const char* name : kScenes)
        {
            EXPECT_EQ(manager->ExistMesh(CTaIdentifier(name))->GetStatus(), CTaResource::e_status_unloaded);
            CTaMesh* mesh = manager->FindMesh(CTaIdentifier(name));
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(mesh->GetStatus(), CTaResource::e_status_loaded);
            EXPECT_EQ(mesh->GetSubMeshCount(), 1);
            EXPECT_EQ(mesh->GetSkeleton().GetBoneCount(), bones[name]);
            EXPECT_NE(mesh->GetSubMesh(0)->GetMaterial(CTaSubMesh::e_material_main), nullptr);
        }
    }
}

} // namespace ta_fbx_mesh_engine_test
