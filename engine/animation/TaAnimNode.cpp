// Animation graph nodes: hierarchy, component links, update order, search,
// copy, the "node" file form, layer nodes and the node factory.
#include "animation/TaAnimNode.h"

#include "animation/TaAnimComponent.h"
#include "animation/TaAnimInternal.h"
#include "animation/TaAnimLayout.h"
#include "animation/TaAnimPlaybackNode.h"
#include "animation/TaPropertyAnimation.h"
#include "core/TaReflectionInformation.h"
#include "files/TaReflectedValues.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"

namespace
{
bool IsPlayback(const CTaAnimNode* node)
{
    // Nodes enter m_playbacks after passing this test, which is what makes the static_cast of its
    // entries to CTaAnimPlaybackNode valid.
    return node && node->GetRtti().IsDerived(TaRttiRecords::CTaAnimPlaybackNode);
}
} // namespace

// --- creation ------------------------------------------------------------------------

CTaAnimNode::CTaAnimNode(const CTaIdentifier& identifier) : m_identifier(identifier), m_pRoot(this)
{
    m_accumulator.SetNode(this);
}

CTaAnimNode* CTaAnimNode::StaticCreateInstance(const CTaIdentifier& identifier)
{
    return new CTaAnimNode(identifier);
}

const CTaIdentifier& CTaAnimNode::StaticGetTypeIdentifier()
{
    // The factory looks up the create function by this identifier when a graph is loaded, so files
    // that carry the name in their type attribute stop loading if it is changed.
    static const CTaIdentifier s_type("CTaAnimNode");
    return s_type;
}

void CTaAnimNode::RegisterIntoFactory()
{
    CTaAnimNodeFactory::GetInstance()->Register(StaticGetTypeIdentifier(), &CTaAnimNode::StaticCreateInstance);
}

CTaAnimNode::~CTaAnimNode()
{
    // Set before anything else: from here on SetParent refuses this node as a new parent, and the
    // removal of its children calls no more hooks on it.
    m_flags |= FLAG_DESTROYING;
    DeleteChilds();
    if (m_pParent)
    {
        CTaAnimNode* parent = m_pParent;
        parent->m_childs.Remove(this);
        m_pParent = nullptr;
        if (m_pRoot != this)
            UpdateHierarchyRoot(this);
        parent->InternalOnChildRemoved(this);
        parent->InternalOnSubHierarchyRemoved(this);
    }
    m_accumulator.Clear();
    // A root that kept its component leaves the component's registry.
    if (m_pComponent)
        m_pComponent->UnregisterNode(this);
    m_pComponent = nullptr;
}

const CTaArray<CTaReflectionInformation>& CTaAnimNode::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_empty;
    return s_empty;
}

// --- hierarchy -----------------------------------------------------------------------

bool CTaAnimNode::Predate(const CTaAnimNode* node) const
{
    // The walk starts at the node's parent, so a node does not predate itself; a null node gives
    // false.
    for (const CTaAnimNode* up = node ? node->m_pParent : nullptr; up; up = up->m_pParent)
    {
        if (up == this)
            return true;
    }
    return false;
}

bool CTaAnimNode::SetParent(CTaAnimNode* parent)
{
    // False also means that nothing had to change, for example when a root is detached again. The
    // flag stops a hook that runs during the move from moving the same node a second time.
    if (parent == m_pParent || parent == this || (m_flags & FLAG_CHANGING_PARENT))
        return false;
    // Predate keeps the graph free of cycles: with A above B above C, A cannot be put under C.
    // Detaching with null skips these tests, so a parent cannot refuse to let a child go.
    if (parent && (Predate(parent) || parent->IsBeingDestroyed() || !parent->AcceptChild(this)))
        return false;

    m_flags |= FLAG_CHANGING_PARENT;
    CTaAnimNode* old = m_pParent;
    CTaAnimNode* oldRoot = old ? old->m_pRoot : this;
    CTaAnimNode* newRoot = parent ? parent->m_pRoot : this;
    if (old)
        old->m_childs.Remove(this);
    if (parent)
        parent->m_childs.Add(this);
    m_pParent = parent;
    // A node without a parent counts as its own root, on the old side as on the new. A move inside
    // one tree therefore gives equal roots and keeps the component, while a detach makes this node
    // the root and takes the component from the whole subtree.
    if (oldRoot != newRoot)
        UpdateHierarchyRoot(newRoot);
    // The hooks run after the child lists, the parent pointer, the root and the component are
    // settled, so they see the finished hierarchy. The old parent is told before the new one,
    // which takes the accumulator off one before it is pushed on the other.
    if (old)
        old->InternalOnChildRemoved(this);
    if (parent)
        parent->InternalOnChildAdded(this);
    if (old)
        old->InternalOnSubHierarchyRemoved(this);
    if (parent)
        parent->InternalOnSubHierarchyAdded(this);
    m_flags &= static_cast<uint8_t>(~FLAG_CHANGING_PARENT);
    return true;
}

