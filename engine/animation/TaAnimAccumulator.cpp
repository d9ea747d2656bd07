// Blend stacks, node weights and playback clocks.
#include "animation/TaAnimAccumulator.h"

#include "animation/TaAnimComponent.h"
#include "animation/TaAnimNode.h"
#include "animation/TaAnimSkeleton.h"

#include <cmath>

CTaAnimConfig CTaAnimConfig::Instance;

// --- accumulator ---------------------------------------------------------------------

CTaAnimAccumulator::~CTaAnimAccumulator()
{
    // The parent's entries point at results owned here, so they have to go before Clear deletes
    // those results.
    if (m_pParent)
        m_pParent->Pop(this);
    Clear();
}

int32_t CTaAnimAccumulator::FindStack(const CTaAnimProperty* property) const
{
    // Stacks are matched by the identifier's hash, not by address: separate properties with equal
    // identifiers share a stack.
    const uint64_t value = property->GetIdentifier().GetCrc64();
    for (int32_t i = 0; i < m_stackCount; ++i)
    {
        if (m_stacks[i].m_pResult && m_stacks[i].m_pResult->GetIdentifier().GetCrc64() == value)
            return i;
    }
    return -1;
}

CTaAnimAccumulator::stack_struct* CTaAnimAccumulator::GetStack(const CTaAnimProperty* property)
{
    if (!property)
        return nullptr;
    const int32_t index = FindStack(property);
    return index < 0 ? nullptr : &m_stacks[index];
}

bool CTaAnimAccumulator::IsGraphInstanceTop() const
{
    return m_pNode && m_pNode->IsComponentGraphInstance();
}

void CTaAnimAccumulator::Push(const CTaAnimProperty* property, const CTaAnimNode* node)
{
    if (!property)
        return;
    stack_struct* stack = GetStack(property);
    if (!stack)
    {
        if (m_stackCount >= MAX_STACKS)
            return;
        stack = &m_stacks[m_stackCount++];
        stack->m_pBegin = new entry_struct[MAX_ENTRIES];
        stack->m_pEnd = stack->m_pBegin;
        stack->m_pEndOfStorage = stack->m_pBegin + MAX_ENTRIES;
        stack->m_pResult = nullptr;
        stack->m_pTarget = nullptr;
    }
    // A stack made by PushResult has null storage pointers, so it counts as full here and takes no
    // entries.
    if (stack->m_pEnd == stack->m_pEndOfStorage)
        return;
    *stack->m_pEnd++ = entry_struct{node, property};
    if (stack->m_pResult)
        return;
    stack->m_pResult = new CTaAnimProperty(property->GetValueType(), property->GetIdentifier(),
                                           property->GetBoneIndex(), property->GetTrack());
    // Each level passes its own result up; only the last one, without a parent, reaches
    // RegisterStack.
    if (m_pParent)
        m_pParent->Push(stack->m_pResult, m_pNode);
    else
        RegisterStack(*stack);
}

void CTaAnimAccumulator::PushResult(const CTaAnimProperty* property)
{
    if (!property || m_stackCount >= MAX_STACKS)
        return;
    stack_struct& stack = m_stacks[m_stackCount++];
    // No entry storage: the value is written by whoever published it, and Evaluate, finding no
    // entries, leaves it alone.
    stack = stack_struct{nullptr, nullptr, nullptr, const_cast<CTaAnimProperty*>(property), nullptr};
    if (m_pParent)
        m_pParent->Push(property, m_pNode);
    else
        RegisterStack(stack);
}

void CTaAnimAccumulator::Push(CTaAnimAccumulator* child)
{
    if (!child || child == this || child->m_pParent)
        return;
    // Set before the loop; from now on a stack newly created in the child reports itself through
    // Push. The loop covers those already there.
    child->m_pParent = this;
    for (int32_t i = 0; i < child->m_stackCount; ++i)
        Push(child->m_stacks[i].m_pResult, child->m_pNode);
}

