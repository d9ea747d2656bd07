// The curved primitive kinds: circle, circle strip (ring), cone, cylinder,
// capsule, debug sphere and sphere. Each stores its shape's parameters and
// the white vertices built from them (2π taken as 6.2831855); the shapes
// built around an axis place ring point θ, radius r, axial coordinate a at
// (a, r cos θ, r sin θ) for x, (r cos θ, a, r sin θ) for y and
// (r cos θ, r sin θ, a) for z.
//
// Every Set operation and per-parameter setter frees and rebuilds the
// arrays; the kinds placed by their position (all here but the cone) make
// the centre their relative position, so moving them rebuilds nothing.
// An axis other than 0-2 or a segment count under the minimum (3 for the
// circle, 1 otherwise) builds an empty shape that draws nothing.
#pragma once

#include "math/geometry/TaCircle.h"
#include "math/geometry/TaSphere.h"
#include "render/primitives/TaPrimitive.h"

// The ring point of the axis convention above.
CTaVector3 TaPrimitiveRingPoint(ETaAxis axis, float angle, float radius, float axial);

class CTaPrimitiveCylinder : public CTaPrimitive
{
public:
    CTaPrimitiveCylinder() = default;
    CTaPrimitiveCylinder(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}
    ~CTaPrimitiveCylinder() override { Release(); }

    void Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                    const CTaRGBA<float>& colour, bool originAtCentre);
    void Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                    const CTaRGB<float>& colour, bool originAtCentre);
    // 2s + 2 vertices, pairs (base, top) around the axis; base and top are
    // -h/2 and h/2 with the origin at the centre, else 0 and h.
    void SetCylinder(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                     bool originAtCentre);
    void SetCylinderHeightAxis(ETaAxis axis);
    void SetCylinderRadius(float radius);
    void SetCylinderHeight(float height);
    void SetCylinderSegmentCount(int segments);
    void SetCylinderOriginToCenter(bool originAtCentre);
    void SetCylinderCenter(const CTaVector3& centre) { SetRelativePosition(centre, true); }
    ETaAxis GetCylinderHeightAxis() const { return m_eAxis; }
    float GetCylinderRadius() const { return m_fRadius; }
    float GetCylinderHeight() const { return m_fHeight; }
    bool GetCylinderOriginToCenter() const { return m_bOriginToCenter; }
    int GetCylinderSegmentCount() const { return m_iVertexCount > 0 ? m_iVertexCount / 2 - 1 : 0; }
    const CTaVector3& GetCylinderCenter() const { return GetRelativePosition(); }
    int GetVertexCount() const { return m_iVertexCount; }
    const STaPrimitiveVertex* GetVertices() const { return m_pVertices; }

    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_cylinder; }
    // The side as one triangle strip of 2s triangles, whatever the wire flag.
    void Render() override;
    // Wire: every edge of the strip to the line drawer; else the strip.
    void RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles) override;

private:
    ETaAxis m_eAxis = TA_AXIS_X;
    float m_fRadius = 0.0f;
    float m_fHeight = 0.0f;
    int m_iVertexCount = 0;
    STaPrimitiveVertex* m_pVertices = nullptr;
    bool m_bOriginToCenter = false;
};

class CTaPrimitiveCircle : public CTaPrimitive
{
public:
    CTaPrimitiveCircle() = default;
    CTaPrimitiveCircle(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}
    ~CTaPrimitiveCircle() override { Release(); }

    void Initialize(const CTaVector3& centre, float radius, int segments, const CTaRGBA<float>& colour);
    void Initialize(const CTaVector3& centre, float radius, int segments, const CTaRGB<float>& colour);
    // s + 1 vertices in the xy plane (the last repeats the first) and the
    // fan of s - 2 triangles from vertex 0.
    void SetCircle(const CTaVector3& centre, float radius, int segments);
    // Centre and radius of the circle, the current segment count.
    void SetCircle(const CTaCircle& circle);
    void SetCircleCenter(const CTaVector3& centre) { SetRelativePosition(centre, true); }
    void SetCircleRadius(float radius);
    void SetCircleSegmentCount(int segments);
    float GetCircleRadius() const { return m_fRadius; }
    int GetCircleSegmentCount() const { return m_iVertexCount > 0 ? m_iVertexCount - 1 : 0; }
    const CTaVector3& GetCircleCenter() const { return GetRelativePosition(); }
    int GetVertexCount() const { return m_iVertexCount; }
    const STaPrimitiveVertex* GetVertices() const { return m_pVertices; }
    const unsigned short* GetIndices() const { return m_pIndices; }

    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_circle; }
    // Wire: a line strip of s; else s - 2 indexed triangles.
    void Render() override;
    void RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles) override;

private:
    float m_fRadius = 0.0f;
    int m_iVertexCount = 0;
    STaPrimitiveVertex* m_pVertices = nullptr;
    unsigned short* m_pIndices = nullptr;
};