void CTaAnimNode::DeleteChilds()
{
    while (!m_childs.IsEmpty())
    {
        CTaAnimNode* child = m_childs[m_childs.GetCount() - 1];
        // Detaching first lets the parent's bookkeeping run while the child is still whole. A
        // child that is just changing its parent refuses; its entry is then dropped by hand, or
        // the loop would meet the deleted child again.
        if (!child->SetParent(nullptr))
            m_childs.RemoveAt(m_childs.GetCount() - 1);
        delete child;
    }
}

void CTaAnimNode::InternalOnChildAdded(CTaAnimNode* child)
{
    m_accumulator.Push(&child->m_accumulator);
    // Playbacks are listed in the order they were attached: the last is the newest and the one
    // before it is the one being left. Playback and TransitionCreate depend on this order.
    if (IsPlayback(child))
        m_playbacks.Add(child);
    OnChildAdded(child);
}

void CTaAnimNode::InternalOnChildRemoved(CTaAnimNode* child)
{
    m_accumulator.Pop(&child->m_accumulator);
    // A node in its destructor still takes the accumulator link back, but skips the rest: its
    // derived part, which would answer OnChildRemoved, is already gone.
    if (IsBeingDestroyed())
        return;
    if (IsPlayback(child))
    {
        m_playbacks.Remove(child);
        TransitionDelete(child);
    }
    OnChildRemoved(child);
}

void CTaAnimNode::InternalOnSubHierarchyAdded(CTaAnimNode* node)
{
    for (CTaAnimNode* up = this; up; up = up->m_pParent)
        up->OnSubHierarchyAdded(node);
}

void CTaAnimNode::InternalOnSubHierarchyRemoved(CTaAnimNode* node)
{
    for (CTaAnimNode* up = this; up; up = up->m_pParent)
    {
        if (!up->IsBeingDestroyed())
            up->OnSubHierarchyRemoved(node);
    }
}

void CTaAnimNode::InternalSetComponent(CTaAnimComponent* component)
{
    if (component == m_pComponent)
        return;
    if (m_pComponent)
        m_pComponent->UnregisterNode(this);
    // The old component lets go before the new one registers the node. During RegisterNode
    // m_pComponent still holds the old value; OnComponentSet runs last and sees the new one.
    if (component)
        component->RegisterNode(this);
    m_pComponent = component;
    OnComponentSet();
}

void CTaAnimNode::UpdateHierarchyRoot(CTaAnimNode* root)
{
    m_pRoot = root;
    // A node that becomes its own root loses its component; one below another root takes over that
    // root's. Parents are handled before children, so after a detach the children read a root
    // whose component is already null.
    InternalSetComponent((root && root != this) ? root->m_pComponent : nullptr);
    for (CTaAnimNode* child : m_childs)
        child->UpdateHierarchyRoot(root);
}

bool CTaAnimNode::SetComponent(CTaAnimComponent* component)
{
    // A component enters a tree from the top: a root may take any, a lower node just the one its
    // parent already has. The recursion sets the parent first, so the children pass this test. On
    // a lower node whose parent has another component nothing changes, and the result tells
    // whether the node ended up with the one asked for.
    if (!m_pParent || m_pParent->m_pComponent == component)
    {
        InternalSetComponent(component);
        for (CTaAnimNode* child : m_childs)
            child->SetComponent(component);
    }
    return m_pComponent == component;
}

bool CTaAnimNode::IsComponentGraphInstance() const
{
    return m_pComponent && m_pComponent->GetGraphInstance() == this;
}

