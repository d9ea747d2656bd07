/*
 * Gives a layer an invisible sphere that game code can query, with a manager that creates, names
 * and debug-draws such spheres. One shape member in local space holds centre and radius; the
 * reflection accessors, attribute reading and writing, 2D bounds and debug drawing work on that
 * member. The public constructors lead to one that sets a unit sphere, so a caller or a script
 * node changes the shape afterwards. The manager's create calls build a dummy and hand it to Place
 * with its pool and layer; the auto-name form picks a name first.
 */
#include "objects/TaDummySphere.h"

#include "objects/TaObjectDebugRender.h"
#include "render/primitives/TaPrimitiveCurved.h"

#include "objects/TaRoundShapeAttributes.h"

namespace
{
// "Radius" is stored and read through the dummy's accessors.
void SetSphereRadius(void* object, const void* value)
{
    // The void pointer must come from a CTaManaged pointer, so it is cast back to that type before
    // going down to the dummy; a direct cast would skip any base-class pointer adjustment.
    static_cast<CTaDummySphere*>(static_cast<CTaManaged*>(object))->SetRadius(*static_cast<const float*>(value));
}
const void* GetSphereRadius(const void* object)
{
    // Returns the address of the radius inside the dummy, so the pointer is valid only while the
    // dummy lives.
    return &static_cast<const CTaDummySphere*>(static_cast<const CTaManaged*>(object))->GetSphere().GetRadiusMember();
}
} // namespace

// The format pads the counter to three digits: counter 7 gives dummy_sphere_auto007.
const STaObjectKind CTaDummySphereManager::KIND = {
    &TAID::dummy_sphere_manager, &TAID::dummy_sphere, {&TAID::dummy_sphere}, &TAID::dummy_sphere,
    "dummy_sphere_auto", "%s%03d", true, false};

CTaDummySphere::CTaDummySphere(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaDummySphere(pool, name, true, CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
                    CTaVector3(1.0f, 1.0f, 1.0f))
{
}

CTaDummySphere::CTaDummySphere(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                             const CTaEulerAngles& rotation, const CTaVector3& scale)
    : CTaDummySphere(pool, name, true, position, rotation, scale)
{
}

CTaDummySphere::CTaDummySphere(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown,
                             const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale)
    : TTaLayerObjectKind(pool, name, e_type_dummy_sphere, shown, White(), position, rotation, scale),
      m_shape(CTaVector3(0.0f, 0.0f, 0.0f), 1.0f)
{
}

const CTaArray<CTaReflectionInformation>& CTaDummySphere::GetReflectionInformationArray() const
{
    // Built once, on the first call, and shared by all dummies, so the records may hold offsets
    // and functions but nothing that belongs to one object.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaLayerObject::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Parameters"), CTaReflectionInformation::e_title, 0,
                                             nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Radius"), CTaReflectionInformation::e_float,
                                             TA_REFLECTION_OFFSET(CTaDummySphere, m_shape), nullptr, nullptr, nullptr,
                                             SetSphereRadius, GetSphereRadius));
        return records;
    }();
    return s_aRecords;
}

void CTaDummySphere::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    // Extents are half sizes: a dummy at (10, 4) with radius 2 gives a box from (8, 2) to (12, 6).
    center = GetRelativePosition2();
    extentX = m_shape.GetRadius();
    extentY = m_shape.GetRadius();
}

void CTaDummySphere::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    TaReadRoundShapeAttributes(node, m_shape);
}

void CTaDummySphere::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    TaWriteRoundShapeAttributes(node, m_shape);
}

CTaDummySphere* CTaDummySphereManager::CreateDummySphere(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                      CTaLayer* layer, bool shown, const CTaVector3& position,
                                                      const CTaEulerAngles& rotation, const CTaVector3& scale)
{
    return Place(pool, new CTaDummySphere(pool, name, shown, position, rotation, scale), layer);
}

CTaDummySphere* CTaDummySphereManager::CreateDummySphereAutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                                              const CTaVector3& position,
                                                              const CTaEulerAngles& rotation,
                                                              const CTaVector3& scale)
{
    return CreateDummySphere(pool, GenerateAutoName(pool), layer, shown, position, rotation, scale);
}

void CTaDummySphereManager::DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& highlighted)
{
    TaDebugRenderKind<CTaDummySphere, CTaPrimitiveDebugSphere>(
        *this, viewProjection,
        [&](const CTaDummySphere& dummy, CTaPrimitiveDebugSphere& sphere) {
            // The centre goes in as local coordinates, since the world matrix is applied when the
            // sphere is drawn.
            sphere.Initialize(dummy.GetSphere().GetCenter(), dummy.GetRadius(), 16,
                              TaDebugRenderColour(dummy, highlighted));
            return true;
        },
        [](CTaPrimitiveDebugSphere& sphere) { sphere.Release(); });
}
