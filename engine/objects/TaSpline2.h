// CTaSpline2: a cubic Bezier curve of four 3-D control points, P1 to P4 (the
// curve starts at P1 and ends at P4), with the layer object's colour, made
// by code for a screen overlay; and CTaSpline2Manager, its singleton
// manager. A spline is never saved, read from a level, copied or
// duplicated: Copy and Duplicate give null, the manager has no node
// creation, reading or writing, and the object's own file form is the layer
// object's without the control points. It draws itself as an
// antialiased polyline in screen pixels (Render). Main thread only.
#pragma once

#include "math/TaVector3.h"
#include "math/geometry/TaBezierCurve.h"
#include "objects/TaObjectKind.h"

class CTaSpline2Manager;

class CTaSpline2 : public TTaLayerObjectKind<CTaSpline2, CTaSpline2Manager>
{
public:
    // No type record of its own: the layer object's (and its published members).
    static constexpr const CTaRTTI& TYPE = CTaLayerObject::TYPE;

    // Shown, white, every control point at the origin.
    CTaSpline2(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaSpline2(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaVector3& p1,
               const CTaVector3& p2, const CTaVector3& p3, const CTaVector3& p4, const CTaRGBA<float>& colour);

    // Null: splines are not copied.
    CTaObject* Copy(const CTaIdentifier&) const override { return nullptr; }
    CTaObject* Duplicate() const override { return nullptr; }
    // The layer object's alone (no control points, no "prefab" step).
    bool SerializeFrom(CTaScriptTreeNode* node) override { return CTaLayerObject::SerializeFrom(node); }
    bool SerializeTo(CTaScriptTreeNode* node) override { return CTaLayerObject::SerializeTo(node); }
    // The box of the four control points' x and y; the object's own position
    // is not added.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    void SetP1(const CTaVector3& p) { m_p1 = p; }
    void SetP2(const CTaVector3& p) { m_p2 = p; }
    void SetP3(const CTaVector3& p) { m_p3 = p; }
    void SetP4(const CTaVector3& p) { m_p4 = p; }
    const CTaVector3& GetP1() const { return m_p1; }
    const CTaVector3& GetP2() const { return m_p2; }
    const CTaVector3& GetP3() const { return m_p3; }
    const CTaVector3& GetP4() const { return m_p4; }

    // The curve the object draws: P1 at t = 0, P4 at t = 1.
    CTaBezierCurve GetCurve() const { return CTaBezierCurve(m_p1, m_p2, m_p3, m_p4); }

    // Draws the curve, when the spline is shown, as an antialiased polyline
    // 2 pixels wide in its colour: twenty segments between points of the
    // curve taken every 0.05 of t, their x and y read as screen pixels (z is
    // not used). Nothing is kept between calls.
    void Render() const;
    // Splines are not picked.
    void RenderPickBuffer(const CTaRGBA<float>&) const {}

private:
    CTaVector3 m_p1;
    CTaVector3 m_p2;
    CTaVector3 m_p3;
    CTaVector3 m_p4;
};

class CTaSpline2Manager : public TTaObjectKindManager<CTaSpline2Manager, CTaSpline2>
{
    friend class CTaSingleton<CTaSpline2Manager>;

public:
    // No node names: CreateObject gives null.
    static const STaObjectKind KIND;

    // A spline in the layer and the pool; null, and nothing added, without a layer.
    CTaSpline2* CreateSpline2(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer, bool shown,
                              const CTaVector3& p1, const CTaVector3& p2, const CTaVector3& p3, const CTaVector3& p4,
                              const CTaRGBA<float>& colour);
    // The same under the first free "spline2_autoNNN".
    CTaSpline2* CreateSpline2AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown, const CTaVector3& p1,
                                      const CTaVector3& p2, const CTaVector3& p3, const CTaVector3& p4,
                                      const CTaRGBA<float>& colour);

    // Splines are never read from or written to a level: reading is refused
    // at compile time, writing writes nothing (false).
    bool SerializeFrom(const CTaIdentifier&, CTaScriptTreeNode*, CTaMovable*) = delete;
    bool SerializeTo(const CTaIdentifier&, CTaScriptTreeNode*) override { return false; }

private:
    CTaSpline2Manager() = default;
};