bool CTaAnimNode::IsComponentLayoutGraph() const
{
    const CTaAnimLayout* layout = m_pComponent ? m_pComponent->GetLayout() : nullptr;
    return layout && layout->GetGraph() == this;
}

// --- per frame -----------------------------------------------------------------------

void CTaAnimNode::Update(float delta)
{
    // The order counts: transitions set the weights for this frame and delete finished playbacks
    // before the child walk begins, the children then update, and this node's accumulator is
    // evaluated last because it gathers what theirs contribute.
    if (!m_transitions.IsEmpty())
        UpdateTransitions(delta);
    for (int32_t i = 0; i < m_childs.GetCount(); ++i)
        m_childs[i]->Update(delta);
    OnUpdate(delta);
    m_accumulator.Evaluate();
}

const CTaPropertyAnimation* CTaAnimNode::GetAnimation(const CTaIdentifier& identifier) const
{
    if (!m_pComponent || identifier.IsNull())
        return nullptr;
    return m_pComponent->GetAnimation(identifier);
}

// --- playing animations --------------------------------------------------------------

namespace
{
// At most this many playbacks under one node: the blend stacks hold 8
// contributions each.
constexpr int32_t MAX_PLAYBACKS = 8;

// Detached first, so that the parent drops the node's transitions.
void DetachAndDelete(CTaAnimNode* node)
{
    // While the node is whole, its RTTI still says playback, so the parent takes it out of
    // m_playbacks. Inside the base destructor the virtual GetRtti would no longer name the derived
    // type.
    node->SetParent(nullptr);
    delete node;
}
} // namespace

bool CTaAnimNode::Playback(const CTaPropertyAnimation* animation, float speed, EWrapModeEnum wrapMode,
                           const CTaArray<uint64_t>* masks, const CTaAnimTransitionDatas* datas)
{
    if (!animation)
        return false;
    const int32_t count = m_playbacks.GetCount();
    CTaAnimPlaybackNode* newest = count > 0 ? static_cast<CTaAnimPlaybackNode*>(m_playbacks[count - 1]) : nullptr;
    CTaAnimPlaybackNode* previous = count > 1 ? static_cast<CTaAnimPlaybackNode*>(m_playbacks[count - 2]) : nullptr;
    // Just below 0, a backward playback starts at the end of its cycle.
    const float start = speed >= 0.0f ? 0.0f : -1e-37f;

    // Asking for the animation that is already the newest restarts it in place: no node is made,
    // and a cross-fade that is running into it goes on.
    if (newest && newest->GetAnimation() == animation)
    {
        newest->SetTime(start);
        newest->SetPaused(false);
        newest->SetWrapMode(wrapMode);
        return true;
    }

    CTaAnimPlaybackNode* chosen = nullptr;
    float progress = 0.0f;
    bool created = false;
    if (previous && previous->GetAnimation() == animation)
    {
        // Going back to the animation being left: the cross-fade turns round
        // from where it stands.
        chosen = previous;
        if (!m_transitions.IsEmpty())
        {
            const int32_t last = m_transitions.GetCount() - 1;
            const CTaAnimPlaybackNode* to = m_transitions[last].GetTo();
            const float weight = to ? to->GetWeight().GetTransitionWeight() : 1.0f;
            m_transitions.RemoveAt(last);
            // If the fade from A to B has brought B to 0.3, going back to A starts the new fade at
            // 1 - 0.3 = 0.7, so the weights do not jump. The old entry is removed before the
            // detach below; otherwise TransitionDelete would find it and set B's weight to 1.
            // Without a target the weight counts as 1 and the fade starts at 0.
            progress = 1.0f - weight;
        }
    }
    else
    {
        // The oldest playback makes room, so with 8 present 7 remain and the new one is the
        // eighth. The two newest, which the coming transition needs, are not touched.
        if (count >= MAX_PLAYBACKS)
            DetachAndDelete(m_playbacks[0]);
        chosen = new CTaAnimPlaybackNode(animation->GetIdentifier(), animation, masks);
        created = true;
    }

    // Attached again as the newest child and playback.
    chosen->SetParent(nullptr);
    if (!chosen->SetParent(this))
    {
        if (created)
            delete chosen;
        return false;
    }
    chosen->SetPaused(false);
    // The product is negative just when the direction turns: 1 and -0.5 give -0.5, and the time is
    // then set to its cycle time. A speed of 0 on either side gives 0 and leaves the time alone.
    // For a new playback the start time set below replaces whatever is set here.
    if (chosen->m_speed * speed < 0.0f)
        chosen->m_time.SetTime(chosen->m_time.GetCycleTime());
    chosen->m_speed = speed;
    chosen->m_wrapMode = wrapMode;
    chosen->m_bDeleteWhenStopped = true;
    if (created)
        chosen->m_time.SetTime(start);

    // The first playback under a node also gets false here, as there is nothing to fade from; the
    // loop below then finds a single entry and removes none.
    if (TransitionCreate(progress, datas))
        return true;
    // No cross-fade: the new animation replaces the others at once.
    while (m_playbacks.GetCount() > 1)
        DetachAndDelete(m_playbacks[0]);
    return true;
}

