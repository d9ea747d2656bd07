#include "render/primitives/TaPrimitiveCurved.h"

#include <cmath>

#include "core/TaId.h"
#include "render/primitives/TaPrimitiveDrawer.h"

namespace
{
bool IsAxis(ETaAxis axis) { return axis == TA_AXIS_X || axis == TA_AXIS_Y || axis == TA_AXIS_Z; }

// Angle of ring position j of s segments.
float RingAngle(int j, int segments) { return float(j) * TA_PRIMITIVE_TWO_PI / float(segments); }

// A side of 2s + 2 vertices: pairs (base, top) around the axis.
void BuildSide(STaPrimitiveVertex* vertices, ETaAxis axis, float radius, float base, float top, int segments)
{
    for (int j = 0; j <= segments; ++j)
    {
        const float angle = RingAngle(j, segments);
        vertices[2 * j] = TaPrimitiveVertex(TaPrimitiveRingPoint(axis, angle, radius, base));
        vertices[2 * j + 1] = TaPrimitiveVertex(TaPrimitiveRingPoint(axis, angle, radius, top));
    }
}

// A triangle strip of `count` vertices to the batches: every edge to the
// line drawer when wire, else the strip to the triangle drawer.
void AppendStrip(const CTaPrimitive& primitive, const STaPrimitiveVertex* vertices, int count,
                 CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles, uint32_t colour)
{
    if (count <= 0)
        return;
    const CTaPrimitiveVertexArrayContainer container(primitive.GetWorldTM(), vertices, count, colour);
    if (primitive.IsWireFrame())
    {
        if (lines)
            lines->AddLineList(container, CTaPrimitiveStripEdgeIndexContainer(4 * count - 6));
    }
    else if (triangles)
        triangles->AddTriangleStrip(container, CTaPrimitiveSequentialIndexContainer(count));
}
}  // namespace

CTaVector3 TaPrimitiveRingPoint(ETaAxis axis, float angle, float radius, float axial)
{
    const float c = radius * std::cos(angle);
    const float s = radius * std::sin(angle);
    switch (axis)
    {
    case TA_AXIS_X: return CTaVector3(axial, c, s);
    case TA_AXIS_Y: return CTaVector3(c, axial, s);
    default: return CTaVector3(c, s, axial);
    }
}

// ---------------------------------------------------------------------------
// Cylinder.

const CTaIdentifier& CTaPrimitiveCylinder::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_cylinder;
}

void CTaPrimitiveCylinder::Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height,
                                      int segments, const CTaRGBA<float>& colour, bool originAtCentre)
{
    SetCylinder(axis, centre, radius, height, segments, originAtCentre);
    SetColor(colour);
}

void CTaPrimitiveCylinder::Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height,
                                      int segments, const CTaRGB<float>& colour, bool originAtCentre)
{
    Initialize(axis, centre, radius, height, segments, CTaRGBA<float>(colour, 1.0f), originAtCentre);
}

void CTaPrimitiveCylinder::SetCylinder(ETaAxis axis, const CTaVector3& centre, float radius, float height,
                                       int segments, bool originAtCentre)
{
    Release();
    m_eAxis = axis;
    m_fRadius = radius;
    m_fHeight = height;
    m_bOriginToCenter = originAtCentre;
    if (IsAxis(axis) && segments >= 1)
    {
        m_iVertexCount = 2 * segments + 2;
        m_pVertices = new STaPrimitiveVertex[size_t(m_iVertexCount)];
        const float base = originAtCentre ? -height / 2.0f : 0.0f;
        const float top = originAtCentre ? height / 2.0f : height;
        BuildSide(m_pVertices, axis, radius, base, top, segments);
    }
    SetRelativePosition(centre, true);
}

