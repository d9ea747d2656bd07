// The scene layer's animation read from a file: a skinned two-bone chain with
// two animation stacks, written as ASCII FBX by assimp's exporter, read back
// through the layer: stacks, layers, curves keyed per channel, evaluation at
// a time, and the animation importer's property animation built from it; and
// a small hand-written ASCII FBX with a rotation pivot, whose rotation the
// reader animates through a helper channel of the node's pivot chain.
#include "TaFBXTestSupport.h"

#include "TaFBXImporter/TaFBXAnimSampling.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXShared/TaFBXSkeleton.h"
#include "animation/TaPropertyAnimation.h"
#include "support/TaTestSupport.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace ta_fbx_test;

namespace
{
constexpr int KEYS = 4;
constexpr double FPS = 30.0;

// Bone 0 moves along x (0.25 per key) and turns about z (20 degrees per key)
// in the first stack; the second stack moves it along y only.
bool ExportAnimatedChain(const std::string& path)
{
    aiScene scene;
    scene.mRootNode = new aiNode("Root");
    aiNode* bones[2] = {new aiNode("bone0"), new aiNode("bone1")};
    scene.mRootNode->addChildren(1, &bones[0]);
    bones[0]->addChildren(1, &bones[1]);
    bones[1]->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(0, 2, 0));
    aiNode* body = new aiNode("body");
    scene.mRootNode->addChildren(1, &body);
    body->mNumMeshes = 1;
    body->mMeshes = new unsigned[1]{0};

    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh*[1];
    aiMesh* mesh = new aiMesh();
    scene.mMeshes[0] = mesh;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = 6;
    mesh->mVertices = new aiVector3D[6];
    for (int i = 0; i < 6; ++i)
        mesh->mVertices[i] = aiVector3D(static_cast<float>(i % 3), static_cast<float>(i / 3), 0.0f);
    mesh->mNumFaces = 2;
    mesh->mFaces = new aiFace[2];
    mesh->mNumBones = 2;
    mesh->mBones = new aiBone*[2];
    for (unsigned b = 0; b < 2; ++b)
    {
        mesh->mFaces[b].mNumIndices = 3;
        mesh->mFaces[b].mIndices = new unsigned[3]{3 * b, 3 * b + 1, 3 * b + 2};
        aiBone* bone = new aiBone();
        bone->mName = bones[b]->mName;
        bone->mNumWeights = 3;
        bone->mWeights = new aiVertexWeight[3];
        for (unsigned k = 0; k < 3; ++k)
            bone->mWeights[k] = aiVertexWeight(3 * b + k, 1.0f);
        mesh->mBones[b] = bone;
    }
    scene.mNumMaterials = 1;
    scene.mMaterials = new aiMaterial*[1]{new aiMaterial()};

    scene.mNumAnimations = 2;
    scene.mAnimations = new aiAnimation*[2];
    for (int a = 0; a < 2; ++a)
    {
        aiAnimation* animation = new aiAnimation();
        scene.mAnimations[a] = animation;
        animation->mName = aiString(a == 0 ? "Walk" : "Jump");
        // Key times in seconds (one tick a second): assimp's exporter writes
        // them as seconds whatever the ticks per second say.
        animation->mTicksPerSecond = 1.0;
        animation->mDuration = (KEYS - 1) / FPS;
        animation->mNumChannels = 1;
        animation->mChannels = new aiNodeAnim*[1];
        aiNodeAnim* channel = new aiNodeAnim();
        animation->mChannels[0] = channel;
        channel->mNodeName = bones[0]->mName;
        channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys = KEYS;
        channel->mPositionKeys = new aiVectorKey[KEYS];
        channel->mRotationKeys = new aiQuatKey[KEYS];
        channel->mScalingKeys = new aiVectorKey[KEYS];
        for (int k = 0; k < KEYS; ++k)
        {
            const float step = static_cast<float>(k * k); // not on a line: every key stays
            const double time = k / FPS;
            channel->mPositionKeys[k] =
                aiVectorKey(time, a == 0 ? aiVector3D(0.25f * step, 0, 0) : aiVector3D(0, step, 0));
            const float angle = a == 0 ? static_cast<float>(20.0 * k * M_PI / 180.0) : 0.0f;
            channel->mRotationKeys[k] = aiQuatKey(time, aiQuaternion(aiVector3D(0, 0, 1), angle));
            channel->mScalingKeys[k] = aiVectorKey(time, aiVector3D(1, 1, 1));
        }
    }
    Assimp::Exporter exporter;
    return exporter.Export(&scene, "fbxa", path) == AI_SUCCESS;
}
} // namespace