bool CTaAnimNode::Playback(const CTaIdentifier& animation, float speed, EWrapModeEnum wrapMode,
                           const CTaArray<uint64_t>* masks, const CTaAnimTransitionDatas* datas)
{
    if (animation.IsNull())
        return false;
    // A node without a component gets a null animation from GetAnimation, which the other overload
    // answers with false.
    return Playback(GetAnimation(animation), speed, wrapMode, masks, datas);
}

CTaAnimPlaybackNode* CTaAnimNode::GetPlayback(const CTaIdentifier& animation) const
{
    if (animation.IsNull())
        return nullptr;
    // The search goes from oldest to newest. Playing A, B, C and then A again while the fades
    // still run leaves two playbacks of A, and the older one is returned.
    for (CTaAnimNode* node : m_playbacks)
    {
        CTaAnimPlaybackNode* playback = static_cast<CTaAnimPlaybackNode*>(node);
        if (playback->GetAnimation() && playback->GetAnimation()->GetIdentifier() == animation)
            return playback;
    }
    return nullptr;
}

CTaAnimPlaybackNode* CTaAnimNode::GetPlayback(const CTaPropertyAnimation* animation) const
{
    // Compares pointers, not names; a null argument is not refused and finds a playback that has
    // no animation.
    for (CTaAnimNode* node : m_playbacks)
    {
        CTaAnimPlaybackNode* playback = static_cast<CTaAnimPlaybackNode*>(node);
        if (playback->GetAnimation() == animation)
            return playback;
    }
    return nullptr;
}

bool CTaAnimNode::TransitionCreate(float progress, const CTaAnimTransitionDatas* datas)
{
    const int32_t count = m_playbacks.GetCount();
    if (count < 2)
        return false;
    CTaAnimPlaybackNode* from = static_cast<CTaAnimPlaybackNode*>(m_playbacks[count - 2]);
    CTaAnimPlaybackNode* to = static_cast<CTaAnimPlaybackNode*>(m_playbacks[count - 1]);
    // Data given by the caller take precedence over the layout's table. The table is asked with
    // the old animation first and the new one second, so it needs a component with a layout and
    // both animations; if one is missing there is no cross-fade.
    if (!datas)
    {
        const CTaAnimLayout* layout = m_pComponent ? m_pComponent->GetLayout() : nullptr;
        if (!layout || !from->GetAnimation() || !to->GetAnimation())
            return false;
        datas = layout->GetTransitions().GetExisting(from->GetAnimation()->GetIdentifier().GetCrc64(),
                                                     to->GetAnimation()->GetIdentifier().GetCrc64());
        if (!datas)
            return false;
    }
    // Written as a negated comparison so that a NaN duration is turned away together with zero and
    // negative ones. The caller then switches at once.
    if (!(datas->GetDuration() > 0.0f))
        return false;
    m_transitions.Add(CTaAnimPlaybackTransition(from, to, datas, progress));
    return true;
}