void CTaPrimitiveCylinder::SetCylinderHeightAxis(ETaAxis axis)
{
    SetCylinder(axis, GetRelativePosition(), m_fRadius, m_fHeight, GetCylinderSegmentCount(), m_bOriginToCenter);
}
void CTaPrimitiveCylinder::SetCylinderRadius(float radius)
{
    SetCylinder(m_eAxis, GetRelativePosition(), radius, m_fHeight, GetCylinderSegmentCount(), m_bOriginToCenter);
}
void CTaPrimitiveCylinder::SetCylinderHeight(float height)
{
    SetCylinder(m_eAxis, GetRelativePosition(), m_fRadius, height, GetCylinderSegmentCount(), m_bOriginToCenter);
}
void CTaPrimitiveCylinder::SetCylinderSegmentCount(int segments)
{
    SetCylinder(m_eAxis, GetRelativePosition(), m_fRadius, m_fHeight, segments, m_bOriginToCenter);
}
void CTaPrimitiveCylinder::SetCylinderOriginToCenter(bool originAtCentre)
{
    SetCylinder(m_eAxis, GetRelativePosition(), m_fRadius, m_fHeight, GetCylinderSegmentCount(), originAtCentre);
}

void CTaPrimitiveCylinder::Release()
{
    delete[] m_pVertices;
    m_pVertices = nullptr;
    m_iVertexCount = 0;
}

void CTaPrimitiveCylinder::Render()
{
    if (m_iVertexCount == 0)
        return;
    RenderSetup();
    DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, unsigned(m_iVertexCount - 2), m_pVertices);
}

void CTaPrimitiveCylinder::RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles)
{
    AppendStrip(*this, m_pVertices, m_iVertexCount, lines, triangles, GetPackedColor());
}

// ---------------------------------------------------------------------------
// Circle.

const CTaIdentifier& CTaPrimitiveCircle::GetTypeIdentifier() const { return TAID::GetSingleton()->primitive_circle; }

void CTaPrimitiveCircle::Initialize(const CTaVector3& centre, float radius, int segments,
                                    const CTaRGBA<float>& colour)
{
    SetCircle(centre, radius, segments);
    SetColor(colour);
}

void CTaPrimitiveCircle::Initialize(const CTaVector3& centre, float radius, int segments, const CTaRGB<float>& colour)
{
    Initialize(centre, radius, segments, CTaRGBA<float>(colour, 1.0f));
}

void CTaPrimitiveCircle::SetCircle(const CTaVector3& centre, float radius, int segments)
{
    Release();
    m_fRadius = radius;
    // The fan's 16-bit indices reach vertex s - 1.
    if (segments >= 3 && segments <= 65535)
    {
        m_iVertexCount = segments + 1;
        m_pVertices = new STaPrimitiveVertex[size_t(m_iVertexCount)];
        for (int j = 0; j <= segments; ++j)
            m_pVertices[j] = TaPrimitiveVertex(TaPrimitiveRingPoint(TA_AXIS_Z, RingAngle(j, segments), radius, 0.0f));
        m_pIndices = new unsigned short[size_t(3 * (segments - 2))];
        for (int j = 0; j <= segments - 3; ++j)
        {
            m_pIndices[3 * j] = 0;
            m_pIndices[3 * j + 1] = static_cast<unsigned short>(j + 2);
            m_pIndices[3 * j + 2] = static_cast<unsigned short>(j + 1);
        }
    }
    SetRelativePosition(centre, true);
}

void CTaPrimitiveCircle::SetCircle(const CTaCircle& circle)
{
    SetCircle(circle.GetCenter(), circle.GetRadius(), GetCircleSegmentCount());
}
void CTaPrimitiveCircle::SetCircleRadius(float radius)
{
    SetCircle(GetRelativePosition(), radius, GetCircleSegmentCount());
}
void CTaPrimitiveCircle::SetCircleSegmentCount(int segments) { SetCircle(GetRelativePosition(), m_fRadius, segments); }

void CTaPrimitiveCircle::Release()
{
    delete[] m_pVertices;
    delete[] m_pIndices;
    m_pVertices = nullptr;
    m_pIndices = nullptr;
    m_iVertexCount = 0;
}

void CTaPrimitiveCircle::Render()
{
    if (m_iVertexCount == 0)
        return;
    RenderSetup();
    const int segments = m_iVertexCount - 1;
    if (IsWireFrame())
        DrawPrimitiveUP(TA_PRIMITIVE_LINESTRIP, unsigned(segments), m_pVertices);
    else
        DrawIndexedPrimitiveUP(TA_PRIMITIVE_TRIANGLELIST, unsigned(segments), unsigned(segments - 2), m_pIndices,
                               m_pVertices);
}

