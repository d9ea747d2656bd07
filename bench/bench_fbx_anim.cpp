// Building an animation from an FBX file with the FBX animation importer's
// sampling, flat and not, beside assimp's ReadFile of the same file alone, in
// the same run. The file is a generated ASCII FBX (written by assimp's own
// exporter): 100 bones in ten chains of ten, each bone skinned to a triangle
// and keyed 600 times (20 s at 30 frames per second) in translation,
// rotation and scaling. The importer's figures include assimp's read (the
// scene layer reads through it), the layer scene with its curves, the
// skeleton, the gathering of the animated bones and the property animation
// (prs keys sampled at every key time, then optimised); the difference to the
// ReadFile figure is the importer's own cost. The sampling-only figures time
// the skeleton, the gathering and the property animation on a scene loaded
// once, which the machine's noise around the file read does not hide.
//
// Set TA_BENCH_KEEP to keep the generated file in the temporary folder.
#include "TaFBXImporter/TaFBXAnimSampling.h"
#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXScene/TaFBXSceneImporter.h"
#include "TaFBXShared/TaFBXSkeleton.h"
#include "animation/TaPropertyAnimation.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr int CHAINS = 10;
constexpr int CHAIN_LENGTH = 10;
constexpr int BONES = CHAINS * CHAIN_LENGTH;
constexpr int KEYS = 600;

std::string WriteAnimatedFile()
{
    const fs::path path = fs::temp_directory_path() / ("ta_bench_fbx_anim_" + std::to_string(getpid()) + ".fbx");
    aiScene scene;
    scene.mRootNode = new aiNode("Root");
    aiNode* bones[BONES];
    for (int chain = 0; chain < CHAINS; ++chain)
    {
        aiNode* parent = scene.mRootNode;
        for (int link = 0; link < CHAIN_LENGTH; ++link)
        {
            const int b = chain * CHAIN_LENGTH + link;
            bones[b] = new aiNode("bone" + std::to_string(b));
            bones[b]->mTransformation =
                aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(link == 0 ? 2.0f * chain : 0.0f, 1, 0));
            parent->addChildren(1, &bones[b]);
            parent = bones[b];
        }
    }
    aiNode* body = new aiNode("body");
    scene.mRootNode->addChildren(1, &body);
    body->mNumMeshes = 1;
    body->mMeshes = new unsigned[1]{0};

    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh*[1];
    aiMesh* mesh = new aiMesh();
    scene.mMeshes[0] = mesh;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = 3 * BONES;
    mesh->mVertices = new aiVector3D[3 * BONES];
    for (int i = 0; i < 3 * BONES; ++i)
        mesh->mVertices[i] = aiVector3D(static_cast<float>(i % 3), static_cast<float>(i / 3), 0.0f);
    mesh->mNumFaces = BONES;
    mesh->mFaces = new aiFace[BONES];
    mesh->mNumBones = BONES;
    mesh->mBones = new aiBone*[BONES];
    for (int b = 0; b < BONES; ++b)
    {
        const unsigned first = 3u * static_cast<unsigned>(b);
        mesh->mFaces[b].mNumIndices = 3;
        mesh->mFaces[b].mIndices = new unsigned[3]{first, first + 1, first + 2};
        aiBone* bone = new aiBone();
        bone->mName = bones[b]->mName;
        bone->mNumWeights = 3;
        bone->mWeights = new aiVertexWeight[3];
        for (unsigned k = 0; k < 3; ++k)
            bone->mWeights[k] = aiVertexWeight(first + k, 1.0f);
        mesh->mBones[b] = bone;
    }
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial*[1]{new aiMaterial()};

    scene.mNumAnimations = 1;
    scene.mAnimations = new aiAnimation*[1];
    aiAnimation* animation = new aiAnimation();
    scene.mAnimations[0] = animation;
    animation->mName = aiString("Take 001");
    // Key times in seconds (one tick a second): assimp's exporter writes them
    // as seconds whatever the ticks per second say, and its reader keeps only
    // the keys inside the stack's span.
    animation->mTicksPerSecond = 1.0;
    animation->mDuration = KEYS / 30.0 + 1.0; // a margin: the span the reader keeps keys within
    animation->mNumChannels = BONES;
    animation->mChannels = new aiNodeAnim*[BONES];
    for (int b = 0; b < BONES; ++b)
    {
        aiNodeAnim* channel = new aiNodeAnim();
        channel->mNodeName = bones[b]->mName;
        channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys = KEYS;
        channel->mPositionKeys = new aiVectorKey[KEYS];
        channel->mRotationKeys = new aiQuatKey[KEYS];
        channel->mScalingKeys = new aiVectorKey[KEYS];
        for (int k = 0; k < KEYS; ++k)
        {
            const double time = k / 30.0;
            const float phase = 0.05f * static_cast<float>(k) + 0.3f * static_cast<float>(b);
            channel->mPositionKeys[k] = aiVectorKey(time, aiVector3D(0.1f * std::sin(phase), 1.0f, 0.0f));
            channel->mRotationKeys[k] = aiQuatKey(time, aiQuaternion(aiVector3D(0, 0, 1), 0.5f * std::sin(phase)));
            channel->mScalingKeys[k] = aiVectorKey(time, aiVector3D(1.0f + 0.05f * std::cos(phase), 1.0f, 1.0f));
        }
        animation->mChannels[b] = channel;
    }
    Assimp::Exporter exporter;
    if (exporter.Export(&scene, "fbxa", path.string()) != AI_SUCCESS)
        return std::string();
    return path.string();
}