class TaFBXAnimLayerReadTest : public ta_test_support::TempFolderTest
{
protected:
    TaFBXAnimLayerReadTest() : TempFolderTest("ta_fbx_anim_layer_") {}
};

TEST_F(TaFBXAnimLayerReadTest, StacksCurvesAndEvaluation)
{
    const std::string path = Path("chain.fbx");
    ASSERT_TRUE(ExportAnimatedChain(path));
    CScopedManager manager;
    CTaFBXScene* scene = LoadScene(manager.Get(), path);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetAnimStackCount(), 2);
    EXPECT_EQ(scene->GetAnimStack(0)->Name, "Walk");
    CTaFBXAnimLayer* layer = scene->GetAnimLayer(0);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(scene->GetAnimLayer(1), nullptr);
    EXPECT_EQ(scene->GetAnimLayer(2), nullptr);

    const CTaFBXNode* bone0 = scene->FindNodeByName("bone0");
    const CTaFBXNode* bone1 = scene->FindNodeByName("bone1");
    ASSERT_NE(bone0, nullptr);
    ASSERT_NE(bone1, nullptr);
    EXPECT_TRUE(layer->IsAnimated(bone0));
    EXPECT_FALSE(layer->IsAnimated(bone1));

    // Nine curves, keyed at the channel's times, values as keyed (rotation in
    // degrees).
    for (ETaFBXTransformProperty property : {e_fbx_property_translation, e_fbx_property_rotation,
                                             e_fbx_property_scaling})
        for (const char* channel : {"X", "Y", "Z"})
            ASSERT_NE(bone0->GetCurve(layer, property, channel), nullptr) << property << channel;
    const CTaFBXAnimCurve* tx = bone0->GetCurve(layer, e_fbx_property_translation, "X");
    const CTaFBXAnimCurve* rz = bone0->GetCurve(layer, e_fbx_property_rotation, "Z");
    ASSERT_EQ(tx->KeyGetCount(), KEYS);
    ASSERT_EQ(rz->KeyGetCount(), KEYS);
    for (int k = 0; k < KEYS; ++k)
    {
        EXPECT_NEAR(tx->KeyGet(k).GetTime().GetSecondDouble(), k / FPS, 1e-7) << k;
        EXPECT_NEAR(tx->KeyGet(k).GetValue(), 0.25 * k * k, 1e-5) << k;
        EXPECT_NEAR(rz->KeyGet(k).GetValue(), 20.0 * k, 1e-3) << k;
    }

    // At a time between keys: linear position, spherical rotation; the child
    // follows in the global transform; the default pose is unchanged.
    CTaFBXTime between;
    between.SetSecondDouble(1.5 / FPS);
    const CTaFBXMatrix local = bone0->EvaluateLocalTransform(between);
    EXPECT_NEAR(local.GetT()[0], 0.25 * 2.5, 1e-5);
    EXPECT_NEAR(local.GetR()[2], 30.0, 1e-3);
    const CTaFBXVector4 child = bone1->EvaluateGlobalTransform(between).GetT();
    EXPECT_NEAR(child[0], 0.25 * 2.5 - 2.0 * std::sin(30.0 * M_PI / 180.0), 1e-4);
    EXPECT_NEAR(child[1], 2.0 * std::cos(30.0 * M_PI / 180.0), 1e-4);
    EXPECT_TRUE(bone0->EvaluateLocalTransform().IsIdentity(1e-6));

    // The importer exports the first stack only: bone0 moves along x.
    CTaFBXSkeleton skeleton;
    skeleton.Build(scene->GetRootNode());
    TaFBXAnimBoneGroups groups;
    ASSERT_TRUE(TaFBXAnimCollectAnimatedBones(scene, groups));
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].size(), 1u);
    STaAnimExportOptions options;
    options.prs = true;
    TaFBXAnimComputeTimeSpan(options);
    CTaPropertyAnimation* built = nullptr;
    ASSERT_TRUE(TaFBXAnimBuildPropertyAnimation(skeleton, groups, path.c_str(), built, options));
    std::unique_ptr<CTaPropertyAnimation> animation(built);
    EXPECT_EQ(animation->GetIdentifier(), CTaIdentifier("chain"));
    const CTaTransformTracks* tracks = animation->GetTransformTracks(CTaIdentifier("bone0"));
    ASSERT_NE(tracks, nullptr);
    const CTaAnimKeyTrack<CTaAnimTransform>* track = tracks->GetTransformTrack();
    ASSERT_EQ(track->GetKeyCount(), KEYS);
    const CTaAnimTransform& last = track->GetKeys()[KEYS - 1].m_value;
    EXPECT_NEAR(track->GetKeys()[KEYS - 1].m_time, (KEYS - 1) / FPS, 1e-6);
    EXPECT_NEAR(last.m_position.x, 0.25 * 9, 1e-5);
    EXPECT_NEAR(last.m_position.y, 0.0, 1e-6);
    // The key holds the conjugate: a turn of +60 degrees about z has z = -sin(30).
    EXPECT_NEAR(last.m_rotation.z, -std::sin(30.0 * M_PI / 180.0), 1e-5);
    EXPECT_NEAR(last.m_rotation.w, std::cos(30.0 * M_PI / 180.0), 1e-5);
    EXPECT_EQ(animation->GetTransformTracks(CTaIdentifier("bone1")), nullptr) << "no curve, no track";
}

