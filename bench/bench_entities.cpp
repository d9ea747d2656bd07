// The layers' per-frame entity step over 1,000 animated 3D entities beside
// the same pose sampling and skinning sums written with GLM, in the same run.
// assimp-testmodels' huesitos.fbx is imported by TaFBXMeshImporter at
// start-up (not timed): one sub-mesh skinned on the CPU (more than three
// influences a vertex) and a skeleton of 8 bones, posed by a skeleton
// animation of 5 keys a bone. Items are entities: items_per_second is
// entities updated per second.
//
// - BM_LayerUpdateEntities: CTaLayer::UpdateEntities of a layer of 1,000
//   such entities, visibility on, 1/60 s a frame: the default and shadow
//   queues refilled, and for each entity the player's step (the pose sampled
//   by CTaPRSAnimation::Eval), the bone matrices and the skinning of its
//   sub-mesh instance into its dynamic vertex buffer on the headless GL
//   device.
// - BM_GlmEntities: for 1,000 entities the same keys interpolated with
//   glm::mix and a normalised glm::mix of quaternions, the bone matrices as
//   glm::translate x glm::mat4_cast x glm::scale, and the skinning sums of
//   ta_bench_glm::SkinVertices into an array of the entity's own.
#include "TaBenchDriver.h"
#include "TaBenchGlmSkinning.h"
#include "TaBenchProcess.h"

#include "animation/TaSkeletonAnimation.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity3.h"
#include "objects/TaMesh.h"
#include "objects/TaSubMeshManager.h"
#include "render/TaMaterialLibrary.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int kEntities = 1000;
constexpr int kBones = 8;
constexpr int kKeys = 5;
constexpr float kStep = 1.0f / 60.0f;

struct SScene
{
    std::unique_ptr<CTaMesh> Mesh;
    std::unique_ptr<CTaSkeletonAnimation> Animation;
    CTaCamera* Camera = nullptr;
    CTaLayer* Layer = nullptr;
};

// Bone b, key k: turned about z by 0.1 (b + k) radians, moved along x.
void MakeAnimation(CTaSkeletonAnimation& animation)
{
    animation.SetBoneAnimationCount(kBones);
    for (int b = 0; b < kBones; ++b)
    {
        CTaPRSAnimationKey* keys = animation.GetBoneAnimation(b).AllocateKeys(kKeys);
        for (int k = 0; k < kKeys; ++k)
        {
            const float angle = 0.1f * float(b + k);
            keys[k].SetTime(float(k));
            keys[k].SetPosition(0.05f * float(k), 0.0f, 0.1f * float(b));
            keys[k].SetRotation(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
            keys[k].SetScale(1.0f, 1.0f, 1.0f);
        }
    }
}

// The imported mesh, 1,000 entities of it playing the animation at spread
// times in a layer, a current camera; made once, null when a step failed.
SScene* Scene()
{
    static SScene* s_scene = []() -> SScene* {
        const fs::path root = fs::temp_directory_path() / "ta_bench_entities";
        fs::remove_all(root);
        const fs::path resources = root / "Generic" / "Resources";
        for (const char* folder : {"Meshes", "Material", "Shaders", "Textures"})
            fs::create_directories(resources / folder);
        if (!BenchRun(BenchToolsDirectory() + "/TaFBXMeshImporter",
                      {std::string(TA_ASSIMP_MODELS_DIR) + "/huesitos.fbx", resources.string() + "/"}))
            return nullptr;
        if (!ta_bench_driver::Start(64, 64))
            return nullptr;
        fs::create_directories(root / "materials");
        CTaScriptTree list;
        if (!CTaScriptTreeSerializerXML().Load(list, (resources / "Material" / "huesitos.materials").string().c_str()) ||
            !CTaScriptTreeSerializerSML().Save(list, (root / "materials" / "huesitos.materials").string().c_str(),
                                               false))
            return nullptr;
        CTaMaterialManager::GetInstance()->Initialize((root / "materials").string().c_str(), "");
        const std::string subMesh = (resources / "Meshes" / "huesitos_000.submesh").string();
        CTaSubMeshManager::GetInstance()->AddObject(CTaSubMeshManager::CreateEmptyObject(subMesh.c_str()),
                                                    subMesh.c_str());
        CTaScriptTree descriptor;
        if (!CTaScriptTreeSerializerXML().Load(descriptor, (resources / "Meshes" / "huesitos.mesh").string().c_str()))
            return nullptr;
        SScene* scene = new SScene;
        scene->Mesh = std::make_unique<CTaMesh>(CTaIdentifier("huesitos"));
        if (!scene->Mesh->LoadFromStream(descriptor.GetRootNode()) || scene->Mesh->GetSubMeshCount() != 1 ||
            scene->Mesh->GetSkeleton().GetBoneCount() != kBones)
            return nullptr;
        scene->Animation = std::make_unique<CTaSkeletonAnimation>(CTaIdentifier("sway"));
        MakeAnimation(*scene->Animation);
        scene->Camera = new CTaCamera(CTaIdentifier("global"), CTaIdentifier("bench_eye"), false);
        CTaCameraManager::GetInstance()->SetCurrentCamera(scene->Camera);
        CTaLayerManager::GetInstance()->Initialize();
        scene->Layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
        CTaEntity3Manager* entities = CTaEntity3Manager::GetInstance();
        for (int e = 0; e < kEntities; ++e)
        {
            CTaEntity3* entity = entities->CreateDynamicEntity(scene->Mesh.get(), scene->Layer, true,
                                                               CTaVector3(float(e % 40), float(e / 40), 0.0f),
                                                               CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1));
            entity->SetSkeletonAnimation(scene->Animation.get(), true);
            entity->SetAnimationTime(float(e % kKeys) * 0.37f);
        }
        fs::remove_all(root);
        return scene;
    }();
    return s_scene;
}

