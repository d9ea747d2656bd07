// The layer against assimp on Debian's FBX test scenes: every scene that
// assimp reads must come back with the nodes, meshes, materials, textures,
// clusters and stacks that assimp itself reports, with no helper node left.
#include "TaFBXTestSupport.h"

#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXSkin.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ta_fbx_test;

namespace
{
const char* const HELPER_MARK = "_$AssimpFbx$_";

bool IsHelperName(const std::string& name)
{
    return name.find(HELPER_MARK) != std::string::npos;
}

// What a node of the file holds, read from assimp directly.
struct SExpectedNode
{
    unsigned Vertices = 0;
    unsigned Faces = 0;
    std::vector<std::string> Materials; // slots in order of first use
    std::map<std::string, unsigned> BoneWeights; // weights per linked bone
    aiMatrix4x4 Global;                  // without the geometric steps
};

class CReference
{
public:
    explicit CReference(const std::string& path)
    {
        m_importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
        m_scene = m_importer.ReadFile(path, 0);
        if (m_scene)
            Walk(m_scene->mRootNode, aiMatrix4x4(), aiMatrix4x4());
    }

    const aiScene* Scene() const { return m_scene; }
    const std::map<std::string, SExpectedNode>& Nodes() const { return m_nodes; }
    const std::multiset<std::string>& NodeNames() const { return m_names; }

private:
    // `outer` is the global transform of the parent as children see it; `local`
    // collects the plain steps of a helper chain on the way to its node.
    void Walk(const aiNode* node, const aiMatrix4x4& outer, const aiMatrix4x4& chain)
    {
        const std::string name = node->mName.C_Str();
        if (IsHelperName(name))
        {
            const std::string step = name.substr(name.find(HELPER_MARK) + std::strlen(HELPER_MARK));
            const bool geometric = step.rfind("Geometric", 0) == 0;
            aiMatrix4x4 next = chain;
            if (!geometric)
                next = chain * node->mTransformation;
            // Inverse geometric steps undo what the node's mesh saw: children
            // continue from the node's global transform without it.
            for (unsigned i = 0; i < node->mNumChildren; ++i)
                Walk(node->mChildren[i], outer, geometric && step.find("Inverse") != std::string::npos ? chain : next);
            return;
        }
        const aiMatrix4x4 global = outer * chain * node->mTransformation;
        if (node != m_scene->mRootNode)
        {
            m_names.insert(name);
            SExpectedNode& expected = m_nodes[name];
            expected.Global = global;
            for (unsigned i = 0; i < node->mNumMeshes; ++i)
            {
                const aiMesh* mesh = m_scene->mMeshes[node->mMeshes[i]];
                expected.Vertices += mesh->mNumVertices;
                expected.Faces += mesh->mNumFaces;
                const std::string material = m_scene->mMaterials[mesh->mMaterialIndex]->GetName().C_Str();
                if (material != AI_DEFAULT_MATERIAL_NAME &&
                    std::find(expected.Materials.begin(), expected.Materials.end(), material) == expected.Materials.end())
                    expected.Materials.push_back(material);
                for (unsigned b = 0; b < mesh->mNumBones; ++b)
                    expected.BoneWeights[mesh->mBones[b]->mName.C_Str()] += mesh->mBones[b]->mNumWeights;
            }
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            Walk(node->mChildren[i], global, aiMatrix4x4());
    }

    Assimp::Importer m_importer;
    const aiScene* m_scene = nullptr;
    std::map<std::string, SExpectedNode> m_nodes;
    std::multiset<std::string> m_names;
};

std::vector<std::string> ModelFiles()
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ModelsFolder(), ec))
    {
        std::string extension = entry.path().extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (entry.is_regular_file() && extension == ".fbx")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void ExpectMatrixNear(const CTaFBXMatrix& actual, const aiMatrix4x4& expected, const std::string& what)
{
    double scale = 1.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            scale = std::max(scale, std::fabs(static_cast<double>(expected[r][c])));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.Get(c, r), expected[r][c], 1e-4 * scale) << what << " element " << r << "," << c;
}

