/*
 * Keeps a 3D box in an object's local space, with its level attributes, its two editable corners,
 * its footprint in x and y and its wire drawing. Edits of a single corner go through a copy of the
 * box that SetAABB stores whole, while reading a node sets both corners together. The manager's
 * creation calls meet in CreateDummyAABB3, which passes a finished object to Place. The depth of
 * the box is saved and drawn but has no part in the 2D bounds.
 */
#include "objects/TaDummyAABB3.h"

#include "objects/TaObjectDebugRender.h"
#include "render/primitives/TaPrimitiveShapes.h"

#include "files/TaScriptTreeAttribute.h"

namespace
{
// Goes through CTaManaged, the type the accessors' void pointer is taken to be, so that the step
// down to the dummy can correct the address. The const twin below serves the getters.
CTaDummyAABB3* Box3Of(void* object)
{
    return static_cast<CTaDummyAABB3*>(static_cast<CTaManaged*>(object));
}
const CTaDummyAABB3* Box3Of(const void* object)
{
    return static_cast<const CTaDummyAABB3*>(static_cast<const CTaManaged*>(object));
}
void SetBox3Minimum(void* object, const void* value)
{
    // GetAABB returns a const box and the dummy has no setter for one corner, so the box is
    // copied, changed and stored back. The other corner travels along unchanged, even if the new
    // minimum lies above it.
    CTaAABB3 box = Box3Of(object)->GetAABB();
    box.SetMin(*static_cast<const CTaVector3*>(value));
    Box3Of(object)->SetAABB(box);
}
const void* GetBox3Minimum(const void* object)
{
    return &Box3Of(object)->GetAABB().GetMin();
}
// Counterpart of SetBox3Minimum; the value must point to a full CTaVector3, as the e_vector3 type
// of the record promises.
void SetBox3Maximum(void* object, const void* value)
{
    CTaAABB3 box = Box3Of(object)->GetAABB();
    box.SetMax(*static_cast<const CTaVector3*>(value));
    Box3Of(object)->SetAABB(box);
}
const void* GetBox3Maximum(const void* object)
{
    return &Box3Of(object)->GetAABB().GetMax();
}
} // namespace

// Automatic numbers are padded to three digits here, so 7 gives "dummy_aabb3_auto007".
const STaObjectKind CTaDummyAABB3Manager::KIND = {
    &TAID::dummy_aabb3_manager, &TAID::dummy_aabb3, {&TAID::dummy_aabb3}, &TAID::dummy_aabb3,
    "dummy_aabb3_auto", "%s%03d", true, false};

CTaDummyAABB3::CTaDummyAABB3(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaDummyAABB3(pool, name, true, CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
                    CTaVector3(1.0f, 1.0f, 1.0f),
                    CTaAABB3(CTaVector3(-1.0f, -1.0f, -1.0f), CTaVector3(1.0f, 1.0f, 1.0f)))
{
}

CTaDummyAABB3::CTaDummyAABB3(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                             const CTaEulerAngles& rotation, const CTaVector3& scale, const CTaAABB3& box)
    : CTaDummyAABB3(pool, name, true, position, rotation, scale, box)
{
}

// The box is copied as given, without sorting its corners; a caller with two arbitrary corners has
// to order them first.
CTaDummyAABB3::CTaDummyAABB3(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                             const CTaAABB3& box)
    : TTaLayerObjectKind(pool, name, e_type_dummy_aabb3, shown, White(), position, rotation, scale), m_aabb(box)
{
}

const CTaArray<CTaReflectionInformation>& CTaDummyAABB3::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        // This is a copy of the layer object's list, so adding P1 and P2 leaves the list of the
        // base class and of other kinds untouched.
        CTaArray<CTaReflectionInformation> records = CTaLayerObject::GetReflectionInformationArray();
        const int32_t box = TA_REFLECTION_OFFSET(CTaDummyAABB3, m_aabb);
        records.Add(CTaReflectionInformation(CTaIdentifier("P1"), CTaReflectionInformation::e_vector3, box, nullptr,
                                             nullptr, nullptr, SetBox3Minimum, GetBox3Minimum));
        records.Add(CTaReflectionInformation(CTaIdentifier("P2"), CTaReflectionInformation::e_vector3, box, nullptr,
                                             nullptr, nullptr, SetBox3Maximum, GetBox3Maximum));
        return records;
    }();
    return s_aRecords;
}

