#include "objects/TaRuler.h"

#include "objects/TaObjectDebugRender.h"
#include "render/TaDisplayDriver.h"
#include "render/primitives/TaPrimitiveShapes.h"

#include "files/TaScriptTreeAttribute.h"

#include <cfloat>

namespace
{
CTaRuler* RulerOf(void* object)
{
    return static_cast<CTaRuler*>(static_cast<CTaManaged*>(object));
}
const CTaRuler* RulerOf(const void* object)
{
    return static_cast<const CTaRuler*>(static_cast<const CTaManaged*>(object));
}
// "Axis" is the enumeration's value, written through SetAxis.
void SetAxisValue(void* object, const void* value)
{
    RulerOf(object)->SetAxis(CTaRuler::EAxis(*static_cast<const int32_t*>(value)));
}
const void* GetAxisValue(const void* object)
{
    return &RulerOf(object)->GetAxis().m_value;
}
} // namespace

const STaEnum::SEntry& CTaRuler::EAxis::GetMaps()
{
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_axis_x, "axis_x");
        maps.AddPair(e_axis_y, "axis_y");
        return maps;
    }();
    return s_maps;
}

const STaObjectKind CTaRulerManager::KIND = {
    &TAID::ruler_manager, &TAID::ruler, {&TAID::ruler}, &TAID::ruler, "ruler_auto", "%s%03d", false, false};

CTaRuler::CTaRuler(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaRuler(pool, name, true, EAxis(EAxis::e_axis_x), CTaVector3(0.0f, 0.0f, 0.0f), true)
{
}

CTaRuler::CTaRuler(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const EAxis& axis,
                   const CTaVector3& position, bool enabled)
    : TTaLayerObjectKind(pool, name, e_type_ruler, shown, White(), position, CTaEulerAngles(0.0f, 0.0f, 0.0f),
                         CTaVector3(1.0f, 1.0f, 1.0f)),
      m_axis(axis), m_bEnabled(enabled)
{
}

const CTaArray<CTaReflectionInformation>& CTaRuler::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaLayerObject::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Parameters"), CTaReflectionInformation::e_title, 0,
                                             nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Axis"), TA_REFLECTION_OFFSET(CTaRuler, m_axis), nullptr,
                                             nullptr, nullptr, &EAxis::GetMaps(), SetAxisValue, GetAxisValue));
        records.Add(CTaReflectionInformation(CTaIdentifier("Enabled"), CTaReflectionInformation::e_bool,
                                             TA_REFLECTION_OFFSET(CTaRuler, m_bEnabled), nullptr, nullptr, nullptr,
                                             nullptr, nullptr));
        return records;
    }();
    return s_aRecords;
}

void CTaRuler::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    center = GetRelativePosition2();
    extentX = FLT_MAX;
    extentY = FLT_MAX;
}

float CTaRuler::GetValue() const
{
    switch (m_axis.m_value)
    {
    case EAxis::e_axis_x: return GetRelativePosition().x;
    case EAxis::e_axis_y: return GetRelativePosition().y;
    }
    return 0.0f;
}

bool CTaRuler::Includes(const CTaVector2& point) const
{
    switch (m_axis.m_value)
    {
    case EAxis::e_axis_x: return GetRelativePosition().x == point.x;
    case EAxis::e_axis_y: return GetRelativePosition().y == point.y;
    }
    return false;
}

void CTaRuler::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    const TTaString<char>& axis = node->GetAttributeValueAsString(id->axis);
    if (axis == "x")
        m_axis = EAxis(EAxis::e_axis_x);
    else if (axis == "y")
        m_axis = EAxis(EAxis::e_axis_y);
    const TTaString<char>& enabled = node->GetAttributeValueAsString(id->enabled);
    if (enabled == "true")
        m_bEnabled = true;
    else if (enabled == "false")
        m_bEnabled = false;
}

void CTaRuler::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    const TAID* id = TAID::GetSingleton();
    if (m_axis.m_value == EAxis::e_axis_x)
        node->AddAttribute(CTaScriptTreeAttribute(id->axis, "x"));
    else if (m_axis.m_value == EAxis::e_axis_y)
        node->AddAttribute(CTaScriptTreeAttribute(id->axis, "y"));
    node->AddAttribute(CTaScriptTreeAttribute(id->enabled, m_bEnabled ? "true" : "false"));
}

CTaRuler* CTaRulerManager::CreateRuler(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                       const CTaRuler::EAxis& axis, const CTaVector3& position, bool enabled)
{
    if (!layer)
        return nullptr;
    return Place(pool, new CTaRuler(pool, name, true, axis, position, enabled), layer);
}

CTaRuler* CTaRulerManager::CreateRulerAutoName(const CTaIdentifier& pool, CTaLayer* layer,
                                               const CTaRuler::EAxis& axis, const CTaVector3& position,
                                               bool enabled)
{
    if (!layer)
        return nullptr;
    return CreateRuler(pool, GenerateAutoName(pool), layer, axis, position, enabled);
}

namespace
{
// Half the length of a ruler's line: far beyond any level, so it reads as
// endless in the editor.
constexpr float kRulerHalfLength = 100000.0f;
} // namespace

void CTaRuler::DrawLine(const CTaRGBA<float>& colour, bool pick) const
{
    if (!CTaGlobalSettings::GetInstance()->IsShowDebugInfo() || !IsShow() || IsHidden())
        return;
    // A ruler of no known axis marks nothing.
    if (m_axis != EAxis::e_axis_x && m_axis != EAxis::e_axis_y)
        return;
    const CTaVector3 origin = GetWorldPosition();
    CTaPrimitiveSegment segment;
    if (m_axis == EAxis::e_axis_x)
        segment.Initialize(CTaVector3(origin.x, kRulerHalfLength, 0.0f), CTaVector3(origin.x, -kRulerHalfLength, 0.0f),
                           colour);
    else
        segment.Initialize(CTaVector3(kRulerHalfLength, origin.y, 0.0f), CTaVector3(-kRulerHalfLength, origin.y, 0.0f),
                           colour);
    segment.BeginRender(CTaMatrix44(1), true);
    // The primitive effect's pass blends by alpha; a pick colour's alpha is
    // the top byte of an id, so the pick line is written as it is.
    if (pick)
        CTaDisplayDriver::GetInstance()->SetBlendNone();
    segment.Render();
    segment.EndRender();
}

void CTaRulerManager::DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>&)
{
    TaDebugRenderKind<CTaRuler, CTaPrimitiveSegment>(
        *this, viewProjection,
        [](const CTaRuler& ruler, CTaPrimitiveSegment& segment) {
            const CTaRGBA<float> colour = ruler.IsEnabled() ? CTaRGBA<float>(1.0f, 0.0f, 0.0f, 1.0f)
                                                            : CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f);
            if (ruler.GetAxis() == CTaRuler::EAxis::e_axis_x)
                segment.Initialize(CTaVector3(0.0f, -kRulerHalfLength, 0.0f), CTaVector3(0.0f, kRulerHalfLength, 0.0f),
                                   colour);
            else if (ruler.GetAxis() == CTaRuler::EAxis::e_axis_y)
                segment.Initialize(CTaVector3(-kRulerHalfLength, 0.0f, 0.0f), CTaVector3(kRulerHalfLength, 0.0f, 0.0f),
                                   colour);
            else
                return false;
            return true;
        },
        [](CTaPrimitiveSegment&) {});
}
