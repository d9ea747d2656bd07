// TaAnimComponent.h -- an animation-graph instance bound to one object.
//
// The component holds a copy of a layout's graph (or a graph handed to it),
// knows the skeleton of the object's mesh, keeps the graph's layer and
// playback nodes as they join and leave, starts property animations on the
// right layer, runs the graph every frame and turns the bone transforms of
// its root into bone matrices. The owner (what "self" names in property
// paths) and the event object and handler are not owned; the graph instance
// is, and so is a layout made by CTaAnimLayout::CreateDefault and handed to
// SetLayout (an unloaded one). Managed and external layouts are never
// deleted here.
//
// A component is not copyable: copies would share one graph that each would
// delete. The lists allocate 16 entries up front. Main thread only.
#pragma once

#include "animation/TaAnimLayout.h"
#include "animation/TaAnimValue.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "math/TaMatrix44.h"
#include "render/TaBlendFunction.h" // EWrapModeEnum

#include <cstdint>

class CTaAnimNode;
class CTaAnimPlaybackNode;
class CTaAnimSkeleton;
class CTaAnimTransitionDatas;
class CTaMetaAnimationEventHandler;
class CTaObject;
class CTaPropertyAnimation;

// How a component starts: an external layout to copy, else a graph to adopt.
struct CTaAnimComponentObjectParam
{
    CTaAnimLayout* m_pLayout = nullptr;
    CTaAnimNode* m_pGraphInstance = nullptr;
};

class CTaAnimComponent
{
public:
    // No owner, layout or graph.
    CTaAnimComponent() : CTaAnimComponent(nullptr, CTaAnimComponentObjectParam()) {}
    // With an external layout, SetLayoutExternal; else with a graph, SetGraphInstance.
    CTaAnimComponent(CTaObject* owner, const CTaAnimComponentObjectParam& param);
    CTaAnimComponent(const CTaAnimComponent&) = delete;
    CTaAnimComponent& operator=(const CTaAnimComponent&) = delete;
    // ReleaseLayout.
    virtual ~CTaAnimComponent();

    // Does nothing.
    virtual void Init() {}
    // The graph's update, then the nodes' post-update requests.
    virtual void Update(float dt);
    // ReleaseLayout.
    virtual void Release() { ReleaseLayout(); }

    // --- building and binding ---------------------------------------------------------
    // Only when there is no owner yet; with a graph, InitSkeleton.
    void SetOwner(CTaObject* owner);
    CTaObject* GetOwner() const { return m_pOwner; }
    // The owner's world matrix when it is movable, else the identity.
    const CTaMatrix44& GetOwnerMatrix() const;

    // The skeleton the graph's bones follow: the owner's mesh skeleton after
    // InitSkeleton; may be set for graphs of objects that are not entities.
    const CTaAnimSkeleton* GetSkeleton() const { return m_pSkeleton; }
    void SetSkeleton(const CTaAnimSkeleton* skeleton) { m_pSkeleton = skeleton; }

    // A copy of the layout's graph becomes the instance; the same layout again
    // (not set as external) keeps it. True when there is a graph afterwards.
    bool SetLayout(CTaAnimLayout* layout);
    // The same for a layout the component never deletes; the same external
    // layout again keeps the instance.
    bool SetLayoutExternal(CTaAnimLayout* layout);
    // SetLayout with the managed layout named by the path's file name; false
    // when there is none.
    bool LoadLayout(const char* path);
    CTaAnimLayout* GetLayout() const { return m_pLayout; }
    CTaAnimLayout* GetLayoutExternal() const { return m_pLayoutExternal; }

    // Adopts a root that belongs to no component. False for null or a
    // layout's own graph; a root bound to a component changes nothing and
    // answers whether that component is this one.
    bool SetGraphInstance(CTaAnimNode* root);
    CTaAnimNode* GetGraphInstance() const { return m_pGraphInstance; }

    // The object and handler the animations' event tracks play on.
    void ConfigureEvents(CTaObject* object, CTaMetaAnimationEventHandler* handler)
    {
        m_pEventObject = object;
        m_pEventHandler = handler;
    }
    CTaObject* GetEventTarget() const { return m_pEventObject; }
    void SetEventTarget(CTaObject* target) { m_pEventObject = target; }
    CTaMetaAnimationEventHandler* GetEventHandler() const { return m_pEventHandler; }
    void SetEventHandler(CTaMetaAnimationEventHandler* handler) { m_pEventHandler = handler; }
    // The root accumulator's values into their property targets.
    void UpdatePropertyTargets();