void CTaAnimAccumulator::RegisterStack(stack_struct& stack)
{
    if (!IsGraphInstanceTop())
        return;
    const CTaAnimProperty* result = stack.m_pResult;
    if (!result->GetTrack())
    {
        const int32_t bone = result->GetBoneIndex();
        // The bone now points straight into the result's value, so each Evaluate moves it without
        // a copy. ResetBone has to undo this before the result is deleted.
        if (bone >= 0 && bone < m_bones.GetCount() && result->GetValueType() == e_value_type_transform)
            m_bones[bone] = stack.m_pResult->GetValueAs<CTaAnimTransform>();
        return;
    }
    if (stack.m_pTarget)
        return;
    CTaPropertyTarget::BindDatasStruct datas;
    datas.m_pAnimProp = result;
    datas.m_pAnimComp = m_pNode->GetComponent();
    // A property with a track is resolved against the node's component instead; if that fails
    // there is no target, yet the stack is still evaluated.
    if (CTaProperties::Resolve(datas))
        stack.m_pTarget = new CTaPropertyTarget(&m_targets, datas);
}

void CTaAnimAccumulator::ResetBone(const CTaAnimProperty* result)
{
    if (!result || result->GetTrack() || !m_pSkeleton)
        return;
    const int32_t bone = result->GetBoneIndex();
    // Back to the skeleton's own transform; the const_cast only fits the table's pointer type.
    if (bone >= 0 && bone < m_bones.GetCount())
        m_bones[bone] = const_cast<CTaAnimTransform*>(&m_pSkeleton->GetBoneTransform(bone));
}

void CTaAnimAccumulator::UnregisterStack(stack_struct& stack)
{
    if (IsGraphInstanceTop())
        ResetBone(stack.m_pResult);
}

void CTaAnimAccumulator::WithdrawStack(stack_struct& stack)
{
    // Mirrors Push: what went to the parent is popped there, which may empty and withdraw the
    // parent's stack in turn. Without a parent the bone is reset here.
    if (m_pParent)
        m_pParent->Pop(stack.m_pResult);
    else
        UnregisterStack(stack);
}

bool CTaAnimAccumulator::RemoveEntry(stack_struct& stack, const CTaAnimNode* node, const CTaAnimProperty* property)
{
    for (entry_struct* entry = stack.m_pBegin; entry != stack.m_pEnd; ++entry)
    {
        // A given property decides alone; the node counts only when the property is null. One
        // entry goes per call, the first match.
        if (property ? entry->m_pProperty == property : entry->m_pNode == node)
        {
            for (entry_struct* next = entry + 1; next != stack.m_pEnd; ++next)
                next[-1] = *next;
            --stack.m_pEnd;
            return true;
        }
    }
    return false;
}

void CTaAnimAccumulator::RemoveStack(int32_t index)
{
    stack_struct& stack = m_stacks[index];
    if (stack.OwnsResult())
        delete stack.m_pResult;
    delete stack.m_pTarget;
    delete[] stack.m_pBegin;
    // Later stacks move down one place, so stack references and higher indices are stale
    // afterwards. The vacated last slot is blanked, leaving each pointer in one slot only.
    for (int32_t i = index + 1; i < m_stackCount; ++i)
        m_stacks[i - 1] = m_stacks[i];
    --m_stackCount;
    m_stacks[m_stackCount] = stack_struct{};
}

void CTaAnimAccumulator::Pop(const CTaAnimProperty* property)
{
    if (!property)
        return;
    const int32_t index = FindStack(property);
    if (index >= 0)
        RemoveContribution(index, nullptr, property);
}

void CTaAnimAccumulator::RemoveContribution(int32_t index, const CTaAnimNode* node, const CTaAnimProperty* property)
{
    stack_struct& stack = m_stacks[index];
    // A published stack has no entries, so nothing matches and it stays until PopResult,
    // PopResults or Clear.
    if (!RemoveEntry(stack, node, property) || stack.GetCount() != 0)
        return;
    // Withdrawn first, since the parent or the bone table still refers to the result that
    // RemoveStack deletes.
    WithdrawStack(stack);
    RemoveStack(index);
}

