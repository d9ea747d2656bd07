// TaAnimAccumulator.h -- blend stacks, node weights, playback time.
//
// Every node of an animation graph owns an accumulator. The accumulator keeps
// one blend stack per animated value (a bone or a property path), identified
// by the value's identifier: the contributions of the node's children, blended
// into the stack's own result, which is passed up as one contribution to the
// parent's accumulator. The accumulator of a component's graph instance binds
// each result to a bone of the skeleton or to a property target.
//
// Cost: the stack list lives inside the accumulator (128 records); a stack
// allocates its eight entries once; results come from the animated-property
// pool; evaluation calls the value type's operations through its table.
// Values beyond 128 per accumulator and contributions beyond 8 per value are
// dropped without a message. Main thread only.
#pragma once

#include "animation/TaAnimProperty.h"
#include "animation/TaAnimPropertyTarget.h"
#include "core/TaArray.h"
#include "core/TaEnum.h"
#include "render/TaBlendFunction.h" // EWrapModeEnum

#include <cstdint>

class CTaAnimNode;
class CTaAnimSkeleton;

class CTaAnimAccumulator
{
public:
    static constexpr int32_t MAX_STACKS = 128;
    static constexpr int32_t MAX_ENTRIES = 8;

    // One contribution: a child's value and the node that weights it.
    struct entry_struct
    {
        const CTaAnimNode* m_pNode;
        const CTaAnimProperty* m_pProperty;
    };

    struct stack_struct
    {
        entry_struct* m_pBegin;
        entry_struct* m_pEnd;
        entry_struct* m_pEndOfStorage;
        // Owned when the stack has entry storage, borrowed otherwise.
        CTaAnimProperty* m_pResult;
        CTaPropertyTarget* m_pTarget; // owned

        int32_t GetCount() const { return static_cast<int32_t>(m_pEnd - m_pBegin); }
        bool OwnsResult() const { return m_pBegin != nullptr; }
    };

    CTaAnimAccumulator() = default;
    CTaAnimAccumulator(const CTaAnimAccumulator&) = delete;
    CTaAnimAccumulator& operator=(const CTaAnimAccumulator&) = delete;
    // Leaves its parent, then Clear.
    virtual ~CTaAnimAccumulator();

    void SetNode(const CTaAnimNode* node) { m_pNode = node; }
    const CTaAnimNode* GetNode() const { return m_pNode; }
    void SetStoreResults(bool store) { m_bStoreResults = store; }
    bool StoresResults() const { return m_bStoreResults; }
    bool IsEmpty() const { return m_stackCount == 0; }
    void SetName(const char*) {}
    void Log(int) const {}
    CTaAnimAccumulator* GetParent() const { return m_pParent; }
    int32_t GetStackCount() const { return m_stackCount; }
    const stack_struct& GetStackAt(int32_t i) const { return m_stacks[i]; }
    const CTaArray<CTaPropertyTarget*>& GetTargets() const { return m_targets; }

    void Push(const CTaAnimProperty* property, const CTaAnimNode* node);
    void Push(CTaAnimAccumulator* child);
    void PushResult(const CTaAnimProperty* property);
    void Pop(const CTaAnimProperty* property);
    void Pop(CTaAnimAccumulator* child);
    void PopResult(const CTaAnimProperty* property);
    void PopResults();

    stack_struct* GetStack(const CTaAnimProperty* property);

    // Blends every stack (nothing when the accumulator stores results).
    void Evaluate();
    // Writes every property target (graph instance only).
    void UpdatePropertyTargets();
    void Clear();