class CTaPrimitiveCircleStrip : public CTaPrimitive
{
public:
    CTaPrimitiveCircleStrip() = default;
    CTaPrimitiveCircleStrip(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}
    ~CTaPrimitiveCircleStrip() override { Release(); }

    void Initialize(ETaAxis axis, const CTaVector3& centre, float innerRadius, float outerRadius, int segments,
                    const CTaRGBA<float>& colour);
    // 2s + 2 vertices, pairs (inner, outer) at axial coordinate 0.
    void SetCircleStrip(ETaAxis axis, const CTaVector3& centre, float innerRadius, float outerRadius, int segments);
    // Rebuilds the ring around the new centre.
    void SetCircleStripCenter(const CTaVector3& centre);
    void SetCircleStripHeightAxis(ETaAxis axis);
    void SetCircleStripInnerRadius(float radius);
    void SetCircleStripOuterRadius(float radius);
    void SetCircleStripSegmentCount(int segments);
    ETaAxis GetCircleStripHeightAxis() const { return m_eAxis; }
    float GetCircleStripInnerRadius() const { return m_fInnerRadius; }
    float GetCircleStripOuterRadius() const { return m_fOuterRadius; }
    int GetCircleStripSegmentCount() const { return m_iVertexCount > 0 ? m_iVertexCount / 2 - 1 : 0; }
    const CTaVector3& GetCircleStripCenter() const { return GetRelativePosition(); }
    int GetVertexCount() const { return m_iVertexCount; }
    const STaPrimitiveVertex* GetVertices() const { return m_pVertices; }

    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_circle_strip; }
    // One triangle strip of 2s triangles, whatever the wire flag.
    void Render() override;

private:
    ETaAxis m_eAxis = TA_AXIS_X;
    float m_fInnerRadius = 0.0f;
    float m_fOuterRadius = 0.0f;
    int m_iVertexCount = 0;
    STaPrimitiveVertex* m_pVertices = nullptr;
};

class CTaPrimitiveCone : public CTaPrimitive
{
public:
    CTaPrimitiveCone() = default;
    CTaPrimitiveCone(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}
    ~CTaPrimitiveCone() override { Release(); }

    void Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                    const CTaRGBA<float>& colour, bool originAtCentre);
    void Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                    const CTaRGB<float>& colour, bool originAtCentre);
    // The apex (vertex 0) and s + 1 ring vertices, the centre baked in; the
    // primitive's position is not changed. With the origin at the centre the
    // apex is h/2 above it and the ring h/2 below, else h and 0.
    void SetCone(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                 bool originAtCentre);
    // Rebuilds around the new centre.
    void SetConeCenter(const CTaVector3& centre);
    void SetConeHeightAxis(ETaAxis axis);
    void SetConeRadius(float radius);
    void SetConeHeight(float height);
    void SetConeSegmentCount(int segments);
    void SetConeOriginToCenter(bool originAtCentre);
    const CTaVector3& GetConeCenter() const { return m_center; }
    ETaAxis GetConeHeightAxis() const { return m_eAxis; }
    float GetConeRadius() const { return m_fRadius; }
    float GetConeHeight() const { return m_fHeight; }
    int GetConeSegmentCount() const { return m_iVertexCount > 0 ? m_iVertexCount - 2 : 0; }
    bool GetConeOriginToCenter() const { return m_bOriginToCenter; }
    int GetVertexCount() const { return m_iVertexCount; }
    const STaPrimitiveVertex* GetVertices() const { return m_pVertices; }
    const unsigned short* GetIndices() const { return m_pIndices; }

    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_cone; }
    // s indexed triangles around the apex, whatever the wire flag (no base).
    void Render() override;
    void RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles) override;

private:
    CTaVector3 m_center;
    ETaAxis m_eAxis = TA_AXIS_X;
    float m_fRadius = 0.0f;
    float m_fHeight = 0.0f;
    int m_iVertexCount = 0;
    STaPrimitiveVertex* m_pVertices = nullptr;
    unsigned short* m_pIndices = nullptr;
    bool m_bOriginToCenter = false;
};

class CTaPrimitiveCapsule : public CTaPrimitive
{
public:
    static constexpr int ARC_COUNT = 17;  // vertices per arc; the first 9 are drawn

    CTaPrimitiveCapsule() = default;
    CTaPrimitiveCapsule(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}
    ~CTaPrimitiveCapsule() override { Release(); }