void CTaAnimNode::TransitionDelete(CTaAnimNode* node)
{
    for (int32_t i = 0; i < m_transitions.GetCount(); ++i)
    {
        if (m_transitions[i].GetFrom() != node)
            continue;
        // With its source gone, the target has nothing left to blend with. It gets the full
        // weight, or it would stay at the value the fade had reached, such as 0.3.
        if (CTaAnimPlaybackNode* to = m_transitions[i].GetTo())
            to->GetWeight().SetTransitionWeight(1.0f);
        m_transitions.RemoveAt(i);
        break;
    }
    // A transition into the node that leaves cannot go on: it would drive the
    // weight of a node that is gone.
    for (int32_t i = m_transitions.GetCount() - 1; i >= 0; --i)
    {
        // Walking from the end keeps the indices still to be visited valid after a RemoveAt.
        if (m_transitions[i].GetTo() == node)
            m_transitions.RemoveAt(i);
    }
}

void CTaAnimNode::UpdateTransitions(float delta)
{
    // The sources of the transitions that end are deleted after the walk:
    // deleting one drops the transitions into it, which would move the list
    // under the walk. A node holds at most 8 playbacks, so at most 7 end.
    CTaAnimPlaybackNode* ended[MAX_PLAYBACKS];
    int32_t endedCount = 0;
    int32_t i = 0;
    while (i < m_transitions.GetCount())
    {
        // A result below 1 means that the fade is still running. An ended entry is removed without
        // advancing i, because the next entry has moved into its place.
        if (m_transitions[i].Update(delta) < 1.0f)
        {
            ++i;
            continue;
        }
        CTaAnimPlaybackNode* from = m_transitions[i].GetFrom();
        m_transitions.RemoveAt(i);
        // A null source needs no delete, and one that ended in two transitions may be listed just
        // once, or it would be deleted twice below.
        bool listed = !from;
        for (int32_t k = 0; k < endedCount && !listed; ++k)
            listed = ended[k] == from;
        if (listed)
            continue;
        if (endedCount < MAX_PLAYBACKS)
            ended[endedCount++] = from;
        else
            DetachAndDelete(from);
    }
    for (int32_t k = 0; k < endedCount; ++k)
        DetachAndDelete(ended[k]);
}

// --- search and copy -----------------------------------------------------------------

namespace
{
bool Matches(const CTaAnimNode* node, const CTaIdentifier& identifier, const CTaRTTI* type)
{
    // A null type accepts a node of any type; otherwise a node of a type derived from the given
    // one matches too.
    return node->GetIdentifier() == identifier && (!type || node->GetRtti().IsDerived(*type));
}
} // namespace

CTaAnimNode* CTaAnimNode::Find(CTaAnimNode* node, const CTaIdentifier& identifier, const CTaRTTI* type,
                               int32_t direction)
{
    if (!node || identifier.IsNull())
        return nullptr;
    // The start node itself is tested first, in both directions. Any direction other than
    // HIERARCHY_CHILDREN climbs through the parents; downwards the search is depth first, so a
    // match deep under the first child wins over the second child.
    if (Matches(node, identifier, type))
        return node;
    if (direction != HIERARCHY_CHILDREN)
        return Find(node->m_pParent, identifier, type, direction);
    for (CTaAnimNode* child : node->m_childs)
    {
        if (CTaAnimNode* found = Find(child, identifier, type, direction))
            return found;
    }
    return nullptr;
}

CTaAnimNode* CTaAnimNode::Find(CTaAnimNode* node, const char* identifier, const CTaRTTI* type, int32_t direction)
{
    return Find(node, CTaIdentifier(identifier), type, direction);
}

CTaAnimNode* CTaAnimNode::Find(const CTaArray<CTaAnimNode*>& array, const CTaIdentifier& identifier,
                               const CTaRTTI* type)
{
    if (identifier.IsNull())
        return nullptr;
    for (CTaAnimNode* node : array)
    {
        if (node && Matches(node, identifier, type))
            return node;
    }
    return nullptr;
}

CTaAnimNode* CTaAnimNode::Find(const CTaArray<CTaAnimNode*>& array, const char* identifier, const CTaRTTI* type)
{
    return Find(array, CTaIdentifier(identifier), type);
}

void CTaAnimNode::Find(CTaAnimNode* node, const TTaFilter<const CTaRTTI*>* filter, CTaArray<CTaAnimNode*>& out,
                       int32_t direction)
{
    if (!node)
        return;
    // Results are appended, so out keeps what it held before. A null filter takes every node
    // visited, including the start node.
    if (!filter || filter->Include(&node->GetRtti()))
        out.Add(node);
    if (direction != HIERARCHY_CHILDREN)
    {
        Find(node->m_pParent, filter, out, direction);
        return;
    }
    for (CTaAnimNode* child : node->m_childs)
        Find(child, filter, out, direction);
}

