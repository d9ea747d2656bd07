// The animation importer's sampling checked against assimp's own channels on
// Debian's assimp-testmodels: prs key times and values (local), and flat
// values (the bone matrix times the product of the ancestors' channel
// transforms), within a relative 1e-5.
#include "TaFBXTestSupport.h"

#include "TaFBXImporter/TaFBXAnimSampling.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXShared/TaFBXSkeleton.h"
#include "animation/TaAnimTracks.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <string_view>

using namespace ta_fbx_test;

namespace
{
// Reads each model twice, with assimp and with the scene layer, and compares the keys the importer
// samples with values worked out from assimp's channels. Bones and channels are matched by name.
// The local pass compares key by key; the flat pass reuses the same key times and rebuilds the
// reference from LocalAt and GlobalAt, turned by FromAssimp into the layer's matrix form. Both end
// in ExpectTransformNear, whose tolerance is relative for large values but stays at 1e-5 for
// expected values below 1, so that numbers around zero can match.
bool Near(double value, double expected)
{
    return std::fabs(value - expected) <= 1e-5 * std::max(1.0, std::fabs(expected));
}

// A rate of zero or less counts as one tick per second: 30 ticks are 1 s at a rate of 30, and 30 s
// without a rate.
double Seconds(double ticks, const aiAnimation* animation)
{
    return ticks / (animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 1.0);
}

// Linear (vectors) or spherical (quaternions) value of assimp's keys at a
// time in seconds, the end keys held outside.
aiVector3D VectorAt(const aiVectorKey* keys, unsigned count, double seconds, const aiAnimation* animation)
{
    // Reads the first key unchecked, so the caller must pass at least one; LocalAt tests the key
    // counts before it calls.
    if (Seconds(keys[0].mTime, animation) >= seconds)
        return keys[0].mValue;
    // The keys must be in ascending time. The time is already known to lie after the first key, so
    // the first segment whose end is not before it is the one that holds it. With a single key the
    // loop does not run and that key's value is returned.
    for (unsigned i = 0; i + 1 < count; ++i)
    {
        const double a = Seconds(keys[i].mTime, animation), b = Seconds(keys[i + 1].mTime, animation);
        if (seconds <= b)
        {
            // For keys at 1 s and 3 s, a time of 1.5 s gives f = 0.25. The test on b > a keeps the
            // division away from a zero length.
            const float f = b > a ? static_cast<float>((seconds - a) / (b - a)) : 0.0f;
            return keys[i].mValue + (keys[i + 1].mValue - keys[i].mValue) * f;
        }
    }
    return keys[count - 1].mValue;
}

// Finds its segment just as VectorAt does, and needs at least one key for the same reason.
aiQuaternion QuaternionAt(const aiQuatKey* keys, unsigned count, double seconds, const aiAnimation* animation)
{
    if (Seconds(keys[0].mTime, animation) >= seconds)
        return keys[0].mValue;
    for (unsigned i = 0; i + 1 < count; ++i)
    {
        const double a = Seconds(keys[i].mTime, animation), b = Seconds(keys[i + 1].mTime, animation);
        if (seconds <= b)
        {
            aiQuaternion out;
            // Interpolates along the shorter arc, so the result may come out with the opposite
            // sign to a stored key. ExpectTransformNear allows for that.
            aiQuaternion::Interpolate(out, keys[i].mValue, keys[i + 1].mValue,
                                      b > a ? static_cast<float>((seconds - a) / (b - a)) : 0.0f);
            return out;
        }
    }
    return keys[count - 1].mValue;
}

// Row-vector storage of assimp's column-vector matrix.
CTaFBXMatrix FromAssimp(const aiMatrix4x4& m)
{
    CTaFBXMatrix out;
    // The swapped indices transpose the matrix: the translation x in assimp's last column,
    // m[0][3], lands in row 3, column 0. Products therefore also change their order between the
    // two forms.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Set(r, c, m[c][r]);
    return out;
}

// The node's transform at a time: its channel's when it has one, else its
// own matrix.
aiMatrix4x4 LocalAt(const aiNode* node, const std::map<std::string, const aiNodeAnim*>& channels, double seconds,
                    const aiAnimation* animation)
{
    const auto found = channels.find(node->mName.C_Str());
    if (found == channels.end())
        return node->mTransformation;
    const aiNodeAnim* channel = found->second;
    // The channel replaces the node's own matrix as a whole. A part without keys becomes zero
    // translation, no rotation or unit scale, and is not taken from the node.
    const aiVector3D t = channel->mNumPositionKeys ? VectorAt(channel->mPositionKeys, channel->mNumPositionKeys,
                                                              seconds, animation)
                                                   : aiVector3D();
    const aiQuaternion q = channel->mNumRotationKeys ? QuaternionAt(channel->mRotationKeys,
                                                                    channel->mNumRotationKeys, seconds, animation)
                                                     : aiQuaternion();
    const aiVector3D s = channel->mNumScalingKeys ? VectorAt(channel->mScalingKeys, channel->mNumScalingKeys,
                                                             seconds, animation)
                                                  : aiVector3D(1, 1, 1);
    return aiMatrix4x4(s, q, t);
}

// The product of the node's ancestors' transforms and its own, root first;
// the geometric helper steps are left out as the layer leaves them out.
aiMatrix4x4 GlobalAt(const aiNode* node, const std::map<std::string, const aiNodeAnim*>& channels, double seconds,
                     const aiAnimation* animation)
{
    // Starts as the identity. The climb goes from the node up to the root and puts each parent on
    // the left, so the result is root * ... * parent * node.
    aiMatrix4x4 global;
    for (const aiNode* current = node; current; current = current->mParent)
    {
        // The search finds the marker anywhere in the name, because assimp puts the original
        // node's name in front of it. The loop still moves on to the parent, so only this one
        // factor is missing from the product.
        if (std::string_view(current->mName.C_Str()).find("$AssimpFbx$_Geometric") != std::string_view::npos)
            continue;
        global = LocalAt(current, channels, seconds, animation) * global;
    }
    return global;
}

// The parts are checked with EXPECT, so a wrong translation does not hide a wrong rotation or
// scale of the same key.
void ExpectTransformNear(const CTaAnimTransform& key, const CTaFBXMatrix& expected, const std::string& what)
{
    const CTaFBXVector4 t = expected.GetT();
    const CTaFBXQuaternion q = expected.GetQ();
    const CTaFBXVector4 s = expected.GetS();
    EXPECT_TRUE(Near(key.m_position.x, t[0]) && Near(key.m_position.y, t[1]) && Near(key.m_position.z, t[2]))
        << what << " translation " << key.m_position.x << " " << key.m_position.y << " " << key.m_position.z
        << " vs " << t[0] << " " << t[1] << " " << t[2];
    // The key holds the conjugate (x, y, z negated); a quaternion and its
    // negation are one rotation.
    const double sign = (-key.m_rotation.x * q[0] - key.m_rotation.y * q[1] - key.m_rotation.z * q[2] +
                         key.m_rotation.w * q[3]) < 0.0
                            ? -1.0
                            : 1.0;
    // The sign comes from the dot product of the conjugated key and the expected quaternion. If
    // the key gives (0, 0, 0, -1) and (0, 0, 0, 1) is expected, the product is -1 and the key is
    // negated before the comparison; without this, equal rotations would fail.
    EXPECT_TRUE(Near(-key.m_rotation.x * sign, q[0]) && Near(-key.m_rotation.y * sign, q[1]) &&
                Near(-key.m_rotation.z * sign, q[2]) && Near(key.m_rotation.w * sign, q[3]))
        << what << " rotation";
    EXPECT_TRUE(Near(key.m_scale.x, s[0]) && Near(key.m_scale.y, s[1]) && Near(key.m_scale.z, s[2]))
        << what << " scale";
}
} // namespace

