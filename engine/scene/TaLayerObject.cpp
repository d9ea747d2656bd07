#include "scene/TaLayerObject.h"

#include "core/TaId.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

CTaLayerObject::CTaLayerObject(const CTaIdentifier& pool, const CTaIdentifier& name, EType kind, bool shown,
                               const CTaRGBA<float>& colour, ETaAxisFlags flags, const CTaVector3& position,
                               const CTaEulerAngles& rotation, const CTaVector3& scale)
    : CTaMovable(pool, name, flags, position, rotation, scale), m_eType(kind), m_pLayer(nullptr), m_bShow(shown),
      m_color(colour)
{
}

CTaLayerObject::CTaLayerObject(const CTaLayerObject& other)
    : CTaMovable(other), m_eType(other.m_eType), m_pLayer(nullptr), m_bShow(other.m_bShow), m_color(other.m_color)
{
    if (other.m_pLayer)
    {
        m_pLayer = other.m_pLayer;
        m_pLayer->AddObject(this);
    }
}

void CTaLayerObject::Release()
{
    CTaMovable::Release();
    if (m_pLayer)
        m_pLayer->RemoveObject(this);
}

const CTaArray<CTaReflectionInformation>& CTaLayerObject::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaMovable::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Show"), CTaReflectionInformation::e_bool,
                                             TA_REFLECTION_OFFSET(CTaLayerObject, m_bShow), nullptr, nullptr, nullptr,
                                             nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Color"), CTaReflectionInformation::e_color,
                                             TA_REFLECTION_OFFSET(CTaLayerObject, m_color), nullptr, nullptr, nullptr,
                                             nullptr, nullptr));
        return records;
    }();
    return s_aRecords;
}

void CTaLayerObject::SetLayer(CTaLayer* layer)
{
    if (m_pLayer)
        m_pLayer->RemoveObject(this);
    m_pLayer = layer;
    if (m_pLayer)
        m_pLayer->AddObject(this);
}

void CTaLayerObject::SetShow(bool shown)
{
    if (m_pLayer)
        m_pLayer->SetShow(this, shown);
    m_bShow = shown;
}

bool CTaLayerObject::SerializeTo(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    if (!CTaMovable::SerializeTo(node))
        return false;
    if (m_pLayer)
        node->AddAttribute(CTaScriptTreeAttribute(id->layer, m_pLayer->GetIdentifier().DebugString()));
    node->AddAttribute(CTaScriptTreeAttribute(id->show, m_bShow ? "true" : "false"));
    node->AddAttribute(CTaScriptTreeAttribute(id->color_r, m_color.r));
    node->AddAttribute(CTaScriptTreeAttribute(id->color_g, m_color.g));
    node->AddAttribute(CTaScriptTreeAttribute(id->color_b, m_color.b));
    node->AddAttribute(CTaScriptTreeAttribute(id->color_a, m_color.a));
    return true;
}

bool CTaLayerObject::SerializeFrom(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    if (!CTaMovable::SerializeFrom(node))
        return false;
    if (!node)
        return true;
    TTaString<char> layerName;
    if (node->GetAttributeValueAsString(id->layer, layerName) && !layerName.IsEmpty())
    {
        layerName.ToLower();
        // A name that names no layer leaves the object in none.
        SetLayer(CTaLayerManager::GetInstance()->FindLayer(CTaIdentifier(layerName)));
    }
    const TTaString<char>& show = node->GetAttributeValueAsString(id->show);
    if (show == "false")
        SetShow(false);
    else if (show == "true")
        SetShow(true);
    node->GetAttributeValueAsFloat(id->color_r, m_color.r);
    node->GetAttributeValueAsFloat(id->color_g, m_color.g);
    node->GetAttributeValueAsFloat(id->color_b, m_color.b);
    node->GetAttributeValueAsFloat(id->color_a, m_color.a);
    return true;
}