void CTaAnimAccumulator::Pop(CTaAnimAccumulator* child)
{
    if (!child || child->m_pParent != this)
        return;
    child->m_pParent = nullptr;
    // Backwards, as removing an emptied stack shifts only those already visited.
    for (int32_t i = m_stackCount - 1; i >= 0; --i)
        RemoveContribution(i, child->m_pNode, nullptr);
}

void CTaAnimAccumulator::PopResult(const CTaAnimProperty* property)
{
    if (!property)
        return;
    const int32_t index = FindStack(property);
    if (index < 0)
        return;
    stack_struct& stack = m_stacks[index];
    WithdrawStack(stack);
    // A published result belongs to its publisher.
    if (!stack.OwnsResult())
        stack.m_pResult = nullptr;
    RemoveStack(index);
}

void CTaAnimAccumulator::PopResults()
{
    // Unlinked first so that the parent never holds a value removed here.
    CTaAnimAccumulator* parent = m_pParent;
    if (parent)
        parent->Pop(this);
    const bool top = IsGraphInstanceTop();
    for (int32_t i = m_stackCount - 1; i >= 0; --i)
    {
        stack_struct& stack = m_stacks[i];
        if (top)
            ResetBone(stack.m_pResult);
        if (!stack.OwnsResult())
            stack.m_pResult = nullptr;
        RemoveStack(i);
    }
    if (m_pSkeleton)
    {
        for (int32_t bone = 0; bone < m_bones.GetCount(); ++bone)
            m_bones[bone] = const_cast<CTaAnimTransform*>(&m_pSkeleton->GetBoneTransform(bone));
    }
    // The link is restored without pushing anything: results created later go up by themselves.
    m_pParent = parent;
}

void CTaAnimAccumulator::Clear()
{
    const bool top = IsGraphInstanceTop();
    for (int32_t i = m_stackCount - 1; i >= 0; --i)
    {
        if (top)
            ResetBone(m_stacks[i].m_pResult);
        RemoveStack(i);
    }
}

void CTaAnimAccumulator::Evaluate()
{
    if (m_bStoreResults)
        return;
    // Child results are read as they stand, so children have to be evaluated before their parent.
    for (int32_t s = 0; s < m_stackCount; ++s)
    {
        stack_struct& stack = m_stacks[s];
        CTaAnimProperty* result = stack.m_pResult;
        if (!result)
            continue;
        const EValueTypeEnum type = result->GetValueType();
        if (type < e_value_type_float || type > e_value_type_value_container)
            continue;
        const PolicyFuncTable& policy = g_policyFuncTable[type];
        void* r = result->GetValue();
        int32_t i = 0;
        for (const entry_struct* entry = stack.m_pBegin; entry != stack.m_pEnd; ++entry, ++i)
        {
            const CTaAnimNode* node = entry->m_pNode;
            const void* v = entry->m_pProperty->GetValue();
            float w = 1.0f;
            int32_t mode = e_blend_mode_override;
            if (node)
            {
                // The first entry has nothing below to fade from, so its transition is left out.
                // With main weight 1 and transition 0.25 it is copied whole, while the same node
                // in second place under blend mode is mixed in at 0.25.
                w = i == 0 ? node->GetWeight().GetMainWeight() : node->GetWeight().GetGlobalWeight();
                mode = node->GetBlendMode();
            }
            // Blending the first entry would mix in the value left by the previous Evaluate.
            if (i == 0 && mode == e_blend_mode_blend)
                mode = e_blend_mode_override;
            if (mode == e_blend_mode_blend)
            {
                if (w == 1.0f)
                    policy.Copy(r, v);
                else if (w != 0.0f)
                    policy.Lerp(r, r, v, w);
            }
            else if (mode == e_blend_mode_additive)
            {
                if (i == 0 || w == 0.0f)
                    continue;
                if (w == 1.0f)
                    policy.Add(r, r, v);
                else
                    policy.MulAdd(r, r, v, w);
            }
            else
            {
                // An override takes nothing from the entries before it: at 0.5 the result is v
                // scaled by 0.5, and at 0 it is the identity.
                if (w == 1.0f)
                    policy.Copy(r, v);
                else if (w == 0.0f)
                    policy.Identity(r);
                else
                    policy.Mul(r, v, w);
            }
        }
    }
}

