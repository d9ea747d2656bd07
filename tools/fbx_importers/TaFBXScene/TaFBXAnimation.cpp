#include "TaFBXScene/TaFBXAnimation.h"

#include "TaFBXScene/TaFBXNode.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// Index of the last key at or before time, or -1 before the first key.
template <class Key>
int TaFBXKeyBefore(const std::vector<Key>& keys, CTaFBXTime time)
{
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](CTaFBXTime t, const Key& key) { return t < key.Time; });
    return static_cast<int>(after - keys.begin()) - 1;
}

// Blend factor of time between keys a and b.
double TaFBXBlend(CTaFBXTime a, CTaFBXTime b, CTaFBXTime time)
{
    const int64_t span = b.Get() - a.Get();
    return span > 0 ? static_cast<double>(time.Get() - a.Get()) / static_cast<double>(span) : 0.0;
}

CTaFBXQuaternion TaFBXSlerp(CTaFBXQuaternion a, const CTaFBXQuaternion& b, double t)
{
    double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (dot < 0.0)
    {
        for (int i = 0; i < 4; ++i)
            a[i] = -a[i];
        dot = -dot;
    }
    double wa = 1.0 - t, wb = t;
    if (dot < 1.0 - 1e-12)
    {
        const double angle = std::acos(std::min(1.0, dot));
        const double sine = std::sin(angle);
        wa = std::sin((1.0 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    CTaFBXQuaternion out;
    for (int i = 0; i < 4; ++i)
        out[i] = wa * a[i] + wb * b[i];
    return out;
}

// XYZ Euler angles in degrees of a quaternion, each moved by whole turns to
// lie within half a turn of the previous key's angle.
CTaFBXVector4 TaFBXEulerNear(const CTaFBXQuaternion& q, const CTaFBXVector4* previous)
{
    CTaFBXMatrix rotation;
    rotation.SetTQS(CTaFBXVector4(), q, CTaFBXVector4(1.0, 1.0, 1.0));
    CTaFBXVector4 euler = rotation.GetR();
    if (previous)
        for (int i = 0; i < 3; ++i)
        {
            euler[i] -= 360.0 * std::round((euler[i] - (*previous)[i]) / 360.0);
        }
    return euler;
}

// The union of a channel's key times, ascending.
std::vector<CTaFBXTime> TaFBXChannelTimes(const STaFBXChannel& channel)
{
    std::set<int64_t> ticks;
    for (const STaFBXVectorKey& key : channel.Translation)
        ticks.insert(key.Time.Get());
    for (const STaFBXQuaternionKey& key : channel.Rotation)
        ticks.insert(key.Time.Get());
    for (const STaFBXVectorKey& key : channel.Scaling)
        ticks.insert(key.Time.Get());
    std::vector<CTaFBXTime> times;
    for (int64_t tick : ticks)
        times.emplace_back(tick);
    return times;
}

// The three curves of one property, keyed at the given times.
void TaFBXFillCurves(std::unique_ptr<CTaFBXAnimCurve> (&curves)[9], ETaFBXTransformProperty property,
                     const std::vector<CTaFBXTime>& times, const STaFBXChannel& channel,
                     const CTaFBXVector4& defaultValue)
{
    for (int axis = 0; axis < 3; ++axis)
        curves[property * 3 + axis] = std::make_unique<CTaFBXAnimCurve>();
    CTaFBXVector4 previous;
    bool first = true;
    for (const CTaFBXTime& time : times)
    {
        CTaFBXVector4 value = defaultValue;
        if (property == e_fbx_property_translation && !channel.Translation.empty())
            value = TaFBXEvaluateVectorKeys(channel.Translation, time);
        else if (property == e_fbx_property_scaling && !channel.Scaling.empty())
            value = TaFBXEvaluateVectorKeys(channel.Scaling, time);
        else if (property == e_fbx_property_rotation && !channel.Rotation.empty())
        {
            value = TaFBXEulerNear(TaFBXEvaluateQuaternionKeys(channel.Rotation, time), first ? nullptr : &previous);
            previous = value;
            first = false;
        }
        for (int axis = 0; axis < 3; ++axis)
            curves[property * 3 + axis]->KeyAdd(time, static_cast<float>(value[axis]));
    }
}
} // namespace

CTaFBXAnimCurveKey CTaFBXAnimCurve::KeyGet(int index) const
{
    return index >= 0 && index < KeyGetCount() ? m_keys[static_cast<size_t>(index)] : CTaFBXAnimCurveKey();
}

CTaFBXVector4 TaFBXEvaluateVectorKeys(const std::vector<STaFBXVectorKey>& keys, CTaFBXTime time)
{
    const int before = TaFBXKeyBefore(keys, time);
    if (before < 0)
        return keys.front().Value;
    if (before + 1 >= static_cast<int>(keys.size()))
        return keys.back().Value;
    const STaFBXVectorKey& a = keys[static_cast<size_t>(before)];
    const STaFBXVectorKey& b = keys[static_cast<size_t>(before) + 1];
    const double t = TaFBXBlend(a.Time, b.Time, time);
    CTaFBXVector4 out;
    for (int i = 0; i < 4; ++i)
        out[i] = a.Value[i] + (b.Value[i] - a.Value[i]) * t;
    return out;
}

CTaFBXQuaternion TaFBXEvaluateQuaternionKeys(const std::vector<STaFBXQuaternionKey>& keys, CTaFBXTime time)
{
    const int before = TaFBXKeyBefore(keys, time);
    if (before < 0)
        return keys.front().Value;
    if (before + 1 >= static_cast<int>(keys.size()))
        return keys.back().Value;
    const STaFBXQuaternionKey& a = keys[static_cast<size_t>(before)];
    const STaFBXQuaternionKey& b = keys[static_cast<size_t>(before) + 1];
    return TaFBXSlerp(a.Value, b.Value, TaFBXBlend(a.Time, b.Time, time));
}

void CTaFBXAnimLayer::SetNodeChannel(const CTaFBXNode* node, const STaFBXChannel& channel)
{
    if (!node)
        return;
    SNodeAnimation& entry = Entry(node);
    entry.Whole = true;
    entry.NodeChannel = channel;
    entry.DefaultLocal = node->EvaluateLocalTransform();
    const std::vector<CTaFBXTime> times = TaFBXChannelTimes(channel);
    TaFBXFillCurves(entry.Curves, e_fbx_property_translation, times, channel, entry.DefaultLocal.GetT());
    TaFBXFillCurves(entry.Curves, e_fbx_property_rotation, times, channel, entry.DefaultLocal.GetR());
    TaFBXFillCurves(entry.Curves, e_fbx_property_scaling, times, channel, entry.DefaultLocal.GetS());
}

void CTaFBXAnimLayer::SetStepChannel(const CTaFBXNode* node, ETaFBXTransformProperty property,
                                     const STaFBXChannel& channel)
{
    if (!node || property < e_fbx_property_translation || property > e_fbx_property_scaling)
        return;
    STaFBXChannel own;
    if (property == e_fbx_property_translation)
        own.Translation = channel.Translation;
    else if (property == e_fbx_property_rotation)
        own.Rotation = channel.Rotation;
    else
        own.Scaling = channel.Scaling;
    const std::vector<CTaFBXTime> times = TaFBXChannelTimes(own);
    if (times.empty())
        return;
    SNodeAnimation& entry = Entry(node);
    entry.StepAnimated[property] = true;
    entry.Steps[property] = own;
    TaFBXFillCurves(entry.Curves, property, times, own, CTaFBXVector4());
}

const CTaFBXAnimLayer::SNodeAnimation* CTaFBXAnimLayer::Find(const CTaFBXNode* node) const
{
    const auto found = m_nodes.find(node);
    return found != m_nodes.end() ? &found->second : nullptr;
}

CTaFBXAnimCurve* CTaFBXAnimLayer::GetCurve(const CTaFBXNode* node, ETaFBXTransformProperty property, int axis) const
{
    const SNodeAnimation* entry = Find(node);
    if (!entry || property < e_fbx_property_translation || property > e_fbx_property_scaling || axis < 0 || axis > 2)
        return nullptr;
    return entry->Curves[property * 3 + axis].get();
}

bool CTaFBXAnimLayer::IsAnimated(const CTaFBXNode* node) const
{
    const SNodeAnimation* entry = Find(node);
    if (!entry)
        return false;
    for (const std::unique_ptr<CTaFBXAnimCurve>& curve : entry->Curves)
        if (curve)
            return true;
    return false;
}

bool CTaFBXAnimLayer::EvaluateNode(const CTaFBXNode* node, CTaFBXTime time, CTaFBXMatrix& local) const
{
    const SNodeAnimation* entry = Find(node);
    if (!entry || !entry->Whole)
        return false;
    const STaFBXChannel& channel = entry->NodeChannel;
    const CTaFBXVector4 t =
        channel.Translation.empty() ? entry->DefaultLocal.GetT() : TaFBXEvaluateVectorKeys(channel.Translation, time);
    const CTaFBXQuaternion q =
        channel.Rotation.empty() ? entry->DefaultLocal.GetQ() : TaFBXEvaluateQuaternionKeys(channel.Rotation, time);
    const CTaFBXVector4 s =
        channel.Scaling.empty() ? entry->DefaultLocal.GetS() : TaFBXEvaluateVectorKeys(channel.Scaling, time);
    local.SetTQS(t, q, s);
    return true;
}

bool CTaFBXAnimLayer::EvaluateStep(const CTaFBXNode* node, ETaFBXTransformProperty property, CTaFBXTime time,
                                   CTaFBXMatrix& step) const
{
    const SNodeAnimation* entry = Find(node);
    if (!entry || property < e_fbx_property_translation || property > e_fbx_property_scaling ||
        !entry->StepAnimated[property])
        return false;
    const STaFBXChannel& channel = entry->Steps[property];
    const CTaFBXVector4 one(1.0, 1.0, 1.0);
    if (property == e_fbx_property_translation)
        step.SetTQS(TaFBXEvaluateVectorKeys(channel.Translation, time), CTaFBXQuaternion(), one);
    else if (property == e_fbx_property_rotation)
        step.SetTQS(CTaFBXVector4(), TaFBXEvaluateQuaternionKeys(channel.Rotation, time), one);
    else
        step.SetTQS(CTaFBXVector4(), CTaFBXQuaternion(), TaFBXEvaluateVectorKeys(channel.Scaling, time));
    return true;
}