void BM_LayerUpdateEntities(benchmark::State& state)
{
    SScene* scene = Scene();
    if (!scene)
    {
        state.SkipWithError("the importer, the device or the mesh failed");
        return;
    }
    for (auto _ : state)
    {
        scene->Layer->UpdateEntities(false, scene->Camera, scene->Camera, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntities);
    state.counters["vertices"] = double(scene->Mesh->GetSubMesh(0)->GetVertexCount());
    state.counters["cpu_skinned"] =
        double(!scene->Layer->GetEntity3(0) || !scene->Layer->GetEntity3(0)->GetSubMeshInstance(0)->IsGPUSkinned());
}

void BM_GlmEntities(benchmark::State& state)
{
    SScene* scene = Scene();
    if (!scene)
    {
        state.SkipWithError("the importer, the device or the mesh failed");
        return;
    }
    const CTaSubMesh& subMesh = *scene->Mesh->GetSubMesh(0);
    struct SKey
    {
        float time;
        glm::vec3 position, scale;
        glm::quat rotation;
    };
    std::vector<SKey> keys;
    for (int b = 0; b < kBones; ++b)
        for (int k = 0; k < kKeys; ++k)
        {
            const CTaPRSAnimationKey& key = scene->Animation->GetBoneAnimation(b).GetKey(k);
            const CTaQuaternion& q = key.GetRotation();
            keys.push_back({key.GetTime(), glm::make_vec3(&key.GetPosition().x), glm::make_vec3(&key.GetScale().x),
                            glm::quat(q.w, q.x, q.y, q.z)});
        }
    const float length = float(kKeys - 1);
    std::vector<float> times(kEntities);
    for (int e = 0; e < kEntities; ++e)
        times[size_t(e)] = float(e % kKeys) * 0.37f;
    std::vector<std::vector<STaSubMeshVertex>> vertices(kEntities,
                                                        std::vector<STaSubMeshVertex>(size_t(subMesh.GetVertexCount())));
    glm::mat4 matrices[kBones];
    for (auto _ : state)
    {
        for (int e = 0; e < kEntities; ++e)
        {
            const float t = times[size_t(e)];
            const int segment = std::min(int(t), kKeys - 2);
            const float f = t - float(segment);
            for (int b = 0; b < kBones; ++b)
            {
                const SKey& a = keys[size_t(b * kKeys + segment)];
                const SKey& c = keys[size_t(b * kKeys + segment + 1)];
                // The engine's normalised linear blend of the two keys.
                const glm::quat rotation = glm::normalize(
                    glm::quat(glm::mix(a.rotation.w, c.rotation.w, f), glm::mix(a.rotation.x, c.rotation.x, f),
                              glm::mix(a.rotation.y, c.rotation.y, f), glm::mix(a.rotation.z, c.rotation.z, f)));
                matrices[b] = glm::translate(glm::mat4(1.0f), glm::mix(a.position, c.position, f)) *
                              glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), glm::mix(a.scale, c.scale, f));
            }
            ta_bench_glm::SkinVertices(subMesh, matrices, vertices[size_t(e)].data());
            // The player's step: 4 time units a second, wrapping at the length.
            times[size_t(e)] = std::fmod(t + 4.0f * kStep, length);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntities);
    state.counters["vertices"] = double(subMesh.GetVertexCount());
}

BENCHMARK(BM_LayerUpdateEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlmEntities)->Unit(benchmark::kMillisecond);

} // namespace