// The parameter is a model's file name, which ModelPath turns into a path.
class TaFBXAnimPeerTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(TaFBXAnimPeerTest, SamplingEqualsAssimpChannels)
{
    const std::string path = ModelPath(GetParam());
    Assimp::Importer reference;
    // Both properties must be set before ReadFile. The first keeps pivots as helper nodes of their
    // own instead of baking them into the keys; the second keeps channels whose curves change
    // nothing, which would otherwise be missing from the comparison.
    reference.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
    reference.SetPropertyBool(AI_CONFIG_IMPORT_FBX_OPTIMIZE_EMPTY_ANIMATION_CURVES, false);
    // The importer object owns the scene, so every pointer taken from it below is valid only while
    // reference lives.
    const aiScene* source = reference.ReadFile(path, 0);
    ASSERT_NE(source, nullptr) << reference.GetErrorString();
    ASSERT_GT(source->mNumAnimations, 0u);
    const aiAnimation* animation = source->mAnimations[0];
    std::map<std::string, const aiNodeAnim*> channels;
    // If two channels carry one name, emplace keeps the first.
    for (unsigned c = 0; c < animation->mNumChannels; ++c)
        channels.emplace(animation->mChannels[c]->mNodeName.C_Str(), animation->mChannels[c]);

    CScopedManager manager;
    CTaFBXScene* scene = LoadScene(manager.Get(), path);
    ASSERT_NE(scene, nullptr);
    CTaFBXSkeleton skeleton;
    skeleton.Build(scene->GetRootNode());
    ASSERT_GT(skeleton.GetBoneCount(), 0);
    CTaFBXAnimLayer* layer = scene->GetAnimLayer(0);
    ASSERT_NE(layer, nullptr);