    void InitSkeleton(const CTaAnimSkeleton& skeleton);
    int32_t GetBoneCount() const { return m_bones.GetCount(); }
    const CTaAnimTransform& GetBoneTransform(int32_t index) const { return *m_bones[index]; }
    // The animated transform, or null while the bone shows the skeleton's.
    CTaAnimTransform* GetWritableBoneTransform(int32_t index) const;

private:
    int32_t FindStack(const CTaAnimProperty* property) const;
    // Whether this accumulator is the top of a component's graph instance.
    bool IsGraphInstanceTop() const;
    void RegisterStack(stack_struct& stack);
    void UnregisterStack(stack_struct& stack);
    // Pops the stack's result from the parent, or unregisters it at the top.
    void WithdrawStack(stack_struct& stack);
    // Puts a bone driven by the result back on the skeleton's transform.
    void ResetBone(const CTaAnimProperty* result);
    void RemoveStack(int32_t index);
    // Removes the first entry of the stack with that property (by address) or,
    // for a null property, with that node; a stack left empty is withdrawn and
    // removed.
    void RemoveContribution(int32_t index, const CTaAnimNode* node, const CTaAnimProperty* property);
    static bool RemoveEntry(stack_struct& stack, const CTaAnimNode* node, const CTaAnimProperty* property);

    bool m_bStoreResults = false;
    CTaAnimAccumulator* m_pParent = nullptr;
    int32_t m_stackCount = 0;
    stack_struct m_stacks[MAX_STACKS] = {};
    const CTaAnimNode* m_pNode = nullptr;
    CTaArray<CTaPropertyTarget*> m_targets;
    const CTaAnimSkeleton* m_pSkeleton = nullptr;
    CTaArray<CTaAnimTransform*> m_bones;
};

// A node's weight: main, transition and global (main × transition), 1 each.
class CTaAnimWeight
{
public:
    // Clamped to 0..1.
    void SetMainWeight(float w);
    void SetTransitionWeight(float w);
    float GetMainWeight() const { return m_main; }
    float GetTransitionWeight() const { return m_transition; }
    float GetGlobalWeight() const { return m_global; }

private:
    float m_main = 1.0f;
    float m_transition = 1.0f;
    float m_global = 1.0f;
};

// A playback clock: cumulative time and its place in a cycle.
class CTaAnimNormalizedTime
{
public:
    explicit CTaAnimNormalizedTime(float cycle = 0.0f);

    // Below 0 becomes 0; the place in the cycle is recomputed.
    void SetCycle(float cycle);
    void SetTime(float time);
    void AddTime(float delta) { SetTime(m_cumulative + delta); }
    CTaAnimNormalizedTime& operator=(float time)
    {
        SetTime(time);
        return *this;
    }
    CTaAnimNormalizedTime& operator+=(float delta)
    {
        AddTime(delta);
        return *this;
    }
    CTaAnimNormalizedTime& operator+=(const CTaAnimNormalizedTime& other)
    {
        AddTime(other.m_cumulative);
        return *this;
    }

    float GetCycle() const { return m_cycle; }
    float GetCycleInv() const { return m_cycleInv; }
    float GetNbCycles() const { return m_cycles; }
    float GetCumulativeTime() const { return m_cumulative; }
    operator float() const { return m_cumulative; }
    float GetNormalizedTime() const { return m_normalized; }
    float GetCycleTime() const { return m_trackTime; }
    // With loop the time in the cycle; without, the cumulative time held
    // within 0..cycle.
    float GetTrackTime(bool loop) const;

private:
    void Normalize(float time, float cycles);
    void SetCumulativeTime(float time);

    float m_cycle = 0.0f;
    float m_cycleInv = 0.0f;
    float m_cycles = 0.0f;
    float m_cumulative = 0.0f;
    float m_normalized = 0.0f;
    float m_trackTime = 0.0f;
};

// Process-wide animation settings.
class CTaAnimConfig
{
public:
    virtual ~CTaAnimConfig() = default;
    void SetSkipLags(bool skip) { m_bSkipLags = skip; }
    bool GetSkipLags() const { return m_bSkipLags; }

    static CTaAnimConfig Instance;

private:
    bool m_bSkipLags = false;
};
