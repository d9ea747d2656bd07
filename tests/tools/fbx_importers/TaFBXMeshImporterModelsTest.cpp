// The FBX mesh importer end to end on Debian's FBX test scenes, with and
// without the tangent-frame fix and the optimisation: every sub-mesh file is
// read back by the test's reader and matches the welded build, the mesh
// descriptor and the material list are read by the engine's XML loader and
// name each other's materials and files.
#include "TaFBXMeshImporterTestSupport.h"

#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXShared/TaFBXMeshImporter.h"
#include "files/TaScriptTree.h"
#include "math/TaHalf.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "support/TaTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace ta_fbx_test;
namespace fs = std::filesystem;

namespace
{

// Lists the scenes in the models folder, sorted because directory order is unspecified and the
// runs should come in the same order each time. A folder that cannot be opened yields an empty
// list instead of an exception, which the test's minimum count then reports.
std::vector<std::string> FbxModelFiles()
{
    std::vector<std::string> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(ModelsFolder(), error))
    {
        std::string extension = entry.path().extension().string();
        // The lambda takes unsigned char because tolower on a negative char value is undefined.
        // Lower-casing lets "box.FBX" count as a scene too.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && extension == ".fbx")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Gives the base name the output files are expected to carry: the file name without folder and
// last extension, in lower case, so "/m/Box.FBX" becomes "box".
std::string LowerStem(const std::string& path)
{
    std::string stem = fs::path(path).stem().string();
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return stem;
}

// Copies the four bytes instead of casting the pointer, since a vertex record is a plain byte
// block with no promise of float alignment.
float RecordFloat(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, 4);
    return value;
}

// Same bits, so that NaN in a scene compares equal to itself.
bool SameFloat(float a, float b)
{
    return std::memcmp(&a, &b, 4) == 0;
}

// Collects one attribute from the direct children with the given tag, in document order, so that
// callers can compare the result with an ordered list. Deeper descendants are not visited, and a
// null root gives an empty list.
std::vector<std::string> ChildNames(const CTaScriptTreeNode* root, const char* child, const char* attribute)
{
    std::vector<std::string> names;
    if (!root)
        return names;
    const CTaIdentifier childId(child);
    const CTaIdentifier attributeId(attribute);
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* node = root->GetChild(i);
        if (node && node->GetIdentifier() == childId)
            names.push_back(node->GetAttributeValueAsString(attributeId).GetText());
    }
    return names;
}

} // namespace