void CTaPrimitiveCircle::RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles)
{
    if (m_iVertexCount == 0)
        return;
    const CTaPrimitiveVertexArrayContainer container(GetWorldTM(), m_pVertices, m_iVertexCount, GetPackedColor());
    const CTaPrimitiveSequentialIndexContainer indices(m_iVertexCount);
    if (IsWireFrame())
    {
        if (lines)
            lines->AddLineStrip(container, indices);
    }
    else if (triangles)
        triangles->AddTriangleFan(container, indices);
}

// ---------------------------------------------------------------------------
// Circle strip.

const CTaIdentifier& CTaPrimitiveCircleStrip::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_circle_strip;
}

void CTaPrimitiveCircleStrip::Initialize(ETaAxis axis, const CTaVector3& centre, float innerRadius, float outerRadius,
                                         int segments, const CTaRGBA<float>& colour)
{
    SetCircleStrip(axis, centre, innerRadius, outerRadius, segments);
    SetColor(colour);
}

void CTaPrimitiveCircleStrip::SetCircleStrip(ETaAxis axis, const CTaVector3& centre, float innerRadius,
                                             float outerRadius, int segments)
{
    Release();
    m_eAxis = axis;
    m_fInnerRadius = innerRadius;
    m_fOuterRadius = outerRadius;
    if (IsAxis(axis) && segments >= 1)
    {
        m_iVertexCount = 2 * segments + 2;
        m_pVertices = new STaPrimitiveVertex[size_t(m_iVertexCount)];
        for (int j = 0; j <= segments; ++j)
        {
            const float angle = RingAngle(j, segments);
            m_pVertices[2 * j] = TaPrimitiveVertex(TaPrimitiveRingPoint(axis, angle, innerRadius, 0.0f));
            m_pVertices[2 * j + 1] = TaPrimitiveVertex(TaPrimitiveRingPoint(axis, angle, outerRadius, 0.0f));
        }
    }
    SetRelativePosition(centre, true);
}

void CTaPrimitiveCircleStrip::SetCircleStripCenter(const CTaVector3& centre)
{
    SetCircleStrip(m_eAxis, centre, m_fInnerRadius, m_fOuterRadius, GetCircleStripSegmentCount());
}
void CTaPrimitiveCircleStrip::SetCircleStripHeightAxis(ETaAxis axis)
{
    SetCircleStrip(axis, GetRelativePosition(), m_fInnerRadius, m_fOuterRadius, GetCircleStripSegmentCount());
}
void CTaPrimitiveCircleStrip::SetCircleStripInnerRadius(float radius)
{
    SetCircleStrip(m_eAxis, GetRelativePosition(), radius, m_fOuterRadius, GetCircleStripSegmentCount());
}
void CTaPrimitiveCircleStrip::SetCircleStripOuterRadius(float radius)
{
    SetCircleStrip(m_eAxis, GetRelativePosition(), m_fInnerRadius, radius, GetCircleStripSegmentCount());
}
void CTaPrimitiveCircleStrip::SetCircleStripSegmentCount(int segments)
{
    SetCircleStrip(m_eAxis, GetRelativePosition(), m_fInnerRadius, m_fOuterRadius, segments);
}

void CTaPrimitiveCircleStrip::Release()
{
    delete[] m_pVertices;
    m_pVertices = nullptr;
    m_iVertexCount = 0;
}

void CTaPrimitiveCircleStrip::Render()
{
    if (m_iVertexCount == 0)
        return;
    RenderSetup();
    DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, unsigned(m_iVertexCount - 2), m_pVertices);
}

// ---------------------------------------------------------------------------
// Cone.

const CTaIdentifier& CTaPrimitiveCone::GetTypeIdentifier() const { return TAID::GetSingleton()->primitive_cone; }

void CTaPrimitiveCone::Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                                  const CTaRGBA<float>& colour, bool originAtCentre)
{
    SetCone(axis, centre, radius, height, segments, originAtCentre);
    SetColor(colour);
}

