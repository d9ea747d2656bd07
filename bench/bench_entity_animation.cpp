// The animation players of 3D entities: 100 entities over one 64-bone mesh
// play a property animation through their animation graphs (the property
// player), beside 100 playing the same keys through the skeleton player, in
// the same run. One iteration is one frame of 1/60 s for all 100 entities:
// the player's update and the bone matrices (the mesh has no sub-meshes, so
// no skinning follows). The keys: 64 bones of 600 PRS keys each, 0.1 apart,
// looping; the entities start at staggered times.
#include "animation/TaAnimLayout.h"
#include "animation/TaAnimTracks.h"
#include "animation/TaAnimationPlayer.h"
#include "animation/TaPropertyAnimation.h"
#include "animation/TaSkeletonAnimation.h"
#include "core/TaId.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaEntity3.h"
#include "objects/TaMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBones = 64;
constexpr int kKeys = 600;
constexpr int kEntities = 100;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kKeyStep = 0.1f;

float NextValue(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return static_cast<float>((state >> 8) & 0xFFFF) * (1.0f / 32768.0f) - 1.0f;
}

std::string BoneName(int b)
{
    char name[16];
    std::snprintf(name, sizeof(name), "bone_%03d", b);
    return name;
}

// The keys once, as a skeleton animation and as the property animation of
// the same transforms (one transform track per bone, named as the bone).
struct SAnimations
{
    SAnimations() : skeleton(CTaIdentifier("bench_walk"))
    {
        uint32_t seed = 2026;
        skeleton.SetBoneAnimationCount(kBones);
        property = new CTaPropertyAnimation(CTaIdentifier("bench_walk_prs"), CTaResource::e_status_loaded);
        property->SetDuration(float(kKeys - 1) * kKeyStep);
        for (int b = 0; b < kBones; ++b)
        {
            CTaPRSAnimationKey* out = skeleton.GetBoneAnimation(b).AllocateKeys(kKeys);
            CTaTransformTracks* tracks = property->AddTransformTracks(CTaIdentifier(BoneName(b).c_str()),
                                                                      e_anim_type_transform, e_interpolation_linear);
            for (int k = 0; k < kKeys; ++k)
            {
                const CTaVector3 p(NextValue(seed) * 10, NextValue(seed) * 10, NextValue(seed) * 10);
                float q[4] = {NextValue(seed), NextValue(seed), NextValue(seed), NextValue(seed)};
                const float n = 1.0f / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
                const CTaVector3 s(1 + NextValue(seed) * 0.1f, 1 + NextValue(seed) * 0.1f, 1 + NextValue(seed) * 0.1f);
                out[k].SetTime(float(k) * kKeyStep);
                out[k].SetPosition(p);
                out[k].SetRotation(q[0] * n, q[1] * n, q[2] * n, q[3] * n);
                out[k].SetScale(s);
                tracks->GetTransformTrack()->AddKey(float(k) * kKeyStep).m_value =
                    CTaAnimTransform(p, out[k].GetRotation(), s);
            }
        }
        // The property player plays managed animations, by name.
        CTaAnimationResManager::GetInstance()->AddObject(property, TTaString<char>());
        std::string xml = "<mesh name='bench_rig'><bone_list>";
        for (int b = 0; b < kBones; ++b)
            xml += "<bone id='" + std::to_string(b) + "' name='" + BoneName(b) + "' parent='" +
                   (b ? BoneName(b - 1) : std::string()) + "' type=''/>";
        xml += "</bone_list></mesh>";
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML().Parse(tree, xml.c_str());
        mesh = std::make_unique<CTaMesh>(CTaIdentifier("bench_rig"));
        mesh->LoadFromStream(tree.GetRootNode());
        CTaEntity3Manager::GetInstance()->Initialize();
    }

    CTaSkeletonAnimation skeleton;
    CTaPropertyAnimation* property = nullptr; // managed
    std::unique_ptr<CTaMesh> mesh;
};

SAnimations& Animations()
{
    static SAnimations* s_animations = new SAnimations;
    return *s_animations;
}

// Argument 0: through the animation graph; 1: through the skeleton player.
void BM_EntityAnimationPlayers(benchmark::State& state)
{
    SAnimations& animations = Animations();
    const bool graph = state.range(0) == 0;
    std::vector<CTaEntity3*> entities;
    for (int e = 0; e < kEntities; ++e)
    {
        CTaEntity3* entity = CTaEntity3Manager::GetInstance()->CreateEntity3AutoName(
            TAID::GetSingleton()->global, nullptr, true, CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0),
            CTaVector3(1, 1, 1), animations.mesh.get());
        if (graph)
            entity->GetAnimationPlayer()->SetPropertyAnimation(animations.property, true, nullptr);
        else
            entity->SetSkeletonAnimation(&animations.skeleton, true);
        entity->GetAnimationPlayer()->SetTime(float(e) * 0.37f);
        entities.push_back(entity);
    }
    const CTaAnimationPlayer& first = *entities[0]->GetAnimationPlayer();
    if (entities[0]->GetSkinningMatrixCount() != kBones || !first.HasSkeletonAnimation() ||
        first.GetBoneCount() != kBones || !first.IsPlaying())
        state.SkipWithError("the entity does not play 64 bones");
    for (auto _ : state)
    {
        for (CTaEntity3* entity : entities)
            entity->UpdateAnimation(kFrameTime, false);
        benchmark::DoNotOptimize(entities[kEntities - 1]->GetSkinningMatrices()[kBones - 1].m[12]);
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
    state.counters["time_per_bone"] = benchmark::Counter(double(kEntities) * kBones,
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    for (CTaEntity3* entity : entities)
        CTaEntity3Manager::GetInstance()->DestroyEntity3(entity);
}
BENCHMARK(BM_EntityAnimationPlayers)->ArgName("skeleton")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