    // Bones may be skipped below, so the counters make sure at the end that the test has compared
    // something and did not pass on an empty loop.
    int comparedLocal = 0;
    int comparedFlat = 0;
    for (int32_t b = 0; b < skeleton.GetBoneCount(); ++b)
    {
        const CTaFBXNode* node = skeleton.GetBone(b)->Node;
        const auto found = channels.find(node->GetName());
        if (found == channels.end() || !node->GetChain().empty())
            continue; // only bones that a node channel animates whole
        const aiNodeAnim* channel = found->second;

        // prs, local: the key times are the channel's, the values its keys.
        STaFBXCurveSet curves;
        ASSERT_TRUE(curves.Gather(layer, node));
        EXPECT_EQ(curves.Found, STaFBXCurveSet::ALL_CURVES) << node->GetName();
        STaAnimExportOptions options;
        options.prs = true;
        TaFBXAnimKeyTimes times;
        TaFBXAnimCollectKeyTimes(times, curves, options);
        // The merged key times are as many as the position keys when translation, rotation and
        // scale are keyed at the same times. The loop below depends on this, because one k indexes
        // all three key arrays.
        ASSERT_EQ(times.size(), channel->mNumPositionKeys) << node->GetName();
        CTaAnimKeyTrack<CTaAnimTransform> track;
        TaFBXAnimSampleTransformKeys(node, &track, times, skeleton.GetBoneMatrix(), options);
        ASSERT_EQ(track.GetKeyCount(), static_cast<int32_t>(times.size()));
        // The collected times are absolute while the track counts from its first key: channel keys
        // at 0.5 s and 1 s are stored in the track at 0 and 0.5 s.
        const double t0 = Seconds(channel->mPositionKeys[0].mTime, animation);
        int32_t k = 0;
        for (const CTaFBXTime& time : times)
        {
            const double seconds = Seconds(channel->mPositionKeys[k].mTime, animation);
            EXPECT_TRUE(Near(time.GetSecondDouble(), seconds)) << node->GetName() << " key " << k;
            EXPECT_TRUE(Near(track.GetKeys()[k].m_time, seconds - t0)) << node->GetName() << " key " << k;
            CTaFBXMatrix expected;
            // Built from the channel's separate parts, so no transposition is needed here as it is
            // for a whole assimp matrix.
            expected.SetTQS(
                CTaFBXVector4(channel->mPositionKeys[k].mValue.x, channel->mPositionKeys[k].mValue.y,
                              channel->mPositionKeys[k].mValue.z),
                CTaFBXQuaternion(channel->mRotationKeys[k].mValue.x, channel->mRotationKeys[k].mValue.y,
                                 channel->mRotationKeys[k].mValue.z, channel->mRotationKeys[k].mValue.w),
                CTaFBXVector4(channel->mScalingKeys[k].mValue.x, channel->mScalingKeys[k].mValue.y,
                              channel->mScalingKeys[k].mValue.z));
            ExpectTransformNear(track.GetKeys()[k].m_value, expected, std::string(node->GetName()) + " local");
            ++k;
            ++comparedLocal;
        }

        // flat: the bone matrix times the ancestors' channel product.
        options.flat = true;
        CTaAnimKeyTrack<CTaAnimTransform> flat;
        // Uses the times collected before the flat option was set, which are the bone's own.
        // Collecting them again now would add the ancestors' key times and break the pairing with
        // the local keys.
        TaFBXAnimSampleTransformKeys(node, &flat, times, skeleton.GetBoneMatrix(), options);
        const aiNode* sourceNode = source->mRootNode->FindNode(node->GetName());
        ASSERT_NE(sourceNode, nullptr);
        k = 0;
        for (const CTaFBXTime& time : times)
        {
            // The ancestors may have no key at this time, so their channels are interpolated at
            // the absolute time. With row vectors the left factor acts first: the bone matrix,
            // then the node's global transform.
            const CTaFBXMatrix expected =
                skeleton.GetBoneMatrix() * FromAssimp(GlobalAt(sourceNode, channels, time.GetSecondDouble(), animation));
            ExpectTransformNear(flat.GetKeys()[k++].m_value, expected, std::string(node->GetName()) + " flat");
            ++comparedFlat;
        }
    }
    EXPECT_GT(comparedLocal, 0) << "some bone of the model is animated by a node channel";
    // Both loops walk the same times for each bone, so the counts can differ only if one of them
    // was left early.
    EXPECT_EQ(comparedFlat, comparedLocal);
}

// Each model runs as a test of its own, so a failure in one does not keep the other from being
// checked.
INSTANTIATE_TEST_SUITE_P(TestModels, TaFBXAnimPeerTest,
                         ::testing::Values("animation_with_skeleton.fbx", "huesitos.fbx"));