// A node with a rotation pivot: the reader splits it into a chain of helper
// nodes and animates the chain's rotation step through the helper channel
// "arm_$AssimpFbx$_Rotation". The layer gives the three rotation curves and
// no others, and evaluates the chain with the animated step (the rotation
// turns about the pivot).
const char kPivotFile[] =
    "; FBX 7.4.0 project file\n"
    "FBXHeaderExtension:  {\n"
    "\tFBXHeaderVersion: 1003\n"
    "\tFBXVersion: 7400\n"
    "}\n"
    "Objects:  {\n"
    "\tModel: 1000, \"Model::arm\", \"Null\" {\n"
    "\t\tVersion: 232\n"
    "\t\tProperties70:  {\n"
    "\t\t\tP: \"RotationPivot\", \"Vector3D\", \"Vector\", \"\",0,1,0\n"
    "\t\t\tP: \"ScalingPivot\", \"Vector3D\", \"Vector\", \"\",0,1,0\n"
    "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1,0,0\n"
    "\t\t}\n"
    "\t}\n"
    "\tModel: 1001, \"Model::hand\", \"Null\" {\n"
    "\t\tVersion: 232\n"
    "\t\tProperties70:  {\n"
    "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",0,2,0\n"
    "\t\t}\n"
    "\t}\n"
    "\tAnimationStack: 3000, \"AnimStack::Turn\", \"\" {\n"
    "\t\tProperties70:  {\n"
    "\t\t\tP: \"LocalStop\", \"KTime\", \"Time\", \"\",46186158000\n"
    "\t\t}\n"
    "\t}\n"
    "\tAnimationLayer: 3001, \"AnimLayer::BaseLayer\", \"\" {\n"
    "\t}\n"
    "\tAnimationCurveNode: 3002, \"AnimCurveNode::R\", \"\" {\n"
    "\t\tProperties70:  {\n"
    "\t\t\tP: \"d|X\", \"Number\", \"\", \"A\",0\n"
    "\t\t\tP: \"d|Y\", \"Number\", \"\", \"A\",0\n"
    "\t\t\tP: \"d|Z\", \"Number\", \"\", \"A\",0\n"
    "\t\t}\n"
    "\t}\n"
    "\tAnimationCurve: 3003, \"AnimCurve::\", \"\" {\n"
    "\t\tDefault: 0\n"
    "\t\tKeyVer: 4008\n"
    "\t\tKeyTime: *2 {\n"
    "\t\t\ta: 0,46186158000\n"
    "\t\t}\n"
    "\t\tKeyValueFloat: *2 {\n"
    "\t\t\ta: 0,90\n"
    "\t\t}\n"
    "\t\tKeyAttrFlags: *1 {\n"
    "\t\t\ta: 24836\n"
    "\t\t}\n"
    "\t\tKeyAttrDataFloat: *4 {\n"
    "\t\t\ta: 0,0,0,0\n"
    "\t\t}\n"
    "\t\tKeyAttrRefCount: *1 {\n"
    "\t\t\ta: 2\n"
    "\t\t}\n"
    "\t}\n"
    "}\n"
    "Connections:  {\n"
    "\tC: \"OO\",1000,0\n"
    "\tC: \"OO\",1001,1000\n"
    "\tC: \"OO\",3001,3000\n"
    "\tC: \"OO\",3002,3001\n"
    "\tC: \"OP\",3002,1000, \"Lcl Rotation\"\n"
    "\tC: \"OP\",3003,3002, \"d|Z\"\n"
    "}\n";

