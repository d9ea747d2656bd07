// TaAnimNode.h -- animation graph nodes.
//
// An animation graph is a tree of nodes that blends the animations played on
// one object. Each node has a weight and a blend mode and owns an accumulator
// linked to its parent's, so that the values produced at the leaves flow up
// and are blended at every level. Layer nodes group playbacks and restrict
// them to a set of bones; the root is the graph instance of an animation
// component. The factory creates nodes by their type name; graphs are read and
// written as "node" elements of script trees.
//
// A node owns its children; deleting a node deletes its subtree. Main thread
// only.
#pragma once

#include "animation/TaAnimAccumulator.h"
#include "animation/TaAnimPlaybackTransition.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaRtti.h"
#include "core/TaRttiRecords.h"
#include "files/TaReflectedValues.h"

#include <cstdint>

class CTaAnimComponent;
class CTaAnimPlaybackNode;
class CTaPropertyAnimation;
class CTaReflectionInformation;
class CTaScriptTreeNode;

enum EBlendModeEnum : int32_t
{
    e_blend_mode_blend = 0,
    e_blend_mode_additive = 1,
    e_blend_mode_override = 2, // and every higher value
};

class CTaAnimNode
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaAnimNode;

    // Search directions: the subtree, or (any other value) the ancestors.
    enum EHierarchy : int32_t
    {
        HIERARCHY_CHILDREN = 0,
        HIERARCHY_PARENTS = 1,
    };
    // Flatten orders: depth first, or (any other value) breadth first.
    enum ERecurse : int32_t
    {
        RECURSE_BREADTH = 0,
        RECURSE_DEPTH = 1,
    };

    explicit CTaAnimNode(const CTaIdentifier& identifier);
    CTaAnimNode(const CTaAnimNode&) = delete;
    CTaAnimNode& operator=(const CTaAnimNode&) = delete;

    static CTaAnimNode* StaticCreateInstance(const CTaIdentifier& identifier);
    static const CTaIdentifier& StaticGetTypeIdentifier();
    static void RegisterIntoFactory();

    // --- virtual operations ---------------------------------------------------------
    virtual const CTaIdentifier& GetTypeIdentifier() const { return StaticGetTypeIdentifier(); }
    virtual CTaAnimNode* CreateInstance(const CTaIdentifier& identifier) const
    {
        return StaticCreateInstance(identifier);
    }
    virtual const CTaRTTI& GetRtti() const { return TYPE; }
    virtual const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const;
    virtual bool SaveDatasToStream(CTaScriptTreeNode* node) const;
    virtual bool LoadDatasFromStream(const CTaScriptTreeNode* node);
    // Deletes the subtree and leaves the parent.
    virtual ~CTaAnimNode();
    // False, nothing changed, when refused.
    virtual bool SetParent(CTaAnimNode* parent);
    // Plays the animation in a playback node among the children: the newest
    // playback when it plays it already (restarted, no transition), the one
    // before it when the node goes back to it, else a new one (the oldest is
    // deleted beyond 8). With transition data, or an entry of the layout's
    // transition table, the previous playback cross-fades into it; without,
    // it replaces the others at once. False for a null animation.
    virtual bool Playback(const CTaPropertyAnimation* animation, float speed, EWrapModeEnum wrapMode,
                          const CTaArray<uint64_t>* masks, const CTaAnimTransitionDatas* datas);
    virtual void OnSubHierarchyAdded(CTaAnimNode*) {}
    virtual void OnSubHierarchyRemoved(CTaAnimNode*) {}
    virtual void OnChildAdded(CTaAnimNode*) {}
    virtual void OnChildRemoved(CTaAnimNode*) {}
    virtual void OnComponentSet() {}
    virtual bool AcceptChild(const CTaAnimNode*) const { return true; }
    virtual void OnUpdate(float) {}
    virtual void OnPostUpdate() {}
    // Identifier and the three weights (not the blend mode).
    virtual void Copy(const CTaAnimNode* node);

    // --- accessors --------------------------------------------------------------------
    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }
    CTaAnimWeight& GetWeight() { return m_weight; }
    const CTaAnimWeight& GetWeight() const { return m_weight; }
    EBlendModeEnum GetBlendMode() const { return m_eBlendMode; }
    void SetBlendMode(EBlendModeEnum mode) { m_eBlendMode = mode; }
    CTaAnimComponent* GetComponent() const { return m_pComponent; }
    CTaAnimNode* GetRoot() const { return m_pRoot; }
    CTaAnimNode* GetParent() const { return m_pParent; }
    const CTaArray<CTaAnimNode*>& GetChilds() const { return m_childs; }
    CTaAnimAccumulator& GetAccumulator() { return m_accumulator; }
    const CTaAnimAccumulator& GetAccumulator() const { return m_accumulator; }
    // The children that are playback nodes, in the order they were added.
    const CTaArray<CTaAnimNode*>& GetPlaybacks() const { return m_playbacks; }
    bool IsBeingDestroyed() const { return (m_flags & FLAG_DESTROYING) != 0; }

    // --- hierarchy --------------------------------------------------------------------
    // True when this node is a proper ancestor of node.
    bool Predate(const CTaAnimNode* node) const;
    void DeleteChilds();
    // Only when the node has no parent or its parent's component is c.
    bool SetComponent(CTaAnimComponent* component);
    bool IsComponentGraphInstance() const;
    bool IsComponentLayoutGraph() const;

    // --- per frame --------------------------------------------------------------------
    // Children first, then OnUpdate, then the accumulator's blend.
    void Update(float delta);
    void PostUpdate() { OnPostUpdate(); }

    // The component's animation of that identifier.
    const CTaPropertyAnimation* GetAnimation(const CTaIdentifier& identifier) const;
    // The component's animation of that identifier played as above; false for
    // the default identifier or an animation the component does not have.
    bool Playback(const CTaIdentifier& animation, float speed, EWrapModeEnum wrapMode,
                  const CTaArray<uint64_t>* masks, const CTaAnimTransitionDatas* datas);
    // The playback child playing the animation of that name (null for the
    // default identifier), or that animation.
    CTaAnimPlaybackNode* GetPlayback(const CTaIdentifier& animation) const;
    CTaAnimPlaybackNode* GetPlayback(const CTaPropertyAnimation* animation) const;
    // The running cross-fades between playback children, oldest first.
    const CTaArray<CTaAnimPlaybackTransition>& GetTransitions() const { return m_transitions; }

    // --- search and copy --------------------------------------------------------------
    static CTaAnimNode* Find(CTaAnimNode* node, const CTaIdentifier& identifier, const CTaRTTI* type,
                             int32_t direction);
    static CTaAnimNode* Find(CTaAnimNode* node, const char* identifier, const CTaRTTI* type, int32_t direction);
    static CTaAnimNode* Find(const CTaArray<CTaAnimNode*>& array, const CTaIdentifier& identifier,
                             const CTaRTTI* type);
    static CTaAnimNode* Find(const CTaArray<CTaAnimNode*>& array, const char* identifier, const CTaRTTI* type);
    static void Find(CTaAnimNode* node, const TTaFilter<const CTaRTTI*>* filter, CTaArray<CTaAnimNode*>& out,
                     int32_t direction);
    static void Find(const CTaArray<CTaAnimNode*>& array, const TTaFilter<const CTaRTTI*>* filter,
                     CTaArray<CTaAnimNode*>& out);
    static void Flatten(CTaAnimNode* node, CTaArray<CTaAnimNode*>& out, int32_t order);
    // A detached copy of the subtree, of the same classes; no component.
    static CTaAnimNode* CopyHierarchy(const CTaAnimNode* node);
    static void LogAccumulators(const CTaAnimNode* node, int depth);

    // --- files ------------------------------------------------------------------------
    bool SaveToStream(CTaScriptTreeNode* parent) const;
    // Out is the new graph, or null (and nothing left behind) on failure.
    static bool LoadFromStream(const CTaScriptTreeNode* element, CTaAnimNode*& out);

