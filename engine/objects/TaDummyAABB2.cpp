/*
 * Keeps a 2D box in an object's local space and carries it between level text, property records,
 * 2D bounds and a wire rectangle for debugging. The box member is the state these share:
 * ReadOwnAttributes, SetAABB and the P1 and P2 setters change it, while the bounds, the writer and
 * the debug pass read it. The manager builds the object with its final box and then hands it to
 * Place, which puts it in the pool and the layer.
 */
#include "objects/TaDummyAABB2.h"

#include "objects/TaObjectDebugRender.h"
#include "render/primitives/TaPrimitiveShapes.h"

#include "files/TaScriptTreeAttribute.h"

namespace
{
// The published corners reach the box through the dummy's accessors.
void SetBox2Minimum(void* object, const void* value)
{
    // The void pointer becomes a CTaManaged first, so that the compiler can adjust the address
    // from base to derived; a direct cast from void would skip that. Passing the current maximum
    // back in leaves that corner as it was.
    CTaDummyAABB2* dummy = static_cast<CTaDummyAABB2*>(static_cast<CTaManaged*>(object));
    dummy->SetAABB(*static_cast<const CTaVector2*>(value), dummy->GetAABB().GetMax());
}
// Gives an address inside the dummy, not a copy: it shows later changes and dies with the dummy.
const void* GetBox2Minimum(const void* object)
{
    return &static_cast<const CTaDummyAABB2*>(static_cast<const CTaManaged*>(object))->GetAABB().GetMin();
}
void SetBox2Maximum(void* object, const void* value)
{
    CTaDummyAABB2* dummy = static_cast<CTaDummyAABB2*>(static_cast<CTaManaged*>(object));
    dummy->SetAABB(dummy->GetAABB().GetMin(), *static_cast<const CTaVector2*>(value));
}
const void* GetBox2Maximum(const void* object)
{
    return &static_cast<const CTaDummyAABB2*>(static_cast<const CTaManaged*>(object))->GetAABB().GetMax();
}
} // namespace

// The ids are addresses of TAID members, so building this static record reads no identifier value.
// The number is padded to two digits but not cut: 7 gives "dummy_aabb2_auto07", 100 gives
// "dummy_aabb2_auto100".
const STaObjectKind CTaDummyAABB2Manager::KIND = {
    &TAID::dummy_aabb2_manager, &TAID::dummy_aabb2, {&TAID::dummy_aabb2}, &TAID::dummy_aabb2,
    "dummy_aabb2_auto", "%s%02d", true, false};

CTaDummyAABB2::CTaDummyAABB2(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaDummyAABB2(pool, name, true, CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
                    CTaVector3(1.0f, 1.0f, 1.0f), CTaAABB2(CTaVector2(-1.0f, -1.0f), CTaVector2(1.0f, 1.0f)))
{
}

CTaDummyAABB2::CTaDummyAABB2(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                             const CTaEulerAngles& rotation, const CTaVector3& scale, const CTaAABB2& box)
    : CTaDummyAABB2(pool, name, true, position, rotation, scale, box)
{
}

// Both other public constructors end here, so a start value for a new member belongs in this
// initialiser list.
CTaDummyAABB2::CTaDummyAABB2(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                             const CTaAABB2& box)
    : TTaLayerObjectKind(pool, name, e_type_dummy_aabb2, shown, White(), position, rotation, scale), m_aabb(box)
{
}

const CTaArray<CTaReflectionInformation>& CTaDummyAABB2::GetReflectionInformationArray() const
{
    // Built once, by the first object asked, and then shared by the whole class, so a record may
    // hold offsets and functions but no value of `this`. The base call is qualified because a
    // virtual one would come back into this initialiser.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaLayerObject::GetReflectionInformationArray();
        const int32_t box = TA_REFLECTION_OFFSET(CTaDummyAABB2, m_aabb);
        // P1 and P2 carry the same offset, that of the whole box; it is the accessor pair that
        // tells the corners apart.
        records.Add(CTaReflectionInformation(CTaIdentifier("P1"), CTaReflectionInformation::e_vector2, box, nullptr,
                                             nullptr, nullptr, SetBox2Minimum, GetBox2Minimum));
        records.Add(CTaReflectionInformation(CTaIdentifier("P2"), CTaReflectionInformation::e_vector2, box, nullptr,
                                             nullptr, nullptr, SetBox2Maximum, GetBox2Maximum));
        return records;
    }();
    return s_aRecords;
}

void CTaDummyAABB2::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    const CTaVector2 position = GetRelativePosition2();
    const CTaVector2 boxCenter = m_aabb.ComputeCenter();
    const CTaVector2 extents = m_aabb.ComputeExtents();
    // At position (10, 5), a box from (-1, -2) to (3, 2) has its centre at (1, 0), so the result
    // is (11, 5) with half sizes 2 and 2.
    center = CTaVector2(position.x + boxCenter.x, position.y + boxCenter.y);
    extentX = extents.x;
    extentY = extents.y;
}

void CTaDummyAABB2::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    // Starting from the current corners is what lets a missing attribute keep its value: with the
    // default box and only max_x = 4 in the node, the result is (-1, -1) to (4, 1).
    CTaVector2 minimum = m_aabb.GetMin();
    CTaVector2 maximum = m_aabb.GetMax();
    node->GetAttributeValueAsFloat(id->min_x, minimum.x);
    node->GetAttributeValueAsFloat(id->min_y, minimum.y);
    node->GetAttributeValueAsFloat(id->max_x, maximum.x);
    node->GetAttributeValueAsFloat(id->max_y, maximum.y);
    m_aabb.SetMinMax(minimum, maximum);
}

void CTaDummyAABB2::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    const TAID* id = TAID::GetSingleton();
    node->AddAttribute(CTaScriptTreeAttribute(id->min_x, m_aabb.GetMin().x));
    node->AddAttribute(CTaScriptTreeAttribute(id->min_y, m_aabb.GetMin().y));
    node->AddAttribute(CTaScriptTreeAttribute(id->max_x, m_aabb.GetMax().x));
    node->AddAttribute(CTaScriptTreeAttribute(id->max_y, m_aabb.GetMax().y));
}

CTaDummyAABB2* CTaDummyAABB2Manager::CreateDummyAABB2(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                      CTaLayer* layer, bool shown, const CTaVector3& position,
                                                      const CTaEulerAngles& rotation, const CTaVector3& scale,
                                                      const CTaAABB2& box)
{
    return Place(pool, new CTaDummyAABB2(pool, name, shown, position, rotation, scale, box), layer);
}

CTaDummyAABB2* CTaDummyAABB2Manager::CreateDummyAABB2AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                                              const CTaVector3& position,
                                                              const CTaEulerAngles& rotation,
                                                              const CTaVector3& scale, const CTaAABB2& box)
{
    // The name is looked for in the same pool that receives the object; with two different pools,
    // a free name in one could be taken in the other.
    return CreateDummyAABB2(pool, GenerateAutoName(pool), layer, shown, position, rotation, scale, box);
}

void CTaDummyAABB2Manager::DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& highlighted)
{
    TaDebugRenderKind<CTaDummyAABB2, CTaPrimitiveRect>(
        *this, viewProjection,
        [&](const CTaDummyAABB2& dummy, CTaPrimitiveRect& rect) {
            // The corners stay in local space, since the dummy's world matrix places the
            // rectangle; adding the position here would move it twice.
            rect.Initialize(dummy.GetAABB().GetMin(), dummy.GetAABB().GetMax(),
                            TaDebugRenderColour(dummy, highlighted));
            return true;
        },
        [](CTaPrimitiveRect&) {});
}