TEST_F(TaFBXAnimLayerReadTest, HelperChannelAnimatesItsChainStep)
{
    const std::string path = Path("pivot.fbx");
    ta_test_support::WriteFileText(path, kPivotFile);
    CScopedManager manager;
    CTaFBXScene* scene = LoadScene(manager.Get(), path);
    ASSERT_NE(scene, nullptr);
    const CTaFBXNode* arm = scene->FindNodeByName("arm");
    const CTaFBXNode* hand = scene->FindNodeByName("hand");
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(scene->FindNodeByName("arm_$AssimpFbx$_Rotation"), nullptr) << "helpers are folded into their node";
    ASSERT_GT(arm->GetChain().size(), 3u);
    CTaFBXAnimLayer* layer = scene->GetAnimLayer(0);
    ASSERT_NE(layer, nullptr);
    for (const char* axis : {"X", "Y", "Z"})
    {
        EXPECT_NE(arm->GetCurve(layer, e_fbx_property_rotation, axis), nullptr) << axis;
        EXPECT_EQ(arm->GetCurve(layer, e_fbx_property_translation, axis), nullptr) << axis;
        EXPECT_EQ(arm->GetCurve(layer, e_fbx_property_scaling, axis), nullptr) << axis;
    }
    const CTaFBXAnimCurve* rz = arm->GetCurve(layer, e_fbx_property_rotation, "Z");
    ASSERT_EQ(rz->KeyGetCount(), 2);
    EXPECT_EQ(rz->KeyGet(1).GetTime().Get(), CTaFBXTime::TICKS_PER_SECOND);
    EXPECT_NEAR(rz->KeyGet(1).GetValue(), 90.0, 1e-3);

    CTaFBXTime half, one;
    half.SetSecondDouble(0.5);
    one.SetSecondDouble(1.0);
    // Half way: 45 degrees about the pivot (0, 1, 0), after the translation (1, 0, 0).
    const CTaFBXMatrix local = arm->EvaluateLocalTransform(half);
    const double s45 = std::sqrt(0.5);
    EXPECT_NEAR(local.GetT()[0], 1.0 + s45, 1e-5);
    EXPECT_NEAR(local.GetT()[1], 1.0 - s45, 1e-5);
    EXPECT_NEAR(local.GetR()[2], 45.0, 1e-3);
    // At 1 s the arm's origin is at (2, 1, 0) and the hand, 2 up the arm, at (0, 1, 0).
    const CTaFBXVector4 handAtOne = hand->EvaluateGlobalTransform(one).GetT();
    EXPECT_NEAR(handAtOne[0], 0.0, 1e-5);
    EXPECT_NEAR(handAtOne[1], 1.0, 1e-5);
    // The default pose: no rotation, the translation alone.
    EXPECT_NEAR(arm->EvaluateLocalTransform().GetR()[2], 0.0, 1e-9);
    EXPECT_NEAR(arm->EvaluateLocalTransform().GetT()[0], 1.0, 1e-6);
}