    // Called by the nodes as they join and leave the component. Every node
    // is listed; layer and playback nodes also in their own lists. A graph
    // instance deleted by someone else is forgotten.
    void RegisterNode(CTaAnimNode* node);
    void UnregisterNode(CTaAnimNode* node);
    const CTaArray<CTaAnimNode*>& GetNodes() const { return m_nodes; }
    const CTaArray<CTaAnimNode*>& GetLayers() const { return m_layers; }
    const CTaArray<CTaAnimNode*>& GetPlaybacks() const { return m_playbacks; }
    // The node's PostUpdate runs after the next graph update.
    void RequestPostUpdate(CTaAnimNode* node) { m_postUpdates.Add(node); }

    // --- playing --------------------------------------------------------------------------
    // The managed animation of that identifier; null when none.
    const CTaPropertyAnimation* GetAnimation(const CTaIdentifier& identifier) const;
    // The registered layer of that identifier; null without a graph or for
    // the default identifier.
    CTaAnimNode* GetLayer(const CTaIdentifier& identifier) const;
    // The first registered playback playing that animation (by name or by address).
    CTaAnimPlaybackNode* GetPlayback(const CTaIdentifier& identifier) const;
    CTaAnimPlaybackNode* GetPlayback(const CTaPropertyAnimation* animation) const;
    void PausePlayback(const CTaIdentifier& identifier, bool paused);
    void PausePlayback(const CTaPropertyAnimation* animation, bool paused);
    void StopPlayback(const CTaIdentifier& identifier);
    void StopPlayback(const CTaPropertyAnimation* animation);
    // A playback that plays it already plays it again; otherwise the
    // animation's layer, else "Default Layer", else the root plays it. False
    // for a null animation or when no node accepts it.
    bool Playback(const CTaPropertyAnimation* animation, float speed, EWrapModeEnum wrapMode,
                  const CTaAnimTransitionDatas* transition);
    bool Playback(const CTaIdentifier& identifier, float speed, EWrapModeEnum wrapMode,
                  const CTaAnimTransitionDatas* transition);

    // --- the pose (a graph is required) ----------------------------------------------------
    int32_t GetBoneCount() const;
    const CTaAnimTransform& GetBoneTransform(int32_t i) const;
    // Null while bone i shows the skeleton's bind transform.
    CTaAnimTransform* GetWritableBoneTransform(int32_t i) const;
    CTaMatrix44 GetObjectBoneMatrix(int32_t i) const;
    // Matrices of the first min(count, bone count) bones the mask lets
    // through (an empty mask lets all through; masked-out bones keep their
    // matrix); matrices from the bone count up to count become the identity.
    void UpdateBoneMatrices(int32_t count, CTaMatrix44* matrices, const CTaArray<bool>& mask) const;

protected:
    // With an entity owner that has a mesh: its skeleton, into the graph's accumulator.
    void InitSkeleton();
    bool InstantiateLayoutGraph();
    // Deletes an owned layout, forgets both layouts, deletes the graph.
    void ReleaseLayout();
    void PostUpdate();

private:
    bool SetLayoutAs(CTaAnimLayout* layout, bool external);

    CTaObject* m_pOwner = nullptr;                // not owned
    CTaAnimLayout* m_pLayout = nullptr;           // owned only when unloaded and not external
    CTaAnimLayout* m_pLayoutExternal = nullptr;   // never owned
    const CTaAnimSkeleton* m_pSkeleton = nullptr; // the mesh's
    CTaAnimNode* m_pGraphInstance = nullptr;      // owned
    CTaArray<CTaAnimNode*> m_nodes;
    CTaArray<CTaAnimNode*> m_layers;
    CTaArray<CTaAnimNode*> m_playbacks;
    CTaArray<CTaAnimNode*> m_postUpdates;
    CTaObject* m_pEventObject = nullptr;                     // not owned
    CTaMetaAnimationEventHandler* m_pEventHandler = nullptr; // not owned
};
