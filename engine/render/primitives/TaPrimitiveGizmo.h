// The editor's composite gizmos: CTaPrimitiveArrow (a cylinder shaft with a
// cone head) and CTaPrimitiveLucifer, the scale handle (a cylinder shaft
// with a box head). They are not primitives and are never registered: each
// holds its two parts by value and its owner draws it. DrawAxis draws an
// axis cross of three arrows at once.
#pragma once

#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveShapes.h"

class CTaPrimitiveArrow
{
public:
    CTaPrimitiveArrow() = default;
    virtual ~CTaPrimitiveArrow() = default;

    // The shaft from origin to origin + shaftLength along the axis; the
    // head's base on the shaft's end, its apex headHeight further.
    void Initialize(ETaAxis axis, const CTaVector3& origin, float shaftRadius, float shaftLength, int shaftSegments,
                    float headRadius, float headHeight, int headSegments, const CTaRGB<float>& colour);
    // Shaft, then head: BeginRender, Render, EndRender each.
    void Draw(const CTaMatrix44& world, const CTaMatrix44& viewProjection, bool wire);
    // The same through the current camera.
    void Draw(const CTaMatrix44& world, bool wire);
    void SetColor(const CTaRGB<float>& colour);
    void SetColor(const CTaRGBA<float>& colour);
    void Release();
    CTaPrimitiveCylinder& GetShaft() { return m_shaft; }
    CTaPrimitiveCone& GetHead() { return m_head; }

    // Three arrows along x (red), y (green) and z (blue) from the origin,
    // `length` long in all (shaft 0.8 of it, radius 0.05 of it), drawn
    // through the current camera.
    static void DrawAxis(const CTaMatrix44& world, float length);

private:
    CTaPrimitiveCylinder m_shaft;
    CTaPrimitiveCone m_head;
};

class CTaPrimitiveLucifer
{
public:
    CTaPrimitiveLucifer() = default;
    virtual ~CTaPrimitiveLucifer() = default;

    // The shaft as the arrow's; the box sits on its end.
    void Initialize(ETaAxis axis, const CTaVector3& origin, float shaftRadius, float shaftLength, int shaftSegments,
                    const CTaVector3& boxHalfExtents, const CTaRGB<float>& colour);
    void Draw(const CTaMatrix44& world, const CTaMatrix44& viewProjection, bool wire);
    void Draw(const CTaMatrix44& world, bool wire);
    void SetColor(const CTaRGB<float>& colour);
    void SetColor(const CTaRGBA<float>& colour);
    void Release();
    CTaPrimitiveCylinder& GetShaft() { return m_shaft; }
    CTaPrimitiveBox& GetHead() { return m_head; }

private:
    CTaPrimitiveCylinder m_shaft;
    CTaPrimitiveBox m_head;
};