void CheckScene(const std::string& path)
{
    SCOPED_TRACE(path);
    CReference reference(path);
    ASSERT_NE(reference.Scene(), nullptr) << "assimp cannot read the test scene";

    CScopedManager manager;
    std::string error;
    CTaFBXScene* scene = LoadScene(manager.Get(), path, &error);
    ASSERT_NE(scene, nullptr) << error;

    // Nodes: the same names, no helper.
    std::multiset<std::string> names;
    for (int i = 1; i < scene->GetNodeCount(); ++i)
    {
        names.insert(scene->GetNode(i)->GetName());
        EXPECT_FALSE(IsHelperName(scene->GetNode(i)->GetName())) << scene->GetNode(i)->GetName();
    }
    EXPECT_EQ(names, reference.NodeNames());

    std::set<std::string> textureFiles;
    for (int i = 1; i < scene->GetNodeCount(); ++i)
    {
        const CTaFBXNode* node = scene->GetNode(i);
        const auto found = reference.Nodes().find(node->GetName());
        ASSERT_NE(found, reference.Nodes().end());
        const SExpectedNode& expected = found->second;
        if (reference.NodeNames().count(node->GetName()) == 1)
            ExpectMatrixNear(node->EvaluateGlobalTransform(), expected.Global, std::string("global of ") + node->GetName());

        const CTaFBXMesh* mesh = node->GetMesh();
        EXPECT_EQ(mesh != nullptr, expected.Vertices > 0) << node->GetName();
        if (!mesh || reference.NodeNames().count(node->GetName()) != 1)
            continue;
        EXPECT_EQ(mesh->GetControlPointsCount(), static_cast<int>(expected.Vertices));
        EXPECT_EQ(mesh->GetPolygonCount(), static_cast<int>(expected.Faces));
        ASSERT_EQ(node->GetMaterialCount(), static_cast<int>(expected.Materials.size()));
        for (int k = 0; k < node->GetMaterialCount(); ++k)
            EXPECT_STREQ(node->GetMaterial(k)->GetName(), expected.Materials[static_cast<size_t>(k)].c_str());
        if (node->GetMaterialCount() > 0)
        {
            const CTaFBXLayerElementMaterial* slots = mesh->GetElementMaterial();
            ASSERT_NE(slots, nullptr);
            EXPECT_EQ(slots->GetIndexArray().GetCount(), mesh->GetPolygonCount());
        }
        // Every element maps by control point, directly, one value each.
        for (const CTaFBXLayerElement<CTaFBXVector4>* element :
             {mesh->GetElementNormal(), mesh->GetElementBinormal(), mesh->GetElementTangent()})
            if (element)
            {
                EXPECT_EQ(element->GetMappingMode(), e_fbx_mapping_by_control_point);
                EXPECT_EQ(element->GetReferenceMode(), e_fbx_reference_direct);
                EXPECT_EQ(element->GetDirectArray().GetCount(), mesh->GetControlPointsCount());
            }
        EXPECT_LE(mesh->GetElementNormalCount(), 1);

        // Clusters: one per linked bone, every weight kept.
        std::map<std::string, unsigned> weights;
        if (const CTaFBXSkin* skin = mesh->GetSkin(0))
        {
            for (int c = 0; c < skin->GetClusterCount(); ++c)
            {
                const CTaFBXCluster* cluster = skin->GetCluster(c);
                ASSERT_NE(cluster->GetLink(), nullptr);
                weights[cluster->GetLink()->GetName()] += cluster->GetControlPointIndicesCount();
                for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k)
                    ASSERT_LT(cluster->GetControlPointIndices()[k], mesh->GetControlPointsCount());
            }
        }
        EXPECT_EQ(weights, expected.BoneWeights);
    }

    // Materials and textures: each "$raw.<property>|file" is a texture on
    // that property.
    for (unsigned m = 0; m < reference.Scene()->mNumMaterials; ++m)
    {
        const aiMaterial* source = reference.Scene()->mMaterials[m];
        const CTaFBXSurfaceMaterial* material = nullptr;
        for (int i = 0; i < scene->GetMaterialCount(); ++i)
            if (std::string(scene->GetMaterial(i)->GetName()) == source->GetName().C_Str())
                material = scene->GetMaterial(i);
        if (!material)
            continue; // only materials that polygons use come back
        for (unsigned p = 0; p < source->mNumProperties; ++p)
        {
            std::string key = source->mProperties[p]->mKey.C_Str();
            if (key.rfind("$raw.", 0) != 0 || key.size() < 10 || key.compare(key.size() - 5, 5, "|file") != 0)
                continue;
            const std::string property = key.substr(5, key.size() - 10);
            const CTaFBXProperty handle = material->FindProperty(property.c_str());
            ASSERT_TRUE(handle.IsValid()) << property;
            ASSERT_EQ(handle.GetSrcFileTextureCount(), 1) << property;
            EXPECT_STRNE(handle.GetSrcFileTexture(0)->GetName(), "");
        }
    }

    // Stacks: assimp's animations, the first one active.
    ASSERT_EQ(scene->GetAnimStackCount(), static_cast<int>(reference.Scene()->mNumAnimations));
    for (int i = 0; i < scene->GetAnimStackCount(); ++i)
        EXPECT_EQ(scene->GetAnimStack(i)->Name, reference.Scene()->mAnimations[i]->mName.C_Str());
}
} // namespace

TEST(TaFBXTestModels, EveryReadableSceneMatchesAssimp)
{
    const std::vector<std::string> files = ModelFiles();
    ASSERT_GE(files.size(), 15u) << "the FBX scenes of assimp-testmodels are missing from " << ModelsFolder();
    int checked = 0;
    for (const std::string& path : files)
    {
        if (path.find("transparentTest") != std::string::npos)
            continue;
        CheckScene(path);
        ++checked;
    }
    EXPECT_GE(checked, 15);
}

TEST(TaFBXTestModels, DamagedBinaryHeaderFailsInitialize)
{
    CScopedManager manager;
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager.Get(), "");
    EXPECT_FALSE(importer->Initialize(ModelPath("transparentTest.fbx").c_str()));
    EXPECT_EQ(importer->GetStatus().GetCode(), e_fbx_status_invalid_file);
    EXPECT_NE(std::string(importer->GetStatus().GetErrorString()).find("damaged"), std::string::npos);
    EXPECT_FALSE(importer->IsFBX());
}