protected:
    void InternalOnChildAdded(CTaAnimNode* child);
    void InternalOnChildRemoved(CTaAnimNode* child);
    void InternalOnSubHierarchyAdded(CTaAnimNode* node);
    void InternalOnSubHierarchyRemoved(CTaAnimNode* node);
    void InternalSetComponent(CTaAnimComponent* component);
    void UpdateHierarchyRoot(CTaAnimNode* root);
    // The values of the node's "data_set" child, when it has one, into the
    // reflected members; the callback receives the values not read.
    void LoadReflectedValues(const CTaScriptTreeNode* node, TaReflectedValueCallback callback);
    // Cross-fades the playback before the last into the last: false without
    // two playbacks, without data (given or in the layout's table) or with a
    // duration not above 0.
    bool TransitionCreate(float progress, const CTaAnimTransitionDatas* datas);
    // Drops the transitions of a playback child that leaves.
    void TransitionDelete(CTaAnimNode* node);
    // Advances every transition; one that completes is removed and its
    // source playback deleted.
    void UpdateTransitions(float delta);

private:
    static constexpr uint8_t FLAG_DESTROYING = 0x1;
    static constexpr uint8_t FLAG_CHANGING_PARENT = 0x2;

    uint8_t m_flags = 0;
    CTaIdentifier m_identifier;
    CTaAnimWeight m_weight;
    EBlendModeEnum m_eBlendMode = e_blend_mode_blend;
    CTaAnimComponent* m_pComponent = nullptr;
    CTaAnimNode* m_pRoot = nullptr;
    CTaAnimNode* m_pParent = nullptr;
    CTaArray<CTaAnimNode*> m_childs;
    CTaAnimAccumulator m_accumulator;
    CTaArray<CTaAnimNode*> m_playbacks;
    CTaArray<CTaAnimPlaybackTransition> m_transitions;
};

