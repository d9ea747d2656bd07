// Animation layouts (the graph and transitions of a kind of object, the
// .anmlyt file) and the managers of property animations and layouts.
#include "animation/TaAnimLayout.h"

#include "animation/TaAnimInternal.h"
#include "animation/TaAnimNode.h"
#include "animation/TaSkeletonAnimation.h"
#include "files/TaFilePath.h"
#include "files/TaResourceStartup.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"

// --- layouts ---------------------------------------------------------------------------

CTaAnimLayout::CTaAnimLayout(const CTaIdentifier& name, EStatus status)
    : CTaResource(name, TaAnimIds().resource_type_animation_layout, status), m_version(1, 0, 0)
{
}

CTaAnimLayout::~CTaAnimLayout()
{
    // Done here and not left to the base destructor: a virtual call made from this body still
    // reaches this class's ReleaseResource, later it would not. DeleteGraph after it does nothing
    // if the graph is already gone.
    Release();
    DeleteGraph();
}

CTaAnimLayout* CTaAnimLayout::CreateDefault(const CTaIdentifier& name)
{
    CTaAnimLayout* layout = new CTaAnimLayout(name, e_status_unloaded);
    CTaAnimNode* root = new CTaAnimNode(CTaIdentifier("ROOT"));
    // The layer attaches itself under root, so its returned pointer can be dropped; it is deleted
    // together with the root.
    CTaAnimLayerNode::CreateDefault(root);
    layout->SetGraph(root);
    return layout;
}

void CTaAnimLayout::DeleteGraph()
{
    CTaAnimNode* graph = m_pGraph;
    // The member is cleared before the delete, so code reached from the node destructors finds no
    // graph instead of one that is half destroyed.
    m_pGraph = nullptr;
    if (graph)
    {
        graph->SetParent(nullptr);
        delete graph;
    }
}

void CTaAnimLayout::SetGraph(CTaAnimNode* root)
{
    // Without this test, passing the current root again would delete it and then store the
    // dangling pointer.
    if (root == m_pGraph)
        return;
    DeleteGraph();
    m_pGraph = root;
}

void CTaAnimLayout::Clear()
{
    ClearTransitions();
    DeleteGraph();
}

bool CTaAnimLayout::SaveToStream(CTaScriptTreeNode* node) const
{
    const TAID& id = TaAnimIds();
    if (!node || node->GetIdentifier() != id.layout)
        return false;
    TTaString<char> version;
    m_version.ToString(version);
    node->AddAttribute(CTaScriptTreeAttribute(id.version, version));
    node->AddAttribute(CTaScriptTreeAttribute(id.id, GetNameText(GetIdentifier())));
    if (!m_transitions.SaveToStream(node))
        return false;
    // A layout without a graph is a valid layout, so the missing graph counts as success.
    return !m_pGraph || m_pGraph->SaveToStream(node);
}

bool CTaAnimLayout::LoadFromStream(const CTaScriptTreeNode* node)
{
    Clear();
    const TAID& id = TaAnimIds();
    if (!node || node->GetIdentifier() != id.layout)
        return false;
    if (!m_transitions.LoadFromStream(node))
        return false;
    const CTaScriptTreeNode* graph = node->FindChild(id.node);
    if (!graph)
        return true;
    CTaAnimNode* root = nullptr;
    const bool loaded = CTaAnimNode::LoadFromStream(graph, root);
    // A failed load hands back a null root, so the member holds either a complete graph or none,
    // not a part of one.
    m_pGraph = root;
    return loaded;
}

bool CTaAnimLayout::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    // Cleared before the handle is checked, because a null handle or a parse error returns without
    // reaching LoadFromStream, and the old content would otherwise stay.
    Clear();
    if (!handle)
        return false;
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML sml;
    return sml.LoadSmlFromFileHandle(tree, handle) && LoadFromStream(tree.GetRootNode());
}