void CTaAnimNode::Find(const CTaArray<CTaAnimNode*>& array, const TTaFilter<const CTaRTTI*>* filter,
                       CTaArray<CTaAnimNode*>& out)
{
    for (CTaAnimNode* node : array)
    {
        if (node && (!filter || filter->Include(&node->GetRtti())))
            out.Add(node);
    }
}

void CTaAnimNode::Flatten(CTaAnimNode* node, CTaArray<CTaAnimNode*>& out, int32_t order)
{
    if (!node)
        return;
    if (order == RECURSE_DEPTH)
    {
        out.Add(node);
        for (CTaAnimNode* child : node->m_childs)
            Flatten(child, out, order);
        return;
    }
    // Here out serves as its own queue: next marks the first node whose children are not yet
    // listed. Starting at the current count keeps earlier entries of out from being expanded. For
    // a root with children A and B, and C under A, this gives root, A, B, C, while the depth order
    // above gives root, A, C, B.
    int32_t next = out.GetCount();
    out.Add(node);
    while (next < out.GetCount())
    {
        const CTaAnimNode* level = out[next++];
        for (CTaAnimNode* child : level->m_childs)
            out.Add(child);
    }
}

void CTaAnimNode::Copy(const CTaAnimNode* node)
{
    if (!node || node == this)
        return;
    // Parent, children, component and transitions are left as they are; CopyHierarchy rebuilds the
    // children, and derived classes add their own data in an override.
    m_identifier = node->m_identifier;
    m_weight = node->m_weight;
}

CTaAnimNode* CTaAnimNode::CopyHierarchy(const CTaAnimNode* node)
{
    if (!node)
        return nullptr;
    CTaAnimNode* copy = node->CreateInstance(node->m_identifier);
    copy->Copy(node);
    for (const CTaAnimNode* child : node->m_childs)
    {
        CTaAnimNode* childCopy = CopyHierarchy(child);
        // Each child copy has its whole subtree before it is attached. One that the new parent
        // refuses is deleted and the copying goes on, unlike loading, where a refusal fails the
        // whole graph.
        if (childCopy && !childCopy->SetParent(copy))
            delete childCopy;
    }
    return copy;
}

void CTaAnimNode::LogAccumulators(const CTaAnimNode* node, int depth)
{
    if (!node)
        return;
    node->m_accumulator.Log(depth);
    for (const CTaAnimNode* child : node->m_childs)
        LogAccumulators(child, depth + 1);
}

// --- files ---------------------------------------------------------------------------

bool CTaAnimNode::SaveDatasToStream(CTaScriptTreeNode* node) const
{
    const CTaArray<CTaReflectionInformation>& informations = GetReflectionInformationArray();
    // A type without reflected values writes no data set, and loading accepts its absence.
    if (node && !informations.IsEmpty())
    {
        CTaScriptTreeNode* dataSet = new CTaScriptTreeNode(TaAnimIds().data_set);
        node->AddChild(dataSet);
        TaSaveReflectedValues(const_cast<CTaAnimNode*>(this), informations, dataSet);
    }
    return true;
}

bool CTaAnimNode::LoadDatasFromStream(const CTaScriptTreeNode* node)
{
    LoadReflectedValues(node, nullptr);
    return true;
}

void CTaAnimNode::LoadReflectedValues(const CTaScriptTreeNode* node, TaReflectedValueCallback callback)
{
    CTaScriptTreeNode* dataSet = node ? node->FindChild(TaAnimIds().data_set) : nullptr;
    // Without a data set the members keep the values they had after creation.
    if (dataSet)
        TaLoadReflectedValues(this, GetReflectionInformationArray(), dataSet, callback);
}