void CTaPrimitiveCone::Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                                  const CTaRGB<float>& colour, bool originAtCentre)
{
    Initialize(axis, centre, radius, height, segments, CTaRGBA<float>(colour, 1.0f), originAtCentre);
}

void CTaPrimitiveCone::SetCone(ETaAxis axis, const CTaVector3& centre, float radius, float height, int segments,
                               bool originAtCentre)
{
    Release();
    m_center = centre;
    m_eAxis = axis;
    m_fRadius = radius;
    m_fHeight = height;
    m_bOriginToCenter = originAtCentre;
    // 16-bit indices reach vertex s + 1.
    if (!IsAxis(axis) || segments < 1 || segments > 65533)
        return;
    m_iVertexCount = segments + 2;
    m_pVertices = new STaPrimitiveVertex[size_t(m_iVertexCount)];
    CTaVector3 apex = centre;
    apex[unsigned(axis)] += originAtCentre ? height / 2.0f : height;
    m_pVertices[0] = TaPrimitiveVertex(apex);
    const float ring = originAtCentre ? -(height / 2.0f) : 0.0f;
    for (int k = 0; k < segments; ++k)
        m_pVertices[k + 1] = TaPrimitiveVertex(centre + TaPrimitiveRingPoint(axis, RingAngle(k, segments), radius, ring));
    m_pVertices[segments + 1] = m_pVertices[1];
    m_pIndices = new unsigned short[size_t(3 * segments)];
    for (int k = 0; k < segments; ++k)
    {
        m_pIndices[3 * k] = static_cast<unsigned short>(k + 1);
        m_pIndices[3 * k + 1] = 0;
        m_pIndices[3 * k + 2] = static_cast<unsigned short>(k + 2);
    }
}

void CTaPrimitiveCone::SetConeCenter(const CTaVector3& centre)
{
    SetCone(m_eAxis, centre, m_fRadius, m_fHeight, GetConeSegmentCount(), m_bOriginToCenter);
}
void CTaPrimitiveCone::SetConeHeightAxis(ETaAxis axis)
{
    SetCone(axis, m_center, m_fRadius, m_fHeight, GetConeSegmentCount(), m_bOriginToCenter);
}
void CTaPrimitiveCone::SetConeRadius(float radius)
{
    SetCone(m_eAxis, m_center, radius, m_fHeight, GetConeSegmentCount(), m_bOriginToCenter);
}
void CTaPrimitiveCone::SetConeHeight(float height)
{
    SetCone(m_eAxis, m_center, m_fRadius, height, GetConeSegmentCount(), m_bOriginToCenter);
}
void CTaPrimitiveCone::SetConeSegmentCount(int segments)
{
    SetCone(m_eAxis, m_center, m_fRadius, m_fHeight, segments, m_bOriginToCenter);
}
void CTaPrimitiveCone::SetConeOriginToCenter(bool originAtCentre)
{
    SetCone(m_eAxis, m_center, m_fRadius, m_fHeight, GetConeSegmentCount(), originAtCentre);
}

void CTaPrimitiveCone::Release()
{
    delete[] m_pVertices;
    delete[] m_pIndices;
    m_pVertices = nullptr;
    m_pIndices = nullptr;
    m_iVertexCount = 0;
}

void CTaPrimitiveCone::Render()
{
    if (m_iVertexCount == 0)
        return;
    RenderSetup();
    DrawIndexedPrimitiveUP(TA_PRIMITIVE_TRIANGLELIST, unsigned(m_iVertexCount), unsigned(m_iVertexCount - 2),
                           m_pIndices, m_pVertices);
}

void CTaPrimitiveCone::RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles)
{
    if (m_iVertexCount == 0)
        return;
    const CTaPrimitiveVertexArrayContainer container(GetWorldTM(), m_pVertices, m_iVertexCount, GetPackedColor());
    if (IsWireFrame())
    {
        if (lines)
            lines->AddLineList(container, CTaPrimitiveConeEdgeIndexContainer(4 * m_iVertexCount - 6));
    }
    else if (triangles)
        triangles->AddTriangleFan(container, CTaPrimitiveSequentialIndexContainer(m_iVertexCount));
}

// ---------------------------------------------------------------------------
// Capsule.

