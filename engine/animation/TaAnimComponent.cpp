// The animation component: layouts and graph instances, the node registry,
// starting animations, the frame update and bone matrices.
#include "animation/TaAnimComponent.h"

#include "animation/TaAnimNode.h"
#include "animation/TaAnimPlaybackNode.h"
#include "animation/TaAnimSkeleton.h"
#include "animation/TaSkeletonAnimationPlayer.h"
#include "animation/TaPropertyAnimation.h"
#include "files/TaFilePath.h"
#include "objects/TaEntity3.h"
#include "objects/TaMesh.h"
#include "scene/TaMovable.h"

#include <algorithm>

namespace
{
bool IsOfType(const CTaAnimNode* node, const CTaRTTI& type)
{
    return node->GetRtti().IsDerived(type);
}

// The identifier is built on first use and lives until the program ends, so callers may keep the
// reference and no start-up order between source files matters.
const CTaIdentifier& DefaultLayerIdentifier()
{
    static const CTaIdentifier s_layer("Default Layer");
    return s_layer;
}
} // namespace

CTaAnimComponent::CTaAnimComponent(CTaObject* owner, const CTaAnimComponentObjectParam& param)
    : m_pOwner(owner), m_nodes(16), m_layers(16), m_playbacks(16), m_postUpdates(16)
{
    // When both are given the layout wins, and the graph is neither adopted nor deleted here. A
    // graph that SetGraphInstance refuses leaves the component without one, and the constructor
    // does not report it.
    if (param.m_pLayout)
        SetLayoutExternal(param.m_pLayout);
    else if (param.m_pGraphInstance)
        SetGraphInstance(param.m_pGraphInstance);
}

CTaAnimComponent::~CTaAnimComponent()
{
    // The graph has to go while the node lists still exist, because leaving nodes call
    // UnregisterNode on them.
    ReleaseLayout();
}

// --- building and binding ------------------------------------------------------------------

void CTaAnimComponent::SetOwner(CTaObject* owner)
{
    // The first owner stays for good: a later call changes nothing, even with null.
    if (m_pOwner)
        return;
    m_pOwner = owner;
    // A graph set before the owner was known got no bones, as InitSkeleton returns early without
    // an owner.
    if (m_pGraphInstance)
        InitSkeleton();
}

const CTaMatrix44& CTaAnimComponent::GetOwnerMatrix() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const CTaMatrix44 s_identity(1);
    if (m_pOwner && m_pOwner->GetRtti().IsDerived(CTaMovable::TYPE))
        return static_cast<const CTaMovable*>(m_pOwner)->GetWorldTM();
    return s_identity;
}

void CTaAnimComponent::InitSkeleton()
{
    // Each early return leaves m_pSkeleton as it was, so a skeleton given through SetSkeleton is
    // not overwritten for an owner that is no entity or has no mesh.
    if (!m_pOwner || !m_pOwner->GetRtti().IsDerived(CTaEntity3::TYPE))
        return;
    const CTaMesh* mesh = static_cast<const CTaEntity3*>(m_pOwner)->GetMesh();
    if (!mesh)
        return;
    // Only the address is kept, so the skeleton must live as long as the component uses it.
    m_pSkeleton = &mesh->GetSkeleton();
    if (m_pGraphInstance)
        m_pGraphInstance->GetAccumulator().InitSkeleton(*m_pSkeleton);
}

bool CTaAnimComponent::InstantiateLayoutGraph()
{
    // An instance that already exists is kept and counts as success, so a caller that wants a new
    // graph has to release the old one first.
    if (!m_pGraphInstance && m_pLayout && m_pLayout->GetGraph())
    {
        CTaAnimNode* copy = CTaAnimNode::CopyHierarchy(m_pLayout->GetGraph());
        if (copy)
        {
            // InitSkeleton reaches the accumulator through this member, so it is set first.
            // SetComponent comes last, so that joining nodes find the instance and the skeleton in
            // place.
            m_pGraphInstance = copy;
            InitSkeleton();
            copy->SetComponent(this);
        }
    }
    return m_pGraphInstance != nullptr;
}

bool CTaAnimComponent::SetLayoutAs(CTaAnimLayout* layout, bool external)
{
    // The same layout keeps the instance. The answer is still whether there
    // is a graph: a missing layout (LoadLayout of an unknown name) is a failure.
    if (external ? layout == m_pLayoutExternal && layout : layout == m_pLayout && !m_pLayoutExternal)
        return m_pGraphInstance != nullptr;
    // Without this, InstantiateLayoutGraph would find the old instance and keep it under the new
    // layout.
    ReleaseLayout();
    m_pLayout = layout;
    // For an external layout both members hold the same pointer. ReleaseLayout compares them to
    // decide that it must not delete, and the test above uses this member to tell the two modes
    // apart: handing an external layout to SetLayout rebuilds the graph.
    m_pLayoutExternal = external ? layout : nullptr;
    return InstantiateLayoutGraph();
}

bool CTaAnimComponent::SetLayout(CTaAnimLayout* layout)
{
    return SetLayoutAs(layout, false);
}

