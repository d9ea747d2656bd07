// CPU skinning of a sub-mesh (the skinning job's sums, TaSkinSubMeshVertices)
// beside the same sums written with GLM, in the same run, over the sub-mesh
// the FBX mesh importer makes of assimp-testmodels' animation_with_skeleton.fbx
// (4,220 vertices, up to four influences each) under seeded random rigid bone
// matrices. Items are vertices: items_per_second is vertices per second.
//
// - BM_OurSkinning: TaSkinSubMeshVertices into a 56-byte vertex array.
// - BM_GlmSkinning: the same packed influences, unpacked the same way, summed
//   with glm::mat4 / glm::mat3 products and glm::normalize.
#include "TaBenchGlmSkinning.h"
#include "TaBenchProcess.h"

#include "math/TaMatrix44.h"
#include "math/TaQuaternion.h"
#include "objects/TaSubMesh.h"
#include "objects/TaSubMeshInstance.h"

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace
{

struct SSkinScene
{
    std::unique_ptr<CTaSubMesh> SubMesh;
    std::vector<CTaMatrix44> Matrices;
};

// The importer's sub-mesh of the scene, loaded once; null when it could not
// be made.
SSkinScene* Scene()
{
    static SSkinScene* s_scene = [] {
        namespace fs = std::filesystem;
        const fs::path root = fs::temp_directory_path() / "ta_bench_submesh_skinning";
        const fs::path resources = root / "Generic" / "Resources";
        for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
            fs::create_directories(resources / folder);
        if (!BenchRun(BenchToolsDirectory() + "/TaFBXMeshImporter",
                      {std::string(TA_ASSIMP_MODELS_DIR) + "/animation_with_skeleton.fbx", resources.string() + "/"}))
            return static_cast<SSkinScene*>(nullptr);
        std::ifstream in(resources / "Meshes" / "animation_with_skeleton_000.submesh", std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove_all(root);
        SSkinScene* scene = new SSkinScene;
        scene->SubMesh = std::make_unique<CTaSubMesh>(CTaIdentifier("animation_with_skeleton_000"));
        if (!scene->SubMesh->LoadFromMemory(bytes.data(), unsigned(bytes.size())) || !scene->SubMesh->IsSkinned())
            return static_cast<SSkinScene*>(nullptr);
        std::mt19937 random(76);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int32_t b = 0; b < scene->SubMesh->GetBoneCount(); ++b)
        {
            CTaQuaternion q(unit(random), unit(random), unit(random), unit(random));
            q.normalize();
            const CTaVector3 move(10.0f * unit(random), 10.0f * unit(random), 10.0f * unit(random));
            CTaMatrix44 m;
            m.SetTR(move, q);
            scene->Matrices.push_back(m);
        }
        return scene;
    }();
    return s_scene;
}

void BM_OurSkinning(benchmark::State& state)
{
    SSkinScene* scene = Scene();
    if (!scene)
    {
        state.SkipWithError("the FBX mesh importer could not make the sub-mesh");
        return;
    }
    std::vector<STaSubMeshVertex> out(size_t(scene->SubMesh->GetVertexCount()));
    for (auto _ : state)
    {
        TaSkinSubMeshVertices(*scene->SubMesh, scene->Matrices.data(), int32_t(scene->Matrices.size()), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * scene->SubMesh->GetVertexCount());
    state.counters["vertices"] = double(scene->SubMesh->GetVertexCount());
}

void BM_GlmSkinning(benchmark::State& state)
{
    SSkinScene* scene = Scene();
    if (!scene)
    {
        state.SkipWithError("the FBX mesh importer could not make the sub-mesh");
        return;
    }
    const CTaSubMesh& subMesh = *scene->SubMesh;
    // Our row-major matrices read as GLM's column-major: M * v is our v * M.
    std::vector<glm::mat4> matrices;
    for (const CTaMatrix44& m : scene->Matrices)
        matrices.push_back(glm::make_mat4(m.m));
    std::vector<STaSubMeshVertex> out(size_t(subMesh.GetVertexCount()));
    for (auto _ : state)
    {
        ta_bench_glm::SkinVertices(subMesh, matrices.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * subMesh.GetVertexCount());
    state.counters["vertices"] = double(subMesh.GetVertexCount());
}

} // namespace

BENCHMARK(BM_OurSkinning)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlmSkinning)->Unit(benchmark::kMicrosecond);
