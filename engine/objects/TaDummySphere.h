// CTaDummySphere: an invisible sphere placed in a level for game code to query,
// and CTaDummySphereManager, its singleton manager. The shape (centre and
// radius) is in the object's local space. Kinds' pattern:
// objects/TaObjectKind.h. Main thread only.
#pragma once

#include "math/geometry/TaSphere.h"
#include "objects/TaObjectKind.h"

class CTaDummySphereManager;

class CTaDummySphere : public TTaLayerObjectKind<CTaDummySphere, CTaDummySphereManager>
{
    friend class TTaLayerObjectKind<CTaDummySphere, CTaDummySphereManager>;

public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaDummySphere;

    // Shown, at the origin, centre (0, 0, 0) and radius 1.
    CTaDummySphere(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The shape starts at its default in both.
    CTaDummySphere(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                  const CTaEulerAngles& rotation, const CTaVector3& scale);
    CTaDummySphere(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaVector3& position,
                  const CTaEulerAngles& rotation, const CTaVector3& scale);

    // The layer object's members, then "Parameters" (a heading) and "Radius".
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // Centre: the relative position's x, y (the shape's own centre is not
    // added); both extents: the radius.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    void SetSphere(const CTaSphere& shape) { m_shape = shape; }
    const CTaSphere& GetSphere() const { return m_shape; }
    void SetRadius(float radius) { m_shape.SetRadius(radius); }
    float GetRadius() const { return m_shape.GetRadius(); }

    // "center_x", "center_y", "center_z", "radius" as floats; a missing one
    // keeps its value.
    void ReadOwnAttributes(const CTaScriptTreeNode* node);
    void WriteOwnAttributes(CTaScriptTreeNode* node) const;

protected:
    CTaDummySphere(const CTaDummySphere& other) = default;

private:
    CTaSphere m_shape;
};

class CTaDummySphereManager : public TTaObjectKindManager<CTaDummySphereManager, CTaDummySphere>
{
    friend class CTaSingleton<CTaDummySphereManager>;

public:
    static const STaObjectKind KIND;

    CTaDummySphere* CreateDummySphere(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer, bool shown,
                                    const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale);
    // The same under the first free "dummy_sphere_autoNNN".
    CTaDummySphere* CreateDummySphereAutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                            const CTaVector3& position, const CTaEulerAngles& rotation,
                                            const CTaVector3& scale);
    CTaDummySphere* CreateDummySphere(const CTaDummySphere* source, const CTaIdentifier& name)
    {
        return CreateCopy(source, name);
    }
    CTaDummySphere* CreateDummySphere(const CTaIdentifier& pool, CTaScriptTreeNode* node)
    {
        return CreateFromNode(pool, node);
    }

    // The debug view while the global settings show debug information:
    // every shown, not hidden dummy (a 16-segment wire debug sphere) of every pool, in grey when frozen,
    // white when in `highlighted`, else in its own colour, through its world
    // matrix times `viewProjection`.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& highlighted);

private:
    CTaDummySphereManager() = default;
};