void CTaDummyAABB3::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    const CTaVector2 position = GetRelativePosition2();
    const CTaVector3& minimum = m_aabb.GetMin();
    const CTaVector3& maximum = m_aabb.GetMax();
    // Works on x and y alone: at position (10, 5), a box from (-1, 0, 2) to (3, 4, 8) gives the
    // centre (11, 7) and the extents 2 and 2. Swapped corners would give negative extents.
    center = CTaVector2(position.x + (minimum.x + maximum.x) * 0.5f, position.y + (minimum.y + maximum.y) * 0.5f);
    extentX = (maximum.x - minimum.x) * 0.5f;
    extentY = (maximum.y - minimum.y) * 0.5f;
}

void CTaDummyAABB3::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    // These are copies, not references, so the box itself stays unchanged until SetMinMax stores
    // the six components together.
    CTaVector3 minimum = m_aabb.GetMin();
    CTaVector3 maximum = m_aabb.GetMax();
    node->GetAttributeValueAsFloat(id->min_x, minimum.x);
    node->GetAttributeValueAsFloat(id->min_y, minimum.y);
    node->GetAttributeValueAsFloat(id->min_z, minimum.z);
    node->GetAttributeValueAsFloat(id->max_x, maximum.x);
    node->GetAttributeValueAsFloat(id->max_y, maximum.y);
    node->GetAttributeValueAsFloat(id->max_z, maximum.z);
    m_aabb.SetMinMax(minimum, maximum);
}

// Uses the same six ids as ReadOwnAttributes; a component added to one must be added to the other,
// or it is lost between saving and loading.
void CTaDummyAABB3::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    const TAID* id = TAID::GetSingleton();
    node->AddAttribute(CTaScriptTreeAttribute(id->min_x, m_aabb.GetMin().x));
    node->AddAttribute(CTaScriptTreeAttribute(id->min_y, m_aabb.GetMin().y));
    node->AddAttribute(CTaScriptTreeAttribute(id->min_z, m_aabb.GetMin().z));
    node->AddAttribute(CTaScriptTreeAttribute(id->max_x, m_aabb.GetMax().x));
    node->AddAttribute(CTaScriptTreeAttribute(id->max_y, m_aabb.GetMax().y));
    node->AddAttribute(CTaScriptTreeAttribute(id->max_z, m_aabb.GetMax().z));
}

CTaDummyAABB3* CTaDummyAABB3Manager::CreateDummyAABB3(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                      CTaLayer* layer, bool shown, const CTaVector3& position,
                                                      const CTaEulerAngles& rotation, const CTaVector3& scale,
                                                      const CTaAABB3& box)
{
    // No pointer to the new object is kept here; callers get what Place returns.
    return Place(pool, new CTaDummyAABB3(pool, name, shown, position, rotation, scale, box), layer);
}

CTaDummyAABB3* CTaDummyAABB3Manager::CreateDummyAABB3AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                                              const CTaVector3& position,
                                                              const CTaEulerAngles& rotation,
                                                              const CTaVector3& scale, const CTaAABB3& box)
{
    return CreateDummyAABB3(pool, GenerateAutoName(pool), layer, shown, position, rotation, scale, box);
}

void CTaDummyAABB3Manager::DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& highlighted)
{
    TaDebugRenderKind<CTaDummyAABB3, CTaPrimitiveBox>(
        *this, viewProjection,
        [&](const CTaDummyAABB3& dummy, CTaPrimitiveBox& box) {
            const CTaVector3& minimum = dummy.GetAABB().GetMin();
            const CTaVector3& maximum = dummy.GetAABB().GetMax();
            // The box primitive takes a centre and half sizes, where the 2D rectangle takes two
            // corners. Both are CTaVector3, so the compiler would not notice a mix-up: (-1, 0, 2)
            // to (3, 4, 8) must arrive as (1, 2, 5) and (2, 2, 3).
            box.Initialize((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f,
                           TaDebugRenderColour(dummy, highlighted));
            return true;
        },
        [](CTaPrimitiveBox&) {});
}