class TaFBXMeshImporterModels : public ta_test_support::TempFolderTest
{
protected:
    TaFBXMeshImporterModels() : TempFolderTest("ta_fbx_mesh_models_") {}

    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The importer does not create its output folders: a run without Meshes or Material fails,
        // as the program test shows, so they must exist before the driver is called.
        for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
            fs::create_directories(Path(std::string("Generic/Resources/") + folder));
    }

    // Checks the files of one run against a build made again from the scene.
    void CheckOutputs(const std::string& model, bool fixTangentFrames, bool optimize, int& checkedSubMeshes)
    {
        // Repeats the import in memory with a second manager and scene, then walks the sub-meshes
        // in the order their files are numbered. An ASSERT here leaves just this function, so the
        // caller goes on with its next variant.
        const std::string name = LowerStem(model);
        CScopedManager manager;
        CTaFBXScene* scene = LoadScene(manager.Get(), model);
        ASSERT_NE(scene, nullptr);
        TaFBXConvertAxis(scene, false, false);
        CTaFBXMeshImporter importer;
        importer.SetMaterials(TaFBXCollectMaterials(scene->GetRootNode(), {}), Resources().c_str(), model.c_str());
        // The skeleton is built before the mesh nodes are added, and its bone count later bounds
        // the bone ids read from the files.
        importer.GetSkeleton().Build(scene->GetRootNode());
        importer.AddMeshNodes(scene->GetRootNode());
        importer.SortVertices();
        ASSERT_EQ(importer.GetName(), name);

        // Counts the files expected so far, which differs from the record index s when a record
        // has no vertices. With vertices in records 0 and 2 but not in 1, the files are _000 and
        // _001.
        int32_t number = 0;
        std::vector<std::string> materialNames;
        for (size_t s = 0; s < importer.GetSubMeshes().size(); ++s)
        {
            if (!importer.GetMaterialRecords()[s].HasVertices)
                continue;
            materialNames.push_back(importer.GetMaterialRecords()[s].Name);
            CTaFBXSubMeshBuild& build = importer.GetSubMeshes()[s];
            // The passes work on the rebuilt copy and must match the switches of the run. Vertices
            // are renumbered by first use in the triangle list, so that step has to follow the
            // triangle reordering.
            if (fixTangentFrames)
                build.FixTangentFrames();
            if (optimize)
            {
                build.OptimizeTriangleOrder();
                build.ReorderVerticesByFirstUse();
            }
            char file[64];
            std::snprintf(file, sizeof(file), "_%03d.submesh", static_cast<int>(number++));
            SCOPED_TRACE(name + file);
            SSubMeshFile read;
            std::string error;
            ASSERT_TRUE(ReadSubMeshFile(ReadBytes("Generic/Resources/Meshes/" + name + file), read, error)) << error;
            CheckSubMesh(read, build, importer.GetSkeleton().GetBoneCount());
            ++checkedSubMeshes;
        }
        // After the loop, number equals the count of files, so this is the first name that should
        // be absent. All variants of a scene write to the same folder, where a leftover from an
        // earlier run would show up here.
        char next[64];
        std::snprintf(next, sizeof(next), "_%03d.submesh", static_cast<int>(number));
        EXPECT_FALSE(Exists("Generic/Resources/Meshes/" + name + next)) << "no stale file above the last one";

        // The descriptor and the material list, through the engine's loader.
        CTaScriptTreeSerializerXML serializer;
        CTaScriptTree mesh;
        ASSERT_TRUE(serializer.Load(mesh, TTaString<char>(Path("Generic/Resources/Meshes/" + name + ".mesh").c_str())));
        ASSERT_NE(mesh.GetRootNode(), nullptr);
        EXPECT_EQ(mesh.GetRootNode()->GetIdentifier(), CTaIdentifier("mesh"));
        EXPECT_EQ(std::string(mesh.GetRootNode()->GetAttributeValueAsString(CTaIdentifier("name")).GetText()), name);
        // Compares order as well as content: the n-th sub_mesh element must name the material of
        // the n-th record that has vertices.
        EXPECT_EQ(ChildNames(mesh.GetRootNode(), "sub_mesh", "material_name"), materialNames);
        const std::vector<std::string> files = ChildNames(mesh.GetRootNode(), "sub_mesh", "file_name");
        ASSERT_EQ(static_cast<int32_t>(files.size()), number);
        for (const std::string& file : files)
            EXPECT_TRUE(Exists("Generic/Resources/Meshes/" + file)) << file;
        const CTaScriptTreeNode* bones = mesh.GetRootNode()->FindChild(CTaIdentifier("bone_list"));
        // A descriptor without a bone_list stands for zero bones. ChildNames looks at direct
        // children, so the bones must lie side by side in the list and not nested by parent.
        EXPECT_EQ(bones ? static_cast<int32_t>(ChildNames(bones, "bone", "name").size()) : 0,
                  importer.GetSkeleton().GetBoneCount());

        CTaScriptTree materials;
        ASSERT_TRUE(serializer.Load(materials,
                                    TTaString<char>(Path("Generic/Resources/Material/" + name + ".materials").c_str())));
        ASSERT_NE(materials.GetRootNode(), nullptr);
        EXPECT_EQ(materials.GetRootNode()->GetIdentifier(), CTaIdentifier("material_list"));
        // The same list was compared with the descriptor above, so passing both checks means that
        // every material a sub-mesh names is present in the material list.
        EXPECT_EQ(ChildNames(materials.GetRootNode(), "material", "name"), materialNames);
    }

    // Compares a file read back with the build it should have come from. The vertex counts are
    // asserted first because the loop runs to the build's count while indexing the vertices that
    // were read.
    static void CheckSubMesh(const SSubMeshFile& read, const CTaFBXSubMeshBuild& build, int32_t boneCount)
    {
        const STaFBXVertexLayout& layout = build.GetLayout();
        ASSERT_EQ(read.VertexCount(), build.GetVertexCount());
        ASSERT_EQ(read.Flags(), build.GetFileFlags());
        EXPECT_EQ(read.Header[0], 0);
        EXPECT_EQ(read.Header[1], 0);
        EXPECT_EQ(read.Header[5], 0);
        EXPECT_EQ(read.Indices, build.GetIndices());
        for (int32_t v = 0; v < build.GetVertexCount(); ++v)
        {
            const uint8_t* record = build.GetVertex(v);
            const SSubMeshFile::SVertex& vertex = read.Vertices[static_cast<size_t>(v)];
            // Asserting instead of expecting stops at the first wrong vertex, so a shifted layout
            // does not print a message for each one.
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(SameFloat(vertex.Position[i], RecordFloat(record + 4 * i))) << "vertex " << v;
            // Bit 1 of the flags says that the vertex has a texture coordinate: U at the layout's
            // offset and V four bytes after it.
            if (read.Flags() & 1)
            {
                ASSERT_TRUE(SameFloat(vertex.U, RecordFloat(record + layout.GetUVOffset())));
                ASSERT_TRUE(SameFloat(vertex.V, RecordFloat(record + layout.GetUVOffset() + 4)));
            }
            // Bit 4 stands for the tangent frame. Its entries 6 to 8 hold the normal, and these
            // are the three compared with the record.
            if (read.Flags() & 4)
            {
                for (int i = 0; i < 3; ++i)
                    ASSERT_TRUE(SameFloat(vertex.Frame[6 + i], RecordFloat(record + layout.GetNormalOffset() + 4 * i)));
            }
            if (read.Flags() & 8)
            {
                // The entries follow the record's slots: its weights (trailing
                // empty slots dropped) and the skeleton ids of its bones.
                const uint8_t* skin = record + layout.GetSkinOffset();
                // The skin block holds four half-float weights in bytes 0 to 7 and four one-byte
                // bone slots in bytes 8 to 11. Entry 2, for example, takes its weight from byte 4
                // and its slot from byte 10.
                ASSERT_LE(vertex.Influences.size(), 4u);
                for (size_t k = 0; k < vertex.Influences.size(); ++k)
                {
                    const SSubMeshFile::SInfluence& influence = vertex.Influences[k];
                    uint16_t half;
                    std::memcpy(&half, skin + 2 * k, 2);
                    EXPECT_EQ(influence.Weight, TaHalfToFloat(half));
                    // The record stores an index into the sub-mesh's own bone list, whereas the
                    // file holds the skeleton id found through that list.
                    EXPECT_EQ(influence.Bone, build.GetBoneIds()[skin[8 + k]]);
                    ASSERT_GE(influence.Bone, 0);
                    ASSERT_LT(influence.Bone, boneCount);
                }
                // Checks that the first dropped slot really was empty: with two entries left, the
                // weight at byte 4 must be zero. With four entries nothing was dropped, and the
                // same offset would already read the bone slots.
                if (vertex.Influences.size() < 4)
                {
                    uint16_t half;
                    std::memcpy(&half, skin + 2 * vertex.Influences.size(), 2);
                    EXPECT_EQ(TaHalfToFloat(half), 0.0f);
                }
            }
        }
    }

    // The trailing separator marks the path as a folder; otherwise its last part could be taken
    // for a file name.
    std::string Resources() const { return Path("Generic/Resources") + "/"; }
};