bool CTaAnimLayout::SaveToStream(const TTaString<char>& path) const
{
    // The lambda passes a node pointer, which selects the node overload of SaveToStream; the root
    // is created with the very name that overload checks for.
    return TaAnimSaveXmlFile(path, "Resources\\AnimLayouts\\", GetIdentifier(), ".anmlyt", TaAnimIds().layout,
                             "Saving animation layout: \"%s\"", "Unable to save animation layout file : \"%s\"\n",
                             [this](CTaScriptTreeNode* root) { return SaveToStream(root); });
}

bool CTaAnimLayout::LoadFromStream(const TTaString<char>& path)
{
    // Every load starts from an empty layout, also one that cannot be read.
    Clear();
    return TaAnimLoadXmlFile(path, [this](const CTaScriptTreeNode* root) { return LoadFromStream(root); });
}

// --- managers --------------------------------------------------------------------------

const CTaIdentifier& TaAnimResourceTypeAnimation()
{
    return TaAnimIds().resource_type_animation;
}

const CTaIdentifier& TaAnimResourceTypeLayout()
{
    return TaAnimIds().resource_type_animation_layout;
}

CTaPropertyAnimation* CTaAnimationResManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaPropertyAnimation(CTaIdentifier(CTaFilePath(path, false).getFileName()), CTaResource::e_status_unloaded);
}

CTaAnimLayout* CTaAnimLayoutResManager::CreateEmptyObject(const TTaString<char>& path)
{
    // The path gives just the name here; the file's content is not read, hence the unloaded
    // status.
    return new CTaAnimLayout(CTaIdentifier(CTaFilePath(path, false).getFileName()), CTaResource::e_status_unloaded);
}

// --- start-up --------------------------------------------------------------------------

namespace
{
TTaString<char> FirstOf(const CTaArray<TTaString<char>>& texts)
{
    // A manager takes one folder and one big file, while the start-up lists may hold several or
    // none. Later entries are ignored and an empty list gives an empty string, so the initialisers
    // need no check of their own.
    return texts.GetCount() ? texts[0] : TTaString<char>();
}

void StartupInitializeSkeletonAnimations(const STaResourceKindPaths& paths)
{
    CTaSkeletonAnimationManager::GetInstance()->Initialize(FirstOf(paths.folders), FirstOf(paths.bigFiles));
}

void StartupReleaseSkeletonAnimations()
{
    // Asked first so that a release without an earlier start-up does not go through GetInstance
    // for a manager that was not made.
    if (CTaSkeletonAnimationManager::IsInstanced())
        CTaSkeletonAnimationManager::GetInstance()->Release();
}

// A released manager is filled again by the next start-up: it is made anew.
void StartupInitializeAnimations(const STaResourceKindPaths& paths)
{
    CTaAnimationResManager::GetInstance()->Initialize(FirstOf(paths.folders), FirstOf(paths.bigFiles));
}

void StartupReleaseAnimations()
{
    // InitializeOnce returns at once when its flag is set, so a manager kept alive would not scan
    // its folder again. Deleting the instance resets the flag; the layout manager below relies on
    // the same.
    CTaAnimationResManager::DeleteInstance();
}

void StartupInitializeLayouts(const STaResourceKindPaths& paths)
{
    CTaAnimLayoutResManager::GetInstance()->Initialize(FirstOf(paths.folders), FirstOf(paths.bigFiles));
}

void StartupReleaseLayouts()
{
    CTaAnimLayoutResManager::DeleteInstance();
}
} // namespace

void TaInstallAnimationResourceKinds()
{
    // Just function addresses are handed over; the managers are first asked for when an initialise
    // hook runs.
    TaSetResourceKindHooks(e_resource_kind_skeleton_animations, &StartupInitializeSkeletonAnimations,
                           &StartupReleaseSkeletonAnimations);
    TaSetResourceKindHooks(e_resource_kind_animations, &StartupInitializeAnimations, &StartupReleaseAnimations);
    TaSetResourceKindHooks(e_resource_kind_animation_layouts, &StartupInitializeLayouts, &StartupReleaseLayouts);
}
