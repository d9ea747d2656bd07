#include "TaFBXScene/TaFBXScene.h"

#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXNode.h"

#include <cstring>
#include <new>

CTaFBXScene::CTaFBXScene(CTaFBXManager* manager, const char* name) : CTaFBXObject(name), m_pManager(manager)
{
    MakeRoot();
}

CTaFBXScene::~CTaFBXScene() = default;

CTaFBXScene* CTaFBXScene::Create(CTaFBXManager* manager, const char* name)
{
    if (!manager)
        return nullptr;
    return manager->Adopt(new (std::nothrow) CTaFBXScene(manager, name));
}

void CTaFBXScene::Destroy()
{
    m_pManager->DestroyObject(this);
}

void CTaFBXScene::MakeRoot()
{
    m_pRoot = CTaFBXNode::Create(this, "RootNode");
}

void CTaFBXScene::Clear()
{
    m_nodes.clear();
    m_materials.clear();
    m_textures.clear();
    m_animStacks.clear();
    m_animLayers.clear();
    m_objects.clear();
    m_globalSettings = CTaFBXGlobalSettings();
    MakeRoot();
}

CTaFBXNode* CTaFBXScene::GetNode(int index) const
{
    return index >= 0 && index < GetNodeCount() ? m_nodes[static_cast<size_t>(index)] : nullptr;
}

CTaFBXNode* CTaFBXScene::FindNodeByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (CTaFBXNode* node : m_nodes)
        if (std::strcmp(node->GetName(), name) == 0)
            return node;
    return nullptr;
}

CTaFBXSurfaceMaterial* CTaFBXScene::GetMaterial(int index) const
{
    return index >= 0 && index < GetMaterialCount() ? m_materials[static_cast<size_t>(index)] : nullptr;
}

CTaFBXFileTexture* CTaFBXScene::GetTexture(int index) const
{
    return index >= 0 && index < GetTextureCount() ? m_textures[static_cast<size_t>(index)] : nullptr;
}

const STaFBXAnimStack* CTaFBXScene::GetAnimStack(int index) const
{
    return index >= 0 && index < GetAnimStackCount() ? &m_animStacks[static_cast<size_t>(index)] : nullptr;
}

CTaFBXObject* CTaFBXScene::Adopt(CTaFBXObject* object)
{
    if (object)
        m_objects.emplace_back(object);
    return object;
}

CTaFBXAnimLayer* CTaFBXScene::AddAnimStack(const STaFBXAnimStack& stack)
{
    m_animStacks.push_back(stack);
    m_animLayers.push_back(std::make_unique<CTaFBXAnimLayer>("BaseLayer"));
    return m_animLayers.back().get();
}

CTaFBXAnimLayer* CTaFBXScene::GetAnimLayer(int stackIndex) const
{
    return stackIndex >= 0 && stackIndex < static_cast<int>(m_animLayers.size())
               ? m_animLayers[static_cast<size_t>(stackIndex)].get()
               : nullptr;
}
