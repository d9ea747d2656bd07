// The FBX mesh importer's sub-mesh files in the engine: box.fbx, huesitos.fbx
// and animation_with_skeleton.fbx imported by the real program, their bytes
// unchanged since the importer writes through CTaLoaderSubMesh, packed in a
// big file and loaded through CTaSubMeshManager with what CTaLoaderSubMesh
// reads of them; and CPU skinning of huesitos against the weighted sums of
// the file's own records.
#include "TaFBXTestSupport.h"

#include "core/TaChecksum.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "math/TaMatrix44.h"
#include "math/TaQuaternion.h"
#include "objects/TaLoaderSubMesh.h"
#include "objects/TaMeshManager.h"
#include "objects/TaSubMeshInstance.h"
#include "objects/TaSubMeshManager.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "support/TaTestSupport.h"
#include "support/TaToolRunSupport.h"

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace ta_fbx_submesh_engine_test
{

// The scene name is the key all through: the importer is given "<scene>.fbx", its result is looked
// for as "<scene>_000.submesh", and "<scene>_000" is the identifier under which the big file
// stores it and the manager finds it. A scene added here also raises the count that the manager
// test expects.
const char* const kScenes[] = {"box", "huesitos", "animation_with_skeleton"};

// The three scenes imported once for the whole suite.
class FBXSubMeshesInTheEngine : public ta_render_test::DisplayDriverFixture
{
protected:
    // Runs the importer once for each scene, since each run starts a separate program. No test
    // assertion is made here; the outcome goes into s_imported, which SetUp checks before each
    // test.
    static void SetUpTestSuite()
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        s_root = fs::path(::testing::TempDir()) / ("ta_fbx_submesh_engine_" + std::to_string(getpid()));
        // Process ids are reused, so a folder left by an earlier run could otherwise pass for
        // fresh importer output.
        fs::remove_all(s_root);
        const fs::path resources = s_root / "game" / "Generic" / "Resources";
        for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
            fs::create_directories(resources / folder);
        for (const char* scene : kScenes)
        {
            const ta_test_support::SToolRun run = ta_test_support::RunTool(
                "TaFBXMeshImporter", {ta_fbx_test::ModelPath(std::string(scene) + ".fbx"), resources.string() + "/"});
            // Once false the flag stays false, whatever later scenes return, so a single failed
            // import stops the whole suite.
            s_imported = s_imported && run.ExitCode == 0;
        }
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
        // end the suite with an exception.
        fs::remove_all(s_root, ec);
    }
    // A failed ASSERT here makes gtest skip the test body, so no test reads files of a failed
    // import. TearDown still runs in that case.
    void SetUp() override
    {
        ASSERT_TRUE(s_imported) << "the FBX mesh importer failed on the test scenes";
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        CTaMeshManager::GetInstance()->Initialize("", "");
    }
    // Takes things down in the reverse of the order they came up: the sub-mesh manager, the mesh
    // manager, then the driver in the base fixture. It also runs after tests that never started
    // the sub-mesh manager.
    void TearDown() override
    {
        CTaSubMeshManager::DeleteInstance();
        CTaMeshManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
    }
    // Names the first sub-mesh of a scene, number 000, which is the one these tests look at.
    static std::string SubMeshPath(const std::string& scene)
    {
        return (s_root / "game" / "Generic" / "Resources" / "Meshes" / (scene + "_000.submesh")).string();
    }
    static bool LoadFile(CTaLoaderSubMesh& mesh, const std::string& path)
    {
        CTaFileHandle* handle = nullptr;
        if (CTaFileSystemUnCached::Open(handle, TTaString<char>(path.c_str()), e_file_system_open_mode_read_binary,
                                        false) != e_file_system_error_none)
            return false;
        return mesh.Load(handle);
    }
    // The sub-mesh big file of the three scenes, and the manager on it.
    static CTaSubMeshManager* StartManager()
    {
        CTaBigFileGenerator big;
        for (const char* scene : kScenes)
        {
            // The same string gives the entry its CRC-64 here and the identifier passed to
            // FindSubMesh in the tests, so the two must be built alike.
            const std::string name = std::string(scene) + "_000";
            EXPECT_TRUE(big.AddFile(SubMeshPath(scene).c_str(), ("Meshes\\" + name + ".submesh").c_str(),
                                    CTaIdentifier(name.c_str()).GetCrc64()));
        }
        const std::string path = (s_root / "BF-submesh.bf").string();
        // The file has to be saved before Initialize is given its path. EXPECT is used because
        // ASSERT can't return from a function that has a result.
        EXPECT_TRUE(big.Save(path.c_str(), false, false));
        CTaSubMeshManager::GetInstance()->Initialize("", path.c_str());
        return CTaSubMeshManager::GetInstance();
    }

    static inline fs::path s_root;
    static inline bool s_imported = true;
};