bool CTaAnimComponent::SetLayoutExternal(CTaAnimLayout* layout)
{
    return SetLayoutAs(layout, true);
}

bool CTaAnimComponent::LoadLayout(const char* path)
{
    const CTaFilePath file(path ? path : "", false);
    // An unknown name reaches SetLayout as null, so a component that had a layout loses it and its
    // graph too.
    return SetLayout(CTaAnimLayoutResManager::GetInstance()->FindLayout(CTaIdentifier(file.getFileName())));
}

bool CTaAnimComponent::SetGraphInstance(CTaAnimNode* root)
{
    if (!root)
        return false;
    CTaAnimComponent* bound = root->GetComponent();
    // A layout's own graph stays the layout's: the one of the layout of the
    // component it is bound to, and the ones of this component's layouts.
    if (root->IsComponentLayoutGraph() || (m_pLayout && m_pLayout->GetGraph() == root) ||
        (m_pLayoutExternal && m_pLayoutExternal->GetGraph() == root))
        return false;
    if (root == m_pGraphInstance)
        return true;
    // A node deeper in this component's own graph also answers true here, without becoming the
    // root.
    if (bound)
        return bound == this;
    ReleaseLayout();
    m_pGraphInstance = root;
    InitSkeleton();
    root->SetComponent(this);
    return true;
}

void CTaAnimComponent::ReleaseLayout()
{
    if (m_pLayout && m_pLayout != m_pLayoutExternal && m_pLayout->GetStatus() == CTaResource::e_status_unloaded)
        delete m_pLayout;
    m_pLayout = nullptr;
    m_pLayoutExternal = nullptr;
    if (CTaAnimNode* graph = m_pGraphInstance)
    {
        // Cleared before the nodes leave, so that whatever runs during the teardown sees a
        // component without a graph.
        m_pGraphInstance = nullptr;
        // Detaching comes before the delete, while the nodes are still complete objects.
        graph->SetComponent(nullptr);
        graph->SetParent(nullptr);
        delete graph;
    }
    // This also drops a skeleton given through SetSkeleton, so that call belongs after the one
    // that sets the layout or graph.
    m_pSkeleton = nullptr;
    // Requests still waiting would point at deleted nodes.
    m_postUpdates.SetCount(0);
}

void CTaAnimComponent::UpdatePropertyTargets()
{
    if (m_pGraphInstance)
        m_pGraphInstance->GetAccumulator().UpdatePropertyTargets();
}

void CTaAnimComponent::RegisterNode(CTaAnimNode* node)
{
    if (!node)
        return;
    m_nodes.Add(node);
    // The GetPlayback methods and Playback cast entries of these lists without a check and rely on
    // this test. A node that is both kinds would be listed as a layer only.
    if (IsOfType(node, CTaAnimLayerNode::TYPE))
        m_layers.Add(node);
    else if (IsOfType(node, CTaAnimPlaybackNode::TYPE))
        m_playbacks.Add(node);
}

void CTaAnimComponent::UnregisterNode(CTaAnimNode* node)
{
    // A node leaving from its destructor no longer knows its class: it is
    // taken out of every list.
    m_nodes.Remove(node);
    m_layers.Remove(node);
    m_playbacks.Remove(node);
    // RequestPostUpdate does not look for duplicates, so a node may be listed several times. Going
    // backwards keeps a removal from disturbing the indexes still to be visited.
    for (int32_t i = m_postUpdates.GetCount() - 1; i >= 0; --i)
    {
        if (m_postUpdates[i] == node)
            m_postUpdates.RemoveAt(i);
    }
    if (node == m_pGraphInstance)
        m_pGraphInstance = nullptr;
}

// --- per frame -------------------------------------------------------------------------------

void CTaAnimComponent::Update(float dt)
{
    if (!m_pGraphInstance)
        return;
    m_pGraphInstance->Update(dt);
    PostUpdate();
}

void CTaAnimComponent::PostUpdate()
{
    // A node may ask again from its own PostUpdate: that request waits for
    // the next update.
    const int32_t count = m_postUpdates.GetCount();
    // The second bound is for a PostUpdate that shortens the list through UnregisterNode or
    // ReleaseLayout. With 3 requests and a fourth made meanwhile, entries 0 to 2 run and are
    // removed, and the fourth waits as entry 0.
    for (int32_t i = 0; i < count && i < m_postUpdates.GetCount(); ++i)
        m_postUpdates[i]->PostUpdate();
    for (int32_t i = std::min(count, m_postUpdates.GetCount()) - 1; i >= 0; --i)
        m_postUpdates.RemoveAt(i);
}

// --- playing ---------------------------------------------------------------------------------

const CTaPropertyAnimation* CTaAnimComponent::GetAnimation(const CTaIdentifier& identifier) const
{
    return CTaAnimationResManager::GetInstance()->FindAnimation(identifier);
}

CTaAnimNode* CTaAnimComponent::GetLayer(const CTaIdentifier& identifier) const
{
    if (!m_pGraphInstance || identifier.IsNull())
        return nullptr;
    return CTaAnimNode::Find(m_layers, identifier, &CTaAnimLayerNode::TYPE);
}