// Runs each scene through the driver four times, with neither, one or both of the passes. A scene
// that cannot be loaded or has no material must fail with exit code 1, and the others must give
// files that CheckOutputs accepts.
TEST_F(TaFBXMeshImporterModels, EveryTestSceneWithAndWithoutThePasses)
{
    const std::vector<std::string> models = FbxModelFiles();
    // A missing or nearly empty scene folder would otherwise let the loop pass without testing
    // anything.
    ASSERT_GE(models.size(), 10u) << "assimp-testmodels FBX scenes in " << ModelsFolder();
    int imported = 0;
    int checkedSubMeshes = 0;
    int skinned = 0;
    for (const std::string& model : models)
    {
        SCOPED_TRACE(model);
        // What the layer makes of the scene decides the expected outcome.
        bool loadable = false;
        bool hasMaterial = false;
        {
            // This manager and its scene end with the block, before the driver and CheckOutputs
            // load the model again.
            CScopedManager manager;
            if (CTaFBXScene* scene = LoadScene(manager.Get(), model))
            {
                loadable = true;
                hasMaterial = TaFBXCollectMaterials(scene->GetRootNode(), {}).Count > 0;
            }
        }
        const std::vector<std::vector<std::string>> variants = {{}, {"--fixtbn"}, {"--optimize"},
                                                                {"--fixtbn", "--optimize"}};
        for (const std::vector<std::string>& variant : variants)
        {
            SCOPED_TRACE(variant.empty() ? std::string("plain") : variant.front() + " ...");
            std::vector<std::string> arguments = variant;
            arguments.push_back(model);
            arguments.push_back(Resources());
            const SDriverRun run = RunDriver(arguments);
            if (!loadable || !hasMaterial)
            {
                EXPECT_EQ(run.Exit, 1) << run.Out;
                EXPECT_TRUE(run.Has("Program Failed!"));
                continue;
            }
            ASSERT_EQ(run.Exit, 0) << run.Out;
            CheckOutputs(model, std::find(variant.begin(), variant.end(), "--fixtbn") != variant.end(),
                         std::find(variant.begin(), variant.end(), "--optimize") != variant.end(), checkedSubMeshes);
            ++imported;
        }
        if (loadable && hasMaterial)
        {
            const ta_test_support::Bytes mesh = ReadBytes("Generic/Resources/Meshes/" + LowerStem(model) + ".mesh");
            // Looks at the descriptor left by the last variant, after the loop over variants, so a
            // skinned scene counts once and not four times.
            skinned += std::string(mesh.begin(), mesh.end()).find("<bone_list>") != std::string::npos ? 1 : 0;
        }
    }
    // This counter goes up per run, not per scene, so 48 means at least twelve scenes that
    // imported in all four variants.
    EXPECT_GE(imported, 4 * 12);
    // More sub-meshes than runs means that at least one scene was split into several files, so the
    // numbering was tested beyond _000.
    EXPECT_GT(checkedSubMeshes, imported);
    EXPECT_GE(skinned, 2) << "the skinned scenes give bone lists";
}