bool CTaAnimNode::SaveToStream(CTaScriptTreeNode* parent) const
{
    if (!parent)
        return false;
    const TAID& id = TaAnimIds();
    CTaScriptTreeNode* node = new CTaScriptTreeNode(id.node);
    parent->AddChild(node);
    node->AddAttribute(CTaScriptTreeAttribute(id.type, GetTypeIdentifier().DebugString()));
    node->AddAttribute(CTaScriptTreeAttribute(id.id, m_identifier.DebugString()));
    node->AddAttribute(CTaScriptTreeAttribute(id.weight, m_weight.GetMainWeight()));
    node->AddAttribute(CTaScriptTreeAttribute(id.transition_weight, m_weight.GetTransitionWeight()));
    bool ok = SaveDatasToStream(node);
    for (const CTaAnimNode* child : m_childs)
    {
        // A child that fails makes the result false but does not stop its siblings, so the tree is
        // filled as far as possible.
        if (!child || !child->SaveToStream(node))
            ok = false;
    }
    return ok;
}

bool CTaAnimNode::LoadFromStream(const CTaScriptTreeNode* element, CTaAnimNode*& out)
{
    out = nullptr;
    const TAID& id = TaAnimIds();
    if (!element || element->GetIdentifier() != id.node)
        return false;
    CTaAnimNode* node =
        CTaAnimNodeFactory::GetInstance()->Create(CTaIdentifier(element->GetAttributeValueAsString(id.type)),
                                                  CTaIdentifier(element->GetAttributeValueAsString(id.id)));
    // A type that is not registered ends the load, and since a failing child fails its parent too,
    // one unknown type anywhere rejects the complete graph.
    if (!node)
        return false;
    // Files without the weight attributes load with full weight, 1 for both.
    node->m_weight.SetMainWeight(element->GetAttributeValueAsFloatDefault(id.weight, 1.0f));
    node->m_weight.SetTransitionWeight(element->GetAttributeValueAsFloatDefault(id.transition_weight, 1.0f));
    node->LoadDatasFromStream(element);
    for (int i = 0; i < element->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* childElement = element->GetChild(i);
        // Other children, such as the data set or a layer's masks, belong to LoadDatasFromStream
        // and are passed over here.
        if (!childElement || childElement->GetIdentifier() != id.node)
            continue;
        CTaAnimNode* child = nullptr;
        bool ok = LoadFromStream(childElement, child);
        // The parent may refuse a child that loaded well, for example a layer offered something
        // other than a playback. The child is still unattached then and has to be deleted on its
        // own.
        if (ok && !child->SetParent(node))
        {
            delete child;
            ok = false;
        }
        if (!ok)
        {
            // This also deletes the children attached so far, so the caller gets a null out and
            // nothing to free.
            delete node;
            return false;
        }
    }
    out = node;
    return true;
}

// --- layer nodes ---------------------------------------------------------------------

CTaAnimNode* CTaAnimLayerNode::StaticCreateInstance(const CTaIdentifier& identifier)
{
    return new CTaAnimLayerNode(identifier);
}

const CTaIdentifier& CTaAnimLayerNode::StaticGetTypeIdentifier()
{
    static const CTaIdentifier s_type("CTaAnimLayerNode");
    return s_type;
}

void CTaAnimLayerNode::RegisterIntoFactory()
{
    CTaAnimNodeFactory::GetInstance()->Register(StaticGetTypeIdentifier(), &CTaAnimLayerNode::StaticCreateInstance);
}

bool CTaAnimLayerNode::SaveDatasToStream(CTaScriptTreeNode* node) const
{
    if (!node)
        return true;
    const TAID& id = TaAnimIds();
    CTaScriptTreeNode* masks = new CTaScriptTreeNode(id.mask);
    node->AddChild(masks);
    for (uint64_t mask : m_masks)
    {
        CTaScriptTreeNode* bone = new CTaScriptTreeNode(id.bone);
        // The width of uint64_t is fixed but its underlying type differs between platforms; the
        // cast settles which attribute constructor is chosen.
        bone->AddAttribute(CTaScriptTreeAttribute(id.id, static_cast<unsigned long long>(mask)));
        masks->AddChild(bone);
    }
    return true;
}

bool CTaAnimLayerNode::LoadDatasFromStream(const CTaScriptTreeNode* node)
{
    const TAID& id = TaAnimIds();
    const CTaScriptTreeNode* masks = node ? node->FindChild(id.mask) : nullptr;
    if (!masks)
        return true;
    for (int i = 0; i < masks->GetChildCount(); ++i)
    {
        unsigned long long mask = 0;
        // A child without a readable 64-bit id is skipped and does not fail the load.
        if (masks->GetChild(i) && masks->GetChild(i)->GetAttributeValueAsU64(id.id, mask))
            m_masks.Add(mask);
    }
    return true;
}

