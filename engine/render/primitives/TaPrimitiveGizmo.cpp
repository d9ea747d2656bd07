/*
 * Builds and draws two-part handles: a cylinder shaft with a cone or a box on its far end.
 * Initialize works out the head's place from the shaft's length along the axis; from then on the
 * parts are independent, and each call is passed to the shaft first and then to the head. Drawing
 * goes through the two DrawPart overloads, one with a view projection given and one without.
 * Initialize has to come before Draw.
 */
#include "render/primitives/TaPrimitiveGizmo.h"

namespace
{
// Completes one part's BeginRender, Render and EndRender before the next part starts. Taking the
// base class lets cylinder, cone and box share it.
void DrawPart(CTaPrimitive& part, const CTaMatrix44& world, const CTaMatrix44& viewProjection, bool wire)
{
    part.BeginRender(world, viewProjection, wire);
    part.Render();
    part.EndRender();
}

void DrawPart(CTaPrimitive& part, const CTaMatrix44& world, bool wire)
{
    part.BeginRender(world, wire);
    part.Render();
    part.EndRender();
}
}  // namespace

void CTaPrimitiveArrow::Initialize(ETaAxis axis, const CTaVector3& origin, float shaftRadius, float shaftLength,
                                   int shaftSegments, float headRadius, float headHeight, int headSegments,
                                   const CTaRGB<float>& colour)
{
    // The final false makes the shaft start at origin rather than lie centred on it, which the
    // head's offset below relies on.
    m_shaft.Initialize(axis, origin, shaftRadius, shaftLength, shaftSegments, colour, false);
    CTaVector3 headBase = origin;
    // Only x, y and z may index the vector; with another axis value the head stays at origin. For
    // origin (1, 0, 0), the x axis and shaftLength 4, the cone's base lies at x = 5.
    if (axis >= TA_AXIS_X && axis <= TA_AXIS_Z)
        headBase[unsigned(axis)] += shaftLength;
    m_head.Initialize(axis, headBase, headRadius, headHeight, headSegments, colour, false);
}

void CTaPrimitiveArrow::Draw(const CTaMatrix44& world, const CTaMatrix44& viewProjection, bool wire)
{
    DrawPart(m_shaft, world, viewProjection, wire);
    DrawPart(m_head, world, viewProjection, wire);
}

void CTaPrimitiveArrow::Draw(const CTaMatrix44& world, bool wire)
{
    DrawPart(m_shaft, world, wire);
    DrawPart(m_head, world, wire);
}

void CTaPrimitiveArrow::SetColor(const CTaRGB<float>& colour)
{
    m_shaft.SetColor(colour);
    m_head.SetColor(colour);
}

void CTaPrimitiveArrow::SetColor(const CTaRGBA<float>& colour)
{
    m_shaft.SetColor(colour);
    m_head.SetColor(colour);
}

void CTaPrimitiveArrow::Release()
{
    m_shaft.Release();
    m_head.Release();
}

void CTaPrimitiveArrow::DrawAxis(const CTaMatrix44& world, float length)
{
    const CTaVector3 origin(0.0f, 0.0f, 0.0f);
    const float radius = 0.05f * length;
    const float shaft = 0.8f * length;
    const CTaRGB<float> colours[3] = {CTaRGB<float>(1.0f, 0.0f, 0.0f), CTaRGB<float>(0.0f, 1.0f, 0.0f),
                                      CTaRGB<float>(0.0f, 0.0f, 1.0f)};
    for (int axis = 0; axis < 3; ++axis)
    {
        CTaPrimitiveArrow arrow;
        // The head takes what the shaft leaves, so the two add up to length: for length 10 the
        // shaft is 8, the head 2 and both radii 0.5.
        arrow.Initialize(ETaAxis(axis), origin, radius, shaft, 4, radius, length - shaft, 4, colours[axis]);
        arrow.Draw(world, false);
        arrow.Release();
    }
}

void CTaPrimitiveLucifer::Initialize(ETaAxis axis, const CTaVector3& origin, float shaftRadius, float shaftLength,
                                     int shaftSegments, const CTaVector3& boxHalfExtents, const CTaRGB<float>& colour)
{
    m_shaft.Initialize(axis, origin, shaftRadius, shaftLength, shaftSegments, colour, false);
    CTaVector3 centre = origin;
    // The box is placed by its centre, so its half extent is added too: shaftLength 4 and half
    // extent 0.5 put the centre at 4.5 and the near face at 4, on the shaft's end.
    if (axis >= TA_AXIS_X && axis <= TA_AXIS_Z)
        centre[unsigned(axis)] += shaftLength + boxHalfExtents[unsigned(axis)];
    m_head.Initialize(centre, boxHalfExtents, colour);
}

void CTaPrimitiveLucifer::Draw(const CTaMatrix44& world, const CTaMatrix44& viewProjection, bool wire)
{
    DrawPart(m_shaft, world, viewProjection, wire);
    DrawPart(m_head, world, viewProjection, wire);
}

void CTaPrimitiveLucifer::Draw(const CTaMatrix44& world, bool wire)
{
    DrawPart(m_shaft, world, wire);
    DrawPart(m_head, world, wire);
}

void CTaPrimitiveLucifer::SetColor(const CTaRGB<float>& colour)
{
    m_shaft.SetColor(colour);
    m_head.SetColor(colour);
}

void CTaPrimitiveLucifer::SetColor(const CTaRGBA<float>& colour)
{
    m_shaft.SetColor(colour);
    m_head.SetColor(colour);
}

void CTaPrimitiveLucifer::Release()
{
    m_shaft.Release();
    m_head.Release();
}