const CTaIdentifier& CTaPrimitiveCapsule::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_capsule_unkeyed;
}

void CTaPrimitiveCapsule::Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height,
                                     int segments, const CTaRGBA<float>& colour)
{
    SetCapsule(axis, centre, radius, height, segments);
    SetColor(colour);
}

void CTaPrimitiveCapsule::Initialize(ETaAxis axis, const CTaVector3& centre, float radius, float height,
                                     int segments, const CTaRGB<float>& colour)
{
    Initialize(axis, centre, radius, height, segments, CTaRGBA<float>(colour, 1.0f));
}

void CTaPrimitiveCapsule::SetCapsule(ETaAxis axis, const CTaVector3& centre, float radius, float height,
                                     int segments)
{
    Release();
    m_eAxis = axis;
    m_fRadius = radius;
    m_fHeight = height;
    if (IsAxis(axis) && segments >= 1)
    {
        // The straight part runs from -e to e: half the height in all.
        const float e = height / 2.0f * 0.5f;
        m_iSideCount = 2 * segments + 2;
        m_pSide = new STaPrimitiveVertex[size_t(m_iSideCount)];
        BuildSide(m_pSide, axis, radius, -e, e, segments);

        m_iArcCount = ARC_COUNT;
        const float step = TA_PRIMITIVE_PI / 8.0f;
        for (int a = 0; a < 4; ++a)
            m_pArcs[a] = new STaPrimitiveVertex[ARC_COUNT];
        for (int i = 0; i < ARC_COUNT; ++i)
        {
            const float phi = float(4 - i) * step;
            const float psi = float(i) * step;
            const float phi2 = float((4 + i) % 17) * step;
            const float psi2 = float(16 - i) * step;
            const float r = radius;
            CTaVector3 p[4];
            switch (axis)
            {
            case TA_AXIS_X:
                p[0] = CTaVector3(e + r * std::cos(phi), r * std::sin(phi), 0.0f);
                p[1] = CTaVector3(e + r * std::cos(phi), 0.0f, r * std::sin(phi));
                p[2] = CTaVector3(-e + r * std::cos(phi2), r * std::sin(phi2), 0.0f);
                p[3] = CTaVector3(-e + r * std::cos(phi2), 0.0f, r * std::sin(phi2));
                break;
            case TA_AXIS_Y:
                p[0] = CTaVector3(0.0f, e + r * std::cos(phi), r * std::sin(phi));
                p[1] = CTaVector3(r * std::cos(psi), e + r * std::sin(psi), 0.0f);
                p[2] = CTaVector3(0.0f, -e + r * std::cos(phi2), r * std::sin(phi2));
                p[3] = CTaVector3(r * std::cos(psi2), -e + r * std::sin(psi2), 0.0f);
                break;
            default:
                p[0] = CTaVector3(0.0f, r * std::cos(psi), e + r * std::sin(psi));
                p[1] = CTaVector3(r * std::cos(psi), 0.0f, e + r * std::sin(psi));
                p[2] = CTaVector3(0.0f, r * std::cos(psi2), -e + r * std::sin(psi2));
                p[3] = CTaVector3(r * std::cos(psi2), 0.0f, -e + r * std::sin(psi2));
                break;
            }
            for (int a = 0; a < 4; ++a)
                m_pArcs[a][i] = TaPrimitiveVertex(p[a]);
        }
    }
    SetRelativePosition(centre, true);
}

void CTaPrimitiveCapsule::SetCapsuleHeightAxis(ETaAxis axis)
{
    SetCapsule(axis, GetRelativePosition(), m_fRadius, m_fHeight, GetCapsuleSegmentCount());
}
void CTaPrimitiveCapsule::SetCapsuleRadius(float radius)
{
    SetCapsule(m_eAxis, GetRelativePosition(), radius, m_fHeight, GetCapsuleSegmentCount());
}
void CTaPrimitiveCapsule::SetCapsuleHeight(float height)
{
    SetCapsule(m_eAxis, GetRelativePosition(), m_fRadius, height, GetCapsuleSegmentCount());
}
void CTaPrimitiveCapsule::SetCapsuleSegmentCount(int segments)
{
    SetCapsule(m_eAxis, GetRelativePosition(), m_fRadius, m_fHeight, segments);
}

