// TaAnimComponent.h -- the animation component as the graph sees it: the
// object it animates (what "self" names in property paths), its skeleton, the
// layout whose graph it copies (and whose transition table its nodes read),
// its graph instance, the registry of the nodes that belong to it, its
// animations by identifier (the managed property animations) and the target
// of its events. The full component (playing, updating, the animation plugin) grows
// from this class.
#pragma once

#include "animation/TaAnimLayout.h"
#include "core/TaArray.h"
#include "core/TaIdentifier.h"

class CTaAnimNode;
class CTaAnimSkeleton;
class CTaMetaAnimationEventHandler;
class CTaObject;
class CTaPropertyAnimation;

class CTaAnimComponent
{
public:
    CTaAnimComponent() = default;
    CTaAnimComponent(const CTaAnimComponent&) = delete;
    CTaAnimComponent& operator=(const CTaAnimComponent&) = delete;
    virtual ~CTaAnimComponent() = default;

    // The animated object.
    CTaObject* GetOwner() const { return m_pOwner; }
    void SetOwner(CTaObject* owner) { m_pOwner = owner; }

    const CTaAnimSkeleton* GetSkeleton() const { return m_pSkeleton; }
    void SetSkeleton(const CTaAnimSkeleton* skeleton) { m_pSkeleton = skeleton; }

    // The layout the component was made from (null without one); not owned.
    CTaAnimLayout* GetLayout() const { return m_pLayout; }
    void SetLayout(CTaAnimLayout* layout) { m_pLayout = layout; }

    // The root of the graph that plays on the object.
    CTaAnimNode* GetGraphInstance() const { return m_pGraphInstance; }
    void SetGraphInstance(CTaAnimNode* graph) { m_pGraphInstance = graph; }

    // The nodes whose component this is.
    void RegisterNode(CTaAnimNode* node) { m_nodes.Add(node); }
    void UnregisterNode(CTaAnimNode* node) { m_nodes.Remove(node); }
    const CTaArray<CTaAnimNode*>& GetNodes() const { return m_nodes; }

    // The managed animation of that identifier; null when none.
    const CTaPropertyAnimation* GetAnimation(const CTaIdentifier& identifier) const
    {
        return CTaAnimationResManager::GetInstance()->FindAnimation(identifier);
    }

    // The object that receives the animations' events (the owner by default).
    CTaObject* GetEventTarget() const { return m_pEventTarget ? m_pEventTarget : m_pOwner; }
    void SetEventTarget(CTaObject* target) { m_pEventTarget = target; }
    // Game code's receiver of the trigger-event key frames; null when none.
    CTaMetaAnimationEventHandler* GetEventHandler() const { return m_pEventHandler; }
    void SetEventHandler(CTaMetaAnimationEventHandler* handler) { m_pEventHandler = handler; }

private:
    CTaObject* m_pOwner = nullptr;
    const CTaAnimSkeleton* m_pSkeleton = nullptr;
    CTaAnimLayout* m_pLayout = nullptr;
    CTaAnimNode* m_pGraphInstance = nullptr;
    CTaArray<CTaAnimNode*> m_nodes;
    CTaObject* m_pEventTarget = nullptr;
    CTaMetaAnimationEventHandler* m_pEventHandler = nullptr;
};
