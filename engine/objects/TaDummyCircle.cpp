/*
 * Gives a level object a circle whose radius can be edited, saved, measured for 2D bounds and
 * drawn for debugging. The shape member holds the state; its reading and writing are left to the
 * shared round-shape helpers, and the property record reaches the radius through accessors.
 * Creation takes no radius, so a caller that wants another size sets it on the object the manager
 * returns.
 */
#include "objects/TaDummyCircle.h"

#include "objects/TaObjectDebugRender.h"
#include "render/primitives/TaPrimitiveCurved.h"

#include "objects/TaRoundShapeAttributes.h"

namespace
{
// "Radius" is stored and read through the dummy's accessors.
void SetCircleRadius(void* object, const void* value)
{
    static_cast<CTaDummyCircle*>(static_cast<CTaManaged*>(object))->SetRadius(*static_cast<const float*>(value));
}
const void* GetCircleRadius(const void* object)
{
    // The caller gets an address, so it has to be that of the float stored in the shape; the
    // address of a local copy would be invalid on return.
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

// The other two constructors delegate to this one, so a new circle starts with radius 1 around its
// local origin whichever is used.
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
        // The title has offset 0 and no accessors because it stands for no member. Records keep
        // the order in which they are added, so it must come before "Radius" to head it.
        records.Add(CTaReflectionInformation(CTaIdentifier("Parameters"), CTaReflectionInformation::e_title, 0,
                                             nullptr, nullptr, nullptr, nullptr, nullptr));
        // The offset is that of the whole shape, not of the radius in it, so reads and writes of
        // the value depend on the two accessors.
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
    // The radius is the half size on both axes: radius 3 at (10, 5) covers x from 7 to 13 and y
    // from 2 to 8.
    extentX = m_shape.GetRadius();
    extentY = m_shape.GetRadius();
}

void CTaDummyCircle::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    // The helper fills the shape directly. Its writing partner is called in WriteOwnAttributes;
    // replace the two together, so that saved circles can still be read.
    TaReadRoundShapeAttributes(node, m_shape);
}

void CTaDummyCircle::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    TaWriteRoundShapeAttributes(node, m_shape);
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
    // Name search and creation share one pool, since the name is chosen for that pool.
    return CreateDummyCircle(pool, GenerateAutoName(pool), layer, shown, position, rotation, scale);
}

void CTaDummyCircleManager::DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& highlighted)
{
    // The first callback sets up the primitive from one dummy, in local space. The last one calls
    // Release on it, a step the rectangle and box versions leave empty, so it must survive when
    // code is copied between the kinds.
    TaDebugRenderKind<CTaDummyCircle, CTaPrimitiveCircle>(
        *this, viewProjection,
        [&](const CTaDummyCircle& dummy, CTaPrimitiveCircle& circle) {
            circle.Initialize(dummy.GetCircle().GetCenter(), dummy.GetRadius(), 16,
                              TaDebugRenderColour(dummy, highlighted));
            return true;
        },
        [](CTaPrimitiveCircle& circle) { circle.Release(); });
}