// A group of playbacks restricted to a set of bones (empty: all bones).
class CTaAnimLayerNode : public CTaAnimNode
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaAnimLayerNode;

    explicit CTaAnimLayerNode(const CTaIdentifier& identifier) : CTaAnimNode(identifier) {}

    static CTaAnimNode* StaticCreateInstance(const CTaIdentifier& identifier);
    static const CTaIdentifier& StaticGetTypeIdentifier();
    static void RegisterIntoFactory();

    const CTaIdentifier& GetTypeIdentifier() const override { return StaticGetTypeIdentifier(); }
    CTaAnimNode* CreateInstance(const CTaIdentifier& identifier) const override
    {
        return StaticCreateInstance(identifier);
    }
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // "mask" with one "bone" per mask; no "data_set".
    bool SaveDatasToStream(CTaScriptTreeNode* node) const override;
    // Appends the "id" of every child of "mask".
    bool LoadDatasFromStream(const CTaScriptTreeNode* node) override;
    // Playback nodes only.
    bool AcceptChild(const CTaAnimNode* node) const override;
    void Copy(const CTaAnimNode* node) override;

    const CTaArray<uint64_t>& GetMasks() const { return m_masks; }
    void AddMask(uint64_t mask);
    void RemoveMask(uint64_t mask);

    // The "Default Layer" of the node's root, made under the node when missing.
    static CTaAnimLayerNode* CreateDefault(CTaAnimNode* node);

private:
    CTaArray<uint64_t> m_masks;
};

// Creates nodes by type identifier (the three standard types registered).
class CTaAnimNodeFactory
{
public:
    typedef CTaAnimNode* (*CreateFunction)(const CTaIdentifier& identifier);

    // Made on first use with the standard node types.
    static CTaAnimNodeFactory* GetInstance();

    // A type registered with another function is replaced.
    void Register(const CTaIdentifier& type, CreateFunction function);
    // Null for an unknown type.
    CTaAnimNode* Create(const CTaIdentifier& type, const CTaIdentifier& identifier) const;
    int32_t GetCount() const { return m_records.GetCount(); }

private:
    struct Record
    {
        CTaIdentifier m_type;
        CreateFunction m_function;
    };

    CTaAnimNodeFactory() : m_records(16) {}
    void RegisterStandardNodes();

    CTaArray<Record> m_records;
};