const std::string& AnimatedFile()
{
    static const std::string path = WriteAnimatedFile();
    return path;
}

struct SRemoveFile
{
    ~SRemoveFile()
    {
        if (!std::getenv("TA_BENCH_KEEP") && !AnimatedFile().empty())
            fs::remove(AnimatedFile());
    }
} s_removeFile;

// Load, skeleton, animated bones and the property animation; the number of
// transform keys built.
int64_t ConvertOnce(const std::string& path, bool flat)
{
    CTaFBXManager* manager = CTaFBXManager::Create();
    CTaFBXScene* scene = CTaFBXScene::Create(manager, "Scene");
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager, "");
    int64_t keys = -1;
    if (importer->Initialize(path.c_str(), -1, manager->GetIOSettings()) && importer->Import(scene))
    {
        STaAnimExportOptions options;
        options.prs = true;
        options.flat = flat;
        TaFBXAnimComputeTimeSpan(options);
        CTaFBXSkeleton skeleton;
        skeleton.Build(scene->GetRootNode());
        TaFBXAnimBoneGroups groups;
        CTaPropertyAnimation* animation = nullptr;
        if (TaFBXAnimCollectAnimatedBones(scene, groups) &&
            TaFBXAnimBuildPropertyAnimation(skeleton, groups, path.c_str(), animation, options))
        {
            keys = 0;
            for (const CTaTransformTracks* tracks : animation->GetTransformTracks())
                keys += tracks->GetTransformTrack()->GetKeyCount();
        }
        delete animation;
    }
    importer->Destroy();
    manager->Destroy();
    return keys;
}

void BM_ImporterProperty(benchmark::State& state)
{
    const std::string& path = AnimatedFile();
    if (path.empty() || ConvertOnce(path, false) <= 0)
    {
        state.SkipWithError("the generated file did not convert");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertOnce(path, false));
}
BENCHMARK(BM_ImporterProperty)->Unit(benchmark::kMillisecond);

void BM_ImporterPropertyFlat(benchmark::State& state)
{
    const std::string& path = AnimatedFile();
    if (path.empty() || ConvertOnce(path, true) <= 0)
    {
        state.SkipWithError("the generated file did not convert");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertOnce(path, true));
}
BENCHMARK(BM_ImporterPropertyFlat)->Unit(benchmark::kMillisecond);

// The sampling alone on a scene loaded once: skeleton, animated bones and the
// property animation.
void SampleOnly(benchmark::State& state, bool flat)
{
    const std::string& path = AnimatedFile();
    CTaFBXManager* manager = CTaFBXManager::Create();
    CTaFBXScene* scene = CTaFBXScene::Create(manager, "Scene");
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager, "");
    if (path.empty() || !importer->Initialize(path.c_str(), -1, manager->GetIOSettings()) || !importer->Import(scene))
    {
        state.SkipWithError("the generated file did not load");
        manager->Destroy();
        return;
    }
    STaAnimExportOptions options;
    options.prs = true;
    options.flat = flat;
    TaFBXAnimComputeTimeSpan(options);
    for (auto _ : state)
    {
        CTaFBXSkeleton skeleton;
        skeleton.Build(scene->GetRootNode());
        TaFBXAnimBoneGroups groups;
        CTaPropertyAnimation* animation = nullptr;
        TaFBXAnimCollectAnimatedBones(scene, groups);
        TaFBXAnimBuildPropertyAnimation(skeleton, groups, path.c_str(), animation, options);
        benchmark::DoNotOptimize(animation);
        if (animation)
        {
            int64_t keys = 0;
            for (const CTaTransformTracks* tracks : animation->GetTransformTracks())
                keys += tracks->GetTransformTrack()->GetKeyCount();
            state.counters["tracks"] = animation->GetTransformTracks().GetCount();
            state.counters["keys_after_optimize"] = static_cast<double>(keys);
            state.counters["bones"] = skeleton.GetBoneCount();
            const CTaFBXAnimCurve* curve =
                skeleton.GetBone(0)->Node->GetCurve(scene->GetAnimLayer(0), e_fbx_property_translation, "X");
            state.counters["curve_keys"] = curve ? curve->KeyGetCount() : -1;
        }
        delete animation;
    }
    manager->Destroy();
}

void BM_SamplingOnly(benchmark::State& state)
{
    SampleOnly(state, false);
}
BENCHMARK(BM_SamplingOnly)->Unit(benchmark::kMillisecond);

void BM_SamplingOnlyFlat(benchmark::State& state)
{
    SampleOnly(state, true);
}
BENCHMARK(BM_SamplingOnlyFlat)->Unit(benchmark::kMillisecond);

// The peer: assimp's ReadFile alone, with the reader's settings of the layer.
void BM_AssimpReadFile(benchmark::State& state)
{
    const std::string& path = AnimatedFile();
    for (auto _ : state)
    {
        Assimp::Importer importer;
        importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
        importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_OPTIMIZE_EMPTY_ANIMATION_CURVES, false);
        const aiScene* scene = importer.ReadFile(path, 0);
        if (!scene || scene->mNumAnimations == 0)
        {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_AssimpReadFile)->Unit(benchmark::kMillisecond);
} // namespace