    void Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                    const CTaRGBA<float>& colour);
    void Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                    const CTaRGB<float>& colour);
    // The side from -h/4 to h/4 (half the height in all) and four half-circle
    // arcs of radius r closing it at both ends, in two planes.
    void SetCapsule(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments);
    void SetCapsuleCenter(const CTaVector3& centre) { SetRelativePosition(centre, true); }
    void SetCapsuleHeightAxis(ETaAxis axis);
    void SetCapsuleRadius(float radius);
    void SetCapsuleHeight(float height);
    void SetCapsuleSegmentCount(int segments);
    ETaAxis GetCapsuleHeightAxis() const { return m_eAxis; }
    float GetCapsuleRadius() const { return m_fRadius; }
    float GetCapsuleHeight() const { return m_fHeight; }
    int GetCapsuleSegmentCount() const { return m_iSideCount > 0 ? m_iSideCount / 2 - 1 : 0; }
    const CTaVector3& GetCapsuleCenter() const { return GetRelativePosition(); }
    int GetSideVertexCount() const { return m_iSideCount; }
    const STaPrimitiveVertex* GetSideVertices() const { return m_pSide; }
    // Arc 0 to 3 (A, B at the +end, C, D at the -end); null when empty.
    const STaPrimitiveVertex* GetArc(int index) const { return m_pArcs[index]; }

    void Release() override;
    // The identifier of the empty name: the capsule has no key of its own.
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_capsule; }
    // The side strip, then each arc as a line strip of 8.
    void Render() override;
    // The side as the cylinder's; each arc as a line strip of its first 9
    // vertices to the line drawer, as it is drawn directly.
    void RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles) override;

private:
    ETaAxis m_eAxis = TA_AXIS_X;
    float m_fRadius = 0.0f;
    float m_fHeight = 0.0f;
    int m_iSideCount = 0;
    int m_iArcCount = 0;
    STaPrimitiveVertex* m_pSide = nullptr;
    STaPrimitiveVertex* m_pArcs[4] = {nullptr, nullptr, nullptr, nullptr};
};

class CTaPrimitiveDebugSphere : public CTaPrimitive
{
public:
    CTaPrimitiveDebugSphere() = default;
    CTaPrimitiveDebugSphere(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}
    ~CTaPrimitiveDebugSphere() override { Release(); }

    void Initialize(const CTaVector3& centre, float radius, int segments, const CTaRGBA<float>& colour);
    void Initialize(const CTaVector3& centre, float radius, int segments, const CTaRGB<float>& colour);
    // Three circles of s + 1 vertices, in the yz, xz and xy planes.
    void SetDebugSphere(const CTaVector3& centre, float radius, int segments);
    // Centre and radius of the sphere, the current segment count.
    void SetDebugSphereSphere(const CTaSphere& sphere);
    void SetDebugSphereCenter(const CTaVector3& centre) { SetRelativePosition(centre, true); }
    void SetDebugSphereRadius(float radius);
    void SetDebugSphereSegmentCount(int segments);
    float GetDebugSphereRadius() const { return m_fRadius; }
    int GetDebugSphereSegmentCount() const { return m_iCount > 0 ? m_iCount - 1 : 0; }
    const CTaVector3& GetDebugSphereCenter() const { return GetRelativePosition(); }
    int GetCircleVertexCount() const { return m_iCount; }
    const STaPrimitiveVertex* GetCircle(int index) const { return m_pCircles[index]; }

    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_debug_sphere; }
    // Three line strips of s.
    void Render() override;

private:
    float m_fRadius = 0.0f;
    int m_iCount = 0;
    STaPrimitiveVertex* m_pCircles[3] = {nullptr, nullptr, nullptr};
};

class CTaPrimitiveSphere : public CTaPrimitive
{
public:
    CTaPrimitiveSphere() = default;
    CTaPrimitiveSphere(const CTaIdentifier& pool, const CTaIdentifier& name) : CTaPrimitive(pool, name) {}
    ~CTaPrimitiveSphere() override { Release(); }

    void Initialize(const CTaVector3& centre, float radius, int stepsX, int stepsZ, const CTaRGBA<float>& colour);
    void Initialize(const CTaVector3& centre, float radius, int stepsX, int stepsZ, const CTaRGB<float>& colour);
    // stepsZ bands from pole +y to pole -y, each a strip of 2·stepsX + 2 vertices.
    void SetSphere(const CTaVector3& centre, float radius, int stepsX, int stepsZ);
    // Centre and radius of the sphere, the current steps.
    void SetSphere(const CTaSphere& sphere);
    void SetSphereCenter(const CTaVector3& centre) { SetRelativePosition(centre, true); }
    void SetSphereRadius(float radius);
    void SetSphereStepX(int stepsX);
    void SetSphereStepZ(int stepsZ);
    float GetSphereRadius() const { return m_fRadius; }
    int GetSphereStepX() const { return m_iStepsX; }
    int GetSphereStepZ() const { return m_iStepsZ; }
    const CTaVector3& GetSphereCenter() const { return GetRelativePosition(); }
    // Bands and vertices per band; 0 when empty.
    int GetBandCount() const { return m_ppBands ? m_iStepsZ : 0; }
    int GetBandVertexCount() const { return m_iBandCount; }
    const STaPrimitiveVertex* GetBand(int index) const { return m_ppBands[index]; }

    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override;
    EType GetPrimitiveType() const override { return e_type_sphere; }
    // One triangle strip of 2·stepsX per band, whatever the wire flag.
    void Render() override;
    void RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles) override;

private:
    float m_fRadius = 0.0f;
    int m_iStepsX = 0;
    int m_iStepsZ = 0;
    int m_iBandCount = 0;
    STaPrimitiveVertex** m_ppBands = nullptr;
};