void CTaPrimitiveCapsule::Release()
{
    delete[] m_pSide;
    m_pSide = nullptr;
    m_iSideCount = 0;
    for (STaPrimitiveVertex*& arc : m_pArcs)
    {
        delete[] arc;
        arc = nullptr;
    }
    m_iArcCount = 0;
}

void CTaPrimitiveCapsule::Render()
{
    if (m_iSideCount == 0)
        return;
    RenderSetup();
    DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, unsigned(m_iSideCount - 2), m_pSide);
    for (STaPrimitiveVertex* arc : m_pArcs)
        DrawPrimitiveUP(TA_PRIMITIVE_LINESTRIP, unsigned((m_iArcCount - 1) / 2), arc);
}

void CTaPrimitiveCapsule::RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles)
{
    if (m_iSideCount == 0)
        return;
    AppendStrip(*this, m_pSide, m_iSideCount, lines, triangles, GetPackedColor());
    if (!lines)
        return;
    // The half circle that is drawn directly: the first 9 vertices.
    const int drawn = (m_iArcCount - 1) / 2 + 1;
    for (const STaPrimitiveVertex* arc : m_pArcs)
        lines->AddLineStrip(CTaPrimitiveVertexArrayContainer(GetWorldTM(), arc, drawn, GetPackedColor()),
                            CTaPrimitiveSequentialIndexContainer(drawn));
}

// ---------------------------------------------------------------------------
// Debug sphere.

const CTaIdentifier& CTaPrimitiveDebugSphere::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->primitive_debug_sphere;
}

void CTaPrimitiveDebugSphere::Initialize(const CTaVector3& centre, float radius, int segments,
                                         const CTaRGBA<float>& colour)
{
    SetDebugSphere(centre, radius, segments);
    SetColor(colour);
}

void CTaPrimitiveDebugSphere::Initialize(const CTaVector3& centre, float radius, int segments,
                                         const CTaRGB<float>& colour)
{
    Initialize(centre, radius, segments, CTaRGBA<float>(colour, 1.0f));
}

void CTaPrimitiveDebugSphere::SetDebugSphere(const CTaVector3& centre, float radius, int segments)
{
    Release();
    m_fRadius = radius;
    if (segments >= 1)
    {
        m_iCount = segments + 1;
        for (STaPrimitiveVertex*& circle : m_pCircles)
            circle = new STaPrimitiveVertex[size_t(m_iCount)];
        for (int j = 0; j <= segments; ++j)
        {
            const float angle = RingAngle(j, segments);
            m_pCircles[0][j] = TaPrimitiveVertex(TaPrimitiveRingPoint(TA_AXIS_X, angle, radius, 0.0f));
            m_pCircles[1][j] = TaPrimitiveVertex(TaPrimitiveRingPoint(TA_AXIS_Y, angle, radius, 0.0f));
            m_pCircles[2][j] = TaPrimitiveVertex(TaPrimitiveRingPoint(TA_AXIS_Z, angle, radius, 0.0f));
        }
    }
    SetRelativePosition(centre, true);
}

void CTaPrimitiveDebugSphere::SetDebugSphereSphere(const CTaSphere& sphere)
{
    SetDebugSphere(sphere.GetCenter(), sphere.GetRadius(), GetDebugSphereSegmentCount());
}
void CTaPrimitiveDebugSphere::SetDebugSphereRadius(float radius)
{
    SetDebugSphere(GetRelativePosition(), radius, GetDebugSphereSegmentCount());
}
void CTaPrimitiveDebugSphere::SetDebugSphereSegmentCount(int segments)
{
    SetDebugSphere(GetRelativePosition(), m_fRadius, segments);
}

void CTaPrimitiveDebugSphere::Release()
{
    for (STaPrimitiveVertex*& circle : m_pCircles)
    {
        delete[] circle;
        circle = nullptr;
    }
    m_iCount = 0;
}

void CTaPrimitiveDebugSphere::Render()
{
    if (m_iCount == 0)
        return;
    RenderSetup();
    for (STaPrimitiveVertex* circle : m_pCircles)
        DrawPrimitiveUP(TA_PRIMITIVE_LINESTRIP, unsigned(m_iCount - 1), circle);
}

