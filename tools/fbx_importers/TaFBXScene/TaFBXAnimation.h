// TaFBXAnimation.h -- the animation of a scene: animation curves and their
// keys (CTaFBXAnimCurve), and the layer (CTaFBXAnimLayer) that holds, per
// node, the curves of its local translation, rotation and scaling and the
// keyed channels the transforms are evaluated from.
//
// How files map onto this model (the reader is assimp, see
// CTaFBXSceneImporter):
// - A stack is one of assimp's animations, in order (assimp drops stacks that
//   animate nothing), with exactly one layer (assimp merges a stack's layers).
//   Key times are FBX ticks rounded from assimp's key times and its ticks per
//   second; they count from the stack's local start or its first key, as
//   assimp rebases them.
// - A channel named after a node animates the node's whole local transform
//   and gives all nine curves (translation, rotation, scaling, each X, Y, Z),
//   keyed at the union of the channel's key times (assimp keys the three parts
//   of a node without pivots at the union of its curves' times already).
// - The helper channels "<node>_$AssimpFbx$_Translation", "_Rotation" and
//   "_Scaling" animate that one step of the node's pivot chain and give that
//   property's three curves; other helper channels give no curve.
// - Rotation curves hold XYZ Euler angles in degrees recovered from assimp's
//   quaternions, unwrapped from key to key so that no curve jumps by a full
//   turn (assimp has folded pre- and post-rotation into the quaternions, and
//   added keys where a curve turns by 180 degrees or more).
// - Evaluation at a time: position and scale are linear between keys, the
//   rotation is spherical on the shorter arc; before the first key and after
//   the last the end key holds.
//
// Costs: curves are built once when a channel is set (one key per channel key
// and axis); evaluation is a binary search per animated element.
#pragma once

#include "TaFBXScene/TaFBXMatrix.h"
#include "TaFBXScene/TaFBXObject.h"

#include <map>
#include <memory>
#include <vector>

class CTaFBXNode;

// The three transform properties of a node with curves.
enum ETaFBXTransformProperty : int32_t
{
    e_fbx_property_translation = 0,
    e_fbx_property_rotation = 1,
    e_fbx_property_scaling = 2,
};

class CTaFBXAnimCurveKey
{
public:
    CTaFBXAnimCurveKey() = default;
    CTaFBXAnimCurveKey(CTaFBXTime time, float value) : m_time(time), m_value(value) {}

    CTaFBXTime GetTime() const { return m_time; }
    float GetValue() const { return m_value; }

private:
    CTaFBXTime m_time;
    float m_value = 0.0f;
};

class CTaFBXAnimCurve
{
public:
    int KeyGetCount() const { return static_cast<int>(m_keys.size()); }
    // A default key (time 0, value 0) outside 0..count-1.
    CTaFBXAnimCurveKey KeyGet(int index) const;
    // Appends a key; callers add keys in ascending time.
    void KeyAdd(CTaFBXTime time, float value) { m_keys.emplace_back(time, value); }

private:
    std::vector<CTaFBXAnimCurveKey> m_keys;
};

struct STaFBXVectorKey
{
    CTaFBXTime Time;
    CTaFBXVector4 Value;
};

struct STaFBXQuaternionKey
{
    CTaFBXTime Time;
    CTaFBXQuaternion Value;
};

// The keys of one channel, each part in ascending time; a part without keys
// is not animated by the channel.
struct STaFBXChannel
{
    std::vector<STaFBXVectorKey> Translation;
    std::vector<STaFBXQuaternionKey> Rotation;
    std::vector<STaFBXVectorKey> Scaling;
};

class CTaFBXAnimLayer : public CTaFBXObject
{
public:
    explicit CTaFBXAnimLayer(const char* name) : CTaFBXObject(name) {}

    // A channel that animates the node's whole local transform (see the
    // header comment). A part without keys holds the node's default value.
    void SetNodeChannel(const CTaFBXNode* node, const STaFBXChannel& channel);
    // A channel of one step of the node's pivot chain: only the keys of that
    // property are used.
    void SetStepChannel(const CTaFBXNode* node, ETaFBXTransformProperty property, const STaFBXChannel& channel);

    // The curve of one property and axis (0 X, 1 Y, 2 Z), or null.
    CTaFBXAnimCurve* GetCurve(const CTaFBXNode* node, ETaFBXTransformProperty property, int axis) const;
    // True when some curve of the node exists on this layer.
    bool IsAnimated(const CTaFBXNode* node) const;

    // The node's whole local transform at time t when a node channel animates
    // it; false otherwise.
    bool EvaluateNode(const CTaFBXNode* node, CTaFBXTime time, CTaFBXMatrix& local) const;
    // The matrix of one chain step at time t when a step channel animates it;
    // false otherwise.
    bool EvaluateStep(const CTaFBXNode* node, ETaFBXTransformProperty property, CTaFBXTime time,
                      CTaFBXMatrix& step) const;

private:
    struct SNodeAnimation
    {
        bool Whole = false;
        STaFBXChannel NodeChannel;
        CTaFBXMatrix DefaultLocal; // for the parts a node channel does not key
        bool StepAnimated[3] = {false, false, false};
        STaFBXChannel Steps[3];
        std::unique_ptr<CTaFBXAnimCurve> Curves[9];
    };

    SNodeAnimation& Entry(const CTaFBXNode* node) { return m_nodes[node]; }
    const SNodeAnimation* Find(const CTaFBXNode* node) const;

    std::map<const CTaFBXNode*, SNodeAnimation> m_nodes;
};

// Value of a key list at time t: linear between vector keys, spherical on the
// shorter arc between quaternion keys, the end keys held outside. The lists
// must not be empty.
CTaFBXVector4 TaFBXEvaluateVectorKeys(const std::vector<STaFBXVectorKey>& keys, CTaFBXTime time);
CTaFBXQuaternion TaFBXEvaluateQuaternionKeys(const std::vector<STaFBXQuaternionKey>& keys, CTaFBXTime time);
