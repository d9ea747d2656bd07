#include "scene/TaLayerManager.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "math/geometry/TaAABB2.h"
#include "scene/TaLayer.h"

namespace
{
void TaLayerManagerMissing(const char* operation, const CTaIdentifier& attribute, const CTaScriptTreeNode* node)
{
    TaLog(TA_LOG_WARNING, TA_LOG_TYPE_FILES, 0, "Can't find attribute '%s' in CTaLayerManager::%s(%s)",
          attribute.DebugCString(), operation, node->GetIdentifier().DebugCString());
}

// The "name" of a node folded to lower case; false (empty name) when missing.
bool TaLayerManagerReadName(const CTaScriptTreeNode* node, CTaIdentifier& out)
{
    TTaString<char> name;
    const bool found = node->GetAttributeValueAsString(TAID::GetSingleton()->name, name);
    name.ToLower();
    out = CTaIdentifier(name);
    return found;
}
} // namespace

CTaLayerManager::~CTaLayerManager() = default;

void CTaLayerManager::Initialize()
{
    const TAID* id = TAID::GetSingleton();
    CreateLayer(id->layer_default, CTaVector3(0.0f, 0.0f, 0.0f), true);
    CreateLayer(id->layer_gui, CTaVector3(0.0f, 0.0f, 0.0f), true);
}

void CTaLayerManager::Release()
{
}

CTaLayer* CTaLayerManager::CreateLayer(const CTaIdentifier& name, const CTaVector3& position, bool)
{
    if (FindLayer(name))
        return nullptr;
    CTaLayer* layer = new CTaLayer(name);
    layer->SetPosition(position);
    m_aLayers.Add(layer);
    return layer;
}

CTaLayer* CTaLayerManager::CreateLayer(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    if (!node || node->GetIdentifier() != id->layer)
        return nullptr;
    CTaIdentifier name;
    if (!TaLayerManagerReadName(node, name))
        TaLayerManagerMissing("CreateLayer", id->name, node);
    if (CTaLayer* existing = FindLayer(name))
        return existing;
    CTaLayer* layer = new CTaLayer(name);
    if (!layer->SerializeFrom(node))
    {
        delete layer;
        return nullptr;
    }
    m_aLayers.Add(layer);
    return layer;
}

CTaLayer* CTaLayerManager::FindLayer(const CTaIdentifier& name) const
{
    for (CTaLayer* layer : m_aLayers)
    {
        if (layer->GetIdentifier() == name)
            return layer;
    }
    return nullptr;
}

void CTaLayerManager::DestroyLayer(CTaLayer* layer)
{
    if (!layer)
        return;
    m_aLayers.Remove(layer);
    layer->DestroyAllObjects();
    delete layer;
}

void CTaLayerManager::DestroyAllLayers()
{
    m_aLayers.DeleteAll();
}

void CTaLayerManager::Clear(const CTaIdentifier& pool)
{
    for (CTaLayer* layer : m_aLayers)
        layer->Clear(pool);
}

bool CTaLayerManager::SerializeTo(const CTaIdentifier&, CTaScriptTreeNode* parent)
{
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* list = new CTaScriptTreeNode(id->layer_list);
    parent->AddChild(list);
    for (const CTaLayer* layer : m_aLayers)
    {
        CTaScriptTreeNode* node = new CTaScriptTreeNode(id->layer);
        list->AddChild(node);
        CTaAABB2 bounds;
        layer->ComputeAABB2(bounds);
        const CTaVector3& position = layer->GetPosition();
        node->AddAttribute(CTaScriptTreeAttribute(id->name, layer->GetIdentifier().DebugString()));
        node->AddAttribute(CTaScriptTreeAttribute(id->show, layer->IsShow() ? "true" : "false"));
        node->AddAttribute(CTaScriptTreeAttribute(id->position_x, position.x));
        node->AddAttribute(CTaScriptTreeAttribute(id->position_y, position.y));
        node->AddAttribute(CTaScriptTreeAttribute(id->position_z, position.z));
        node->AddAttribute(CTaScriptTreeAttribute(id->min_x, bounds.GetMin().x));
        node->AddAttribute(CTaScriptTreeAttribute(id->min_y, bounds.GetMin().y));
        node->AddAttribute(CTaScriptTreeAttribute(id->max_x, bounds.GetMax().x));
        node->AddAttribute(CTaScriptTreeAttribute(id->max_y, bounds.GetMax().y));
    }
    return true;
}

bool CTaLayerManager::SerializeFrom(const CTaIdentifier&, CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    bool result = true;
    if (!node)
        return result;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        CTaIdentifier name;
        if (!TaLayerManagerReadName(child, name))
        {
            TaLayerManagerMissing("SerializeFrom", id->name, child);
            result = false;
        }
        if (!FindLayer(name))
            CreateLayer(child);
        // The bounds are written for tools; the reader only checks for them.
        for (const CTaIdentifier* bound : {&id->min_x, &id->min_y, &id->max_x, &id->max_y})
        {
            if (!child->FindAttribute(*bound))
            {
                TaLayerManagerMissing("SerializeFrom", *bound, child);
                result = false;
            }
        }
    }
    return result;
}
