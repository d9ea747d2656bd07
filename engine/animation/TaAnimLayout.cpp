// Animation layouts (the graph and transitions of a kind of object, the
// .anmlyt file) and the managers of property animations and layouts.
#include "animation/TaAnimLayout.h"

#include "animation/TaAnimInternal.h"
#include "animation/TaAnimNode.h"
#include "animation/TaSkeletonAnimation.h"
#include "core/TaLog.h"
#include "files/TaFilePath.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "scene/TaGlobalSettings.h"

// --- layouts ---------------------------------------------------------------------------

CTaAnimLayout::CTaAnimLayout(const CTaIdentifier& name, EStatus status)
    : CTaResource(name, TaAnimIds().resource_type_animation_layout, status), m_version(1, 0, 0)
{
}

CTaAnimLayout::~CTaAnimLayout()
{
    Release();
    DeleteGraph();
}

CTaAnimLayout* CTaAnimLayout::CreateDefault(const CTaIdentifier& name)
{
    CTaAnimLayout* layout = new CTaAnimLayout(name, e_status_unloaded);
    CTaAnimNode* root = new CTaAnimNode(CTaIdentifier("ROOT"));
    CTaAnimLayerNode::CreateDefault(root);
    layout->SetGraph(root);
    return layout;
}

void CTaAnimLayout::DeleteGraph()
{
    CTaAnimNode* graph = m_pGraph;
    m_pGraph = nullptr;
    if (graph)
    {
        graph->SetParent(nullptr);
        delete graph;
    }
}

void CTaAnimLayout::SetGraph(CTaAnimNode* root)
{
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
    m_pGraph = root;
    return loaded;
}

bool CTaAnimLayout::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    Clear();
    if (!handle)
        return false;
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML sml;
    return sml.LoadSmlFromFileHandle(tree, handle) && LoadFromStream(tree.GetRootNode());
}

bool CTaAnimLayout::SaveToStream(const TTaString<char>& path) const
{
    TTaString<char> target = path;
    if (target.GetLength() == 0)
    {
        target = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
        target += "Resources\\AnimLayouts\\";
        target += GetNameText(GetIdentifier());
        target += ".anmlyt";
    }
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "Saving animation layout: \"%s\"", target.GetText());
    CTaScriptTree tree;
    CTaScriptTreeNode* root = tree.CreateRootNode(TaAnimIds().layout);
    CTaScriptTreeSerializerXML serializer;
    if (!root || !SaveToStream(root) || !serializer.Save(tree, target))
    {
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "Unable to save animation layout file : \"%s\"\n", target.GetText());
        return false;
    }
    return true;
}

bool CTaAnimLayout::LoadFromStream(const TTaString<char>& path)
{
    // Every load starts from an empty layout, also one that cannot be read.
    Clear();
    CTaFileHandle* handle = nullptr;
    if (!TaAnimOk(CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false)) || !handle)
        return false;
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    bool ok = serializer.LoadXmlFromFileHandle(tree, handle);
    ok = ok && LoadFromStream(tree.GetRootNode());
    const bool closed = TaAnimOk(CTaFileSystemUnCached::Close(handle));
    return ok && closed;
}

// --- managers --------------------------------------------------------------------------

void CTaAnimationResManager::Initialize(const TTaString<char>& resourceFolder, const TTaString<char>& bigFilePath)
{
    (void)bigFilePath; // loose files only
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    SetIdentifier(TaAnimIds().resource_type_animation);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    ScanForFileType(resourceFolder, TTaString<char>("anm"));
}

CTaPropertyAnimation* CTaAnimationResManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaPropertyAnimation(CTaIdentifier(CTaFilePath(path, false).getFileName()), CTaResource::e_status_unloaded);
}

CTaPropertyAnimation* CTaAnimationResManager::FindAnimation(const CTaIdentifier& identifier)
{
    if (identifier.IsNull())
        return nullptr;
    return Find(identifier);
}

void CTaAnimLayoutResManager::Initialize(const TTaString<char>& resourceFolder, const TTaString<char>& bigFilePath)
{
    (void)bigFilePath; // loose files only
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    SetIdentifier(TaAnimIds().resource_type_animation_layout);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    ScanForFileType(resourceFolder, TTaString<char>("anmlyt"));
}

CTaAnimLayout* CTaAnimLayoutResManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaAnimLayout(CTaIdentifier(CTaFilePath(path, false).getFileName()), CTaResource::e_status_unloaded);
}

CTaAnimLayout* CTaAnimLayoutResManager::FindLayout(const CTaIdentifier& identifier)
{
    if (identifier.IsNull())
        return nullptr;
    return Find(identifier);
}

// --- start-up --------------------------------------------------------------------------

namespace
{
TTaString<char> FirstOf(const CTaArray<TTaString<char>>& texts)
{
    return texts.GetCount() ? texts[0] : TTaString<char>();
}

void StartupInitializeSkeletonAnimations(const STaResourceKindPaths& paths)
{
    CTaSkeletonAnimationManager::GetInstance()->Initialize(FirstOf(paths.folders), FirstOf(paths.bigFiles));
}

void StartupReleaseSkeletonAnimations()
{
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
    TaSetResourceKindHooks(e_resource_kind_skeleton_animations, &StartupInitializeSkeletonAnimations,
                           &StartupReleaseSkeletonAnimations);
    TaSetResourceKindHooks(e_resource_kind_animations, &StartupInitializeAnimations, &StartupReleaseAnimations);
    TaSetResourceKindHooks(e_resource_kind_animation_layouts, &StartupInitializeLayouts, &StartupReleaseLayouts);
}