// ---------------------------------------------------------------------------
// Sphere.

const CTaIdentifier& CTaPrimitiveSphere::GetTypeIdentifier() const { return TAID::GetSingleton()->primitive_sphere; }

void CTaPrimitiveSphere::Initialize(const CTaVector3& centre, float radius, int stepsX, int stepsZ,
                                    const CTaRGBA<float>& colour)
{
    SetSphere(centre, radius, stepsX, stepsZ);
    SetColor(colour);
    SetRelativePosition(centre, true);
}

void CTaPrimitiveSphere::Initialize(const CTaVector3& centre, float radius, int stepsX, int stepsZ,
                                    const CTaRGB<float>& colour)
{
    Initialize(centre, radius, stepsX, stepsZ, CTaRGBA<float>(colour, 1.0f));
}

void CTaPrimitiveSphere::SetSphere(const CTaVector3& centre, float radius, int stepsX, int stepsZ)
{
    Release();
    m_fRadius = radius;
    m_iStepsX = stepsX;
    m_iStepsZ = stepsZ;
    if (stepsX >= 1 && stepsZ >= 1)
    {
        m_iBandCount = 2 * stepsX + 2;
        m_ppBands = new STaPrimitiveVertex*[size_t(stepsZ)];
        for (int i = 0; i < stepsZ; ++i)
        {
            STaPrimitiveVertex* band = new STaPrimitiveVertex[size_t(m_iBandCount)];
            m_ppBands[i] = band;
            const float phi0 = float(i) * TA_PRIMITIVE_PI / float(stepsZ);
            const float phi1 = float(i + 1) * TA_PRIMITIVE_PI / float(stepsZ);
            for (int j = 0; j <= stepsX; ++j)
            {
                const float theta = RingAngle(j, stepsX);
                band[2 * j] = TaPrimitiveVertex(CTaVector3(radius * std::sin(theta) * std::sin(phi0),
                                                           radius * std::cos(phi0),
                                                           radius * std::cos(theta) * std::sin(phi0)));
                band[2 * j + 1] = TaPrimitiveVertex(CTaVector3(radius * std::sin(theta) * std::sin(phi1),
                                                               radius * std::cos(phi1),
                                                               radius * std::cos(theta) * std::sin(phi1)));
            }
        }
    }
    SetRelativePosition(centre, true);
}

void CTaPrimitiveSphere::SetSphere(const CTaSphere& sphere)
{
    SetSphere(sphere.GetCenter(), sphere.GetRadius(), m_iStepsX, m_iStepsZ);
}
void CTaPrimitiveSphere::SetSphereRadius(float radius) { SetSphere(GetRelativePosition(), radius, m_iStepsX, m_iStepsZ); }
void CTaPrimitiveSphere::SetSphereStepX(int stepsX) { SetSphere(GetRelativePosition(), m_fRadius, stepsX, m_iStepsZ); }
void CTaPrimitiveSphere::SetSphereStepZ(int stepsZ) { SetSphere(GetRelativePosition(), m_fRadius, m_iStepsX, stepsZ); }

void CTaPrimitiveSphere::Release()
{
    if (m_ppBands)
    {
        for (int i = 0; i < m_iStepsZ; ++i)
            delete[] m_ppBands[i];
        delete[] m_ppBands;
        m_ppBands = nullptr;
    }
    m_iBandCount = 0;
}

void CTaPrimitiveSphere::Render()
{
    if (!m_ppBands)
        return;
    RenderSetup();
    for (int i = 0; i < m_iStepsZ; ++i)
        DrawPrimitiveUP(TA_PRIMITIVE_TRIANGLESTRIP, unsigned(2 * m_iStepsX), m_ppBands[i]);
}

void CTaPrimitiveSphere::RenderWith(CTaLinePrimitiveDrawer* lines, CTaTrianglePrimitiveDrawer* triangles)
{
    if (!m_ppBands)
        return;
    for (int i = 0; i < m_iStepsZ; ++i)
        AppendStrip(*this, m_ppBands[i], m_iBandCount, lines, triangles, GetPackedColor());
}