void CTaAnimAccumulator::UpdatePropertyTargets()
{
    if (!IsGraphInstanceTop())
        return;
    for (CTaPropertyTarget* target : m_targets)
        UpdatePropertyTarget(target);
}

void CTaAnimAccumulator::InitSkeleton(const CTaAnimSkeleton& skeleton)
{
    // Only the address is kept, and the bones point into the skeleton, so it must outlive their
    // use.
    m_pSkeleton = &skeleton;
    const int32_t count = skeleton.GetBoneCount();
    m_bones.SetCount(count);
    for (int32_t bone = 0; bone < count; ++bone)
        m_bones[bone] = const_cast<CTaAnimTransform*>(&skeleton.GetBoneTransform(bone));
}

CTaAnimTransform* CTaAnimAccumulator::GetWritableBoneTransform(int32_t index) const
{
    if (index < 0 || index >= m_bones.GetCount())
        return nullptr;
    // A bone no stack drives still points at the skeleton's shared pose, which must not be
    // written.
    if (m_pSkeleton && m_bones[index] == &m_pSkeleton->GetBoneTransform(index))
        return nullptr;
    return m_bones[index];
}

// --- weight -------------------------------------------------------------------------

namespace
{
float Clamp01(float w)
{
    return w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
}
} // namespace

void CTaAnimWeight::SetMainWeight(float w)
{
    m_main = Clamp01(w);
    // Kept in step by both setters: main 0.8 and transition 0.5 give 0.4.
    m_global = m_main * m_transition;
}

void CTaAnimWeight::SetTransitionWeight(float w)
{
    m_transition = Clamp01(w);
    m_global = m_main * m_transition;
}

// --- playback time ------------------------------------------------------------------

CTaAnimNormalizedTime::CTaAnimNormalizedTime(float cycle)
{
    if (cycle > 0.0f)
    {
        m_cycle = cycle;
        m_cycleInv = 1.0f / cycle;
    }
}

void CTaAnimNormalizedTime::SetCycle(float cycle)
{
    if (cycle < 0.0f)
        cycle = 0.0f;
    m_cycle = cycle;
    // A zero cycle gets a zero inverse instead of a division, so the derived times become 0.
    m_cycleInv = cycle > 0.0f ? 1.0f / cycle : 0.0f;
    Normalize(m_cumulative, 0.0f);
}

void CTaAnimNormalizedTime::SetTime(float time)
{
    if (time == m_cumulative)
        return;
    SetCumulativeTime(time);
}

void CTaAnimNormalizedTime::SetCumulativeTime(float time)
{
    m_cumulative = time;
    Normalize(time, 0.0f);
}

void CTaAnimNormalizedTime::Normalize(float time, float)
{
    // Cycle 2 and time 5 give x = 2.5: two whole cycles, 0.5 normalized, track time 1. Using floor
    // also keeps negative times in range: -0.5 gives x = -0.25, cycle -1, 0.75 normalized, track
    // time 1.5.
    const float x = time * m_cycleInv;
    const float whole = std::floor(x);
    m_cycles = whole;
    m_normalized = x - whole;
    m_trackTime = m_cycle * m_normalized;
}

float CTaAnimNormalizedTime::GetTrackTime(bool loop) const
{
    if (loop)
        return m_trackTime;
    // Without looping the time stops at the ends: with cycle 2, time 5 gives 2 where the loop
    // gives 1, and -0.5 gives 0.
    float t = m_cumulative;
    if (t >= m_cycle)
        t = m_cycle;
    if (t <= 0.0f)
        t = 0.0f;
    return t;
}