CTaAnimPlaybackNode* CTaAnimComponent::GetPlayback(const CTaIdentifier& identifier) const
{
    for (CTaAnimNode* node : m_playbacks)
    {
        CTaAnimPlaybackNode* playback = static_cast<CTaAnimPlaybackNode*>(node);
        // A playback node may hold no animation, hence the null test before its identifier is
        // read.
        if (playback->GetAnimation() && playback->GetAnimation()->GetIdentifier() == identifier)
            return playback;
    }
    return nullptr;
}

CTaAnimPlaybackNode* CTaAnimComponent::GetPlayback(const CTaPropertyAnimation* animation) const
{
    // Without this test, null would match the first playback node that holds no animation.
    if (!animation)
        return nullptr;
    for (CTaAnimNode* node : m_playbacks)
    {
        CTaAnimPlaybackNode* playback = static_cast<CTaAnimPlaybackNode*>(node);
        if (playback->GetAnimation() == animation)
            return playback;
    }
    return nullptr;
}

void CTaAnimComponent::PausePlayback(const CTaIdentifier& identifier, bool paused)
{
    if (CTaAnimPlaybackNode* playback = GetPlayback(identifier))
        playback->SetPaused(paused);
}

void CTaAnimComponent::PausePlayback(const CTaPropertyAnimation* animation, bool paused)
{
    if (CTaAnimPlaybackNode* playback = GetPlayback(animation))
        playback->SetPaused(paused);
}

void CTaAnimComponent::StopPlayback(const CTaIdentifier& identifier)
{
    // Only the first match stops; another node playing the same animation carries on.
    if (CTaAnimPlaybackNode* playback = GetPlayback(identifier))
        playback->Stop();
}

void CTaAnimComponent::StopPlayback(const CTaPropertyAnimation* animation)
{
    if (CTaAnimPlaybackNode* playback = GetPlayback(animation))
        playback->Stop();
}

bool CTaAnimComponent::Playback(const CTaPropertyAnimation* animation, float speed, EWrapModeEnum wrapMode,
                                const CTaAnimTransitionDatas* transition)
{
    if (!animation)
        return false;
    // No masks are passed on this path, unlike on the layer path below.
    if (CTaAnimPlaybackNode* playing = GetPlayback(animation))
        return playing->Playback(animation, speed, wrapMode, nullptr, transition);
    CTaAnimNode* layer = nullptr;
    if (m_pGraphInstance && !animation->GetLayerID().IsNull())
        layer = GetLayer(animation->GetLayerID());
    // Reached when the animation names no layer and also when the layer it names is not
    // registered.
    if (!layer)
        layer = GetLayer(DefaultLayerIdentifier());
    // The layer's answer is final: if it refuses, the root is not tried. The cast holds because
    // GetLayer searches m_layers, where RegisterNode puts layer nodes only.
    if (layer)
        return layer->Playback(animation, speed, wrapMode, &static_cast<CTaAnimLayerNode*>(layer)->GetMasks(),
                               transition);
    return m_pGraphInstance && m_pGraphInstance->Playback(animation, speed, wrapMode, nullptr, transition);
}

bool CTaAnimComponent::Playback(const CTaIdentifier& identifier, float speed, EWrapModeEnum wrapMode,
                                const CTaAnimTransitionDatas* transition)
{
    return Playback(GetAnimation(identifier), speed, wrapMode, transition);
}

// --- the pose ----------------------------------------------------------------------------------

int32_t CTaAnimComponent::GetBoneCount() const
{
    // Answers 0 without a graph, while the transform getters below dereference the graph
    // unchecked; a loop up to this count never reaches them in that case.
    return m_pGraphInstance ? m_pGraphInstance->GetAccumulator().GetBoneCount() : 0;
}

const CTaAnimTransform& CTaAnimComponent::GetBoneTransform(int32_t i) const
{
    return m_pGraphInstance->GetAccumulator().GetBoneTransform(i);
}

CTaAnimTransform* CTaAnimComponent::GetWritableBoneTransform(int32_t i) const
{
    return m_pGraphInstance->GetAccumulator().GetWritableBoneTransform(i);
}

CTaMatrix44 CTaAnimComponent::GetObjectBoneMatrix(int32_t i) const
{
    const CTaAnimTransform& bone = GetBoneTransform(i);
    CTaMatrix44 matrix(0);
    matrix.SetTRS(bone.m_position, bone.m_rotation, bone.m_scale);
    return matrix;
}

void CTaAnimComponent::UpdateBoneMatrices(int32_t count, CTaMatrix44* matrices, const CTaArray<bool>& mask) const
{
    // With count 60 and 50 bones, matrices 0 to 49 follow the mask and 50 to 59 become the
    // identity. Without a graph the bone count is 0, so all 60 become the identity and the
    // callback, which needs a graph, is not used.
    TaUpdateBoneMatrices(count, matrices, mask, GetBoneCount(), [this](int32_t i, CTaMatrix44& matrix) {
        const CTaAnimTransform& bone = GetBoneTransform(i);
        matrix.SetTRS(bone.m_position, bone.m_rotation, bone.m_scale);
    });
}