bool CTaAnimLayerNode::AcceptChild(const CTaAnimNode* node) const
{
    // Layers hold playbacks and nothing else, so they cannot be nested. SetParent asks this, which
    // makes the rule hold for loading and copying as well.
    return IsPlayback(node);
}

void CTaAnimLayerNode::Copy(const CTaAnimNode* node)
{
    CTaAnimNode::Copy(node);
    // The type check makes the cast valid: from a node that is not a layer, just the identifier
    // and weight come over and the masks stay.
    if (node && node != this && node->GetRtti().IsDerived(TYPE))
        m_masks = static_cast<const CTaAnimLayerNode*>(node)->m_masks;
}

void CTaAnimLayerNode::AddMask(uint64_t mask)
{
    // Find gives a negative index for an absent value, so adding the same mask twice keeps one
    // entry.
    if (m_masks.Find(mask) < 0)
        m_masks.Add(mask);
}

void CTaAnimLayerNode::RemoveMask(uint64_t mask)
{
    m_masks.Remove(mask);
}

CTaAnimLayerNode* CTaAnimLayerNode::CreateDefault(CTaAnimNode* node)
{
    if (!node)
        return nullptr;
    static const char* const kName = "Default Layer";
    // The search begins at the root, not at node, so a layer of this name elsewhere in the tree is
    // returned and a second call gives the same one. The type keeps a plain node with that name
    // from being cast to a layer.
    if (CTaAnimNode* found = Find(node->GetRoot(), kName, &TYPE, HIERARCHY_CHILDREN))
        return static_cast<CTaAnimLayerNode*>(found);
    CTaAnimLayerNode* layer = new CTaAnimLayerNode(CTaIdentifier(kName));
    // Refused, for instance, when node is itself a layer under another name, since layers accept
    // just playbacks.
    if (!layer->SetParent(node))
    {
        delete layer;
        return nullptr;
    }
    return layer;
}

// --- factory -------------------------------------------------------------------------

CTaAnimNodeFactory* CTaAnimNodeFactory::GetInstance()
{
    // The lambda runs once, during the initialisation of s_instance, so no caller gets the factory
    // before the standard types are in it.
    static CTaAnimNodeFactory* s_instance = [] {
        static CTaAnimNodeFactory factory;
        factory.RegisterStandardNodes();
        return &factory;
    }();
    return s_instance;
}

void CTaAnimNodeFactory::RegisterStandardNodes()
{
    // Registers directly on this object and not through the RegisterIntoFactory methods: those
    // call GetInstance, which would enter the initialisation of s_instance again while it is still
    // running.
    Register(CTaAnimNode::StaticGetTypeIdentifier(), &CTaAnimNode::StaticCreateInstance);
    Register(CTaAnimLayerNode::StaticGetTypeIdentifier(), &CTaAnimLayerNode::StaticCreateInstance);
    Register(CTaAnimPlaybackNode::StaticGetTypeIdentifier(), &CTaAnimPlaybackNode::StaticCreateInstance);
}

void CTaAnimNodeFactory::Register(const CTaIdentifier& type, CreateFunction function)
{
    for (int32_t i = 0; i < m_records.GetCount(); ++i)
    {
        if (m_records[i].m_type != type)
            continue;
        // Registering the same pair again changes nothing. With a new function for a known type,
        // the last record fills the old slot and the new one is added at the end, so a type keeps
        // one record and the latest function wins; the order of the records carries no meaning.
        if (m_records[i].m_function == function)
            return;
        const int32_t last = m_records.GetCount() - 1;
        m_records[i] = m_records[last];
        m_records.RemoveAt(last);
        break;
    }
    m_records.Add(Record{type, function});
}

CTaAnimNode* CTaAnimNodeFactory::Create(const CTaIdentifier& type, const CTaIdentifier& identifier) const
{
    for (const Record& record : m_records)
    {
        // As Register keeps one record per type, the first match is the right one. The new node
        // belongs to the caller; an unknown type gives null, which LoadFromStream reports as a
        // failure.
        if (record.m_type == type)
            return record.m_function(identifier);
    }
    return nullptr;
}