// The files as the importer's own byte writer wrote them before it wrote
// through CTaLoaderSubMesh::Save (size and CRC-64 of each, taken from the
// earlier program's output, which the new one matched byte for byte).
TEST_F(FBXSubMeshesInTheEngine, TheImporterWritesTheSameBytesAsBefore)
{
    struct SCase
    {
        const char* Scene;
        uintmax_t Size;
        uint64_t Crc;
    };
    const SCase cases[] = {
        {"box", 1488, 0x69218b7f6c357a8cull},
        {"huesitos", 27472, 0x6ea568fd65ffee94ull},
        {"animation_with_skeleton", 1222440, 0x335557acf639a937ull},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Scene);
        const ta_test_support::Bytes bytes = ta_test_support::ReadFileBytes(SubMeshPath(c.Scene));
        EXPECT_EQ(bytes.size(), c.Size);
        // The message prints the computed CRC in hexadecimal, the notation of the table above. A
        // deliberate change of the file format changes these numbers.
        EXPECT_EQ(CreateCrc64(bytes.data(), bytes.size()), c.Crc) << std::hex << CreateCrc64(bytes.data(), bytes.size());
    }
}

// Reads each file along two paths, straight through CTaLoaderSubMesh and through the big file and
// the manager, and expects the same counts, skinning data and bounds from both.
TEST_F(FBXSubMeshesInTheEngine, TheManagerLoadsWhatTheLoaderReads)
{
    CTaSubMeshManager* manager = StartManager();
    ASSERT_EQ(manager->GetSubMeshCount(), 3);
    for (const char* scene : kScenes)
    {
        SCOPED_TRACE(scene);
        CTaLoaderSubMesh file;
        ASSERT_TRUE(LoadFile(file, SubMeshPath(scene)));
        CTaSubMesh* subMesh = manager->FindSubMesh(CTaIdentifier((std::string(scene) + "_000").c_str()));
        ASSERT_NE(subMesh, nullptr);
        ASSERT_EQ(subMesh->GetStatus(), CTaResource::e_status_loaded);
        EXPECT_EQ(subMesh->GetVertexCount(), file.m_iVertexCount);
        EXPECT_EQ(subMesh->GetTriangleCount(), file.m_iTriangleCount);
        // The largest number of influences on one vertex decides whether the mesh is skinned. At 0
        // the engine must report no bones, whatever ComputeMaxBoneCount gives for the file.
        const int32_t most = file.ComputeMaxBoneInfluenceCount();
        EXPECT_EQ(subMesh->IsSkinned(), most > 0);
        EXPECT_EQ(subMesh->GetMaxInfluences(), most);
        EXPECT_EQ(subMesh->GetBoneCount(), most > 0 ? file.ComputeMaxBoneCount() : 0);
        float box[6];
        file.ComputeAABB(box[0], box[1], box[2], box[3], box[4], box[5]);
        EXPECT_EQ(subMesh->GetAABB().GetMin(), CTaVector3(box[0], box[1], box[2]));
        EXPECT_EQ(subMesh->GetAABB().GetMax(), CTaVector3(box[3], box[4], box[5]));

        CTaSubMeshInstance instance;
        instance.Initialize(subMesh, true);
        // Made a std::string because comparing two const char* would compare addresses, not text.
        if (std::string(scene) == "box")
        {
            EXPECT_FALSE(subMesh->IsSkinned());
            EXPECT_FALSE(instance.IsCPUSkinning() || instance.IsGPUSkinning());
        }
        else
        {
            EXPECT_EQ(most, 4) << "four influences on some vertex";
            EXPECT_TRUE(instance.IsCPUSkinning()) << "skinned on the CPU although the GPU is allowed";
        }
    }

    // box.fbx spans what assimp reads of it.
    const aiScene* scene = aiImportFile(ta_fbx_test::ModelPath("box.fbx").c_str(), 0);
    ASSERT_NE(scene, nullptr);
    // The starting values lie outside the model's range, so the first vertex replaces both. With
    // import flags 0 assimp does no post-processing, and mVertices are in the mesh's own space
    // without node transforms.
    float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v)
            for (int i = 0; i < 3; ++i)
            {
                low[i] = std::min(low[i], scene->mMeshes[m]->mVertices[v][unsigned(i)]);
                high[i] = std::max(high[i], scene->mMeshes[m]->mVertices[v][unsigned(i)]);
            }
    // Frees the scene, so it comes after the last read of its vertices.
    aiReleaseImport(scene);
    const CTaAABB3& box = manager->FindSubMesh(CTaIdentifier("box_000"))->GetAABB();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(low[i], -100.0f, 1e-3f);
        EXPECT_NEAR(high[i], 100.0f, 1e-3f);
    }
    EXPECT_EQ(box.GetMin(), CTaVector3(-100.0f, -100.0f, -100.0f));
    EXPECT_EQ(box.GetMax(), CTaVector3(100.0f, 100.0f, 100.0f));
}

