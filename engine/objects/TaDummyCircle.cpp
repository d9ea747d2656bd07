#include "objects/TaDummyCircle.h"

#include "files/TaScriptTreeAttribute.h"

namespace
{
// "Radius" is stored and read through the dummy's accessors.
void SetCircleRadius(void* object, const void* value)
{
    static_cast<CTaDummyCircle*>(static_cast<CTaManaged*>(object))->SetRadius(*static_cast<const float*>(value));
}
const void* GetCircleRadius(const void* object)
{
    return &static_cast<const CTaDummyCircle*>(static_cast<const CTaManaged*>(object))->GetCircle().GetRadiusMember();
}
} // namespace

const STaObjectKind CTaDummyCircleManager::KIND = {
    &TAID::dummy_circle_manager, &TAID::dummy_circle, {&TAID::dummy_circle}, &TAID::dummy_circle,
    "dummy_circle_auto", "%s%03d", true, false};

CTaDummyCircle::CTaDummyCircle(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaDummyCircle(pool, name, true, CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
                    CTaVector3(1.0f, 1.0f, 1.0f))
{
}

CTaDummyCircle::CTaDummyCircle(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                             const CTaEulerAngles& rotation, const CTaVector3& scale)
    : CTaDummyCircle(pool, name, true, position, rotation, scale)
{
}

CTaDummyCircle::CTaDummyCircle(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale)
    : TTaLayerObjectKind(pool, name, e_type_dummy_circle, shown, White(), position, rotation, scale),
      m_shape(CTaVector3(0.0f, 0.0f, 0.0f), 1.0f)
{
}

const CTaArray<CTaReflectionInformation>& CTaDummyCircle::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaLayerObject::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Parameters"), CTaReflectionInformation::e_title, 0,
                                             nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Radius"), CTaReflectionInformation::e_float,
                                             TA_REFLECTION_OFFSET(CTaDummyCircle, m_shape), nullptr, nullptr, nullptr,
                                             SetCircleRadius, GetCircleRadius));
        return records;
    }();
    return s_aRecords;
}

void CTaDummyCircle::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    center = GetRelativePosition2();
    extentX = m_shape.GetRadius();
    extentY = m_shape.GetRadius();
}

void CTaDummyCircle::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    CTaVector3 center = m_shape.GetCenter();
    float radius = m_shape.GetRadius();
    node->GetAttributeValueAsFloat(id->center_x, center.x);
    node->GetAttributeValueAsFloat(id->center_y, center.y);
    node->GetAttributeValueAsFloat(id->center_z, center.z);
    node->GetAttributeValueAsFloat(id->radius, radius);
    m_shape.SetCenter(center);
    m_shape.SetRadius(radius);
}

void CTaDummyCircle::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    const TAID* id = TAID::GetSingleton();
    node->AddAttribute(CTaScriptTreeAttribute(id->center_x, m_shape.GetCenter().x));
    node->AddAttribute(CTaScriptTreeAttribute(id->center_y, m_shape.GetCenter().y));
    node->AddAttribute(CTaScriptTreeAttribute(id->center_z, m_shape.GetCenter().z));
    node->AddAttribute(CTaScriptTreeAttribute(id->radius, m_shape.GetRadius()));
}

CTaDummyCircle* CTaDummyCircleManager::CreateDummyCircle(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                      CTaLayer* layer, bool shown, const CTaVector3& position,
                                                      const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    return Place(pool, new CTaDummyCircle(pool, name, shown, position, rotation, scale), layer);
}

CTaDummyCircle* CTaDummyCircleManager::CreateDummyCircleAutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                                              const CTaVector3& position,
                                                              const CTaEulerAngles& rotation,
                                                              const CTaVector3& scale)
{
    return CreateDummyCircle(pool, GenerateAutoName(pool), layer, shown, position, rotation, scale);
}