// Each influence record holds the vertex in the space of its bone, so the expected position is the
// sum of weight times record times bone matrix, with no bind matrix involved. Both readers take
// the same file, so index v means the same vertex on both sides.
TEST_F(FBXSubMeshesInTheEngine, CPUSkinningOfHuesitosIsTheWeightedSumOfTheFileRecords)
{
    CTaLoaderSubMesh file;
    ASSERT_TRUE(LoadFile(file, SubMeshPath("huesitos")));
    CTaSubMesh* subMesh = StartManager()->FindSubMesh(CTaIdentifier("huesitos_000"));
    ASSERT_NE(subMesh, nullptr);
    const int32_t boneCount = subMesh->GetBoneCount();
    ASSERT_GT(boneCount, 1);

    // Seeded random rigid matrices: a rotation from a unit quaternion and a move.
    std::mt19937 random(76);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<CTaMatrix44> matrices;
    for (int32_t b = 0; b < boneCount; ++b)
    {
        // The order in which the four arguments are drawn is up to the compiler. That does no
        // harm, as the engine and the reference sum use the same matrices.
        CTaQuaternion q(unit(random), unit(random), unit(random), unit(random));
        // Only a unit quaternion stands for a pure rotation. Without scale in the matrix, normals
        // can be turned by it just like tangents.
        q.normalize();
        const CTaVector3 move(10.0f * unit(random), 10.0f * unit(random), 10.0f * unit(random));
        CTaMatrix44 m;
        m.SetTR(move, q);
        matrices.push_back(m);
    }

    CTaSubMeshInstance instance;
    instance.Initialize(subMesh, true);
    ASSERT_TRUE(instance.IsCPUSkinning());
    // One matrix per bone, in the numbering that the file's influence.Bone uses.
    instance.Skin(matrices.data(), boneCount);
    instance.Render();
    CTaDriverVertexBuffer* buffer = instance.GetSkinnedVertices().GetCurrentVB();
    ASSERT_NE(buffer, nullptr);
    std::vector<STaSubMeshVertex> skinned(size_t(subMesh->GetVertexCount()));
    const void* at = buffer->Lock(0);
    ASSERT_NE(at, nullptr);
    // Copied out while the buffer is locked, since the pointer isn't to be used after Unlock.
    std::memcpy(skinned.data(), at, skinned.size() * sizeof(STaSubMeshVertex));
    buffer->Unlock();

    // Multiplies a row vector by the upper 3x3 part: (1, 0, 0) gives m[0], m[1], m[2]. Elements 12
    // to 14, the translation, are left out because a direction has no place.
    auto turned = [](const float* d, const float* m, float out[3]) {
        for (int c = 0; c < 3; ++c)
            out[c] = d[0] * m[c] + d[1] * m[4 + c] + d[2] * m[8 + c];
    };
    // Gives zeros for a zero vector instead of dividing by 0; (3, 0, 4) has length 5 and gives
    // (0.6, 0, 0.8).
    auto normalised = [](const double v[3], float out[3]) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int c = 0; c < 3; ++c)
            out[c] = length > 0 ? float(v[c] / length) : 0.0f;
    };
    // Index of the vertex with the largest position error, kept only for the failure message.
    size_t worst = 0;
    double worstPosition = 0, worstDirection = 0;
    for (size_t v = 0; v < file.m_vertices.size(); ++v)
    {
        const STaLoaderSubMeshVertex& vertex = file.m_vertices[v];
        double position[3] = {}, frame[3][3] = {};
        for (const STaLoaderSubMeshInfluence& influence : vertex.Influences)
        {
            const float* m = matrices[size_t(influence.Bone)].m;
            const float* p = influence.Position;
            // The sum isn't divided by the total weight: weights 0.5 and 0.5 give the midpoint of
            // the two moved points, while a lone 0.5 would give half the point.
            for (int c = 0; c < 3; ++c)
                position[c] += double(influence.Weight) * (p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c]);
            const float* directions[3] = {influence.Tangent, influence.Binormal, influence.Normal};
            for (int d = 0; d < 3; ++d)
            {
                float t[3];
                turned(directions[d], m, t);
                for (int c = 0; c < 3; ++c)
                    frame[d][c] += double(influence.Weight) * t[c];
            }
        }
        const STaSubMeshVertex& got = skinned[v];
        const float* gotFrame[3] = {got.Tangent, got.Binormal, got.Normal};
        for (int c = 0; c < 3; ++c)
        {
            const double error = std::fabs(double(got.Position[c]) - position[c]);
            if (error > worstPosition)
            {
                worstPosition = error;
                worst = v;
            }
        }
        // With no influences the position was still compared, against a sum of zero, but there is
        // no direction to compare.
        if (vertex.Influences.empty())
            continue;
        for (int d = 0; d < 3; ++d)
        {
            float expected[3];
            // Blending shortens directions, so the length is restored after the sum: (1, 0, 0) and
            // (0, 1, 0) at 0.5 each give (0.5, 0.5, 0), then about (0.707, 0.707, 0).
            normalised(frame[d], expected);
            for (int c = 0; c < 3; ++c)
                worstDirection = std::max(worstDirection, std::fabs(double(gotFrame[d][c]) - double(expected[c])));
        }
    }
    EXPECT_LE(worstPosition, 1e-4) << "at vertex " << worst;
    EXPECT_LE(worstDirection, 4e-3);
}

} // namespace ta_fbx_submesh_engine_test
